// The dark knight (grade 19), a boss: he walks straight at the heroine
// wherever she is, strikes with a long reach, and now and then stops for his
// special, three fire arrows fanned around the way he faces. Blows never
// stagger him; he lies on a shadow twice the usual size, and the end of his
// dying blink ends the floor.
#pragma once

#include <string>

#include "world/monsters/Boss.h"

class Armor : public Boss {
 public:
  static constexpr int kGrade = 19;
  static constexpr int kReach = 60;
  static constexpr int kCooldownReload = 10;
  static constexpr int kStrikeFrame = 26;
  static constexpr double kShadowScale = 2;

  using Boss::Boss;
  ~Armor() override = default;

  void init() override;
  std::string name() const override;
  // The shared shadow at twice its size.
  void drawShadow(ScreenContext& context) override;

  int enterIdle() override;
  int enterAttack() override;
  // Refused while he lives: only his death takes him out of what he does.
  int enterHurt() override;
  int enterAsleep() override;
  int updateIdle() override;

  int enterSpecial() override;
  // The three arrows on the end of the second cell, back to idle at the end.
  int updateSpecial() override;
};
