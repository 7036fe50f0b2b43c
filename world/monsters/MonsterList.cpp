#include "world/monsters/MonsterList.h"

#include "world/World.h"
#include "world/monsters/Monster.h"
#include "world/units/BattleUnit.h"

void MonsterList::spawn(World& world, double x, double y) {
  std::shared_ptr<Monster> monster = spawnRandomMonster(world, world.floorMap->floor, x, y);
  if (monster != nullptr) units.push_back(std::move(monster));
}

void MonsterList::update() {
  // By index: the unit that moves into an erased unit's place is looked at
  // next.
  for (std::size_t i = 0; i < units.size();) {
    if (units[i]->isAlive()) {
      // Held for the step, whatever the step does to the list.
      const std::shared_ptr<BattleUnit> unit = units[i];
      unit->update();
      ++i;
    } else {
      units.erase(units.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void MonsterList::collectVisible(const World& world, std::vector<FloorPoint>& out) const {
  out.clear();
  for (const std::shared_ptr<BattleUnit>& unit : units) {
    if (world.isVisibleFromPlayer(unit->x, unit->y)) out.push_back({unit->x, unit->y});
  }
}

void MonsterList::clear() { units.clear(); }

std::vector<FloorPoint> MonsterList::positions() const {
  std::vector<FloorPoint> out;
  out.reserve(units.size());
  for (const std::shared_ptr<BattleUnit>& unit : units) out.push_back({unit->x, unit->y});
  return out;
}

int MonsterList::queryOverlaps(const Unit& unit) {
  int count = 0;
  for (const std::shared_ptr<BattleUnit>& other : units) {
    if (other.get() == &unit) continue;
    const double dx = unit.x - other->x;
    const double dy = unit.y - other->y;
    const double reach = unit.radius + other->radius;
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
    const std::shared_ptr<BattleUnit> unit = units[i];
    if (unit.get() == attacker) continue;
    const int result = unit->receiveAttackInRange(x, y, radius, list);
    if (result == 0) continue;
    sum += result;
    if (--limit == 0) break;
  }
  return sum;
}
