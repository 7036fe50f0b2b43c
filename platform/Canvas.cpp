#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

// The AVX2 and AVX-512 kernels, chosen at run time, on x86-64 with GCC or
// Clang; -DCANVAS_AVX2=0 builds the portable scalar renderer alone.
#ifndef CANVAS_AVX2
#if defined(__x86_64__) && defined(__GNUC__)
#define CANVAS_AVX2 1
#else
#define CANVAS_AVX2 0
#endif
#endif
#if CANVAS_AVX2
#include <immintrin.h>
#endif

namespace platform {

namespace {

using u32 = std::uint32_t;
using i64 = long long;

constexpr int kW = Canvas::kWidth;
constexpr int kH = Canvas::kHeight;

// ---- Exact integer colour arithmetic -----------------------------------------
//
// Every product of two 0-255 values is divided by 255 with rounding to nearest:
// round(x / 255) == (t + (t >> 8)) >> 8 with t = x + 128, exact for x up to
// 65662, which covers every sum the blends below form. The vector kernels do
// the very same operations lane by lane, so both paths give identical frames.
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

template <BlendMode M>
using ModeTag = std::integral_constant<BlendMode, M>;

template <class F>
void withMode(BlendMode mode, F&& f) {
  switch (mode) {
    case BlendMode::None:
      f(ModeTag<BlendMode::None>{});
      break;
    case BlendMode::Alpha:
      f(ModeTag<BlendMode::Alpha>{});
      break;
    case BlendMode::Add:
      f(ModeTag<BlendMode::Add>{});
      break;
    case BlendMode::Subtract:
      f(ModeTag<BlendMode::Subtract>{});
      break;
  }
}

template <class F>
void withFlag(bool flag, F&& f) {
  if (flag) {
    f(std::true_type{});
  } else {
    f(std::false_type{});
  }
}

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
};

bool resolveTexture(const TextureView& view, bool transparent, Texels& t) {
  const Image* image = view.image;
  if (image == nullptr || image->width <= 0 || image->height <= 0) return false;
  const std::vector<u32>& texels = transparent ? image->keyed : image->opaque;
  if (texels.size() != static_cast<std::size_t>(image->width) * image->height) return false;
  // A view reaching past its picture is cut to the picture.
  const i64 x0 = std::max<i64>(view.x, 0);
  const i64 y0 = std::max<i64>(view.y, 0);
  const i64 x1 = std::min<i64>(static_cast<i64>(view.x) + view.w, image->width);
  const i64 y1 = std::min<i64>(static_cast<i64>(view.y) + view.h, image->height);
  if (x1 <= x0 || y1 <= y0) return false;
  t.pitch = image->width;
  t.base = texels.data() + y0 * t.pitch + x0;
  t.w = static_cast<int>(x1 - x0);
  t.h = static_cast<int>(y1 - y0);
  t.originX = static_cast<int>(x0);
  t.originY = static_cast<int>(y0);
  t.imageW = image->width;
  t.imageH = image->height;
  return true;
}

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

inline Tap stretchTap(i64 i, i64 n, int size, bool mirror, bool filter) {
  if (mirror) i = n - 1 - i;
  const TapRatio ratio(n, filter);
  return tapAt((2 * i + 1) * size * ratio.scale / ratio.den, size, filter);
}

// stretchTap() for destination pixels first, first + 1, ... of n (not
// mirrored), stepping the quotient instead of dividing for each.
void fillTaps(i64 first, int count, i64 n, int size, bool filter, int* i0, int* i1, u32* f) {
  const TapRatio ratio(n, filter);
  const i64 num = (2 * first + 1) * size * ratio.scale;
  const i64 step = 2 * size * ratio.scale;
  i64 q = num / ratio.den, r = num % ratio.den;
  const i64 stepQ = step / ratio.den, stepR = step % ratio.den;
  for (int k = 0; k < count; ++k) {
    const Tap tap = tapAt(q, size, filter);
    i0[k] = tap.i0;
    i1[k] = tap.i1;
    f[k] = tap.f;
    q += stepQ;
    r += stepR;
    if (r >= ratio.den) {
      r -= ratio.den;
      ++q;
    }
  }
}

// The sampling of each visible column of a stretched box, side by side for
// the vector kernel and padded for its masked last group.
struct ColumnTaps {
  static constexpr int kSlack = 16;
  static constexpr int kSize = kW + kSlack;
  int i0[kSize];
  int i1[kSize];
  u32 f[kSize];
};

// ---- Coordinates ----------------------------------------------------------------

// ceil(v) limited to [lo, hi]; NaN gives lo. Keeps huge or broken coordinates
// from reaching an int conversion.
inline int ceilClamped(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (!(v < hi)) return hi;
  const int i = static_cast<int>(v);
  return i + (v > i ? 1 : 0);
}

inline int floorClamped(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (!(v < hi)) return hi;
  return static_cast<int>(v);
}

// 16.16 fixed point, rounded to nearest, of a texel coordinate or step;
// limited to +-2^30 texels so that absurd inputs still convert safely (the
// sampler clamps to the view anyway).
inline i64 toFixed(double v) {
  constexpr double kLimit = 1073741824.0;
  constexpr double kBias = 2147483648.0;  // keeps the value positive: truncation floors
  if (!(v > -kLimit)) v = -kLimit;
  if (v > kLimit) v = kLimit;
  return static_cast<i64>((v + kBias) * 65536.0 + 0.5) - (static_cast<i64>(kBias) << 16);
}

struct Point {
  double x, y;
};

// A triangle edge evaluated from its upper end, so that two triangles sharing
// the edge find bit-identical crossings and the fill rule splits the pixels on
// it between them without gaps or doubles.
struct Edge {
  double x0 = 0, y0 = 0, slope = 0;
  Edge(Point top, Point bottom) : x0(top.x), y0(top.y) {
    if (bottom.y > top.y) slope = (bottom.x - top.x) / (bottom.y - top.y);
  }
  double at(double y) const { return x0 + (y - y0) * slope; }
};

// Calls span(y, xBegin, xEnd) for each row of pixels whose centres lie inside
// the triangle, clipped to the screen. Top-left rule: a centre exactly on a
// top or left edge is inside, on a bottom or right edge outside.
template <class Span>
void rasterizeTriangle(Point a, Point b, Point c, Span&& span) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
      !std::isfinite(c.x) || !std::isfinite(c.y)) {
    return;
  }
  if (b.y < a.y) std::swap(a, b);
  if (c.y < a.y) std::swap(a, c);
  if (c.y < b.y) std::swap(b, c);
  const double cross = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (cross == 0 || !std::isfinite(cross)) return;
  const int yBegin = ceilClamped(a.y - 0.5, 0, kH);
  const int yMiddle = ceilClamped(b.y - 0.5, 0, kH);
  const int yEnd = ceilClamped(c.y - 0.5, 0, kH);
  const Edge longEdge(a, c);
  const Edge upper(a, b);
  const Edge lower(b, c);
  const bool shortOnLeft = cross < 0;
  for (int y = yBegin; y < yEnd; ++y) {
    const double yc = y + 0.5;
    const double xLong = longEdge.at(yc);
    const double xShort = (y < yMiddle ? upper : lower).at(yc);
    const double left = shortOnLeft ? xShort : xLong;
    const double right = shortOnLeft ? xLong : xShort;
    const int x0 = ceilClamped(left - 0.5, 0, kW);
    const int x1 = ceilClamped(right - 0.5, 0, kW);
    if (x0 < x1) span(y, x0, x1);
  }
}

// An attribute linear over the screen: value = c + dx * x + dy * y.
struct Plane {
  double c = 0, dx = 0, dy = 0;
  double at(double x, double y) const { return c + dx * x + dy * y; }
};

// What every attribute plane over one triangle shares, found once: the
// edges from its first corner and their cross product.
struct PlaneBasis {
  Point p0;
  double x1, y1, x2, y2, det;
  explicit PlaneBasis(const Point p[3])
      : p0(p[0]), x1(p[1].x - p[0].x), y1(p[1].y - p[0].y), x2(p[2].x - p[0].x), y2(p[2].y - p[0].y),
        det(x1 * y2 - x2 * y1) {}
  Plane plane(const double f[3]) const {
    Plane plane;
    if (det == 0) {
      plane.c = f[0];
      return plane;
    }
    const double f1 = f[1] - f[0], f2 = f[2] - f[0];
    plane.dx = (f1 * y2 - f2 * y1) / det;
    plane.dy = (f2 * x1 - f1 * x2) / det;
    plane.c = f[0] - plane.dx * p0.x - plane.dy * p0.y;
    return plane;
  }
};

// ---- Scalar span kernels ------------------------------------------------------------
//
// The reference for every pixel. The vector kernels below do the same
// arithmetic eight pixels at a time; these take whatever they cannot (other
// processors, pictures one texel wide, coordinates past 32-bit lanes).

// Texels along a line of pixels with (u, v) stepping linearly.
template <BlendMode M, bool Bilinear, bool Tinted, bool CheckInside>
void affineSpanScalar(u32* dst, int count, i64 u, i64 v, i64 du, i64 dv, const Texels& t,
                      const Shade& shade) {
  const i64 uLimit = i64{t.w} << 16;
  const i64 vLimit = i64{t.h} << 16;
  for (int i = 0; i < count; ++i, u += du, v += dv) {
    if constexpr (CheckInside) {
      if (u < 0 || v < 0 || u >= uLimit || v >= vLimit) continue;
    }
    u32 s = sampleTexel<Bilinear>(t, u, v);
    if ((s >> 24) == 0) continue;
    if constexpr (Tinted) s = modulate(s, shade.r, shade.g, shade.b);
    blendPixel<M>(dst[i], s, shade.k);
  }
}

// One row of a 3-D polygon: every attribute over w is linear along the row,
// value(x) = at0 + step * x for pixel column x. Each pixel divides exactly,
// in float, with the same operations as the vector kernel.
struct PerspectiveRow {
  float q, u, v, r, g, b;
  float dq, du, dv, dr, dg, db;
};

// The rows of pixels a triangle covers, gathered so that one kernel call
// (and its set-up) paints them all.
struct Spans {
  int count = 0;
  int y[kH], x0[kH], x1[kH];
  void add(int row, int begin, int end) {
    y[count] = row;
    x0[count] = begin;
    x1[count] = end;
    ++count;
  }
};

// The attributes over w of a 3-D polygon as planes on the screen.
struct PerspectivePlanes {
  Plane q, u, v, r, g, b;
  // In the order q u v r g b, padded to eight: each plane at the centre of
  // pixel column 0 (c + dx * 0.5, as Plane::at adds it first), its step down
  // a row and its step along one in float, found once for all rows.
  alignas(32) double atColumn0[8] = {};
  alignas(32) double dy[8] = {};
  alignas(32) float dx[8] = {};
  void finish() {
    const Plane* planes[6] = {&q, &u, &v, &r, &g, &b};
    for (int i = 0; i < 6; ++i) {
      atColumn0[i] = planes[i]->c + planes[i]->dx * 0.5;
      dy[i] = planes[i]->dy;
      dx[i] = static_cast<float>(planes[i]->dx);
    }
  }
  PerspectiveRow row(int y) const {
    const double yc = y + 0.5;
    auto f = [&](int i) { return static_cast<float>(atColumn0[i] + dy[i] * yc); };
    return {f(0), f(1), f(2), f(3), f(4), f(5), dx[0], dx[1], dx[2], dx[3], dx[4], dx[5]};
  }
};

// minps / maxps semantics: the second operand when either is NaN.
inline float minF(float a, float b) { return a < b ? a : b; }
inline float maxF(float a, float b) { return a > b ? a : b; }

constexpr float kMinQ = 1e-20f;
constexpr float kTexelLimit = 30000.0f;  // keeps 16.16 texel coordinates within int32

inline int fixedTexel(float a) {
  return static_cast<int>(minF(maxF(a, -kTexelLimit), kTexelLimit) * 65536.0f);
}
inline u32 colourByte(float c) { return static_cast<u32>(minF(maxF(c, 0.0f), 255.0f) + 0.5f); }

template <BlendMode M, bool Bilinear, Tint T>
void perspectiveSpansScalar(u32* pixels, const Spans& spans, const PerspectivePlanes& planes, const Texels& t,
                            const Shade& shade) {
  for (int i = 0; i < spans.count; ++i) {
    const PerspectiveRow p = planes.row(spans.y[i]);
    u32* row = pixels + spans.y[i] * kW;
    for (int x = spans.x0[i]; x < spans.x1[i]; ++x) {
      const float fx = static_cast<float>(x);
      const float w = 1.0f / maxF(p.q + p.dq * fx, kMinQ);
      u32 s = sampleTexel<Bilinear>(t, fixedTexel((p.u + p.du * fx) * w), fixedTexel((p.v + p.dv * fx) * w));
      if ((s >> 24) == 0) continue;
      if constexpr (T == Tint::Constant) s = modulate(s, shade.r, shade.g, shade.b);
      if constexpr (T == Tint::Varying) {
        s = modulate(s, colourByte((p.r + p.dr * fx) * w), colourByte((p.g + p.dg * fx) * w),
                     colourByte((p.b + p.db * fx) * w));
      }
      blendPixel<M>(row[x], s, shade.k);
    }
  }
}

// How the rows of a stretched box sample the picture.
struct RowTaps {
  i64 boxY, boxH;
  int size;
  bool mirror, filter;
  Tap at(int y) const { return stretchTap(y - boxY, boxH, size, mirror, filter); }
};

template <BlendMode M, bool Tinted, bool Filtered>
void stretchedScalar(u32* pixels, int cx0, int count, int cy0, int cy1, const ColumnTaps& columns,
                     const RowTaps& rows, const Texels& t, const Shade& shade) {
  for (int y = cy0; y < cy1; ++y) {
    const Tap row = rows.at(y);
    const u32* row0 = t.base + row.i0 * t.pitch;
    const u32* row1 = t.base + row.i1 * t.pitch;
    u32* dst = pixels + y * kW + cx0;
    for (int i = 0; i < count; ++i) {
      u32 s;
      if constexpr (Filtered) {
        s = bilinearTexel(row0, row1, columns.i0[i], columns.i1[i], columns.f[i], row.f);
      } else {
        s = row0[columns.i0[i]];
      }
      if ((s >> 24) == 0) continue;
      if constexpr (Tinted) s = modulate(s, shade.r, shade.g, shade.b);
      blendPixel<M>(dst[i], s, shade.k);
    }
  }
}

