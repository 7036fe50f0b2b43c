#include "world/dungeon/FloorRenderer.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "frame/Camera.h"
#include "frame/Projection.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "world/World.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/items/FloorItemTable.h"
#include "world/monsters/MonsterList.h"
#include "world/traps/FieldEffectList.h"

namespace {

constexpr int kTile = FloorMap::kTilePixels;
constexpr int kSize = FloorMap::kSize;

// ---- The floor ----

// Shades are laid out like a numeric keypad around the lit area: 7 8 9 the
// row above it, 4 5 6 its own rows, 1 2 3 the row below.
constexpr int kShadeInside = 5;
constexpr int kShadeRowAbove = 8;
constexpr int kShadeRowBelow = 2;
// One column left of the lit area is one shade lower, one right one higher.
constexpr int kShadeColumnStep = 1;
// The two corners whose quads are mirrored left-right, so that the split
// diagonal runs toward the lit area.
constexpr int kShadeMirroredLow = 1;
constexpr int kShadeMirroredHigh = 9;

constexpr std::uint8_t kLit = 255;
constexpr std::uint8_t kHalf = 128;
// The brightness of every cell outside the lit area.
constexpr int kDimBright = 128;

// Vertex brightness by shade (row 0 unused) and vertex number in the quad
// order (u, v) = (0,0), (1,0), (0,1), (1,1), (0,1), (1,0): the side or
// corner toward the lit area bright, the far side dim (each row names its
// bright side).
constexpr std::uint8_t tileShadeTable[10][6] = {
    {kLit, kLit, kLit, kLit, kLit, kLit},       // (unused)
    {kLit, kHalf, kHalf, kHalf, kHalf, kHalf},  // 1: mirrored, top-right corner
    {kLit, kLit, kHalf, kHalf, kHalf, kLit},    // 2: top edge
    {kLit, kHalf, kHalf, kHalf, kHalf, kHalf},  // 3: top-left corner
    {kHalf, kLit, kHalf, kLit, kHalf, kLit},    // 4: right edge
    {kLit, kLit, kLit, kLit, kLit, kLit},       // 5: inside
    {kLit, kHalf, kLit, kHalf, kLit, kHalf},    // 6: left edge
    {kHalf, kHalf, kHalf, kLit, kHalf, kHalf},  // 7: bottom-right corner
    {kHalf, kHalf, kLit, kLit, kLit, kHalf},    // 8: bottom edge
    {kHalf, kHalf, kHalf, kLit, kHalf, kHalf},  // 9: mirrored, bottom-left corner
};

// The player's column and row while there is no player: far enough off the
// grid that neither it nor its neighbours match a grid row or column.
constexpr int kNoPlayerTile = -2;

// ---- The minimap ----

constexpr int kMinimapX = 550;
constexpr int kMinimapY = 280;
// Floor pixels per minimap pixel: a tile is 4 pixels.
constexpr int kMinimapScale = 16;
constexpr int kDiscRadius = 63;
constexpr int kDiscDarkening = 64;
constexpr int kCellBlendStrength = 128;
constexpr int kFullStrength = 255;
// Cells are shown within this many tiles before and after the player's.
constexpr int kReachTilesBefore = 16;
constexpr int kReachTilesAfter = 15;
// Cells and markers farther than this many floor pixels are left out.
constexpr double kReachPixels = 1024.0;
constexpr double kReachSquared = kReachPixels * kReachPixels;
// A marker is a 4 × 4 box whose top-left corner lies this far up and left of
// the minimap point (the right and bottom edges are exclusive).
constexpr int kMarkerHalf = 2;
constexpr int kMarkerSize = 4;

struct Rgb {
  int r, g, b;
};
constexpr Rgb kCorridorColour{120, 255, 120};
constexpr Rgb kRoomColour{120, 120, 255};
constexpr Rgb kPlayerColour{255, 255, 255};
constexpr Rgb kItemColour{0, 255, 255};
constexpr Rgb kMonsterColour{255, 0, 0};
constexpr Rgb kFirstEffectColour{255, 0, 0};
constexpr Rgb kEffectColour{128, 128, 128};

int screenColour(const Rgb& c) { return MakeScreenColor(c.r, c.g, c.b); }

// Scratch list for the collect calls, reused from frame to frame (each call
// replaces its contents). Game thread only.
std::vector<FloorPoint> scratchPoints;

struct ScreenPoint {
  int x, y;
};

// A floor offset from the player turned with the camera and scaled down,
// relative to the minimap centre; the far side of the view is up.
ScreenPoint minimapOffset(const Camera& camera, double dx, double dy) {
  const double a = camera.cosYaw * dx + camera.sinYaw * dy;
  const double t = camera.cosYaw * dy - camera.sinYaw * dx;
  return {static_cast<int>(a / kMinimapScale), static_cast<int>(t / kMinimapScale)};
}

bool withinReach(double dx, double dy) { return dx * dx + dy * dy <= kReachSquared; }

// A 4 × 4 box at the minimap point of a floor position, unless that lies
// out of reach.
void drawMarker(const Camera& camera, double px, double py, const FloorPoint& p, int colour, int filled) {
  const double dx = p.x - px;
  const double dy = p.y - py;
  if (!withinReach(dx, dy)) return;
  const ScreenPoint o = minimapOffset(camera, dx, dy);
  const int left = kMinimapX - kMarkerHalf + o.x;
  const int top = kMinimapY - kMarkerHalf + o.y;
  DrawRectangleShape(left, top, left + kMarkerSize, top + kMarkerSize, colour, filled);
}

}  // namespace

