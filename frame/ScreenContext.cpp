/*
 * Keeps the shared view record's brightness in step with the platform's draw brightness: each
 * setter stores a packed colour and passes it on at once. The current brightness is a tint
 * relative to the base, so setBaseGray changes both while setBright scales by the base.
 * fillScreenGrey leaves its blend mode set for whatever is drawn next.
 */
#include "frame/ScreenContext.h"

#include <algorithm>

#include "frame/FontCache.h"
#include "platform/Platform.h"

namespace {

void applyBrightness(PackedColour c) {
  SetDrawBrightness(ScreenContext::red(c), ScreenContext::green(c), ScreenContext::blue(c));
}

}  // namespace

// Each channel is clamped to 0-255 first, so an out-of-range value cannot spill into the
// neighbouring byte.
PackedColour ScreenContext::pack(int r, int g, int b) {
  return static_cast<PackedColour>(std::clamp(r, 0, 255) << 16 | std::clamp(g, 0, 255) << 8 |
                                   std::clamp(b, 0, 255));
}

// The brightness call also makes sure the platform exists before this object
// is complete, so the platform outlives it and its destructor can free fonts.
ScreenContext::ScreenContext() {
  applyBrightness(baseBright);
  setBright(255, 255, 255);
  FontCache::clearCounts();
}

void ScreenContext::reset() {
  camera = Camera{};
  baseBright = 0xFFFFFF;
  resetBright();
}

ScreenContext::~ScreenContext() { FontCache::deleteAll(); }

void ScreenContext::setBright(int r, int g, int b) {
  // With a base grey of 128, an arg of 200 gives 200 * 128 / 255 = 100; negative args count as 0.
  const auto tint = [](int arg, int base) { return std::min(255, std::max(0, arg) * base / 255); };
  currentBright = pack(tint(r, red(baseBright)), tint(g, green(baseBright)), tint(b, blue(baseBright)));
  applyBrightness(currentBright);
}

void ScreenContext::resetBright() {
  currentBright = baseBright;
  applyBrightness(currentBright);
}

void ScreenContext::setBaseGray(int v) {
  baseBright = currentBright = pack(v, v, v);
  applyBrightness(currentBright);
}

ScreenContext& sharedScreenContext() {
  static ScreenContext context;
  return context;
}

void fillScreenGrey(const ScreenContext& screen, platform::BlendMode blend, int level) {
  SetBlendMode(blend, 255);
  DrawRectangleShape(0, 0, screen.width, screen.height, MakeScreenColor(level, level, level), 1);
}
