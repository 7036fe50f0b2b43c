// The sorceress (grade 18), a boss: she all but stands still, turning toward
// the heroine, bites when she comes close, and now and then casts her
// special: a thunder storm around herself or two homing arrows. Hits stagger
// her; the end of her dying blink ends the floor.
#pragma once

#include <string>

#include "world/monsters/Boss.h"

class Qudo : public Boss {
 public:
  static constexpr int kGrade = 18;
  static constexpr int kCooldownReload = 40;
  static constexpr int kBiteFrame = 20;
  // The cooldown after a special: the idle step runs it down two a step.
  static constexpr int kSpecialCooldown = 200;
  // She bites when the heroine's centre is nearer than this.
  static constexpr double kBiteDistance = 44;

  using Boss::Boss;
  ~Qudo() override = default;

  void init() override;
  std::string name() const override;

  int enterIdle() override;
  int enterAttack() override;
  int enterHurt() override;
  int enterAsleep() override;
  int updateIdle() override;

  // The same animation as her attack.
  int enterSpecial() override;
  // The storm or the arrows on the end of the second cell, then back to
  // idle with a long cooldown.
  int updateSpecial() override;
};
