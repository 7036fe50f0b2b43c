// Projected drawing and depth fog, read back from the frames the headless host
// presents, with the screen context's camera, brightness and font cache they
// rely on. The pictures are written by the tests under their catalog paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/Camera.h"
#include "frame/DX_Texture.h"
#include "frame/FontCache.h"
#include "frame/HandleRegistry.h"
#include "frame/Projection.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "support/Constants.h"
#include "support/Golden.h"
#include "support/TempFolder.h"

namespace {
// Looking straight down, yaw 0: depth is exactly -dy and the drop is ~0,
// so a floor point's depth can be set to the exact value wanted.
constexpr double kStraightDown = -kPi / 2;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;

int red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

const ResourceEntry& entryAt(const std::string& path) {
  const ResourceCatalog& catalog = ResourceCatalog::instance();
  for (int slot = 0; slot < catalog.size(); ++slot) {
    if (catalog[slot].path == path) return catalog[slot];
  }
  throw std::runtime_error("no catalog entry " + path);
}

using Frame = std::vector<std::uint32_t>;

std::uint32_t at(const Frame& frame, int x, int y) { return frame[static_cast<std::size_t>(y) * 640 + x]; }

// The smallest box holding every pixel that is not black; right and bottom
// exclusive.
struct Box {
  int left = 640, top = 480, right = 0, bottom = 0;
  bool empty() const { return right <= left; }
};

Box paintedBox(const Frame& frame, const std::function<bool(std::uint32_t)>& counts = nullptr) {
  Box box;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t c = at(frame, x, y);
      if (c == 0 || (counts && !counts(c))) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box;
}

bool isRed(std::uint32_t c) { return red(c) > 0 && green(c) == 0 && blue(c) == 0; }

class ProjectionFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    // White sprites tell the brightness the platform was given.
    testsupport::writePicture("Gfx/Unit/notice.png", 40, 40, [](int, int) { return kWhite; });
    // White with a red left column: shows which way a picture faces.
    testsupport::writePicture("Gfx/Effect/MISS.png", 10, 10, [](int x, int) { return x == 0 ? kRed : kWhite; });
    testsupport::writePicture("Gfx/Face/Alexia.png", 7, 5, [](int x, int) { return x == 0 ? kRed : kWhite; });
    // A floor tile, its top-right quarter red.
    testsupport::writePicture("Gfx/Map/Tip1.png", 64, 64,
                     [](int x, int y) { return x >= 32 && y < 32 ? kRed : kWhite; });
    platformUseHost(&host);
    ASSERT_EQ(platformStart(), 0);
    SetSamplingFilter(0);
    SetBlendMode(platform::BlendMode::None, 255);
    ClearScreen();
  }
  void TearDown() override {
    for (DX_Texture* t : {&white, &marked, &odd, &tile}) t->unload();
    HandleRegistry::instance().releaseUnused();
    platformEnd();
    platformUseHost(nullptr);
  }

  Frame present() {
    FlipScreen();
    Frame frame = host.lastFrame();
    ClearScreen();
    return frame;
  }

  void look(double x, double y, double yaw, double pitch) {
    context.camera.setAngles(yaw, pitch);
    context.camera.setPosition(x, y);
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
  ScreenContext context;
  DX_Texture white, marked, odd, tile;
};

// ---- Sprites ----

TEST_F(ProjectionFrame, GroundPointShowsAtScreenCentreAtNaturalSizeAndFullBrightness) {
  white.load(entryAt("Gfx/Unit/notice.png"));
  look(100, 200, 0.7, kDungeonPitch);
  drawProjectedSprite(context, white, 0, 0, 0, 100, 200, 0, 1);
  const Frame frame = present();
  const Box box = paintedBox(frame);
  EXPECT_EQ(box.left, 320);
  EXPECT_EQ(box.top, 240);
  EXPECT_EQ(box.right, 360);
  EXPECT_EQ(box.bottom, 280);
  EXPECT_EQ(at(frame, 339, 259), kWhite);
}

