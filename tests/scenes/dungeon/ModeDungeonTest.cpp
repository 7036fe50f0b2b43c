// The dungeon mode on the in-game host, driven step by step on the headless
// host with scripted keys and a seeded generator: the floor cycle with its
// saves, the hand-over to the village, the defeat, the turning camera, the
// walking heroine, and the world held still while the menu or a yes/no
// question is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/HandleRegistry.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "scenes/GameContext.h"
#include "scenes/ModeMainGame.h"
#include "scenes/dungeon/FirstMenuWindow.h"
#include "scenes/dungeon/ItemListWindow.h"
#include "scenes/dungeon/ItemMenuWindow.h"
#include "scenes/dungeon/ModeDungeon.h"
#include "scenes/dungeon/SelectWindow.h"
#include "scenes/event/EventScriptRunner.h"
#include "scenes/event/ModeEvent.h"
#include "scenes/village/ModeVillage.h"
#include "support/Constants.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"
#include "tests/scenes/ModeStackNames.h"
#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/effects/BombA_Attack.h"
#include "world/effects/EffectPool.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/items/Book.h"
#include "world/items/FloorItemTable.h"
#include "world/items/ItemList.h"
#include "world/monsters/Kemo.h"
#include "world/monsters/MonsterList.h"
#include "world/traps/FieldEffectList.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kSaveFile = "test.sav";

