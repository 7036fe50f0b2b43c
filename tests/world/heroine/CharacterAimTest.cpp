// The heroine's aim: a direction that turns one small step at a time toward
// the held direction (turned by the camera), a target point steered 4 px a
// step within its distance limits, Decide and Cancel with Cancel winning,
// the buttons read from either device, and the line or circle drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "frame/DX_Texture.h"
#include "frame/GameButton.h"
#include "frame/InputBase.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "support/Constants.h"
#include "tests/world/FloorWorldFixture.h"
#include "world/heroine/CharacterAim.h"

namespace {
// The step one pass turns a direction by: 256 steps make a full turn, so a quarter turn takes 64
// steps.
constexpr double kTurn = kPi / 128;

// Sets only the four direction flags; decide and cancel keep their defaults, as in the AimInput{}
// that the cases use for nothing held.
AimInput held(bool up, bool down, bool left, bool right) {
  AimInput input;
  input.up = up;
  input.down = down;
  input.left = left;
  input.right = right;
  return input;
}

const AimInput kUp = held(true, false, false, false);
const AimInput kDown = held(false, true, false, false);
const AimInput kLeft = held(false, false, true, false);
const AimInput kRight = held(false, false, false, true);
// Both flags at once: a direction heads halfway between the two, and a target point moves 4 px
// along each, not divided between them.
const AimInput kUpRight = held(true, false, false, true);

// Each case starts at `from` and lists the angle after each step. The step is fixed, so a goal
// half a step away is overshot: from pi/4 + kTurn/2, Up and Right go to pi/4 - kTurn/2 and back.
// On the goal it still steps, to +kTurn first. A goal straight behind turns right, and passing pi
// wraps by 2 pi: pi - kTurn/2 plus kTurn lands at -pi + kTurn/2.
TEST(CharacterAim, ADirectionTurnsOneStepAPassTheShortWayRound) {
  struct Case {
    const char* what;
    AimInput input;
    double sinYaw, cosYaw;
    double from;
    std::vector<double> angles;  // after each step
  };
  const Case cases[] = {
      {"Right from 0 swings about 0", kRight, 0, 1, 0, {kTurn, 0, kTurn, 0}},
      {"Up turns left", kUp, 0, 1, 0, {kTurn, 2 * kTurn, 3 * kTurn}},
      {"Down turns right", kDown, 0, 1, 0, {-kTurn, -2 * kTurn}},
      {"straight behind, it turns right", kLeft, 0, 1, 0, {-kTurn, -2 * kTurn}},
      {"Up and Right together aim halfway",
       kUpRight,
       0,
       1,
       kPi / 4 + kTurn / 2,
       {kPi / 4 - kTurn / 2, kPi / 4 + kTurn / 2}},
      {"nothing held leaves it", AimInput{}, 0, 1, 1.0, {1.0, 1.0}},
      {"past pi it comes back by a full turn",
       kLeft,
       0,
       1,
       kPi - kTurn / 2,
       {-kPi + kTurn / 2, kPi - kTurn / 2}},
      {"below -pi likewise", kLeft, 0, 1, -kPi + kTurn / 2, {kPi - kTurn / 2, -kPi + kTurn / 2}},
      {"camera turned a quarter: Up aims along +x", kUp, 1, 0, kTurn, {0, kTurn, 0}},
      {"camera turned a quarter: Right aims along +y",
       kRight,
       1,
       0,
       -kPi / 2 + kTurn,
       {-kPi / 2, -kPi / 2 + kTurn}},
  };
  // A fresh aim for each case; without Decide or Cancel no step ends it, so every step must answer
  // false.
  for (const Case& c : cases) {
    CharacterAim aim;
    aim.start(CharacterAim::kDirection, c.from, 0, 0, 0);
    for (std::size_t i = 0; i < c.angles.size(); ++i) {
      EXPECT_FALSE(aim.step(c.input, c.sinYaw, c.cosYaw)) << c.what;
      EXPECT_NEAR(aim.angle, c.angles[i], 1e-12) << c.what << ", step " << i + 1;
    }
  }
}

// With sinYaw 1 and cosYaw 0, Up aims at angle 0. From pi/2 that is 64 steps of kTurn, so the aim
// lands exactly on 0 and the target 100 px along +x from (500, 500) is (600, 500).
TEST(CharacterAim, WithTheCameraTurnedAQuarterUpPointsAlongPlusX) {
  CharacterAim aim;
  aim.start(CharacterAim::kDirection, kPi / 2, 0, 100, 100);
  for (int i = 0; i < 64; ++i) aim.step(kUp, 1, 0);
  const FloorPoint p = aim.target(500, 500);
  EXPECT_NEAR(p.x, 600, 1e-9);
  EXPECT_NEAR(p.y, 500, 1e-9);
}

// Up moves the point toward -y. With the camera turned a quarter, the held directions rotate: Up
// goes to +x and Right to +y.
TEST(CharacterAim, ATargetPointMovesFourPixelsAlongTheHeldScreenDirection) {
  struct Case {
    const char* what;
    AimInput input;
    double sinYaw, cosYaw;
    double dx, dy;  // of the target point on the floor
  };
  const Case cases[] = {
      {"Right", kRight, 0, 1, 4, 0},
      {"Up walks away from the viewer", kUp, 0, 1, 0, -4},
      {"Down", kDown, 0, 1, 0, 4},
      {"Up and Right: both, undivided", kUpRight, 0, 1, 4, -4},
      {"camera turned a quarter, Up", kUp, 1, 0, 4, 0},
      {"camera turned a quarter, Right", kRight, 1, 0, 0, 4},
  };
  for (const Case& c : cases) {
    CharacterAim aim;
    aim.start(CharacterAim::kTargetPoint, kPi / 3, 32, 150, 400);
    aim.minDistance = 0;  // so that no step is held back by the limit
    // Measured from the origin, the difference between two target() calls is just the point's own
    // move.
    const FloorPoint before = aim.target(0, 0);
    EXPECT_FALSE(aim.step(c.input, c.sinYaw, c.cosYaw)) << c.what;
    const FloorPoint after = aim.target(0, 0);
    EXPECT_NEAR(after.x - before.x, c.dx, 1e-9) << c.what;
    EXPECT_NEAR(after.y - before.y, c.dy, 1e-9) << c.what;
    // Steering moves the point but leaves its radius as start() gave it.
    EXPECT_EQ(aim.targetRadius, 32) << c.what;
  }
}

// start() takes 100 as both the first distance and the minimum. Right along angle 0 adds 4 a step,
// so step 50 reaches 300 and later steps hold it there; Left then takes 4 off a step until step 50
// is back at 100.
TEST(CharacterAim, ATargetPointStaysWithinItsDistanceLimits) {
  CharacterAim aim;
  aim.start(CharacterAim::kTargetPoint, 0, 24, 100, 300);
  EXPECT_EQ(aim.minDistance, 100);
  for (int i = 1; i <= 60; ++i) {
    aim.step(kRight, 0, 1);
    EXPECT_EQ(aim.targetDistance, std::min(100.0 + 4 * i, 300.0)) << "step " << i;
  }
  for (int i = 1; i <= 60; ++i) {
    aim.step(kLeft, 0, 1);
    EXPECT_EQ(aim.targetDistance, std::max(300.0 - 4 * i, 100.0)) << "step " << i;
  }
  EXPECT_EQ(aim.angle, 0) << "pulled back, it does not pass to the other side";
}

// Decide alone confirms and Cancel alone gives up. With both held Cancel wins and confirmed ends
// false; with neither the aim goes on.
TEST(CharacterAim, DecideConfirmsAndCancelGivesUpAndWins) {
  struct Case {
    bool decide, cancel;
    bool ended, confirmed;
  };
  for (const Case& c : {Case{false, false, false, false}, Case{true, false, true, true},
                        Case{false, true, true, false}, Case{true, true, true, false}}) {
    CharacterAim aim;
    // Set to the opposite of the expected result, so a value left from before cannot pass the
    // check by chance.
    aim.confirmed = !c.confirmed;  // what an earlier aim left
    aim.start(CharacterAim::kTargetPoint, 0, 24, 100, 300);
    AimInput input = kRight;
    input.decide = c.decide;
    input.cancel = c.cancel;
    // step() answers true only on the step that ends the aim, and that step still moves the point
    // 4 px, from 100 to 104.
    EXPECT_EQ(aim.step(input, 0, 1), c.ended) << c.decide << c.cancel;
    EXPECT_EQ(aim.aiming, !c.ended) << c.decide << c.cancel;
    EXPECT_EQ(aim.targetDistance, 104) << "the last step still steers";
    if (c.ended) {
      EXPECT_EQ(aim.confirmed, c.confirmed) << c.decide << c.cancel;
      // Once ended, further steps answer false and leave the distance at 104.
      EXPECT_FALSE(aim.step(input, 0, 1)) << "an ended aim does not end again";
      EXPECT_EQ(aim.targetDistance, 104) << "nor steer";
    }
  }
}

// The input devices are the program's own; each test here starts and leaves
// them new.
class AimInputDevices : public ::testing::Test {
 protected:
  void SetUp() override { createInputDevices(); }
  void TearDown() override { createInputDevices(); }

