// The camera stopping: the minimap's ring drawn at a new angle and then once
// more at the same angle, when its pixels are kept for the frames that
// follow. This is what one frame costs each time the turn key is let go.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/KeptRotation.h"

namespace {

using platform::Canvas;
using platform::KeptRotation;

// A keyed ring 160 pixels across with soft edges, like the minimap's.
std::shared_ptr<platform::Image> ringPicture() {
  constexpr int kSize = 160;
  auto image = std::make_shared<platform::Image>();
  image->width = kSize;
  image->height = kSize;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double r = std::hypot(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0);
      const double edge = std::min(r - 68.0, 80.0 - r);
      const auto alpha = static_cast<std::uint32_t>(std::clamp(edge, 0.0, 1.0) * 255.0);
      image->pixels.push_back(alpha << 24 | static_cast<std::uint32_t>(x * 3 + y) * 0x010101u % 0xFFFFFFu);
    }
  }
  image->prepare();
  return image;
}

void RingStopsTurning(benchmark::State& state) {
  const auto ring = ringPicture();
  const platform::TextureView view{ring.get(), 0, 0, ring->width, ring->height};
  Canvas canvas;
  canvas.setBilinear(true);
  KeptRotation kept;
  KeptRotation::Draw draw;
  draw.image = ring.get();
  draw.viewW = ring->width;
  draw.viewH = ring->height;
  draw.x = 550;
  draw.y = 280;
  draw.cx = ring->width / 2.0;
  draw.cy = ring->height / 2.0;
  draw.transparent = true;
  draw.bilinear = true;
  double yaw = 0;
  for (auto _ : state) {
    yaw += 0.02;
    draw.angle = -yaw;
    kept.draw(canvas, view, draw);  // still turning: drawn in full
    kept.draw(canvas, view, draw);  // held: kept
    benchmark::DoNotOptimize(canvas.pixels());
  }
  if (!kept.keeps()) state.SkipWithError("the ring was not kept");
}

}  // namespace

BENCHMARK(RingStopsTurning)->Unit(benchmark::kMillisecond);
