#include "world/MonsterList.h"

#include "world/World.h"

void MonsterList::spawn(double x, double y) { monsters_.push_back({x, y}); }

void MonsterList::collectVisible(const World& world, std::vector<FloorPoint>& out) const {
  world.collectVisibleFromPlayer(monsters_, out);
}

void MonsterList::clear() { monsters_.clear(); }