template <BlendMode M, bool Tinted>
void imageSpanScalar(u32* dst, int count, const u32* src, const Shade& shade) {
  for (int i = 0; i < count; ++i) {
    u32 s = src[i];
    if ((s >> 24) == 0) continue;
    if constexpr (Tinted) s = modulate(s, shade.r, shade.g, shade.b);
    blendPixel<M>(dst[i], s, shade.k);
  }
}

template <BlendMode M>
void coverageSpanScalar(u32* dst, int count, const std::uint8_t* coverage, u32 colour, u32 k) {
  const u32 r = (colour >> 16) & 0xFFu, g = (colour >> 8) & 0xFFu, b = colour & 0xFFu;
  for (int i = 0; i < count; ++i) {
    const u32 c = coverage[i];
    if (c == 0) continue;
    const u32 s = (c << 24) | (div255(r * c) << 16) | (div255(g * c) << 8) | div255(b * c);
    blendPixel<M>(dst[i], s, k);
  }
}

template <BlendMode M>
void solidSpanScalar(u32* dst, int count, u32 source, u32 k) {
  if constexpr (M == BlendMode::None) {
    std::fill(dst, dst + count, source & 0x00FFFFFFu);
  } else {
    for (int i = 0; i < count; ++i) blendPixel<M>(dst[i], source, k);
  }
}

// ---- Vector span kernels -----------------------------------------------------------
//
// Eight pixels a lane each, with the scalar arithmetic on 16-bit halves of
// each lane; the last group of a span is written whole with its lanes past
// the span unchanged. Each kernel is compiled twice, for AVX2 and for
// AVX-512 (see runAvx512), and may take wider steps in the second. Texels
// are fetched as neighbouring pairs with one 64-bit load each (hardware
// gathers were slower than plain loads on the machines measured), so
// filtered kernels need views at least two texels wide. A kernel returns false, having drawn nothing,
// when it cannot take the span.
#if CANVAS_AVX2
#define CANVAS_TARGET_AVX2 __attribute__((target("avx2")))
#define CANVAS_TARGET_AVX512 __attribute__((target("avx2,avx512f,avx512vl,avx512bw,avx512dq")))
// Helpers are forced inline: a call passing vectors costs more than they do.
#define CANVAS_VECTOR_HELPER __attribute__((target("avx2"), always_inline)) inline

namespace vec {

CANVAS_VECTOR_HELPER __m256i splat(u32 x) { return _mm256_set1_epi32(static_cast<int>(x)); }

// `x` in both 16-bit halves of every lane.
CANVAS_VECTOR_HELPER __m256i splatPair(u32 x) { return splat(x | (x << 16)); }

CANVAS_VECTOR_HELPER __m256i doubled(__m256i x) { return _mm256_or_si256(x, _mm256_slli_epi32(x, 16)); }

CANVAS_VECTOR_HELPER __m256i lanes() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }

// All ones in the first n lanes.
CANVAS_VECTOR_HELPER __m256i firstLanes(int n) {
  return _mm256_cmpgt_epi32(splat(static_cast<u32>(n)), lanes());
}

CANVAS_VECTOR_HELPER __m256i div255(__m256i x) {
  x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// lerpTexel on eight lanes; `f` holds each lane's weight in both halves.
CANVAS_VECTOR_HELPER __m256i lerp(__m256i a, __m256i b, __m256i f) {
  const __m256i lo = splat(0x00FF00FFu);
  const __m256i fa = _mm256_sub_epi16(_mm256_set1_epi16(256), f);
  const __m256i rb = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(a, lo), fa),
                       _mm256_mullo_epi16(_mm256_and_si256(b, lo), f)),
      8);
  const __m256i ag = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(a, 8), fa),
                                      _mm256_mullo_epi16(_mm256_srli_epi16(b, 8), f));
  return _mm256_or_si256(rb, _mm256_andnot_si256(lo, ag));
}

// modulate() with per-lane multipliers: mrb = r << 16 | b, mag = 255 << 16 | g.
CANVAS_VECTOR_HELPER __m256i modulate(__m256i s, __m256i mrb, __m256i mag) {
  const __m256i lo = splat(0x00FF00FFu);
  const __m256i rb = div255(_mm256_mullo_epi16(_mm256_and_si256(s, lo), mrb));
  const __m256i ag = div255(_mm256_mullo_epi16(_mm256_srli_epi16(s, 8), mag));
  return _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8));
}

// blendPixel() on eight lanes; `k16` is the strength in both halves. A lane
// with no coverage comes out as the screen was.
template <BlendMode M>
CANVAS_VECTOR_HELPER __m256i blend(__m256i d, __m256i s, __m256i k16, bool fullStrength) {
  const __m256i lo = splat(0x00FF00FFu);
  const __m256i green = splat(0x0000FF00u);
  const __m256i rgb = splat(0x00FFFFFFu);
  if constexpr (M == BlendMode::None || M == BlendMode::Alpha) {
    __m256i a16 = doubled(_mm256_srli_epi32(s, 24));
    __m256i sRb = _mm256_and_si256(s, lo);
    __m256i sAg = _mm256_srli_epi16(s, 8);
    if constexpr (M == BlendMode::Alpha) {
      a16 = div255(_mm256_mullo_epi16(a16, k16));
      sRb = _mm256_mullo_epi16(sRb, k16);
      sAg = _mm256_mullo_epi16(sAg, k16);
    }
    const __m256i inv = _mm256_sub_epi16(lo, a16);
    __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(d, lo), inv);
    __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), inv);
    if constexpr (M == BlendMode::None) {
      rb = _mm256_add_epi16(div255(rb), sRb);
      ag = _mm256_add_epi16(div255(ag), sAg);
    } else {
      rb = div255(_mm256_add_epi16(rb, sRb));
      ag = div255(_mm256_add_epi16(ag, sAg));
    }
    return _mm256_or_si256(rb, _mm256_and_si256(_mm256_slli_epi16(ag, 8), green));
  } else {
    __m256i amount = s;
    if (!fullStrength) {
      amount = _mm256_or_si256(div255(_mm256_mullo_epi16(_mm256_and_si256(s, lo), k16)),
                               _mm256_slli_epi16(div255(_mm256_mullo_epi16(_mm256_srli_epi16(s, 8), k16)), 8));
    }
    amount = _mm256_and_si256(amount, rgb);
    if constexpr (M == BlendMode::Add) {
      return _mm256_and_si256(_mm256_adds_epu8(d, amount), rgb);
    } else {
      return _mm256_and_si256(_mm256_subs_epu8(d, amount), rgb);
    }
  }
}

CANVAS_VECTOR_HELPER __m256i load8(const u32* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
CANVAS_VECTOR_HELPER __m256i loadMasked(const u32* p, __m256i mask) {
  return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), mask);
}
CANVAS_VECTOR_HELPER __m128i loadPair(const u32* p) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// p[o[0]] .. p[o[7]] in lanes (plain loads beat the hardware gather).
CANVAS_VECTOR_HELPER __m256i gather8(const u32* p, const int* o) {
  return _mm256_setr_epi32(static_cast<int>(p[o[0]]), static_cast<int>(p[o[1]]), static_cast<int>(p[o[2]]),
                           static_cast<int>(p[o[3]]), static_cast<int>(p[o[4]]), static_cast<int>(p[o[5]]),
                           static_cast<int>(p[o[6]]), static_cast<int>(p[o[7]]));
}

// Eight texel offsets from lanes into scalars (a store and reloads would
// stall on store forwarding).
struct Offsets {
  int o[8];
  const int& operator[](int i) const { return o[i]; }
};
CANVAS_VECTOR_HELPER Offsets extract(__m256i v) {
  const __m128i lo = _mm256_castsi256_si128(v), hi = _mm256_extracti128_si256(v, 1);
  return {{_mm_cvtsi128_si32(lo), _mm_extract_epi32(lo, 1), _mm_extract_epi32(lo, 2), _mm_extract_epi32(lo, 3),
           _mm_cvtsi128_si32(hi), _mm_extract_epi32(hi, 1), _mm_extract_epi32(hi, 2), _mm_extract_epi32(hi, 3)}};
}

// The texel pairs at row + offsets[0..7] as a = pairs 0 1 | 4 5 and b = 2 3 |
// 6 7, the order in which unpacking and shuffling bring them back in line.
template <class O>
CANVAS_VECTOR_HELPER void loadPairs(const u32* row, const O& o, __m256i& a, __m256i& b) {
  const __m128i q01 = _mm_unpacklo_epi64(loadPair(row + o[0]), loadPair(row + o[1]));
  const __m128i q23 = _mm_unpacklo_epi64(loadPair(row + o[2]), loadPair(row + o[3]));
  const __m128i q45 = _mm_unpacklo_epi64(loadPair(row + o[4]), loadPair(row + o[5]));
  const __m128i q67 = _mm_unpacklo_epi64(loadPair(row + o[6]), loadPair(row + o[7]));
  a = _mm256_inserti128_si256(_mm256_castsi128_si256(q01), q45, 1);
  b = _mm256_inserti128_si256(_mm256_castsi128_si256(q23), q67, 1);
}

// bilinearTexel on eight pixels: pairs at offsets in the upper row and
// `rowStep` texels below; fy16 and fx16 hold each lane's weights in both
// halves. Sets `empty` (and skips the arithmetic) when all 32 texels are 0.
template <class O>
CANVAS_VECTOR_HELPER __m256i bilinear(const u32* base, int rowStep, const O& offsets,
                                           __m256i fy16, __m256i fx16, bool& empty) {
  __m256i topA, topB, botA, botB;
  loadPairs(base, offsets, topA, topB);
  loadPairs(base + rowStep, offsets, botA, botB);
  const __m256i any = _mm256_or_si256(_mm256_or_si256(topA, topB), _mm256_or_si256(botA, botB));
  empty = _mm256_testz_si256(any, any) != 0;
  if (empty) return _mm256_setzero_si256();
  const __m256i vA = lerp(topA, botA, _mm256_unpacklo_epi32(fy16, fy16));
  const __m256i vB = lerp(topB, botB, _mm256_unpackhi_epi32(fy16, fy16));
  const __m256 fa = _mm256_castsi256_ps(vA), fb = _mm256_castsi256_ps(vB);
  const __m256i left = _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m256i right = _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
  return lerp(left, right, fx16);
}

// What sampling a view needs in lanes.
struct TexelVectors {
  const u32* base;
  int rowStep;  // a texel row down, or 0 in a view one texel high
  __m256i pitch, lastX, lastY, lastPairX, lastPairY, uLimit, vLimit;
};

// Whether the vector kernels can sample this view: offsets and 16.16
// coordinates in 32 bits, pairs of texels side by side.
inline bool vectorFriendly(const Texels& t, bool bilinear) {
  return static_cast<i64>(t.pitch) * t.h < (i64{1} << 30) && t.w < 32768 && t.h < 32768 && (!bilinear || t.w >= 2);
}

CANVAS_VECTOR_HELPER TexelVectors texelVectors(const Texels& t) {
  return {t.base,
          t.h > 1 ? t.pitch : 0,
          splat(static_cast<u32>(t.pitch)),
          splat(static_cast<u32>(t.w - 1)),
          splat(static_cast<u32>(t.h - 1)),
          splat(static_cast<u32>(t.w - 2)),
          splat(static_cast<u32>(std::max(t.h - 2, 0))),
          splat(static_cast<u32>(t.w) << 16),
          splat(static_cast<u32>(t.h) << 16)};
}

// Where eight pixels sample a view: texel offsets (the left texel of each
// pair when filtering) and weights in both halves of each lane.
struct SampleGroup {
  __m256i offsets, fx16, fy16;
};

// Clamped to the view unless the caller knows every lane samples inside it
// (then clamping would change nothing).
template <bool Bilinear, bool Clamp = true>
CANVAS_VECTOR_HELPER SampleGroup locate(const TexelVectors& tv, __m256i uu, __m256i vv) {
  const __m256i zero = _mm256_setzero_si256();
  if constexpr (Bilinear) {
    const __m256i half = splat(0x8000u), byte = splat(0xFFu);
    const __m256i ub = _mm256_sub_epi32(uu, half), vb = _mm256_sub_epi32(vv, half);
    __m256i x = _mm256_srai_epi32(ub, 16), y = _mm256_srai_epi32(vb, 16);
    __m256i fx = _mm256_and_si256(_mm256_srli_epi32(ub, 8), byte);
    __m256i fy = _mm256_and_si256(_mm256_srli_epi32(vb, 8), byte);
    if constexpr (Clamp) {
      fx = _mm256_andnot_si256(_mm256_cmpgt_epi32(zero, x), fx);
      fy = _mm256_andnot_si256(_mm256_cmpgt_epi32(zero, y), fy);
      x = _mm256_max_epi32(x, zero);
      y = _mm256_max_epi32(y, zero);
      fx = _mm256_blendv_epi8(fx, splat(256u), _mm256_cmpgt_epi32(x, tv.lastPairX));
      fy = _mm256_blendv_epi8(fy, splat(256u), _mm256_cmpgt_epi32(y, tv.lastPairY));
      x = _mm256_min_epi32(x, tv.lastPairX);
      y = _mm256_min_epi32(y, tv.lastPairY);
    }
    return {_mm256_add_epi32(_mm256_mullo_epi32(y, tv.pitch), x), doubled(fx), doubled(fy)};
  } else {
    __m256i x = _mm256_srai_epi32(uu, 16), y = _mm256_srai_epi32(vv, 16);
    if constexpr (Clamp) {
      x = _mm256_min_epi32(_mm256_max_epi32(x, zero), tv.lastX);
      y = _mm256_min_epi32(_mm256_max_epi32(y, zero), tv.lastY);
    }
    return {_mm256_add_epi32(_mm256_mullo_epi32(y, tv.pitch), x), zero, zero};
  }
}


