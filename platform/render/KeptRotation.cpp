#include "platform/render/KeptRotation.h"

#include <memory>

#include "platform/render/PixelArithmetic.h"

namespace platform {

namespace {

constexpr std::uint32_t kRgb = 0x00FFFFFFu;
constexpr std::size_t kPixels = static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight;

std::uint32_t channel(std::uint32_t p, int shift) { return (p >> shift) & 0xFFu; }

}  // namespace

void KeptRotation::clear() {
  last_.reset();
  kept_.reset();
  refused_ = false;
  std::vector<std::uint32_t>().swap(at_);
  std::vector<std::uint32_t>().swap(texel_);
}

void KeptRotation::draw(Canvas& canvas, const TextureView& view, const Draw& d) {
  const bool keepable = d.blend == BlendMode::None && !refused_;
  if (keepable && !(kept_ && *kept_ == d) && last_ && *last_ == d) keep(view, d);
  last_ = d;
  if (!keepable || !kept_ || !(*kept_ == d)) {
    canvas.drawRotated(view, d.x, d.y, d.cx, d.cy, d.scale, d.angle, d.transparent, d.mirror);
    return;
  }
  // The canvas's own mixing of a premultiplied texel without blending.
  std::uint32_t* pixels = canvas.pixels();
  for (std::size_t i = 0; i < at_.size(); ++i) {
    render::blendPixel<BlendMode::None>(pixels[at_[i]], texel_[i], 255);
  }
}

// Draws once onto black and once onto white: over black a pixel shows the
// sampled colour s, over white s + 255 - c, the same c in every channel.
// Pixels that come out black and white are left alone by the draw.
void KeptRotation::keep(const TextureView& view, const Draw& d) {
  kept_.reset();
  at_.clear();
  texel_.clear();
  auto scratch = std::make_unique<Canvas>();
  scratch->setBlend(d.blend, d.strength);
  scratch->setBrightness(d.brightR, d.brightG, d.brightB);
  scratch->setBilinear(d.bilinear);
  scratch->clear(0);
  scratch->drawRotated(view, d.x, d.y, d.cx, d.cy, d.scale, d.angle, d.transparent, d.mirror);
  // Only the rows the draw painted are looked at again.
  const std::uint32_t* pixels = scratch->pixels();
  std::size_t first = 0;
  while (first < kPixels && pixels[first] == 0) ++first;
  std::size_t end = kPixels;
  while (end > first && pixels[end - 1] == 0) --end;
  const std::size_t rowStart = first / Canvas::kWidth * Canvas::kWidth;
  const std::size_t rowEnd = (end + Canvas::kWidth - 1) / Canvas::kWidth * Canvas::kWidth;
  const std::vector<std::uint32_t> overBlack(pixels + rowStart, pixels + rowEnd);
  scratch->clear(kRgb);
  scratch->drawRotated(view, d.x, d.y, d.cx, d.cy, d.scale, d.angle, d.transparent, d.mirror);
  const std::uint32_t* overWhite = scratch->pixels();
  for (std::size_t i = 0; i < kPixels; ++i) {
    const std::uint32_t black = i >= rowStart && i < rowEnd ? overBlack[i - rowStart] & kRgb : 0;
    const std::uint32_t white = overWhite[i] & kRgb;
    if (black == 0 && white == kRgb) continue;
    const std::uint32_t inv = channel(white, 16) - channel(black, 16);
    const bool consistent = channel(white, 16) >= channel(black, 16) &&
                            channel(white, 8) - channel(black, 8) == inv &&
                            channel(white, 0) - channel(black, 0) == inv && channel(white, 8) >= channel(black, 8) &&
                            channel(white, 0) >= channel(black, 0);
    if (!consistent) {
      // Not the arithmetic this relies on: draw in full every time.
      at_.clear();
      texel_.clear();
      refused_ = true;
      return;
    }
    at_.push_back(static_cast<std::uint32_t>(i));
    texel_.push_back((255 - inv) << 24 | black);
  }
  kept_ = d;
}

}  // namespace platform
