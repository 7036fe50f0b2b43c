#include "world/heroine/CharacterAim.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "frame/DX_Texture.h"
#include "frame/InputBase.h"
#include "frame/Projection.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The turn of a direction aim per step: slow enough to settle on a held
// direction within one step either side of it.
constexpr double kTurnStep = kPi / 128;
// The target circle glows red over the floor: the red channel above 255 so
// that it stays bright while a spell's reading dims the picture.
constexpr int kCircleRed = 512;
constexpr int kCircleGreenBlue = 128;

}  // namespace

AimInput AimInput::fromDevices() {
  AimInput input;
  input.up = isHeld(GameButton::Up);
  input.down = isHeld(GameButton::Down);
  input.left = isHeld(GameButton::Left);
  input.right = isHeld(GameButton::Right);
  input.decide = isTrigger(GameButton::Decide);
  input.cancel = isTrigger(GameButton::Cancel);
  return input;
}

void CharacterAim::start(int aimMode, double facing, double radius, double distance, double maxDist) {
  aiming = true;
  mode = aimMode;
  angle = facing;
  targetRadius = radius;
  targetDistance = distance;
  minDistance = distance;
  maxDistance = maxDist;
}

bool CharacterAim::step(const AimInput& input, double sinYaw, double cosYaw) {
  if (!aiming) return false;
  double vx = 0;
  double vy = 0;
  if (input.down) vy = kStep;
  if (input.left) vx = -kStep;
  if (input.right) vx += kStep;
  if (input.up) vy -= kStep;

  if (vx != 0 || vy != 0) {
    // The screen directions turned by the camera, in angle space (angle a
    // along (cos a, sin a)), where the floor's y runs the other way.
    const double ax = vx * cosYaw - vy * sinYaw;
    const double ay = -(vy * cosYaw + vx * sinYaw);
    if (mode == kDirection) {
      const double heading = std::atan2(ay, ax);
      const double turns = (heading - angle) / (2 * kPi);
      const double q = turns - std::floor(turns);
      angle += q < 0.5 ? kTurnStep : -kTurnStep;
      if (angle > kPi) angle -= 2 * kPi;
      if (angle < -kPi) angle += 2 * kPi;
    } else {
      const double p = targetDistance * std::cos(angle) + ax;
      const double q = targetDistance * std::sin(angle) + ay;
      angle = std::atan2(q, p);
      targetDistance = std::max(std::min(std::sqrt(p * p + q * q), maxDistance), minDistance);
    }
  }

  if (input.decide) {
    confirmed = true;
    aiming = false;
  }
  // Checked after Decide, so that Cancel wins when both come in one step.
  if (input.cancel) {
    confirmed = false;
    aiming = false;
  }
  return !aiming;
}

FloorPoint CharacterAim::target(double x, double y) const {
  return {x + targetDistance * std::cos(angle), y - targetDistance * std::sin(angle)};
}

void CharacterAim::draw(ScreenContext& context, double x, double y, DX_Texture* shadow) const {
  if (!aiming) return;
  if (mode == kDirection) {
    drawProjectedLine(context, x, y, x + static_cast<int>(kLineLength * std::cos(angle)),
                      y + static_cast<int>(-kLineLength * std::sin(angle)), MakeScreenColor(255, 0, 0));
    return;
  }
  // An unloaded picture has no width to scale the circle by.
  if (shadow == nullptr || shadow->width() <= 0) return;
  SetBlendMode(platform::BlendMode::Add, 255);
  context.setBright(kCircleRed, kCircleGreenBlue, kCircleGreenBlue);
  drawScaledShadow(context, *shadow, 0, x + static_cast<int>(targetDistance * std::cos(angle)),
                   y + static_cast<int>(-targetDistance * std::sin(angle)), targetRadius / shadow->width());
  context.setBright(255, 255, 255);
}