// The eight texels of a group, fetched by pairs or one by one.
template <bool Bilinear>
CANVAS_VECTOR_HELPER __m256i fetch(const TexelVectors& tv, const int* offsets, __m256i fx16, __m256i fy16,
                                   bool& empty) {
  empty = false;
  if constexpr (Bilinear) {
    return bilinear(tv.base, tv.rowStep, offsets, fy16, fx16, empty);
  } else {
    return gather8(tv.base, offsets);
  }
}

// sampleTexel() at eight 16.16 positions; lanes outside the view when
// CheckInside come out 0. `empty` tells that every lane is 0.
template <bool Bilinear, bool CheckInside>
CANVAS_VECTOR_HELPER __m256i sample(const TexelVectors& tv, __m256i uu, __m256i vv, bool& empty) {
  const SampleGroup group = locate<Bilinear>(tv, uu, vv);
  const Offsets offsets = extract(group.offsets);
  __m256i s = fetch<Bilinear>(tv, offsets.o, group.fx16, group.fy16, empty);
  if (empty) return s;
  if constexpr (CheckInside) {
    const __m256i minus1 = _mm256_cmpeq_epi32(s, s);
    const __m256i inside =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(uu, minus1), _mm256_cmpgt_epi32(tv.uLimit, uu)),
                         _mm256_and_si256(_mm256_cmpgt_epi32(vv, minus1), _mm256_cmpgt_epi32(tv.vLimit, vv)));
    s = _mm256_and_si256(s, inside);
  }
  return s;
}

// Lane `lane` (as in every lane of `lane`) of x in all eight.
CANVAS_VECTOR_HELPER __m256 spread(__m128 x, __m256i lane) {
  return _mm256_permutevar8x32_ps(_mm256_castps128_ps256(x), lane);
}

// at0 + step * x, as PerspectiveRow's scalar formulas compute it.
CANVAS_VECTOR_HELPER __m256 linear(__m256 at0, __m256 step, __m256 x) {
  return _mm256_add_ps(at0, _mm256_mul_ps(step, x));
}

// fixedTexel() and colourByte() on eight lanes.
CANVAS_VECTOR_HELPER __m256i fixedTexels(__m256 a) {
  const __m256 clamped = _mm256_min_ps(_mm256_max_ps(a, _mm256_set1_ps(-kTexelLimit)), _mm256_set1_ps(kTexelLimit));
  return _mm256_cvttps_epi32(_mm256_mul_ps(clamped, _mm256_set1_ps(65536.0f)));
}
CANVAS_VECTOR_HELPER __m256i colourBytes(__m256 c) {
  const __m256 clamped = _mm256_min_ps(_mm256_max_ps(c, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
  return _mm256_cvttps_epi32(_mm256_add_ps(clamped, _mm256_set1_ps(0.5f)));
}

struct ShadeVectors {
  __m256i k16, mrb, mag;
  bool fullStrength;
};

CANVAS_VECTOR_HELPER ShadeVectors shadeVectors(const Shade& shade) {
  return {splatPair(shade.k), splat((shade.r << 16) | shade.b), splat((255u << 16) | shade.g),
          shade.k == 255};
}

// Colours, blends and stores n (1-8) source pixels; nothing when none covers.
template <BlendMode M, bool Tinted>
CANVAS_VECTOR_HELPER void put(u32* dst, int n, __m256i s, const ShadeVectors& sv) {
  const __m256i alpha = splat(0xFF000000u);
  if (_mm256_testz_si256(s, alpha)) return;
  if constexpr (Tinted) s = modulate(s, sv.mrb, sv.mag);
  if (n >= 8) {
    __m256i out;
    if (M == BlendMode::None && _mm256_testc_si256(s, alpha)) {
      out = _mm256_andnot_si256(alpha, s);  // all covered: the colour as it is
    } else {
      out = blend<M>(load8(dst), s, sv.k16, sv.fullStrength);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), out);
  } else {
    // The frame buffer has room for a whole group past any pixel, so the
    // last group is written whole, its lanes past the span as they were: a
    // masked store is many times slower on some processors.
    const __m256i d = load8(dst);
    const __m256i out = _mm256_blendv_epi8(d, blend<M>(d, s, sv.k16, sv.fullStrength), firstLanes(n));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), out);
  }
}

// ---- 3-D rows, shared by both widths ----

// A 3-D polygon's attribute planes in vectors, loaded once for all its rows:
// q u v r and g b (padded), each at pixel column 0, its step down a row and
// its step along one.
struct RowPlanes {
  __m256d at0A, at0B, dyA, dyB;
  __m128 dxA, dxB;
};

CANVAS_VECTOR_HELPER RowPlanes rowPlanes(const PerspectivePlanes& planes) {
  return {_mm256_load_pd(planes.atColumn0), _mm256_load_pd(planes.atColumn0 + 4), _mm256_load_pd(planes.dy),
          _mm256_load_pd(planes.dy + 4),    _mm_load_ps(planes.dx),               _mm_load_ps(planes.dx + 4)};
}

// What a span of a 3-D row needs before its pixels: the row's attributes at
// pixel column 0, and what holds all along the span.
struct SpanStart {
  __m128 rowA, rowB;    // q u v r and g b
  bool depthConstant;   // 1/w is `w` at every pixel
  bool colourConstant;  // and so is the colour, multipliers `rb` and `ag`
  bool inside;          // every pixel samples inside the view: nothing to clamp
  float w;
  u32 rb, ag;
};

template <bool Bilinear, Tint T>
CANVAS_VECTOR_HELPER SpanStart startSpan(const RowPlanes& rp, const Texels& t, int y, int x0, int x1) {
  SpanStart s{};
  const __m256d yc = _mm256_set1_pd(y + 0.5);
  s.rowA = _mm256_cvtpd_ps(_mm256_add_pd(rp.at0A, _mm256_mul_pd(rp.dyA, yc)));
  s.rowB = _mm_setzero_ps();
  if constexpr (T == Tint::Varying) s.rowB = _mm256_cvtpd_ps(_mm256_add_pd(rp.at0B, _mm256_mul_pd(rp.dyB, yc)));
  // The attributes at the span's two ends, with the kernels' own operations.
  const __m128 first = _mm_set1_ps(static_cast<float>(x0)), last = _mm_set1_ps(static_cast<float>(x1 - 1));
  const __m128 firstA = _mm_add_ps(s.rowA, _mm_mul_ps(rp.dxA, first));
  const __m128 lastA = _mm_add_ps(s.rowA, _mm_mul_ps(rp.dxA, last));
  // 1/w at both ends, one division for the two.
  const __m128 wEnds =
      _mm_div_ps(_mm_set1_ps(1.0f), _mm_max_ps(_mm_unpacklo_ps(firstA, lastA), _mm_set1_ps(kMinQ)));
  // A row along which 1/w does not change (a level floor seen without roll:
  // dq is 0 or too small to move q) divides once. q + dq * x is monotonic in
  // x, so equal values at the span's two ends mean equal values at every
  // pixel between them; the same holds for the colours.
  s.depthConstant = _mm_cvtss_f32(firstA) == _mm_cvtss_f32(lastA);
  s.w = _mm_cvtss_f32(wEnds);
  if constexpr (T == Tint::Varying) {
    const __m128 firstB = _mm_add_ps(s.rowB, _mm_mul_ps(rp.dxB, first));
    const __m128 lastB = _mm_add_ps(s.rowB, _mm_mul_ps(rp.dxB, last));
    const int sameA = _mm_movemask_ps(_mm_cmpeq_ps(firstA, lastA));
    const int sameB = _mm_movemask_ps(_mm_cmpeq_ps(firstB, lastB));
    s.colourConstant = s.depthConstant && (sameA & 8) != 0 && (sameB & 3) == 3;
    if (s.colourConstant) {
      // r g b times w, as colourBytes() would find them lane by lane.
      const __m128 rgb = _mm_mul_ps(_mm_shuffle_ps(_mm_shuffle_ps(firstA, firstB, _MM_SHUFFLE(0, 0, 3, 3)), firstB,
                                                   _MM_SHUFFLE(1, 1, 2, 0)),
                                    _mm_set1_ps(s.w));
      const __m128 clamped = _mm_min_ps(_mm_max_ps(rgb, _mm_setzero_ps()), _mm_set1_ps(255.0f));
      const __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(clamped, _mm_set1_ps(0.5f)));
      s.rb = (static_cast<u32>(_mm_cvtsi128_si32(bytes)) << 16) | static_cast<u32>(_mm_extract_epi32(bytes, 2));
      s.ag = (255u << 16) | static_cast<u32>(_mm_extract_epi32(bytes, 1));
    }
  }
  // The texels the two ends sample (u and v of each, in 16.16 as the
  // kernels find them). Along a row they are monotonic in x: exactly where
  // 1/w holds; where it changes, rounding bends them by far less than the
  // texel kept as a margin. So when both ends sample inside the view, every
  // pixel between does.
  const __m128 uvEnds = _mm_mul_ps(_mm_shuffle_ps(firstA, lastA, _MM_SHUFFLE(2, 1, 2, 1)),
                                   _mm_shuffle_ps(wEnds, wEnds, _MM_SHUFFLE(1, 1, 0, 0)));
  const __m128 limit = _mm_set1_ps(kTexelLimit);
  __m128i fixed =
      _mm_cvttps_epi32(_mm_mul_ps(_mm_min_ps(_mm_max_ps(uvEnds, _mm_set1_ps(-kTexelLimit)), limit),
                                  _mm_set1_ps(65536.0f)));
  if constexpr (Bilinear) fixed = _mm_sub_epi32(fixed, _mm_set1_epi32(0x8000));
  const __m128i texel = _mm_srai_epi32(fixed, 16);
  const int margin = s.depthConstant ? 0 : 1;
  const int lastX = (Bilinear ? t.w - 2 : t.w - 1) - margin, lastY = (Bilinear ? t.h - 2 : t.h - 1) - margin;
  const __m128i outside = _mm_or_si128(_mm_cmpgt_epi32(_mm_set1_epi32(margin), texel),
                                       _mm_cmpgt_epi32(texel, _mm_setr_epi32(lastX, lastY, lastX, lastY)));
  s.inside = _mm_testz_si128(outside, outside) != 0;
  return s;
}

// Where the pixels of one span sample, their weights and colours, then the
// filtered texels: each pass of a 3-D span writes here for the next.
struct SpanScratch {
  static constexpr int kSize = kW + 16;  // a whole last group of either width
  alignas(64) int offsets[kSize];
  alignas(64) u32 fx16[kSize];
  alignas(64) u32 fy16[kSize];
  alignas(64) u32 mrb[kSize];
  alignas(64) u32 mag[kSize];
  alignas(64) u32 texels[kSize];
};

// The steps of q u v r g b along a row, in every lane.
struct RowSteps {
  __m256 q, u, v, r, g, b;
};

// The first pass over a span: where each pixel samples and, with varying
// colour, its multipliers, eight pixels a step.
template <bool Bilinear, Tint T, bool Clamp>
CANVAS_VECTOR_HELPER void locateSpan(const TexelVectors& tv, const SpanStart& start, const RowSteps& d, int x0,
                                     int x1, SpanScratch& out) {
  const __m256 q = _mm256_broadcastss_ps(start.rowA), u = spread(start.rowA, splat(1));
  const __m256 v = spread(start.rowA, splat(2));
  const __m256 r = spread(start.rowA, splat(3)), g = _mm256_broadcastss_ps(start.rowB);
  const __m256 b = spread(start.rowB, splat(1));
  const __m256 one = _mm256_set1_ps(1.0f), minQ = _mm256_set1_ps(kMinQ), rowW = _mm256_set1_ps(start.w);
  const __m256 step8 = _mm256_set1_ps(8.0f);
  // Pixel columns are small integers, exact in float: stepping them by 8.0f
  // gives the very values converting each column would.
  __m256 fx = _mm256_cvtepi32_ps(_mm256_add_epi32(splat(static_cast<u32>(x0)), lanes()));
  const int count = x1 - x0;
  for (int k = 0; k < count; k += 8, fx = _mm256_add_ps(fx, step8)) {
    const __m256 w = start.depthConstant ? rowW : _mm256_div_ps(one, _mm256_max_ps(linear(q, d.q, fx), minQ));
    const __m256i uu = fixedTexels(_mm256_mul_ps(linear(u, d.u, fx), w));
    const __m256i vv = fixedTexels(_mm256_mul_ps(linear(v, d.v, fx), w));
    // The lanes past the span's end are fetched too: clamped, wherever they fall.
    const SampleGroup group = (Clamp || k + 8 > count) ? locate<Bilinear, true>(tv, uu, vv)
                                                       : locate<Bilinear, false>(tv, uu, vv);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.offsets + k), group.offsets);
    if constexpr (Bilinear) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(out.fx16 + k), group.fx16);
      _mm256_store_si256(reinterpret_cast<__m256i*>(out.fy16 + k), group.fy16);
    }
    if constexpr (T == Tint::Varying) {
      __m256i cRb = splat(start.rb), cAg = splat(start.ag);
      if (!start.colourConstant) {
        cRb = _mm256_or_si256(_mm256_slli_epi32(colourBytes(_mm256_mul_ps(linear(r, d.r, fx), w)), 16),
                              colourBytes(_mm256_mul_ps(linear(b, d.b, fx), w)));
        cAg = _mm256_or_si256(splat(255u << 16), colourBytes(_mm256_mul_ps(linear(g, d.g, fx), w)));
      }
      _mm256_store_si256(reinterpret_cast<__m256i*>(out.mrb + k), cRb);
      _mm256_store_si256(reinterpret_cast<__m256i*>(out.mag + k), cAg);
    }
  }
}

}  // namespace vec

