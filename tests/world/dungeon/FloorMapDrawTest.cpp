// The floor and the minimap, read back from the frames the
// headless host presents. The floor tests lay a plain white tile, so a
// pixel's brightness is the lighting times the depth fog; each is compared
// with a reference frame of the same tiles drawn at full brightness, which
// cancels the fog and leaves the lighting alone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/Camera.h"
#include "frame/HandleRegistry.h"
#include "frame/Projection.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "platform/render/Canvas.h"
#include "support/Constants.h"
#include "support/Golden.h"
#include "support/TempFolder.h"
#include "world/World.h"
#include "world/dungeon/FloorRenderer.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/items/FloorItemTable.h"
#include "world/items/ItemList.h"
#include "world/monsters/MonsterList.h"
#include "world/traps/FieldEffect.h"
#include "world/traps/FieldEffectList.h"
#include "world/units/BattleUnit.h"

namespace {

namespace fs = std::filesystem;
constexpr double kDungeonYaw = kPi / 4;
constexpr int kTileSide = FloorMap::kTilePixels;

const char* const kTilePath = "Gfx/Map/Tip1.png";
const char* const kCirclePath = "Gfx/Map/miniMapCircle.png";

using Frame = std::vector<std::uint32_t>;

std::uint32_t at(const Frame& frame, int x, int y) {
  return frame[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] & 0xFFFFFFu;
}
int red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

// ---- The lighting model, worked out independently of the drawing code ----

// Vertex brightness by shade 1-9 (row 0 unused), in the quad's vertex order.
constexpr int kShadeTable[10][6] = {
    {0, 0, 0, 0, 0, 0},
    {255, 128, 128, 128, 128, 128},  // 1
    {255, 255, 128, 128, 128, 255},  // 2
    {255, 128, 128, 128, 128, 128},  // 3
    {128, 255, 128, 255, 128, 255},  // 4
    {255, 255, 255, 255, 255, 255},  // 5
    {255, 128, 255, 128, 255, 128},  // 6
    {128, 128, 128, 255, 128, 128},  // 7
    {128, 128, 255, 255, 255, 128},  // 8
    {128, 128, 128, 255, 128, 128},  // 9
};

// How a tile is drawn: kDim at brightness 128, kInside at full brightness
// without shading, 1-9 with that shade, kNotDrawn not at all.
constexpr int kDim = 0;
constexpr int kInside = 5;
constexpr int kNotDrawn = -1;

// The brightness (0-1) at the point (u, v) of a tile drawn that way: the
// vertex values interpolated over the quad's two triangles, which for
// shades 1 and 9 are split along the other diagonal.
double expectedLight(int how, double u, double v) {
  if (how == kDim) return 128.0 / 255.0;
  const int* t = kShadeTable[how];
  double value;
  if (how == 1 || how == 9) {
    // Vertices moved to the opposite x edge: 0 at (1,0), 1 and 5 at (0,0),
    // 2 and 4 at (1,1), 3 at (0,1); triangles (1,0) (0,0) (1,1) and (0,1)
    // (1,1) (0,0).
    const double c10 = t[0], c00 = t[1], c11 = t[2], c01 = t[3];
    value = u >= v ? (u - v) * c10 + (1 - u) * c00 + v * c11 : (v - u) * c01 + u * c11 + (1 - v) * c00;
  } else {
    const double c00 = t[0], c10 = t[1], c01 = t[2], c11 = t[3];
    value = u + v <= 1 ? c00 + u * (c10 - c00) + v * (c01 - c00)
                       : c11 + (1 - u) * (c01 - c11) + (1 - v) * (c10 - c11);
  }
  return value / 255.0;
}

// Where the platform shows a floor point seen by the camera (Canvas.h: a 3-D
// vertex (X, Y, Z) shows at (320 + (X - 320) D / (Z + D), 240 - (Y - 240) D /
// (Z + D)), D = 240 sqrt 3; Projection.h: X = 320 + a, Y = 240 - v, Z = d).
std::optional<std::pair<int, int>> screenPixel(const Camera& camera, double x, double y) {
  const double dx = x - camera.x, dy = y - camera.y;
  const double a = camera.cosYaw * dx + camera.sinYaw * dy;
  const double t = camera.cosYaw * dy - camera.sinYaw * dx;
  const double d = camera.sinPitch * t;
  const double v = camera.cosPitch * t;
  if (d < -0.9 * kD || d > 1000) return std::nullopt;
  const double s = kD / (d + kD);
  const int px = static_cast<int>(std::floor(320 + a * s));
  const int py = static_cast<int>(std::floor(240 + v * s));
  if (px < 0 || px >= 640 || py < 0 || py >= 480) return std::nullopt;
  return std::pair{px, py};
}

// ---- The fixture ----

class FloorMapDrawFrame : public ::testing::Test {
 protected:
  void SetUp() override { start(false); }

