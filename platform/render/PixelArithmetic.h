// The renderer's exact arithmetic on pixel coordinates and integer colours,
// shared by the plain and the vector kernels. Internal to the renderer: only
// platform/ .cpp files include it.
#pragma once

#include <cstdint>

#include "platform/render/Canvas.h"

namespace platform::render {

using u32 = std::uint32_t;
using i64 = long long;

constexpr int kW = Canvas::kWidth;
constexpr int kH = Canvas::kHeight;

// ceil(v) limited to [lo, hi]; NaN gives lo. Keeps huge or broken coordinates
// from reaching an int conversion.
inline int ceilClamped(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (!(v < hi)) return hi;
  const int i = static_cast<int>(v);
  return i + (v > i ? 1 : 0);
}

// ---- Exact integer colour arithmetic -----------------------------------------
//
// Every product of two 0-255 values is divided by 255 with rounding to nearest:
// round(x / 255) == (t + (t >> 8)) >> 8 with t = x + 128, exact for x up to
// 65662, which covers every sum the blends below form. The vector kernels
// find the very same values lane by lane (in 16-bit lanes, as the high half
// of t * 257), so both paths give identical frames.
constexpr u32 div255(u32 x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// The same on two 16-bit lanes at once (bits 0-15 and 16-31), each lane at
// most 65152 so that no carry crosses into the other lane.
constexpr u32 div255Pair(u32 x) {
  x += 0x00800080u;
  return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Per-channel min(255, d + a) on the three colour bytes; red and blue side
// by side in 16-bit lanes so that no carry reaches a neighbour.
inline u32 addSaturate(u32 d, u32 a) {
  u32 rb = (d & 0x00FF00FFu) + (a & 0x00FF00FFu);
  u32 g = (d & 0x0000FF00u) + (a & 0x0000FF00u);
  rb |= ((rb >> 8) & 0x00010001u) * 0xFFu;
  g |= ((g >> 8) & 0x00000100u) * 0xFFu;
  return (rb & 0x00FF00FFu) | (g & 0x0000FF00u);
}

// Per-channel max(0, d - a) on the three colour bytes: each lane starts at
// 256 + d, so it keeps its ninth bit exactly when d >= a.
inline u32 subSaturate(u32 d, u32 a) {
  u32 rb = ((d & 0x00FF00FFu) | 0x01000100u) - (a & 0x00FF00FFu);
  u32 g = ((d & 0x0000FF00u) | 0x00010000u) - (a & 0x0000FF00u);
  rb &= ((rb >> 8) & 0x00010001u) * 0xFFu;
  g &= ((g >> 8) & 0x00000100u) * 0xFFu;
  return (rb & 0x00FF00FFu) | (g & 0x0000FF00u);
}

// A source pixel is premultiplied 0xAARRGGBB: AA is its coverage and every
// colour channel is already scaled by it, so a colour channel never exceeds AA.
template <BlendMode M>
inline void blendPixel(u32& d, u32 s, u32 k) {
  if constexpr (M == BlendMode::None) {
    const u32 a = s >> 24;
    if (a == 255) {
      d = s & 0x00FFFFFFu;
      return;
    }
    const u32 inv = 255 - a;
    const u32 rb = div255Pair((d & 0x00FF00FFu) * inv) + (s & 0x00FF00FFu);
    const u32 g = div255(((d >> 8) & 0xFFu) * inv) + ((s >> 8) & 0xFFu);
    d = rb | (g << 8);
  } else if constexpr (M == BlendMode::Alpha) {
    // d + (s - d) * c * k == d * (1 - c * k) + (s * c) * k, rounded once.
    const u32 inv = 255 - div255((s >> 24) * k);
    const u32 rb = div255Pair((d & 0x00FF00FFu) * inv + (s & 0x00FF00FFu) * k);
    const u32 g = div255(((d >> 8) & 0xFFu) * inv + ((s >> 8) & 0xFFu) * k);
    d = rb | (g << 8);
  } else {
    const u32 amount =
        k == 255 ? (s & 0x00FFFFFFu)
                 : (div255Pair((s & 0x00FF00FFu) * k) | (div255(((s >> 8) & 0xFFu) * k) << 8));
    if constexpr (M == BlendMode::Add) {
      d = addSaturate(d & 0x00FFFFFFu, amount);
    } else {
      d = subSaturate(d & 0x00FFFFFFu, amount);
    }
  }
}

// Multiplies the colour of a premultiplied pixel, leaving its coverage.
inline u32 modulate(u32 s, u32 r, u32 g, u32 b) {
  return (s & 0xFF000000u) | (div255(((s >> 16) & 0xFFu) * r) << 16) |
         (div255(((s >> 8) & 0xFFu) * g) << 8) | div255((s & 0xFFu) * b);
}

// The drawing state one call needs: strength and the colour every texel is
// multiplied by (brightness, or brightness times a constant vertex colour).
struct Shade {
  u32 k = 255;
  u32 r = 255, g = 255, b = 255;
  bool tinted() const { return (r & g & b) != 255; }
};

// How texels are coloured on their way to the screen.
enum class Tint {
  None,      // as they are
  Constant,  // times Shade's r, g, b
  Varying,   // times a colour stepping along the span (3-D vertex colours)
};

// Mixes two premultiplied texels, `f` (0-256) 256ths of the way from a to b.
inline u32 lerpTexel(u32 a, u32 b, u32 f) {
  const u32 fa = 256 - f;
  const u32 rb = (((a & 0x00FF00FFu) * fa + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const u32 ag = (((a >> 8) & 0x00FF00FFu) * fa + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
  return rb | ag;
}

// Bilinear filtering, rows first: (a, c) and (b, d) are the vertical pairs.
inline u32 bilinearTexel(const u32* row0, const u32* row1, int x0, int x1, u32 fx, u32 fy) {
  const u32 a = row0[x0];
  const u32 b = row0[x1];
  const u32 c = row1[x0];
  const u32 d = row1[x1];
  if ((a | b | c | d) == 0) return 0;
  return lerpTexel(lerpTexel(a, c, fy), lerpTexel(b, d, fy), fx);
}

}  // namespace platform::render