// Sixteen pixels a step with AVX-512 where that takes fewer steps than two
// groups of eight: the two passes of filtered stretching.
namespace wide {

// GCC 12's AVX-512 headers start some results from an undefined vector and
// then warn about it once inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define CANVAS_WIDE_HELPER __attribute__((target("avx2,avx512f,avx512vl,avx512bw,avx512dq"), always_inline)) inline

// vec::lerp on sixteen lanes.
CANVAS_WIDE_HELPER __m512i lerp(__m512i a, __m512i b, __m512i f) {
  const __m512i lo = _mm512_set1_epi32(0x00FF00FF);
  const __m512i fa = _mm512_sub_epi16(_mm512_set1_epi16(256), f);
  const __m512i rb = _mm512_srli_epi16(
      _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(a, lo), fa), _mm512_mullo_epi16(_mm512_and_si512(b, lo), f)),
      8);
  const __m512i ag = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(a, 8), fa),
                                      _mm512_mullo_epi16(_mm512_srli_epi16(b, 8), f));
  return _mm512_or_si512(rb, _mm512_andnot_si512(lo, ag));
}

// mixed[k] = lerp(top[k], top[k + rowStep], fy) for k < range; the lanes
// of the last group past `range` read nothing and come out 0.
CANVAS_TARGET_AVX512 void mixRows(const u32* top, int rowStep, int range, u32 fy, u32* mixed) {
  const __m512i f = _mm512_set1_epi32(static_cast<int>(fy | (fy << 16)));
  for (int k = 0; k < range; k += 16) {
    const __mmask16 mask = range - k >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (range - k)) - 1);
    const __m512i a = _mm512_maskz_loadu_epi32(mask, top + k);
    const __m512i c = _mm512_maskz_loadu_epi32(mask, top + rowStep + k);
    _mm512_store_si512(mixed + k, lerp(a, c, f));
  }
}

CANVAS_WIDE_HELPER __m512i splat(u32 x) { return _mm512_set1_epi32(static_cast<int>(x)); }

CANVAS_WIDE_HELPER __m512i doubled(__m512i x) { return _mm512_or_si512(x, _mm512_slli_epi32(x, 16)); }

CANVAS_WIDE_HELPER __m512i load16(const u32* p) { return _mm512_loadu_si512(p); }
CANVAS_WIDE_HELPER void store16(u32* p, __m512i x) { _mm512_storeu_si512(p, x); }

// The first n lanes (n >= 1).
CANVAS_WIDE_HELPER __mmask16 firstLanes(int n) {
  return n >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << n) - 1);
}

// vec::div255, modulate and blend on sixteen lanes.
CANVAS_WIDE_HELPER __m512i div255(__m512i x) {
  x = _mm512_add_epi16(x, _mm512_set1_epi16(128));
  return _mm512_srli_epi16(_mm512_add_epi16(x, _mm512_srli_epi16(x, 8)), 8);
}

CANVAS_WIDE_HELPER __m512i modulate(__m512i s, __m512i mrb, __m512i mag) {
  const __m512i lo = splat(0x00FF00FFu);
  const __m512i rb = div255(_mm512_mullo_epi16(_mm512_and_si512(s, lo), mrb));
  const __m512i ag = div255(_mm512_mullo_epi16(_mm512_srli_epi16(s, 8), mag));
  return _mm512_or_si512(rb, _mm512_slli_epi16(ag, 8));
}

template <BlendMode M>
CANVAS_WIDE_HELPER __m512i blend(__m512i d, __m512i s, __m512i k16, bool fullStrength) {
  const __m512i lo = splat(0x00FF00FFu);
  const __m512i green = splat(0x0000FF00u);
  const __m512i rgb = splat(0x00FFFFFFu);
  if constexpr (M == BlendMode::None || M == BlendMode::Alpha) {
    __m512i a16 = doubled(_mm512_srli_epi32(s, 24));
    __m512i sRb = _mm512_and_si512(s, lo);
    __m512i sAg = _mm512_srli_epi16(s, 8);
    if constexpr (M == BlendMode::Alpha) {
      a16 = div255(_mm512_mullo_epi16(a16, k16));
      sRb = _mm512_mullo_epi16(sRb, k16);
      sAg = _mm512_mullo_epi16(sAg, k16);
    }
    const __m512i inv = _mm512_sub_epi16(lo, a16);
    __m512i rb = _mm512_mullo_epi16(_mm512_and_si512(d, lo), inv);
    __m512i ag = _mm512_mullo_epi16(_mm512_srli_epi16(d, 8), inv);
    if constexpr (M == BlendMode::None) {
      rb = _mm512_add_epi16(div255(rb), sRb);
      ag = _mm512_add_epi16(div255(ag), sAg);
    } else {
      rb = div255(_mm512_add_epi16(rb, sRb));
      ag = div255(_mm512_add_epi16(ag, sAg));
    }
    return _mm512_or_si512(rb, _mm512_and_si512(_mm512_slli_epi16(ag, 8), green));
  } else {
    __m512i amount = s;
    if (!fullStrength) {
      amount = _mm512_or_si512(div255(_mm512_mullo_epi16(_mm512_and_si512(s, lo), k16)),
                               _mm512_slli_epi16(div255(_mm512_mullo_epi16(_mm512_srli_epi16(s, 8), k16)), 8));
    }
    amount = _mm512_and_si512(amount, rgb);
    if constexpr (M == BlendMode::Add) {
      return _mm512_and_si512(_mm512_adds_epu8(d, amount), rgb);
    } else {
      return _mm512_and_si512(_mm512_subs_epu8(d, amount), rgb);
    }
  }
}

struct ShadeVectors {
  __m512i k16, mrb, mag;
  bool fullStrength;
};

CANVAS_WIDE_HELPER ShadeVectors shadeVectors(const Shade& shade) {
  return {splat(shade.k | (shade.k << 16)), splat((shade.r << 16) | shade.b), splat((255u << 16) | shade.g),
          shade.k == 255};
}

// vec::put on sixteen lanes: colours, blends and stores n source pixels
// (the lanes past them written back as they were).
template <BlendMode M, bool Tinted>
CANVAS_WIDE_HELPER void put(u32* dst, int n, __m512i s, const ShadeVectors& sv) {
  const __m512i alpha = splat(0xFF000000u);
  if (_mm512_test_epi32_mask(s, alpha) == 0) return;
  if constexpr (Tinted) s = modulate(s, sv.mrb, sv.mag);
  if (M == BlendMode::None && n >= 16 &&
      _mm512_cmpeq_epi32_mask(_mm512_and_si512(s, alpha), alpha) == __mmask16(0xFFFF)) {
    store16(dst, _mm512_andnot_si512(alpha, s));  // all covered: the colour as it is
    return;
  }
  const __m512i d = load16(dst);
  store16(dst, _mm512_mask_blend_epi32(firstLanes(n), d, blend<M>(d, s, sv.k16, sv.fullStrength)));
}

// Filters a row of count pixels from a mixed picture row and blends them:
// pixel i is lerpTexel(line[relative[i]], line[relative[i] + 1], f[i])
// (relative and f padded to whole groups). Sixteen neighbouring pixels read
// within thirty-two neighbouring texels unless the picture shrinks more than
// twice: then two permutes of two loads fetch all their pairs, and a window
// of nothing but clear texels is skipped. Otherwise the group is mixed one
// pixel at a time.
template <BlendMode M, bool Tinted>
CANVAS_TARGET_AVX512 void filterRow(u32* dst, const u32* line, const int* relative, const u32* f, int count,
                                    const Shade& shade) {
  const ShadeVectors sv = shadeVectors(shade);
  const __m512i one = splat(1);
  for (int i = 0; i < count; i += 16) {
    const int lo = std::min(relative[i], relative[i + 15]);
    const int hi = std::max(relative[i], relative[i + 15]);
    __m512i s;
    if (hi - lo > 30) {
      alignas(64) u32 texels[16];
      for (int j = 0; j < 16; ++j) {
        texels[j] = lerpTexel(line[relative[i + j]], line[relative[i + j] + 1], f[i + j]);
      }
      s = _mm512_load_si512(texels);
    } else {
      const __m512i window0 = load16(line + lo);
      const __m512i window1 = load16(line + lo + 16);
      const __m512i any = _mm512_or_si512(window0, window1);
      if (_mm512_test_epi32_mask(any, any) == 0) continue;
      const __m512i index = _mm512_sub_epi32(_mm512_loadu_si512(relative + i), splat(static_cast<u32>(lo)));
      const __m512i left = _mm512_permutex2var_epi32(window0, index, window1);
      const __m512i right = _mm512_permutex2var_epi32(window0, _mm512_add_epi32(index, one), window1);
      s = lerp(left, right, doubled(load16(f + i)));
    }
    put<M, Tinted>(dst + i, count - i, s, sv);
  }
}

// The plain span kernels sixteen pixels a step: a picture's row, text
// coverage in one colour, and one colour.
template <BlendMode M, bool Tinted>
CANVAS_TARGET_AVX512 void imageSpan(u32* dst, int count, const u32* src, const Shade& shade) {
  const ShadeVectors sv = shadeVectors(shade);
  for (int i = 0; i < count; i += 16) {
    put<M, Tinted>(dst + i, count - i, _mm512_maskz_loadu_epi32(firstLanes(count - i), src + i), sv);
  }
}

template <BlendMode M>
CANVAS_TARGET_AVX512 void coverageSpan(u32* dst, int count, const std::uint8_t* coverage, u32 colour, u32 k) {
  const ShadeVectors sv = shadeVectors(Shade{k, 255, 255, 255});
  // coverage * colour / 255 premultiplies the colour.
  const __m512i crb = splat(colour & 0x00FF00FFu);
  const __m512i cg = splat((colour >> 8) & 0xFFu);
  for (int i = 0; i < count; i += 16) {
    const __m128i bytes = _mm_maskz_loadu_epi8(firstLanes(count - i), coverage + i);
    if (_mm_testz_si128(bytes, bytes)) continue;
    const __m512i c = _mm512_cvtepu8_epi32(bytes);
    const __m512i c16 = doubled(c);
    const __m512i rb = div255(_mm512_mullo_epi16(crb, c16));
    const __m512i g = div255(_mm512_mullo_epi16(cg, c16));
    const __m512i source = _mm512_or_si512(_mm512_or_si512(rb, _mm512_slli_epi32(c, 24)),
                                           _mm512_slli_epi32(_mm512_and_si512(g, splat(0xFFu)), 8));
    put<M, false>(dst + i, count - i, source, sv);
  }
}

template <BlendMode M>
CANVAS_TARGET_AVX512 void solidSpan(u32* dst, int count, u32 source, u32 k) {
  const ShadeVectors sv = shadeVectors(Shade{k, 255, 255, 255});
  const __m512i s = splat(source);
  for (int i = 0; i < count; i += 16) put<M, false>(dst + i, count - i, s, sv);
}

// ---- 3-D rows sixteen pixels a step ----

struct TexelVectors {
  const u32* base;
  int rowStep;  // a texel row down, or 0 in a view one texel high
  __m512i pitch, lastX, lastY, lastPairX, lastPairY;
};

CANVAS_WIDE_HELPER TexelVectors texelVectors(const Texels& t) {
  return {t.base,
          t.h > 1 ? t.pitch : 0,
          splat(static_cast<u32>(t.pitch)),
          splat(static_cast<u32>(t.w - 1)),
          splat(static_cast<u32>(t.h - 1)),
          splat(static_cast<u32>(t.w - 2)),
          splat(static_cast<u32>(std::max(t.h - 2, 0)))};
}

// Where a span's pixels sample in the batch, side by side with the other
// spans': texel offsets, and the two filter weights of each pixel in one lane
// (fx in the low half, fy in the high).
struct BatchScratch {
  static constexpr int kPixels = 512;              // a batch ends past this many
  static constexpr int kSize = kPixels + kW + 16;  // room for one more span and a group past it
  alignas(64) int offsets[kSize];
  alignas(64) u32 weights[kSize];
  alignas(64) u32 mrb[kSize];
  alignas(64) u32 mag[kSize];
  alignas(64) u32 texels[kSize];
};

// vec::locate on sixteen lanes, stored at `at` in the batch.
template <bool Bilinear, bool Clamp>
CANVAS_WIDE_HELPER void locate(const TexelVectors& tv, __m512i uu, __m512i vv, BatchScratch& out, int at) {
  const __m512i zero = _mm512_setzero_si512();
  __m512i x, y;
  if constexpr (Bilinear) {
    const __m512i half = splat(0x8000u), byte = splat(0xFFu), full = splat(256u);
    const __m512i ub = _mm512_sub_epi32(uu, half), vb = _mm512_sub_epi32(vv, half);
    x = _mm512_srai_epi32(ub, 16);
    y = _mm512_srai_epi32(vb, 16);
    __m512i fx = _mm512_and_si512(_mm512_srli_epi32(ub, 8), byte);
    __m512i fy = _mm512_and_si512(_mm512_srli_epi32(vb, 8), byte);
    if constexpr (Clamp) {
      fx = _mm512_maskz_mov_epi32(_mm512_cmpge_epi32_mask(x, zero), fx);
      fy = _mm512_maskz_mov_epi32(_mm512_cmpge_epi32_mask(y, zero), fy);
      x = _mm512_max_epi32(x, zero);
      y = _mm512_max_epi32(y, zero);
      fx = _mm512_mask_mov_epi32(fx, _mm512_cmpgt_epi32_mask(x, tv.lastPairX), full);
      fy = _mm512_mask_mov_epi32(fy, _mm512_cmpgt_epi32_mask(y, tv.lastPairY), full);
      x = _mm512_min_epi32(x, tv.lastPairX);
      y = _mm512_min_epi32(y, tv.lastPairY);
    }
    _mm512_storeu_si512(out.weights + at, _mm512_or_si512(fx, _mm512_slli_epi32(fy, 16)));
  } else {
    x = _mm512_srai_epi32(uu, 16);
    y = _mm512_srai_epi32(vv, 16);
    if constexpr (Clamp) {
      x = _mm512_min_epi32(_mm512_max_epi32(x, zero), tv.lastX);
      y = _mm512_min_epi32(_mm512_max_epi32(y, zero), tv.lastY);
    }
  }
  _mm512_storeu_si512(out.offsets + at, _mm512_add_epi32(_mm512_mullo_epi32(y, tv.pitch), x));
}

