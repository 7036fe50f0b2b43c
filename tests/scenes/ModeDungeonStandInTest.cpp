// The dungeon's placeholder: it must build the saved floor, turn the camera
// as the dungeon does, keep the walking heroine out of the walls and step
// through the floors.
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
#include "scenes/GameContext.h"
#include "scenes/ModeDungeonStandIn.h"
#include "scenes/PracticeTarget.h"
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
#include "world/World.h"

namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;

class DungeonStandIn : public ::testing::Test {
 protected:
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
    mode.reset();
    context.releaseAll();
    gameContext = nullptr;
    SaveData::instance().record = SaveRecord{};
    testsupport::endHeadlessGame();
  }

  static ScreenContext& screen() { return sharedScreenContext(); }
  Character& heroine() { return *context.world.player; }
  FloorMap& map() { return *context.world.floorMap; }

  // One pass of the main loop with the mode on top; answers its action.
  int step() {
    testsupport::mainLoopPass();
    return mode->update();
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
  const Case cases[] = {
      {"TurnPlus", 1.0, true, false, 10, 1.2},
      {"TurnPlus past a full turn", 2 * kPi - 0.01, true, false, 1, 2 * kPi + 0.01},
      {"TurnMinus below 0", 0.01, false, true, 1, 0.01 - 0.02 + 2 * kPi},
      {"both at once", 1.0, true, true, 5, 1.0},
  };
  int pass = host.passes();
  for (const Case& c : cases) {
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
    host.holdKey(key, pass + 1, pass + 300);
    for (int i = 0; i < 300; ++i) {
      step();
      ASSERT_NE(map().cellKindAtPixel(static_cast<int>(heroine().x), static_cast<int>(heroine().y)), kEmptyCell)
          << "pass " << host.passes();
      ASSERT_DOUBLE_EQ(screen().camera.x, heroine().x);
    }
    pass += 300;
  }
  EXPECT_TRUE(heroine().x != startX || heroine().y != startY);
}

TEST_F(DungeonStandIn, TheMenuButtonBuildsTheNextFloorBehindAFadeAndLeavesAfterTheLast) {
  host.holdKey(platform::key::C, host.passes() + 1, host.passes() + 1);
  EXPECT_EQ(step(), ModeStackAction::FadeOut);
  EXPECT_EQ(step(), ModeStackAction::FadeIn);
  EXPECT_EQ(map().floor, 4);
  EXPECT_EQ(map().cellKindAtPixel(static_cast<int>(heroine().x), static_cast<int>(heroine().y)), kRoomCell);

  mode->floor = 10;  // dungeon 2's last floor
  host.holdKey(platform::key::C, host.passes() + 1, host.passes() + 1);
  EXPECT_EQ(step(), ModeStackAction::FadeOut);
  EXPECT_EQ(step(), ModeStackAction::Pop);
}

TEST_F(DungeonStandIn, IsTheWorldsHostWhileEnteredAndEndingTheFloorStepsLikeTheMenuButton) {
  ASSERT_EQ(context.world.host, mode.get());
  IWorldHost& worldHost = *context.world.host;
  worldHost.setUpdateMask(0x01 | 0x10);
  worldHost.clearUpdateMask(0x01);
  EXPECT_EQ(mode->updateMask, 0x10);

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
  EXPECT_EQ(step(), ModeStackAction::Continue) << "ended once";

  mode->leave();
  EXPECT_EQ(context.world.host, nullptr);
  EXPECT_EQ(context.world.unitShadow, nullptr);
}

TEST_F(DungeonStandIn, DecideStrikesThePracticeTargetUntilItFallsAndItStandsUpAgain) {
  context.messageWindow = std::make_unique<MessageWindow>();
  MonsterList& monsters = *context.world.monsters;
  ASSERT_FALSE(monsters.units.empty());
  // The target is placed after the floor's monsters; they are sent away, so
  // that only the heroine and the target trade blows here.
  monsters.units.erase(monsters.units.begin(), monsters.units.end() - 1);
  BattleUnit& target = *monsters.units[0];
  ASSERT_NE(dynamic_cast<PracticeTarget*>(&target), nullptr) << "one target beside the start";
  EXPECT_DOUBLE_EQ(std::hypot(target.x - heroine().x, target.y - heroine().y), 64.0) << "one tile away";
  EXPECT_EQ(map().cellKindAtPixel(static_cast<int>(target.x), static_cast<int>(target.y)), kRoomCell);
  // In reach of the swing once she faces it.
  heroine().facing = -std::atan2(target.y - heroine().y, target.x - heroine().x);

  // Each swing lands (a line with the damage) or misses (the miss sign).
  int swings = 0;
  int blows = 0;
  while (target.isAlive() && swings < 40) {
    const double hpBefore = target.hp;
    host.holdKey(platform::key::Z, host.passes() + 1, host.passes() + 1);
    step();
    step();
    ++swings;
    if (target.hp < hpBefore) {
      ++blows;
      const auto& lines = context.messageWindow->lines;
      // The heroine's EXP line closes every blow that landed.
      ASSERT_GE(lines.size(), 3u);
      if (target.isAlive()) {
        const std::string damage = std::to_string(static_cast<int>(hpBefore) - static_cast<int>(target.hp));
        EXPECT_EQ(lines[lines.size() - 2], "練習台に" + damage + "ポイントのダメージを与えた");
        EXPECT_EQ(lines.back(), "1ポイントの経験値を得た");
      } else {
        // The falling blow tells its whole weight, not only what was left.
        const std::string& blow = lines[lines.size() - 3];
        EXPECT_TRUE(blow.starts_with("練習台に") && blow.ends_with("ポイントのダメージを与えた")) << blow;
      }
    }
  }
  ASSERT_FALSE(target.isAlive()) << "forty swings fell it";
  const auto& lines = context.messageWindow->lines;
  EXPECT_EQ(lines[lines.size() - 2], "練習台は力尽きた");
  EXPECT_EQ(lines.back(), "5ポイントの経験値を得た");
  EXPECT_GE(blows, 1);
  EXPECT_EQ(heroine().exp, (blows - 1) + 5) << "one for each blow that landed, the fall gives its worth";

  // The fall is marked with the level-up sign and a ring around the heroine.
  int signs = 0;
  for (const auto& effect : context.world.effects->unitEffects) {
    signs += dynamic_cast<const LvUpEffect*>(effect.get()) != nullptr || dynamic_cast<const EfeRing*>(effect.get()) != nullptr;
  }
  EXPECT_EQ(signs, 2);

  const int exp = heroine().exp;
  host.holdKey(platform::key::Z, host.passes() + 1, host.passes() + 1);
  step();
  EXPECT_EQ(heroine().exp, exp) << "a fallen target takes no blow";
  for (int i = 0; i < 60; ++i) step();
  EXPECT_TRUE(target.isAlive());
  EXPECT_EQ(target.hp, target.maxHp);
}

}  // namespace
