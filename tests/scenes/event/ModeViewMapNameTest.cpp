// The map-name card on the headless host: its pictures by location, what
// each step shows (checked against the pictures drawn by hand where the
// card should put them) and how a player may skip it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/Config.h"
#include "frame/GameButton.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "scenes/IEventMode.h"
#include "scenes/event/ModeViewMapName.h"
#include "support/Constants.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class MapNameCard : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(testsupport::gameFolder() / "Gfx", "Gfx", fs::copy_options::recursive);
    ASSERT_TRUE(testsupport::startHeadlessGame(host));
    SaveData::instance().reset();
  }
  void TearDown() override {
    card.reset();
    SaveData::instance().reset();
    // The card leaves its last brightness set for the next drawer.
    sharedScreenContext().resetBright();
    testsupport::endHeadlessGame();
  }

  // A card for `location`, entered.
  void start(int location) {
    SaveData::instance().record.location = location;
    card = std::make_unique<ModeViewMapName>(sharedScreenContext());
    card->enter();
  }
  int step() {
    testsupport::mainLoopPass();
    return card->update();
  }
  // What is on screen after `draw`, on a cleared screen.
  std::vector<std::uint32_t> frameOf(const std::function<void()>& draw) {
    ClearScreen();
    draw();
    FlipScreen();
    return host.lastFrame();
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
  std::unique_ptr<ModeViewMapName> card;
};

TEST_F(MapNameCard, EachDungeonLocationLoadsItsNameAndSubtitleAndOthersNone) {
  struct Case {
    int location;
    std::vector<AssetId> pictures;
  };
  const Case cases[] = {
      {0, {}},
      {1, {AssetId::Dungeon1Title, AssetId::Dungeon1Subtitle}},
      {2, {AssetId::Dungeon2Title, AssetId::Dungeon2Subtitle}},
      {3, {AssetId::Dungeon3Title, AssetId::Dungeon3Subtitle}},
      {4, {AssetId::Dungeon4Title, AssetId::Dungeon4Subtitle}},
      {5, {}},
  };
  for (const Case& c : cases) {
    start(c.location);
    ASSERT_EQ(card->pictures.size(), c.pictures.size()) << "location " << c.location;
    for (std::size_t i = 0; i < c.pictures.size(); ++i) {
      EXPECT_TRUE(card->pictures[i]->loaded) << "location " << c.location;
      EXPECT_EQ(card->pictures[i]->entry, &resource(c.pictures[i])) << "location " << c.location;
    }
    if (c.pictures.empty()) {
      const auto frame = frameOf([&] { card->draw(); });
      EXPECT_EQ(std::count(frame.begin(), frame.end(), frame[0]), static_cast<long>(frame.size()))
          << "location " << c.location << " shows nothing";
    }
    card->leave();
    EXPECT_TRUE(card->pictures.empty()) << "location " << c.location;
  }
}

