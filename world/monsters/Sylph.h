// The sylphs (grades 6 and 7): they chase like every monster but shoot a fire
// arrow instead of biting. An arrow may leave only on idle steps 5, 25, 45
// ... with the heroine in sight, and then with one chance in three.
#pragma once

#include <string>

#include "world/monsters/Monster.h"

class Sylph : public Monster {
 public:
  static constexpr int kFirstGrade = 6;
  static constexpr int kLastGrade = 7;
  static constexpr int kCooldownReload = 32;
  // The attack state's frame on which the arrow leaves.
  static constexpr int kShootFrame = 30;
  // The arrow starts this far ahead of the sylph.
  static constexpr double kMuzzle = 20;
  static constexpr double kArrowAccel = 0.25;

  using Monster::Monster;
  ~Sylph() override = default;

  // Numbers by level and grade, a first random step, awake or asleep by the
  // floor, and its own list, which the arrows carry. The sheet loads at the
  // first draw.
  void init() override;
  std::string name() const override;

  int enterIdle() override;
  int enterAttack() override;
  int enterHurt() override;
  int enterAsleep() override;
  // The arrow on the shoot frame, then turning and creeping as the melee
  // attack does, back to idle at the end of the animation.
  int updateAttack() override;
  int decideAttack(double px, double py) override;
};
