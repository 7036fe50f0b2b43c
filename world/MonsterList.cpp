#include "world/MonsterList.h"

void MonsterList::spawn(double x, double y) { monsters_.push_back({x, y}); }

void MonsterList::collectVisible(std::vector<FloorPoint>& out) const { collectVisibleFromPlayer(monsters_, out); }

void MonsterList::clear() { monsters_.clear(); }