TEST_F(ProjectionFrame, SpriteDarkensWithDepthAndLeavesTheCurrentBrightness) {
  white.load(entryAt("Gfx/Unit/notice.png"));
  look(0, 0, 0, kStraightDown);
  struct Case {
    double depth;
    int current[3];  // the context's brightness
    int expected[3];
  };
  const Case cases[] = {
      {-200, {255, 255, 255}, {255, 255, 255}},
      {-200, {200, 100, 50}, {200, 100, 50}},  // never brighter than the current
      {0, {255, 255, 255}, {255, 255, 255}},
      {400, {255, 255, 255}, {171, 171, 171}},
      {400, {200, 100, 50}, {134, 67, 33}},
      {800, {255, 255, 255}, {87, 87, 87}},  // about 34 %
      {800.001, {255, 255, 255}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "depth " << c.depth << ", brightness " << c.current[0]);
    context.setBright(c.current[0], c.current[1], c.current[2]);
    // Centred on the screen centre whatever the scale.
    drawProjectedSprite(context, white, 20, 20, 0, 0, -c.depth, 0, 1);
    // Drawn afterwards at the platform's brightness, which must be back at
    // the context's.
    white.draw(0, 0, 1);
    const Frame frame = present();
    const std::uint32_t fogged = at(frame, 320, 240);
    EXPECT_EQ(red(fogged), c.expected[0]);
    EXPECT_EQ(green(fogged), c.expected[1]);
    EXPECT_EQ(blue(fogged), c.expected[2]);
    const std::uint32_t after = at(frame, 5, 5);
    EXPECT_EQ(red(after), c.current[0]);
    EXPECT_EQ(green(after), c.current[1]);
    EXPECT_EQ(blue(after), c.current[2]);
  }
}

TEST_F(ProjectionFrame, MirroredSpriteCoversTheSameBoxFacingTheOtherWay) {
  marked.load(entryAt("Gfx/Effect/MISS.png"));
  look(300, 300, 0.4, kDungeonPitch);
  for (const double depthY : {300.0, 170.0, 420.0}) {
    SCOPED_TRACE(depthY);
    drawProjectedSprite(context, marked, 5, 9, 0, 310, depthY, 0, 1);
    const Frame plain = present();
    drawProjectedSprite(context, marked, 5, 9, 1, 310, depthY, 0, 1);
    const Frame mirrored = present();
    const Box a = paintedBox(plain), b = paintedBox(mirrored);
    ASSERT_FALSE(a.empty());
    EXPECT_NEAR(a.left, b.left, 1);
    EXPECT_NEAR(a.right, b.right, 1);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.bottom, b.bottom);
    EXPECT_EQ(paintedBox(plain, isRed).left, a.left);
    EXPECT_EQ(paintedBox(mirrored, isRed).right, b.right);
  }
}

// Depth -420 is where the sprites' eye sits: nothing there or nearer has a
// projection, and dividing by it would draw a flipped, blown-up picture.
TEST_F(ProjectionFrame, SpritesAtOrBeforeTheEyeAreNotDrawn) {
  white.load(entryAt("Gfx/Unit/notice.png"));
  look(0, 0, 0, kStraightDown);
  const std::function<void(double y)> draws[] = {
      [&](double y) { drawProjectedSprite(context, white, 0, 0, 0, 0, y, 0, 1); },
      [&](double y) { drawProjectedRotated(context, white, 0, y, 0, 0, 0, 0, 0, 0.0, 0); },
      [&](double y) { drawProjectedStretched(context, white, 0, y, 0, 40, 40, 0, 0); },
      [&](double y) { drawProjectedLine(context, 0, 0, 100, y, 0xFFFFFF); },
  };
  for (std::size_t k = 0; k < std::size(draws); ++k) {
    SCOPED_TRACE(::testing::Message() << "operation " << k);
    draws[k](400);  // depth -400: close, but still in front
    EXPECT_FALSE(paintedBox(present()).empty());
    for (const double y : {420.0, 500.0, 5000.0}) {
      SCOPED_TRACE(y);
      draws[k](y);
      EXPECT_TRUE(paintedBox(present()).empty());
    }
  }
}

// ---- Triangles ----