CANVAS_WIDE_HELPER __m512 linear(__m512 at0, __m512 step, __m512 x) {
  return _mm512_add_ps(at0, _mm512_mul_ps(step, x));
}

CANVAS_WIDE_HELPER __m512i fixedTexels(__m512 a) {
  const __m512 clamped =
      _mm512_min_ps(_mm512_max_ps(a, _mm512_set1_ps(-kTexelLimit)), _mm512_set1_ps(kTexelLimit));
  return _mm512_cvttps_epi32(_mm512_mul_ps(clamped, _mm512_set1_ps(65536.0f)));
}

CANVAS_WIDE_HELPER __m512i colourBytes(__m512 c) {
  const __m512 clamped = _mm512_min_ps(_mm512_max_ps(c, _mm512_setzero_ps()), _mm512_set1_ps(255.0f));
  return _mm512_cvttps_epi32(_mm512_add_ps(clamped, _mm512_set1_ps(0.5f)));
}

// Lane L of x in all sixteen.
template <int L>
CANVAS_WIDE_HELPER __m512 spread(__m128 x) {
  return _mm512_broadcastss_ps(_mm_shuffle_ps(x, x, _MM_SHUFFLE(L, L, L, L)));
}

struct RowSteps {
  __m512 q, u, v, r, g, b;
};

// vec::locateSpan sixteen pixels a step, into the batch from `at`. The
// lanes past the span are overwritten by the next span's (at least sixteen
// of them), or by finishBatch past the batch's last.
template <bool Bilinear, Tint T, bool Clamp>
CANVAS_WIDE_HELPER void locateSpan(const TexelVectors& tv, const vec::SpanStart& start, const RowSteps& d, int x0,
                                   int x1, BatchScratch& out, int at) {
  const __m512 q = spread<0>(start.rowA), u = spread<1>(start.rowA), v = spread<2>(start.rowA);
  const __m512 r = spread<3>(start.rowA), g = spread<0>(start.rowB), b = spread<1>(start.rowB);
  const __m512 one = _mm512_set1_ps(1.0f), minQ = _mm512_set1_ps(kMinQ), rowW = _mm512_set1_ps(start.w);
  const __m512 step16 = _mm512_set1_ps(16.0f);
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m512 fx = _mm512_cvtepi32_ps(_mm512_add_epi32(splat(static_cast<u32>(x0)), lanes));
  const int count = x1 - x0;
  for (int k = 0; k < count; k += 16, fx = _mm512_add_ps(fx, step16)) {
    const __m512 w = start.depthConstant ? rowW : _mm512_div_ps(one, _mm512_max_ps(linear(q, d.q, fx), minQ));
    const __m512i uu = fixedTexels(_mm512_mul_ps(linear(u, d.u, fx), w));
    const __m512i vv = fixedTexels(_mm512_mul_ps(linear(v, d.v, fx), w));
    locate<Bilinear, Clamp>(tv, uu, vv, out, at + k);
    if constexpr (T == Tint::Varying) {
      __m512i cRb = splat(start.rb), cAg = splat(start.ag);
      if (!start.colourConstant) {
        cRb = _mm512_or_si512(_mm512_slli_epi32(colourBytes(_mm512_mul_ps(linear(r, d.r, fx), w)), 16),
                              colourBytes(_mm512_mul_ps(linear(b, d.b, fx), w)));
        cAg = _mm512_or_si512(splat(255u << 16), colourBytes(_mm512_mul_ps(linear(g, d.g, fx), w)));
      }
      _mm512_storeu_si512(out.mrb + at + k, cRb);
      _mm512_storeu_si512(out.mag + at + k, cAg);
    }
  }
}

// Four neighbouring-texel pairs, one 128-bit lane each, in a vector.
CANVAS_WIDE_HELPER __m512i join(__m128i a, __m128i b, __m128i c, __m128i d) {
  const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
  const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(c), d, 1);
  return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

CANVAS_WIDE_HELPER __m128i pairs(const u32* row, const int* o, int i, int j) {
  return _mm_unpacklo_epi64(vec::loadPair(row + o[i]), vec::loadPair(row + o[j]));
}

// vec::bilinear on sixteen pixels: pairs 0 1 | 4 5 | 8 9 | 12 13 and 2 3 |
// 6 7 | 10 11 | 14 15, which the in-lane unpacking and shuffling match.
CANVAS_WIDE_HELPER __m512i bilinear(const u32* base, int rowStep, const int* o, __m512i fy16, __m512i fx16) {
  const u32* below = base + rowStep;
  const __m512i topA = join(pairs(base, o, 0, 1), pairs(base, o, 4, 5), pairs(base, o, 8, 9), pairs(base, o, 12, 13));
  const __m512i topB =
      join(pairs(base, o, 2, 3), pairs(base, o, 6, 7), pairs(base, o, 10, 11), pairs(base, o, 14, 15));
  const __m512i botA =
      join(pairs(below, o, 0, 1), pairs(below, o, 4, 5), pairs(below, o, 8, 9), pairs(below, o, 12, 13));
  const __m512i botB =
      join(pairs(below, o, 2, 3), pairs(below, o, 6, 7), pairs(below, o, 10, 11), pairs(below, o, 14, 15));
  const __m512i any = _mm512_or_si512(_mm512_or_si512(topA, topB), _mm512_or_si512(botA, botB));
  if (_mm512_test_epi32_mask(any, any) == 0) return _mm512_setzero_si512();
  const __m512i vA = lerp(topA, botA, _mm512_unpacklo_epi32(fy16, fy16));
  const __m512i vB = lerp(topB, botB, _mm512_unpackhi_epi32(fy16, fy16));
  const __m512 fa = _mm512_castsi512_ps(vA), fb = _mm512_castsi512_ps(vB);
  const __m512i left = _mm512_castps_si512(_mm512_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m512i right = _mm512_castps_si512(_mm512_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
  return lerp(left, right, fx16);
}

CANVAS_WIDE_HELPER __m512i gather16(const u32* p, const int* o) {
  return _mm512_setr_epi32(static_cast<int>(p[o[0]]), static_cast<int>(p[o[1]]), static_cast<int>(p[o[2]]),
                           static_cast<int>(p[o[3]]), static_cast<int>(p[o[4]]), static_cast<int>(p[o[5]]),
                           static_cast<int>(p[o[6]]), static_cast<int>(p[o[7]]), static_cast<int>(p[o[8]]),
                           static_cast<int>(p[o[9]]), static_cast<int>(p[o[10]]), static_cast<int>(p[o[11]]),
                           static_cast<int>(p[o[12]]), static_cast<int>(p[o[13]]), static_cast<int>(p[o[14]]),
                           static_cast<int>(p[o[15]]));
}

// The rest of a batch: fetching and filtering over all its pixels at once,
// then blending span by span.
template <BlendMode M, bool Bilinear, Tint T>
CANVAS_WIDE_HELPER void finishBatch(u32* pixels, const Spans& spans, int first, int end, const int* at, int used,
                                    const TexelVectors& tv, const ShadeVectors& sv, BatchScratch& scratch) {
  // The last group's lanes past the batch read the view's first texels:
  // unclamped, they could point anywhere.
  _mm512_storeu_si512(scratch.offsets + used, _mm512_setzero_si512());
  _mm512_storeu_si512(scratch.weights + used, _mm512_setzero_si512());
  for (int k = 0; k < used; k += 16) {
    __m512i s;
    if constexpr (Bilinear) {
      const __m512i weights = _mm512_load_si512(scratch.weights + k);
      s = bilinear(tv.base, tv.rowStep, scratch.offsets + k, doubled(_mm512_srli_epi32(weights, 16)),
                   doubled(_mm512_and_si512(weights, splat(0xFFFFu))));
    } else {
      s = gather16(tv.base, scratch.offsets + k);
    }
    _mm512_store_si512(scratch.texels + k, s);
  }
  for (int i = first; i < end; ++i) {
    const int x0 = spans.x0[i], x1 = spans.x1[i];
    u32* row = pixels + spans.y[i] * kW;
    for (int x = x0, k = at[i]; x < x1; x += 16, k += 16) {
      const __m512i s = _mm512_loadu_si512(scratch.texels + k);
      if constexpr (T == Tint::Varying) {
        ShadeVectors tinted = sv;
        tinted.mrb = _mm512_loadu_si512(scratch.mrb + k);
        tinted.mag = _mm512_loadu_si512(scratch.mag + k);
        put<M, true>(row + x, x1 - x, s, tinted);
      } else {
        put<M, T == Tint::Constant>(row + x, x1 - x, s, sv);
      }
    }
  }
}

// PerspectiveSpansKernel sixteen pixels a step. Spans are short (a floor
// tile's half is a few dozen pixels across), so they are taken in batches:
// each span is located on its own, but the fetching and filtering, the
// heaviest pass, runs over the batch's pixels side by side in whole groups,
// with no span's ragged end in every group.
template <BlendMode M, bool Bilinear, Tint T>
CANVAS_TARGET_AVX512 void perspectiveSpans(u32* pixels, const Spans& spans, const PerspectivePlanes& planes,
                                           const Texels& t, const Shade& shade) {
  const ShadeVectors sv = shadeVectors(shade);
  const TexelVectors tv = texelVectors(t);
  const vec::RowPlanes rp = vec::rowPlanes(planes);
  const RowSteps steps{_mm512_set1_ps(planes.dx[0]), _mm512_set1_ps(planes.dx[1]), _mm512_set1_ps(planes.dx[2]),
                       _mm512_set1_ps(planes.dx[3]), _mm512_set1_ps(planes.dx[4]), _mm512_set1_ps(planes.dx[5])};
  BatchScratch scratch;
  int at[kH];  // where each span's pixels start in its batch
  int first = 0, used = 0;
  for (int i = 0; i < spans.count; ++i) {
    const int x0 = spans.x0[i], x1 = spans.x1[i];
    if (used > 0 && used + (x1 - x0) > BatchScratch::kPixels) {
      finishBatch<M, Bilinear, T>(pixels, spans, first, i, at, used, tv, sv, scratch);
      first = i;
      used = 0;
    }
    at[i] = used;
    const vec::SpanStart start = vec::startSpan<Bilinear, T>(rp, t, spans.y[i], x0, x1);
    if (start.inside) {
      locateSpan<Bilinear, T, false>(tv, start, steps, x0, x1, scratch, used);
    } else {
      locateSpan<Bilinear, T, true>(tv, start, steps, x0, x1, scratch, used);
    }
    used += x1 - x0;
  }
  if (used > 0) finishBatch<M, Bilinear, T>(pixels, spans, first, spans.count, at, used, tv, sv, scratch);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace wide

template <BlendMode M, bool Bilinear, bool Tinted, bool CheckInside>
struct AffineSpanKernel {
  template <bool Wide>
  CANVAS_VECTOR_HELPER static bool run(u32* dst, int count, i64 u, i64 v, i64 du, i64 dv, const Texels& t,
                                           const Shade& shade) {
    using namespace vec;
    // Everything in 32-bit lanes: coordinates within +-2^30 over the whole
    // span and the group past its end.
    constexpr i64 kLimit = i64{1} << 30;
    auto fits = [&](i64 a, i64 d) {
      const i64 e = a + d * (count + 8);
      return a > -kLimit && a < kLimit && e > -kLimit && e < kLimit;
    };
    if (!fits(u, du) || !fits(v, dv) || !vectorFriendly(t, Bilinear)) return false;
    const ShadeVectors sv = shadeVectors(shade);
    const TexelVectors tv = texelVectors(t);
    __m256i uu = _mm256_add_epi32(splat(static_cast<u32>(u)), _mm256_mullo_epi32(lanes(), splat(static_cast<u32>(du))));
    __m256i vv = _mm256_add_epi32(splat(static_cast<u32>(v)), _mm256_mullo_epi32(lanes(), splat(static_cast<u32>(dv))));
    const __m256i du8 = splat(static_cast<u32>(du * 8)), dv8 = splat(static_cast<u32>(dv * 8));
    for (int i = 0; i < count; i += 8) {
      bool empty;
      const __m256i s = sample<Bilinear, CheckInside>(tv, uu, vv, empty);
      if (!empty) put<M, Tinted>(dst + i, count - i, s, sv);
      uu = _mm256_add_epi32(uu, du8);
      vv = _mm256_add_epi32(vv, dv8);
    }
    return true;
  }
};

// 3-D rows in passes: first where every pixel samples and its colour, then
// the fetching and filtering, then the blending. Each pass is a short chain
// independent from group to group, which the processor overlaps far better
// than one long chain per group (a third faster on the floor benchmark).
// With AVX-512 the passes take sixteen pixels a step.
template <BlendMode M, bool Bilinear, Tint T>
struct PerspectiveSpansKernel {
  template <bool Wide>
  CANVAS_VECTOR_HELPER static bool run(u32* pixels, const Spans& spans, const PerspectivePlanes& planes,
                                       const Texels& t, const Shade& shade) {
    using namespace vec;
    if (!vectorFriendly(t, Bilinear)) return false;
    if constexpr (Wide) {
      wide::perspectiveSpans<M, Bilinear, T>(pixels, spans, planes, t, shade);
      return true;
    }
    const ShadeVectors sv = shadeVectors(shade);
    const TexelVectors tv = texelVectors(t);
    const RowPlanes rp = rowPlanes(planes);
    const RowSteps steps{_mm256_set1_ps(planes.dx[0]), _mm256_set1_ps(planes.dx[1]), _mm256_set1_ps(planes.dx[2]),
                         _mm256_set1_ps(planes.dx[3]), _mm256_set1_ps(planes.dx[4]), _mm256_set1_ps(planes.dx[5])};
    SpanScratch scratch;
    for (int i = 0; i < spans.count; ++i) {
      const int x0 = spans.x0[i], x1 = spans.x1[i];
      const SpanStart start = startSpan<Bilinear, T>(rp, t, spans.y[i], x0, x1);
      if (start.inside) {
        locateSpan<Bilinear, T, false>(tv, start, steps, x0, x1, scratch);
      } else {
        locateSpan<Bilinear, T, true>(tv, start, steps, x0, x1, scratch);
      }
      if constexpr (Bilinear) {
        // Filtering apart from blending as well: shorter chains again.
        for (int k = 0; k < x1 - x0; k += 8) {
          bool empty;
          const __m256i s = fetch<true>(tv, scratch.offsets + k, load8(scratch.fx16 + k), load8(scratch.fy16 + k),
                                        empty);
          _mm256_store_si256(reinterpret_cast<__m256i*>(scratch.texels + k), s);
        }
      }
      u32* row = pixels + spans.y[i] * kW;
      for (int x = x0, k = 0; x < x1; x += 8, k += 8) {
        __m256i s;
        if constexpr (Bilinear) {
          s = load8(scratch.texels + k);
        } else {
          bool empty;
          s = fetch<false>(tv, scratch.offsets + k, _mm256_setzero_si256(), _mm256_setzero_si256(), empty);
        }
        if constexpr (T == Tint::Varying) {
          ShadeVectors tinted = sv;
          tinted.mrb = load8(scratch.mrb + k);
          tinted.mag = load8(scratch.mag + k);
          put<M, true>(row + x, x1 - x, s, tinted);
        } else {
          put<M, T == Tint::Constant>(row + x, x1 - x, s, sv);
        }
      }
    }
    return true;
  }
};

// Filtered stretching in passes with the scalar order of operations: each
// destination row first mixes its two picture rows over the columns it reads
// (contiguous, eight texels a step, and only when the rows or the weight
// change), then mixes neighbouring texels of that row for each pixel, then
// blends. Short independent chains overlap far better than one long one.
constexpr int kMixedRowMax = 1024;
constexpr int kMixedTexels = 4096;  // at least one slot of kMixedRowMax and its padding
static_assert(kMixedTexels >= kMixedRowMax + 32);

template <BlendMode M, bool Tinted, bool Filtered>
struct StretchedKernel {
  // The rows in chunks: the picture rows a chunk reads are mixed first, each
  // into its own slot, then every destination row of the chunk filters its
  // slot and blends. A mixed row is read long after it was stored; read at
  // once, the loads had to wait for the stores to land.
  template <bool Wide>
  CANVAS_VECTOR_HELPER static void twoPassRows(u32* pixels, int cx0, int count, int cy0, int cy1,
                                               const ColumnTaps& columns, const RowTaps& rows, const Texels& t,
                                               const Shade& shade, int colMin, int range) {
    using namespace vec;
    const ShadeVectors sv = shadeVectors(shade);
    // Each slot is followed by zeros: the wide filter reads windows of
    // thirty-two texels that may reach past the mixed ones.
    const int mixedWidth = (range + 15) / 16 * 16;
    const int stride = mixedWidth + 32;
    const int chunkRows = std::max(1, kMixedTexels / stride);
    alignas(64) u32 mixed[kMixedTexels];
    alignas(64) int relative[ColumnTaps::kSize];
    alignas(64) u32 filtered[ColumnTaps::kSize];
    const u32* slotOfRow[kH];
    for (int i = 0; i < count + ColumnTaps::kSlack; ++i) relative[i] = columns.i0[i] - colMin;
    int slotsZeroed = 0;
    for (int y0 = cy0; y0 < cy1; y0 += chunkRows) {
      const int y1 = std::min(cy1, y0 + chunkRows);
      int slots = 0;
      Tap previous{-1, -1, 0};
      for (int y = y0; y < y1; ++y) {
        const Tap row = rows.at(y);
        if (slots == 0 || !(row.i0 == previous.i0 && row.f == previous.f)) {
          u32* slot = mixed + slots * stride;
          if (slots == slotsZeroed) {
            std::fill(slot + mixedWidth, slot + stride, 0u);
            ++slotsZeroed;
          }
          const u32* top = t.base + row.i0 * t.pitch + colMin;
          const int rowStep = (row.i1 - row.i0) * t.pitch;
          if constexpr (Wide) {
            wide::mixRows(top, rowStep, range, row.f, slot);
          } else {
            const __m256i fy16 = splatPair(row.f);
            for (int k = 0; k < range; k += 8) {
              __m256i a, c;
              if (range - k >= 8) {
                a = load8(top + k);
                c = load8(top + rowStep + k);
              } else {
                const __m256i mask = firstLanes(range - k);
                a = loadMasked(top + k, mask);
                c = loadMasked(top + rowStep + k, mask);
              }
              _mm256_store_si256(reinterpret_cast<__m256i*>(slot + k), lerp(a, c, fy16));
            }
          }
          ++slots;
          previous = row;
        }
        slotOfRow[y - y0] = mixed + (slots - 1) * stride;
      }
      for (int y = y0; y < y1; ++y) {
        const u32* line = slotOfRow[y - y0];
        u32* dst = pixels + y * kW + cx0;
        if constexpr (Wide) {
          wide::filterRow<M, Tinted>(dst, line, relative, columns.f, count, shade);
        } else {
          for (int i = 0; i < count; i += 8) {
            __m256i a, b;
            loadPairs(line, relative + i, a, b);
            const __m256 fa = _mm256_castsi256_ps(a), fb = _mm256_castsi256_ps(b);
            _mm256_store_si256(reinterpret_cast<__m256i*>(filtered + i),
                               lerp(_mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                                    _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))),
                                    doubled(load8(columns.f + i))));
          }
          for (int i = 0; i < count; i += 8) put<M, Tinted>(dst + i, count - i, load8(filtered + i), sv);
        }
      }
    }
  }

  template <bool Wide>
  CANVAS_VECTOR_HELPER static bool run(u32* pixels, int cx0, int count, int cy0, int cy1, const ColumnTaps& columns,
                                          const RowTaps& rows, const Texels& t, const Shade& shade) {
    using namespace vec;
    if (Filtered && t.w < 2) return false;
    const ShadeVectors sv = shadeVectors(shade);
    // Columns are monotonic: the first and last bound the texels read.
    const int colMin = std::min(columns.i0[0], columns.i0[count - 1]);
    const int colMax = std::max(columns.i1[0], columns.i1[count - 1]);
    const int range = colMax - colMin + 1;
    const bool twoPass = Filtered && range <= kMixedRowMax;
    if (twoPass) {
      twoPassRows<Wide>(pixels, cx0, count, cy0, cy1, columns, rows, t, shade, colMin, range);
      return true;
    }
    for (int y = cy0; y < cy1; ++y) {
      const Tap row = rows.at(y);
      const u32* row0 = t.base + row.i0 * t.pitch;
      const int rowStep = (row.i1 - row.i0) * t.pitch;
      const __m256i fy16 = splatPair(row.f);
      u32* dst = pixels + y * kW + cx0;
      for (int i = 0; i < count; i += 8) {
        __m256i s;
        if constexpr (Filtered) {
          // Very wide pictures: each pixel filters its own four texels.
          bool empty;
          s = bilinear(row0, rowStep, columns.i0 + i, fy16, doubled(load8(columns.f + i)), empty);
          if (empty) continue;
        } else {
          s = gather8(row0, columns.i0 + i);
        }
        put<M, Tinted>(dst + i, count - i, s, sv);
      }
    }
    return true;
  }
};

