/*
 * Keeps dropped items as floor positions, capped at 128 slots; visibility is left to the world's
 * player sight test.
 */
#include "world/FloorItemTable.h"

#include "world/World.h"

bool FloorItemTable::dropRandom(double x, double y) {
  if (static_cast<int>(items_.size()) >= kSlotCount) return false;
  items_.push_back({x, y});
  return true;
}

void FloorItemTable::collectVisible(const World& world, std::vector<FloorPoint>& out) const {
  world.collectVisibleFromPlayer(items_, out);
}

void FloorItemTable::clear() { items_.clear(); }
