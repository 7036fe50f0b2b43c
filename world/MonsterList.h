// The monsters of the current floor. Until the monster kinds exist a spawned
// monster is only the place it was put, which is enough for the floor to be
// populated, printed and shown on the minimap.
#pragma once

#include <vector>

#include "world/FloorMap.h"

class World;

class MonsterList {
 public:
  // A monster of the current dungeon and floor at (x, y).
  void spawn(double x, double y);
  // The positions the world's player can see, in list order; `out` is replaced.
  void collectVisible(const World& world, std::vector<FloorPoint>& out) const;
  void clear();

  const std::vector<FloorPoint>& positions() const { return monsters_; }

 private:
  std::vector<FloorPoint> monsters_;
};
