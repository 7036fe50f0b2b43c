// The dark knight (grade 19), a boss: he walks straight at the heroine
// wherever she is, strikes with a long reach, and now and then stops for his
// special, three fire arrows fanned around the way he faces. Blows never
// stagger him; he lies on a shadow twice the usual size, and the end of his
// dying blink ends the floor.
#pragma once

#include <string>

#include "world/Monster.h"

class Armor : public Monster {
 public:
  static constexpr int kGrade = 19;
  static constexpr int kReach = 60;
  static constexpr int kCooldownReload = 10;
  static constexpr int kStrikeFrame = 26;
  static constexpr double kShadowScale = 2;

  using Monster::Monster;
  ~Armor() override = default;

  void init() override;
  std::string name() const override;
  // The shared shadow at twice its size.
  void drawShadow(ScreenContext& context) override;

  // States 0 to 3 as every unit; 5 his special.
  int setState(int s) override;
  int enterIdle() override;
  int enterAttack() override;
  // Refused while he lives: only his death takes him out of what he does.
  int enterHurt() override;
  int enterAsleep() override;
  int updateState() override;
  int updateIdle() override;
  int updateHurt() override;

  virtual int enterSpecial();
  // The three arrows on the end of the second cell, back to idle at the end.
  virtual int updateSpecial();
};
