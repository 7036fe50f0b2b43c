// The scorpions, grades 8 to 11: slow and well armoured; their sting
// poisons (grades 8, 9 and 11) and slows (grade 11) when the bite lands.
// A scorpion that is stinging finishes its sting when hit.
#pragma once

#include <string>

#include "world/monsters/Monster.h"

class Scorpion : public Monster {
 public:
  using Monster::Monster;
  void init() override;
  std::string name() const override;
  int enterIdle() override;
  int enterAttack() override;
  int enterHurt() override;
  int enterAsleep() override;
};
