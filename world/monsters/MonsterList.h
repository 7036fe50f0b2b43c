// The monsters of the current floor: the battle units the list owns, made
// for the floor generator and stepped once per frame until their corpses
// have vanished, and the questions asked about all of them at once (where
// the visible ones are, whose bodies overlap a moving unit, what an attack
// circle does to them).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "world/floor/FloorMap.h"

class AttackDataList;
class BattleUnit;
class Unit;
class World;

class MonsterList {
 public:
  static constexpr int kOverlapBufferSize = 64;

  // A random monster of the world's dungeon and current floor at (x, y),
  // made on that floor's level; nothing when the dungeon has no pool.
  void spawn(World& world, double x, double y);
  // Steps each living unit in list order and erases the others (a corpse
  // counts as living while it blinks).
  void update();
  // The positions the world's player can see, in list order, dying units
  // too; `out` is replaced.
  void collectVisible(const World& world, std::vector<FloorPoint>& out) const;
  // Releases the list's hold on every unit; a unit still held elsewhere (by
  // an attack effect) lives on until let go.
  void clear();

  // Writes the units other than `unit` whose circles overlap its circle
  // (touching is no overlap) into `overlapBuffer`, in list order, and
  // returns how many. The buffer is shared and overwritten by each query, so
  // movement allocates nothing; overlaps beyond its size are not reported.
  int queryOverlaps(const Unit& unit);
  // Applies `list` to every unit in reach of the circle except `attacker`
  // (by identity; null skips none) and returns the sum of the results (1 per
  // unit landed on, a killed unit's experience). With a limit above 0 the
  // loop stops once that many units were landed on or killed.
  int attackAll(int limit, const BattleUnit* attacker, double x, double y, double radius,
                std::shared_ptr<AttackDataList> list);

  // Where every unit stands, in list order.
  std::vector<FloorPoint> positions() const;

  // The monsters, in the order they were made.
  std::vector<std::shared_ptr<BattleUnit>> units;
  // No unit is focused; the list's creator sets it and nothing changes it.
  int focus = -1;
  std::array<Unit*, kOverlapBufferSize> overlapBuffer{};
};