class DungeonMode : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::copyGameAssets(folder.path(), {"Gfx", "Se", "Bgm", "Text"});
    host.setRandomSeed(11);
    ASSERT_TRUE(testsupport::startHeadlessGame(host));
    SaveData::instance().reset();
    SaveData::instance().path = kSaveFile;
  }
  void TearDown() override {
    game.reset();
    SaveData::instance().path.clear();
    SaveData::instance().reset();
    HandleRegistry::instance().releaseUnused();
    testsupport::endHeadlessGame();
  }

  // The in-game host with only a dungeon mode on it, entered, for the saved
  // `location` and `floor`, no fade running. `editRecord` edits the record
  // before the mode enters.
  void start(int location, int floor, const std::function<void(SaveRecord&)>& editRecord = {}) {
    SaveRecord& record = SaveData::instance().record;
    record.location = location;
    record.floor = floor;
    if (editRecord) editRecord(record);
    game = std::make_unique<ModeMainGame>(screen());
    game->clearModes();
    auto dungeon = std::make_unique<ModeDungeon>(screen());
    mode = dungeon.get();
    game->pushMode(std::move(dungeon));
    game->fadeState = ModeMainGame::kNoFade;
    game->fadeFrames = 0;
  }
  // As `start`, then the first floor built and its start event taken:
  // the mode plays.
  void startPlaying(int location, int floor, const std::function<void(SaveRecord&)>& editRecord = {}) {
    start(location, floor, editRecord);
    EXPECT_EQ(step(), ModeStackAction::FadeIn);
    EXPECT_EQ(step(), ModeStackAction::Continue);
    ASSERT_EQ(mode->state, ModeDungeon::Play);
  }

  static ScreenContext& screen() { return sharedScreenContext(); }
  World& world() { return gameContext->world; }
  Character& heroine() { return *world().player; }
  FloorMap& map() { return *world().floorMap; }
  MessageWindow& messages() { return *gameContext->messageWindow; }
  SaveRecord& record() { return SaveData::instance().record; }
  std::vector<std::string> stack() const { return stackedModeNames(*game); }
  // The save file as it lies on disk; the record in memory is kept.
  static SaveRecord savedRecord() {
    SaveData& data = SaveData::instance();
    const SaveRecord inMemory = data.record;
    data.load();
    const SaveRecord saved = data.record;
    data.record = inMemory;
    return saved;
  }

  // One step of the mode alone (the host's fades do not hold it); answers
  // its action.
  int step() {
    testsupport::mainLoopPass();
    return mode->update();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  // A fresh press of `key`: a pass with nothing pressed, then one with it.
  void press(int key) {
    step();
    host.holdKey(key, host.passes() + 1, host.passes() + 1);
    step();
  }
  // Menu, the bag list, bag item `index`, its action `entry`, each press
  // followed by a few steps for the windows to settle.
  void chooseFromBag(int index, int entry) {
    const auto settle = [this](int key) {
      press(key);
      steps(8);
    };
    settle(platform::key::C);
    settle(platform::key::Z);
    for (int i = 0; i < index; ++i) settle(platform::key::Down);
    settle(platform::key::Z);
    for (int i = 0; i < entry; ++i) settle(platform::key::Down);
    settle(platform::key::Z);
  }
  // One whole main-loop pass of the host: update and draw.
  void pass() {
    testsupport::mainLoopPass();
    game->update();
    game->draw();
    FlipScreen();
  }
  void passes(int n) {
    for (int i = 0; i < n; ++i) pass();
  }
  // Holds Menu while an event scene is the top, which runs its script and
  // the host's fade-out through: the scene is popped and the fade-in starts.
  void runEventThrough() {
    for (int i = 0; i < 300 && dynamic_cast<ModeEvent*>(gameContext->topMode) != nullptr; ++i) {
      host.holdKey(platform::key::C, host.passes() + 1, host.passes() + 1);
      pass();
    }
    ASSERT_EQ(dynamic_cast<ModeEvent*>(gameContext->topMode), nullptr);
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
  std::unique_ptr<ModeMainGame> game;
  ModeDungeon* mode = nullptr;
};

TEST_F(DungeonMode, EnteringMakesTheWorldAndTheFirstStepBuildsTheSavedFloorAfresh) {
  start(3, 7);
  EXPECT_FALSE(mode->floorReady) << "nothing is drawn before the first floor";
  EXPECT_EQ(mode->state, ModeDungeon::NextFloor);
  for (int index = 0; index < GameContext::kObjectCount; ++index) {
    EXPECT_TRUE(gameContext->hasObject(index)) << "object " << index;
  }
  EXPECT_EQ(world().dungeon->id, 3);
  EXPECT_EQ(map().floor, 6);
  EXPECT_DOUBLE_EQ(screen().camera.yaw, kPi / 4);
  EXPECT_DOUBLE_EQ(screen().camera.pitch, kDungeonPitch);

  EXPECT_EQ(step(), ModeStackAction::FadeIn);
  EXPECT_TRUE(mode->floorReady);
  EXPECT_EQ(map().floor, 7);
  EXPECT_EQ(record().floor, 7);
  EXPECT_EQ(mode->state, ModeDungeon::FloorStartEvent);
  EXPECT_EQ(map().cellKindAtPixel(static_cast<int>(heroine().x), static_cast<int>(heroine().y)), kRoomCell);
  EXPECT_EQ(static_cast<int>(heroine().x) % 64, 32) << "the centre of a tile";
  EXPECT_DOUBLE_EQ(screen().camera.x, heroine().x);
  EXPECT_DOUBLE_EQ(screen().camera.y, heroine().y);
  EXPECT_TRUE(mode->background.loaded);
  EXPECT_EQ(mode->background.entry, &resource(AssetId::IceBackground));
  EXPECT_EQ(game->bgm.entry, &resource(AssetId::SinMusic));
  EXPECT_FALSE(fs::exists(kSaveFile)) << "building a floor writes no file";

  // While entered, a release of unused objects keeps every one of them.
  game->releaseUnusedContext();
  for (int index = 0; index < GameContext::kObjectCount; ++index) {
    EXPECT_TRUE(gameContext->hasObject(index)) << "object " << index;
  }
}

TEST_F(DungeonMode, TurnButtonsTurnTheCameraAndOnlyTurningBackWrapsTheYaw) {
  startPlaying(2, 3);
  struct Case {
    const char* name;
    double startYaw;
    bool plus;
    bool minus;
    int steps;
    double endYaw;
  };
  const Case cases[] = {
      {"TurnPlus", 1.0, true, false, 10, 1.2},
      {"TurnPlus past a full turn", 2 * kPi - 0.01, true, false, 1, 2 * kPi + 0.01},
      {"TurnMinus below 0", 0.01, false, true, 1, 0.01 - 0.02 + 2 * kPi},
      {"both at once", 1.0, true, true, 5, 1.0},
  };
  int at = host.passes();
  for (const Case& c : cases) {
    screen().camera.setAngles(c.startYaw, screen().camera.pitch);
    if (c.plus) host.holdKey(platform::key::A, at + 1, at + c.steps);
    if (c.minus) host.holdKey(platform::key::S, at + 1, at + c.steps);
    for (int i = 0; i < c.steps; ++i) step();
    at += c.steps;
    EXPECT_NEAR(screen().camera.yaw, c.endYaw, 1e-9) << c.name;
    EXPECT_EQ(heroine().depth, depthKeyAt(screen().camera, heroine().x, heroine().y, 0))
        << c.name << ": the depth keys follow the turn";
  }
}

TEST_F(DungeonMode, TheCameraTurnsBehindAnOpenMenuButDoesNotFollowHer) {
  startPlaying(2, 3);
  gameContext->menuWindow->open();
  const double yaw = screen().camera.yaw;
  const double x = screen().camera.x;
  heroine().x += 64;
  host.holdKey(platform::key::A, host.passes() + 1, host.passes() + 5);
  steps(5);
  EXPECT_NEAR(screen().camera.yaw, yaw + 0.1, 1e-9);
  EXPECT_DOUBLE_EQ(screen().camera.x, x);
}

TEST_F(DungeonMode, WalkingSlidesAlongWallsAndNeverEntersOne) {
  startPlaying(2, 3);
  const double startX = heroine().x;
  const double startY = heroine().y;
  int at = host.passes();
  // Long enough in each direction to reach the room's walls.
  for (int key : {platform::key::Up, platform::key::Right, platform::key::Down, platform::key::Left}) {
    host.holdKey(key, at + 1, at + 300);
    for (int i = 0; i < 300; ++i) {
      step();
      ASSERT_NE(map().cellKindAtPixel(static_cast<int>(heroine().x), static_cast<int>(heroine().y)), kEmptyCell)
          << "pass " << host.passes();
      ASSERT_DOUBLE_EQ(screen().camera.x, heroine().x);
    }
    at += 300;
  }
  EXPECT_TRUE(heroine().x != startX || heroine().y != startY);
}

// The stairs' path on the whole host: a new game in the first dungeon plays
// its floor-1 event, then the floor end saves the floor just finished and
// the next floor is built behind a fade.
TEST_F(DungeonMode, ANewGameReachesFloor2AndTheFileHoldsTheFinishedFloor) {
  start(1, 1);
  pass();  // the floor is built; the host fades in
  EXPECT_EQ(map().floor, 1);
  passes(30);
  EXPECT_EQ(stack(), (std::vector<std::string>{"ダンジョン", "イベント Text/Event0_1.txt"}));
  EXPECT_TRUE(record().eventSeen(SaveRecord::Event::Dungeon1FirstFloor));
  runEventThrough();
  passes(32);
  ASSERT_EQ(stack(), (std::vector<std::string>{"ダンジョン"}));
  EXPECT_EQ(mode->state, ModeDungeon::Play);

  world().host->endFloor();
  pass();
  SaveRecord saved = savedRecord();
  EXPECT_EQ(saved.location, 1);
  EXPECT_EQ(saved.floor, 1) << "the file holds the floor just finished";
  EXPECT_TRUE(saved.hasPlayer());
  EXPECT_EQ(game->fadeState, ModeMainGame::kFadingOut);
  passes(31);
  EXPECT_EQ(map().floor, 2);
  EXPECT_EQ(record().floor, 2);
  EXPECT_EQ(game->fadeState, ModeMainGame::kFadingIn);
  EXPECT_EQ(stack(), (std::vector<std::string>{"ダンジョン"})) << "floor 2 has no start event";
  EXPECT_EQ(savedRecord().floor, 1) << "the new floor is not written";
}

// Ending a floor, by dungeon, floor and the flags already set: the action,
// the modes stacked, the location and the save flags afterwards.
TEST_F(DungeonMode, TheFloorEndDependsOnDungeonFloorAndFlags) {
  struct Case {
    const char* name;
    int dungeon;
    int floor;
    std::vector<int> setFlags;
    int action;
    std::vector<std::string> stack;
    int location;
    std::vector<int> flagsAfter;
  };
  const Case cases[] = {
      {"an ordinary floor", 1, 1, {6}, ModeStackAction::FadeOut, {"ダンジョン"}, 1, {}},
      {"dungeon 2 before its boss, first time", 2, 9, {}, ModeStackAction::Continue,
       {"ダンジョン", "イベント Text/Event1_boss.txt"}, 2, {8}},
      {"dungeon 2 before its boss, again", 2, 9, {8}, ModeStackAction::FadeOut, {"ダンジョン"}, 2, {8}},
      {"dungeon 1 cleared, first time", 1, 3, {}, ModeStackAction::Continue,
       {"村", "イベント Text/Event_Village0.txt", "ダンジョン"}, 0, {2}},
      {"dungeon 1 cleared, again", 1, 3, {2}, ModeStackAction::Continue, {"村", "ダンジョン"}, 0, {2}},
      {"dungeon 3 cleared, first time", 3, 15, {}, ModeStackAction::Continue,
       {"村", "イベント Text/Event2_clear.txt", "ダンジョン"}, 0, {4, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(kSaveFile);
    SaveData::instance().reset();
    startPlaying(c.dungeon, c.floor, [&](SaveRecord& r) {
      for (int flag : c.setFlags) r.flags[static_cast<std::size_t>(flag)] = 1;
    });
    mode->endFloor();
    EXPECT_EQ(step(), c.action);
    EXPECT_EQ(stack(), c.stack);
    EXPECT_EQ(record().location, c.location);
    for (int flag : c.flagsAfter) EXPECT_EQ(record().flags[static_cast<std::size_t>(flag)], 1) << "flag " << flag;
    const SaveRecord saved = savedRecord();
    EXPECT_EQ(saved.location, c.location);
    EXPECT_EQ(saved.floor, c.floor);
    EXPECT_EQ(record().floor, c.location == 0 ? 1 : c.floor);
    EXPECT_EQ(game->fadeState, c.location == 0 ? ModeMainGame::kFadingOut : ModeMainGame::kNoFade)
        << "the village hand-over fades the dungeon out";
    game.reset();
  }
}

TEST_F(DungeonMode, Dungeon4RecordsTheNextStartFloorAtEveryFloorEnd) {
  startPlaying(4, 3, [](SaveRecord& r) { r.maxStartFloor = 20; });
  mode->endFloor();
  EXPECT_EQ(step(), ModeStackAction::FadeOut);
  EXPECT_EQ(record().maxStartFloor, 4);
}

// The last floor of the first dungeon on the whole host: its clear event
// plays, then the village is the only mode, with the heroine restored from
// the record, and the world's objects the village does not keep are gone
// with the dungeon.
TEST_F(DungeonMode, TheLastFloorOfTheFirstDungeonHandsOverToTheVillage) {
  start(1, 3, [](SaveRecord& r) { r.setEventSeen(SaveRecord::Event::Dungeon1FirstFloor, true); });
  passes(32);
  ASSERT_EQ(mode->state, ModeDungeon::Play);
  world().host->endFloor();
  pass();
  EXPECT_EQ(savedRecord().location, 0);
  passes(31);
  EXPECT_EQ(stack(), (std::vector<std::string>{"村", "イベント Text/Event_Village0.txt"}));
  EXPECT_EQ(gameContext->world.host, nullptr);
  runEventThrough();
  passes(32);
  EXPECT_EQ(stack(), (std::vector<std::string>{"村"}));
  EXPECT_EQ(record().location, 0);
  EXPECT_EQ(record().floor, 1);
  EXPECT_TRUE(record().dungeonCleared(1));
  EXPECT_EQ(record().hp, record().maxHp) << "she stored herself, restored, as she went";
  // The event's pop swept every object (the village below it had not
  // entered); the village made its own again, her from the record.
  ASSERT_TRUE(gameContext->hasObject(GameContext::kPlayer));
  EXPECT_EQ(heroine().hp, record().maxHp);
  EXPECT_FALSE(gameContext->hasObject(GameContext::kMonsters));
}

// A defeat: the game-over screen, then, by whether the first dungeon is
// cleared, floor 1 of the same dungeon or the village.
TEST_F(DungeonMode, ADefeatShowsTheGameOverScreenThenRestartsOrGoesToTheVillage) {
  struct Case {
    const char* name;
    int dungeon;
    bool firstCleared;
    int locationAtDefeat;
    std::vector<std::string> stackAfter;
  };
  const Case cases[] = {
      {"the first dungeon not yet cleared", 1, false, 1, {"ダンジョン"}},
      {"the first dungeon cleared", 2, true, 0, {"村", "ダンジョン"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveData::instance().reset();
    startPlaying(c.dungeon, 2, [&](SaveRecord& r) {
      r.setDungeonCleared(1, c.firstCleared);
      r.setEventSeen(SaveRecord::Event::Dungeon1FirstFloor, true);
    });
    // A beast beside her, awake and strong enough to fell her with a bite.
    // The world's list is its only holder, so it goes with the world.
    world().monsters->clear();
    {
      auto beast = std::make_shared<Kemo>(world(), 0, 30, heroine().x + 40, heroine().y, map().floor);
      beast->init();
      beast->atk = 1000;
      beast->buildMeleeAttack();
      beast->setState(BattleUnit::kIdle);
      world().monsters->units.push_back(std::move(beast));
    }
    for (int i = 0; i < 600 && mode->state == ModeDungeon::Play; ++i) EXPECT_EQ(step(), ModeStackAction::Continue);
    EXPECT_FALSE(heroine().isAlive());
    EXPECT_EQ(mode->state, ModeDungeon::GameOver);
    ASSERT_NE(mode->gameOverScreen, nullptr);
    EXPECT_EQ(record().location, c.locationAtDefeat);
    EXPECT_EQ(record().floor, 1);

    steps(GameOverScreen::kLockedSteps);
    press(platform::key::Z);  // shows the retry line at once
    ClearScreen();
    mode->draw();
    FlipScreen();
    ASSERT_TRUE(host.saveLastFrame("/tmp/dungeon-gameover.png"));
    EXPECT_EQ(messages().lines.back(), GameOverScreen::kRetryLine) << "the log shows over the picture";
    press(platform::key::Z);
    EXPECT_EQ(mode->gameOverScreen, nullptr);
    EXPECT_EQ(mode->state, ModeDungeon::AfterGameOver);
    EXPECT_EQ(step(), ModeStackAction::Continue);
    EXPECT_EQ(heroine().hp, heroine().maxHp);
    EXPECT_EQ(stack(), c.stackAfter);
    if (!c.firstCleared) {
      EXPECT_EQ(step(), ModeStackAction::FadeIn) << "no fade-out before the restart";
      EXPECT_EQ(map().floor, 1);
      EXPECT_EQ(world().dungeon->id, 1);
      EXPECT_EQ(step(), ModeStackAction::Continue);
      EXPECT_EQ(stack(), c.stackAfter) << "the floor-1 event is not shown again";
    } else {
      EXPECT_EQ(game->fadeState, ModeMainGame::kFadingOut);
      EXPECT_EQ(record().hp, record().maxHp);
    }
    game.reset();
  }
}

// A boss that dies in the step in which the heroine was found fallen (her
// last blow and its counter) must not carry her fallen onto the next floor
// under the game-over picture; and leaving during the game-over screen (the
// program ends) stores her restored.
TEST_F(DungeonMode, ADefeatStandsAgainstAFloorEndInTheSameStep) {
  startPlaying(4, 10);
  heroine().hp = 0;
  step();
  world().host->endFloor();
  EXPECT_EQ(mode->state, ModeDungeon::GameOver);
  EXPECT_EQ(step(), ModeStackAction::Continue);
  EXPECT_EQ(map().floor, 10);
  EXPECT_FALSE(fs::exists(kSaveFile));

  mode->leave();
  EXPECT_EQ(heroine().hp, heroine().maxHp);
  EXPECT_EQ(mode->gameOverScreen, nullptr);
}

// Nothing of the old floor holds the new one: the mask bits of an aim, a
// trap running alone or a focused effect, the running trap itself, and the
// old floor's yes/no answer.
TEST_F(DungeonMode, ANewFloorStartsWithAClearMaskAndNoStaleAnswer) {
  startPlaying(2, 3);
  IWorldHost& worldHost = *world().host;
  worldHost.askYesNo("次の階層に移動しますか？");
  steps(8);  // the window opens
  press(platform::key::Z);
  steps(10);
  ASSERT_EQ(worldHost.yesNoAnswer(), SelectWindow::kYes);
  world().fieldEffects->active = 0;
  worldHost.setUpdateMask(ModeDungeon::kPlayerMask | ModeDungeon::kFieldEffectsMask | ModeDungeon::kFocusedEffectMask);

  worldHost.endFloor();
  EXPECT_EQ(step(), ModeStackAction::FadeOut);
  EXPECT_EQ(step(), ModeStackAction::FadeIn);
  EXPECT_EQ(map().floor, 4);
  EXPECT_EQ(mode->updateMask, 0);
  EXPECT_EQ(world().fieldEffects->active, FieldEffectList::kNoActive);
  EXPECT_LT(worldHost.yesNoAnswer(), 0);

  // And so the heroine walks on the new floor.
  step();
  const double x = heroine().x;
  const double y = heroine().y;
  host.holdKey(platform::key::Left, host.passes() + 1, host.passes() + 20);
  host.holdKey(platform::key::Up, host.passes() + 1, host.passes() + 20);
  steps(20);
  EXPECT_TRUE(heroine().x != x || heroine().y != y);
}

TEST_F(DungeonMode, IsTheWorldsHostWhileEntered) {
  startPlaying(2, 3);
  ASSERT_EQ(world().host, mode);
  IWorldHost& worldHost = *world().host;
  worldHost.setUpdateMask(0x01 | 0x10);
  worldHost.clearUpdateMask(0x01);
  EXPECT_EQ(mode->updateMask, 0x10);
  worldHost.clearUpdateMask(0x10);

  worldHost.writeMessage("the stairs");
  EXPECT_EQ(messages().lines.back(), "the stairs");
  worldHost.setInfoLine("stale");
  worldHost.clearInfo();
  worldHost.setInfoLine("first");
  worldHost.setInfoLine("second");
  EXPECT_EQ(messages().infoLines[0], "first") << "cleared, then written from the top";
  EXPECT_EQ(messages().infoLines[1], "second");

  worldHost.openDungeonMenu();
  EXPECT_TRUE(gameContext->menuWindow->active);
  worldHost.closeMenuChain();
  step();
  EXPECT_FALSE(gameContext->menuWindow->active) << "closed at once, without the eight steps";

  mode->leave();
  EXPECT_EQ(world().host, nullptr);
  EXPECT_EQ(world().unitShadow, nullptr);
  EXPECT_EQ(world().battleResources, nullptr);
}

// Her own swing: Decide held swings again and again, each blow that lands on
// the monster in front of her earns its point of experience with its line.
TEST_F(DungeonMode, HeldDecideSwingsHerSwordAndTheBlowsThatLandEarnExperience) {
  startPlaying(2, 3);
  world().monsters->clear();
  const FloorPoint sides[] = {{64, 0}, {-64, 0}, {0, 64}, {0, -64}};
  std::shared_ptr<Kemo> monster;
  for (const FloorPoint& side : sides) {
    const double x = heroine().x + side.x;
    const double y = heroine().y + side.y;
    if (map().cellKindAtPixel(static_cast<int>(x), static_cast<int>(y)) != kRoomCell) continue;
    monster = std::make_shared<Kemo>(world(), 0, 30, x, y, map().floor);
    monster->init();
    break;
  }
  ASSERT_NE(monster, nullptr) << "the start has room beside it";
  // Tough enough to stand through every blow.
  monster->maxHp = 10000;
  monster->hp = 10000;
  world().monsters->units.push_back(monster);
  heroine().facing = -std::atan2(monster->y - heroine().y, monster->x - heroine().x);

  host.holdKey(platform::key::Z, host.passes() + 1, host.passes() + 400);
  for (int i = 0; i < 400; ++i) step();

  EXPECT_LT(monster->hp, 10000) << "her blows landed";
  EXPECT_GT(heroine().totalExp, 0);
  int expLines = 0;
  for (const std::string& line : messages().lines) expLines += line == "1ポイントの経験値を得た";
  EXPECT_GE(expLines, 1);
}

// The Menu button opens the in-dungeon menu over a world that stands still;
// taking the shield off through the bag's action menu changes the bag and
// writes its line, and once the menu has closed the heroine walks again.
TEST_F(DungeonMode, TheMenuOpensOnCAndAnItemActionTakenThroughItChangesTheBag) {
  startPlaying(2, 3);
  FirstMenuWindow& menu = *gameContext->menuWindow;
  CharacterBag& bag = heroine().bag;
  ASSERT_NE(bag.shield, nullptr) << "a new game wears a shield";
  const std::string shield = bag.shield->name();

  press(platform::key::C);
  EXPECT_TRUE(menu.active);
  const double x = heroine().x;
  const double y = heroine().y;
  host.holdKey(platform::key::Left, host.passes() + 1, host.passes() + 10);
  steps(10);
  EXPECT_EQ(heroine().x, x) << "the world stands still";
  EXPECT_EQ(heroine().y, y);

  press(platform::key::Z);  // "アイテム"
  auto* list = dynamic_cast<ItemListWindow*>(menu.child.get());
  ASSERT_NE(list, nullptr);
  steps(8);
  EXPECT_EQ(list->pages[0], (std::vector<std::string>{equippedLabel(bag.items[0]->name()), equippedLabel(shield),
                                                      "もどる"}));
  press(platform::key::Down);
  press(platform::key::Z);
  auto* actions = dynamic_cast<ItemMenuWindow*>(list->child.get());
  ASSERT_NE(actions, nullptr);
  EXPECT_EQ(actions->pages[0][0], "はずす");
  steps(8);
  press(platform::key::Z);  // take it off

  EXPECT_EQ(bag.shield, nullptr);
  EXPECT_EQ(messages().lines.back(), shield + "をはずした");
  steps(12);
  EXPECT_EQ(list->child, nullptr);
  EXPECT_EQ(list->pages[0][1], shield) << "no longer marked as worn";
  EXPECT_EQ(list->row, 1);

  mode->draw();
  FlipScreen();
  ASSERT_TRUE(host.saveLastFrame("/tmp/menus.png"));

  press(platform::key::X);
  steps(10);
  EXPECT_EQ(menu.child, nullptr);
  press(platform::key::X);
  steps(10);
  EXPECT_FALSE(menu.active);
  host.holdKey(platform::key::Left, host.passes() + 1, host.passes() + 10);
  steps(10);
  EXPECT_NE(heroine().x, x) << "she walks again";
}

TEST_F(DungeonMode, AYesNoQuestionHoldsTheWorldUntilItIsAnswered) {
  startPlaying(2, 3);
  struct Case {
    const char* name;
    std::vector<int> keys;
    int answer;
  };
  const Case cases[] = {
      {"yes", {platform::key::Z}, SelectWindow::kYes},
      {"no", {platform::key::Down, platform::key::Z}, SelectWindow::kNo},
      {"cancel", {platform::key::X}, SelectWindow::kNo},
  };
  IWorldHost& worldHost = *world().host;
  EXPECT_LT(worldHost.yesNoAnswer(), 0) << "nothing asked yet";
  const std::string question = "次の階層に移動しますか？";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The asker writes the question; asking does not write it twice.
    worldHost.writeMessage(question);
    const auto before = messages().lines;
    worldHost.askYesNo(question);
    EXPECT_EQ(messages().lines, before);
    EXPECT_TRUE(gameContext->selectWindow->active);
    const double x = heroine().x;
    host.holdKey(platform::key::Left, host.passes() + 1, host.passes() + 8);
    steps(8);
    EXPECT_EQ(heroine().x, x) << "the world stands still";
    EXPECT_LT(worldHost.yesNoAnswer(), 0) << "not answered yet";
    for (int key : c.keys) press(key);
    steps(10);
    EXPECT_FALSE(gameContext->selectWindow->active);
    EXPECT_EQ(worldHost.yesNoAnswer(), c.answer);
  }
}

// What the player sees: the background, the floor, the heroine, the HUD and
// the minimap; nothing before the first floor is built.
TEST_F(DungeonMode, DrawsTheFloorSceneOnceAFloorIsBuilt) {
  start(1, 1, [](SaveRecord& r) { r.setEventSeen(SaveRecord::Event::Dungeon1FirstFloor, true); });
  const auto litPixels = [&] {
    int lit = 0;
    for (std::uint32_t pixel : host.lastFrame()) lit += (pixel & 0xFFFFFF) != 0;
    return lit;
  };
  ClearScreen();
  mode->draw();
  FlipScreen();
  EXPECT_EQ(litPixels(), 0);

  step();
  step();
  steps(40);
  ClearScreen();
  mode->draw();
  FlipScreen();
  ASSERT_TRUE(host.saveLastFrame("/tmp/dungeon.png"));
  EXPECT_GT(litPixels(), 640 * 480 * 9 / 10) << "the background fills the screen";
}

// A first-floor scene pans the camera to what its lines speak of; the floor
// is a new random one each time, and monsters, items and traps are drawn only
// where the heroine can see them. Over many floors, every pan of every
// first-floor scene ends on something that is drawn there: her, a monster or
// item she sees, or a field effect that is not hidden (the stairs always show).
TEST_F(DungeonMode, EveryPanOfAFirstFloorSceneEndsOnSomethingDrawnOnEveryFloor) {
  constexpr int kFloors = 40;
  const auto near = [](double x, double y, double tx, double ty) { return std::hypot(x - tx, y - ty) < 1.0; };
  int allPans = 0;
  for (int location = 1; location <= 3; ++location) {
    for (int seed = 1; seed <= kFloors; ++seed) {
      SCOPED_TRACE("dungeon " + std::to_string(location) + ", seed " + std::to_string(seed));
      SaveData::instance().reset();
      platform::seedRandom(static_cast<std::uint64_t>(seed));
      start(location, 1);
      int pans = 0;
      bool panning = false;
      bool shown = false;
      for (int i = 0; i < 2000; ++i) {
        host.holdKey(platform::key::C, host.passes() + 1, host.passes() + 1);
        testsupport::mainLoopPass();
        game->update();
        const auto* event = dynamic_cast<const ModeEvent*>(gameContext->topMode);
        if (event == nullptr) {
          if (shown) break;
          continue;
        }
        shown = true;
        const bool wasPanning = panning;
        panning = event->runner.state == EventScriptRunner::CameraPan;
        if (!wasPanning || panning) continue;
        ++pans;
        const World& w = world();
        const double cx = w.camera->x;
        const double cy = w.camera->y;
        bool drawn = near(cx, cy, heroine().x, heroine().y);
        for (const auto& unit : w.monsters->units) {
          drawn = drawn ||
                  (unit != nullptr && w.isVisibleOnFloor(unit->x, unit->y) && near(cx, cy, unit->x, unit->y));
        }
        for (const auto& item : w.floorItems->items) {
          drawn = drawn ||
                  (item != nullptr && w.isVisibleOnFloor(item->x, item->y) && near(cx, cy, item->x, item->y));
        }
        for (const auto& effect : w.fieldEffects->effects) {
          drawn = drawn || (!effect->isHidden() && near(cx, cy, effect->x, effect->y));
        }
        EXPECT_TRUE(drawn) << event->entry.path << ": pan " << pans << " ends on (" << cx << ", " << cy
                           << ") where nothing is drawn";
      }
      EXPECT_TRUE(shown) << "the floor's scene ran";
      allPans += pans;
      game.reset();
    }
  }
  EXPECT_GT(allPans, 0);
}

// The item actions that hand over to her own states, taken from the menu in
// play: reading a spell book dims the picture, aims a target and casts the
// spell there, then brightens again; throwing the worn sword takes it off and
// sends it along the aim.
TEST_F(DungeonMode, ReadingABookFromTheMenuAimsCastsAndBrightensAgain) {
  startPlaying(2, 3);
  world().monsters->clear();  // nothing to interrupt her
  std::unique_ptr<ItemSauce> book = createItem(world(), Book::kFireBook);
  ASSERT_EQ(heroine().bag.addToBag(book, false), 0);
  chooseFromBag(2, 0);  // the book, "読む"
  EXPECT_EQ(heroine().state, kCharacterCast);
  EXPECT_FALSE(gameContext->menuWindow->active) << "reading closes the menu";

  steps(heroine().castTime + 4);
  ASSERT_TRUE(heroine().aim.aiming) << "the reading ends in the aim";
  EXPECT_EQ(heroine().aim.mode, CharacterAim::kTargetPoint);
  EXPECT_LT(screen().baseBright & 0xFF, 255u) << "dimmed while she aims";

  press(platform::key::Z);
  EXPECT_FALSE(heroine().aim.aiming);
  steps(2);  // the cast comes at her next step
  int explosions = 0;
  for (const auto& effect : world().effects->unitEffects) {
    explosions += dynamic_cast<const BombA_Attack*>(effect.get()) != nullptr;
  }
  EXPECT_EQ(explosions, 1) << "the spell goes off at the target";
  steps(20);
  EXPECT_EQ(heroine().state, kCharacterIdle);
  EXPECT_EQ(screen().baseBright & 0xFF, 255u);
  EXPECT_EQ(heroine().bag.items.size(), 3u) << "reading does not use the book up";
}

TEST_F(DungeonMode, ThrowingTheWornSwordFromTheMenuTakesItOffAndSendsItFlying) {
  startPlaying(2, 3);
  world().monsters->clear();  // nothing to interrupt her
  CharacterBag& bag = heroine().bag;
  ASSERT_EQ(bag.weaponIndex(), 0);
  chooseFromBag(0, 1);  // the sword, "投げる"
  EXPECT_TRUE(bag.bareHandsEquipped) << "taken off first";
  ASSERT_TRUE(heroine().aim.aiming);
  EXPECT_EQ(heroine().aim.mode, CharacterAim::kDirection);

  press(platform::key::Z);
  steps(20);
  EXPECT_EQ(bag.items.size(), 1u) << "the sword left the bag";
  int lying = 0;
  for (const auto& item : world().floorItems->items) lying += item != nullptr && item->sauce->id == 4097;
  EXPECT_EQ(lying, 1) << "the sword is on the floor";
  steps(40);
  EXPECT_EQ(heroine().state, kCharacterIdle);
}

}  // namespace
