// The village mode on the in-game host, on the headless host: what entering
// makes and plays, the heroine kept from a dungeon, and the menu that is
// always open.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/HandleRegistry.h"
#include "frame/MenuWindow.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "scenes/ModeMainGame.h"
#include "scenes/dungeon/ModeDungeon.h"
#include "scenes/event/ModeEvent.h"
#include "scenes/event/ModeViewMapName.h"
#include "scenes/village/ModeVillage.h"
#include "scenes/village/VillageFirstMenuWindow.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"
#include "tests/scenes/ModeStackNames.h"
#include "world/World.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/heroine/Character.h"

namespace {

namespace fs = std::filesystem;

constexpr int kVillageObjects[] = {GameContext::kMessageWindow, GameContext::kDungeon, GameContext::kFloorMap,
                                   GameContext::kPlayer, GameContext::kFloorItems};
constexpr int kDungeonOnlyObjects[] = {GameContext::kEffects, GameContext::kFieldEffects, GameContext::kMonsters,
                                       GameContext::kSelectWindow, GameContext::kMenuWindow};

class VillageMode : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::copyGameAssets(folder.path(), {"Gfx", "Se", "Bgm", "Text"});
    host.setRandomSeed(5);
    ASSERT_TRUE(testsupport::startHeadlessGame(host));
    SaveData::instance().reset();
  }
  void TearDown() override {
    game.reset();
    SaveData::instance().reset();
    HandleRegistry::instance().releaseUnused();
    testsupport::endHeadlessGame();
  }

  // The in-game host with an empty stack and no music, no fade running.
  void startEmptyHost() {
    SaveData::instance().record.location = 1;
    game = std::make_unique<ModeMainGame>(sharedScreenContext());
    game->clearModes();
    game->fadeState = ModeMainGame::kNoFade;
    game->fadeFrames = 0;
  }
  // Pushes a village for the saved location 0; it enters at once. Its menu
  // tutorial counts as seen unless asked, so that no scene covers it.
  ModeVillage& pushVillage(bool tutorialSeen = true) {
    SaveData::instance().record.location = 0;
    SaveData::instance().record.setTutorialSeen(SaveRecord::Tutorial::VillageMenu, tutorialSeen);
    auto village = std::make_unique<ModeVillage>(sharedScreenContext());
    ModeVillage& mode = *village;
    game->pushMode(std::move(village));
    return mode;
  }
  void pass() {
    testsupport::mainLoopPass();
    game->update();
    game->draw();
    FlipScreen();
  }
  int musicStarts() const {
    int n = 0;
    for (const auto& call : host.soundCalls()) {
      n += call.kind == platform::HeadlessHost::SoundCall::Kind::Start && call.loop;
    }
    return n;
  }
  int soundCalls() const { return static_cast<int>(host.soundCalls().size()); }
  void press(int key) {
    host.holdKey(key, host.passes() + 1, host.passes() + 1);
    for (int i = 0; i < 10; ++i) pass();
  }
  // The stack, bottom first: the mode's kind, an event with its script.
  std::vector<std::string> stack() const { return stackedModeNames(*game); }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
  std::unique_ptr<ModeMainGame> game;
};

// A saved game resumed in the village: the host's stack is the village
// alone, which makes only its five objects, shows its picture and plays
// the village music.
TEST_F(VillageMode, EnteringFromTheTitleMakesOnlyItsObjectsAndPlaysTheVillageMusic) {
  SaveData::instance().record.location = 0;
  game = std::make_unique<ModeMainGame>(sharedScreenContext());
  ASSERT_EQ(game->modes.size(), 1u);
  auto* village = dynamic_cast<ModeVillage*>(game->modes.back().get());
  ASSERT_NE(village, nullptr);
  ASSERT_TRUE(village->isEntered());
  for (int index : kVillageObjects) EXPECT_TRUE(gameContext->hasObject(index)) << "object " << index;
  for (int index : kDungeonOnlyObjects) EXPECT_FALSE(gameContext->hasObject(index)) << "object " << index;
  EXPECT_EQ(gameContext->world.dungeon->id, 0);
  EXPECT_EQ(gameContext->world.player->level, 1) << "a heroine the record does not hold starts anew";
  EXPECT_EQ(village->background.entry, &resource(AssetId::VillageBackground));
  EXPECT_EQ(game->bgm.entry, &resource(AssetId::FalmaMusic));
  EXPECT_EQ(musicStarts(), 1);
  ASSERT_NE(village->menu, nullptr);
  EXPECT_FALSE(village->menu->active) << "the first update opens it";

  // Through the fade-in; the menu opens with its first update.
  for (int i = 0; i < 45; ++i) pass();
  EXPECT_TRUE(village->menu->active);
  EXPECT_GE(village->menu->openFrames, MenuWindow::kAnimationSteps);
  ASSERT_TRUE(host.saveLastFrame("/tmp/village.png"));
  long lit = 0;
  for (std::uint32_t pixel : host.lastFrame()) lit += (pixel & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 640L * 480 * 9 / 10) << "the picture fills the screen";

  game->releaseUnusedContext();
  for (int index : kVillageObjects) EXPECT_TRUE(gameContext->hasObject(index)) << "kept: " << index;
  EXPECT_EQ(musicStarts(), 1);
}

