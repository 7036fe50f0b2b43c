#include "world/dungeon/FloorGenerator.h"

#include <algorithm>

#include "platform/Platform.h"
#include "world/World.h"
#include "world/items/FloorItemTable.h"
#include "world/monsters/MonsterList.h"
#include "world/traps/FieldEffect.h"
#include "world/traps/FieldEffectList.h"

namespace {

// Rooms keep at least this many empty cells between them.
constexpr int kRoomGap = 2;
constexpr int kRoomTries = 16;
constexpr int kLargestNewRoom = 24;
constexpr int kPickTries = 4;

// The descriptor of a world that has none: an unknown dungeon.
const DungeonInfo kNoDungeon;

FloorPoint tileCentre(const FloorTile& tile) {
  return {static_cast<double>(FloorMap::kTilePixels * tile.x + FloorMap::kTilePixels / 2),
          static_cast<double>(FloorMap::kTilePixels * tile.y + FloorMap::kTilePixels / 2)};
}

FloorTile randomCellOf(const FloorRoom& room) {
  const int x = room.x + GetRandomUpTo(room.w - 1);
  const int y = room.y + GetRandomUpTo(room.h - 1);
  return {x, y};
}

// A random tile of a random room that is not yet in `used`; four tries.
bool pickFreeTile(const std::vector<FloorRoom>& rooms, const std::vector<FloorTile>& used, FloorTile& out) {
  for (int attempt = 0; attempt < kPickTries; ++attempt) {
    const int index = GetRandomUpTo(static_cast<int>(rooms.size()) - 1);
    const FloorTile tile = randomCellOf(rooms[index]);
    if (std::find(used.begin(), used.end(), tile) == used.end()) {
      out = tile;
      return true;
    }
  }
  return false;
}

// The first tile of the rooms, row by row, that is not in `used`; no draws.
bool firstFreeTile(const std::vector<FloorRoom>& rooms, const std::vector<FloorTile>& used, FloorTile& out) {
  for (const FloorRoom& room : rooms) {
    for (int y = room.y; y < room.y + room.h; ++y) {
      for (int x = room.x; x < room.x + room.w; ++x) {
        if (std::find(used.begin(), used.end(), FloorTile{x, y}) == used.end()) {
          out = {x, y};
          return true;
        }
      }
    }
  }
  return false;
}

bool clashes(const FloorRoom& a, const FloorRoom& c) {
  return a.x - kRoomGap < c.x + c.w && c.x - kRoomGap < a.x + a.w && a.y - kRoomGap < c.y + c.h &&
         c.y - kRoomGap < a.y + a.h;
}

}  // namespace

FloorGenerator::FloorGenerator(World& world)
    : world_(world),
      map_(*world.floorMap),
      dungeon_(world.dungeon != nullptr ? *world.dungeon : kNoDungeon) {}

FloorPoint FloorGenerator::generate(int floor) {
  map_.floor = floor;
  map_.clearJunctions();
  Counts counts = drawCounts(floor);
  layRooms(counts);
  digCorridors(counts.rooms);
  const FloorTile start = chooseStart();
  populate(counts, start, floor);
  return tileCentre(start);
}

FloorGenerator::Counts FloorGenerator::drawCounts(int floor) const {
  Counts counts;
  counts.rooms = (GetRandomUpTo(10) + 1) / 2 + 1;
  counts.items = GetRandomUpTo(2) + 5;
  counts.monsters = GetRandomUpTo(3) + 6;
  counts.minSide = 5;
  counts.fieldEffects = floor < 2 ? 1 : 8;
  const FloorKind kind = dungeon_.floorKind(floor);
  if (kind == FloorKind::Small) {
    counts.items = 1;
    counts.fieldEffects = 1;
  }
  if (kind == FloorKind::Boss) counts.minSide = 10;
  if (kind == FloorKind::Small || kind == FloorKind::Boss) {
    counts.rooms = 1;
    counts.monsters = 1;
  }
  return counts;
}

