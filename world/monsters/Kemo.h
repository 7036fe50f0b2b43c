// The beasts, grades 0 to 5: the first monsters met, growing stronger and
// heavier by grade; the upper three are built on a level ten floors deeper.
// A beast that is biting finishes its bite when hit (it is not staggered).
#pragma once

#include <string>

#include "world/monsters/Monster.h"

class Kemo : public Monster {
 public:
  using Monster::Monster;
  void init() override;
  std::string name() const override;
  int enterIdle() override;
  int enterAttack() override;
  int enterHurt() override;
  int enterAsleep() override;
};
