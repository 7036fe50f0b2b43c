// The heroine on a floor. For now only her body: where she stands is what the
// floor's lighting, the minimap and every sight test are measured from.
#pragma once

#include "world/Unit.h"

class Character : public Unit {
 public:
  static constexpr double kBodyRadius = 20.0;

  Character(World& home, double startX, double startY) : Unit(home, startX, startY, kBodyRadius) {}

  bool isPlayer() const override { return true; }
};