FloorRenderer::FloorRenderer() {
  minimapCircle.load(resource(AssetId::MinimapCircle));
  tileSheet.loadGrid(resource(AssetId::FloorTiles));
}

FloorRenderer::~FloorRenderer() {
  tileSheet.unload();
  minimapCircle.unload();
}

void FloorRenderer::draw(const World& world, ScreenContext& context) {
  if (world.floorMap == nullptr || !world.floorMap->cellsReady) return;
  const FloorMap& map = *world.floorMap;
  SetBlendMode(platform::BlendMode::None, kFullStrength);
  context.resetBright();

  // Without a player nothing is lit: no room and no 3 × 3 cells.
  int lit = -1;
  const FloorRoom* litRoom = nullptr;
  int pc = kNoPlayerTile;
  int pr = kNoPlayerTile;
  if (const Character* player = world.player.get()) {
    const int px = static_cast<int>(player->x);
    const int py = static_cast<int>(player->y);
    const FloorCell here = map.cellAtPixel(px, py);
    if (here.kind == kRoomCell) {
      lit = here.roomMask;
      if (lit > 0) {
        // The room to light: the highest bit of the mask. A bit naming a room
        // the list does not hold lights no room.
        litRoom = map.room(std::bit_width(static_cast<unsigned>(lit)) - 1);
        if (litRoom == nullptr) lit = -1;
      }
    }
    pc = px / kTile;
    pr = py / kTile;
  }
  const bool roomLit = lit > 0;

  for (int i = 0; i < kSize; ++i) {
    int rowShade = kShadeInside;
    if (roomLit) {
      if (i == litRoom->y - 1) rowShade = kShadeRowAbove;
      if (i == litRoom->y + litRoom->h) rowShade = kShadeRowBelow;
    } else {
      if (i == pr - 1) rowShade = kShadeRowAbove;
      if (i == pr + 1) rowShade = kShadeRowBelow;
    }
    for (int j = 0; j < kSize; ++j) {
      const FloorCell& cell = map.cells[static_cast<std::size_t>(j + kSize * i)];
      if (cell.kind == kEmptyCell) continue;
      const double left = static_cast<double>(kTile) * j;
      const double top = static_cast<double>(kTile) * i;
      if (!context.camera.isVisible(left, top)) continue;

      if (roomLit && (cell.roomMask & lit) != 0) {
        context.resetBright();
        int shade = rowShade;
        if (j == litRoom->x - 1) shade = rowShade - kShadeColumnStep;
        if (j == litRoom->x + litRoom->w) shade = rowShade + kShadeColumnStep;
        if (shade == kShadeInside) {
          drawOnGround(context, tileSheet, left, top, 0);
        } else {
          drawTile(context, i, shade, j);
        }
        continue;
      }
      if ((i == pr || rowShade != kShadeInside) && j >= pc - 1 && j <= pc + 1) {
        const int shade = rowShade + (j - pc) * kShadeColumnStep;
        context.resetBright();
        drawTile(context, i, shade, j);
        continue;
      }
      context.setBright(kDimBright, kDimBright, kDimBright);
      drawOnGround(context, tileSheet, left, top, 0);
    }
  }
}

