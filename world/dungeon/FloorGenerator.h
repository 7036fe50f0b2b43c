// The random floor generator: lays out the world's floor map for one floor
// of the world's dungeon (rooms, the corridors between them, the start) and
// populates it through the world record (floor items, monsters, the stairs
// and traps). Every random choice is a GetRandomUpTo draw taken in one fixed
// order (the golden floors hold it), so a seed makes the same floor every
// time.
#pragma once

#include <vector>

#include "world/dungeon/DungeonInfo.h"
#include "world/floor/FloorMap.h"

class World;

class FloorGenerator {
 public:
  // The world must hold a floor map; the descriptor and the lists it fills
  // are used where present (without a descriptor the floor is built as for
  // an unknown dungeon).
  explicit FloorGenerator(World& world);

  // Builds floor `floor` (the floor map's floor number becomes it) and
  // answers the start position, the centre of the start tile. The caller has
  // emptied the monsters, floor items and field effects of the floor before.
  FloorPoint generate(int floor);

 private:
  // How much of everything the floor gets; the draws are taken even where
  // the floor kind overrides them.
  struct Counts {
    int rooms = 0;
    int items = 0;
    int monsters = 0;
    int fieldEffects = 0;
    int minSide = 0;
  };

  Counts drawCounts(int floor) const;
  // The rooms, each with its corridor point in points_; fewer than asked
  // when one keeps clashing.
  void layRooms(Counts& counts);
  void digCorridors(int roomCount);
  // A random cell of room 0 as the corridors have left it.
  FloorTile chooseStart() const;
  void populate(const Counts& counts, FloorTile start, int floor);

  World& world_;
  FloorMap& map_;
  const DungeonInfo& dungeon_;
  std::vector<FloorTile> points_;
};