// The tile must fill the quadrilateral through its four projected corners:
// every pixel whose centre lies clearly inside is painted, none clearly
// outside is. The corners are placed the way the platform's 3-D view places
// a vertex at view position (a, v, d).
TEST_F(ProjectionFrame, TileDrawnOnTheGroundCoversExactlyItsFloorTile) {
  tile.load(entryAt("Gfx/Map/Tip1.png"));
  look(200, 300, 0.6, kDungeonPitch);
  const Camera& cam = context.camera;
  struct ScreenPoint {
    double x, y;
  };
  const auto project = [&](double x, double y) {
    const double dx = x - cam.x, dy = y - cam.y;
    const double a = cam.cosYaw * dx + cam.sinYaw * dy;
    const double t = cam.cosYaw * dy - cam.sinYaw * dx;
    const double d = cam.sinPitch * t, v = cam.cosPitch * t;
    const double k = kD / (d + kD);
    return ScreenPoint{320 + a * k, 240 + v * k};
  };
  const std::function<void(double, double)> drawers[] = {
      [&](double x, double y) { drawOnGround(context, tile, x, y, 0); },
      [&](double x, double y) {
        QuadVertices quad;
        makeGroundQuad(quad, x, y, 0, 64, 64);
        drawGroundPolygon(context, tile, quad, 0, true);
      },
  };
  for (std::size_t drawer = 0; drawer < std::size(drawers); ++drawer) {
    for (const auto& [col, row] : {std::pair{3, 4}, std::pair{2, 5}, std::pair{4, 2}}) {
      SCOPED_TRACE(::testing::Message() << "drawer " << drawer << ", tile " << col << "," << row);
      const double x0 = 64.0 * col, y0 = 64.0 * row;
      drawers[drawer](x0, y0);
      const Frame frame = present();
      const ScreenPoint corners[4] = {project(x0, y0), project(x0 + 64, y0), project(x0 + 64, y0 + 64),
                                      project(x0, y0 + 64)};
      double area = 0;
      for (int i = 0; i < 4; ++i) {
        const ScreenPoint &p = corners[i], &q = corners[(i + 1) % 4];
        area += p.x * q.y - q.x * p.y;
      }
      // Distance of a point inside the quadrilateral (positive) or outside.
      const auto inside = [&](double px, double py) {
        double nearest = 1e9;
        for (int i = 0; i < 4; ++i) {
          const ScreenPoint &p = corners[i], &q = corners[(i + 1) % 4];
          const double ex = q.x - p.x, ey = q.y - p.y;
          const double cross = ex * (py - p.y) - ey * (px - p.x);
          nearest = std::min(nearest, (area > 0 ? cross : -cross) / std::hypot(ex, ey));
        }
        return nearest;
      };
      int missing = 0, stray = 0;
      for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
          const double distance = inside(x + 0.5, y + 0.5);
          const bool painted = at(frame, x, y) != 0;
          if (!painted && distance > 0.5) ++missing;
          if (painted && distance < -0.5) ++stray;
        }
      }
      EXPECT_EQ(missing, 0);
      EXPECT_EQ(stray, 0);
      // Width along floor +x, height along floor +y: the red quarter lies
      // toward floor +x from the tile's top-left corner, not toward +y.
      const ScreenPoint redCorner = project(x0 + 56, y0 + 8), whiteCorner = project(x0 + 8, y0 + 56);
      EXPECT_TRUE(isRed(at(frame, static_cast<int>(redCorner.x), static_cast<int>(redCorner.y))));
      const std::uint32_t rest = at(frame, static_cast<int>(whiteCorner.x), static_cast<int>(whiteCorner.y));
      EXPECT_GT(green(rest), 0);
      EXPECT_EQ(red(rest), green(rest));
    }
  }
}

TEST(DepthFog, PlainAndTintedFogFollowTheDepth) {
  ScreenContext context;
  context.setBright(200, 100, 50);
  struct Case {
    float depth;
    int plain;
    int tinted[3];  // red, green, blue of vertex colour (255, 128, 64) under (200, 100, 50)
  };
  const Case cases[] = {
      {-1000, 255, {200, 50, 12}},
      {-420, 255, {200, 50, 12}},
      {0, 167, {131, 32, 7}},
      {400, 83, {65, 16, 3}},
      {800, 0, {0, 0, 0}},
      {800.01f, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    QuadVertices plain, tinted;
    makeGroundQuad(plain, 0, 0, c.depth, 1, 1);
    makeGroundQuad(tinted, 0, 0, c.depth, 1, 1);
    for (PolygonVertex& v : tinted) {
      v.r = 255;
      v.g = 128;
      v.b = 64;
    }
    applyDepthFog(plain, context);
    applyTintedDepthFog(tinted, context);
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(plain[k].r, c.plain);
      EXPECT_EQ(plain[k].g, c.plain);
      EXPECT_EQ(plain[k].b, c.plain);
      EXPECT_EQ(plain[k].a, 255);
      EXPECT_EQ(tinted[k].r, c.tinted[0]);
      EXPECT_EQ(tinted[k].g, c.tinted[1]);
      EXPECT_EQ(tinted[k].b, c.tinted[2]);
    }
  }
}

