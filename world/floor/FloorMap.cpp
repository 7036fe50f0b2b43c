#include "world/floor/FloorMap.h"

#include <algorithm>
#include <cmath>


namespace {

constexpr int kPixels = FloorMap::kTilePixels;

bool inGrid(int x, int y) { return x >= 0 && x < FloorMap::kSize && y >= 0 && y < FloorMap::kSize; }

int cellIndex(int x, int y) { return x + FloorMap::kSize * y; }

// The tile of a pixel coordinate, rounded toward minus infinity so that
// points left of or above the grid never land in its first column or row.
int tileOf(int pixel) { return pixel >= 0 ? pixel / kPixels : -((-pixel + kPixels - 1) / kPixels); }

// Calls f(r) for every room bit r set in `mask`, lowest first, that names a
// room of the floor.
template <class F>
void forEachRoomBit(int mask, int roomCount, F f) {
  const auto bits = static_cast<unsigned>(mask);
  const int limit = std::min(roomCount, FloorMap::kMaxMaskRooms);
  for (int r = 0; r < limit; ++r) {
    if ((bits >> r) & 1u) f(r);
  }
}

void eraseAll(std::vector<int>& list, int value) { std::erase(list, value); }

}  // namespace

FloorMap::FloorMap() : cellsReady(true), cells(kCellCount, FloorCell{}) {}

// ---- The grid ----

void FloorMap::setCell(int x, int y, int kind, int mask) {
  if (!inGrid(x, y) || !cellsReady) return;
  FloorCell& cell = cells[cellIndex(x, y)];
  cell.kind = static_cast<std::uint8_t>(kind);
  // Rooms and walls make no exits.
  if (kind != kCorridorCell) {
    cell.roomMask = mask;
    return;
  }
  setCorridorCell(x, y);
}