  // Sets how many passes a button has been held on a device, device 0 being read as the keyboard
  // and 1 as the pad; a count of 1 means pressed in this pass.
  static void hold(int device, GameButton button, int passes) {
    inputDevices()[device]->hold[buttonIndex(button)] = passes;
  }
};

// Directions count while held on either device. Decide and Cancel count only with a count of 1, so
// a Cancel held for 2 passes is not read.
TEST_F(AimInputDevices, DirectionsCountWhileHeldAndDecideAndCancelOnlyWhenPressed) {
  hold(0, GameButton::Right, 2);
  hold(1, GameButton::Up, 40);
  hold(1, GameButton::Decide, 1);
  hold(0, GameButton::Cancel, 2);
  AimInput input = AimInput::fromDevices();
  EXPECT_TRUE(input.right) << "keyboard";
  EXPECT_TRUE(input.up) << "pad";
  EXPECT_FALSE(input.left);
  EXPECT_FALSE(input.down);
  EXPECT_TRUE(input.decide) << "pressed in this pass on the pad";
  EXPECT_FALSE(input.cancel) << "held since the pass before: not pressed now";

  // The counts set above stay, so Right and Up are still held. Decide now has 2 and no longer
  // counts; Cancel has 1 and does.
  hold(1, GameButton::Decide, 2);
  hold(1, GameButton::Cancel, 1);
  hold(0, GameButton::Down, 1);
  hold(0, GameButton::Left, 1);
  input = AimInput::fromDevices();
  EXPECT_FALSE(input.decide);
  EXPECT_TRUE(input.cancel);
  EXPECT_TRUE(input.down);
  EXPECT_TRUE(input.left);
}

// Drawn on the headless host, seen from above the heroine's ground point.
class AimDraw : public HeadlessPlatformFixture {
 protected:
  void SetUp() override {
    HeadlessPlatformFixture::SetUp();
    if (HasFatalFailure()) return;
    screen.camera.setAngles(0, kDungeonPitch);
    screen.camera.setPosition(1000, 600);
  }