// ---- Flat screen pictures ----

TEST_F(ProjectionFrame, AnchoredPicturesTruncateTheHalvesOfOddSizes) {
  odd.load(entryAt("Gfx/Face/Alexia.png"));  // 7 x 5, red left column
  struct Case {
    int anchor;
    int left, top;  // of the 7 x 5 box placed for anchor point (100, 100)
  };
  const Case cases[] = {
      {7, 100, 100},
      {5, 97, 98},
      {3, 94, 96},  // one pixel right of 100 - 7, one below 100 - 5
      {1, 100, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor);
    const std::function<void()> draws[] = {
        [&] { drawAnchored(c.anchor, 100, 100, odd, 0); },
        [&] { drawAnchoredMirrored(odd, 100, 100, c.anchor, 0); },
        [&] { drawAnchoredMirrored(odd, 100, 100, c.anchor, 1); },
    };
    for (std::size_t k = 0; k < std::size(draws); ++k) {
      SCOPED_TRACE(k);
      draws[k]();
      const Frame frame = present();
      const Box box = paintedBox(frame);
      EXPECT_EQ(box.left, c.left);
      EXPECT_EQ(box.top, c.top);
      EXPECT_EQ(box.right, c.left + 7);
      EXPECT_EQ(box.bottom, c.top + 5);
      const Box redColumn = paintedBox(frame, isRed);
      EXPECT_EQ(redColumn.left, k == 2 ? c.left + 6 : c.left);
      EXPECT_EQ(redColumn.right - redColumn.left, 1);
    }
  }
}

// ---- The scene ----

using ProjectionGolden = ProjectionFrame;

