// Whole frames compared with reviewed pictures under tests/golden: the 3-D
// floor, turned and mirrored sprites, and the shapes. The pictures drawn are
// made here, so nothing outside the test is needed. GOLDEN_UPDATE=1 rewrites
// the PNGs; look at them before committing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "support/Constants.h"
#include "support/Golden.h"

namespace {

using platform::Canvas;
using platform::Image;

using platform::TextureView;

std::uint32_t argb(int r, int g, int b, int a = 255) {
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
         (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

std::shared_ptr<Image> makeImage(int w, int h, std::uint32_t (*texel)(int x, int y)) {
  auto image = std::make_shared<Image>();
  image->width = w;
  image->height = h;
  image->pixels.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image->pixels[static_cast<std::size_t>(y) * w + x] = texel(x, y);
  }
  image->prepare();
  return image;
}

// A floor sheet of two 32 x 32 cells: grey flagstones with dark joints, and
// brown boards.
std::uint32_t floorTexel(int x, int y) {
  if (x < 32) {
    const bool joint = (x % 16) == 0 || (y % 16) == 0;
    const int shade = 120 + ((x / 16 + y / 16) % 2) * 30;
    return joint ? argb(50, 50, 55) : argb(shade, shade, shade + 8);
  }
  const int bx = x - 32;
  const bool seam = (bx % 8) == 0 || ((y + (bx / 8) * 11) % 32) == 0;
  return seam ? argb(60, 35, 20) : argb(150, 95, 50);
}

// A 32 x 32 arrow pointing right, on black (the colour key), with a dark
// outline and a half-transparent tail so that the alpha channel shows too.
std::uint32_t arrowTexel(int x, int y) {
  auto inside = [](int px, int py) {
    const int dy = std::abs(py - 16);
    if (px >= 4 && px < 18 && dy <= 4) return true;             // shaft
    if (px >= 18 && px < 30 && dy <= (30 - px)) return true;    // head
    return false;
  };
  if (inside(x, y)) {
    if (x < 8) return argb(255, 200, 40, 128);
    if (x >= 10 && x < 16 && y >= 12 && y < 14) return argb(255, 255, 255);  // a mark on the upper side
    return argb(255, 200 - (x * 3), 40);
  }
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (inside(x + dx, y + dy)) return argb(90, 20, 10);
    }
  }
  return argb(0, 0, 0);
}

// A soft round glow for additive effects: black at the rim.
std::uint32_t glowTexel(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const int v = static_cast<int>(std::max(0.0, 1.0 - d) * 255.0);
  return argb(v, v * 3 / 4, v / 3);
}

PolygonVertex vertex(double x, double y, double z, double u, double v, int r, int g, int b) {
  PolygonVertex p{};
  p.x = static_cast<float>(x);
  p.y = static_cast<float>(y);
  p.z = static_cast<float>(z);
  p.r = static_cast<std::uint8_t>(r);
  p.g = static_cast<std::uint8_t>(g);
  p.b = static_cast<std::uint8_t>(b);
  p.a = 255;
  p.u = static_cast<float>(u);
  p.v = static_cast<float>(v);
  return p;
}

TEST(CanvasGolden, PerspectiveFloor) {
  const auto sheet = makeImage(64, 32, floorTexel);
  // The game hands the whole sheet with (u, v) remapped into one cell.
  const TextureView view{sheet.get(), 0, 0, 64, 32};
  const double pitch = kDungeonPitch;
  const double c = std::cos(pitch), s = std::sin(pitch);
  const double eyeHeight = 260.0;
  auto project = [&](double wx, double wz, double u, double v) {
    const double wy = -eyeHeight;
    const double up = wy * c - wz * s;
    const double depth = wy * s + wz * c;
    // Fog: bright near the eye, dark and bluish far away.
    const int light = static_cast<int>(std::clamp(255.0 * (1.3 - depth / 560.0), 0.0, 255.0));
    return vertex(320 + wx, 240 + up, depth - kD, u, v, light, light, light + (255 - light) / 3);
  };
  std::vector<PolygonVertex> tris;
  constexpr int kTiles = 16;
  for (int j = 0; j < kTiles; ++j) {
    for (int i = 0; i < kTiles; ++i) {
      const double x0 = (i - kTiles / 2) * 64.0, z0 = j * 64.0 - 120.0;
      const double u0 = ((i * 3 + j) % 4 == 0) ? 0.5 : 0.0;
      const PolygonVertex a = project(x0, z0 + 64, u0, 0), b = project(x0 + 64, z0 + 64, u0 + 0.5, 0),
                          d = project(x0 + 64, z0, u0 + 0.5, 1), e = project(x0, z0, u0, 1);
      tris.insert(tris.end(), {a, b, d, a, d, e});
    }
  }
  Canvas canvas;
  canvas.clear(0x101828);
  canvas.setBilinear(true);
  canvas.drawTriangles3D(view, tris.data(), static_cast<int>(tris.size() / 3), false);
  EXPECT_TRUE(testsupport::matchesGolden(canvas, "canvas_floor"));
}

