// What an equipped sword or shield holds, and its drawing in the hand: the
// sounds are loaded on equipping, the sheet at the first draw in the hand,
// and all are let go on taking off, and the
// chip is picked by the cell and placed on the holder's side. The platform
// runs on the headless host with stand-in pictures and sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "support/Constants.h"
#include "tests/world/FloorWorldFixture.h"
#include "world/items/EquipItem.h"
#include "world/items/Shield.h"
#include "world/items/Sword.h"

namespace {

namespace fs = std::filesystem;

// Checks when an equipped sword or shield loads and frees its sheet and sounds, and where its chip
// lands on screen. The fixture writes one-column grey sheets whose cells are as tall as the sheet
// is wide, along with short sounds. It also places the camera near the holder's point. drawAlone
// clears the screen to one background colour, draws only the item, presents the frame and measures
// the columns it touched. Tests can then compare chip positions without knowing what the picture
// holds.
class EquipSheet : public HeadlessPlatformFixture {
 protected:
  void SetUp() override {
    HeadlessPlatformFixture::SetUp();
    if (HasFatalFailure()) return;
    // 128 wide and four cells tall, so each cell is 128 square, the size the equip test reads
    // back.
    writeGreyPicture(AssetId::BroadSwordSheet, 128, 4 * 128);
    writeGreyPicture(AssetId::ZwihanderSheet, 256, 4 * 256);
    writeGreyPicture(AssetId::GoldShieldSheet, 64, 3 * 64);
    for (AssetId id : {AssetId::SlashSound, AssetId::SwingSound, AssetId::HitSound, AssetId::SwingHighSound}) {
      writeShortWav(id);
    }
    screen.camera.setAngles(0, kDungeonPitch);
    screen.camera.setPosition(1000, 600);
  }

  // The left and right ends of what was drawn; {0, -1} when nothing was.
  std::pair<int, int> drawAlone(EquipItem& item, int cell, int offsetX, bool mirror, bool flip) {
    // Opaque blending under a full background rectangle makes every pixel the item leaves
    // untouched exactly kBackground.
    SetBlendMode(platform::BlendMode::None, 255);
    ClearScreen();
    DrawRectangleShape(0, 0, 640, 480, static_cast<int>(kBackground), 1);
    item.drawEquipped(screen, cell, 1000, 800, offsetX, 0, 0.3, mirror, flip);
    FlipScreen();
    int left = 640;
    int right = -1;
    const auto& frame = host_.lastFrame();
    // The frame is read as rows of 640 pixels, so the index modulo 640 is the column; the top byte
    // is masked off so that only colour is compared.
    for (std::size_t i = 0; i < frame.size(); ++i) {
      if ((frame[i] & 0xFFFFFFu) == kBackground) continue;
      const int x = static_cast<int>(i % 640);
      left = std::min(left, x);
      right = std::max(right, x);
    }
    return right < 0 ? std::pair{0, -1} : std::pair{left, right};
  }

  ScreenContext screen;
};

TEST_F(EquipSheet, EquippingLoadsTheSoundsTheFirstDrawTheSheetAndTakingOffLetsThemGo) {
  struct Case {
    std::unique_ptr<EquipItem> item;
    bool sheet;
    int rows;
    int cellSize;
    bool swingSound;
    bool hitSound;
  };
  Case cases[] = {
      {std::make_unique<Sword>(4101), true, 4, 128, true, true},
      {std::make_unique<Sword>(4104), true, 4, 256, true, true},  // a long sword
      {std::make_unique<Sword>(4096), false, 0, 0, true, true},   // the bare hands have no sheet
      {std::make_unique<Shield>(2310), true, 3, 64, false, false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.item->id);
    auto* sword = dynamic_cast<Sword*>(c.item.get());
    c.item->onEquip();
    EXPECT_FALSE(c.item->sheet.loaded) << "the sheet waits for the first draw";
    drawAlone(*c.item, 0, 0, false, false);
    EXPECT_EQ(c.item->sheet.loaded, c.sheet);
    if (c.sheet) {
      EXPECT_EQ(c.item->sheet.cols, 1);
      EXPECT_EQ(c.item->sheet.rows, c.rows);
      int w = 0;
      int h = 0;
      // size answers 0 on success and writes the cell size, which is square here and equals the
      // sheet's width.
      ASSERT_EQ(c.item->sheet.size(&w, &h), 0);
      EXPECT_EQ(w, c.cellSize);
      EXPECT_EQ(h, c.cellSize);
    }
    // Only a Sword has a swing sound, so a shield counts as not loaded; the shield case also
    // expects its hit sound to stay unloaded after equipping.
    EXPECT_EQ(sword != nullptr && sword->swingSound.loaded, c.swingSound);
    EXPECT_EQ(c.item->sound.loaded, c.hitSound);
    c.item->onUnequip();
    EXPECT_FALSE(c.item->sheet.loaded);
    EXPECT_FALSE(c.item->sound.loaded);
    EXPECT_FALSE(sword != nullptr && sword->swingSound.loaded);
    EXPECT_EQ(drawAlone(*c.item, 0, 0, false, false), (std::pair{0, -1})) << "taken off, nothing is drawn";
    EXPECT_FALSE(c.item->sheet.loaded) << "nor loaded again";
  }
}

TEST_F(EquipSheet, TheCellPicksTheChipAndMirroringMovesItToTheOtherSide) {
  Sword sword(4101);
  EXPECT_EQ(drawAlone(sword, 0, 0, false, false), (std::pair{0, -1})) << "nothing in hand before equipping";
  sword.onEquip();
  const auto centred = drawAlone(sword, 2, 0, false, false);
  EXPECT_EQ(sword.sheet.row, 2);
  ASSERT_LE(centred.first, centred.second) << "the chip was drawn";
  drawAlone(sword, 9, 0, false, false);
  EXPECT_EQ(sword.sheet.row, 2) << "a cell beyond the sheet keeps the chip";
  const auto right = drawAlone(sword, 1, 60, false, false);
  const auto mirrored = drawAlone(sword, 1, 60, true, false);
  const auto flipped = drawAlone(sword, 1, 60, false, true);
  // Midpoint of the unshifted chip; each side check asks for more than 20 pixels of movement away
  // from it.
  const auto middle = (centred.first + centred.second) / 2;
  EXPECT_GT((right.first + right.second) / 2, middle + 20) << "the offset moves the chip to the right";
  EXPECT_LT((mirrored.first + mirrored.second) / 2, middle - 20) << "mirrored, to the left";
  EXPECT_GT((flipped.first + flipped.second) / 2, middle + 20) << "flipping alone keeps the side";
  sword.onUnequip();
}

TEST_F(EquipSheet, OnTheFloorASwordHasItsRowsHitSoundAndAShieldTheCommonOne) {
  struct Case {
    std::unique_ptr<EquipItem> item;
    AssetId sound;
  };
  Case cases[] = {
      {std::make_unique<Sword>(4101), AssetId::SlashSound},
      {std::make_unique<Sword>(4096), AssetId::HitSound},
      {std::make_unique<Shield>(2310), AssetId::HitSound},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.item->id);
    // enterFloorState loads the hit sound on its own, without onEquip: sword 4101 takes
    // SlashSound, while the bare hands and the shield take HitSound.
    c.item->enterFloorState();
    ASSERT_TRUE(c.item->sound.loaded);
    EXPECT_EQ(c.item->sound.entry, &resource(c.sound));
  }
}

}  // namespace
