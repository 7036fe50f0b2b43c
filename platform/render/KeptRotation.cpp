#include "platform/render/KeptRotation.h"

#include <algorithm>
#include <cstddef>

#include "platform/render/PixelArithmetic.h"

namespace platform {

namespace {

constexpr std::uint32_t kRgb = 0x00FFFFFFu;

std::uint32_t channel(std::uint32_t p, int shift) { return (p >> shift) & 0xFFu; }

}  // namespace

void KeptRotation::clear() {
  last_.reset();
  kept_.reset();
  refused_ = false;
  std::vector<std::uint32_t>().swap(at_);
  std::vector<std::uint32_t>().swap(texel_);
  std::vector<std::uint32_t>().swap(overBlack_);
  std::vector<std::uint32_t>().swap(saved_);
}

void KeptRotation::draw(Canvas& canvas, const TextureView& view, const Draw& d) {
  const bool keepable = d.blend == BlendMode::None && !refused_;
  if (keepable && !(kept_ && *kept_ == d) && last_ && *last_ == d) keep(canvas, view, d);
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
// Pixels that come out black and white are left alone by the draw. Both
// draws go onto the canvas itself, whose state is the draw's, within the
// draw's box, which is saved first and put back after: letting go of the
// turn key then costs a few draws of the picture and no frame-sized memory.
void KeptRotation::keep(Canvas& canvas, const TextureView& view, const Draw& d) {
  kept_.reset();
  at_.clear();
  texel_.clear();
  const Canvas::Box box = Canvas::rotatedBox(view, d.x, d.y, d.cx, d.cy, d.scale, d.angle, d.transparent);
  const std::size_t width = box.empty() ? 0 : static_cast<std::size_t>(box.x1 - box.x0);
  const std::size_t height = box.empty() ? 0 : static_cast<std::size_t>(box.y1 - box.y0);
  std::uint32_t* pixels = canvas.pixels();
  const auto rowAt = [&](std::size_t row) { return pixels + (box.y0 + row) * Canvas::kWidth + box.x0; };
  // The box's rows to and from a buffer of its size.
  const auto save = [&](std::vector<std::uint32_t>& to) {
    to.resize(width * height);
    for (std::size_t row = 0; row < height; ++row) {
      std::copy(rowAt(row), rowAt(row) + width, to.begin() + static_cast<std::ptrdiff_t>(row * width));
    }
  };
  const auto restore = [&] {
    for (std::size_t row = 0; row < height; ++row) {
      const auto from = saved_.begin() + static_cast<std::ptrdiff_t>(row * width);
      std::copy(from, from + static_cast<std::ptrdiff_t>(width), rowAt(row));
    }
  };
  const auto fillBox = [&](std::uint32_t colour) {
    for (std::size_t row = 0; row < height; ++row) std::fill(rowAt(row), rowAt(row) + width, colour);
  };
  save(saved_);
  fillBox(0);
  canvas.drawRotated(view, d.x, d.y, d.cx, d.cy, d.scale, d.angle, d.transparent, d.mirror);
  save(overBlack_);
  fillBox(kRgb);
  canvas.drawRotated(view, d.x, d.y, d.cx, d.cy, d.scale, d.angle, d.transparent, d.mirror);
  at_.reserve(width * height);
  texel_.reserve(width * height);
  for (std::size_t row = 0; row < height; ++row) {
    const std::size_t rowStart = (box.y0 + row) * Canvas::kWidth + box.x0;
    for (std::size_t column = 0; column < width; ++column) {
      const std::size_t i = rowStart + column;
      const std::uint32_t black = overBlack_[row * width + column] & kRgb;
      const std::uint32_t white = pixels[i] & kRgb;
      if (black == 0 && white == kRgb) continue;
      const std::uint32_t inv = channel(white, 16) - channel(black, 16);
      const bool consistent =
          channel(white, 16) >= channel(black, 16) && channel(white, 8) - channel(black, 8) == inv &&
          channel(white, 0) - channel(black, 0) == inv && channel(white, 8) >= channel(black, 8) &&
          channel(white, 0) >= channel(black, 0);
      if (!consistent) {
        // Not the arithmetic this relies on: draw in full every time.
        at_.clear();
        texel_.clear();
        refused_ = true;
        restore();
        return;
      }
      at_.push_back(static_cast<std::uint32_t>(i));
      texel_.push_back((255 - inv) << 24 | black);
    }
  }
  restore();
  kept_ = d;
}

}  // namespace platform
