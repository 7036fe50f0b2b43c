// The dungeon's placeholder: it must build the saved floor, turn the camera
// as the dungeon does, keep the walking heroine out of the walls, step
// through the floors, and hold the world still while its menu or a yes/no
// question is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>
#include <memory>
#include <numbers>

#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/Random.h"
#include "scenes/FirstMenuWindow.h"
#include "scenes/GameContext.h"
#include "scenes/ItemListWindow.h"
#include "scenes/ItemMenuWindow.h"
#include "scenes/ModeDungeonStandIn.h"
#include "scenes/SelectWindow.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"
#include "world/Character.h"
#include "world/EfeRing.h"
#include "world/EffectPool.h"
#include "world/LvUpEffect.h"
#include "world/MonsterList.h"
#include "world/DungeonInfo.h"
#include "world/FloorMap.h"
#include "world/IWorldHost.h"
#include "world/Kemo.h"
#include "world/World.h"

namespace {

namespace fs = std::filesystem;
// Camera angles are written as fractions of pi to match the values the mode sets.
constexpr double kPi = std::numbers::pi;

class DungeonStandIn : public ::testing::Test {
 protected:
  // Gfx is copied into the temporary folder before the headless game starts. The fixed seed makes
  // the random draws repeat from one run to the next. The save record names location 2, floor 3,
  // which enter then builds.
  void SetUp() override {
    fs::copy(testsupport::gameFolder() / "Gfx", folder.path() / "Gfx", fs::copy_options::recursive);
    ASSERT_TRUE(testsupport::startHeadlessGame(host));
    platform::seedRandom(11);
    context.world.camera = &screen().camera;
    context.screen = &screen();
    gameContext = &context;
    SaveData::instance().record = SaveRecord{};
    SaveData::instance().record.location = 2;
    SaveData::instance().record.floor = 3;
    mode = std::make_unique<ModeDungeonStandIn>(screen());
    mode->enter();
  }
  void TearDown() override {
    // The mode is released before the context, and the global context pointer and save record are
    // reset, so the next test starts from nothing.
    mode.reset();
    context.releaseAll();
    gameContext = nullptr;
    SaveData::instance().record = SaveRecord{};
    testsupport::endHeadlessGame();
  }

  // The screen context is shared, so the camera keeps whatever angles the last test left it with.
  static ScreenContext& screen() { return sharedScreenContext(); }
  Character& heroine() { return *context.world.player; }
  FloorMap& map() { return *context.world.floorMap; }

