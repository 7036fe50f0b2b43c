// The map effects that explode or show where they stand: each kind's hit
// frame, lifetime, height, picture and sound, one blow on its hit frame, and
// the numbers it draws with; the storm's bursts of bolts; the stairs' glow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "support/Constants.h"
#include "tests/world/EffectWorldFixture.h"
#include "world/effects/AttackEffect.h"
#include "world/effects/BombA_Attack.h"
#include "world/effects/BoostEffect.h"
#include "world/effects/DepressionEffect.h"
#include "world/effects/FireArrow.h"
#include "world/effects/PoisonBubble.h"
#include "world/effects/SlowEffect.h"
#include "world/effects/Thnder.h"
#include "world/effects/ThnderStrom.h"
#include "world/floor/DrawList.h"
#include "world/traps/PortEffect.h"

namespace {

using AttackEffectKinds = EffectWorld;

// Mid-grey, 0x40 in each channel, so a draw that adds light and one that takes it away both show
// up as changed pixels.
constexpr std::uint32_t kDarkBackground = 0x404040;

// What one draw changed on a screen of the background colour: the rows it
// touched, and per channel the most it raised and lowered a pixel.
struct Change {
  // Starts below any row, and bottom starts above any row, so a frame with no changed pixel leaves
  // bottom at -1, which the tests read as nothing drawn.
  int top = 480;
  int bottom = -1;
  int raised[3] = {0, 0, 0};
  int lowered[3] = {0, 0, 0};
};

// Fills the screen with the background, draws only this effect and presents; every pixel that
// differs from the background widens the row span and records, per channel, the largest rise and
// drop.
Change drawAlone(platform::HeadlessHost& host, ScreenContext& screen, UnitEffect& effect) {
  SetBlendMode(platform::BlendMode::None, 255);
  ClearScreen();
  DrawRectangleShape(0, 0, 640, 480, static_cast<int>(kDarkBackground), 1);
  effect.draw(screen);
  // The effect may leave its own blend mode and brightness set; both are put back before
  // presenting so the scan sees one draw's result.
  SetBlendMode(platform::BlendMode::None, 255);
  screen.resetBright();
  FlipScreen();
  Change change;
  const std::vector<std::uint32_t>& frame = host.lastFrame();
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // The mask drops the top byte, so only the three colour channels are compared.
      const std::uint32_t p = frame[static_cast<std::size_t>(y) * 640 + x] & 0xFFFFFFu;
      if (p == kDarkBackground) continue;
      change.top = std::min(change.top, y);
      change.bottom = std::max(change.bottom, y);
      for (int c = 0; c < 3; ++c) {
        // Channel c sits at shift 8 * c, so index 0 is blue, 1 green and 2 red; the tint test
        // relies on this order.
        const int d =
            static_cast<int>((p >> (8 * c)) & 0xFF) - static_cast<int>((kDarkBackground >> (8 * c)) & 0xFF);
        change.raised[c] = std::max(change.raised[c], d);
        change.lowered[c] = std::max(change.lowered[c], -d);
      }
    }
  }
  return change;
}