  // The game's own tile sheet and minimap ring, or a white tile (its unused
  // second cell red) and an empty ring.
  void start(bool realAssets) {
    if (realAssets) {
      for (const char* path : {kTilePath, kCirclePath}) {
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(testsupport::gameFolder() / path, path);
      }
    } else {
      testsupport::writePicture(kTilePath, 64, 128, [](int, int y) { return y < 64 ? 0xFFFFFFu : 0xFF0000u; });
      testsupport::writePicture(kCirclePath, 8, 8, [](int, int) { return 0u; });  // black: all transparent
    }
    // Pictures an earlier test left loaded but unheld carry handles of an
    // ended platform session; drop them so the catalog loads afresh.
    HandleRegistry::instance().releaseUnused();
    platformUseHost(&host);
    ASSERT_EQ(platformStart(), 0);
    SetSamplingFilter(1);  // as the game draws
    SetBlendMode(platform::BlendMode::None, 255);
    ClearScreen();

    world = std::make_unique<World>(&screen.camera);
    world->floorMap = makeInWorld<FloorMap>();
    ASSERT_TRUE(map().cellsReady);
    renderer = std::make_unique<FloorRenderer>();
  }
  void TearDown() override {
    world.reset();  // the player leaves the draw list before the floor goes
    renderer.reset();
    HandleRegistry::instance().releaseUnused();
    platformEnd();
    platformUseHost(nullptr);
  }

  FloorMap& map() { return *world->floorMap; }

  // A room of kind 2 whose cells carry its own bit.
  void room(int x, int y, int w, int h) {
    const int index = static_cast<int>(map().rooms.size());
    for (int r = y; r < y + h; ++r) {
      for (int c = x; c < x + w; ++c) map().setCell(c, r, kRoomCell, 1 << index);
    }
    map().rooms.push_back(FloorRoom{x, y, w, h, {}});
  }
  void corridor(int x, int y) { map().setCell(x, y, kCorridorCell, 0); }

  // The player there, with the camera's ground point on her.
  void playerAt(double x, double y, double yaw = kDungeonYaw) {
    screen.camera.setAngles(yaw, kDungeonPitch);
    screen.camera.setPosition(x, y);
    world->player = std::make_shared<Character>(*world, record, x, y);
  }
  // A potion lying at (x, y): the minimap shows it, and the floor view
  // draws its picture.
  // A body standing at (x, y): the minimap marks it; without a sheet the
  // floor view shows nothing of it.
  void placeMonster(double x, double y) {
    world->monsters->units.push_back(std::make_shared<BattleUnit>(*world, x, y, 20));
  }
  void placePotion(double x, double y) {
    std::unique_ptr<ItemSauce> potion = createItem(*world, 0);
    ASSERT_NE(world->floorItems->place(potion, x, y), nullptr);
  }

  Frame present() {
    FlipScreen();
    Frame frame = host.lastFrame();
    ClearScreen();
    return frame;
  }

