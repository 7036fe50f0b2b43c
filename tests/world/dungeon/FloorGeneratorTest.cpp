// The floor generator: what must hold on every floor, checked over thousands
// of seeds, and the exact draws and layouts that scripted random numbers give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Random.h"
#include "support/ScriptedRandom.h"
#include "tests/world/FloorWorldFixture.h"
#include "tools/FloorText.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/items/FloorItemTable.h"
#include "world/monsters/MonsterList.h"
#include "world/traps/FieldEffect.h"
#include "world/traps/FieldEffectList.h"

namespace {

using testsupport::ScriptedRandom;

// What the generator's rules allow on one floor.
struct Expected {
  int maxRooms;
  int minSide;
  int minItems, maxItems;
  int minMonsters, maxMonsters;
  int fieldEffects;
  bool stairs;
};

Expected expectedFor(int dungeon, int floor) {
  const int effects = floor < 2 ? 1 : 8;
  const bool bossWithoutStairs =
      (dungeon == 2 && floor == 10) || (dungeon == 3 && floor == 15) || (dungeon == 4 && floor % 10 == 0);
  switch (DungeonInfo{dungeon}.floorKind(floor)) {
    case FloorKind::Small:
      return {1, 5, 1, 1, 1, 1, 1, true};
    case FloorKind::Boss:
      return {1, 10, 5, 7, 1, 1, effects, !bossWithoutStairs};
    case FloorKind::Ordinary:
      break;
  }
  return {6, 5, 5, 7, 6, 9, effects, true};
}

bool open(const FloorMap& map, int x, int y) { return map.cellKindAt(x, y) != kEmptyCell; }

bool inside(const FloorRoom& room, FloorTile tile) {
  return tile.x >= room.x && tile.x < room.x + room.w && tile.y >= room.y && tile.y < room.y + room.h;
}

// The open cells that a 4-neighbour walk from `from` does not reach.
int unreachableCells(const FloorMap& map, FloorTile from) {
  std::vector<bool> seen(FloorMap::kCellCount, false);
  std::vector<FloorTile> todo{from};
  seen[from.x + FloorMap::kSize * from.y] = true;
  int reached = 0;
  while (!todo.empty()) {
    const FloorTile t = todo.back();
    todo.pop_back();
    ++reached;
    for (const FloorTile step : {FloorTile{1, 0}, FloorTile{-1, 0}, FloorTile{0, 1}, FloorTile{0, -1}}) {
      const FloorTile n{t.x + step.x, t.y + step.y};
      if (!open(map, n.x, n.y) || seen[n.x + FloorMap::kSize * n.y]) continue;
      seen[n.x + FloorMap::kSize * n.y] = true;
      todo.push_back(n);
    }
  }
  int openCells = 0;
  for (int y = 0; y < FloorMap::kSize; ++y) {
    for (int x = 0; x < FloorMap::kSize; ++x) openCells += open(map, x, y);
  }
  return openCells - reached;
}

// The counts of one generated floor, for the checks on their ranges.
struct Counts {
  int rooms, items, monsters, fieldEffects;
};

Counts countsOf(const World& world) {
  return {static_cast<int>(world.floorMap->rooms.size()),
          static_cast<int>(world.floorItems->positions().size()),
          static_cast<int>(world.monsters->positions().size()),
          static_cast<int>(world.fieldEffects->effects.size())};
}

// Everything that must hold on any floor, as a list of what does not.
std::vector<std::string> problemsOf(const World& world, FloorPoint startPixel, int dungeon,
                                    int floor) {
  std::vector<std::string> problems;
  auto fail = [&](const std::string& what) { problems.push_back(what); };
  const FloorMap& map = *world.floorMap;
  const Expected expected = expectedFor(dungeon, floor);
  const Counts counts = countsOf(world);

  for (int i = 0; i < FloorMap::kSize; ++i) {
    for (const FloorTile t : {FloorTile{i, 0}, FloorTile{i, 47}, FloorTile{0, i}, FloorTile{47, i}}) {
      if (open(map, t.x, t.y))
        fail("open cell on the outer ring at " + std::to_string(t.x) + " " + std::to_string(t.y));
    }
  }

  if (counts.rooms < 1 || counts.rooms > expected.maxRooms) fail(std::to_string(counts.rooms) + " rooms");
  for (std::size_t r = 0; r < map.rooms.size(); ++r) {
    const FloorRoom& room = map.rooms[r];
    const std::string name = "room " + std::to_string(r) + " (" + std::to_string(room.x) + " " +
                             std::to_string(room.y) + " " + std::to_string(room.w) + " " +
                             std::to_string(room.h) + ")";
    if (room.x < 1 || room.y < 1 || room.x + room.w - 1 > 46 || room.y + room.h - 1 > 46)
      fail(name + " leaves 1-46");
    if (room.w < expected.minSide || room.h < expected.minSide) fail(name + " is too small");
    for (int y = room.y; y < room.y + room.h; ++y) {
      for (int x = room.x; x < room.x + room.w; ++x) {
        if (map.cellKindAt(x, y) != kRoomCell) {
          fail(name + " has a cell that is no room cell at " + std::to_string(x) + " " + std::to_string(y));
        }
      }
    }
  }
  for (int y = 0; y < FloorMap::kSize; ++y) {
    for (int x = 0; x < FloorMap::kSize; ++x) {
      const bool inAnyRoom = std::any_of(map.rooms.begin(), map.rooms.end(), [&](const FloorRoom& room) {
        return inside(room, {x, y});
      });
      if (map.cellKindAt(x, y) == kRoomCell && !inAnyRoom) {
        fail("room cell outside every room at " + std::to_string(x) + " " + std::to_string(y));
      }
      if (map.cellKindAt(x, y) == kCorridorCell && counts.rooms == 1)
        fail("a corridor on a floor of one room");
    }
  }
  if (counts.rooms == 1 && !map.rooms[0].exits.empty()) fail("exits on a floor of one room");

  const FloorTile start = floortext::tileAt(startPixel);
  if (startPixel.x != 64 * start.x + 32 || startPixel.y != 64 * start.y + 32)
    fail("start is not a tile centre");
  if (counts.rooms >= 1 && !inside(map.rooms[0], start)) fail("start outside room 0");
  if (const int lost = unreachableCells(map, start); lost > 0) {
    fail(std::to_string(lost) + " open cells unreachable from the start");
  }

  auto checkPlaced = [&](const std::vector<FloorPoint>& placed, const char* what) {
    std::set<std::pair<int, int>> tiles;
    for (const FloorPoint& p : placed) {
      const FloorTile t = floortext::tileAt(p);
      const std::string at = std::string(what) + " at " + std::to_string(t.x) + " " + std::to_string(t.y);
      if (map.cellKindAt(t.x, t.y) != kRoomCell) fail(at + " is not in a room");
      if (t == start) fail(at + " is on the start tile");
      if (!tiles.insert({t.x, t.y}).second) fail(at + " shares its tile with another " + what);
    }
  };
  checkPlaced(world.floorItems->positions(), "item");
  checkPlaced(world.monsters->positions(), "monster");
  std::vector<FloorPoint> effects;
  for (const auto& e : world.fieldEffects->effects) effects.push_back({e->x, e->y});
  checkPlaced(effects, "field effect");

  if (counts.items > expected.maxItems) fail(std::to_string(counts.items) + " items");
  if (counts.monsters > expected.maxMonsters) fail(std::to_string(counts.monsters) + " monsters");
  if (counts.fieldEffects > expected.fieldEffects)
    fail(std::to_string(counts.fieldEffects) + " field effects");
  for (std::size_t g = 0; g < world.fieldEffects->effects.size(); ++g) {
    const bool isStairs = world.fieldEffects->effects[g]->kind == FieldEffect::kStairs;
    if (isStairs != (g == 0 && expected.stairs))
      fail("field effect " + std::to_string(g) + (isStairs ? " is" : " is not") + " the stairs");
  }
  return problems;
}

using FloorGeneratorTest = FloorWorldFixture;

TEST_F(FloorGeneratorTest, EveryFloorKeepsTheRulesOverManySeeds) {
  // Every floor of dungeons 1-3 and dungeon 4 around its boss floors.
  std::vector<std::pair<int, int>> floors;
  for (int f = 1; f <= 3; ++f) floors.emplace_back(1, f);
  for (int f = 1; f <= 10; ++f) floors.emplace_back(2, f);
  for (int f = 1; f <= 15; ++f) floors.emplace_back(3, f);
  for (int f : {1, 2, 9, 10, 11, 20, 21, 30, 500, 999}) floors.emplace_back(4, f);

  std::vector<std::string> failures;
  std::set<int> roomCounts, itemCounts, monsterCounts;
  int roomyFloors = 0;  // floors where the counts are checked exactly
  for (int seed = 0; seed < 3000; ++seed) {
    const auto [dungeon, floor] = floors[static_cast<std::size_t>(seed) % floors.size()];
    platform::seedRandom(static_cast<std::uint64_t>(seed));
    const FloorPoint start = floor_.generate(dungeon, floor);
    const std::string name = "dungeon " + std::to_string(dungeon) + " floor " + std::to_string(floor) +
                             " seed " + std::to_string(seed) + ": ";
    for (const std::string& problem : problemsOf(world(), start, dungeon, floor)) {
      if (failures.size() < 10) failures.push_back(name + problem);
    }
    const Counts counts = countsOf(world());
    const Expected expected = expectedFor(dungeon, floor);
    // The picker gives up after four tries on used tiles, which a small room
    // can make happen; with 100 cells or more in every room it practically
    // never does, so there the counts must be the full ones.
    const bool roomy = std::all_of(map().rooms.begin(), map().rooms.end(),
                                   [](const FloorRoom& r) { return r.w * r.h >= 100; });
    if (roomy) {
      ++roomyFloors;
      if (counts.items < expected.minItems || counts.monsters < expected.minMonsters ||
          counts.fieldEffects != expected.fieldEffects) {
        if (failures.size() < 10) failures.push_back(name + "fewer things than drawn on a roomy floor");
      }
    }
    const int kind = static_cast<int>(DungeonInfo{dungeon}.floorKind(floor));
    if (kind == 1) roomCounts.insert(counts.rooms);
    if (kind == 1 && roomy) monsterCounts.insert(counts.monsters);
    if (kind != 0 && roomy) itemCounts.insert(counts.items);
  }
  std::ostringstream list;
  for (const std::string& f : failures) list << "\n  " << f;
  EXPECT_TRUE(failures.empty()) << "the first problems (print_floor <dungeon> <floor> <seed> shows a floor):"
                                << list.str();
  EXPECT_GT(roomyFloors, 500);
  EXPECT_EQ(roomCounts, (std::set<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(itemCounts, (std::set<int>{5, 6, 7}));
  EXPECT_EQ(monsterCounts, (std::set<int>{6, 7, 8, 9}));
}

// The cells of one kind, as (x, y) pairs.
std::set<std::pair<int, int>> cellsOfKind(const FloorMap& map, int kind) {
  std::set<std::pair<int, int>> found;
  for (int y = 0; y < FloorMap::kSize; ++y) {
    for (int x = 0; x < FloorMap::kSize; ++x) {
      if (map.cellKindAt(x, y) == kind) found.insert({x, y});
    }
  }
  return found;
}

std::vector<int> repeated(std::vector<int> part, int times) {
  std::vector<int> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(FloorGeneratorTest, AllZeroDrawsGiveTheCornerRoomAndOnlyItsStairs) {
  ScriptedRandom random;
  platform::setRandomSource(&random);
  const FloorPoint start = floor_.generate(1, 1);

  ASSERT_EQ(map().rooms.size(), 1u);
  const FloorRoom& room = map().rooms[0];
  EXPECT_EQ((std::vector<int>{room.x, room.y, room.w, room.h}), (std::vector<int>{1, 1, 5, 5}));
  EXPECT_EQ(cellsOfKind(map(), kRoomCell).size(), 25u);
  EXPECT_EQ(start.x, 96);
  EXPECT_EQ(start.y, 96);
  // Every try of the picker lands on the start tile, so after four tries
  // each the one item and monster are not placed; the stairs, the only way
  // down, take the first free tile of the room instead, with no more draws.
  EXPECT_TRUE(world().floorItems->positions().empty());
  EXPECT_TRUE(world().monsters->positions().empty());
  ASSERT_EQ(world().fieldEffects->effects.size(), 1u);
  const FieldEffect& stairs = *world().fieldEffects->effects.front();
  EXPECT_EQ(stairs.kind, FieldEffect::kStairs);
  EXPECT_EQ((std::vector<double>{stairs.x, stairs.y}), (std::vector<double>{160, 96})) << "tile (2, 1)";
  const std::vector<int> expected = joined({
      {10, 2, 3},               // rooms, items, monsters
      {40, 40, 19, 19},         // the room: x, y, w, h
      {4, 4},                   // its corridor point
      {4, 4},                   // the start
      repeated({0, 4, 4}, 12),  // room, x, y of four tries each for the item, the monster and the stairs
  });
  EXPECT_EQ(random.bounds, expected);
}

TEST_F(FloorGeneratorTest, PointsInOneColumnAreJoinedByTheVerticalLegOnly) {
  ScriptedRandom random({
      2, 0,  0,     // two rooms
      4, 1,  0, 0,  // room 0 at (5, 2), 5 x 5
      2, 2,         // its point (7, 4)
      4, 19, 0, 0,  // room 1 at (5, 20), 5 x 5
      2, 2,         // its point (7, 22)
      0, 1,         // join 0 and 1, no extra corridor
      0, 0,  1,     // room 1 joins room 0 again, no extra corridor
  });
  platform::setRandomSource(&random);
  floor_.generate(2, 2);

  ASSERT_EQ(map().rooms.size(), 2u);
  std::set<std::pair<int, int>> column;
  for (int y = 7; y <= 19; ++y) column.insert({7, y});
  EXPECT_EQ(cellsOfKind(map(), kCorridorCell), column);
  EXPECT_EQ(cellsOfKind(map(), kRoomCell).size(), 50u);
}

TEST_F(FloorGeneratorTest, ASecondRoomThatClashesSixteenTimesIsGivenUp) {
  // Room 0 fills (1, 1) to (24, 24); every later try puts a 5 x 5 room at
  // (1, 1) inside it.
  ScriptedRandom random({2, 0, 0, 0, 0, 19, 19});
  platform::setRandomSource(&random);
  floor_.generate(2, 2);

  ASSERT_EQ(map().rooms.size(), 1u);
  EXPECT_TRUE(cellsOfKind(map(), kCorridorCell).empty());
  const std::vector<int> expected = joined({
      {10, 2, 3},
      {40, 40, 19, 19},
      {23, 23},
      repeated({40, 40, 19, 19}, 16),  // the second room's tries
      {23, 23},                        // the start: no corridor draws
      repeated({0, 23, 23}, 12),       // four tries each for an item, a monster, the stairs
      repeated({0, 23, 23}, 4),        // the stairs on the first free tile, then a trap's tries
  });
  EXPECT_EQ(random.bounds, expected);
}

}  // namespace
