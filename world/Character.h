// The heroine on a floor. For now only her body: where she stands is what the
// floor's lighting, the minimap and every sight test are measured from.
#pragma once

#include "world/Unit.h"

class Character : public Unit {
 public:
  static constexpr double kBodyRadius = 20.0;

  Character(World& world, double x, double y) : Unit(world, x, y, kBodyRadius) {}

  bool isPlayer() const override { return true; }
};
