// A monster kind; its numbers and hooks come with its behaviour.
#pragma once

#include <string>

#include "world/Monster.h"

class Nyoraim : public Monster {
 public:
  using Monster::Monster;
  void init() override;
  std::string name() const override;
};
