// The monsters of the current floor: the battle units the list owns, and the
// questions asked about all of them at once (whose bodies overlap a moving
// unit, what an attack circle does to them). Until the monster kinds exist a
// spawned monster is only the place it was put, which is enough for the
// floor to be populated, printed and shown on the minimap.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "world/FloorMap.h"

class AttackDataList;
class BattleUnit;
class Unit;
class World;

class MonsterList {
 public:
  static constexpr int kOverlapBufferSize = 64;

  // A monster of the current dungeon and floor at (x, y).
  void spawn(double x, double y);
  // The positions the world's player can see, in list order; `out` is replaced.
  void collectVisible(const World& world, std::vector<FloorPoint>& out) const;
  // Drops the spawn places and releases the list's hold on every unit; a
  // unit still held elsewhere (by an attack effect) lives on until let go.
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

  const std::vector<FloorPoint>& positions() const { return monsters_; }

  // The monsters, in the order they were made.
  std::vector<std::shared_ptr<BattleUnit>> units;
  std::array<Unit*, kOverlapBufferSize> overlapBuffer{};

 private:
  std::vector<FloorPoint> monsters_;
};
