// The heroine on a floor. For now only her body and the battle record every
// battle unit has: where she stands is what the floor's lighting, the
// minimap and every sight test are measured from, and attacks reach her as
// they reach the monsters.
#pragma once

#include "world/BattleUnit.h"

class Character : public BattleUnit {
 public:
  static constexpr double kBodyRadius = 20.0;

  Character(World& home, double startX, double startY) : BattleUnit(home, startX, startY, kBodyRadius) {}

  bool isPlayer() const override { return true; }
  // Her own step comes with her actions; until then a frame changes nothing.
  int update() override { return 0; }
};
