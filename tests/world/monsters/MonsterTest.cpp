// What every monster does: notice and chase the heroine, wander from room
// exit to room exit when she is out of sight, strike when she is in reach,
// freeze under lethargy, and blink out when killed. The monster is a beast
// set up by hand (no draws, no pictures); the heroine stands where each test
// puts her.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "support/Constants.h"
#include "tests/world/BattleWorldFixture.h"
#include "world/monsters/Kemo.h"
#include "world/monsters/Monster.h"

namespace {

using battletest::BattleWorld;
using battletest::listOf;
constexpr int kTile = FloorMap::kTilePixels;

double centreOf(int tile) { return tile * kTile + kTile / 2; }
int tileOf(double position) { return static_cast<int>(position / kTile); }

class MonsterBehaviour : public BattleWorld {
 protected:
  // A beast of speed 2, reach 30, awake, in the monster list.
  std::shared_ptr<Kemo> addBeast(double x, double y) {
    auto beast = std::make_shared<Kemo>(*world, 0, 30, x, y, 1);
    beast->hp = 50;
    beast->maxHp = 50;
    beast->atk = 10;
    beast->spd = 2;
    beast->cooldownReload = 60;
    beast->hitFrame = 20;
    beast->sprite = &beast->sheet;
    beast->buildMeleeAttack();
    beast->setState(BattleUnit::kIdle);
    world->monsters->units.push_back(beast);
    return beast;
  }
  Character& heroineAt(double x, double y) {
    Character& heroine = addPlayer(x, y);
    heroine.hp = 100;
    heroine.maxHp = 100;
    return heroine;
  }