TEST_F(ProjectionGolden, ProjectedSceneMatchesGolden) {
  const auto disc = [](int x, int y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) < r; };
  // Two floor cells: flagstones and boards.
  testsupport::writePicture("Gfx/BackGround/map0_0.png", 128, 64, [](int x, int y) -> std::uint32_t {
    if (x < 64) {
      const bool joint = x % 32 == 0 || y % 32 == 0;
      const int shade = 150 + ((x / 32 + y / 32) % 2) * 40;
      return joint ? 0x303038 : static_cast<std::uint32_t>(shade << 16 | shade << 8 | (shade + 10));
    }
    const int bx = x - 64;
    return bx % 16 == 0 || (y + (bx / 16) * 13) % 64 == 0 ? 0x402010 : 0xA06030;
  });
  testsupport::writePicture("Gfx/Unit/shadow.png", 32, 32,
                   [&](int x, int y) -> std::uint32_t { return disc(x, y, 15.5, 15.5, 15) ? 0x202020 : 0; });
  // A figure with an outline and a lighter right side, standing on its
  // bottom centre.
  testsupport::writePicture("Gfx/Unit/Monster/kemo1.png", 32, 48, [&](int x, int y) -> std::uint32_t {
    const bool head = disc(x, y, 15.5, 10, 8), body = x >= 8 && x < 24 && y >= 16 && y < 46;
    if (head || body) return x < 16 ? 0x3060D0 : 0x80B0FF;
    return 0;
  });
  testsupport::writePicture("Gfx/Effect/Ring.png", 48, 48, [&](int x, int y) -> std::uint32_t {
    return disc(x, y, 23.5, 23.5, 22) && !disc(x, y, 23.5, 23.5, 16) ? 0xFFD040 : 0;
  });
  testsupport::writePicture("Gfx/Effect/MC.png", 64, 64, [&](int x, int y) -> std::uint32_t {
    const bool ring = disc(x, y, 31.5, 31.5, 31) && !disc(x, y, 31.5, 31.5, 27);
    const bool bar = std::abs(y - 31) < 3 && x > 8 && x < 56;
    const bool tip = x > 44 && x < 56 && std::abs(y - 31) < 8;
    return ring || bar ? 0x40FF80 : tip ? 0xFF4040 : 0;
  });
  testsupport::writePicture("Gfx/Effect/FA.png", 32, 16, [](int x, int y) -> std::uint32_t {
    const int v = std::max(0, 255 - std::abs(y - 8) * 30 - (31 - x) * 4);
    return static_cast<std::uint32_t>(v << 16 | (v * 2 / 3) << 8);
  });
  testsupport::writePicture("Gfx/Unit/Item/Sword.png", 8, 32, [](int x, int y) -> std::uint32_t {
    if (y >= 24) return x >= 2 && x < 6 ? 0x805020 : 0;
    if (y >= 22) return 0xC0A030;
    return x >= 2 && x < 6 ? 0xE0E0F0 : 0;
  });
  testsupport::writePicture("Gfx/Effect/SpeedUp.png", 16, 32,
                   [](int x, int y) -> std::uint32_t { return (x + y) % 8 < 4 ? 0x20C0FF : 0; });

  DX_DivTexture floor(entryAt("Gfx/BackGround/map0_0.png"), 2, 2, 1, 64, 64);
  DX_Texture shadow(entryAt("Gfx/Unit/shadow.png"));
  DX_Texture figure(entryAt("Gfx/Unit/Monster/kemo1.png"));
  DX_Texture ring(entryAt("Gfx/Effect/Ring.png"));
  DX_Texture circle(entryAt("Gfx/Effect/MC.png"));
  DX_Texture flame(entryAt("Gfx/Effect/FA.png"));
  DX_Texture sword(entryAt("Gfx/Unit/Item/Sword.png"));
  DX_Texture column(entryAt("Gfx/Effect/SpeedUp.png"));

  SetSamplingFilter(1);
  const double cx = 6 * 64 + 32, cy = 8 * 64 + 32;
  look(cx, cy, kPi / 4 + 0.35, kDungeonPitch);

  // The floor: the player's 3 x 3 cells lit with shades, the rest dim.
  const std::uint8_t shades[6] = {255, 230, 200, 170, 200, 230};
  for (int row = 0; row < 20; ++row) {
    for (int col = 0; col < 20; ++col) {
      if (!context.camera.isVisible(64.0 * col, 64.0 * row)) continue;
      floor.setChip((col + row) % 3 == 0 ? 1 : 0, 0);
      if (std::abs(col - 6) <= 1 && std::abs(row - 8) <= 1) {
        context.resetBright();
        QuadVertices quad;
        makeGroundQuad(quad, 64.0 * col, 64.0 * row, 0, 64, 64);
        for (int k = 0; k < 6; ++k) quad[k].r = quad[k].g = quad[k].b = shades[k];
        drawGroundPolygon(context, floor, quad, 0, false);
      } else {
        context.setBright(128, 128, 128);
        drawOnGround(context, floor, 64.0 * col, 64.0 * row, 0);
      }
    }
  }
  context.resetBright();

  // Floor points by distance ahead of the ground point and to its right on
  // the screen.
  const Camera& cam = context.camera;
  const auto place = [&](double ahead, double right) {
    return std::pair{cx + ahead * cam.sinYaw + right * cam.cosYaw,
                     cy - ahead * cam.cosYaw + right * cam.sinYaw};
  };

  // The magic circle under the player (opaque, so added), an aim line, a
  // target shadow.
  SetBlendMode(platform::BlendMode::Add, 255);
  drawOnGroundRotated(context, circle, cx, cy, 0.4, 1.5);
  SetBlendMode(platform::BlendMode::None, 255);
  const auto [aimX, aimY] = place(160, 90);
  drawProjectedLine(context, cx, cy, aimX, aimY, MakeScreenColor(255, 0, 0));
  drawScaledShadow(context, shadow, 1, aimX, aimY, 1.5);

  // Figures from beyond the fog to in front of the player, far to near.
  const double spots[][2] = {{1000, -150}, {700, 120}, {380, -100}, {150, 60}, {-150, -40}};
  for (const auto& spot : spots) {
    const auto [x, y] = place(spot[0], spot[1]);
    drawScaledShadow(context, shadow, 1, x, y, 1.0);
    drawProjectedSprite(context, figure, 16, 44, spot[1] < 0 ? 1 : 0, x, y, 0, 1);
  }
  const auto [swordX, swordY] = place(150, 60);
  drawProjectedRotated(context, sword, swordX, swordY, 0, 14, -30, 4, 28, 0.6, 0);
  const auto [columnX, columnY] = place(-20, -120);
  drawProjectedStretched(context, column, columnX, columnY, 0, 16, 48, -8, -60);

  // Additive effects: a slash ring above the floor and a spinning flame.
  SetBlendMode(platform::BlendMode::Add, 255);
  const auto [ringX, ringY] = place(380, -100);
  drawBillboard(context, ring, ringX, ringY, -30, 0.5, 1.6, 0.7);
  const auto [flameX, flameY] = place(120, 170);
  drawOrientedQuad(context, flame, flameX, flameY, -20, 0.3, 56, 0.6, 8);
  drawOrientedQuad(context, flame, flameX, flameY, -20, 0.3, 24, 0.6 + kPi / 2, 16);
  SetBlendMode(platform::BlendMode::None, 255);

  std::optional<::testing::AssertionResult> match;
  host.onPresent([&](const platform::Canvas& canvas, int) {
    match = testsupport::matchesGolden(canvas, "projection_scene");
  });
  FlipScreen();
  ASSERT_TRUE(match.has_value());
  EXPECT_TRUE(*match);
}

