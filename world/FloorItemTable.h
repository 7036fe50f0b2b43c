// The items lying or flying on the current floor, in a table of fixed size.
// Until the item kinds exist a dropped item is only the place it lies.
#pragma once

#include <vector>

#include "world/FloorMap.h"

class World;

class FloorItemTable {
 public:
  static constexpr int kSlotCount = 128;

  // A random item of the dungeon and floor lying at (x, y); false, with
  // nothing made, when every slot is taken.
  bool dropRandom(double x, double y);
  // The items on cells the world's player can see, in slot order; `out` is replaced.
  void collectVisible(const World& world, std::vector<FloorPoint>& out) const;
  void clear();

  const std::vector<FloorPoint>& positions() const { return items_; }

 private:
  std::vector<FloorPoint> items_;
};
