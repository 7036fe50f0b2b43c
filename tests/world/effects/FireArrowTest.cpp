// The fire arrows: the straight one speeding up along its acceleration, the
// homing one turning toward its target at its rate, what they strike (the
// first thing touched, never their own shooter, never the heroine when she
// shot), and how long they fly and shine.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "support/Constants.h"
#include "tests/world/EffectWorldFixture.h"
#include "world/effects/FireArrow.h"
#include "world/effects/FireArrow2.h"

namespace {

using FireArrows = EffectWorld;

TEST_F(FireArrows, AStraightArrowSpeedsUpAlongItsAccelerationAndEndsAtFrameHundred) {
  FireArrow arrow(world, false, FireArrow::kNoTint, 200, 300, 0.3, -0.4, nullptr, blow());
  EXPECT_DOUBLE_EQ(arrow.heading, std::atan2(-0.4, 0.3));
  EXPECT_EQ(arrow.radius, 32);
  EXPECT_EQ(arrow.height, 0);
  EXPECT_FALSE(arrow.sound.loaded) << "silent launch";
  EXPECT_EQ(arrow.hitSound.entry, &resource(AssetId::SlashSound));
  for (int n = 1; n < FireArrow::kLifetime; ++n) {
    ASSERT_FALSE(arrow.update()) << n;
    // The velocity after n frames is n times the acceleration.
    const double travelled = n * (n + 1) / 2.0;
    ASSERT_NEAR(arrow.x, 200 + 0.3 * travelled, 1e-9) << n;
    ASSERT_NEAR(arrow.y, 300 - 0.4 * travelled, 1e-9) << n;
    ASSERT_NEAR(std::hypot(arrow.vx, arrow.vy), 0.5 * n, 1e-9) << n;
  }
  EXPECT_TRUE(arrow.update());
}

TEST_F(FireArrows, AHomingArrowTurnsTowardItsTargetAtItsRateWhileItsSpeedGrows) {
  Character& player = addPlayer(1000, 600);
  constexpr double kArrowTurn = kPi / 64;
  // Launched facing up the screen (facing pi/2: floor direction -pi/2), the
  // target far to the right.
  FireArrow2 arrow(world, true, FireArrow::kMagenta, 1000, 1400, kPi / 2, kArrowTurn, 0.25, world.player,
                   nullptr, blow());
  EXPECT_NEAR(arrow.heading, -kPi / 2, 1e-12);
  EXPECT_EQ(arrow.lifetime, 200);
  EXPECT_TRUE(arrow.sound.loaded);
  player.x = 5000;

  arrow.update();
  EXPECT_NEAR(arrow.heading, -kPi / 2 - kArrowTurn, 1e-12) << "no velocity yet: it turns the negative way";
  EXPECT_NEAR(std::hypot(arrow.vx, arrow.vy), 1 * 0.25 + 2, 1e-12);
  for (int f = 2; f <= 20; ++f) {
    const double before = arrow.heading;
    arrow.update();
    // The target lies to the right of an arrow flying up: it turns toward +x.
    ASSERT_NEAR(arrow.heading, before + kArrowTurn, 1e-12) << f;
    ASSERT_NEAR(std::hypot(arrow.vx, arrow.vy), f * 0.25 + 2, 1e-12) << f;
  }
  player.x = -5000;
  const double before = arrow.heading;
  arrow.update();
  EXPECT_NEAR(arrow.heading, before - kArrowTurn, 1e-12) << "the target moved to the other side";
}

TEST_F(FireArrows, AnArrowStrikesTheFirstThingsItTouchesButNeverItsShooter) {
  struct Point {
    double x, y;
  };
  struct Case {
    const char* name;
    bool shotByPlayer;
    Point player, shooter, other;
    int hitFrame;
    double playerHp, shooterHp, otherHp;
  };
  // The arrow starts at (300, 300) and flies right, speeding up: on frame n
  // it strikes around x = 300 + n (n - 1) / 2, reaching bodies within 52.
  const Case cases[] = {
      {"a monster's arrow: the heroine and a monster beside her, in one frame", false, {400, 300}, {100, 600},
       {400, 320}, 11, 95, 100, 95},
      {"a monster's arrow passes through its shooter to the next", false, {400, 900}, {330, 300}, {470, 300}, 16, 100,
       100, 95},
      {"the heroine's arrow passes through her", true, {330, 300}, {100, 600}, {470, 300}, 16, 100, 100, 95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.monsters->units.clear();
    Character& player = addPlayer(c.player.x, c.player.y);
    auto shooter = addMonster(c.shooter.x, c.shooter.y);
    auto other = addMonster(c.other.x, c.other.y);
    std::shared_ptr<BattleUnit> by = c.shotByPlayer ? std::shared_ptr<BattleUnit>(world.player) : shooter;
    FireArrow arrow(world, false, FireArrow::kGreen, 300, 300, 1, 0, by, blow());
    int frames = 0;
    bool hit = false;
    while (!hit && frames < 30) {
      hit = arrow.update();
      ++frames;
    }
    EXPECT_TRUE(hit) << "it vanishes at its first hit";
    EXPECT_EQ(frames, c.hitFrame);
    EXPECT_EQ(player.hp, c.playerHp);
    EXPECT_EQ(shooter->hp, c.shooterHp);
    EXPECT_EQ(other->hp, c.otherHp);
    if (!c.shotByPlayer) {
      EXPECT_EQ(shooter->exp, c.playerHp < 100 ? 2 : 1) << "the shooter gains what landed";
    }
  }
}

TEST_F(FireArrows, OnlyALandedBlowEndsTheFlightAndNothingLandsFromFrameEighty) {
  Character& player = addPlayer(400, 300);
  // A blow that never lands: the arrow tries again on every frame.
  FireArrow missing(world, false, FireArrow::kNoTint, 400, 300, 0, 0, nullptr,
                    battletest::listOf({{5, 0, AttackFlag::Fixed, 0, -1}}, 0));
  for (int f = 1; f < 10; ++f) ASSERT_FALSE(missing.update());
  EXPECT_EQ(random.bounds.size(), 9u) << "one hit test a frame while it overlaps";

  FireArrow late(world, false, FireArrow::kNoTint, 400, 300, 0, 0, nullptr, blow());
  late.frame = FireArrow::kHitFrame - 1;
  EXPECT_FALSE(late.update()) << "frame 80: no longer strikes";
  EXPECT_EQ(player.hp, 100);
  late.frame = FireArrow::kHitFrame - 2;
  EXPECT_TRUE(late.update()) << "frame 79 still strikes";
  EXPECT_EQ(player.hp, 95);

  // The homing arrow stops striking at the same frame.
  FireArrow2 homing(world, false, FireArrow::kMagenta, 400, 300, 0, 0, 0, nullptr, nullptr, blow());
  homing.frame = FireArrow::kHitFrame - 1;
  EXPECT_FALSE(homing.update());
  EXPECT_EQ(player.hp, 95);
  homing.frame = FireArrow2::kLifetime - 1;
  EXPECT_TRUE(homing.update()) << "ends at frame 200";
}

TEST_F(FireArrows, AHitPlaysTheHitSound) {
  addPlayer(400, 300);
  FireArrow arrow(world, true, FireArrow::kNoTint, 400, 300, 1, 0, nullptr, blow());
  const int launch = *arrow.sound.block;
  const int hit = *arrow.hitSound.block;
  ASSERT_TRUE(arrow.update());
  std::vector<int> started;
  for (const auto& call : host_.soundCalls()) started.push_back(call.handle);
  EXPECT_EQ(started, (std::vector<int>{launch, hit}));
}

TEST_F(FireArrows, AnArrowShinesFullyUntilAQuarterOfItsLifeAndFadesOutAtItsEnd) {
  FireArrow arrow(world, false, FireArrow::kNoTint, 400, 300, 1, 0, nullptr, blow());
  FireArrow2 homing(world, false, FireArrow::kNoTint, 400, 300, 0, 0, 0, nullptr, nullptr, blow());
  struct Case {
    FireArrow* arrow;
    int frame, strength;
  };
  // Above 255 the platform holds the strength at 255, so the fading shows
  // only over the last quarter.
  const Case cases[] = {
      {&arrow, 0, 255},    {&arrow, 25, 255},   {&arrow, 26, 754},   {&arrow, 75, 255},  {&arrow, 90, 102},
      {&arrow, 100, 0},    {&homing, 50, 255},  {&homing, 51, 759},  {&homing, 150, 255}, {&homing, 190, 51},
      {&homing, 200, 0},
  };
  for (const Case& c : cases) {
    c.arrow->frame = c.frame;
    EXPECT_EQ(c.arrow->strength(), c.strength) << c.arrow->lifetime << " " << c.frame;
  }
}

}  // namespace
