// Generated floors as text, for the floor printer and the floor tests, so that
// both print a floor the same way.
#pragma once

#include <cstdint>
#include <string>

#include "frame/Camera.h"
#include "world/World.h"
#include "world/floor/FloorMap.h"

namespace floortext {

// A world record holding what the floor generator reads and fills (the
// dungeon, the floor map, the monsters, floor items and field effects) and a
// camera of its own. It needs no pictures, no platform and no game folder.
class FloorWorld {
 public:
  FloorWorld();
  FloorWorld(const FloorWorld&) = delete;
  FloorWorld& operator=(const FloorWorld&) = delete;

  // Empties the monsters, items and field effects, as the dungeon mode does
  // between floors, then generates the floor; answers the start position.
  FloorPoint generate(int dungeonId, int floor);

  // The world's camera unless the owner points the world at another.
  Camera camera;
  World world{&camera};
};

// The tile a position lies in.
FloorTile tileAt(FloorPoint position);

// The world's floor as text: a header naming the dungeon, floor, seed,
// floor kind, start, rooms and counts and the symbols used, then the 48 rows
// of 48 characters.
std::string floorText(const World& world, FloorPoint start, std::uint64_t seed);

}  // namespace floortext
