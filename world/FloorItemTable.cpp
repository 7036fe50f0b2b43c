#include "world/FloorItemTable.h"

bool FloorItemTable::dropRandom(double x, double y) {
  if (static_cast<int>(items_.size()) >= kSlotCount) return false;
  items_.push_back({x, y});
  return true;
}

void FloorItemTable::collectVisible(std::vector<FloorPoint>& out) const { collectVisibleFromPlayer(items_, out); }

void FloorItemTable::clear() { items_.clear(); }