  // The floor as FloorRenderer::draw lays it out, every tile at full brightness.
  Frame referenceFloor() {
    SetBlendMode(platform::BlendMode::None, 255);
    screen.resetBright();
    for (int i = 0; i < FloorMap::kSize; ++i) {
      for (int j = 0; j < FloorMap::kSize; ++j) {
        if (map().cellKindAt(j, i) == kEmptyCell) continue;
        if (!screen.camera.isVisible(kTileSide * j, kTileSide * i)) continue;
        drawOnGround(screen, renderer->tileSheet, kTileSide * j, kTileSide * i, 0);
      }
    }
    return present();
  }

  Frame drawnFloor() {
    renderer->draw(*world, screen);
    screen.resetBright();
    return present();
  }

  // Samples four points inside every drawn tile and compares the drawn
  // brightness with the reference's; answers how many tiles of each kind of
  // drawing were seen bright enough to judge.
  std::map<int, int> checkLighting(const Frame& drawn, const Frame& reference,
                                   const std::function<int(int column, int row)>& expected) {
    constexpr double kSamples[] = {0.25, 0.75};
    constexpr int kJudged = 80;  // darker reference pixels are too coarse
    constexpr double kTolerance = 0.05;
    std::map<int, int> seen;
    for (int i = 0; i < FloorMap::kSize; ++i) {
      for (int j = 0; j < FloorMap::kSize; ++j) {
        if (map().cellKindAt(j, i) == kEmptyCell) continue;
        const int how = expected(j, i);
        bool judged = false;
        for (double u : kSamples) {
          for (double v : kSamples) {
            const auto pixel = screenPixel(screen.camera, kTileSide * (j + u), kTileSide * (i + v));
            if (!pixel) continue;
            const int ref = green(at(reference, pixel->first, pixel->second));
            const std::uint32_t got = at(drawn, pixel->first, pixel->second);
            if (how == kNotDrawn) {
              EXPECT_EQ(got, 0u) << "tile " << j << "," << i << " should not be drawn";
              continue;
            }
            if (ref < kJudged) continue;
            judged = true;
            EXPECT_TRUE(red(got) == green(got) && blue(got) == green(got))
                << "the tile's first (white) cell, untinted: " << std::hex << got;
            EXPECT_NEAR(green(got) / static_cast<double>(ref), expectedLight(how, u, v), kTolerance)
                << "tile " << j << "," << i << " drawn as " << how << ", sample (" << u << ", " << v
                << ") at pixel " << pixel->first << "," << pixel->second;
          }
        }
        if (judged) ++seen[how];
      }
    }
    return seen;
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
  ScreenContext screen;
  SaveRecord record;
  std::unique_ptr<World> world;
  std::unique_ptr<FloorRenderer> renderer;
};

// ---- The floor ----

TEST_F(FloorMapDrawFrame, PlayerMidRoomLightsTheRoomShadesItsRingAndDimsTheRest) {
  // Room 0 at columns 10-13, rows 10-12, with a doorway on each side;
  // corridors run on from the left and the top doorways, the top one into
  // room 1 at rows 6-7.
  room(10, 10, 4, 3);
  room(9, 6, 5, 2);
  corridor(11, 9);   // above: carries room 0's bit
  corridor(11, 8);   // beside room 1 only
  corridor(12, 13);  // below
  corridor(9, 11);   // left
  corridor(8, 11);   // beside no room
  corridor(7, 11);
  corridor(14, 11);  // right
  ASSERT_EQ(map().cellAt(11, 9).roomMask, 1);
  ASSERT_EQ(map().cellAt(11, 8).roomMask, 2);
  ASSERT_EQ(map().cellAt(8, 11).roomMask, 0);
  ASSERT_EQ(map().rooms[0].w, 4) << "no side was lined in full";

  playerAt(12 * kTileSide, 11 * kTileSide + 32, 0.0);
  const std::map<std::pair<int, int>, int> ring = {{{11, 9}, 8}, {{12, 13}, 2}, {{9, 11}, 4}, {{14, 11}, 6}};
  const auto expected = [&](int j, int i) {
    if (const auto found = ring.find({j, i}); found != ring.end()) return found->second;
    if (j >= 10 && j < 14 && i >= 10 && i < 13) return kInside;
    return kDim;
  };
  const Frame reference = referenceFloor();
  const Frame drawn = drawnFloor();
  const std::map<int, int> seen = checkLighting(drawn, reference, expected);
  EXPECT_EQ(seen.count(kInside) ? seen.at(kInside) : 0, 12) << "every room cell is on screen";
  for (int shade : {2, 4, 6, 8}) EXPECT_EQ(seen.count(shade), 1u) << "doorway shade " << shade;
  EXPECT_GE(seen.count(kDim) ? seen.at(kDim) : 0, 11) << "room 1 and the far corridor cells";
}

TEST_F(FloorMapDrawFrame, PlayerInCorridorLightsTheNineCellsAroundHerWithTheKeypadShades) {
  // A wide corridor area with no room anywhere.
  for (int r = 16; r <= 24; ++r) {
    for (int c = 16; c <= 24; ++c) corridor(c, r);
  }
  playerAt(20 * kTileSide + 32, 20 * kTileSide + 32, 0.0);
  const auto expected = [](int j, int i) {
    if (std::abs(j - 20) <= 1 && std::abs(i - 20) <= 1) return 5 + (j - 20) - 3 * (i - 20);
    return kDim;
  };
  const Frame reference = referenceFloor();
  std::map<int, int> seen = checkLighting(drawnFloor(), reference, expected);
  for (int shade = 1; shade <= 9; ++shade) EXPECT_EQ(seen.count(shade), 1u) << "shade " << shade;
  EXPECT_GT(seen.count(kDim) ? seen.at(kDim) : 0, 20);

  // Of the nine only the open cells are drawn.
  map().setCell(21, 21, kEmptyCell, -1);
  const auto withWall = [&](int j, int i) { return j == 21 && i == 21 ? kNotDrawn : expected(j, i); };
  seen = checkLighting(drawnFloor(), reference, withWall);
  EXPECT_EQ(seen.count(3), 0u);
  for (int shade : {1, 2, 4, 5, 6, 7, 8, 9}) EXPECT_EQ(seen.count(shade), 1u) << "shade " << shade;
}

TEST_F(FloorMapDrawFrame, TileWhoseTopLeftCornerIsOutsideTheWedgeIsNotDrawn) {
  room(1, 1, 46, 46);
  playerAt(24 * kTileSide, 40 * kTileSide, 0.0);
  const Camera& camera = screen.camera;

  const Frame drawn = drawnFloor();
  // The tiles cut by the view's far edge whose top-left corner lies beyond
  // it while their centre lies inside it and on screen.
  int cut = 0;
  for (int i = 1; i < 47; ++i) {
    for (int j = 1; j < 47; ++j) {
      const double left = kTileSide * j, top = kTileSide * i;
      if (camera.isVisible(left, top) || !camera.isVisible(left + 32, top + 32)) continue;
      const auto centre = screenPixel(camera, left + 32, top + 32);
      if (!centre) continue;
      // The tile alone shows there when drawn ...
      screen.resetBright();
      drawOnGround(screen, renderer->tileSheet, left, top, 0);
      const Frame alone = present();
      if (green(at(alone, centre->first, centre->second)) < 8) continue;  // lost in the fog
      ++cut;
      // ... but the floor leaves it out.
      EXPECT_EQ(at(drawn, centre->first, centre->second), 0u) << "tile " << j << "," << i;
    }
  }
  EXPECT_GT(cut, 3);
}

// ---- The minimap ----

// The minimap from the player: its centre is (550, 280) and 16 floor pixels
// make one screen pixel.
constexpr int kMapX = 550;
constexpr int kMapY = 280;

TEST_F(FloorMapDrawFrame, MinimapTurnsSoTheViewDirectionPointsUp) {
  room(1, 1, 46, 46);
  const double px = 1500, py = 1500;
  playerAt(px, py, kDungeonYaw);
  const Camera& camera = screen.camera;
  // The camera looks from its eye toward the ground point: along (sin, -cos).
  // 328 floor pixels make 20.5, truncated to 20 minimap pixels.
  const double reach = 328;
  world->monsters = makeInWorld<MonsterList>();
  placeMonster(px + reach * camera.sinYaw, py - reach * camera.cosYaw);
  world->floorItems = makeInWorld<FloorItemTable>(*world);
  placePotion(px + reach * camera.cosYaw, py + reach * camera.sinYaw);

  renderer->drawMinimap(*world);
  const Frame frame = present();
  // Ahead is up: the monster's red box straight above the centre.
  const std::uint32_t ahead = at(frame, kMapX, kMapY - 20);
  EXPECT_GE(red(ahead) - green(ahead), 100) << std::hex << ahead;
  // To the right of the view is right: the item's cyan box.
  const std::uint32_t right = at(frame, kMapX + 20, kMapY);
  EXPECT_GE(green(right) - red(right), 100) << std::hex << right;
  // The player's box is white added on the room cells; the room cells show
  // their blue around it.
  const std::uint32_t centre = at(frame, kMapX, kMapY);
  EXPECT_GE(red(centre), 128);
  EXPECT_GE(green(centre), 128);
  const std::uint32_t cell = at(frame, kMapX + 30, kMapY + 30);
  EXPECT_GT(blue(cell), red(cell) + 40) << std::hex << cell;
  // Nothing where an unturned map would have put them.
  const std::uint32_t unturned = at(frame, kMapX + 14, kMapY - 14);
  EXPECT_EQ(red(unturned), green(unturned)) << std::hex << unturned;
}

TEST_F(FloorMapDrawFrame, OnABossFloorTheFirstShownTrapIsTheRedOutline) {
  room(1, 1, 46, 46);
  const double px = 1500, py = 1500;
  playerAt(px, py, 0.0);  // yaw 0: floor +x is right, floor -y is up
  world->fieldEffects = makeInWorld<FieldEffectList>(*world);
  auto& effects = world->fieldEffects->effects;

  renderer->drawMinimap(*world);
  const Frame before = present();

  // No stairs: three traps, the first still hidden.
  constexpr int kTrap = 1;
  effects.push_back(FieldEffect::create(*world, px, py - 320, kTrap));
  effects.push_back(FieldEffect::create(*world, px + 320, py, kTrap));
  effects.push_back(FieldEffect::create(*world, px - 320, py, kTrap));
  effects[0]->state = FieldEffect::kHidden;
  effects[1]->state = 0;
  effects[2]->state = 0;
  renderer->drawMinimap(*world);
  const Frame after = present();

  const auto added = [&](int x, int y) {
    const std::uint32_t b = at(before, x, y), a = at(after, x, y);
    return std::array<int, 3>{red(a) - red(b), green(a) - green(b), blue(a) - blue(b)};
  };
  // The revealed trap to the right: a red outline of the box 568-571 x
  // 278-281, its inside untouched.
  for (const auto& [x, y] : {std::pair{568, 278}, {571, 278}, {568, 281}, {571, 281}, {569, 278}}) {
    const auto d = added(x, y);
    EXPECT_GE(d[0], 100) << x << "," << y;
    EXPECT_EQ(d[1], 0) << x << "," << y;
    EXPECT_EQ(d[2], 0) << x << "," << y;
  }
  for (const auto& [x, y] : {std::pair{569, 279}, {570, 280}}) {
    EXPECT_EQ(added(x, y), (std::array<int, 3>{0, 0, 0})) << x << "," << y;
  }
  // The later one to the left: a grey filled box.
  for (const auto& [x, y] : {std::pair{528, 278}, {530, 280}, {531, 281}}) {
    const auto d = added(x, y);
    EXPECT_GE(d[0], 60) << x << "," << y;
    EXPECT_EQ(d[0], d[1]);
    EXPECT_EQ(d[1], d[2]);
  }
  // The hidden one above: nothing.
  EXPECT_EQ(added(kMapX, kMapY - 20), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(FloorMapDrawFrame, DrawsNoFloorWhileTheGridIsNotReadyAndNoMinimapWithoutAPlayer) {
  room(4, 4, 3, 3);
  screen.camera.setAngles(0, kDungeonPitch);
  screen.camera.setPosition(5 * kTileSide, 6 * kTileSide);
  map().cellsReady = false;
  renderer->draw(*world, screen);
  map().cellsReady = true;
  renderer->drawMinimap(*world);  // no player to centre on
  for (std::uint32_t p : present()) ASSERT_EQ(p & 0xFFFFFFu, 0u);
  // Without a player the floor is drawn all dim.
  const Frame reference = referenceFloor();
  const std::map<int, int> seen = checkLighting(drawnFloor(), reference, [](int, int) { return kDim; });
  EXPECT_EQ(seen.count(kDim) ? seen.at(kDim) : 0, 9);
}

// ---- The picture ----

class FloorMapDrawGolden : public FloorMapDrawFrame {
 protected:
  void SetUp() override { start(true); }
};

TEST_F(FloorMapDrawGolden, FloorWithMinimapMatchesGolden) {
  // Two rooms joined by an L-shaped corridor, a dead-end corridor off the
  // first; the player in the first room near its top doorway.
  room(18, 18, 6, 5);
  room(27, 10, 5, 4);
  for (int c = 24; c <= 29; ++c) corridor(c, 20);
  for (int r = 14; r <= 19; ++r) corridor(29, r);
  for (int r = 13; r <= 17; ++r) corridor(20, r);
  for (int c = 14; c <= 17; ++c) corridor(c, 21);
  playerAt(21 * kTileSide + 20, 19 * kTileSide + 10);

  world->monsters = makeInWorld<MonsterList>();
  placeMonster(22 * kTileSide + 32, 21 * kTileSide + 32);
  placeMonster(29 * kTileSide + 32, 11 * kTileSide + 32);  // in the other room: not shown
  world->floorItems = makeInWorld<FloorItemTable>(*world);
  placePotion(19 * kTileSide + 32, 18 * kTileSide + 32);
  placePotion(23 * kTileSide + 32, 22 * kTileSide + 32);
  world->fieldEffects = makeInWorld<FieldEffectList>(*world);
  world->fieldEffects->effects.push_back(
      FieldEffect::create(*world, 28 * kTileSide + 32, 12 * kTileSide + 32, FieldEffect::kStairs));
  world->fieldEffects->effects.push_back(
      FieldEffect::create(*world, 18 * kTileSide + 32, 22 * kTileSide + 32, 2));
  world->fieldEffects->effects.back()->state = 0;
  world->fieldEffects->effects.push_back(
      FieldEffect::create(*world, 23 * kTileSide + 32, 18 * kTileSide + 32, 3));
  world->fieldEffects->effects.back()->state = FieldEffect::kHidden;

  renderer->draw(*world, screen);
  renderer->drawMinimap(*world);
  std::optional<::testing::AssertionResult> match;
  host.onPresent(
      [&](const platform::Canvas& canvas, int) { match = testsupport::matchesGolden(canvas, "floor_view"); });
  FlipScreen();
  ASSERT_TRUE(match.has_value());
  EXPECT_TRUE(*match);
}

}  // namespace