template <BlendMode M, bool Tinted>
struct ImageSpanKernel {
  template <bool Wide>
  CANVAS_VECTOR_HELPER static bool run(u32* dst, int count, const u32* src, const Shade& shade) {
    using namespace vec;
    if constexpr (Wide) {
      wide::imageSpan<M, Tinted>(dst, count, src, shade);
      return true;
    }
    const ShadeVectors sv = shadeVectors(shade);
    for (int i = 0; i < count; i += 8) {
      const __m256i s = count - i >= 8 ? load8(src + i) : loadMasked(src + i, firstLanes(count - i));
      put<M, Tinted>(dst + i, count - i, s, sv);
    }
    return true;
  }
};

template <BlendMode M>
struct CoverageSpanKernel {
  template <bool Wide>
  CANVAS_VECTOR_HELPER static bool run(u32* dst, int count, const std::uint8_t* coverage, u32 colour, u32 k) {
    using namespace vec;
    if constexpr (Wide) {
      wide::coverageSpan<M>(dst, count, coverage, colour, k);
      return true;
    }
    const ShadeVectors sv = shadeVectors(Shade{k, 255, 255, 255});
    // coverage * colour / 255 premultiplies the colour.
    const __m256i crb = splat(colour & 0x00FF00FFu);
    const __m256i cg = splat((colour >> 8) & 0xFFu);
    for (int i = 0; i < count; i += 8) {
      std::uint64_t bytes = 0;
      std::memcpy(&bytes, coverage + i, static_cast<std::size_t>(std::min(8, count - i)));
      if (bytes == 0) continue;
      const __m256i c = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(bytes)));
      const __m256i c16 = doubled(c);
      const __m256i rb = div255(_mm256_mullo_epi16(crb, c16));
      const __m256i g = div255(_mm256_mullo_epi16(cg, c16));
      const __m256i s = _mm256_or_si256(_mm256_or_si256(rb, _mm256_slli_epi32(c, 24)),
                                        _mm256_slli_epi32(_mm256_and_si256(g, splat(0xFFu)), 8));
      put<M, false>(dst + i, count - i, s, sv);
    }
    return true;
  }
};

template <BlendMode M>
struct SolidSpanKernel {
  template <bool Wide>
  CANVAS_VECTOR_HELPER static bool run(u32* dst, int count, u32 source, u32 k) {
    using namespace vec;
    if constexpr (Wide) {
      wide::solidSpan<M>(dst, count, source, k);
      return true;
    }
    const ShadeVectors sv = shadeVectors(Shade{k, 255, 255, 255});
    const __m256i s = splat(source);
    for (int i = 0; i < count; i += 8) put<M, false>(dst + i, count - i, s, sv);
    return true;
  }
};

// The widest kernels the processor (and the system, which must keep the
// wide registers) can run.
Canvas::Kernels widestKernels() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq")) {
    return Canvas::Kernels::Avx512;
  }
  return __builtin_cpu_supports("avx2") ? Canvas::Kernels::Avx2 : Canvas::Kernels::Plain;
}

// One entry point per instruction set for each vector kernel. The kernel's
// body is inlined into both; compiled for AVX-512 the very same 256-bit code
// has 32 vector registers instead of 16, which keeps the 3-D kernel's
// constants out of the stack, and the shorter EVEX forms.
template <class Kernel, class... Args>
CANVAS_TARGET_AVX2 bool runAvx2(const Args&... args) {
  return Kernel::template run<false>(args...);
}
template <class Kernel, class... Args>
CANVAS_TARGET_AVX512 bool runAvx512(const Args&... args) {
  return Kernel::template run<true>(args...);
}
#else
Canvas::Kernels widestKernels() { return Canvas::Kernels::Plain; }
#endif

// ---- Span dispatch ------------------------------------------------------------------

#if CANVAS_AVX2
// Runs a vector kernel of the chosen set; false when there is none or it
// cannot take the work, which then goes to the plain kernel.
template <class Kernel, class... Args>
bool runVector(Canvas::Kernels kernels, const Args&... args) {
  switch (kernels) {
    case Canvas::Kernels::Avx512:
      return runAvx512<Kernel>(args...);
    case Canvas::Kernels::Avx2:
      return runAvx2<Kernel>(args...);
    case Canvas::Kernels::Plain:
      break;
  }
  return false;
}
#define CANVAS_VECTOR(call) (call)
#else
#define CANVAS_VECTOR(call) ((void)kernels, false)
#endif

template <BlendMode M, bool Bilinear, bool Tinted, bool CheckInside>
void affineSpan(Canvas::Kernels kernels, u32* dst, int count, i64 u, i64 v, i64 du, i64 dv, const Texels& t,
                const Shade& shade) {
  if (CANVAS_VECTOR((runVector<AffineSpanKernel<M, Bilinear, Tinted, CheckInside>>(kernels, dst, count, u, v, du,
                                                                                     dv, t, shade)))) {
    return;
  }
  affineSpanScalar<M, Bilinear, Tinted, CheckInside>(dst, count, u, v, du, dv, t, shade);
}

template <BlendMode M, bool Bilinear, Tint T>
void perspectiveSpans(Canvas::Kernels kernels, u32* pixels, const Spans& spans, const PerspectivePlanes& planes,
                      const Texels& t, const Shade& shade) {
  if (CANVAS_VECTOR((runVector<PerspectiveSpansKernel<M, Bilinear, T>>(kernels, pixels, spans, planes, t, shade)))) {
    return;
  }
  perspectiveSpansScalar<M, Bilinear, T>(pixels, spans, planes, t, shade);
}

template <BlendMode M, bool Tinted, bool Filtered>
void stretched(Canvas::Kernels kernels, u32* pixels, int cx0, int count, int cy0, int cy1, const ColumnTaps& columns,
               const RowTaps& rows, const Texels& t, const Shade& shade) {
  if (CANVAS_VECTOR((runVector<StretchedKernel<M, Tinted, Filtered>>(kernels, pixels, cx0, count, cy0, cy1, columns,
                                                                     rows, t, shade)))) {
    return;
  }
  stretchedScalar<M, Tinted, Filtered>(pixels, cx0, count, cy0, cy1, columns, rows, t, shade);
}

template <BlendMode M, bool Tinted>
void imageSpan(Canvas::Kernels kernels, u32* dst, int count, const u32* src, const Shade& shade) {
  if (CANVAS_VECTOR((runVector<ImageSpanKernel<M, Tinted>>(kernels, dst, count, src, shade)))) return;
  imageSpanScalar<M, Tinted>(dst, count, src, shade);
}

template <BlendMode M>
void coverageSpan(Canvas::Kernels kernels, u32* dst, int count, const std::uint8_t* coverage, u32 colour, u32 k) {
  if (CANVAS_VECTOR((runVector<CoverageSpanKernel<M>>(kernels, dst, count, coverage, colour, k)))) return;
  coverageSpanScalar<M>(dst, count, coverage, colour, k);
}