// ---- Camera ----

TEST(CameraVisibility, WedgeAndRadiusAreStrict) {
  struct Case {
    double yaw;
    double dx, dy;  // from the eye
    bool visible;
  };
  const Case cases[] = {
      {0, 0, 0, false},            // the eye itself
      {0, 0, -100, true},          // straight ahead: toward smaller y
      {0, 0, 100, false},          // behind
      {0, 100, -100, false},       // on the right edge of the wedge
      {0, 99.99, -100, true},      // just inside it
      {0, -100, -100, false},      // on the left edge
      {0, -99.99, -100, true},
      {0, 0, -1500, false},        // on the radius
      {0, 0, -1499.99, true},      // just inside it
      {0, 900, -1200, false},      // on the radius off the view line
      {kPi / 2, 100, 0, true},     // turned a quarter: looking toward +x
      {kPi / 2, 0, -100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "yaw " << c.yaw << " at " << c.dx << "," << c.dy);
    Camera camera;
    camera.setAngles(c.yaw, kDungeonPitch);
    camera.setPosition(1000, 1000);
    EXPECT_EQ(camera.isVisible(camera.eyeX + c.dx, camera.eyeY + c.dy), c.visible);
  }
}

TEST(CameraVisibility, EyeSitsBehindTheGroundPoint) {
  Camera camera;
  camera.setPosition(500, 700);  // no angles yet: the eye on the ground point
  EXPECT_DOUBLE_EQ(camera.eyeX, 500);
  EXPECT_DOUBLE_EQ(camera.eyeY, 700);
  camera.setAngles(0, kDungeonPitch);
  EXPECT_DOUBLE_EQ(camera.eyeX, 500);
  EXPECT_DOUBLE_EQ(camera.eyeY, 1300);
  camera.setAngles(kPi / 2, kDungeonPitch);
  EXPECT_DOUBLE_EQ(camera.eyeX, -100);
  EXPECT_NEAR(camera.eyeY, 700, 1e-9);
}

// ---- Brightness ----

