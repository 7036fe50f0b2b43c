#include "platform/PresentLayout.h"

#include <algorithm>
#include <cstdint>

#include "platform/render/Canvas.h"

namespace platform {

namespace {

constexpr int kFrameW = Canvas::kWidth;
constexpr int kFrameH = Canvas::kHeight;

// The largest 4:3 box that fits the target, centred: full width with bars
// above and below on a narrower screen, full height with bars at the sides
// on a wider one (sizes rounded down).
PresentRect fitted(int targetWidth, int targetHeight) {
  const std::int64_t wide = static_cast<std::int64_t>(targetWidth) * kFrameH;
  const std::int64_t tall = static_cast<std::int64_t>(targetHeight) * kFrameW;
  PresentRect r;
  if (wide <= tall) {
    r.w = targetWidth;
    r.h = static_cast<int>(wide / kFrameW);
  } else {
    r.h = targetHeight;
    r.w = static_cast<int>(tall / kFrameH);
  }
  r.x = (targetWidth - r.w) / 2;
  r.y = (targetHeight - r.h) / 2;
  return r;
}

}  // namespace

bool PresentLayout::coversTarget(int targetWidth, int targetHeight) const {
  return picture.x <= 0 && picture.y <= 0 && picture.x + picture.w >= targetWidth &&
         picture.y + picture.h >= targetHeight;
}

PresentLayout choosePresentLayout(int targetWidth, int targetHeight, RendererKind kind) {
  PresentLayout layout;
  if (targetWidth <= 0 || targetHeight <= 0) return layout;
  if (kind == RendererKind::Accelerated) {
    layout.picture = fitted(targetWidth, targetHeight);
    layout.filtered = true;
    const int whole = layout.picture.w / kFrameW;
    if (layout.picture.w == whole * kFrameW && layout.picture.h == whole * kFrameH) layout.scale = whole;
    return layout;
  }
  const int scale = std::min(targetWidth / kFrameW, targetHeight / kFrameH);
  if (scale >= 1) {
    layout.scale = scale;
    layout.picture.w = kFrameW * scale;
    layout.picture.h = kFrameH * scale;
    layout.picture.x = (targetWidth - layout.picture.w) / 2;
    layout.picture.y = (targetHeight - layout.picture.h) / 2;
  } else {
    // A screen smaller than the frame shows it shrunk whole rather than cut.
    layout.picture = fitted(targetWidth, targetHeight);
  }
  return layout;
}

}  // namespace platform
