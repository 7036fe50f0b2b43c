#include "world/FloorMap.h"

#include <algorithm>

#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "world/DungeonInfo.h"
#include "world/FieldEffect.h"
#include "world/FieldEffectList.h"
#include "world/FloorItemTable.h"
#include "world/MonsterList.h"

namespace {

// Floor kinds of the dungeon tables.
constexpr int kSmallFloor = 0;
constexpr int kBossFloor = 2;

// Rooms keep at least this many empty cells between them.
constexpr int kRoomGap = 2;
constexpr int kRoomTries = 16;
constexpr int kLargestNewRoom = 24;
constexpr int kPickTries = 4;

// The boss floors whose boss's death ends the floor, so they have no stairs.
bool floorHasStairs(int dungeonId, int floor) {
  switch (dungeonId) {
    case 2: return floor != 10;
    case 3: return floor != 15;
    case 4: return floor % 10 != 0 && floor > 0;
    default: return true;
  }
}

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

bool clashes(const FloorRoom& a, const FloorRoom& c) {
  return a.x - kRoomGap < c.x + c.w && c.x - kRoomGap < a.x + a.w && a.y - kRoomGap < c.y + c.h &&
         c.y - kRoomGap < a.y + a.h;
}

}  // namespace

FloorPoint FloorMap::generate() {
  junctionCursor = 0;
  for (FloorJunction& j : junctions) {
    j.used = false;
    j.links.clear();
  }
  return tileCentre(build());
}

FloorTile FloorMap::build() {
  const DungeonInfo noDungeon;
  const DungeonInfo& dungeon =
      gameContext != nullptr && gameContext->dungeon != nullptr ? *gameContext->dungeon : noDungeon;

  // Counts. Every draw is taken even where the floor kind overrides it.
  int roomCount = (GetRandomUpTo(10) + 1) / 2 + 1;
  int itemCount = GetRandomUpTo(2) + 5;
  int monsterCount = GetRandomUpTo(3) + 6;
  int minSide = 5;
  int fieldEffectCount = floor < 2 ? 1 : 8;
  const int kind = dungeon.floorKind(floor);
  if (kind == kSmallFloor) {
    itemCount = 1;
    fieldEffectCount = 1;
  }
  if (kind == kBossFloor) minSide = 10;
  if (kind == kSmallFloor || kind == kBossFloor) {
    roomCount = 1;
    monsterCount = 1;
  }

  // Rooms.
  rooms.resize(roomCount);
  for (FloorRoom& r : rooms) r.exits.clear();
  std::fill(cells.begin(), cells.end(), FloorCell{kEmptyCell, -1});
  std::vector<FloorTile> points;
  for (int j = 0; j < roomCount; ++j) {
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
          setCell(column, row, kRoomCell, 1 << j);
        }
      }
      points.push_back(randomCellOf(candidate));
      placed = true;
    }
    if (!placed) {
      // The floor keeps the rooms made so far.
      roomCount = j;
      rooms.resize(j);
      break;
    }
  }

  // Corridors: a chain through the rooms, the last room joined to one more,
  // and extra corridors with falling chance.
  if (roomCount >= 2) {
    auto randomOther = [&](int i) {
      const int r = GetRandomUpTo(roomCount - 2);
      return r >= i ? r + 1 : r;
    };
    auto join = [&](int i, int k) {
      const bool iLeft = points[i].x < points[k].x;
      const FloorTile a = iLeft ? points[i] : points[k];
      const FloorTile b = iLeft ? points[k] : points[i];
      const bool upperFirst = GetRandomUpTo(1) == 0;
      const int legRow = upperFirst ? a.y : b.y;
      for (int column = a.x; column <= b.x; ++column) {
        if (cellKindAt(column, legRow) == kEmptyCell) setCell(column, legRow, kCorridorCell, 0);
      }
      const bool iAbove = points[i].y < points[k].y;
      const FloorTile c = iAbove ? points[i] : points[k];
      const FloorTile d = iAbove ? points[k] : points[i];
      const int legColumn = upperFirst ? b.x : a.x;
      // The last row is the other room's point, a room cell.
      for (int row = c.y; row < d.y; ++row) {
        if (cellKindAt(legColumn, row) == kEmptyCell) setCell(legColumn, row, kCorridorCell, 0);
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

  // The start, in room 0 as the corridors have left it.
  const FloorTile start = randomCellOf(rooms[0]);

  // Population: each kind keeps its own list of used tiles, starting with
  // the start tile, so nothing lies where the heroine appears.
  FloorTile tile;
  std::vector<FloorTile> used{start};
  for (int n = 0; n < itemCount && pickFreeTile(rooms, used, tile); ++n) {
    used.push_back(tile);
    const FloorPoint at = tileCentre(tile);
    if (gameContext != nullptr && gameContext->floorItems != nullptr) gameContext->floorItems->dropRandom(at.x, at.y);
  }
  used.assign(1, start);
  for (int n = 0; n < monsterCount && pickFreeTile(rooms, used, tile); ++n) {
    used.push_back(tile);
    const FloorPoint at = tileCentre(tile);
    if (gameContext != nullptr && gameContext->monsters != nullptr) gameContext->monsters->spawn(at.x, at.y);
  }
  used.assign(1, start);
  const bool stairs = floorHasStairs(dungeon.id, floor);
  for (int g = 0; g < fieldEffectCount && pickFreeTile(rooms, used, tile); ++g) {
    used.push_back(tile);
    const FloorPoint at = tileCentre(tile);
    const int effectKind = g == 0 && stairs ? FieldEffect::kStairs : FieldEffect::kRandomTrap;
    if (gameContext != nullptr && gameContext->fieldEffects != nullptr) {
      gameContext->fieldEffects->effects.push_back(FieldEffect::create(at.x, at.y, effectKind));
    }
  }
  return start;
}