void FloorRenderer::drawTile(ScreenContext& context, int row, int shade, int column) {
  QuadVertices quad;
  makeGroundQuad(quad, static_cast<double>(kTile) * column, static_cast<double>(kTile) * row, 0.0, kTile,
                 kTile);
  if (shade == kShadeMirroredLow || shade == kShadeMirroredHigh) {
    // The same picture split along the other diagonal: each vertex moves to
    // the opposite x edge with its u mirrored.
    for (PolygonVertex& vertex : quad) {
      const bool leftEdge = vertex.u == 0.0f;
      vertex.u = 1.0f - vertex.u;
      vertex.x += static_cast<float>(leftEdge ? kTile : -kTile);
    }
  }
  for (int k = 0; k < 6; ++k) {
    quad[k].b = quad[k].g = quad[k].r = tileShadeTable[shade][k];
  }
  drawGroundPolygon(context, tileSheet, quad, 0, false);
}

void FloorRenderer::drawMinimap(const World& world) {
  // The map is centred on the player and turned with the camera: without
  // either there is nothing to draw.
  const Character* player = world.player.get();
  if (player == nullptr || world.camera == nullptr) return;
  const Camera& camera = *world.camera;
  const FloorMap* map = world.floorMap.get();
  const double px = player->x;
  const double py = player->y;

  SetBlendMode(platform::BlendMode::Subtract, kFullStrength);
  DrawCircleShape(kMinimapX, kMinimapY, kDiscRadius,
                  MakeScreenColor(kDiscDarkening, kDiscDarkening, kDiscDarkening), 1);

  SetBlendMode(platform::BlendMode::Add, kCellBlendStrength);
  if (map != nullptr && map->cellsReady) {
    const int pc = static_cast<int>(px / kTile);
    const int pr = static_cast<int>(py / kTile);
    const int corridor = screenColour(kCorridorColour);
    const int roomColour = screenColour(kRoomColour);
    // The four corners of a square one tile wide centred on the cell's
    // top-left corner point, in drawing order.
    constexpr int kCornerDc[4] = {0, 1, 1, 0};
    constexpr int kCornerDr[4] = {0, 0, 1, 1};
    constexpr int kHalfTile = kTile / 2;
    for (int r = pr - kReachTilesBefore; r <= pr + kReachTilesAfter; ++r) {
      if (r < 0 || r >= kSize) continue;
      for (int c = pc - kReachTilesBefore; c <= pc + kReachTilesAfter; ++c) {
        if (c < 0 || c >= kSize) continue;
        const int kind = map->cells[static_cast<std::size_t>(c + kSize * r)].kind;
        if (kind != kCorridorCell && kind != kRoomCell) continue;
        if (!withinReach(static_cast<double>(kTile) * c - px, static_cast<double>(kTile) * r - py)) {
          continue;
        }
        int xs[4];
        int ys[4];
        for (int k = 0; k < 4; ++k) {
          const ScreenPoint o = minimapOffset(camera, kTile * (c + kCornerDc[k]) - kHalfTile - px,
                                              kTile * (r + kCornerDr[k]) - kHalfTile - py);
          xs[k] = kMinimapX + o.x;
          ys[k] = kMinimapY + o.y;
        }
        fillQuad(xs, ys, kind == kCorridorCell ? corridor : roomColour);
      }
    }
  }

  DrawRectangleShape(kMinimapX - kMarkerHalf, kMinimapY - kMarkerHalf, kMinimapX - kMarkerHalf + kMarkerSize,
                     kMinimapY - kMarkerHalf + kMarkerSize, screenColour(kPlayerColour), 1);

  if (world.floorItems) {
    world.floorItems->collectVisible(world, scratchPoints);
    for (const FloorPoint& p : scratchPoints) {
      drawMarker(camera, px, py, p, screenColour(kItemColour), 1);
    }
  }
  if (world.monsters) {
    world.monsters->collectVisible(world, scratchPoints);
    for (const FloorPoint& p : scratchPoints) {
      drawMarker(camera, px, py, p, screenColour(kMonsterColour), 1);
    }
  }
  if (world.fieldEffects) {
    world.fieldEffects->collectShown(scratchPoints);
    // The first of the list (normally the stairs) as a red outline, every
    // later one filled grey.
    for (std::size_t k = 0; k < scratchPoints.size(); ++k) {
      if (k == 0) {
        drawMarker(camera, px, py, scratchPoints[k], screenColour(kFirstEffectColour), 0);
      } else {
        drawMarker(camera, px, py, scratchPoints[k], screenColour(kEffectColour), 1);
      }
    }
  }

  // The ring is the same picture every frame while the camera holds still:
  // kept turned, it costs only the pixels it paints.
  SetBlendMode(platform::BlendMode::None, kFullStrength);
  DrawImageRotatedKept(kMinimapX, kMinimapY, minimapCircle.width() / 2, minimapCircle.height() / 2, 1.0,
                       -camera.yaw, minimapCircle.handle(), 1, 0);
}