TEST_F(VillageMode, TheVillageMusicStartsAfreshUnlessItAlreadyPlays) {
  struct Case {
    const char* name;
    const ResourceEntry* playing;
    int starts;
  };
  const Case cases[] = {
      {"no music", nullptr, 1},
      {"the village music, after a village scene", &resource(AssetId::FalmaMusic), 0},
      {"a dungeon's music", &resource(AssetId::SinMusic), 1},
  };
  for (const Case& c : cases) {
    startEmptyHost();
    if (c.playing != nullptr) game->playBgm(*c.playing);
    const int before = musicStarts();
    pushVillage();
    EXPECT_EQ(musicStarts() - before, c.starts) << c.name;
    EXPECT_EQ(game->bgm.entry, &resource(AssetId::FalmaMusic)) << c.name;
    game.reset();
  }
}

// The village becomes the top as the dungeon above it is popped:
// it enters first and keeps her, then the host's sweep deletes what only
// the dungeon needed.
TEST_F(VillageMode, TheHeroineBackFromADungeonStaysAsSheIs) {
  startEmptyHost();
  game->modes.push_back(std::make_unique<ModeVillage>(sharedScreenContext()));
  SaveData::instance().record.location = 2;
  SaveData::instance().record.floor = 1;
  game->pushMode(std::make_unique<ModeDungeon>(sharedScreenContext()));
  pass();  // the floor is built
  World& world = gameContext->world;
  const Character* she = world.player.get();
  world.player->hp = 7;
  const MessageWindow* messages = gameContext->messageWindow.get();
  gameContext->messageWindow->addLine("ダンジョンの記録");
  SaveData::instance().record.location = 0;

  game->popMode();
  ASSERT_TRUE(game->modes.back()->isEntered());
  EXPECT_EQ(world.player.get(), she);
  EXPECT_EQ(world.player->hp, 7);
  EXPECT_EQ(gameContext->messageWindow.get(), messages);
  EXPECT_EQ(gameContext->messageWindow->lines.back(), "") << "the log is cleared";
  EXPECT_EQ(world.dungeon->id, 0);
  for (int index : kVillageObjects) EXPECT_TRUE(gameContext->hasObject(index)) << "object " << index;
  for (int index : kDungeonOnlyObjects) EXPECT_FALSE(gameContext->hasObject(index)) << "object " << index;
}

TEST_F(VillageMode, TheMenuOpensAgainWithItsSoundInTheStepAfterItCloses) {
  startEmptyHost();
  ModeVillage& village = pushVillage();
  for (int i = 0; i < 10; ++i) pass();
  ASSERT_TRUE(village.menu->active);
  village.menu->close();
  int steps = 0;
  while (village.menu->active && steps < 20) {
    pass();
    ++steps;
  }
  EXPECT_EQ(steps, MenuWindow::kAnimationSteps + 1) << "it closes over its animation";
  const int before = soundCalls();
  pass();
  EXPECT_TRUE(village.menu->active);
  EXPECT_TRUE(village.menu->opening);
  EXPECT_EQ(soundCalls() - before, 1) << "the open sound";
}

// The village's menu tutorial: a scene over the village the first time the
// menu has opened, its flag set at once, and never again.
TEST_F(VillageMode, TheMenuTutorialPlaysOnceOverTheVillage) {
  startEmptyHost();
  pushVillage(false);
  for (int i = 0; i < 12; ++i) pass();
  EXPECT_EQ(stack(), (std::vector<std::string>{"村", "イベント Text/Event_VillageMenu.txt"}));
  EXPECT_TRUE(SaveData::instance().record.tutorialSeen(SaveRecord::Tutorial::VillageMenu));
  // Run the scene through: Menu held, Decide now and then.
  for (int i = 0; i < 1200 && stack().size() > 1; ++i) {
    host.holdKey(platform::key::C, host.passes() + 1, host.passes() + 1);
    if (i % 8 == 0) host.holdKey(platform::key::Z, host.passes() + 1, host.passes() + 1);
    pass();
  }
  ASSERT_EQ(stack(), (std::vector<std::string>{"村"}));
  for (int i = 0; i < 30; ++i) pass();
  EXPECT_EQ(stack(), (std::vector<std::string>{"村"})) << "seen once";
}

// Choosing a dungeon in the village's dungeon menu puts the dungeon, its
// introduction (not yet seen) and its title card below the village, sets
// the saved location and floor 1, and fades the village out.
TEST_F(VillageMode, ChoosingADungeonStacksItsIntroductionAndCardBelowTheVillageAndFadesOut) {
  SaveRecord& record = SaveData::instance().record;
  startEmptyHost();
  record.setDungeonCleared(1, true);
  record.setTutorialSeen(SaveRecord::Tutorial::DungeonMenu, true);
  record.floor = 7;  // left over from the last dungeon's last floor
  pushVillage();
  for (int i = 0; i < 10; ++i) pass();
  press(platform::key::Z);     // "ダンジョン"
  press(platform::key::Down);  // the second dungeon
  press(platform::key::Z);
  EXPECT_EQ(stack(), (std::vector<std::string>{"ダンジョン", "イベント Text/Event1_0.txt", "マップ名", "村"}));
  EXPECT_EQ(game->fadeState, ModeMainGame::kFadingOut);
  EXPECT_EQ(record.location, 2);
  EXPECT_EQ(record.floor, 1);
}

}  // namespace
