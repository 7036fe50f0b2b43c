#include "platform/PresentLayout.h"

#include <algorithm>
#include <cctype>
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

// Names in the OpenGL renderer strings of drivers that rasterise on the
// processor, in lower case.
constexpr std::string_view kSoftwareRasterisers[] = {
    "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "lavapipe",
    "gdi generic", "basic render driver", "apple software renderer",
};

bool containsIgnoringCase(std::string_view text, std::string_view lowerWord) {
  if (lowerWord.size() > text.size()) return false;
  for (std::size_t at = 0; at + lowerWord.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < lowerWord.size() && std::tolower(static_cast<unsigned char>(text[at + i])) ==
                                       static_cast<unsigned char>(lowerWord[i])) {
      ++i;
    }
    if (i == lowerWord.size()) return true;
  }
  return false;
}

}  // namespace

RendererKind rendererKindOf(const RendererDescription& renderer) {
  if (renderer.softwareFlag || renderer.driver == "software") return RendererKind::Software;
  for (std::string_view word : kSoftwareRasterisers) {
    if (containsIgnoringCase(renderer.glRenderer, word)) return RendererKind::Software;
  }
  return RendererKind::Accelerated;
}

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