  // Sorts every non-black pixel of a frame into one of three counts by its colour.
  struct Seen {
    int red = 0;      // pixels of pure red
    int reddish = 0;  // pixels redder than green and blue
    int other = 0;
  };

  // What the aim adds to a black screen.
  Seen drawAlone(const CharacterAim& aim, DX_Texture* shadow) {
    // Each draw starts from the same blend mode on a black screen, so what is counted is only what
    // the aim put there.
    SetBlendMode(platform::BlendMode::None, 255);
    ClearScreen();
    aim.draw(screen, 1000, 800, shadow);
    SetBlendMode(platform::BlendMode::None, 255);
    FlipScreen();
    Seen seen;
    // Black is skipped. Green and blue both zero counts as pure red, red above both as reddish,
    // and anything else as other.
    for (std::uint32_t p : host_.lastFrame()) {
      const int r = ScreenContext::red(p), g = ScreenContext::green(p), b = ScreenContext::blue(p);
      if (r == 0 && g == 0 && b == 0) continue;
      if (g == 0 && b == 0) {
        ++seen.red;
      } else if (r > g && r > b) {
        ++seen.reddish;
      } else {
        ++seen.other;
      }
    }
    return seen;
  }

  ScreenContext screen;
};

// A direction aim is drawn as a pure red line only. A target point lays the grey shadow picture in
// red, making it reddish, and then sets the brightness back to full.
TEST_F(AimDraw, ALineForADirectionAndARedCircleForAPoint) {
  writeGreyPicture(AssetId::UnitShadow, 32, 32);
  DX_Texture shadow(resource(AssetId::UnitShadow));

  CharacterAim aim;
  aim.start(CharacterAim::kDirection, 0, 0, 0, 0);
  const Seen line = drawAlone(aim, &shadow);
  EXPECT_GT(line.red, 20) << "a red line";
  EXPECT_EQ(line.reddish + line.other, 0);

  aim.start(CharacterAim::kTargetPoint, kPi / 2, 64, 100, 300);
  const Seen circle = drawAlone(aim, &shadow);
  EXPECT_GT(circle.reddish, 100) << "the shadow laid in red";
  EXPECT_EQ(circle.other, 0);
  EXPECT_EQ(screen.currentBright, 0xFFFFFFu) << "full brightness again";
  // Without a shadow picture no circle is drawn.
  EXPECT_EQ(drawAlone(aim, nullptr).reddish, 0) << "no shadow, no circle";

  // Cancel ends the aim, and an ended aim draws nothing.
  aim.step(AimInput{.cancel = true}, 0, 1);
  const Seen ended = drawAlone(aim, &shadow);
  EXPECT_EQ(ended.red + ended.reddish + ended.other, 0) << "nothing once the aim ended";
  shadow.unload();
}

}  // namespace
