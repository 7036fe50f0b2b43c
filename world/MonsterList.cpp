/*
 * Owns the floor's monster spawn places and battle units and answers questions about all units at
 * once. Visibility is handed to the world, while the overlap and attack loops walk `units`
 * themselves and skip one given unit by pointer identity.
 */
#include "world/MonsterList.h"

#include "world/BattleUnit.h"
#include "world/World.h"

void MonsterList::spawn(double x, double y) { monsters_.push_back({x, y}); }

void MonsterList::collectVisible(const World& world, std::vector<FloorPoint>& out) const {
  world.collectVisibleFromPlayer(monsters_, out);
}

void MonsterList::clear() {
  monsters_.clear();
  units.clear();
}

int MonsterList::queryOverlaps(const Unit& unit) {
  int count = 0;
  for (const std::shared_ptr<BattleUnit>& other : units) {
    if (other.get() == &unit) continue;
    const double dx = unit.x - other->x;
    const double dy = unit.y - other->y;
    const double reach = unit.radius + other->radius;
    // Squared distances avoid a square root: radii 10 and 6 give a reach of 16, and offsets 12 and
    // 9 give 225 < 256, an overlap.
    if (dx * dx + dy * dy < reach * reach) {
      if (count == kOverlapBufferSize) break;
      overlapBuffer[count++] = other.get();
    }
  }
  return count;
}

int MonsterList::attackAll(int limit, const BattleUnit* attacker, double x, double y, double radius,
                           std::shared_ptr<AttackDataList> list) {
  int sum = 0;
  // By index: an attack never adds or erases units, but the loop must not
  // depend on that.
  for (std::size_t i = 0; i < units.size(); ++i) {
    // The copied pointer keeps the unit alive through its own attack call, even if the list let go
    // of it meanwhile.
    const std::shared_ptr<BattleUnit> unit = units[i];
    if (unit.get() == attacker) continue;
    const int result = unit->receiveAttackInRange(x, y, radius, list);
    if (result == 0) continue;
    sum += result;
    // Only non-zero results count against the limit; a limit of 0 or below is already past zero
    // after its first decrement, so it never stops the loop.
    if (--limit == 0) break;
  }
  return sum;
}
