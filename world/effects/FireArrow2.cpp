#include "world/effects/FireArrow2.h"

#include <cmath>
#include <utility>

#include "world/units/BattleUnit.h"

FireArrow2::FireArrow2(World& home, bool playSound, int tint, double atX, double atY, double angle, double turnBy,
                       double speedStep, std::shared_ptr<BattleUnit> aimAt, std::shared_ptr<BattleUnit> by,
                       std::shared_ptr<AttackDataList> attack)
    : FireArrow(home, playSound, tint, atX, atY, speedStep * std::cos(angle), -speedStep * std::sin(angle),
                std::move(by), std::move(attack)),
      turnRate(turnBy),
      accel(speedStep),
      target(std::move(aimAt)) {
  lifetime = kLifetime;
}

FireArrow2::~FireArrow2() = default;

bool FireArrow2::update() {
  if (countAndStrike()) return true;
  if (target != nullptr) {
    // The sign of the cross product says on which side of the flight the
    // target lies; with no velocity yet (the first frame) it is 0 and the
    // arrow turns the negative way whatever the side.
    const double cross = (target->y - y) * vx - (target->x - x) * vy;
    heading += cross > 0 ? turnRate : -turnRate;
  }
  const double speed = frame * accel + kBaseSpeed;
  vx = speed * std::cos(heading);
  vy = speed * std::sin(heading);
  x += vx;
  y += vy;
  return frame == lifetime;
}