// By steps shown: where each picture is centred and how bright it is (-1:
// not drawn). Both pictures are drawn opaque, the subtitle over the name.
TEST_F(MapNameCard, TheNameComesInThenTheSubtitleThenBothStayAndFadeOut) {
  struct Shown {
    int x, y, bright;
  };
  struct Case {
    int frames;
    Shown name, subtitle;
  };
  constexpr Shown kNone{0, 0, -1};
  const Case cases[] = {
      {0, {200, 190, 0}, kNone},
      {25, {225, 190, 127}, kNone},
      {49, {249, 190, 249}, kNone},
      {50, {250, 190, 255}, {320, 220, 0}},
      {75, {250, 190, 255}, {320, 230, 127}},
      {99, {250, 190, 255}, {320, 239, 249}},
      {100, {250, 190, 255}, {320, 240, 255}},
      {149, {250, 190, 255}, {320, 240, 255}},
      {150, {250, 190, 255}, {320, 240, 255}},
      {175, {250, 190, 128}, {320, 240, 128}},
      {199, {250, 190, 6}, {320, 240, 6}},
      {200, {250, 190, 0}, {320, 240, 0}},
  };
  start(1);
  ASSERT_EQ(card->pictures.size(), 2u);
  const auto drawByHand = [&](const Case& c) {
    SetBlendMode(platform::BlendMode::None, 255);
    for (std::size_t i = 0; i < 2; ++i) {
      const Shown& shown = i == 0 ? c.name : c.subtitle;
      if (shown.bright < 0) continue;
      int w = 0, h = 0;
      GetImageSize(card->pictures[i]->handle(), &w, &h);
      SetDrawBrightness(shown.bright, shown.bright, shown.bright);
      DrawImage(shown.x - w / 2, shown.y - h / 2, card->pictures[i]->handle(), 0);
    }
    SetDrawBrightness(255, 255, 255);
  };
  int frames = 0;
  for (const Case& c : cases) {
    while (frames < c.frames) {
      ASSERT_EQ(step(), ModeStackAction::Continue) << "step " << frames + 1;
      ++frames;
    }
    ASSERT_EQ(card->frames, c.frames);
    const auto shown = frameOf([&] { card->draw(); });
    if (c.frames == 100) {
      ASSERT_TRUE(host.saveLastFrame("/tmp/mapname.png"));
    }
    const auto expected = frameOf([&] { drawByHand(c); });
    long differing = 0;
    long lit = 0;
    for (std::size_t p = 0; p < shown.size(); ++p) {
      differing += shown[p] != expected[p];
      lit += (shown[p] & 0xFFFFFF) != 0;
    }
    EXPECT_EQ(differing, 0) << "frames " << c.frames;
    EXPECT_EQ(lit > 0, c.name.bright > 0 || c.subtitle.bright > 0) << "frames " << c.frames;
  }
  EXPECT_EQ(step(), ModeStackAction::Pop) << "the step after the 200th ends the card";
  EXPECT_EQ(card->frames, 200) << "without counting further";
}

// A fresh Decide on either device or a held Menu ends the card; a Decide
// held from before it showed does not.
TEST_F(MapNameCard, OnlyAFreshDecideOrAHeldMenuSkipsIt) {
  const auto padBit = [](GameButton button) {
    return 1u << ((Config::instance().gamePad[buttonIndex(button)] - 1) % 32);
  };
  struct Case {
    const char* name;
    int key;              // 0: the pad
    GameButton padButton;
    int first, last;      // by the card's update, 0 the pass before its first
    int popUpdate;
  };
  const Case cases[] = {
      {"nothing pressed", 0, GameButton::Down, -1, -1, 201},
      {"Decide pressed", kKeyDecide, GameButton::Decide, 10, 10, 10},
      {"Decide pressed on the pad", 0, GameButton::Decide, 10, 10, 10},
      {"Decide held from before", kKeyDecide, GameButton::Decide, 0, 300, 201},
      {"Menu held from before", kKeyMenu, GameButton::Menu, 0, 300, 1},
      {"Menu pressed", kKeyMenu, GameButton::Menu, 30, 30, 30},
  };
  for (const Case& c : cases) {
    start(1);
    const int base = host.passes() + 1;
    if (c.first >= 0) {
      if (c.key != 0) {
        host.holdKey(c.key, base + c.first, base + c.last);
      } else {
        host.holdPad(padBit(c.padButton), base + c.first, base + c.last);
      }
    }
    testsupport::mainLoopPass();
    int popUpdate = -1;
    for (int update = 1; update <= 300 && popUpdate < 0; ++update) {
      if (step() == ModeStackAction::Pop) popUpdate = update;
    }
    EXPECT_EQ(popUpdate, c.popUpdate) << c.name;
    EXPECT_EQ(card->frames, c.popUpdate - 1) << c.name;
    // Every key let go before the next case.
    while (host.passes() <= base + c.last + 1) testsupport::mainLoopPass();
    card.reset();
  }
}

}  // namespace