void FloorMap::setCorridorCell(int x, int y) {
  static constexpr FloorTile kNeighbours[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  const int roomCount = static_cast<int>(rooms.size());
  int unionMask = 0;
  for (const FloorTile& step : kNeighbours) {
    const FloorCell neighbour = cellAt(x + step.x, y + step.y);
    if (neighbour.kind != kRoomCell) continue;
    unionMask |= neighbour.roomMask;
    const int slot = allocJunction(x + step.x, y + step.y);
    forEachRoomBit(neighbour.roomMask, roomCount, [&](int r) { linkJunction(slot, r); });
  }
  bool grew = false;
  forEachRoomBit(unionMask, roomCount, [&](int r) { grew = widenRoom(r, unionMask) || grew; });
  // A growth normally turned this very cell into a room cell, whose mask it
  // has written already.
  if (!grew) cells[cellIndex(x, y)].roomMask = unionMask;
}

// A corridor lining a whole side of the room is swallowed: the side moves out
// by one, and the cells beyond the new edge are set again so that corridors
// meeting it become its exits (and may widen the room once more).
bool FloorMap::widenRoom(int roomIndex, int unionMask) {
  FloorRoom& room = rooms[roomIndex];
  const auto exitCount = room.exits.size();
  if (exitCount < static_cast<std::size_t>(room.w) && exitCount < static_cast<std::size_t>(room.h)) return false;

  auto open = [this](int tx, int ty) { return cellKindAt(tx, ty) != kEmptyCell; };
  // Counted once, before any side moves. A corner exit counts for both of
  // its sides.
  int left = 0, top = 0, right = 0, bottom = 0;
  for (int slot : room.exits) {
    const FloorJunction& j = junctions[slot];
    if (j.x == room.x && open(j.x - 1, j.y)) ++left;
    if (j.y == room.y && open(j.x, j.y - 1)) ++top;
    if (j.x == room.x + room.w - 1 && open(j.x + 1, j.y)) ++right;
    if (j.y == room.y + room.h - 1 && open(j.x, j.y + 1)) ++bottom;
  }

  std::vector<FloorTile> again;
  auto queue = [&](int tx, int ty) {
    if (open(tx, ty)) again.push_back({tx, ty});
  };
  // The exits on one side: the cell beyond each becomes a room cell, the
  // cells beyond that are queued, and the exit is freed. The list is walked
  // as it was, since freeing takes exits out of it.
  auto swallowExits = [&](bool column, int line, int d) {
    const std::vector<int> walked = room.exits;
    for (std::size_t i = 0; i < walked.size(); ++i) {
      const int slot = walked[i];
      const FloorJunction& j = junctions[slot];
      if ((column ? j.x : j.y) != line) continue;
      // An exit listed twice is swallowed once.
      if (std::find(walked.begin(), walked.begin() + static_cast<std::ptrdiff_t>(i), slot) !=
          walked.begin() + static_cast<std::ptrdiff_t>(i)) {
        continue;
      }
      // Every exit's own cell beyond joins the room. The whole new line is
      // set below as well, but an exit on a cell the room came to share with
      // another room may lie outside the room's span, and its cell beyond
      // must take the union mask too.
      if (column) {
        setCell(j.x + d, j.y, kRoomCell, unionMask);
      } else {
        setCell(j.x, j.y + d, kRoomCell, unionMask);
      }
      if (column) {
        queue(j.x + 2 * d, j.y);
        if (j.y == room.y) queue(j.x + d, j.y - 1);
        if (j.y == room.y + room.h - 1) queue(j.x + d, j.y + 1);
      } else {
        queue(j.x, j.y + 2 * d);
        if (j.x == room.x) queue(j.x - 1, j.y + d);
        if (j.x == room.x + room.w - 1) queue(j.x + 1, j.y + d);
      }
      freeJunction(slot);
    }
  };

  bool grew = false;
  for (const int d : {-1, 1}) {
    const int count = d < 0 ? left : right;
    if (count < room.h) continue;
    const int column = d < 0 ? room.x : room.x + room.w - 1;
    swallowExits(true, column, d);
    // The whole new column joins the room, not only the cells opposite its
    // exits: a corner exit counts toward this side too, so a row without an
    // exit could otherwise leave a wall cell inside the room.
    for (int row = room.y; row < room.y + room.h; ++row) setCell(column + d, row, kRoomCell, unionMask);
    if (d < 0) --room.x;
    ++room.w;
    grew = true;
  }
  for (const int d : {-1, 1}) {
    const int count = d < 0 ? top : bottom;
    if (count < room.w) continue;
    const int row = d < 0 ? room.y : room.y + room.h - 1;
    swallowExits(false, row, d);
    for (int column = room.x; column < room.x + room.w; ++column) setCell(column, row + d, kRoomCell, unionMask);
    if (d < 0) --room.y;
    ++room.h;
    grew = true;
  }

  for (const FloorTile& tile : again) setCell(tile.x, tile.y, cellKindAt(tile.x, tile.y), unionMask);
  return grew;
}

int FloorMap::cellKindAt(int tileX, int tileY) const {
  if (!inGrid(tileX, tileY) || !cellsReady) return kEmptyCell;
  return cells[cellIndex(tileX, tileY)].kind;
}

int FloorMap::cellKindAtPixel(int px, int py) const { return cellKindAt(tileOf(px), tileOf(py)); }

FloorCell FloorMap::cellAt(int tileX, int tileY) const {
  if (!cellsReady) return FloorCell{kEmptyCell, -1};
  if (!inGrid(tileX, tileY)) return cells[0];
  return cells[cellIndex(tileX, tileY)];
}

FloorCell FloorMap::cellAtPixel(int px, int py) const { return cellAt(tileOf(px), tileOf(py)); }

const FloorRoom* FloorMap::room(int index) const {
  if (index < 0 || index >= static_cast<int>(rooms.size())) return nullptr;
  return &rooms[index];
}

// ---- Exits ----

int FloorMap::allocJunction(int x, int y) {
  int slot = junctionCursor;
  for (int step = 1; step < kJunctionCount; ++step) {
    const int candidate = (junctionCursor + step) % kJunctionCount;
    if (!junctions[candidate].used) {
      slot = candidate;
      break;
    }
  }
  // With every slot in use the one at the cursor is taken again as it
  // stands; a floor never comes near that many exits.
  junctionCursor = slot;
  FloorJunction& j = junctions[slot];
  j.used = true;
  j.x = x;
  j.y = y;
  return slot;
}

const FloorJunction& FloorMap::junction(int slot) const {
  static const FloorJunction kNone;
  if (slot < 0 || slot >= kJunctionCount) return kNone;
  return junctions[slot];
}

void FloorMap::clearJunctions() {
  junctionCursor = 0;
  for (FloorJunction& j : junctions) {
    j.used = false;
    j.links.clear();
  }
}

void FloorMap::linkJunction(int slot, int roomIndex) {
  FloorRoom& target = rooms[roomIndex];
  for (int other : target.exits) {
    junctions[other].links.push_back(slot);
    junctions[slot].links.push_back(other);
  }
  target.exits.push_back(slot);
}

void FloorMap::unlinkJunction(int slot) {
  for (int other : junctions[slot].links) {
    if (other != slot) eraseAll(junctions[other].links, slot);
  }
}

// A swallowed exit lies inside its room now and is no exit of any room: it
// leaves every list, so that no room keeps a slot that the next exit reuses.
void FloorMap::freeJunction(int slot) {
  FloorJunction& j = junctions[slot];
  j.used = false;
  unlinkJunction(slot);
  j.links.clear();
  for (FloorRoom& r : rooms) eraseAll(r.exits, slot);
}

// ---- Sight and movement ----

bool FloorMap::isVisibleBetween(double x1, double y1, double x2, double y2) const {
  const FloorCell from = cellAtPixel(static_cast<int>(x1), static_cast<int>(y1));
  if (from.kind == kRoomCell) {
    const FloorCell to = cellAtPixel(static_cast<int>(x2), static_cast<int>(y2));
    if ((from.roomMask & to.roomMask) != 0) return true;
  }
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  return dy * dy + dx * dx < 128.0 * 128.0;
}

int FloorMap::slideCircle(double& x, double& y, double r, double oldX, double oldY) const {
  const int col = static_cast<int>(x / kPixels);
  const int row = static_cast<int>(y / kPixels);
  const double offX = x - kPixels * col;
  const double offY = y - kPixels * row;
  const bool right = offX > kPixels / 2;
  const bool down = offY > kPixels / 2;
  // The column and row that the circle's near edge reaches.
  const int colE = static_cast<int>((right ? x + r : x - r) / kPixels);
  const int rowE = static_cast<int>((down ? y + r : y - r) / kPixels);

  if (cellKindAtPixel(static_cast<int>(x), static_cast<int>(y)) == kEmptyCell) {
    x = oldX;
    y = oldY;
    return 1;
  }

  int result = 0;
  const int leftOrRight = right ? 8 : 2;
  const int upOrDown = down ? 16 : 4;
  bool corner = false;
  if (colE != col) {
    if (rowE != row && cellKindAt(colE, rowE) == kEmptyCell && cellKindAt(colE, row) != kEmptyCell &&
        cellKindAt(col, rowE) != kEmptyCell) {
      // A convex wall corner: push the circle out along the line from it.
      corner = true;
      const double u = right ? kPixels - offX : offX;
      const double v = down ? kPixels - offY : offY;
      const double length = std::sqrt(u * u + v * v);
      // A centre exactly on the corner has no direction to be pushed in; it
      // stays where the step put it.
      if (r * r > u * u + v * v && length > 0) {
        x = kPixels * col + (right ? kPixels - r * u / length : r * u / length);
        y = kPixels * row + (down ? kPixels - r * v / length : r * v / length);
        result = leftOrRight | upOrDown;
      }
    } else if (cellKindAt(colE, row) == kEmptyCell) {
      x = kPixels * col + (right ? kPixels - r : r);
      result = leftOrRight;
    }
  }
  if (!corner && rowE != row && cellKindAt(col, rowE) == kEmptyCell) {
    y = kPixels * row + (down ? kPixels - r : r);
    result |= upOrDown;
  }

  return result;
}