  // One pass of the main loop with the mode on top; answers its action.
  int step() {
    testsupport::mainLoopPass();
    return mode->update();
  }
  // A fresh press of `key`: a pass with nothing pressed, then one with it.
  void press(int key) {
    step();
    // Holding from the next pass to the same pass makes the key down for exactly one pass.
    host.holdKey(key, host.passes() + 1, host.passes() + 1);
    step();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
  GameContext context;
  std::unique_ptr<ModeDungeonStandIn> mode;
};

TEST_F(DungeonStandIn, BuildsTheSavedFloorAndStandsTheHeroineOnItsStart) {
  ASSERT_NE(context.world.dungeon, nullptr);
  EXPECT_EQ(context.world.dungeon->id, 2);
  EXPECT_EQ(map().floor, 3);
  EXPECT_EQ(map().cellKindAtPixel(static_cast<int>(heroine().x), static_cast<int>(heroine().y)), kRoomCell);
  // Tiles are 64 pixels wide, so an x of 32 modulo 64 is a tile's centre.
  EXPECT_EQ(static_cast<int>(heroine().x) % 64, 32) << "the centre of a tile";
  EXPECT_DOUBLE_EQ(screen().camera.yaw, kPi / 4);
  EXPECT_DOUBLE_EQ(screen().camera.pitch, -5 * kPi / 16);
  EXPECT_DOUBLE_EQ(screen().camera.x, heroine().x);
  EXPECT_DOUBLE_EQ(screen().camera.y, heroine().y);
}

TEST_F(DungeonStandIn, TurnButtonsTurnTheCameraAndOnlyTurningBackWrapsTheYaw) {
  struct Case {
    const char* name;
    double startYaw;
    bool plus;
    bool minus;
    int steps;
    double endYaw;
  };
  // Ten passes turn 1.0 into 1.2, which is 0.02 a pass. Turning up from 2π - 0.01 gives 2π + 0.01,
  // left unwrapped. Turning down from 0.01 gives -0.01, which wraps to 2π - 0.01. Holding both
  // keys cancels the turn.
  const Case cases[] = {
      {"TurnPlus", 1.0, true, false, 10, 1.2},
      {"TurnPlus past a full turn", 2 * kPi - 0.01, true, false, 1, 2 * kPi + 0.01},
      {"TurnMinus below 0", 0.01, false, true, 1, 0.01 - 0.02 + 2 * kPi},
      {"both at once", 1.0, true, true, 5, 1.0},
  };
  // holdKey takes pass numbers counted from the start, so this count moves on by each case's steps
  // to keep the cases' key windows one after another.
  int pass = host.passes();
  for (const Case& c : cases) {
    // Only the yaw is set for each case; the pitch is kept as it is.
    screen().camera.setAngles(c.startYaw, screen().camera.pitch);
    if (c.plus) host.holdKey(platform::key::A, pass + 1, pass + c.steps);
    if (c.minus) host.holdKey(platform::key::S, pass + 1, pass + c.steps);
    for (int i = 0; i < c.steps; ++i) step();
    pass += c.steps;
    EXPECT_NEAR(screen().camera.yaw, c.endYaw, 1e-9) << c.name;
    EXPECT_EQ(heroine().depth, depthKeyAt(screen().camera, heroine().x, heroine().y, 0))
        << c.name << ": the depth keys follow the turn";
  }
}

TEST_F(DungeonStandIn, WalkingSlidesAlongWallsAndNeverEntersOne) {
  const double startX = heroine().x;
  const double startY = heroine().y;
  int pass = host.passes();
  // Long enough in each direction to reach the room's walls.
  for (int key : {platform::key::Up, platform::key::Right, platform::key::Down, platform::key::Left}) {
    // Each direction is held for 300 passes.
    host.holdKey(key, pass + 1, pass + 300);
    for (int i = 0; i < 300; ++i) {
      step();
      ASSERT_NE(map().cellKindAtPixel(static_cast<int>(heroine().x), static_cast<int>(heroine().y)), kEmptyCell)
          << "pass " << host.passes();
      // The camera follows her on every pass, not only when she stops.
      ASSERT_DOUBLE_EQ(screen().camera.x, heroine().x);
    }
    pass += 300;
  }
  EXPECT_TRUE(heroine().x != startX || heroine().y != startY);
}

TEST_F(DungeonStandIn, EndingTheFloorBuildsTheNextFloorBehindAFadeAndLeavesAfterTheLast) {
  // The floor ends; the next update fades out, and the one after builds floor 4 and fades back in.
  mode->endFloor();
  EXPECT_EQ(step(), ModeStackAction::FadeOut);
  EXPECT_EQ(step(), ModeStackAction::FadeIn);
  EXPECT_EQ(map().floor, 4);
  EXPECT_EQ(map().cellKindAtPixel(static_cast<int>(heroine().x), static_cast<int>(heroine().y)), kRoomCell);

  mode->floor = 10;  // dungeon 2's last floor
  mode->endFloor();
  EXPECT_EQ(step(), ModeStackAction::FadeOut);
  // Ending the last floor fades out and then pops the mode instead of building another floor.
  EXPECT_EQ(step(), ModeStackAction::Pop);
}

TEST_F(DungeonStandIn, IsTheWorldsHostWhileEntered) {
  ASSERT_EQ(context.world.host, mode.get());
  IWorldHost& worldHost = *context.world.host;
  worldHost.setUpdateMask(0x01 | 0x10);
  // Bits 0x01 and 0x10 are set, then 0x01 is cleared, which leaves 0x10.
  worldHost.clearUpdateMask(0x01);
  EXPECT_EQ(mode->updateMask, 0x10);

  // The message window is created here so that the host's lines have somewhere to go.
  context.messageWindow = std::make_unique<MessageWindow>();
  worldHost.writeMessage("the stairs");
  EXPECT_EQ(context.messageWindow->lines.back(), "the stairs");
  worldHost.setInfoLine("stale");
  worldHost.clearInfo();
  worldHost.setInfoLine("first");
  worldHost.setInfoLine("second");
  EXPECT_EQ(context.messageWindow->infoLines[0], "first") << "cleared, then written from the top";
  EXPECT_EQ(context.messageWindow->infoLines[1], "second");

  worldHost.endFloor();
  EXPECT_EQ(step(), ModeStackAction::FadeOut);
  EXPECT_EQ(step(), ModeStackAction::FadeIn);
  EXPECT_EQ(map().floor, 4);
  // A third update just continues, so one endFloor builds only one new floor.
  EXPECT_EQ(step(), ModeStackAction::Continue) << "ended once";

  worldHost.openDungeonMenu();
  EXPECT_TRUE(context.menuWindow->active);
  worldHost.closeMenuChain();
  step();
  EXPECT_FALSE(context.menuWindow->active) << "closed at once, without the eight steps";

  // Leaving stops the mode from being the world's host and clears the unit shadow.
  mode->leave();
  EXPECT_EQ(context.world.host, nullptr);
  EXPECT_EQ(context.world.unitShadow, nullptr);
}

// Her own swing: Decide held swings again and again, each blow that lands on
// the monster in front of her earns its point of experience with its line.
TEST_F(DungeonStandIn, HeldDecideSwingsHerSwordAndTheBlowsThatLandEarnExperience) {
  context.messageWindow = std::make_unique<MessageWindow>();
  World& world = context.world;
  world.monsters->clear();
  // One tile away on each side; the first of these four cells that is part of a room gets the
  // monster.
  const FloorPoint sides[] = {{64, 0}, {-64, 0}, {0, 64}, {0, -64}};
  std::shared_ptr<Kemo> monster;
  for (const FloorPoint& side : sides) {
    const double x = heroine().x + side.x;
    const double y = heroine().y + side.y;
    if (map().cellKindAtPixel(static_cast<int>(x), static_cast<int>(y)) != kRoomCell) continue;
    monster = std::make_shared<Kemo>(world, 0, 30, x, y, map().floor);
    monster->init();
    break;
  }
  ASSERT_NE(monster, nullptr) << "the start has room beside it";
  // Tough enough to stand through every blow.
  monster->maxHp = 10000;
  monster->hp = 10000;
  world.monsters->units.push_back(monster);
  // The angle is the negative of atan2, so a monster 64 px to the right gives facing 0, and one 64
  // px further down in y gives π/2.
  heroine().facing = -std::atan2(monster->y - heroine().y, monster->x - heroine().x);

  // Z is held for 400 passes, so her swings start again and again without fresh presses.
  host.holdKey(platform::key::Z, host.passes() + 1, host.passes() + 400);
  for (int i = 0; i < 400; ++i) step();

  EXPECT_LT(monster->hp, 10000) << "her blows landed";
  EXPECT_GT(heroine().totalExp, 0);
  int expLines = 0;
  // Counts the lines that match the experience message exactly; each blow that lands should write
  // one.
  for (const std::string& line : context.messageWindow->lines) expLines += line == "1ポイントの経験値を得た";
  EXPECT_GE(expLines, 1);
}

// The Menu button opens the in-dungeon menu over a world that stands still;
// taking the shield off through the bag's action menu changes the bag and
// writes its line, and once the menu has closed the heroine walks again.
TEST_F(DungeonStandIn, TheMenuOpensOnCAndAnItemActionTakenThroughItChangesTheBag) {
  ASSERT_NE(context.menuWindow, nullptr);
  ASSERT_NE(context.selectWindow, nullptr);
  FirstMenuWindow& menu = *context.menuWindow;
  CharacterBag& bag = heroine().bag;
  ASSERT_NE(bag.shield, nullptr) << "a new game wears a shield";
  const std::string shield = bag.shield->name();

  press(platform::key::C);
  EXPECT_TRUE(menu.active);
  const double x = heroine().x;
  const double y = heroine().y;
  // Left is held for ten passes while the menu is open.
  host.holdKey(platform::key::Left, host.passes() + 1, host.passes() + 10);
  steps(10);
  EXPECT_EQ(heroine().x, x) << "the world stands still";
  EXPECT_EQ(heroine().y, y);

  press(platform::key::Z);  // "アイテム"
  auto* list = dynamic_cast<ItemListWindow*>(menu.child.get());
  ASSERT_NE(list, nullptr);
  steps(8);
  // The first page of the bag list shows the worn sword, the worn shield and the back entry.
  EXPECT_EQ(list->pages[0], (std::vector<std::string>{equippedLabel(bag.items[0]->name()), equippedLabel(shield),
                                                      "もどる"}));
  // Down moves to the shield's row before it is chosen.
  press(platform::key::Down);
  press(platform::key::Z);
  auto* actions = dynamic_cast<ItemMenuWindow*>(list->child.get());
  ASSERT_NE(actions, nullptr);
  EXPECT_EQ(actions->pages[0][0], "はずす");
  steps(8);
  press(platform::key::Z);  // take it off

  EXPECT_EQ(bag.shield, nullptr);
  EXPECT_EQ(context.messageWindow->lines.back(), shield + "をはずした");
  // These passes give the action menu time to close after it has been used.
  steps(12);
  EXPECT_EQ(list->child, nullptr);
  EXPECT_EQ(list->pages[0][1], shield) << "no longer marked as worn";
  // The list cursor stays on the shield's row.
  EXPECT_EQ(list->row, 1);

  // Draws the mode with its menus and saves the frame; the test only checks that the save
  // succeeded.
  mode->draw();
  FlipScreen();
  ASSERT_TRUE(host.saveLastFrame("/tmp/menus.png"));

  // The first X closes the bag list and the second closes the menu itself.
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

TEST_F(DungeonStandIn, AYesNoQuestionHoldsTheWorldUntilItIsAnswered) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int answer;
  };
  // Z answers the first row, yes. Down and then Z answers no. Cancelling with X also counts as no.
  const Case cases[] = {
      {"yes", {platform::key::Z}, SelectWindow::kYes},
      {"no", {platform::key::Down, platform::key::Z}, SelectWindow::kNo},
      {"cancel", {platform::key::X}, SelectWindow::kNo},
  };
  IWorldHost& worldHost = *context.world.host;
  // A negative answer means that no question has been answered.
  EXPECT_LT(worldHost.yesNoAnswer(), 0) << "nothing asked yet";
  const std::string question = "次の階層に移動しますか？";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same question is asked again for each case, after the previous one has closed.
    worldHost.askYesNo(question);
    EXPECT_EQ(context.messageWindow->lines.back(), question);
    EXPECT_TRUE(context.selectWindow->active);
    const double x = heroine().x;
    host.holdKey(platform::key::Left, host.passes() + 1, host.passes() + 8);
    steps(8);
    EXPECT_EQ(heroine().x, x) << "the world stands still";
    EXPECT_LT(worldHost.yesNoAnswer(), 0) << "not answered yet";
    for (int key : c.keys) press(key);
    steps(10);
    EXPECT_FALSE(context.selectWindow->active);
    EXPECT_EQ(worldHost.yesNoAnswer(), c.answer);
  }
}

}  // namespace