// Each kind is made at (300, 300) with radius 64 and the player 30 away, inside it. Before the hit
// frame her hp stays 100; from it on it is 95, and the update that reaches the lifetime returns
// true. For the explosion, updates 1-3 leave 100, update 4 gives 95, and update 47 ends it.
TEST_F(AttackEffectKinds, EachKindStrikesOnceOnItsHitFrameAndEndsAtItsLifetime) {
  using Make = std::function<std::unique_ptr<AttackEffect>(World&)>;
  struct Case {
    const char* name;
    Make make;
    int hitFrame, lifetime, height;
    AssetId picture, sound;
  };
  const Case cases[] = {
      {"explosion", [](World& w) { return std::make_unique<BombA_Attack>(w, 300, 300, 64, nullptr, blow()); }, 4,
       47, 70, AssetId::ExplosionEffect, AssetId::ExplosionSound},
      {"bolt", [](World& w) { return std::make_unique<Thnder>(w, true, 300, 300, 64, nullptr, blow()); }, 4, 47, 0,
       AssetId::ThunderEffect, AssetId::ThunderSound},
      {"bubbles", [](World& w) { return std::make_unique<PoisonBubble>(w, 300, 300, 64, nullptr, blow()); }, 40, 44,
       0, AssetId::BubbleEffect, AssetId::BubbleSound},
      {"booster", [](World& w) { return std::make_unique<BoostEffect>(w, 300, 300, 64, nullptr, blow()); }, 4, 30,
       150, AssetId::SpeedUpEffect, AssetId::SpeedUpSound},
      {"decelerator", [](World& w) { return std::make_unique<SlowEffect>(w, 300, 300, 64, nullptr, blow()); }, 4, 30,
       270, AssetId::SpeedDownEffect, AssetId::SlowSound},
      {"depression", [](World& w) { return std::make_unique<DepressionEffect>(w, 300, 300, 64, nullptr, blow()); },
       40, 50, 180, AssetId::DepressionEffect, AssetId::DepressionSound},
  };
  Character& player = addPlayer(330, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each kind, so the single loss of 5 is checked per kind.
    player.hp = 100;
    script({1});
    // Sounds are counted as a difference, since earlier kinds have already started theirs.
    const int soundsBefore = soundsStarted();
    std::unique_ptr<AttackEffect> effect = c.make(world);
    EXPECT_EQ(effect->hitFrame, c.hitFrame);
    EXPECT_EQ(effect->lifetime, c.lifetime);
    EXPECT_EQ(effect->height, c.height);
    EXPECT_TRUE(effect->pausable);
    ASSERT_NE(effect->sprite, nullptr);
    EXPECT_EQ(effect->sprite->entry, &resource(c.picture));
    EXPECT_EQ(effect->sound.entry, &resource(c.sound));
    for (int f = 1; f < c.lifetime; ++f) {
      ASSERT_FALSE(effect->update()) << f;
      // For the bubbles, with hit frame 40 and lifetime 44, the hp drops on update 40 and holds
      // through 43.
      ASSERT_EQ(player.hp, f < c.hitFrame ? 100 : 95) << f;
    }
    EXPECT_TRUE(effect->update());
    EXPECT_EQ(player.hp, 95) << "struck once";
    EXPECT_EQ(soundsStarted() - soundsBefore, 1) << "its sound, once, and no miss sign's";
  }
}

TEST_F(AttackEffectKinds, TheBubblesShowACellEveryFourFrames) {
  PoisonBubble bubbles(world, 300, 400, 64, nullptr, blow());
  struct Case {
    int frame, row;
  };
  // The row is the frame over four: frames 0 and 3 give row 0, 4 gives 1, and 40 and 43 give 10.
  for (const Case c : {Case{0, 0}, Case{3, 0}, Case{4, 1}, Case{40, 10}, Case{43, 10}}) {
    bubbles.frame = c.frame;
    bubbles.draw(screen);
    EXPECT_EQ(bubbles.picture.row, c.row) << c.frame;
  }
}

TEST_F(AttackEffectKinds, TheTrapPicturesPulseAndFadeOverTheirLives) {
  struct Case {
    int frame;
    int strength;     // booster and decelerator, lifetime 30
    int width;        // of a 64-pixel picture
    int depression;   // lifetime 50
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {8, 189, 81, 30},  // the pulse at its widest: 64 * 38 / 30
      {15, 255, 18, 51},
      {16, 253, 0, 54},  // a new pulse starts from nothing
      {29, 26, 69, 61},
      {30, 0, 48, 60},
  };
  BoostEffect boost(world, 300, 400, 64, nullptr, blow());
  DepressionEffect depression(world, 300, 400, 64, nullptr, blow());
  for (const Case& c : cases) {
    // The pulse helpers are checked directly against the table; the depression's strength is
    // checked through its own member at the same frame.
    EXPECT_EQ(pulseStrength(c.frame, BoostEffect::kLifetime), c.strength) << c.frame;
    EXPECT_EQ(pulseWidth(c.frame, BoostEffect::kLifetime, 64), c.width) << c.frame;
    depression.frame = c.frame;
    EXPECT_EQ(depression.strength(), c.depression) << c.frame;
  }
}