TEST_F(ProjectionFrame, BrightnessIsRelativeToTheBaseAndSaturates) {
  white.load(entryAt("Gfx/Unit/notice.png"));
  struct Case {
    int base;
    int r, g, b;
    int expected[3];
  };
  const Case cases[] = {
      {255, 0, 37, 255, {0, 37, 255}},
      {255, 300, 0, 0, {255, 0, 0}},
      {128, 255, 255, 255, {128, 128, 128}},
      {128, 512, 128, 128, {255, 64, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "base " << c.base << ", " << c.r << " " << c.g << " " << c.b);
    context.setBaseGray(c.base);
    context.setBright(c.r, c.g, c.b);
    EXPECT_EQ(ScreenContext::red(context.currentBright), c.expected[0]);
    EXPECT_EQ(ScreenContext::green(context.currentBright), c.expected[1]);
    EXPECT_EQ(ScreenContext::blue(context.currentBright), c.expected[2]);
    white.draw(0, 0, 1);
    context.resetBright();
    white.draw(100, 0, 1);
    const Frame frame = present();
    EXPECT_EQ(red(at(frame, 5, 5)), c.expected[0]);
    EXPECT_EQ(green(at(frame, 5, 5)), c.expected[1]);
    EXPECT_EQ(blue(at(frame, 5, 5)), c.expected[2]);
    EXPECT_EQ(at(frame, 105, 5), static_cast<std::uint32_t>(c.base * 0x010101));
  }
  context.setBaseGray(255);
}

// ---- Fonts ----

class FontCacheFrame : public ProjectionFrame {
 protected:
  // Whether text drawn with `font` paints anything.
  bool paints(int font) {
    DrawTextWithFont(10, 10, "Abc", 0xFFFFFF, font);
    return !paintedBox(present()).empty();
  }
};

TEST_F(FontCacheFrame, SharedFontLivesWhileHeld) {
  FontCache::acquire(20);
  const int first = FontCache::handle(20);
  FontCache::acquire(20);
  EXPECT_EQ(FontCache::refCount(20), 2);
  EXPECT_EQ(FontCache::handle(20), first);
  FontCache::release(20);
  EXPECT_EQ(FontCache::refCount(20), 1);
  EXPECT_TRUE(paints(first));
  FontCache::release(20);
  EXPECT_EQ(FontCache::refCount(20), 0);
  EXPECT_FALSE(paints(first));  // deleted
  FontCache::acquire(20);
  EXPECT_EQ(FontCache::refCount(20), 1);
  EXPECT_TRUE(paints(FontCache::handle(20)));
  FontCache::release(20);
}

TEST_F(FontCacheFrame, UnheldSizesAndStrayCallsChangeNothing) {
  FontCache::acquire(12);
  FontCache::select(12);
  const int twelve = FontCache::handle(12);
  EXPECT_EQ(FontCache::currentFont(), twelve);
  // Nobody holds 24: the previous choice stays.
  FontCache::select(24);
  EXPECT_EQ(FontCache::currentFont(), twelve);
  // Sizes beyond the table are not fonts anyone can hold.
  for (const int size : {64, -1, 1000}) {
    SCOPED_TRACE(size);
    FontCache::acquire(size);
    FontCache::select(size);
    EXPECT_EQ(FontCache::currentFont(), twelve);
    FontCache::release(size);
  }
  EXPECT_EQ(FontCache::refCount(12), 1);
  // A release without a holder must not leave a debt that swallows the next
  // acquire.
  FontCache::release(25);
  EXPECT_EQ(FontCache::refCount(25), 0);
  FontCache::acquire(25);
  EXPECT_EQ(FontCache::refCount(25), 1);
  EXPECT_TRUE(paints(FontCache::handle(25)));
  FontCache::release(25);
  FontCache::release(12);
  EXPECT_EQ(FontCache::refCount(12), 0);
}

TEST_F(FontCacheFrame, FormattedTextIsCutAt255Bytes) {
  FontCache::acquire(12);
  FontCache::select(12);
  const int font = FontCache::handle(12);
  drawFormatText(582, 0, 0xFFFFFF, "FPS%4.2f", 59.94);
  EXPECT_FALSE(paintedBox(present()).empty());

  // Placed so that the first 255 characters end at x = 600: the cut text
  // stops there, the whole of it would run on to the screen's edge.
  const std::string text(300, 'm');
  const int kept = GetTextWidthWithFont(text.c_str(), 255, font);
  ASSERT_GT(GetTextWidthWithFont(text.c_str(), 300, font), kept + 40);
  drawFormatText(600 - kept, 100, 0xFFFFFF, "%s", text.c_str());
  const Box box = paintedBox(present());
  ASSERT_FALSE(box.empty());
  EXPECT_LE(box.right, 601);
  EXPECT_GT(box.right, 590);
  FontCache::release(12);
}

}  // namespace
