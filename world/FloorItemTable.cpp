#include "world/FloorItemTable.h"

#include "scenes/GameContext.h"

bool FloorItemTable::dropRandom(double x, double y) {
  if (static_cast<int>(items_.size()) >= kSlotCount) return false;
  items_.push_back({x, y});
  return true;
}

void FloorItemTable::collectVisible(std::vector<FloorPoint>& out) const {
  out.clear();
  const FloorMap* map = gameContext ? gameContext->floorMap.get() : nullptr;
  for (const FloorPoint& p : items_) {
    if (map == nullptr || map->isVisibleFromPlayer(p.x, p.y)) out.push_back(p);
  }
}

void FloorItemTable::clear() { items_.clear(); }
