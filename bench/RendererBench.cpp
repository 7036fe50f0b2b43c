// The software renderer on a synthetic dungeon frame: the 3-D floor, scaled
// sprites, additive effects, text and a full-screen darkening, together and
// each on its own. Reports milliseconds per frame and heap allocations per
// frame (the renderer should make none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "HeapCount.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"


namespace {

using platform::Canvas;
using platform::Image;

using platform::TextureView;

// 240 × √3 ≈ 415.7, the distance at which half of a 480-row screen spans 30 degrees. Every tile
// depth is shifted back by it.
const double kD = 240.0 * std::sqrt(3.0);

// Alpha goes in the top byte and defaults to opaque, e.g. argb(40, 40, 44) is 0xFF28282C.
std::uint32_t argb(int r, int g, int b, int a = 255) {
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
         (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// A small deterministic generator so every run draws the same frame.
struct Lcg {
  std::uint32_t state;
  // The result lies in [lo, hi] inclusive. The low 8 bits of the state are dropped before the
  // modulo, so next(0, 1) depends on bit 8 and above.
  int next(int lo, int hi) {
    state = state * 1664525u + 1013904223u;
    return lo + static_cast<int>((state >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
  }
};

// Everything is built once, so the timed loops only draw.
struct Scene {
  std::shared_ptr<Image> floorSheet;   // 4 cells of 64 x 64 side by side
  std::shared_ptr<Image> spriteSheet;  // 4 cells of 64 x 64, keyed
  std::shared_ptr<Image> glow;
  // Two triangles sharing one diagonal.
  struct Tile {
    PolygonVertex v[6];
  };
  std::vector<Tile> tiles;
  // A mirrored sprite is drawn by swapping its left and right edges.
  struct Sprite {
    int cell, x, y, w, h;
    bool mirror;
  };
  std::vector<Sprite> sprites;
  // Strength is the additive blend amount, from 120 to 255.
  struct Effect {
    int x, y, size, strength;
  };
  std::vector<Effect> effects;
  std::vector<std::uint8_t> text;  // 8 rows of 600 x 16 coverage
  static constexpr int kTextW = 600, kTextH = 16, kTextRows = 8;
};

Scene makeScene() {
  Scene s;
  // Fills row-major from the texel function and calls prepare only after the last pixel is
  // written.
  auto image = [](int w, int h, auto texel) {
    auto img = std::make_shared<Image>();
    img->width = w;
    img->height = h;
    img->pixels.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) img->pixels[static_cast<std::size_t>(y) * w + x] = texel(x, y);
    }
    img->prepare();
    return img;
  };
  // Dark joints every 32 pixels. Elsewhere, x = 70, y = 5 is in cell 1 with cx 6: 115 + (107 % 9)
  // × 3 = 139, so argb(139, 129, 119).
  s.floorSheet = image(256, 64, [](int x, int y) {
    const int cell = x / 64, cx = x % 64;
    const bool joint = cx % 32 == 0 || y % 32 == 0;
    const int v = 90 + cell * 25 + ((cx * 7 + y * 13) % 9) * 3;
    return joint ? argb(40, 40, 44) : argb(v, v - 10, v - 20);
  });
  // A disc of radius 28 in each cell, e.g. cell 2's centre is argb(200, 140, 80). Everything
  // outside is black.
  s.spriteSheet = image(256, 64, [](int x, int y) {
    const int cell = x / 64, cx = x % 64 - 32, cy = y - 32;
    const int r2 = cx * cx + cy * cy;
    if (r2 > 28 * 28) return argb(0, 0, 0);  // the key
    return argb(120 + cell * 40, 200 - cell * 30, 80 + (r2 % 50), 255);
  });
  // Fades from about 249 at the centre to 0 at radius 32, tinted warm.
  s.glow = image(64, 64, [](int x, int y) {
    const double d = std::hypot(x - 31.5, y - 31.5) / 32.0;
    const int v = static_cast<int>(std::fmax(0.0, 1.0 - d) * 255.0);
    return argb(v, v * 3 / 4, v / 3);
  });

  // The floor: 48 x 48 tiles of 64 units, the camera above the middle of the
  // map looking down by 5 pi / 16, the game's projection (eye at Z = -D).
  // Tiles wholly behind the eye are left out, as the game does; the rest
  // are handed over, on screen or not, with fog in the vertex colours.
  const double pitch = -5 * std::numbers::pi / 16;
  // c ≈ 0.556 and sn ≈ -0.831.
  const double c = std::cos(pitch), sn = std::sin(pitch);
  const double camX = 24 * 64.0, camZ = 20 * 64.0, eyeHeight = 420.0;
  for (int j = 0; j < 48; ++j) {
    for (int i = 0; i < 48; ++i) {
      Scene::Tile tile{};
      const int cell = (i * 7 + j * 3) % 4;
      bool anyInFront = false;
      auto corner = [&](int di, int dj) {
        const double wx = (i + di) * 64.0 - camX, wy = -eyeHeight, wz = (j + dj) * 64.0 - camZ;
        // A turn about the X axis. Under the camera (wz = 0): up ≈ −233 and depth ≈ 349. The depth
        // stays positive while wz > −628, about ten tiles behind.
        const double up = wy * c - wz * sn, depth = wy * sn + wz * c;
        if (depth > 0) anyInFront = true;
        // Full brightness up to depth 360 and black from depth 1560. At the point under the
        // camera, 255 × (1.3 − 0.29) ≈ 257, which is clamped to 255.
        const int fog = static_cast<int>(std::fmax(0.0, std::fmin(255.0, 255.0 * (1.3 - depth / 1200.0))));
        PolygonVertex v{};
        // X and Y are not divided by depth here. Depth travels in z, e.g. 349 − 415.7 ≈ −67 under
        // the camera.
        v.x = static_cast<float>(320 + wx);
        v.y = static_cast<float>(240 + up);
        v.z = static_cast<float>(depth - kD);
        v.r = static_cast<std::uint8_t>(fog);
        v.g = static_cast<std::uint8_t>(fog * 0.9);
        v.b = static_cast<std::uint8_t>(fog * 0.8);
        v.a = 255;
        // Each cell is a quarter of the sheet's width, e.g. cell 2 spans u 0.5 to 0.75. v is
        // flipped against dj.
        v.u = static_cast<float>((cell + di) * 0.25);
        v.v = static_cast<float>(1 - dj);
        return v;
      };
      // a, b, d and e are the corners (0,1), (1,1), (1,0) and (0,0), split along the diagonal from
      // a to d.
      const PolygonVertex a = corner(0, 1), b = corner(1, 1), d = corner(1, 0), e = corner(0, 0);
      // Checked only after all four corners, because the corner lambda sets anyInFront.
      if (!anyInFront) continue;
      const PolygonVertex six[6] = {a, b, d, a, d, e};
      std::copy(six, six + 6, tile.v);
      s.tiles.push_back(tile);
    }
  }

  // A fixed seed gives the same sprites and effects on every run.
  Lcg rng{12345};
  for (int k = 0; k < 150; ++k) {
    const int size = rng.next(40, 100);
    // Braced initialisers run left to right, so the draws fill cell, x, y, w, h and mirror in that
    // order. Sprites may overhang each edge by 20 pixels, and their heights vary by ±8.
    s.sprites.push_back({rng.next(0, 3), rng.next(-20, 640 - size + 20), rng.next(-20, 480 - size + 20), size,
                         size + rng.next(-8, 8), rng.next(0, 1) == 1});
  }
  for (int k = 0; k < 30; ++k) {
    const int size = rng.next(48, 128);
    // Effects always lie wholly on the screen.
    s.effects.push_back({rng.next(0, 640 - size), rng.next(0, 480 - size), size, rng.next(120, 255)});
  }
  s.text.resize(static_cast<std::size_t>(Scene::kTextW) * Scene::kTextH * Scene::kTextRows);
  for (int row = 0; row < Scene::kTextRows; ++row) {
    for (int y = 0; y < Scene::kTextH; ++y) {
      for (int x = 0; x < Scene::kTextW; ++x) {
        // One glyph repeats every 12 columns, 50 to a row: a stem at columns 2 and 3, bars along
        // rows 2 and 13, and grey 90 beside the stem.
        const int gx = x % 12, gy = y;
        const bool ink = (gx >= 2 && gx <= 3 && gy >= 2 && gy <= 13) || ((gy == 2 || gy == 13) && gx >= 2 && gx <= 8);
        const bool edge = (gx == 1 || gx == 4) && gy >= 2 && gy <= 13;
        s.text[(static_cast<std::size_t>(row) * Scene::kTextH + y) * Scene::kTextW + x] =
            static_cast<std::uint8_t>(ink ? 255 : (edge ? 90 : 0));
      }
    }
  }
  return s;
}

// Built on the first call, before any allocation count starts, and shared by every benchmark.
const Scene& scene() {
  static const Scene s = makeScene();
  return s;
}

void drawFloor(Canvas& canvas, const Scene& s) {
  const TextureView sheet{s.floorSheet.get(), 0, 0, 256, 64};
  canvas.setBlend(platform::BlendMode::None, 255);
  for (const auto& tile : s.tiles) canvas.drawTriangles3D(sheet, tile.v, 2, false);
}

void drawSprites(Canvas& canvas, const Scene& s) {
  canvas.setBlend(platform::BlendMode::None, 255);
  for (const auto& sp : s.sprites) {
    const TextureView cell{s.spriteSheet.get(), sp.cell * 64, 0, 64, 64};
    if (sp.mirror) {
      canvas.drawStretched(cell, sp.x + sp.w, sp.y, sp.x, sp.y + sp.h, true);
    } else {
      canvas.drawStretched(cell, sp.x, sp.y, sp.x + sp.w, sp.y + sp.h, true);
    }
  }
}

// Each effect sets its own strength. The blend is reset afterwards so later draws are unaffected.
void drawEffects(Canvas& canvas, const Scene& s) {
  const TextureView glow{s.glow.get(), 0, 0, 64, 64};
  for (const auto& e : s.effects) {
    canvas.setBlend(platform::BlendMode::Add, e.strength);
    canvas.drawStretched(glow, e.x, e.y, e.x + e.size, e.y + e.size, true);
  }
  canvas.setBlend(platform::BlendMode::None, 255);
}

void drawText(Canvas& canvas, const Scene& s) {
  canvas.setBlend(platform::BlendMode::None, 255);
  for (int row = 0; row < Scene::kTextRows; ++row) {
    // The stride is the full 600-column width. The rows land at y 40, 88, … 376.
    canvas.drawCoverage(s.text.data() + static_cast<std::size_t>(row) * Scene::kTextW * Scene::kTextH,
                        Scene::kTextW, Scene::kTextH, Scene::kTextW, 20, 40 + row * 48, 0xFFF0C0);
  }
}

void darken(Canvas& canvas) {
  canvas.setBlend(platform::BlendMode::Subtract, 128);
  canvas.rect(0, 0, Canvas::kWidth, Canvas::kHeight, 0x303030, true);
  canvas.setBlend(platform::BlendMode::None, 255);
}

// Later steps draw over earlier ones, and the darkening covers all of them.
void drawFrame(Canvas& canvas, const Scene& s) {
  canvas.clear(0);
  drawFloor(canvas, s);
  drawSprites(canvas, s);
  drawEffects(canvas, s);
  drawText(canvas, s);
  darken(canvas);
}

// The drawing function is a template argument, so each benchmark gets its own instantiation.
// range(0) chooses the filter.
template <void (*Draw)(Canvas&, const Scene&)>
void runFrames(benchmark::State& state) {
  const Scene& s = scene();
  Canvas canvas;
  canvas.setBilinear(state.range(0) != 0);
  // The untimed first frame keeps first-use allocations out of the count.
  Draw(canvas, s);  // warm up
  const long long before = heapAllocations();
  for (auto _ : state) {
    Draw(canvas, s);
    benchmark::DoNotOptimize(canvas.pixels());
    // Keeps the canvas writes from being dropped as unused.
    benchmark::ClobberMemory();
  }
  const long long allocations = heapAllocations() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  // How many tiles survived the behind-the-eye cut.
  state.counters["floor_tiles"] = static_cast<double>(s.tiles.size());
}

void Frame(benchmark::State& state) { runFrames<drawFrame>(state); }
void FloorOnly(benchmark::State& state) { runFrames<drawFloor>(state); }
void SpritesOnly(benchmark::State& state) { runFrames<drawSprites>(state); }
void EffectsOnly(benchmark::State& state) { runFrames<drawEffects>(state); }
void TextOnly(benchmark::State& state) { runFrames<drawText>(state); }
// Adapts darken to the drawing signature that runFrames takes.
void darkenScene(Canvas& canvas, const Scene&) { darken(canvas); }
void DarkenOnly(benchmark::State& state) { runFrames<darkenScene>(state); }

// The 95th percentile of the repetitions' times (with
// --benchmark_repetitions), linearly between the two nearest ranks.
double percentile95(const std::vector<double>& values) {
  if (values.empty()) return 0.0;
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  // With 10 values the rank is 8.55, giving sorted[8] + 0.55 × (sorted[9] − sorted[8]). A single
  // value returns itself.
  const double rank = 0.95 * static_cast<double>(sorted.size() - 1);
  const std::size_t below = static_cast<std::size_t>(rank);
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (sorted[above] - sorted[below]) * (rank - static_cast<double>(below));
}

}  // namespace

// The argument is the filter: 1 bilinear (what the game turns on), 0 nearest.
BENCHMARK(Frame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->ComputeStatistics("p95", percentile95);
BENCHMARK(FloorOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->ComputeStatistics("p95", percentile95);
BENCHMARK(SpritesOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->ComputeStatistics("p95", percentile95);
// Only the bilinear setting is measured from here on.
BENCHMARK(EffectsOnly)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("p95", percentile95);
BENCHMARK(TextOnly)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("p95", percentile95);
BENCHMARK(DarkenOnly)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("p95", percentile95);