template <BlendMode M>
void solidSpan(Canvas::Kernels kernels, u32* dst, int count, u32 source, u32 k) {
  if (M != BlendMode::None && CANVAS_VECTOR((runVector<SolidSpanKernel<M>>(kernels, dst, count, source, k)))) {
    return;
  }
  solidSpanScalar<M>(dst, count, source, k);
}

// ---- Shapes ------------------------------------------------------------------------------

// A shape's colour through the blend mode.
template <BlendMode M>
struct SolidPainter {
  u32* pixels;
  u32 source;  // opaque: coverage 255
  u32 k;
  Canvas::Kernels kernels;

  void span(int y, int x0, int x1) const { solidSpan<M>(kernels, pixels + y * kW + x0, x1 - x0, source, k); }
  void dot(i64 x, i64 y) const {
    if (x < 0 || y < 0 || x >= kW || y >= kH) return;
    blendPixel<M>(pixels[y * kW + x], source, k);
  }
};

// A one-pixel line: every step along the longer axis puts one pixel, the
// other coordinate rounded half up; the last point (x2, y2) is not drawn, so
// lines joined end to start never paint the joint twice. Only the steps on
// the screen are walked, whatever the coordinates.
template <class Painter>
void plainLine(const Painter& p, i64 x1, i64 y1, i64 x2, i64 y2) {
  const i64 dx = x2 - x1;
  const i64 dy = y2 - y1;
  if (dx == 0 && dy == 0) return;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const i64 major0 = xMajor ? x1 : y1;
  const i64 minor0 = xMajor ? y1 : x1;
  const i64 dMajor = xMajor ? dx : dy;
  const i64 dMinor = xMajor ? dy : dx;
  const i64 n = dMajor < 0 ? -dMajor : dMajor;
  const int step = dMajor < 0 ? -1 : 1;
  const i64 limit = xMajor ? kW : kH;
  // Steps k in [kBegin, kEnd) whose major coordinate is on the screen.
  i64 kBegin = 0;
  i64 kEnd = n;
  if (step > 0) {
    kBegin = std::max<i64>(kBegin, -major0);
    kEnd = std::min<i64>(kEnd, limit - major0);
  } else {
    kBegin = std::max<i64>(kBegin, major0 - limit + 1);
    kEnd = std::min<i64>(kEnd, major0 + 1);
  }
  if (kBegin >= kEnd) return;
  // minor(k) = minor0 + floor((2 k dMinor + n) / 2n), kept as quotient and
  // remainder and stepped; the start is found in 128 bits as the product can
  // pass 64.
  const i64 twoN = 2 * n;
  const __int128 numerator = static_cast<__int128>(2) * kBegin * dMinor + n;
  __int128 q = numerator / twoN;
  __int128 r = numerator % twoN;
  if (r < 0) {
    r += twoN;
    q -= 1;
  }
  i64 minor = minor0 + static_cast<i64>(q);
  i64 rem = static_cast<i64>(r);
  const i64 twoDMinor = 2 * dMinor;
  i64 major = major0 + step * kBegin;
  for (i64 k = kBegin; k < kEnd; ++k) {
    if (xMajor) {
      p.dot(major, minor);
    } else {
      p.dot(minor, major);
    }
    major += step;
    rem += twoDMinor;
    if (rem >= twoN) {
      rem -= twoN;
      ++minor;
    } else if (rem < 0) {
      rem += twoN;
      --minor;
    }
  }
}

// floor(sqrt(v)) for 0 <= v < 2^63.
i64 isqrt(i64 v) {
  if (v <= 0) return 0;
  i64 r = static_cast<i64>(std::sqrt(static_cast<double>(v)));
  while (r > 0 && r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

// ---- 3-D ------------------------------------------------------------------------------

const double kEyeDistance = 240.0 * std::sqrt(3.0);
const double kNear = -0.9 * kEyeDistance;
constexpr double kFar = 1000.0;

struct Vertex3 {
  double x, y, z;
  double u, v;     // texel units of the view
  double r, g, b;  // 0-255, brightness applied
};

Vertex3 lerpVertex(const Vertex3& a, const Vertex3& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
          a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t, a.r + (b.r - a.r) * t,
          a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Sutherland-Hodgman against z >= plane (keepAbove) or z <= plane. The
// crossing is always computed from the kept end, so neighbours sharing an
// edge cut it at the same point.
int clipPolygon(const Vertex3* in, int n, Vertex3* out, double plane, bool keepAbove) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Vertex3& a = in[i];
    const Vertex3& b = in[(i + 1) % n];
    const bool aIn = keepAbove ? a.z >= plane : a.z <= plane;
    const bool bIn = keepAbove ? b.z >= plane : b.z <= plane;
    if (aIn) out[m++] = a;
    if (aIn != bIn) {
      const Vertex3& inside = aIn ? a : b;
      const Vertex3& outside = aIn ? b : a;
      Vertex3 p = lerpVertex(inside, outside, (plane - inside.z) / (outside.z - inside.z));
      p.z = plane;
      out[m++] = p;
    }
  }
  return m;
}

template <BlendMode M, bool Bilinear, Tint T>
void drawPolygon3D(Canvas::Kernels kernels, u32* pixels, const Texels& t, const Vertex3* poly, int n, const Shade& shade) {
  Point screen[8];
  double q[8];
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (int i = 0; i < n; ++i) {
    q[i] = 1.0 / (poly[i].z + kEyeDistance);
    const double s = kEyeDistance * q[i];
    screen[i] = {320.0 + (poly[i].x - 320.0) * s, 240.0 - (poly[i].y - 240.0) * s};
    minX = std::min(minX, screen[i].x);
    maxX = std::max(maxX, screen[i].x);
    minY = std::min(minY, screen[i].y);
    maxY = std::max(maxY, screen[i].y);
  }
  if (!(maxX > -0.5 && minX < kW + 0.5 && maxY > -0.5 && minY < kH + 0.5)) return;

  // The attributes over w are linear on the screen across the whole (planar)
  // polygon; take their planes from its largest fan triangle.
  int best = 1;
  double bestArea = -1;
  for (int i = 1; i + 1 < n; ++i) {
    const double area = std::abs((screen[i].x - screen[0].x) * (screen[i + 1].y - screen[0].y) -
                                 (screen[i + 1].x - screen[0].x) * (screen[i].y - screen[0].y));
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  if (!(bestArea > 0)) return;
  const int idx[3] = {0, best, best + 1};
  const Point p3[3] = {screen[0], screen[best], screen[best + 1]};
  const PlaneBasis basis(p3);
  auto plane = [&](auto attr) {
    double f[3];
    for (int j = 0; j < 3; ++j) f[j] = attr(poly[idx[j]]) * q[idx[j]];
    return basis.plane(f);
  };
  PerspectivePlanes planes;
  planes.q = plane([](const Vertex3&) { return 1.0; });
  planes.u = plane([](const Vertex3& v) { return v.u; });
  planes.v = plane([](const Vertex3& v) { return v.v; });
  if constexpr (T == Tint::Varying) {
    planes.r = plane([](const Vertex3& v) { return v.r; });
    planes.g = plane([](const Vertex3& v) { return v.g; });
    planes.b = plane([](const Vertex3& v) { return v.b; });
  }
  planes.finish();
  Spans spans;
  for (int i = 1; i + 1 < n; ++i) {
    spans.count = 0;
    rasterizeTriangle(screen[0], screen[i], screen[i + 1],
                      [&](int y, int xBegin, int xEnd) { spans.add(y, xBegin, xEnd); });
    if (spans.count > 0) perspectiveSpans<M, Bilinear, T>(kernels, pixels, spans, planes, t, shade);
  }
}

Shade pictureShade(int strength, int r, int g, int b) {
  return Shade{static_cast<u32>(strength), static_cast<u32>(r), static_cast<u32>(g), static_cast<u32>(b)};
}

}  // namespace

// ---- State ------------------------------------------------------------------------

Canvas::Canvas()
    : pixels_(static_cast<std::size_t>(kWidth) * kHeight + kGroupSlack, 0),
      kernels_(widestKernels()) {}

void Canvas::limitKernels(Kernels widest) { kernels_ = std::min(kernels_, widest); }

void Canvas::clear(std::uint32_t colour) { std::fill(pixels_.begin(), pixels_.end(), colour & 0x00FFFFFFu); }

void Canvas::reset() {
  clear(0);
  blend_ = BlendMode::None;
  strength_ = 255;
  brightR_ = brightG_ = brightB_ = 255;
  bilinear_ = false;
}

void Canvas::setBlend(BlendMode mode, int strength) {
  const int value = static_cast<int>(mode);
  const bool known =
      value >= static_cast<int>(BlendMode::None) && value <= static_cast<int>(BlendMode::Subtract);
  blend_ = known ? mode : BlendMode::None;
  strength_ = std::clamp(strength, 0, 255);
}

void Canvas::setBrightness(int r, int g, int b) {
  brightR_ = std::clamp(r, 0, 255);
  brightG_ = std::clamp(g, 0, 255);
  brightB_ = std::clamp(b, 0, 255);
}

// ---- Pictures ------------------------------------------------------------------------

void Canvas::drawImage(const TextureView& view, int x, int y, bool transparent) {
  Texels t;
  if (!resolveTexture(view, transparent, t)) return;
  if (blend_ != BlendMode::None && strength_ == 0) return;
  const i64 x0 = std::max<i64>(x, 0), x1 = std::min<i64>(static_cast<i64>(x) + t.w, kW);
  const i64 y0 = std::max<i64>(y, 0), y1 = std::min<i64>(static_cast<i64>(y) + t.h, kH);
  if (x0 >= x1 || y0 >= y1) return;
  const Shade shade = pictureShade(strength_, brightR_, brightG_, brightB_);
  const int count = static_cast<int>(x1 - x0);
  withMode(blend_, [&](auto mode) {
    withFlag(shade.tinted(), [&](auto tinted) {
      for (i64 py = y0; py < y1; ++py) {
        imageSpan<decltype(mode)::value, decltype(tinted)::value>(
            kernels_, pixels_.data() + py * kW + x0, count, t.base + (py - y) * t.pitch + (x0 - x), shade);
      }
    });
  });
}

void Canvas::drawStretched(const TextureView& view, int x1, int y1, int x2, int y2, bool transparent) {
  Texels t;
  if (!resolveTexture(view, transparent, t)) return;
  if (blend_ != BlendMode::None && strength_ == 0) return;
  const bool mirrorX = x2 < x1;
  const bool mirrorY = y2 < y1;
  const i64 boxX = std::min(x1, x2), boxY = std::min(y1, y2);
  const i64 boxW = std::max<i64>(x1, x2) - boxX, boxH = std::max<i64>(y1, y2) - boxY;
  if (boxW == 0 || boxH == 0) return;
  const int cx0 = static_cast<int>(std::max<i64>(boxX, 0));
  const int cx1 = static_cast<int>(std::min<i64>(boxX + boxW, kW));
  const int cy0 = static_cast<int>(std::max<i64>(boxY, 0));
  const int cy1 = static_cast<int>(std::min<i64>(boxY + boxH, kH));
  if (cx0 >= cx1 || cy0 >= cy1) return;
  const Shade shade = pictureShade(strength_, brightR_, brightG_, brightB_);
  // At natural size the filter would only reproduce the texels.
  const bool filter = bilinear_ && !(boxW == t.w && boxH == t.h);
  ColumnTaps columns;
  const int count = cx1 - cx0;
  // Mirrored, the columns read the box from its far end: the same taps in
  // reverse order.
  const i64 first = mirrorX ? boxW - (cx1 - boxX) : cx0 - boxX;
  fillTaps(first, count, boxW, t.w, filter, columns.i0, columns.i1, columns.f);
  if (mirrorX) {
    std::reverse(columns.i0, columns.i0 + count);
    std::reverse(columns.i1, columns.i1 + count);
    std::reverse(columns.f, columns.f + count);
  }
  // Past the last column: copies of it, read by the last vector group but
  // never painted.
  for (int i = count; i < count + ColumnTaps::kSlack; ++i) {
    columns.i0[i] = columns.i0[count - 1];
    columns.i1[i] = columns.i1[count - 1];
    columns.f[i] = columns.f[count - 1];
  }
  const RowTaps rows{boxY, boxH, t.h, mirrorY, filter};
  withMode(blend_, [&](auto mode) {
    withFlag(shade.tinted(), [&](auto tinted) {
      withFlag(filter, [&](auto filtered) {
        stretched<decltype(mode)::value, decltype(tinted)::value, decltype(filtered)::value>(
            kernels_, pixels_.data(), cx0, count, cy0, cy1, columns, rows, t, shade);
      });
    });
  });
}

void Canvas::drawQuad(const TextureView& view, const int xs[4], const int ys[4], bool transparent) {
  Texels t;
  if (!resolveTexture(view, transparent, t)) return;
  if (blend_ != BlendMode::None && strength_ == 0) return;
  const Shade shade = pictureShade(strength_, brightR_, brightG_, brightB_);
  const Point corners[4] = {{double(xs[0]), double(ys[0])},
                            {double(xs[1]), double(ys[1])},
                            {double(xs[2]), double(ys[2])},
                            {double(xs[3]), double(ys[3])}};
  const double us[4] = {0, double(t.w), double(t.w), 0};
  const double vs[4] = {0, 0, double(t.h), double(t.h)};
  const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
  withMode(blend_, [&](auto mode) {
    withFlag(bilinear_, [&](auto filtered) {
      withFlag(shade.tinted(), [&](auto tinted) {
        for (const auto& tri : triangles) {
          const Point p[3] = {corners[tri[0]], corners[tri[1]], corners[tri[2]]};
          const double fu[3] = {us[tri[0]], us[tri[1]], us[tri[2]]};
          const double fv[3] = {vs[tri[0]], vs[tri[1]], vs[tri[2]]};
          const PlaneBasis basis(p);
          const Plane pu = basis.plane(fu);
          const Plane pv = basis.plane(fv);
          const i64 du = toFixed(pu.dx), dv = toFixed(pv.dx);
          rasterizeTriangle(p[0], p[1], p[2], [&](int y, int x0, int x1) {
            const double xc = x0 + 0.5, yc = y + 0.5;
            affineSpan<decltype(mode)::value, decltype(filtered)::value, decltype(tinted)::value, false>(
                kernels_, pixels_.data() + y * kW + x0, x1 - x0, toFixed(pu.at(xc, yc)), toFixed(pv.at(xc, yc)),
                du, dv, t, shade);
          });
        }
      });
    });
  });
}

void Canvas::drawRotated(const TextureView& view, double x, double y, double cx, double cy,
                         double scale, double angle, bool transparent, bool mirror) {
  Texels t;
  if (!resolveTexture(view, transparent, t)) return;
  if (blend_ != BlendMode::None && strength_ == 0) return;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(cx) || !std::isfinite(cy) ||
      !std::isfinite(scale) || !std::isfinite(angle) || std::abs(scale) < 1e-9) {
    return;
  }
  const Shade shade = pictureShade(strength_, brightR_, brightG_, brightB_);
  const double cosA = std::cos(angle), sinA = std::sin(angle);
  // The picture's corners on the screen bound the pixels to visit.
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (int i = 0; i < 4; ++i) {
    const double a = ((i == 1 || i == 2) ? t.w : 0) - cx;
    const double b = (i >= 2 ? t.h : 0) - cy;
    const double sx = x + (a * cosA - b * sinA) * scale;
    const double sy = y + (a * sinA + b * cosA) * scale;
    minX = std::min(minX, sx);
    maxX = std::max(maxX, sx);
    minY = std::min(minY, sy);
    maxY = std::max(maxY, sy);
  }
  const int px0 = floorClamped(minX, 0, kW), px1 = ceilClamped(maxX, 0, kW);
  const int py0 = floorClamped(minY, 0, kH), py1 = ceilClamped(maxY, 0, kH);
  if (px0 >= px1 || py0 >= py1) return;

  // Inverse map: the screen pixel centre back to the (mirrored) picture,
  // a = cx + (ex cos + ey sin) / s, b = cy + (-ex sin + ey cos) / s; with the
  // mirror the texel column read is w - a.
  const double mirrorSign = mirror ? -1.0 : 1.0;
  const double dadx = mirrorSign * cosA / scale, dady = mirrorSign * sinA / scale;
  const double dbdx = -sinA / scale, dbdy = cosA / scale;
  const double aBase = mirror ? t.w - cx : cx;
  const double w = t.w, h = t.h;
  // The range of x on a row where lo <= c + d * x < hi, widened by a pixel;
  // the exact test is made per pixel in fixed point.
  auto limit = [](double c, double d, double lo, double hi, double& xLo, double& xHi) {
    if (std::abs(d) < 1e-12) {
      if (!(c >= lo - 1e-6 && c < hi + 1e-6)) xHi = -1e300;
      return;
    }
    double e0 = (lo - c) / d, e1 = (hi - c) / d;
    if (e0 > e1) std::swap(e0, e1);
    xLo = std::max(xLo, e0 - 1);
    xHi = std::min(xHi, e1 + 1);
  };
  const i64 du = toFixed(dadx), dv = toFixed(dbdx);
  withMode(blend_, [&](auto mode) {
    withFlag(bilinear_, [&](auto filtered) {
      withFlag(shade.tinted(), [&](auto tinted) {
        for (int py = py0; py < py1; ++py) {
          const double ey = py + 0.5 - y;
          // a and b at pixel x: aRow + dadx * x.
          const double aRow = aBase + dady * ey + dadx * (0.5 - x);
          const double bRow = cy + dbdy * ey + dbdx * (0.5 - x);
          double xLo = px0, xHi = px1;
          limit(aRow, dadx, 0, w, xLo, xHi);
          limit(bRow, dbdx, 0, h, xLo, xHi);
          const int x0 = ceilClamped(xLo, px0, px1), x1 = ceilClamped(xHi, px0, px1);
          if (x0 >= x1) continue;
          affineSpan<decltype(mode)::value, decltype(filtered)::value, decltype(tinted)::value, true>(
              kernels_, pixels_.data() + py * kW + x0, x1 - x0, toFixed(aRow + dadx * x0),
              toFixed(bRow + dbdx * x0), du, dv, t, shade);
        }
      });
    });
  });
}