void FloorGenerator::layRooms(Counts& counts) {
  std::vector<FloorRoom>& rooms = map_.rooms;
  const int minSide = counts.minSide;
  rooms.resize(counts.rooms);
  for (FloorRoom& r : rooms) r.exits.clear();
  std::fill(map_.cells.begin(), map_.cells.end(), FloorCell{kEmptyCell, -1});
  points_.clear();
  for (int j = 0; j < counts.rooms; ++j) {
    bool placed = false;
    for (int attempt = 0; attempt < kRoomTries && !placed; ++attempt) {
      FloorRoom candidate;
      candidate.x = GetRandomUpTo(45 - minSide) + 1;
      candidate.y = GetRandomUpTo(45 - minSide) + 1;
      // Never past column or row 46.
      candidate.w = minSide + (candidate.x < kLargestNewRoom ? GetRandomUpTo(kLargestNewRoom - minSide)
                                                             : GetRandomUpTo(47 - candidate.x - minSide));
      candidate.h = minSide + (candidate.y < kLargestNewRoom ? GetRandomUpTo(kLargestNewRoom - minSide)
                                                             : GetRandomUpTo(47 - candidate.y - minSide));
      const bool clash = std::any_of(rooms.begin(), rooms.begin() + j,
                                     [&](const FloorRoom& earlier) { return clashes(candidate, earlier); });
      if (clash) continue;
      rooms[j].x = candidate.x;
      rooms[j].y = candidate.y;
      rooms[j].w = candidate.w;
      rooms[j].h = candidate.h;
      for (int row = candidate.y; row < candidate.y + candidate.h; ++row) {
        for (int column = candidate.x; column < candidate.x + candidate.w; ++column) {
          map_.setCell(column, row, kRoomCell, 1 << j);
        }
      }
      points_.push_back(randomCellOf(candidate));
      placed = true;
    }
    if (!placed) {
      // The floor keeps the rooms made so far.
      counts.rooms = j;
      rooms.resize(j);
      break;
    }
  }
}

// A chain through the rooms, the last room joined to one more, and extra
// corridors with falling chance.
void FloorGenerator::digCorridors(int roomCount) {
  if (roomCount < 2) return;
  auto randomOther = [&](int i) {
    const int r = GetRandomUpTo(roomCount - 2);
    return r >= i ? r + 1 : r;
  };
  auto join = [&](int i, int k) {
    const bool iLeft = points_[i].x < points_[k].x;
    const FloorTile a = iLeft ? points_[i] : points_[k];
    const FloorTile b = iLeft ? points_[k] : points_[i];
    const bool upperFirst = GetRandomUpTo(1) == 0;
    const int legRow = upperFirst ? a.y : b.y;
    for (int column = a.x; column <= b.x; ++column) {
      if (map_.cellKindAt(column, legRow) == kEmptyCell) map_.setCell(column, legRow, kCorridorCell, 0);
    }
    const bool iAbove = points_[i].y < points_[k].y;
    const FloorTile c = iAbove ? points_[i] : points_[k];
    const FloorTile d = iAbove ? points_[k] : points_[i];
    const int legColumn = upperFirst ? b.x : a.x;
    // The last row is the other room's point, a room cell.
    for (int row = c.y; row < d.y; ++row) {
      if (map_.cellKindAt(legColumn, row) == kEmptyCell) map_.setCell(legColumn, row, kCorridorCell, 0);
    }
  };
  for (int i = 0; i < roomCount; ++i) {
    int k = i + 1 < roomCount ? i + 1 : randomOther(i);
    join(i, k);
    while (GetRandomUpTo(3) == 0) {
      k = randomOther(i);
      join(i, k);
    }
  }
}

FloorTile FloorGenerator::chooseStart() const { return randomCellOf(map_.rooms[0]); }

// Each kind keeps its own list of used tiles, starting with the start tile,
// so nothing lies where the heroine appears.
void FloorGenerator::populate(const Counts& counts, FloorTile start, int floor) {
  const std::vector<FloorRoom>& rooms = map_.rooms;
  FloorTile tile;
  std::vector<FloorTile> used{start};
  for (int n = 0; n < counts.items && pickFreeTile(rooms, used, tile); ++n) {
    used.push_back(tile);
    const FloorPoint at = tileCentre(tile);
    if (world_.floorItems != nullptr) world_.floorItems->dropRandom(at.x, at.y);
  }
  used.assign(1, start);
  for (int n = 0; n < counts.monsters && pickFreeTile(rooms, used, tile); ++n) {
    used.push_back(tile);
    const FloorPoint at = tileCentre(tile);
    if (world_.monsters != nullptr) world_.monsters->spawn(world_, at.x, at.y);
  }
  used.assign(1, start);
  // A boss floor ends with its boss's death, so it has no stairs.
  const bool stairs = !dungeon_.isBossFloor(floor);
  for (int g = 0; g < counts.fieldEffects; ++g) {
    // The stairs are the floor's only way down: when every try lands on a
    // used tile they take the first free one, so no floor leaves her stuck.
    // The fallback draws nothing, so every other floor comes out the same.
    const bool placed =
        pickFreeTile(rooms, used, tile) || (g == 0 && stairs && firstFreeTile(rooms, used, tile));
    if (!placed) break;
    used.push_back(tile);
    const FloorPoint at = tileCentre(tile);
    const int effectKind = g == 0 && stairs ? FieldEffect::kStairs : FieldEffect::kRandomTrap;
    if (world_.fieldEffects != nullptr) {
      world_.fieldEffects->effects.push_back(FieldEffect::create(world_, at.x, at.y, effectKind));
    }
  }
}
