// One dungeon floor: 48 × 48 cells of 64 pixels that are wall, corridor or
// room; the rooms as rectangles with their exits; a fixed ring of 256 exit
// records; the current floor number; and the floor's depth-sorted draw list.
// Plain data: it holds no pictures (FloorRenderer draws it) and needs no
// world record to be made (FloorGenerator fills it). The generator writes the
// grid only through setCell, which turns a corridor cell beside a room into
// an exit and lets a room swallow a corridor that lines a whole side of it.
// Everything that moves asks it which cells are open and what can be seen
// from where.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "world/floor/DrawList.h"

// A position on the floor in pixels.
struct FloorPoint {
  double x = 0;
  double y = 0;
};

// A tile: column and row, 0-47 each on the grid.
struct FloorTile {
  int x = 0;
  int y = 0;
  bool operator==(const FloorTile&) const = default;
};

enum CellKind : int {
  kEmptyCell = 0,  // a wall
  kCorridorCell = 1,
  kRoomCell = 2,
};

struct FloorCell {
  std::uint8_t kind = kEmptyCell;
  // Bit r: the cell belongs to, or adjoins, room r. A room cell carries its
  // room's bit (or the union of rooms that widened into it), a corridor cell
  // the bits of the rooms beside it, an empty cell every bit (-1).
  int roomMask = 0;
};

// One room exit: the room cell that a corridor cell touches.
struct FloorJunction {
  bool used = false;
  int x = 0;
  int y = 0;
  // Slot indexes of the other exits of the rooms this exit belongs to.
  std::vector<int> links;
};

struct FloorRoom {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  // Slot indexes of the room's exits in the order they were made; an exit
  // may occur more than once.
  std::vector<int> exits;
};

class FloorMap {
 public:
  static constexpr int kSize = 48;
  static constexpr int kCellCount = kSize * kSize;
  static constexpr int kTilePixels = 64;
  static constexpr int kJunctionCount = 256;
  // The masks tell at most this many rooms apart.
  static constexpr int kMaxMaskRooms = 32;

  // Every cell a wall of mask 0, no rooms, every exit slot free.
  FloorMap();
  FloorMap(const FloorMap&) = delete;
  FloorMap& operator=(const FloorMap&) = delete;

  // ---- The grid ----

  // The one writer of the grid. Outside 0-47 nothing happens.
  void setCell(int x, int y, int kind, int mask);
  // 0 (a wall) for any tile outside the grid.
  int cellKindAt(int tileX, int tileY) const;
  int cellKindAtPixel(int px, int py) const;
  // Outside the grid: a copy of the always-empty corner cell.
  FloorCell cellAt(int tileX, int tileY) const;
  FloorCell cellAtPixel(int px, int py) const;
  // nullptr for an index outside the room list.
  const FloorRoom* room(int index) const;

  // ---- Sight and movement ----

  // (Sight from the player is World::isVisibleFromPlayer.)
  // In a room and sharing a room bit with it, or closer than 128 pixels.
  bool isVisibleBetween(double x1, double y1, double x2, double y2) const;
  // After a body's centre has moved from (oldX, oldY) to (x, y): keeps its
  // circle of radius r out of the walls, moving (x, y). Bits of the result: 1
  // the centre had entered a wall and the step was undone; 2 stopped on the
  // left, 8 on the right, 4 above, 16 below.
  int slideCircle(double& x, double& y, double r, double oldX, double oldY) const;

  // ---- Exits (the generator and setCell use them; tests read them) ----

  // The next free slot after the cursor, round the ring; when every slot is
  // in use the slot at the cursor is taken again as it is.
  int allocJunction(int x, int y);
  // A slot outside the ring answers a free, empty exit.
  const FloorJunction& junction(int slot) const;
  // Every slot free with an empty link list, the cursor on slot 0: the ring
  // as each new floor starts it.
  void clearJunctions();

  // The current floor number; 0 after construction, set by the generator
  // for the floor it builds.
  int floor = 0;
  // The grid has its 2304 cells (from construction on); while false the grid
  // answers walls and nothing draws it.
  bool cellsReady = false;
  std::vector<FloorCell> cells;
  std::vector<FloorRoom> rooms;
  std::array<FloorJunction, kJunctionCount> junctions;
  int junctionCursor = 0;
  DrawList drawList;

 private:
  void linkJunction(int slot, int roomIndex);
  void unlinkJunction(int slot);
  void freeJunction(int slot);
  // setCell's second half for a corridor cell: exits toward the rooms beside
  // it, then any room side the corridor now lines in full grows.
  void setCorridorCell(int x, int y);
  bool widenRoom(int roomIndex, int unionMask);
};
