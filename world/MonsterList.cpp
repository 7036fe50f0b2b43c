#include "world/MonsterList.h"

#include "scenes/GameContext.h"

void MonsterList::spawn(double x, double y) { monsters_.push_back({x, y}); }

void MonsterList::collectVisible(std::vector<FloorPoint>& out) const {
  out.clear();
  const FloorMap* map = gameContext ? gameContext->floorMap.get() : nullptr;
  for (const FloorPoint& p : monsters_) {
    if (map == nullptr || map->isVisibleFromPlayer(p.x, p.y)) out.push_back(p);
  }
}

void MonsterList::clear() { monsters_.clear(); }
