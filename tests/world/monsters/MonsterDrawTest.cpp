// A monster's sheet: not loaded while the monster is made and stepped, so a
// floor can be populated without the platform; loaded, cut by its catalog
// grid, at the first draw, showing the cell its animation has reached. The
// platform runs on the headless host with a stand-in picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "support/Constants.h"
#include "tests/world/FloorWorldFixture.h"
#include "world/World.h"
#include "world/floor/FloorMap.h"
#include "world/monsters/Kemo.h"

namespace {

class MonsterDraw : public HeadlessPlatformFixture {
 protected:
  void SetUp() override {
    HeadlessPlatformFixture::SetUp();
    if (HasFatalFailure()) return;
    // Two views of ten rows of 64 x 64, as the catalog states for the sheet.
    writeGreyPicture(AssetId::BeastSheet1, 128, 640);
    screen.camera.setAngles(0, kDungeonPitch);
    screen.camera.setPosition(1000, 600);
    world.floorMap = makeInWorld<FloorMap>();
  }
  void TearDown() override {
    world.releaseAll();
    HeadlessPlatformFixture::TearDown();
  }

  // Whether anything but the background shows after drawing the monster.
  bool drawnAlone(Monster& monster) {
    SetBlendMode(platform::BlendMode::None, 255);
    ClearScreen();
    DrawRectangleShape(0, 0, 640, 480, static_cast<int>(kBackground), 1);
    monster.draw(screen);
    FlipScreen();
    for (std::uint32_t p : host_.lastFrame()) {
      if ((p & 0xFFFFFFu) != kBackground) return true;
    }
    return false;
  }

  ScreenContext screen;
  World world{&screen.camera};
};

TEST_F(MonsterDraw, TheSheetLoadsAtTheFirstDrawOnTheAnimationsCell) {
  auto beast = std::make_shared<Kemo>(world, 0, 30, 1000, 800, 1);
  beast->init();
  beast->setState(BattleUnit::kAttack);
  for (int i = 0; i < 20; ++i) beast->update();
  EXPECT_FALSE(beast->sheet.loaded) << "made and stepped without a picture";

  EXPECT_TRUE(drawnAlone(*beast));
  ASSERT_TRUE(beast->sheet.loaded);
  EXPECT_EQ(beast->sheet.cols, 2);
  EXPECT_EQ(beast->sheet.rows, 10);
  EXPECT_EQ(beast->sheet.row, 8) << "frame 20 of the bite shows its second cell";

  // A corpse hidden in its blink is not drawn.
  beast->hp = 0;
  beast->hurtTimer = 3;
  beast->setState(BattleUnit::kHurt);
  beast->update();
  EXPECT_EQ(beast->sprite, nullptr);
  EXPECT_FALSE(drawnAlone(*beast));
}

}  // namespace
