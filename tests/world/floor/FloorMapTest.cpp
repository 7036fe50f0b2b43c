// The floor map's grid, room exits, sight and movement, on small floors laid
// by hand through setCell as the generator lays them. The map is plain data:
// no platform, no pictures, only a world record with a camera of its own for
// the units that move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "frame/Camera.h"
#include "support/Constants.h"
#include "world/World.h"
#include "world/floor/FloorMap.h"
#include "world/units/Unit.h"

namespace {

using Tiles = std::vector<FloorTile>;

// The map as a fresh floor starts it: every cell a wall, no rooms, every
// exit slot free with the cursor on slot 0.
void clearFloor(FloorMap& map) {
  std::fill(map.cells.begin(), map.cells.end(), FloorCell{kEmptyCell, -1});
  map.rooms.clear();
  map.junctionCursor = 0;
  for (FloorJunction& j : map.junctions) {
    j.used = false;
    j.links.clear();
  }
}

// Room cells carrying the new room's bit, as the generator makes them.
int addRoom(FloorMap& map, int x, int y, int w, int h) {
  const int index = static_cast<int>(map.rooms.size());
  map.rooms.push_back(FloorRoom{x, y, w, h, {}});
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column) map.setCell(column, row, kRoomCell, 1 << index);
  }
  return index;
}

void layCorridor(FloorMap& map, const Tiles& tiles) {
  for (const FloorTile& t : tiles) map.setCell(t.x, t.y, kCorridorCell, 0);
}

Tiles exitTiles(const FloorMap& map, int room) {
  Tiles tiles;
  for (int slot : map.rooms[room].exits) tiles.push_back({map.junction(slot).x, map.junction(slot).y});
  return tiles;
}

std::vector<std::pair<int, int>> snapshot(const FloorMap& map) {
  std::vector<std::pair<int, int>> cells;
  for (const FloorCell& c : map.cells) cells.emplace_back(c.kind, c.roomMask);
  return cells;
}

