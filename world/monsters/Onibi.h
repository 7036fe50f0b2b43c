// The wisps, grades 14 to 17: hard to hit, and their touch may leave the
// victim lethargic, longer and more surely by grade.
#pragma once

#include <string>

#include "world/monsters/Monster.h"

class Onibi : public Monster {
 public:
  using Monster::Monster;
  void init() override;
  std::string name() const override;
  int enterIdle() override;
  int enterAttack() override;
  int enterHurt() override;
  int enterAsleep() override;
};