void Canvas::drawTriangles3D(const TextureView& view, const PolygonVertex* vertices,
                             int triangleCount, bool transparent) {
  if (vertices == nullptr || triangleCount <= 0) return;
  Texels t;
  if (!resolveTexture(view, transparent, t)) return;
  if (blend_ != BlendMode::None && strength_ == 0) return;
  const double toR = brightR_ / 255.0, toG = brightG_ / 255.0, toB = brightB_ / 255.0;
  withMode(blend_, [&](auto mode) {
    withFlag(bilinear_, [&](auto filtered) {
      constexpr BlendMode M = decltype(mode)::value;
      constexpr bool kBilinear = decltype(filtered)::value;
      for (int tri = 0; tri < triangleCount; ++tri) {
        const PolygonVertex* src = vertices + 3 * tri;
        // Wholly nearer than the near plane or beyond the far one: nothing
        // to clip, nothing to draw.
        if ((src[0].z < kNear && src[1].z < kNear && src[2].z < kNear) ||
            (src[0].z > kFar && src[1].z > kFar && src[2].z > kFar)) {
          continue;
        }
        Vertex3 buffer[2][8];
        int n = 3;
        bool inside = true;
        bool sameColour = true;
        for (int i = 0; i < 3; ++i) {
          const PolygonVertex& pv = src[i];
          buffer[0][i] = {pv.x, pv.y, pv.z,
                          double(pv.u) * t.imageW - t.originX, double(pv.v) * t.imageH - t.originY,
                          pv.r * toR, pv.g * toG, pv.b * toB};
          if (!(pv.z >= kNear && pv.z <= kFar)) inside = false;
          if (pv.r != src[0].r || pv.g != src[0].g || pv.b != src[0].b) sameColour = false;
        }
        if (!inside) {
          n = clipPolygon(buffer[0], n, buffer[1], kNear, true);
          if (n < 3) continue;
          n = clipPolygon(buffer[1], n, buffer[0], kFar, false);
          if (n < 3) continue;
        }
        if (sameColour) {
          // One colour: exact integer products, as for the 2-D draws.
          Shade shade{static_cast<u32>(strength_), div255(src[0].r * static_cast<u32>(brightR_)),
                      div255(src[0].g * static_cast<u32>(brightG_)), div255(src[0].b * static_cast<u32>(brightB_))};
          if (shade.tinted()) {
            drawPolygon3D<M, kBilinear, Tint::Constant>(kernels_, pixels_.data(), t, buffer[0], n, shade);
          } else {
            drawPolygon3D<M, kBilinear, Tint::None>(kernels_, pixels_.data(), t, buffer[0], n, shade);
          }
        } else {
          const Shade shade{static_cast<u32>(strength_), 255, 255, 255};
          drawPolygon3D<M, kBilinear, Tint::Varying>(kernels_, pixels_.data(), t, buffer[0], n, shade);
        }
      }
    });
  });
}

// ---- Shapes ---------------------------------------------------------------------------

void Canvas::rect(int x1, int y1, int x2, int y2, std::uint32_t colour, bool filled) {
  if (blend_ != BlendMode::None && strength_ == 0) return;
  const i64 left = std::min(x1, x2), right = std::max(x1, x2);
  const i64 top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (left == right || top == bottom) return;
  const int cx0 = static_cast<int>(std::max<i64>(left, 0)), cx1 = static_cast<int>(std::min<i64>(right, kW));
  const int cy0 = static_cast<int>(std::max<i64>(top, 0)), cy1 = static_cast<int>(std::min<i64>(bottom, kH));
  if (cx0 >= cx1 || cy0 >= cy1) return;
  withMode(blend_, [&](auto mode) {
    const SolidPainter<decltype(mode)::value> p{pixels_.data(), 0xFF000000u | (colour & 0x00FFFFFFu),
                                                static_cast<u32>(strength_), kernels_};
    if (filled || right - left <= 2 || bottom - top <= 2) {
      for (int y = cy0; y < cy1; ++y) p.span(y, cx0, cx1);
      return;
    }
    // The border, each pixel once: full top and bottom rows, then the two
    // side columns between them.
    if (top >= 0) p.span(static_cast<int>(top), cx0, cx1);
    if (bottom - 1 < kH) p.span(static_cast<int>(bottom - 1), cx0, cx1);
    const int sy0 = static_cast<int>(std::max<i64>(top + 1, 0));
    const int sy1 = static_cast<int>(std::min<i64>(bottom - 1, kH));
    for (int y = sy0; y < sy1; ++y) {
      p.dot(left, y);
      p.dot(right - 1, y);
    }
  });
}

void Canvas::line(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness) {
  if (blend_ != BlendMode::None && strength_ == 0) return;
  withMode(blend_, [&](auto mode) {
    const SolidPainter<decltype(mode)::value> p{pixels_.data(), 0xFF000000u | (colour & 0x00FFFFFFu),
                                                static_cast<u32>(strength_), kernels_};
    if (thickness <= 1) {
      plainLine(p, x1, y1, x2, y2);
      return;
    }
    // A band `thickness` wide around the segment between the two pixel
    // centres.
    const double ax = x1 + 0.5, ay = y1 + 0.5, bx = x2 + 0.5, by = y2 + 0.5;
    const double dx = bx - ax, dy = by - ay;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return;
    const double nx = -dy / length * thickness * 0.5, ny = dx / length * thickness * 0.5;
    const Point c0{ax + nx, ay + ny}, c1{bx + nx, by + ny}, c2{bx - nx, by - ny}, c3{ax - nx, ay - ny};
    auto span = [&](int y, int x0, int xEnd) { p.span(y, x0, xEnd); };
    rasterizeTriangle(c0, c1, c2, span);
    rasterizeTriangle(c0, c2, c3, span);
  });
}

void Canvas::triangle(int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t colour,
                      bool filled) {
  if (blend_ != BlendMode::None && strength_ == 0) return;
  withMode(blend_, [&](auto mode) {
    const SolidPainter<decltype(mode)::value> p{pixels_.data(), 0xFF000000u | (colour & 0x00FFFFFFu),
                                                static_cast<u32>(strength_), kernels_};
    if (filled) {
      // The corners are pixel centres, as for the outline.
      rasterizeTriangle({x1 + 0.5, y1 + 0.5}, {x2 + 0.5, y2 + 0.5}, {x3 + 0.5, y3 + 0.5},
                        [&](int y, int x0, int xEnd) { p.span(y, x0, xEnd); });
    } else {
      // Each line leaves out its last pixel, the next line's first.
      plainLine(p, x1, y1, x2, y2);
      plainLine(p, x2, y2, x3, y3);
      plainLine(p, x3, y3, x1, y1);
    }
  });
}

void Canvas::circle(int cx, int cy, int radius, std::uint32_t colour, bool filled) {
  if (radius < 0) return;
  if (blend_ != BlendMode::None && strength_ == 0) return;
  // Pixel (x, y) is in the disc when (x - cx)^2 + (y - cy)^2 <= r^2: the disc
  // is centred on the centre of pixel (cx, cy) and 2r + 1 pixels across.
  const i64 r = radius;
  const i64 rr = r * r;
  // Half-width of the disc on row offset dy; -1 outside it.
  auto halfWidth = [&](i64 dy) { return (dy < -r || dy > r) ? i64{-1} : isqrt(rr - dy * dy); };
  const int y0 = static_cast<int>(std::max<i64>(i64{cy} - r, 0));
  const int y1 = static_cast<int>(std::min<i64>(i64{cy} + r + 1, kH));
  withMode(blend_, [&](auto mode) {
    const SolidPainter<decltype(mode)::value> p{pixels_.data(), 0xFF000000u | (colour & 0x00FFFFFFu),
                                                static_cast<u32>(strength_), kernels_};
    auto run = [&](int y, i64 x0, i64 x1) {  // inclusive
      const i64 a = std::max<i64>(x0, 0), b = std::min<i64>(x1 + 1, kW);
      if (a < b) p.span(y, static_cast<int>(a), static_cast<int>(b));
    };
    for (int y = y0; y < y1; ++y) {
      const i64 dy = y - i64{cy};
      const i64 half = halfWidth(dy);
      if (filled) {
        run(y, cx - half, cx + half);
        continue;
      }
      // The outline: disc pixels with a 4-neighbour outside the disc.
      const i64 inner = std::min(halfWidth(dy - 1), halfWidth(dy + 1));
      const i64 from = std::min(inner + 1, half);  // |dx| from..half are on the ring
      if (from == 0) {
        run(y, cx - half, cx + half);
      } else {
        run(y, cx - half, cx - from);
        run(y, cx + from, cx + half);
      }
    }
  });
}

// ---- Text ----------------------------------------------------------------------------

void Canvas::drawCoverage(const std::uint8_t* coverage, int w, int h, int pitch, int x, int y,
                          std::uint32_t colour) {
  if (coverage == nullptr || w <= 0 || h <= 0) return;
  if (blend_ != BlendMode::None && strength_ == 0) return;
  const i64 x0 = std::max<i64>(x, 0), x1 = std::min<i64>(i64{x} + w, kW);
  const i64 y0 = std::max<i64>(y, 0), y1 = std::min<i64>(i64{y} + h, kH);
  if (x0 >= x1 || y0 >= y1) return;
  const int count = static_cast<int>(x1 - x0);
  withMode(blend_, [&](auto mode) {
    for (i64 py = y0; py < y1; ++py) {
      coverageSpan<decltype(mode)::value>(kernels_, pixels_.data() + py * kW + x0, count,
                                          coverage + (py - y) * pitch + (x0 - x), colour & 0x00FFFFFFu,
                                          static_cast<u32>(strength_));
    }
  });
}

}  // namespace platform
