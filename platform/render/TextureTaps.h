// How the renderer reads pictures: the texels of a view, sampling at a
// texel position, and the taps of stretched boxes. Internal to the renderer:
// only platform/ .cpp files include it.
#pragma once

#include "platform/render/PixelArithmetic.h"

namespace platform::render {

// ---- Textures ------------------------------------------------------------------

// The texels of one view: `base` points at the view's top-left texel.
struct Texels {
  const u32* base = nullptr;
  int pitch = 0;
  int w = 0;
  int h = 0;
  int originX = 0;  // the view's place in the whole image, for 3-D (u, v)
  int originY = 0;
  int imageW = 0;
  int imageH = 0;
  bool solid = false;  // every texel has full alpha
};

// The texels of `view` (its keyed ones when `transparent`), cut to its
// picture; false when nothing of it can be drawn.
bool resolveTexture(const TextureView& view, bool transparent, Texels& t);

inline int clampIndex(i64 i, int size) {
  return static_cast<int>(i < 0 ? 0 : (i >= size ? size - 1 : i));
}

// The texel at (u, v), texel units of the view in 16.16 fixed point (the
// pixel centre's place in the picture); never reads outside the view.
template <bool Bilinear>
inline u32 sampleTexel(const Texels& t, i64 u, i64 v) {
  if constexpr (!Bilinear) {
    return t.base[clampIndex(v >> 16, t.h) * t.pitch + clampIndex(u >> 16, t.w)];
  } else {
    // Texel centres sit at +0.5: the four around the point.
    u -= 0x8000;
    v -= 0x8000;
    const i64 x = u >> 16;
    const i64 y = v >> 16;
    const u32 fx = static_cast<u32>(u >> 8) & 0xFFu;
    const u32 fy = static_cast<u32>(v >> 8) & 0xFFu;
    const u32* row0 = t.base + clampIndex(y, t.h) * t.pitch;
    const u32* row1 = t.base + clampIndex(y + 1, t.h) * t.pitch;
    return bilinearTexel(row0, row1, clampIndex(x, t.w), clampIndex(x + 1, t.w), fx, fy);
  }
}

// Where the pixels of a stretched box sample the picture: destination pixel i
// of n covers picture position (i + 0.5) * size / n, found with exact integer
// arithmetic; mirroring reads the box backwards. Filtered taps are pairs of
// neighbouring texels i0, i0 + 1 (the same texel twice in a picture one texel
// wide) mixed by f/256; clamping at the edges becomes a weight of 0 or 256,
// which mixes exactly as reading the edge texel twice would.
struct Tap {
  int i0, i1;
  u32 f;
};

// Destination pixel i of n samples at ((2i + 1) * size * scale) / den, whose
// whole part `q` (with scale and den as below) gives the tap.
struct TapRatio {
  i64 scale, den;
  TapRatio(i64 n, bool filter) : scale(filter ? 128 : 1), den(filter ? n : 2 * n) {}
};

inline Tap tapAt(i64 q, int size, bool filter) {
  if (!filter) return Tap{static_cast<int>(q), static_cast<int>(q), 0};
  if (size == 1) return Tap{0, 0, 0};
  // Position minus half a texel, in 256ths.
  const i64 p = q - 128;
  const i64 s = p >> 8;
  if (s < 0) return Tap{0, 1, 0};
  if (s > size - 2) return Tap{size - 2, size - 1, 256};
  return Tap{static_cast<int>(s), static_cast<int>(s) + 1, static_cast<u32>(p & 0xFF)};
}

// Pixels first, first + 1, ... of n: their quotients (see TapRatio) stepped
// instead of divided. `q` and `r` are the current pixel's quotient and
// remainder; each pixel adds stepQ and stepR, carrying past den.
struct TapSteps {
  i64 q, r, stepQ, stepR, den;
  TapSteps(i64 first, i64 n, int size, bool filter) {
    const TapRatio ratio(n, filter);
    const i64 num = (2 * first + 1) * size * ratio.scale;
    const i64 step = 2 * size * ratio.scale;
    q = num / ratio.den;
    r = num % ratio.den;
    stepQ = step / ratio.den;
    stepR = step % ratio.den;
    den = ratio.den;
  }
  void next() {
    q += stepQ;
    r += stepR;
    if (r >= den) {
      r -= den;
      ++q;
    }
  }
};

// The taps of `count` pixels on from where `steps` stands.
void fillTapsScalar(TapSteps steps, int count, int size, bool filter, int* i0, int* i1, u32* f);

// The sampling of each visible column of a stretched box, side by side for
// the vector kernel and padded for its masked last group.
struct ColumnTaps {
  static constexpr int kSlack = 16;
  static constexpr int kSize = kW + kSlack;
  int i0[kSize];
  int i1[kSize];
  u32 f[kSize];
};

// The sampling of each visible row of a stretched box, from row `first` on.
struct RowTaps {
  int first;
  int i0[kH];
  int i1[kH];
  u32 f[kH];
  Tap at(int y) const {
    const int k = y - first;
    return Tap{i0[k], i1[k], f[k]};
  }
};

}  // namespace platform::render
