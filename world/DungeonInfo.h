// What sets the four dungeons apart: names, depths, floor layouts, the picture
// and music of each floor, the one-shot story events and the pools that items
// and monsters are drawn from. Fixed data; only takeEvent changes anything
// (the save record).
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct ResourceEntry;

// An item's category × 256 + its row in that category's table.
using ItemId = std::int32_t;

class DungeonInfo {
 public:
  // When an event is asked for.
  enum Moment : int {
    FloorStart = 0,  // a floor has just been built
    FloorEnd = 1,    // a floor that is not the last has ended
    Cleared = 2,     // the last floor has ended
  };

  // 1 to 4; -1 until a dungeon or the village sets it from the save record.
  // Any other value gives the empty answers: an empty name, not the last
  // floor, kind 0, no picture or music, no event and empty pools.
  int id = -1;

  std::string name() const;
  bool isLastFloor(int floor) const;
  // 0 the first dungeon's small floors, 1 an ordinary floor, 2 a boss floor.
  int floorKind(int floor) const;
  // The picture or music to switch to, or nullptr to keep the current one.
  // Dungeon 4 draws a random choice on its deeper even floors.
  const ResourceEntry* background(int floor) const;
  const ResourceEntry* bgm(int floor) const;
  // The event text for this moment and floor, shown once per save record: its
  // flag is set as it is handed out. nullptr when there is none.
  const ResourceEntry* takeEvent(int moment, int floor) const;
  // The pools every floor item and monster is drawn from, each entry equally
  // likely.
  std::span<const ItemId> itemPool(int floor) const;
  std::span<const int> monsterPool(int floor) const;
};
