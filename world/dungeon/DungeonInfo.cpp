/*
 * Answers every per-dungeon question from one table of fixed facts, plus pools and switches keyed
 * by the dungeon id. factsOf finds a row by id; name, isLastFloor, isBossFloor and floorKind read
 * that row, and floorKind, the music, the events and the monster pools all lean on isBossFloor.
 * Picture and music choices return nullptr to keep the current one, so on dungeon 4's deeper
 * floors an even floor draws at random and the odd floor after it keeps that choice. takeEvent
 * writes to the shared save record's flags and to dungeon 4's start floor as it hands out texts,
 * and checkRecord checks and mends a record when a game is continued.
 */
#include "world/dungeon/DungeonInfo.h"

#include <algorithm>
#include <array>

#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "platform/Platform.h"

namespace {

// The one table of the dungeons' fixed facts. Dungeon 4's boss floors are
// every tenth one, and a floor the village could never offer (0 or below)
// counts as one too.
constexpr std::array<DungeonFacts, 4> kDungeons{{
    {1, "森の小道", 3, true, DungeonFacts::BossFloors::None},
    {2, "祠", 10, false, DungeonFacts::BossFloors::LastFloor},
    {3, "北の洞窟", 15, false, DungeonFacts::BossFloors::LastFloor},
    {4, "大☆迷☆宮", 999, false, DungeonFacts::BossFloors::EveryTenth},
}};

// The dungeon whose run may start deeper than floor 1.
constexpr int kDeepStartDungeon = 4;

// A linear search over the four rows. An id without a row, such as the -1 before a dungeon is set,
// gives nullptr, which the accessors below turn into their empty answers.
const DungeonFacts* factsOf(int id) {
  for (const DungeonFacts& row : kDungeons) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// Two chances in three for the first choice.
AssetId randomChoice(AssetId first, AssetId second) { return GetRandomUpTo(2) != 0 ? first : second; }

// Dungeon 1 draws from this pool on every floor; itemPool below picks the pool by dungeon and
// floor.
constexpr std::array<ItemId, 6> kItems1{0x1002, 0x1003, 0x901, 0x000, 0x001, 0x002};

// Dungeon 2 uses this pool for floors below 6; kItems2Lower serves floor 6 and deeper.
constexpr std::array<ItemId, 20> kItems2Upper{
    0x1002, 0x1003, 0x1004, 0x1005, 0x901, 0x902, 0x800, 0x801, 0x000, 0x001,
    0x002,  0x100,  0x101,  0x102,  0x201, 0x202, 0x500, 0x501, 0x502, 0x503};

constexpr std::array<ItemId, 27> kItems2Lower{
    0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x901, 0x902, 0x903, 0x905,
    0x800,  0x801,  0x000,  0x001,  0x002,  0x100, 0x101, 0x102, 0x300,
    0x301,  0x200,  0x201,  0x202,  0x401,  0x500, 0x501, 0x502, 0x503};

constexpr std::array<ItemId, 38> kItems3Upper{
    0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x1007, 0x1008, 0x1009,  //
    0x901,  0x902,  0x903,  0x905,  0x906,  0x907,  0x908,  0x909,   //
    0x800,  0x801,                                                   //
    0x000,  0x001,  0x002,  0x003,  0x004,                           //
    0x100,  0x101,  0x102,                                           //
    0x201,  0x202,                                                   //
    0x300,  0x301,  0x302,                                           //
    0x400,  0x401,  0x402,                                           //
    0x500,  0x501,  0x502,  0x503};

constexpr std::array<ItemId, 32> kItems3Middle{
    0x1005, 0x1006, 0x1007, 0x1008, 0x1009, 0x100a,  //
    0x905,  0x906,  0x907,  0x908,  0x909,           //
    0x800,  0x801,                                   //
    0x002,  0x003,  0x004,                           //
    0x101,  0x102,  0x103,                           //
    0x201,  0x202,  0x203,                           //
    0x301,  0x302,  0x303,                           //
    0x400,  0x401,  0x402,                           //
    0x500,  0x501,  0x502,  0x503};

constexpr std::array<ItemId, 37> kItems3Lower{
    0x1005, 0x1006, 0x1007, 0x1008, 0x1009, 0x100a, 0x100b,  //
    0x905,  0x906,  0x907,  0x908,  0x909,  0x90a,           //
    0x800,  0x801,                                           //
    0x002,  0x003,  0x004,  0x005,  0x006,                   //
    0x101,  0x102,  0x103,  0x104,                           //
    0x201,  0x202,  0x203,                                   //
    0x301,  0x302,  0x303,                                   //
    0x400,  0x401,  0x402,                                   //
    0x500,  0x501,  0x502,  0x503};

// The deepest floors of dungeon 3 and every floor of dungeon 4.
constexpr std::array<ItemId, 55> kItemsDeep{
    0x1002, 0x1003, 0x1004, 0x1005, 0x1007, 0x1009, 0x1006, 0x100d, 0x1008, 0x100b, 0x100c, 0x100a,  //
    0x901,  0x902,  0x903,  0x904,  0x909,  0x905,  0x90b,  0x906,  0x908,  0x90c,  0x907,  0x90a,   //
    0x800,  0x801,                                                                                   //
    0x000,  0x001,  0x002,  0x003,  0x004,  0x005,  0x006,  0x007,  0x008,                           //
    0x100,  0x101,  0x102,  0x103,  0x104,                                                           //
    0x200,  0x201,  0x202,  0x203,                                                                   //
    0x300,  0x301,  0x302,  0x303,                                                                   //
    0x400,  0x401,  0x402,                                                                           //
    0x500,  0x501,  0x502,  0x503};

// On boss floors the boss pools replace the ordinary ones, because monsterPool checks isBossFloor
// before it looks at depth.
constexpr std::array<int, 2> kMonsters1{0, 12};
constexpr std::array<int, 4> kMonsters2Upper{0, 1, 12, 14};
constexpr std::array<int, 7> kMonsters2Lower{1, 2, 6, 8, 9, 12, 14};
constexpr std::array<int, 1> kMonsters2Boss{19};
constexpr std::array<int, 4> kMonsters3Upper{3, 10, 13, 15};
constexpr std::array<int, 8> kMonsters3Lower{4, 5, 7, 10, 11, 13, 16, 17};
constexpr std::array<int, 1> kMonsters3Boss{18};
// Dungeon 4's boss floors draw from the entries of both earlier boss pools together.
constexpr std::array<int, 18> kMonsters4{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
constexpr std::array<int, 2> kMonsters4Boss{18, 19};

// Hands out an event text once: the flag guards it for the rest of the game.
const ResourceEntry* once(SaveRecord& record, SaveRecord::Event event, AssetId text) {
  if (record.eventSeen(event)) return nullptr;
  // The flag is set before the text is returned, so a second call for the same event gets nullptr
  // even if the first text was never shown.
  record.setEventSeen(event, true);
  return &resource(text);
}

}  // namespace

const DungeonFacts* DungeonInfo::facts() const { return factsOf(id); }

std::string DungeonInfo::checkRecord(SaveRecord& record, std::vector<std::string>& mends) {
  // In the village the floor is where the last run ended, any dungeon's.
  int lastFloor = 0;
  // The village (location 0) accepts any floor up to the deepest last floor, 999 with this table.
  // A location without a table row leaves lastFloor at 0, so every floor fails the check below.
  if (record.location == 0) {
    for (const DungeonFacts& row : kDungeons) lastFloor = std::max(lastFloor, row.lastFloor);
  } else if (const DungeonFacts* row = factsOf(record.location)) {
    lastFloor = row->lastFloor;
  }
  // Example: location 2 with floor 11 is past its last floor of 10, so the call returns "location
  // 2, floor 11". No mend is made, and maxStartFloor is not looked at.
  if (record.floor < 1 || record.floor > lastFloor) {
    return "location " + std::to_string(record.location) + ", floor " + std::to_string(record.floor);
  }
  // Every start floor from 1 up is one the player earned, none lies deeper
  // than the last floor, and the start floor departs from 1 at the least.
  const int deepest = factsOf(kDeepStartDungeon)->lastFloor;
  if (record.maxStartFloor < 1 || record.maxStartFloor > deepest) {
    // A value of 0 is read as 1, and 1200 as 999. The mend message keeps both numbers, and the
    // record is corrected in place.
    const int clamped = std::clamp(record.maxStartFloor, 1, deepest);
    mends.push_back("highest start floor " + std::to_string(record.maxStartFloor) + ", outside 1-" +
                    std::to_string(deepest) + "; it is read as " + std::to_string(clamped));
    record.maxStartFloor = clamped;
  }
  return {};
}

std::string DungeonInfo::name() const {
  const DungeonFacts* row = facts();
  return row != nullptr ? row->name : std::string();
}

bool DungeonInfo::isLastFloor(int floor) const {
  const DungeonFacts* row = facts();
  return row != nullptr && floor == row->lastFloor;
}

bool DungeonInfo::isBossFloor(int floor) const {
  const DungeonFacts* row = facts();
  if (row == nullptr) return false;
  switch (row->bossFloors) {
    case DungeonFacts::BossFloors::LastFloor: return floor == row->lastFloor;
    // Floors 20 and 0 are boss floors, but 15 is not. The floor <= 0 test also covers negative
    // floors, where C++ gives a negative remainder for non-multiples, e.g. -5 % 10 == -5.
    case DungeonFacts::BossFloors::EveryTenth: return floor % 10 == 0 || floor <= 0;
    case DungeonFacts::BossFloors::None: return false;
  }
  // Reached only for a bossFloors value outside the three enumerators.
  return false;
}

FloorKind DungeonInfo::floorKind(int floor) const {
  const DungeonFacts* row = facts();
  // The small-floor flag wins over the boss rule, so a dungeon marked small never yields Boss.
  if (row == nullptr || row->smallFloors) return FloorKind::Small;
  return isBossFloor(floor) ? FloorKind::Boss : FloorKind::Ordinary;
}

const ResourceEntry* DungeonInfo::background(int floor) const {
  // Floor 10 of dungeon 4 draws a picture, floor 11 returns nullptr and keeps it, and floor 12
  // draws again; floors below 10 use the fixed choice.
  if (id == 4 && floor >= 10) {
    // An odd floor keeps what the even floor before it chose.
    if (floor % 2 != 0) return nullptr;
    return &resource(randomChoice(AssetId::DarkForestBackground, AssetId::IceBackground));
  }
  return fixedBackground(id, floor);
}

const ResourceEntry* DungeonInfo::fixedBackground(int dungeon, int floor) {
  switch (dungeon) {
    case 1:
    case 2: return &resource(AssetId::DarkForestBackground);
    case 3: return &resource(AssetId::IceBackground);
    // Below floor 10 dungeon 4's picture is fixed. From floor 10 on, background draws or keeps
    // one, so nothing is known in advance.
    case 4:
      if (floor < 5) return &resource(AssetId::DarkForestBackground);
      if (floor < 10) return &resource(AssetId::IceBackground);
      return nullptr;
    default: return nullptr;
  }
}

const ResourceEntry* DungeonInfo::bgm(int floor) const {
  switch (id) {
    case 1: return &resource(AssetId::GreenMusic);
    case 2: return &resource(isBossFloor(floor) ? AssetId::RenanMusic : AssetId::GreenMusic);
    case 3: return &resource(isBossFloor(floor) ? AssetId::RenanMusic : AssetId::SinMusic);
    // Dungeon 4's music follows the same pattern as its pictures: fixed below floor 10, then a
    // draw on even floors and nullptr on odd ones. isBossFloor is not consulted for this dungeon.
    case 4:
      if (floor < 5) return &resource(AssetId::GreenMusic);
      if (floor < 10) return &resource(AssetId::SinMusic);
      if (floor % 2 != 0) return nullptr;
      return &resource(randomChoice(AssetId::GreenMusic, AssetId::SinMusic));
    default: return nullptr;
  }
}

const ResourceEntry* DungeonInfo::takeEvent(int moment, int floor) const {
  // The record belongs to the process-wide save data rather than being passed in, so events mark
  // the game currently loaded.
  SaveRecord& record = SaveData::instance().record;
  using Event = SaveRecord::Event;
  switch (moment) {
    case FloorStart:
      // Only the first floor of dungeons 1 to 3 has an opening text.
      if (floor != 1) return nullptr;
      switch (id) {
        case 1: return once(record, Event::Dungeon1FirstFloor, AssetId::Dungeon1FirstFloorText);
        case 2: return once(record, Event::Dungeon2FirstFloor, AssetId::Dungeon2FirstFloorText);
        case 3: return once(record, Event::Dungeon3FirstFloor, AssetId::Dungeon3FirstFloorText);
        default: return nullptr;
      }
    case FloorEnd:
      // Dungeons 2 and 3 tell their story at the end of the floor before the boss floor.
      switch (id) {
        // Dungeon 2's last floor, 10, is its boss floor, so its boss text comes as floor 9 ends;
        // dungeon 3 does the same as floor 14 ends.
        case 2: return isBossFloor(floor + 1) ? once(record, Event::Dungeon2Boss, AssetId::Dungeon2BossText) : nullptr;
        case 3: return isBossFloor(floor + 1) ? once(record, Event::Dungeon3Boss, AssetId::Dungeon3BossText) : nullptr;
        case 4:
          // Dungeon 4 has no story here; it remembers how deep the next run
          // may start, never past the floor the loader takes.
          record.maxStartFloor = std::clamp(floor, 0, facts()->lastFloor - 1) + 1;
          return nullptr;
        default: return nullptr;
      }
    case Cleared: {
      // Only the first clear of dungeons 1 to 3 gives a text. Dungeon 4 and repeat clears return
      // nullptr, and the clear flag is set before the text is handed out.
      if (id < 1 || id > 3 || record.dungeonCleared(id)) return nullptr;
      record.setDungeonCleared(id, true);
      // Past the third dungeon the barn is known, so its tutorial is skipped.
      if (id == 3) record.setTutorialSeen(SaveRecord::Tutorial::Barn, true);
      // Dungeon 1 ends on the way home to the village.
      static constexpr std::array<AssetId, 3> kClearTexts{AssetId::VillageReturnText, AssetId::Dungeon2ClearText,
                                                           AssetId::Dungeon3ClearText};
      // The range check above keeps id - 1 within 0 to 2, the indices of the three texts.
      return &resource(kClearTexts[static_cast<std::size_t>(id - 1)]);
    }
    default: return nullptr;
  }
}

std::span<const ItemId> DungeonInfo::itemPool(int floor) const {
  switch (id) {
    case 1: return kItems1;
    // The two arrays differ in size, so both branches are made spans to give the conditional a
    // single type.
    case 2: return floor < 6 ? std::span<const ItemId>(kItems2Upper) : std::span<const ItemId>(kItems2Lower);
    case 3:
      // Floors 1-5 use the upper pool, 6-9 the middle, 10-12 the lower, and floor 13 and deeper
      // the deep pool shared with dungeon 4.
      if (floor < 6) return kItems3Upper;
      if (floor < 10) return kItems3Middle;
      if (floor < 13) return kItems3Lower;
      return kItemsDeep;
    case 4: return kItemsDeep;
    // An unknown id gets an empty span, so drawing an entry from it needs a check for zero
    // entries.
    default: return {};
  }
}

std::span<const int> DungeonInfo::monsterPool(int floor) const {
  switch (id) {
    case 1: return kMonsters1;
    case 2:
      // The boss check comes first, so floor 10 gives the boss pool even though the depth rule
      // alone would pick kMonsters2Lower.
      if (isBossFloor(floor)) return kMonsters2Boss;
      if (floor < 6) return kMonsters2Upper;
      return kMonsters2Lower;
    case 3:
      if (isBossFloor(floor)) return kMonsters3Boss;
      // Dungeon 3 splits its ordinary monsters at floor 8, not at 6 as its items do; floor 15, its
      // last, takes the boss pool above.
      if (floor < 8) return kMonsters3Upper;
      return kMonsters3Lower;
    case 4: return isBossFloor(floor) ? std::span<const int>(kMonsters4Boss) : std::span<const int>(kMonsters4);
    default: return {};
  }
}