TEST_F(AttackEffectKinds, TheBoosterRisesTheDeceleratorSinksAndTheDepressionDarkens) {
  // The camera looks up the map from (1000, 600); (1000, 800) lies in view.
  screen.camera.setPosition(1000, 600);
  BoostEffect boost(world, 1000, 800, 64, nullptr, blow());
  SlowEffect slow(world, 1000, 800, 64, nullptr, blow());
  // Frames 4 and 12 pulse to the same width: only the height differs.
  boost.frame = slow.frame = 4;
  const Change boostEarly = drawAlone(host_, screen, boost);
  const Change slowEarly = drawAlone(host_, screen, slow);
  boost.frame = slow.frame = 12;
  const Change boostLate = drawAlone(host_, screen, boost);
  const Change slowLate = drawAlone(host_, screen, slow);
  ASSERT_GE(boostEarly.bottom, 0) << "drawn";
  ASSERT_GE(slowEarly.bottom, 0) << "drawn";
  EXPECT_LT(boostLate.top, boostEarly.top) << "rises";
  EXPECT_GT(slowLate.top, slowEarly.top) << "sinks";
  // Neither trap picture lowers any channel on the grey.
  for (const Change& c : {boostEarly, slowEarly}) EXPECT_EQ(c.lowered[0] + c.lowered[1] + c.lowered[2], 0);

  DepressionEffect depression(world, 1000, 800, 64, nullptr, blow());
  depression.frame = 25;
  const Change dark = drawAlone(host_, screen, depression);
  ASSERT_GE(dark.bottom, 0) << "drawn";
  // The depression only lowers channels, never raises one.
  EXPECT_EQ(dark.raised[0] + dark.raised[1] + dark.raised[2], 0) << "subtractive";
  EXPECT_GT(dark.lowered[0], 0);
}

TEST_F(AttackEffectKinds, TheArrowsFlamesTakeTheirTint) {
  screen.camera.setPosition(1000, 600);
  struct Case {
    int colour;
    bool red, green, blue;
  };
  // Untinted flames raise every channel, green ones only green, and magenta raises all three with
  // green below red.
  for (const Case c : {Case{FireArrow::kNoTint, true, true, true}, Case{FireArrow::kGreen, false, true, false},
                       Case{FireArrow::kMagenta, true, true, true}}) {
    SCOPED_TRACE(c.colour);
    FireArrow arrow(world, false, c.colour, 1000, 800, 1, 0, nullptr, blow());
    arrow.frame = 30;
    const Change lit = drawAlone(host_, screen, arrow);
    ASSERT_GE(lit.bottom, 0) << "drawn";
    // Channels are numbered blue, green, red.
    EXPECT_EQ(lit.raised[2] > 0, c.red);
    EXPECT_EQ(lit.raised[1] > 0, c.green);
    EXPECT_EQ(lit.raised[0] > 0, c.blue);
    if (c.colour == FireArrow::kMagenta) {
      EXPECT_LT(lit.raised[1], lit.raised[2]) << "green held at a quarter";
    }
  }
}

