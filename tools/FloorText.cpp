/*
 * Builds a stand-alone world for the floor generator and renders its result as text. FloorWorld
 * places the dungeon info, floor map, monster list, item table and field-effect list in its own
 * world. generate clears the per-floor lists, sets the dungeon id and runs FloorGenerator,
 * returning the start point. floorText then reads that world. It draws the cells into a grid,
 * overlays items, monsters, traps, stairs and the start in rising precedence, and puts a header
 * with the counts above it.
 */
#include "tools/FloorText.h"

#include <memory>
#include <sstream>
#include <vector>

#include "world/dungeon/DungeonInfo.h"
#include "world/dungeon/FloorGenerator.h"
#include "world/items/FloorItemTable.h"
#include "world/monsters/MonsterList.h"
#include "world/traps/FieldEffect.h"
#include "world/traps/FieldEffectList.h"

namespace floortext {

FloorWorld::FloorWorld() {
  world.dungeon = makeInWorld<DungeonInfo>();
  world.floorMap = makeInWorld<FloorMap>();
  world.monsters = makeInWorld<MonsterList>();
  world.floorItems = makeInWorld<FloorItemTable>(world);
  world.fieldEffects = makeInWorld<FieldEffectList>(world);
}

FloorPoint FloorWorld::generate(int dungeonId, int floor) {
  // Clearing first keeps a second generate on the same FloorWorld from carrying over the previous
  // floor's monsters, items and effects.
  world.monsters->clear();
  world.floorItems->clear();
  world.fieldEffects->clear();
  world.dungeon->id = dungeonId;
  return FloorGenerator(world).generate(floor);
}

FloorTile tileAt(FloorPoint position) {
  // The cast and the division both truncate toward zero, so a position just left of or above 0
  // falls in tile 0, not -1.
  return {static_cast<int>(position.x) / FloorMap::kTilePixels,
          static_cast<int>(position.y) / FloorMap::kTilePixels};
}

namespace {

// The kind comes from dungeon.floorKind. Any value other than 0, 1 or 2 prints as "unknown kind".
const char* kindName(int kind) {
  switch (kind) {
    case 0:
      return "small floor";
    case 1:
      return "ordinary floor";
    case 2:
      return "boss floor";
    default:
      return "unknown kind";
  }
}

}  // namespace

std::string floorText(const World& world, FloorPoint start, std::uint64_t seed) {
  const FloorMap& map = *world.floorMap;
  const DungeonInfo& dungeon = *world.dungeon;
  const int kind = static_cast<int>(dungeon.floorKind(map.floor));

  // Every cell starts as wall. Only room and corridor cells are overwritten, so any other cell
  // kind prints as '#'.
  std::vector<std::string> rows(FloorMap::kSize, std::string(FloorMap::kSize, '#'));
  for (int y = 0; y < FloorMap::kSize; ++y) {
    for (int x = 0; x < FloorMap::kSize; ++x) {
      const int cell = map.cellKindAt(x, y);
      if (cell == kRoomCell) rows[y][x] = '.';
      if (cell == kCorridorCell) rows[y][x] = ':';
    }
  }
  // Marked from the lowest precedence up, so that the higher one stays on a
  // shared tile.
  auto mark = [&](FloorPoint at, char symbol) {
    const FloorTile tile = tileAt(at);
    // Marks whose tile lies off the map are dropped rather than written out of range.
    if (tile.x >= 0 && tile.x < FloorMap::kSize && tile.y >= 0 && tile.y < FloorMap::kSize) {
      rows[tile.y][tile.x] = symbol;
    }
  };
  for (const FloorPoint& item : world.floorItems->positions()) mark(item, 'i');
  for (const FloorPoint& monster : world.monsters->positions()) mark(monster, 'm');
  int stairs = 0;
  // Two passes over the effects: traps first, then stairs. That way stairs win a shared tile, and
  // only stairs are counted.
  for (const auto& effect : world.fieldEffects->effects) {
    if (effect->kind != FieldEffect::kStairs) mark({effect->x, effect->y}, '^');
  }
  for (const auto& effect : world.fieldEffects->effects) {
    if (effect->kind == FieldEffect::kStairs) {
      mark({effect->x, effect->y}, '>');
      ++stairs;
    }
  }
  // The start is marked last, so it always shows.
  mark(start, 'S');

  const int effects = static_cast<int>(world.fieldEffects->effects.size());
  const FloorTile startTile = tileAt(start);
  std::ostringstream out;
  out << "dungeon " << dungeon.id << ", floor " << map.floor << ", seed " << seed << ": " << kindName(kind)
      << " (kind " << kind << ")\n";
  out << "start tile " << startTile.x << " " << startTile.y << " (pixels " << start.x << " " << start.y
      << ")\n";
  // Each room prints as x, y, w and h, separated by two spaces.
  out << "rooms " << map.rooms.size() << " (x y w h):";
  for (const FloorRoom& room : map.rooms)
    out << "  " << room.x << " " << room.y << " " << room.w << " " << room.h;
  out << "\n";
  out << "items " << world.floorItems->positions().size() << ", monsters "
      << world.monsters->positions().size() << ", field effects " << effects << " (stairs " << stairs
      << ", traps " << effects - stairs << ")\n";
  out << "key: # wall, . room, : corridor, S start, > stairs, ^ trap, m monster, i item;"
         " on a shared tile the first of S > ^ m i shows\n";
  for (const std::string& row : rows) out << row << "\n";
  return out.str();
}

}  // namespace floortext