  // Two rooms of 5 x 5 joined by a straight corridor along row 4: room 0 on
  // columns 2-6, the corridor on 7-12, room 1 on 13-17. Replaces the open
  // room of the fixture; made before any unit.
  void twoRoomsAndACorridor() {
    FloorMap& map = *world->floorMap;
    std::fill(map.cells.begin(), map.cells.end(), FloorCell{kEmptyCell, -1});
    map.clearJunctions();
    map.rooms = {FloorRoom{2, 2, 5, 5, {}}, FloorRoom{13, 2, 5, 5, {}}};
    for (int j = 0; j < 2; ++j) {
      const FloorRoom& room = map.rooms[j];
      for (int r = room.y; r < room.y + room.h; ++r) {
        for (int c = room.x; c < room.x + room.w; ++c) map.setCell(c, r, kRoomCell, 1 << j);
      }
    }
    for (int c = 7; c <= 12; ++c) map.setCell(c, 4, kCorridorCell, 0);
  }
};

TEST_F(MonsterBehaviour, ANegativeLevelIsTheWorldsCurrentFloor) {
  world->floorMap->floor = 7;
  const Kemo onThisFloor(*world, 0, 30, 300, 300, -1);
  const Kemo deeper(*world, 0, 30, 300, 300, 12);
  EXPECT_EQ(onThisFloor.level, 7);
  EXPECT_EQ(deeper.level, 12);
  EXPECT_EQ(deeper.wanderMode, 0);
  EXPECT_EQ(deeper.hitFrame, 1);
}

// The room of the fixture (tiles 1-20, mask 1) with a corridor leading off
// its right side along row 5: tile 21 lies beside the room and carries its
// bit, tiles 22 on carry none.
TEST_F(MonsterBehaviour, ANearOrSameRoomPlayerIsChased) {
  for (int c = 21; c <= 30; ++c) world->floorMap->setCell(c, 5, kCorridorCell, 0);
  const double row = centreOf(5);
  struct Case {
    const char* what;
    double monsterX, monsterY, playerX, playerY;
    bool chases;
  };
  const Case cases[] = {
      {"same room, far apart", centreOf(10), centreOf(2), centreOf(10), centreOf(19), true},
      {"room to a corridor without its bit, 127 px", 1300, row, 1427, row, true},
      {"room to a corridor without its bit, 129 px", 1300, row, 1429, row, false},
      {"room to the corridor beside it, which carries its bit", centreOf(12), row, centreOf(21), row, true},
      {"in a corridor, 127 px", centreOf(23), row, centreOf(23) + 127, row, true},
      {"in a corridor, 129 px", centreOf(23), row, centreOf(23) + 129, row, false},
      {"in a corridor, the player in the room", centreOf(23), row, centreOf(10), row, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world->monsters->clear();
    world->player.reset();
    auto beast = addBeast(c.monsterX, c.monsterY);
    heroineAt(c.playerX, c.playerY);
    beast->update();
    EXPECT_EQ(beast->noticeTimer, c.chases ? 1 : 0);
    if (c.chases) {
      // The first chase step goes straight at her.
      const double d = std::hypot(c.playerX - c.monsterX, c.playerY - c.monsterY);
      EXPECT_NEAR(beast->vx, 2 * (c.playerX - c.monsterX) / d, 1e-9);
      EXPECT_NEAR(beast->vy, 2 * (c.playerY - c.monsterY) / d, 1e-9);
    }
  }
}

TEST_F(MonsterBehaviour, AChaserTurnsEverySixteenStepsAndWalksStraightBetween) {
  auto beast = addBeast(400, 400);
  Character& heroine = heroineAt(1000, 400);
  std::vector<int> turns;
  double lastVx = beast->vx;
  double lastVy = beast->vy;
  for (int step = 1; step <= 40; ++step) {
    beast->update();
    if (beast->vx != lastVx || beast->vy != lastVy) turns.push_back(step);
    lastVx = beast->vx;
    lastVy = beast->vy;
    heroine.y += 5;  // she keeps moving, so every turn is a new direction
  }
  EXPECT_EQ(turns, (std::vector<int>{1, 17, 33}));
  EXPECT_EQ(beast->noticeTimer, 40);
  EXPECT_EQ(beast->state, BattleUnit::kIdle);
}

// Reach 30: the player's centre must be nearer than 2 x (30 - 2) = 56 px,
// and the cooldown, counted down first in the same step, must be out.
TEST_F(MonsterBehaviour, AnAttackStartsInReachOnceTheCooldownIsOut) {
  struct Case {
    double distance;
    int cooldown;
    bool attacks;
  };
  const Case cases[] = {{55.9, 0, true}, {56, 0, false}, {45, 1, true}, {45, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.distance) + " px, cooldown " + std::to_string(c.cooldown));
    world->monsters->clear();
    world->player.reset();
    auto beast = addBeast(400, 400);
    heroineAt(400 + c.distance, 400);
    beast->cooldown = c.cooldown;
    beast->update();
    EXPECT_EQ(beast->state, c.attacks ? BattleUnit::kAttack : BattleUnit::kIdle);
    EXPECT_EQ(beast->noticeTimer, 1) << "an attack counts as noticing";
  }
}

// With hit frame 1 the blow lands before the monster turns: it strikes the
// way it already faces. The cooldown reloads whether the blow lands or not.
TEST_F(MonsterBehaviour, TheBlowIsACircleAheadAtTheHitFrame) {
  struct Case {
    const char* what;
    double facing;
    bool lands;
  };
  const Case cases[] = {{"facing her", 0, true}, {"facing away", kPi, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world->monsters->clear();
    world->player.reset();
    auto beast = addBeast(400, 400);
    Character& heroine = heroineAt(440, 400);
    beast->hitFrame = 1;
    beast->facing = c.facing;
    beast->setState(BattleUnit::kAttack);
    script({0, 0});
    beast->update();
    EXPECT_EQ(heroine.hp < 100, c.lands);
    EXPECT_EQ(beast->cooldown, 60);
    EXPECT_NEAR(beast->facing, 0, 1e-9) << "turned toward her after the blow";
    int steps = 1;
    while (beast->state == BattleUnit::kAttack && steps < 100) {
      beast->update();
      ++steps;
    }
    EXPECT_EQ(steps, 48) << "back to idle at the end of the attack animation";
    EXPECT_EQ(beast->state, BattleUnit::kIdle);
  }
}

TEST_F(MonsterBehaviour, LethargyFreezesTheIdleStepButNotABegunAttack) {
  auto beast = addBeast(400, 400);
  heroineAt(445, 400);
  beast->statusTimers[kStatusLethargy] = 100;
  beast->cooldown = 5;
  for (int i = 0; i < 10; ++i) beast->update();
  EXPECT_EQ(beast->x, 400);
  EXPECT_EQ(beast->y, 400);
  EXPECT_EQ(beast->cooldown, 5);
  EXPECT_EQ(beast->state, BattleUnit::kIdle);
  EXPECT_EQ(beast->noticeTimer, 0);

  beast->setState(BattleUnit::kAttack);
  for (int i = 0; i < 48; ++i) beast->update();
  EXPECT_EQ(beast->state, BattleUnit::kIdle) << "the attack ran to its end";
  EXPECT_EQ(beast->cooldown, 60);
}

// Out of sight: to the room's exit, through the corridor (straight on, one
// or two tiles per decision), into the next room, and to that room's exit.
TEST_F(MonsterBehaviour, AWandererWalksToAnExitAndFollowsTheCorridor) {
  twoRoomsAndACorridor();
  const FloorMap& map = *world->floorMap;
  ASSERT_EQ(map.rooms[0].exits.size(), 1u);
  const FloorJunction& door = map.junction(map.rooms[0].exits[0]);
  ASSERT_EQ((FloorTile{door.x, door.y}), (FloorTile{6, 4}));
  auto beast = addBeast(centreOf(3), centreOf(4));

  beast->update();
  EXPECT_EQ(random.bounds, (std::vector<int>{0})) << "one draw over the room's one exit";
  EXPECT_EQ(beast->wanderTargetX, 6);
  EXPECT_EQ(beast->wanderTargetY, 4);
  EXPECT_EQ(beast->wanderTimer, 480);
  EXPECT_EQ(beast->wanderMode, 0) << "the room's index";

  int steps = 1;
  while (beast->wanderMode != Monster::kAtExit && steps < 480) {
    beast->update();
    ++steps;
  }
  EXPECT_LT(steps, 480) << "the leg ends as the exit tile is reached";
  EXPECT_EQ(tileOf(beast->x), 6);
  EXPECT_EQ(beast->wanderTimer, 0);

  bool crossed = false;
  for (int i = 0; i < 600 && beast->wanderMode != 1; ++i) {
    beast->update();
    const int tx = tileOf(beast->x);
    if (tx >= 7 && tx <= 12) {
      EXPECT_EQ(tileOf(beast->y), 4) << "in the corridor at step " << i;
    }
    crossed = crossed || tx >= 13;
  }
  EXPECT_TRUE(crossed);
  EXPECT_EQ(beast->wanderMode, 1) << "choosing an exit of the second room";
  EXPECT_EQ(beast->wanderTargetX, 13);
  EXPECT_EQ(beast->wanderTargetY, 4);
  for (std::size_t i = 1; i + 1 < random.bounds.size(); ++i) {
    EXPECT_EQ(random.bounds[i], 1) << "in the corridor only one or two tiles are drawn";
  }
}

// A step that moves the monster less than a pixel leaves it stuck; a stuck
// monster sets off in a random direction, one of 256.
TEST_F(MonsterBehaviour, AStuckWandererSetsOffInARandomDirection) {
  twoRoomsAndACorridor();
  struct Case {
    const char* what;
    double x;
    int mode;
    std::vector<int> draws;
    int modeAfter;
    double dx, dy;
  };
  const Case cases[] = {
      {"at an exit with no corridor beside it", centreOf(4), Monster::kAtExit, {}, Monster::kStuck, 0, 0},
      {"stuck, a quarter turn", centreOf(4), Monster::kStuck, {64}, Monster::kInCorridor, 0, 2},
      {"stuck against the wall, into it again", 2 * kTile + 20, Monster::kStuck, {128}, Monster::kStuck, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world->monsters->clear();
    auto beast = addBeast(c.x, centreOf(4));
    beast->wanderMode = c.mode;
    script(c.draws);
    beast->update();
    std::vector<int> expectedBounds(c.draws.size(), 256);
    EXPECT_EQ(random.bounds, expectedBounds);
    EXPECT_EQ(beast->wanderMode, c.modeAfter);
    EXPECT_NEAR(beast->x - c.x, c.dx, 1e-9);
    EXPECT_NEAR(beast->y - centreOf(4), c.dy, 1e-9);
  }
}

// A room without exits leaves nothing to walk to: the monster sets off in a
// random direction instead of drawing from an empty exit list.
TEST_F(MonsterBehaviour, ARoomWithoutExitsSendsTheWandererAnyWay) {
  FloorMap& map = *world->floorMap;
  map.rooms = {FloorRoom{kRoomFrom, kRoomFrom, kRoomTo - kRoomFrom + 1, kRoomTo - kRoomFrom + 1, {}}};
  auto beast = addBeast(600, 600);
  script({0});
  beast->update();
  EXPECT_EQ(random.bounds, (std::vector<int>{256}));
  EXPECT_EQ(beast->wanderMode, Monster::kInCorridor);
  EXPECT_NEAR(beast->x, 602, 1e-9);
  EXPECT_EQ(beast->wanderTargetX, -1);
}

// Killed, the monster blinks for 30 frames, shown while its timer / 2 is
// even, stays in the list (and on the minimap) meanwhile, and is erased by
// the first update after.
TEST_F(MonsterBehaviour, ACorpseBlinksThenTheListDropsIt) {
  auto beast = addBeast(400, 400);
  beast->hp = 1;
  script({0});
  EXPECT_EQ(beast->receiveAttack(listOf({{5, 999, AttackFlag::Fixed, 0, -1}}, 0), false), beast->exp);
  ASSERT_EQ(beast->state, BattleUnit::kHurt);
  ASSERT_EQ(beast->hurtTimer, 30);
  MonsterList& monsters = *world->monsters;
  std::vector<FloorPoint> shown;
  for (int frame = 1; frame <= 30; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_TRUE(beast->isAlive());
    const int timer = beast->hurtTimer;
    monsters.update();
    EXPECT_EQ(beast->sprite, (timer / 2) % 2 == 0 ? &beast->sheet : nullptr);
    EXPECT_EQ(beast->hurtTimer, timer - 1);
    ASSERT_EQ(monsters.units.size(), 1u);
    monsters.collectVisible(*world, shown);
    EXPECT_EQ(shown.size(), 1u);
  }
  EXPECT_FALSE(beast->isAlive());
  const std::weak_ptr<Kemo> gone = beast;
  beast.reset();
  monsters.update();
  EXPECT_TRUE(monsters.units.empty());
  EXPECT_TRUE(gone.expired()) << "the list held the last pointer";
}

}  // namespace