TEST(CanvasGolden, TurnedMirroredAndStretchedSprites) {
  const auto arrow = makeImage(32, 32, arrowTexel);
  const auto glow = makeImage(32, 32, glowTexel);
  const TextureView a{arrow.get(), 0, 0, 32, 32};
  const TextureView g{glow.get(), 0, 0, 32, 32};
  Canvas canvas;
  // A backdrop of bands so that keyed edges and blending show.
  for (int y = 0; y < Canvas::kHeight; y += 40) {
    canvas.rect(0, y, Canvas::kWidth, y + 40, (y / 40) % 2 ? 0x3A5A40 : 0x2E4A6A, true);
  }
  canvas.setBilinear(true);
  // Natural size, then turned a twelfth clockwise at twice the size about
  // the arrow's centre, and the same mirrored.
  canvas.drawImage(a, 20, 20, true);
  canvas.drawRotated(a, 160, 100, 16, 16, 2.0, std::numbers::pi / 6, true, false);
  canvas.drawRotated(a, 320, 100, 16, 16, 2.0, std::numbers::pi / 6, true, true);
  // Turned about its tip (picture point (30, 16)) by a quarter turn.
  canvas.drawRotated(a, 480, 60, 30, 16, 1.5, std::numbers::pi / 2, true, false);
  // Stretched into 160 x 64 mirrored left-right, and 64 x 128 upside down.
  canvas.drawStretched(a, 200, 200, 40, 264, true);
  canvas.drawStretched(a, 260, 320, 324, 192, true);
  // Opaque: the key shows black.
  canvas.drawStretched(a, 360, 200, 424, 264, false);
  // Half strength alpha, dimmed by brightness, onto a quad.
  canvas.setBlend(platform::BlendMode::Alpha, 160);
  canvas.setBrightness(255, 160, 160);
  const int xs[4] = {460, 620, 600, 440}, ys[4] = {180, 220, 330, 300};
  canvas.drawQuad(a, xs, ys, true);
  canvas.setBrightness(255, 255, 255);
  // Additive glows overlapping.
  canvas.setBlend(platform::BlendMode::Add, 255);
  canvas.drawStretched(g, 60, 330, 180, 450, true);
  canvas.drawStretched(g, 120, 360, 220, 460, true);
  canvas.setBlend(platform::BlendMode::Subtract, 200);
  canvas.drawStretched(g, 400, 360, 520, 470, true);
  canvas.setBlend(platform::BlendMode::None, 255);
  EXPECT_TRUE(testsupport::matchesGolden(canvas, "canvas_sprites"));
}

TEST(CanvasGolden, ShapesAndText) {
  Canvas canvas;
  canvas.clear(0x202020);
  canvas.rect(20, 20, 120, 80, 0xC04040, true);
  canvas.rect(140, 20, 240, 80, 0x40C040, false);
  canvas.rect(548, 278, 552, 282, 0xFFFFFF, true);
  canvas.line(20, 100, 240, 160, 0xFFFF00, 1);
  canvas.line(20, 120, 240, 180, 0x00FFFF, 5);
  canvas.line(260, 20, 260, 200, 0xFF00FF, 1);
  canvas.triangle(300, 40, 380, 160, 280, 180, 0x4080FF, true);
  canvas.triangle(400, 40, 480, 160, 380, 180, 0xFF8040, false);
  canvas.circle(560, 100, 50, 0x80FF80, true);
  canvas.circle(560, 100, 60, 0xFFFFFF, false);
  canvas.setBlend(platform::BlendMode::Alpha, 128);
  canvas.rect(60, 50, 200, 140, 0x4040FF, true);
  canvas.setBlend(platform::BlendMode::Add, 255);
  canvas.circle(330, 300, 70, 0x604020, true);
  canvas.circle(390, 300, 70, 0x206040, true);
  canvas.setBlend(platform::BlendMode::Subtract, 255);
  canvas.rect(300, 340, 420, 380, 0x808080, true);
  canvas.setBlend(platform::BlendMode::None, 255);
  // Fake text: coverage ramps in rows of "glyphs".
  std::vector<std::uint8_t> coverage(200 * 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 200; ++x) {
      const int gx = x % 10;
      const bool stem = gx >= 2 && gx <= 3;
      const bool bar = (y == 3 || y == 12) && gx >= 2 && gx <= 7;
      coverage[y * 200 + x] = stem || bar ? 255 : (gx == 4 && y > 3 && y < 12 ? 96 : 0);
    }
  }
  canvas.drawCoverage(coverage.data(), 200, 16, 200, 20, 420, 0xFFFFFF);
  canvas.drawCoverage(coverage.data(), 200, 16, 200, 520, 440, 0xFFD080);  // cut at the right
  canvas.setBlend(platform::BlendMode::Alpha, 128);
  canvas.drawCoverage(coverage.data(), 200, 16, 200, 240, 420, 0xFF4040);
  canvas.setBlend(platform::BlendMode::None, 255);
  EXPECT_TRUE(testsupport::matchesGolden(canvas, "canvas_shapes"));
}

}  // namespace