// No room lists a free slot, and no live exit links to one: a freed slot
// handed out again must not turn up as an exit of a room it never touched.
::testing::AssertionResult listsOnlyLiveExits(const FloorMap& map) {
  for (std::size_t r = 0; r < map.rooms.size(); ++r) {
    for (int slot : map.rooms[r].exits) {
      if (!map.junction(slot).used) return ::testing::AssertionFailure() << "room " << r << " lists free slot " << slot;
    }
  }
  for (int slot = 0; slot < FloorMap::kJunctionCount; ++slot) {
    if (!map.junction(slot).used) continue;
    for (int other : map.junction(slot).links) {
      if (!map.junction(other).used) {
        return ::testing::AssertionFailure() << "slot " << slot << " links to free slot " << other;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Every cell of the room's rectangle is a room cell carrying its bit.
::testing::AssertionResult rectangleIsRoom(const FloorMap& map, int room) {
  const FloorRoom& r = map.rooms[room];
  for (int row = r.y; row < r.y + r.h; ++row) {
    for (int column = r.x; column < r.x + r.w; ++column) {
      const FloorCell c = map.cellAt(column, row);
      if (c.kind != kRoomCell || (c.roomMask & (1 << room)) == 0) {
        return ::testing::AssertionFailure() << "cell (" << column << ", " << row << ") of room " << room
                                             << " has kind " << int(c.kind) << ", mask " << c.roomMask;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

void expectRoom(const FloorMap& map, int room, int x, int y, int w, int h) {
  const FloorRoom& r = map.rooms[room];
  EXPECT_EQ(r.x, x) << "room " << room;
  EXPECT_EQ(r.y, y) << "room " << room;
  EXPECT_EQ(r.w, w) << "room " << room;
  EXPECT_EQ(r.h, h) << "room " << room;
}

class FloorMapWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    camera.setAngles(0, kDungeonPitch);
    camera.setPosition(800, 672);
    world.floorMap = makeInWorld<FloorMap>();
    clearFloor(map());
  }

  FloorMap& map() { return *world.floorMap; }

  Camera camera;
  World world{&camera};
};

// ---- The grid and its exits ----

TEST_F(FloorMapWorld, WritesOutsideTheGridChangeNothingAndReadsThereAnswerWall) {
  addRoom(map(), 1, 1, 4, 4);
  addRoom(map(), 42, 42, 5, 5);
  const auto before = snapshot(map());
  for (const FloorTile t : {FloorTile{48, 5}, FloorTile{5, -1}, FloorTile{-1, 5}, FloorTile{5, 48}, FloorTile{48, 47}}) {
    for (const int kind : {kCorridorCell, kRoomCell}) {
      SCOPED_TRACE(testing::Message() << "(" << t.x << ", " << t.y << ") kind " << kind);
      map().setCell(t.x, t.y, kind, 1);
      EXPECT_EQ(snapshot(map()), before);
      EXPECT_EQ(map().junctionCursor, 0);
      EXPECT_TRUE(map().rooms[0].exits.empty());
      EXPECT_TRUE(map().rooms[1].exits.empty());
      EXPECT_EQ(map().cellKindAt(t.x, t.y), kEmptyCell);
      EXPECT_EQ(map().cellAt(t.x, t.y).roomMask, -1);
    }
  }
}

TEST_F(FloorMapWorld, RoomsAndExitSlotsOutsideTheirRangesAnswerNothing) {
  addRoom(map(), 1, 1, 4, 4);
  EXPECT_EQ(map().room(0), &map().rooms[0]);
  for (const int index : {-1, 1, 32}) EXPECT_EQ(map().room(index), nullptr) << "room " << index;
  for (const int slot : {-1, FloorMap::kJunctionCount}) {
    EXPECT_FALSE(map().junction(slot).used) << "slot " << slot;
    EXPECT_TRUE(map().junction(slot).links.empty()) << "slot " << slot;
  }
}

TEST_F(FloorMapWorld, CorridorBesideTwoRoomsJoinsBothAndLinksEachExitIntoEveryRoomItsCellCarries) {
  addRoom(map(), 2, 2, 3, 3);  // columns 2-4
  addRoom(map(), 6, 2, 3, 3);  // columns 6-8
  layCorridor(map(), {{3, 5}, {7, 5}});  // one exit below each room: slots 1 and 2
  EXPECT_EQ(exitTiles(map(), 0), (Tiles{{3, 4}}));
  EXPECT_EQ(exitTiles(map(), 1), (Tiles{{7, 4}}));

  // Between the rooms: the right neighbour is looked at first.
  layCorridor(map(), {{5, 3}});
  EXPECT_EQ(map().cellAt(5, 3).kind, kCorridorCell);
  EXPECT_EQ(map().cellAt(5, 3).roomMask, 0b11);
  EXPECT_EQ(map().rooms[1].exits, (std::vector<int>{2, 3}));
  EXPECT_EQ(map().rooms[0].exits, (std::vector<int>{1, 4}));
  EXPECT_EQ(exitTiles(map(), 1), (Tiles{{7, 4}, {6, 3}}));
  EXPECT_EQ(exitTiles(map(), 0), (Tiles{{3, 4}, {4, 3}}));

  // A room cell that both rooms have come to share (as after a widening):
  // the exit on it belongs to both and links to the exits of both.
  map().setCell(5, 4, kRoomCell, 0b11);
  layCorridor(map(), {{5, 5}});
  EXPECT_EQ(map().cellAt(5, 5).roomMask, 0b11);
  EXPECT_EQ(map().rooms[0].exits, (std::vector<int>{1, 4, 5}));
  EXPECT_EQ(map().rooms[1].exits, (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(map().junction(5).links, (std::vector<int>{1, 4, 2, 3}));
  // The exits of one room form a complete graph.
  EXPECT_EQ(map().junction(1).links, (std::vector<int>{4, 5}));
  EXPECT_EQ(map().junction(4).links, (std::vector<int>{1, 5}));
  EXPECT_EQ(map().junction(2).links, (std::vector<int>{3, 5}));
  EXPECT_EQ(map().junction(3).links, (std::vector<int>{2, 5}));
  for (int r : {0, 1}) expectRoom(map(), r, 2 + 4 * r, 2, 3, 3);

  // A corridor that touches no room makes no exit and carries no bit.
  const int cursor = map().junctionCursor;
  layCorridor(map(), {{20, 20}});
  EXPECT_EQ(map().cellAt(20, 20).roomMask, 0);
  EXPECT_EQ(map().junctionCursor, cursor);
}

TEST_F(FloorMapWorld, CorridorLiningARoomsWholeRightSideWidensTheRoomByOneColumn) {
  addRoom(map(), 2, 2, 3, 3);  // columns 2-4, rows 2-4
  layCorridor(map(), {{6, 3}});  // goes on to the right, beyond the lining corridor
  layCorridor(map(), {{5, 2}, {5, 3}});
  expectRoom(map(), 0, 2, 2, 3, 3);
  EXPECT_EQ(exitTiles(map(), 0), (Tiles{{4, 2}, {4, 3}}));

  layCorridor(map(), {{5, 4}});
  expectRoom(map(), 0, 2, 2, 4, 3);
  for (int row = 2; row <= 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(map().cellAt(5, row).kind, kRoomCell);
    EXPECT_EQ(map().cellAt(5, row).roomMask, 0b1);
  }
  // The three swallowed exits are free; the corridor beyond meets the new
  // edge and makes the room's one exit there.
  for (int slot : {1, 2, 3}) EXPECT_FALSE(map().junction(slot).used) << slot;
  EXPECT_EQ(exitTiles(map(), 0), (Tiles{{5, 3}}));
  EXPECT_EQ(map().cellAt(6, 3).kind, kCorridorCell);
  EXPECT_EQ(map().cellAt(6, 3).roomMask, 0b1);
  EXPECT_TRUE(listsOnlyLiveExits(map()));
}

TEST_F(FloorMapWorld, CorridorBetweenTwoRoomsIsSwallowedByBothWhichThenShareItsColumn) {
  addRoom(map(), 2, 2, 3, 3);  // columns 2-4
  addRoom(map(), 6, 2, 3, 3);  // columns 6-8
  layCorridor(map(), {{5, 2}, {5, 3}, {5, 4}});

  expectRoom(map(), 0, 2, 2, 4, 3);
  expectRoom(map(), 1, 5, 2, 4, 3);
  // The column, and the edges the rooms met each other at, carry both bits.
  for (int column = 2; column <= 8; ++column) {
    for (int row = 2; row <= 4; ++row) {
      SCOPED_TRACE(testing::Message() << "(" << column << ", " << row << ")");
      EXPECT_EQ(map().cellAt(column, row).kind, kRoomCell);
      EXPECT_EQ(map().cellAt(column, row).roomMask, column >= 4 && column <= 6 ? 0b11 : 1 << (column / 5));
    }
  }
  EXPECT_TRUE(map().rooms[0].exits.empty());
  EXPECT_TRUE(map().rooms[1].exits.empty());
  EXPECT_TRUE(listsOnlyLiveExits(map()));
}

TEST_F(FloorMapWorld, RoomWithFewerExitsThanAFullSideNeedsKeepsItsSize) {
  struct Case {
    const char* name;
    Tiles corridor;
  };
  // The room spans columns 2-6 and rows 2-6.
  const Case cases[] = {
      {"four of five cells of the right side", {{7, 2}, {7, 3}, {7, 4}, {7, 5}}},
      {"four of five cells of the top", {{3, 1}, {4, 1}, {5, 1}, {6, 1}}},
      {"two on the left, two below", {{1, 3}, {1, 5}, {3, 7}, {5, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearFloor(map());
    addRoom(map(), 2, 2, 5, 5);
    layCorridor(map(), c.corridor);
    expectRoom(map(), 0, 2, 2, 5, 5);
    EXPECT_EQ(map().rooms[0].exits.size(), 4u);
    for (const FloorTile& t : c.corridor) EXPECT_EQ(map().cellAt(t.x, t.y).kind, kCorridorCell);
  }
}

// A corridor down onto the room's top-right corner makes an exit in the
// right column whose outward neighbour is open, so it counts toward the
// right side: two corridor cells beside rows 2 and 3 are then enough for the
// side of three rows to grow, though row 4 has no exit of its own.
TEST_F(FloorMapWorld, SideGrownThroughACornerExitLeavesNoWallInsideTheRoom) {
  addRoom(map(), 2, 2, 3, 3);  // columns 2-4, rows 2-4
  layCorridor(map(), {{4, 1}, {5, 2}, {5, 3}});

  expectRoom(map(), 0, 2, 2, 4, 3);
  EXPECT_TRUE(rectangleIsRoom(map(), 0));
  EXPECT_TRUE(listsOnlyLiveExits(map()));
}

// Room 1 has come to share room 0's right column; the exit on the shared
// corner cell belongs to both. Room 0 grows upward and swallows it.
TEST_F(FloorMapWorld, SwallowedExitLeavesTheListsOfEveryRoomThatHeldIt) {
  addRoom(map(), 2, 2, 3, 3);  // columns 2-4
  addRoom(map(), 5, 2, 2, 3);  // columns 5-6, widened into column 4
  map().rooms[1].x = 4;
  map().rooms[1].w = 3;
  for (int row = 2; row <= 4; ++row) map().setCell(4, row, kRoomCell, 0b11);

  layCorridor(map(), {{2, 1}, {3, 1}});
  ASSERT_EQ(map().rooms[0].exits.size(), 2u);
  layCorridor(map(), {{4, 1}});  // the third exit lines the top; it is on the shared cell

  expectRoom(map(), 0, 2, 1, 3, 4);
  expectRoom(map(), 1, 4, 2, 3, 3);
  EXPECT_FALSE(map().junction(3).used);
  EXPECT_TRUE(map().rooms[0].exits.empty());
  EXPECT_TRUE(map().rooms[1].exits.empty());
  EXPECT_TRUE(listsOnlyLiveExits(map()));
  EXPECT_TRUE(rectangleIsRoom(map(), 0));
}

// Room 0 has come to share the cell below its bottom-right corner (as after
// a neighbour's widening): (4, 5) is a room cell carrying room 0's bit,
// outside the room's rows 2-4. A corridor beside it makes an exit there that
// lies in the right column but outside the room's span. When the right side
// grows, every exit's cell beyond becomes a room cell with the union mask,
// this one too, and the whole new column within the span joins the room.
TEST_F(FloorMapWorld, SideThatGrowsSetsTheCellBeyondAnExitOutsideItsSpan) {
  addRoom(map(), 2, 2, 3, 3);  // columns 2-4, rows 2-4
  map().setCell(4, 5, kRoomCell, 0b1);
  layCorridor(map(), {{5, 5}});
  ASSERT_EQ(exitTiles(map(), 0), (Tiles{{4, 5}}));
  ASSERT_EQ(map().cellAt(5, 5).kind, kCorridorCell);
  layCorridor(map(), {{5, 2}, {5, 3}});  // the third exit on the right side

  expectRoom(map(), 0, 2, 2, 4, 3);
  EXPECT_TRUE(rectangleIsRoom(map(), 0));
  // The exit outside the span: its cell beyond took the room kind and the
  // mask u of the corridor cell that made the side grow.
  EXPECT_EQ(map().cellAt(5, 5).kind, kRoomCell);
  EXPECT_EQ(map().cellAt(5, 5).roomMask, 0b1);
  EXPECT_EQ(map().cellAt(5, 4).kind, kRoomCell) << "the new column's row without an exit";
  EXPECT_TRUE(map().rooms[0].exits.empty());
  EXPECT_TRUE(listsOnlyLiveExits(map()));
}

TEST_F(FloorMapWorld, ExitSlotsGoRoundTheRingAndTheCursorSlotIsRetakenWhenAllAreInUse) {
  EXPECT_EQ(map().allocJunction(1, 1), 1);
  for (int n = 2; n < FloorMap::kJunctionCount; ++n) ASSERT_EQ(map().allocJunction(n % 40 + 1, 1), n);
  EXPECT_EQ(map().allocJunction(3, 4), 0);  // the 256th
  // Every slot in use: the one at the cursor is taken again.
  EXPECT_EQ(map().allocJunction(7, 8), 0);
  EXPECT_EQ(map().junction(0).x, 7);
  EXPECT_EQ(map().junction(0).y, 8);
  EXPECT_EQ(map().allocJunction(9, 9), 0);

  // Free slots are found going on from the cursor, round past slot 255.
  map().junctions[200].used = false;
  map().junctions[100].used = false;
  EXPECT_EQ(map().allocJunction(2, 2), 100);
  EXPECT_EQ(map().allocJunction(2, 3), 200);
  map().junctions[50].used = false;
  EXPECT_EQ(map().allocJunction(2, 4), 50);
  EXPECT_TRUE(map().junction(50).used);
  EXPECT_EQ(map().junctionCursor, 50);
}

// ---- Sight ----

TEST_F(FloorMapWorld, SightIsTheWholeRoomFromInsideItElse128Pixels) {
  addRoom(map(), 2, 2, 3, 3);  // pixels 128-319
  addRoom(map(), 6, 2, 3, 3);  // pixels 384-575; column 5 is a wall
  layCorridor(map(), {{3, 5}});  // a doorway below room 0: pixels (192-255, 320-383)
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    bool seen;
  };
  const Case cases[] = {
      {"other room, 127 apart", 300, 200, 427, 200, true},
      {"other room, 128 apart", 300, 200, 428, 200, false},
      {"same room, far apart", 140, 140, 310, 310, true},
      {"room to its doorway", 224, 140, 224, 352, true},
      {"doorway into its room, far", 224, 352, 224, 140, false},
      {"doorway into its room, near", 224, 352, 224, 240, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(map().isVisibleBetween(c.x1, c.y1, c.x2, c.y2), c.seen);
  }
}

// ---- Movement ----

// A horizontal corridor along row 10 (pixels 640-703), columns 5-15, and a
// corridor up from its column 13 (pixels 832-895) through rows 5-9. The
// walls beside that column give the corridor two convex corners, at
// (832, 640) and (896, 640).
class FloorMapMovement : public FloorMapWorld {
 protected:
  void SetUp() override {
    FloorMapWorld::SetUp();
    for (int column = 5; column <= 15; ++column) layCorridor(map(), {{column, 10}});
    for (int row = 5; row <= 9; ++row) layCorridor(map(), {{13, row}});
  }

  // Puts the unit at (x, y) as its step left it, coming from (oldX, oldY).
  int step(Unit& unit, double oldX, double oldY, double x, double y) {
    unit.x = x;
    unit.y = y;
    const int stopped = map().slideCircle(unit.x, unit.y, unit.radius, oldX, oldY);
    unit.updateDepth();
    return stopped;
  }
};

TEST_F(FloorMapMovement, UnitSlidesAlongCorridorWallsAndIsPutBackOutOfAWall) {
  struct Case {
    const char* name;
    double fromX, fromY, dx, dy;
    double x, y;
    int result;
  };
  // Radius 20 in column 12 (pixels 768-831) between the wall rows 9 and 11.
  const Case cases[] = {
      {"free", 800, 672, 3, 5, 803, 677, 0},
      {"exactly 20 below the upper wall", 800, 672, 3, -12, 803, 660, 0},
      {"21 above the lower wall", 800, 672, 3, 11, 803, 683, 0},
      {"toward the upper wall", 800, 672, 3, -15, 803, 660, 4},
      {"toward the lower wall", 800, 672, 3, 15, 803, 684, 16},
      {"against the corridor's right end", 1000, 672, 10, 0, 1004, 672, 8},
      {"against the corridor's left end", 344, 672, -10, 0, 340, 672, 2},
      {"centre into the wall above", 800, 672, 0, -52, 800, 672, 1},
      {"centre into the wall below", 800, 672, -5, 40, 800, 672, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Unit unit(world, c.fromX, c.fromY, 20);
    EXPECT_EQ(step(unit, c.fromX, c.fromY, c.fromX + c.dx, c.fromY + c.dy), c.result);
    EXPECT_DOUBLE_EQ(unit.x, c.x);
    EXPECT_DOUBLE_EQ(unit.y, c.y);
    // The key follows the new position (yaw 0: the row in pixels).
    EXPECT_EQ(unit.depth, static_cast<int>(c.y));
  }
}

TEST_F(FloorMapMovement, ConvexCornerPushesTheCircleOutAlongTheLineFromTheCorner) {
  struct Case {
    const char* name;
    double x, y;            // where the step put the centre, in tile (13, 10)
    double cornerX, cornerY;
    int result;
  };
  const Case cases[] = {
      {"upper left corner", 842, 652, 832, 640, 2 | 4},
      {"upper right corner", 886, 652, 896, 640, 8 | 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Unit unit(world, 864, 672, 20);
    EXPECT_EQ(step(unit, 864, 672, c.x, c.y), c.result);
    const double dx = unit.x - c.cornerX;
    const double dy = unit.y - c.cornerY;
    EXPECT_NEAR(std::hypot(dx, dy), 20.0, 1e-9);
    // Still on the ray from the corner through where the step put it.
    EXPECT_NEAR(dx * (c.y - c.cornerY) - dy * (c.x - c.cornerX), 0.0, 1e-9);
    EXPECT_GT(dx * (c.x - c.cornerX), 0.0);
    EXPECT_EQ(unit.depth, static_cast<int>(unit.y));
  }
}

TEST_F(FloorMapMovement, CircleClearOfTheCornerOrCentredOnItStaysWhereTheStepPutIt) {
  struct Case {
    const char* name;
    double x, y;
  };
  const Case cases[] = {
      {"21 pixels from the corner", 846, 656},  // sqrt(14^2 + 16^2) > 20
      {"centre on the corner", 832, 640},       // no direction to push in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Unit unit(world, 864, 672, 20);
    EXPECT_EQ(step(unit, 864, 672, c.x, c.y), 0);
    EXPECT_EQ(unit.x, c.x);
    EXPECT_EQ(unit.y, c.y);
  }
}

}  // namespace
