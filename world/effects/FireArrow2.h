// The homing fire arrow: a fire arrow that turns toward its target by a
// fixed rate every frame while its speed grows by a fixed step, living twice
// as long as the straight one.
#pragma once

#include <memory>

#include "world/effects/FireArrow.h"

class FireArrow2 : public FireArrow {
 public:
  static constexpr int kLifetime = 200;
  // The speed it starts from, before the first step is added.
  static constexpr double kBaseSpeed = 2;

  // Launched toward `angle`, given as a unit's facing is (the negative of the
  // floor direction).
  FireArrow2(World& home, bool playSound, int tint, double atX, double atY, double angle, double turnBy,
             double speedStep, std::shared_ptr<BattleUnit> aimAt, std::shared_ptr<BattleUnit> by,
             std::shared_ptr<AttackDataList> attack);
  ~FireArrow2() override;

  // Strikes as the straight arrow, then turns toward the target and moves.
  bool update() override;

  // Radians turned per frame.
  double turnRate = 0;
  // Speed gained per frame.
  double accel = 0;
  // Held so that it stays readable while the arrow flies; null flies
  // straight on.
  std::shared_ptr<BattleUnit> target;
};
