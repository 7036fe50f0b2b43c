// The slimes, grades 12 and 13: they bite on the first frame of an attack
// and wait long between bites; one picture serves them for attacking and
// being hurt.
#pragma once

#include <string>

#include "world/monsters/Monster.h"

class Nyoraim : public Monster {
 public:
  using Monster::Monster;
  void init() override;
  std::string name() const override;
  int enterIdle() override;
  int enterAttack() override;
  int enterHurt() override;
  int enterAsleep() override;
};
