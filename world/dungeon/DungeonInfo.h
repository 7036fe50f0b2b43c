// What sets the four dungeons apart: names, depths, floor layouts, the picture
// and music of each floor, the one-shot story events and the pools that items
// and monsters are drawn from. Fixed data; only takeEvent changes anything
// (the save record).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "world/items/ItemId.h"

struct ResourceEntry;
struct SaveRecord;

// Which layout rules the floor generator applies to a floor.
enum class FloorKind : int {
  Small = 0,     // the first dungeon's floors: one room, one item, one monster
  Ordinary = 1,
  Boss = 2,      // one large room with the boss and no stairs
};

// The fixed facts of one dungeon, stated once (DungeonInfo.cpp holds the
// table): every answer about names, last floors, boss floors and floor kinds
// is read from here.
struct DungeonFacts {
  // Which floors are boss floors.
  enum class BossFloors : int {
    None,        // no boss floor
    LastFloor,   // the last floor only
    EveryTenth,  // floors 10, 20, 30, ... and any floor 0 or below
  };

  int id;
  const char* name;
  int lastFloor;
  // Every floor is a small floor (kind Small), whatever the boss rule says.
  bool smallFloors;
  BossFloors bossFloors;
};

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

  // The table row of this dungeon; nullptr for an id outside 1-4.
  const DungeonFacts* facts() const;

  // The load's check of where a record continues (see RecordCheck): a floor
  // that its dungeon does not have (in the village, one no dungeon has) makes
  // it damaged; dungeon 4's highest start floor is clamped to its floors.
  static std::string checkRecord(SaveRecord& record, std::vector<std::string>& mends);

  std::string name() const;
  bool isLastFloor(int floor) const;
  // A floor whose boss's death ends it: it has no stairs, and the boss's
  // music and monsters. The first dungeon (and an unknown id) has none.
  bool isBossFloor(int floor) const;
  // Small for every floor of the first dungeon (and an unknown id), Boss on
  // the boss floors, else Ordinary.
  FloorKind floorKind(int floor) const;
  // The picture or music to switch to, or nullptr to keep the current one.
  // Dungeon 4 draws a random choice on its deeper even floors.
  const ResourceEntry* background(int floor) const;
  // The picture `background` gives for that dungeon's floor without a
  // random draw, known before the floor is built; nullptr where it draws one
  // or keeps the current one.
  static const ResourceEntry* fixedBackground(int dungeon, int floor);
  const ResourceEntry* bgm(int floor) const;
  // The event text for this moment and floor, shown once per save record: its
  // flag is set as it is handed out. nullptr when there is none.
  const ResourceEntry* takeEvent(int moment, int floor) const;
  // The pools every floor item and monster is drawn from, each entry equally
  // likely.
  std::span<const ItemId> itemPool(int floor) const;
  std::span<const int> monsterPool(int floor) const;
};