// Every tenth update makes a burst of five bolts; bolt i of the burst at frame f stands at radius
// 8 f and angle i 2π/5 + f π/32 + start. The first burst, at f = 10, has radius 80 and turns by
// 10π/32 + 0.5.
TEST_F(AttackEffectKinds, TheStormRainsTwelveBurstsOfFiveBoltsOnAWideningTurningCircle) {
  auto attacker = addMonster(900, 900);
  auto list = blow();
  constexpr double kCentreX = 1000;
  constexpr double kCentreY = 1100;
  constexpr double kStart = 0.5;
  script(std::vector<int>(60, 1));
  auto storm = std::make_unique<ThnderStrom>(world, kCentreX, kCentreY, kStart, attacker, list);
  EXPECT_TRUE(storm->pausable);
  EXPECT_EQ(storm->sprite, nullptr) << "the storm itself draws nothing";

  int bolts = 0;
  for (int f = 1; f <= ThnderStrom::kLifetime; ++f) {
    // Cleared before each update, so mapEffects shows only what this one update made.
    world.effects->clear();
    const bool finished = storm->update();
    ASSERT_EQ(finished, f == ThnderStrom::kLifetime) << f;
    const std::vector<UnitEffect*> made = mapEffects();
    if (f % 10 != 0) {
      ASSERT_TRUE(made.empty()) << f;
      continue;
    }
    ASSERT_EQ(made.size(), 5u) << f;
    for (int i = 0; i < 5; ++i) {
      auto* bolt = dynamic_cast<Thnder*>(made[static_cast<std::size_t>(i)]);
      ASSERT_NE(bolt, nullptr);
      const double a = i * 2 * kPi / 5 + f * kPi / 32 + kStart;
      EXPECT_NEAR(bolt->x, kCentreX + 8 * f * std::cos(a), 1e-9) << f << " bolt " << i;
      EXPECT_NEAR(bolt->y, kCentreY + 8 * f * std::sin(a), 1e-9) << f << " bolt " << i;
      EXPECT_EQ(bolt->radius, 64);
      EXPECT_EQ(bolt->list, list);
      EXPECT_EQ(bolt->attacker, attacker);
      // Only the first bolt of a burst loads its sound, so each burst plays once.
      EXPECT_EQ(bolt->sound.loaded, i == 0) << "one sound per burst";
    }
    bolts += 5;
  }
  EXPECT_EQ(bolts, 60);
  // Sixty calls with bound 1, one per bolt, and no others.
  EXPECT_EQ(random.bounds, std::vector<int>(60, 1)) << "each bolt draws its picture, nothing else is drawn";
}

TEST_F(AttackEffectKinds, TheStormsFirstBurstStandsAtRadiusEightyAndItsBoltsStrikeEachByItself) {
  // The heroine stands where bolt 0 of the first burst falls: radius 80, angle 10π/32, with start
  // 0.
  Character& player = addPlayer(1000 + 80 * std::cos(10 * kPi / 32), 1000 + 80 * std::sin(10 * kPi / 32));
  ThnderStrom storm(world, 1000, 1000, 0, nullptr, blow());
  for (int f = 1; f <= 10; ++f) storm.update();
  // Two bolts on the heroine's point: both apply the list.
  ThnderStrom second(world, 1000, 1000, 0, nullptr, blow());
  for (int f = 1; f <= 10; ++f) second.update();
  // Four updates take the bolts to their hit frame; a bolt from each storm strikes her, and each
  // applies the list by itself, so she is struck twice.
  for (int f = 1; f <= 4; ++f) world.effects->update(false);
  EXPECT_EQ(player.hp, 90);
}

TEST_F(AttackEffectKinds, TheStairsGlowIsEndlessAndKeyedTwoBelowAMapEffect) {
  PortEffect glow(world, 500, 700);
  UnitEffect plain(world, 500, 700, false);
  // Its depth key is two below a plain effect at the same point and matches depthKeyAt with 30.
  EXPECT_EQ(glow.depth, plain.depth - 2);
  EXPECT_EQ(glow.depth, depthKeyAt(screen.camera, 500, 700, 30));
  EXPECT_TRUE(glow.pausable);
  EXPECT_EQ(glow.height, 20);
  EXPECT_EQ(glow.lifetime, UnitEffect::kEndless);
  ASSERT_NE(glow.sprite, nullptr);
  // The picture loads on the first draw, not in the constructor.
  EXPECT_FALSE(glow.sprite->loaded) << "the picture waits for the first draw";
  glow.draw(screen);
  EXPECT_TRUE(glow.sprite->loaded);
  EXPECT_EQ(glow.sprite->entry, &resource(AssetId::PortEffect));
  // Turning the camera moves the key; updateDepth recomputes it from the new angles.
  screen.camera.setAngles(1.0, kDungeonPitch);
  glow.updateDepth();
  EXPECT_EQ(glow.depth, depthKeyAt(screen.camera, 500, 700, 30)) << "after a turn of the camera";
}

}  // namespace
