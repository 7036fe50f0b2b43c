// A unit's step: facing, push-out from the monsters and the player, the walls
// last, and which view of its sprite the camera sees.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "frame/DX_Texture.h"
#include "support/Constants.h"
#include "tests/world/BattleWorldFixture.h"
#include "world/floor/DrawList.h"
#include "world/units/Unit.h"

namespace {

using battletest::BattleWorld;

// Tests Unit::move, movePolar, pushOut and viewDirection in the BattleWorld fixture. A non-zero
// move sets the velocity and facing from the step. It then pushes the mover out of overlapping
// monsters or the player, one after another and each to exactly touching distance, without moving
// them, so one push may clear the next. The walls are applied after that, and the depth key is
// recomputed from the camera at the final position. Units built directly choose what they collide
// with through collisionFlags.
class UnitMove : public BattleWorld {};

// Centre-to-centre distance between two units.
double distance(const Unit& a, const Unit& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A zero step returns 0 and leaves velocity, facing and depth as the last real step set them. Even
// after the camera turns, no new depth key is computed.
TEST_F(UnitMove, AZeroStepChangesNothing) {
  Unit unit(*world, 300, 300, 20);
  ASSERT_EQ(unit.move(3, 4), 0);
  const double facing = unit.facing;
  camera.setAngles(kPi / 3, camera.pitch);
  const int depth = unit.depth;

  EXPECT_EQ(unit.move(0, 0), 0);
  EXPECT_EQ(unit.vx, 3);
  EXPECT_EQ(unit.vy, 4);
  EXPECT_EQ(unit.facing, facing);
  EXPECT_EQ(unit.depth, depth) << "no new depth key for a zero step";
}

// facing is atan2(-dy, dx), so (0, 1) gives -π/2. (-1, 0) gives -π because the negated dy is -0,
// for which atan2 returns -π rather than π. With nothing nearby, the position moves by exactly the
// step.
TEST_F(UnitMove, FacesTheDirectionOfItsStep) {
  struct Case {
    double dx, dy, facing;
  };
  const Case cases[] = {
      {1, 0, 0}, {0, 1, -kPi / 2}, {-1, 0, -kPi}, {0, -1, kPi / 2}, {2, -2, kPi / 4},
  };
  for (const Case& c : cases) {
    Unit unit(*world, 300, 300, 20);
    unit.move(c.dx, c.dy);
    EXPECT_NEAR(unit.facing, c.facing, 1e-12) << c.dx << ", " << c.dy;
    EXPECT_EQ(unit.x, 300 + c.dx);
    EXPECT_EQ(unit.y, 300 + c.dy);
  }
}

// movePolar steps length × (cos, sin) of the angle and faces its negative, which matches the
// negated dy in move.
TEST_F(UnitMove, MovePolarFacesMinusTheAngle) {
  const double angles[] = {0.0, kPi / 2, -kPi / 2, 3 * kPi / 4, -3 * kPi / 4};
  for (double angle : angles) {
    Unit unit(*world, 300, 300, 20);
    unit.movePolar(4, angle);
    EXPECT_NEAR(unit.facing, -angle, 1e-12) << angle;
    EXPECT_NEAR(unit.x, 300 + 4 * std::cos(angle), 1e-12);
    EXPECT_NEAR(unit.y, 300 + 4 * std::sin(angle), 1e-12);
  }
}

// pushOut returns true on overlap and writes the offset that moves this unit straight away from
// the other to the sum of the radii. For the other at (94, 92) with radius 10: the distance is 10
// against 30 needed, so the push is 20 along (6, 8) / 10, giving (12, 16). Coinciding centres push
// along +x by 35. Without overlap the outputs keep their -1.
TEST_F(UnitMove, PushOutReachesExactlyTouching) {
  struct Case {
    const char* what;
    double otherX, otherY, otherRadius;
    bool overlaps;
    double dx, dy;
  };
  // The unit stands at (100, 100) with radius 20.
  const Case cases[] = {
      {"overlap along x", 90, 100, 20, true, 30, 0},
      {"overlap along y", 100, 130, 20, true, 0, -10},
      {"diagonal", 100 - 6, 100 - 8, 10, true, 12, 16},
      {"exactly touching", 140, 100, 20, false, 0, 0},
      {"apart", 200, 200, 20, false, 0, 0},
      {"coinciding centres push along +x", 100, 100, 15, true, 35, 0},
  };
  Unit unit(*world, 100, 100, 20);
  for (const Case& c : cases) {
    double dx = -1;
    double dy = -1;
    EXPECT_EQ(unit.pushOut(c.otherX, c.otherY, c.otherRadius, dx, dy), c.overlaps) << c.what;
    if (c.overlaps) {
      EXPECT_NEAR(dx, c.dx, 1e-9) << c.what;
      EXPECT_NEAR(dy, c.dy, 1e-9) << c.what;
      EXPECT_NEAR(std::hypot(100 + dx - c.otherX, 100 + dy - c.otherY), 20 + c.otherRadius, 1e-9) << c.what;
    } else {
      EXPECT_EQ(dx, -1) << c.what << ": outputs untouched";
      EXPECT_EQ(dy, -1) << c.what;
    }
  }
}

// The monster steps from 350 to 330, 30 from the player against 40 needed, and is put back at 340.
// The player then steps to 315 and is put back at 300, while the monster stays where it is.
TEST_F(UnitMove, AMonsterAndThePlayerArePushedBackToTouching) {
  Character& player = addPlayer(300, 300);
  auto monster = addMonster(350, 300);

  monster->move(-20, 0);
  EXPECT_DOUBLE_EQ(distance(*monster, player), 40) << "the monster is stopped at touching distance";
  EXPECT_EQ(player.x, 300) << "the others are never pushed";

  player.move(15, 0);
  EXPECT_DOUBLE_EQ(distance(*monster, player), 40) << "the player is stopped likewise";
  EXPECT_EQ(monster->x, 340);
}

// Alone, the player moves the full 5; it is not pushed out of its own body.
TEST_F(UnitMove, ThePlayerNeverTestsItself) {
  Character& player = addPlayer(300, 300);
  player.move(5, 0);
  EXPECT_EQ(player.x, 305);
}

// Stepping onto the monster's centre at 305 gives no direction to push along, so the push goes
// along +x: 305 + 40 = 345.
TEST_F(UnitMove, StepsOntoAMonsterAtItsOwnCentre) {
  Character& player = addPlayer(300, 300);
  auto monster = addMonster(305, 300);
  player.move(5, 0);
  EXPECT_DOUBLE_EQ(player.x, 345) << "pushed along +x to touching";
  EXPECT_EQ(player.y, 300);
}

// A probe at the target (365, 300) overlaps both monsters. The move first backs out of the one at
// 400 along x to 360. From there the second, at (400, 285), is √(40² + 15²) ≈ 42.7 away, so there
// is no second push.
TEST_F(UnitMove, ThePushOutOfTheFirstMayClearTheSecond) {
  auto first = addMonster(400, 300);
  auto second = addMonster(400, 285);
  Unit mover(*world, 350, 300, 20);
  mover.collisionFlags = Unit::kPushOutOfUnits;

  {
    const Unit whereTheStepLeads(*world, 365, 300, 20);
    ASSERT_EQ(world->monsters->queryOverlaps(whereTheStepLeads), 2) << "the step goes into both";
  }
  mover.move(15, 0);
  EXPECT_DOUBLE_EQ(mover.x, 360) << "out of the first along x";
  EXPECT_EQ(mover.y, 300) << "which clears the second: no further push";
  EXPECT_GE(distance(mover, *second), 40);
}

// kStopAtWalls alone lets an item pass through a monster. At x 80 with radius 10, a step of -10
// would put its edge at 60, inside the wall at 64, so move returns non-zero and keeps the edge at
// 64 or beyond.
TEST_F(UnitMove, AnItemPassesThroughBodiesButStopsAtWalls) {
  auto monster = addMonster(200, 200);
  Unit item(*world, 170, 200, 10);
  item.collisionFlags = Unit::kStopAtWalls;
  item.move(10, 0);
  EXPECT_EQ(item.x, 180) << "through the monster";

  // The room's left wall is at x = 64: tile 0 is solid.
  Unit nearWall(*world, 80, 200, 10);
  nearWall.collisionFlags = Unit::kStopAtWalls;
  EXPECT_NE(nearWall.move(-10, 0), 0);
  EXPECT_GE(nearWall.x - nearWall.radius, 64.0);
}

// The walls are checked after the push from units, so the player ends outside the wall, and the
// depth key matches that final position.
TEST_F(UnitMove, TheWallHasTheLastWord) {
  // A monster pushes the player toward the wall; the wall keeps her out.
  Character& player = addPlayer(100, 200);
  auto monster = addMonster(130, 200);
  player.move(-20, 0);
  EXPECT_GE(player.x - player.radius, 64.0);
  EXPECT_EQ(player.depth, depthKeyAt(camera, player.x, player.y, 0)) << "depth recomputed after the walls";
}

// The result follows facing + yaw. A sum of 0 gives 2, each +π/2 adds 1 modulo 4, and ±π gives 0.
// So facing -π/2 with yaw π/2 gives the same 2 as facing 0 with yaw 0.
TEST_F(UnitMove, ViewDirectionBySpriteColumnAndMirror) {
  struct Case {
    double facing, yaw;
    int dir;
  };
  const Case cases[] = {
      {0, 0, 2},        {kPi / 2, 0, 3},       {-kPi / 2, 0, 1},      {-kPi, 0, 0},
      {0, kPi / 2, 3},  {kPi / 2, kPi / 2, 0}, {-kPi / 2, kPi / 2, 2}, {-kPi, kPi / 2, 1},
  };
  Unit unit(*world, 300, 300, 20);
  for (const Case& c : cases) {
    unit.facing = c.facing;
    const int dir = unit.viewDirection(c.yaw);
    EXPECT_EQ(dir, c.dir) << "facing " << c.facing << " yaw " << c.yaw;
  }
}

// The draw-list entry belongs to the monster object, not to its place in monsters. Clearing the
// list leaves the entry while the pointer here lives, and the entry is gone once that pointer is
// dropped.
TEST_F(UnitMove, LeavesTheDrawListOnceWhenDestroyed) {
  const auto& entries = world->floorMap->drawList.entries();
  {
    auto monster = addMonster(300, 300);
    world->monsters->clear();
    EXPECT_EQ(entries.size(), 1u) << "still held here";
  }
  EXPECT_TRUE(entries.empty());
}

}  // namespace
