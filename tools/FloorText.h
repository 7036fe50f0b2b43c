// Generated floors as text, for the floor printer and the floor tests, so that
// both print a floor the same way.
#pragma once

#include <cstdint>
#include <string>

#include "scenes/GameContext.h"
#include "world/FloorMap.h"

namespace floortext {

// A game context holding what the floor generator reads and fills (the
// dungeon, the floor map, the monsters, floor items and field effects, the
// camera and screen), installed as the running game's context while it
// lives. The floor map loads two catalog pictures, so the working folder must
// hold the game's assets.
class FloorWorld {
 public:
  FloorWorld();
  ~FloorWorld();
  FloorWorld(const FloorWorld&) = delete;
  FloorWorld& operator=(const FloorWorld&) = delete;

  // Empties the monsters, items and field effects, as the dungeon mode does
  // between floors, then generates the floor; answers the start position.
  FloorPoint generate(int dungeonId, int floor);

  GameContext context;

 private:
  GameContext* previous_;
};

// The tile a position lies in.
FloorTile tileAt(FloorPoint position);

// The context's floor as text: a header naming the dungeon, floor, seed,
// floor kind, start, rooms and counts and the symbols used, then the 48 rows
// of 48 characters.
std::string floorText(const GameContext& context, FloorPoint start, std::uint64_t seed);

}  // namespace floortext
