// The 3-D span kernels: the rows a triangle covers, each pixel dividing its
// attributes by w; the scalar reference first, then the vector kernels.
// Internal to the renderer: only platform/ .cpp files include it.
#pragma once

#include <algorithm>

#include "platform/render/WideHelpers.h"

namespace platform::render {

// An attribute linear over the screen: value = c + dx * x + dy * y.
struct Plane {
  double c = 0, dx = 0, dy = 0;
  double at(double x, double y) const { return c + dx * x + dy * y; }
};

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

// The rows of a triangle between two of its edges, each edge's x at a row's
// pixel centre yc being x0 + (yc - y0) * slope. Row y covers the pixels from
// ceil(left - 0.5) up to ceil(right - 0.5), each limited to the screen: the
// centres inside, or on a left edge.
struct RowsBetween {
  double leftX0, leftY0, leftSlope;
  double rightX0, rightY0, rightSlope;
  int yBegin, yEnd;
};

// Calls span(y, xBegin, xEnd) for each of the rows that holds a pixel.
template <class Span>
void eachRowBetween(const RowsBetween& rows, Span&& span) {
  for (int y = rows.yBegin; y < rows.yEnd; ++y) {
    const double yc = y + 0.5;
    const int x0 = ceilClamped(rows.leftX0 + (yc - rows.leftY0) * rows.leftSlope - 0.5, 0, kW);
    const int x1 = ceilClamped(rows.rightX0 + (yc - rows.rightY0) * rows.rightSlope - 0.5, 0, kW);
    if (x0 < x1) span(y, x0, x1);
  }
}

inline void rowsBetweenScalar(const RowsBetween& rows, Spans& spans) {
  eachRowBetween(rows, [&](int y, int x0, int x1) { spans.add(y, x0, x1); });
}

// The attributes over w of a 3-D polygon as planes on the screen.
struct PerspectivePlanes {
  Plane q, u, v, r, g, b;
  // In the order q u v r g b: each plane at the centre of pixel column 0
  // (c + dx * 0.5, as Plane::at adds it first), its step down a row and its
  // step along one in float, found once for all rows.
  double atColumn0[6] = {};
  double dy[6] = {};
  float dx[6] = {};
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

#if CANVAS_AVX2

namespace vec {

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

// ceilClamped(v, 0, kW) on four lanes: maxpd gives its second operand for a
// NaN, as the scalar test gives the lower limit.
CANVAS_VECTOR_HELPER __m128i ceilOnScreen(__m256d v) {
  const __m256d clamped = _mm256_min_pd(_mm256_max_pd(v, _mm256_setzero_pd()), _mm256_set1_pd(kW));
  return _mm256_cvttpd_epi32(_mm256_round_pd(clamped, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC));
}

// ---- 3-D rows, shared by both widths ----

// What a span of a 3-D row needs before its pixels: the row's attributes at
// pixel column 0, and what holds all along the span.
struct SpanStart {
  float q, u, v, r, g, b;
  bool depthConstant;   // 1/w is `w` at every pixel
  bool colourConstant;  // and so is the colour, multipliers `rb` and `ag`
  bool inside;          // every pixel samples inside the view: nothing to clamp
  float w;
  u32 rb, ag;
};

// SpanStart for every span of a triangle, found eight spans side by side:
// a floor's spans are a few dozen pixels each, and one by one their set-up
// cost as much as locating their pixels.
struct SpanStarts {
  static constexpr int kSize = kH + 8;  // a whole last group
  enum : int { kDepthConstant = 1, kColourConstant = 2, kInside = 4 };
  alignas(32) float row[6][kSize];  // q u v r g b
  alignas(32) float w[kSize];
  alignas(32) int flags[kSize];
  alignas(32) u32 rb[kSize];
  alignas(32) u32 ag[kSize];

  SpanStart at(int i) const {
    return {row[0][i],
            row[1][i],
            row[2][i],
            row[3][i],
            row[4][i],
            row[5][i],
            (flags[i] & kDepthConstant) != 0,
            (flags[i] & kColourConstant) != 0,
            (flags[i] & kInside) != 0,
            w[i],
            rb[i],
            ag[i]};
  }
};

// One attribute over w on eight rows (their centres `ycLow`, `ycHigh` in
// two halves) at pixel column 0, then at the spans' first and last pixels,
// with the kernels' own operations.
struct SpanEnds {
  __m256 row, first, last;
};

CANVAS_VECTOR_HELPER SpanEnds spanEnds(const PerspectivePlanes& planes, int k, __m256d ycLow, __m256d ycHigh,
                                       __m256 first, __m256 last) {
  const __m256d at0 = _mm256_set1_pd(planes.atColumn0[k]), dy = _mm256_set1_pd(planes.dy[k]);
  const __m128 low = _mm256_cvtpd_ps(_mm256_add_pd(at0, _mm256_mul_pd(dy, ycLow)));
  const __m128 high = _mm256_cvtpd_ps(_mm256_add_pd(at0, _mm256_mul_pd(dy, ycHigh)));
  const __m256 row = _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
  const __m256 dx = _mm256_set1_ps(planes.dx[k]);
  return {row, _mm256_add_ps(row, _mm256_mul_ps(dx, first)), _mm256_add_ps(row, _mm256_mul_ps(dx, last))};
}

// The texel columns (or rows) that `a`, an attribute over w times w, samples.
template <bool Bilinear>
CANVAS_VECTOR_HELPER __m256i texelIndex(__m256 a) {
  __m256i fixed = fixedTexels(a);
  if constexpr (Bilinear) fixed = _mm256_sub_epi32(fixed, splat(0x8000u));
  return _mm256_srai_epi32(fixed, 16);
}

template <bool Bilinear, Tint T>
CANVAS_VECTOR_HELPER void startSpans(const PerspectivePlanes& planes, const Texels& t, const Spans& spans,
                                     SpanStarts& out) {
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256 minQ = _mm256_set1_ps(kMinQ), one = _mm256_set1_ps(1.0f);
  // Inside also means within the texel limit by a margin, so that a span
  // inside needs no clamping to it either.
  constexpr int kLimit = static_cast<int>(kTexelLimit) - 4;
  const __m256i lastX = splat(static_cast<u32>(std::min(Bilinear ? t.w - 2 : t.w - 1, kLimit)));
  const __m256i lastY = splat(static_cast<u32>(std::min(Bilinear ? t.h - 2 : t.h - 1, kLimit)));
  for (int i = 0; i < spans.count; i += 8) {
    // The lanes past the last span read nothing and come out harmless.
    const __m256i mask = firstLanes(spans.count - i);
    const __m256i y = _mm256_maskload_epi32(spans.y + i, mask);
    const __m256i x0 = _mm256_maskload_epi32(spans.x0 + i, mask);
    const __m256i x1 = _mm256_maskload_epi32(spans.x1 + i, mask);
    // Rows, their centres and pixel columns are small integers and halves:
    // converted exactly, as each span's own conversion would.
    const __m256d ycLow = _mm256_add_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(y)), half);
    const __m256d ycHigh = _mm256_add_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(y, 1)), half);
    const __m256 first = _mm256_cvtepi32_ps(x0), last = _mm256_cvtepi32_ps(_mm256_sub_epi32(x1, splat(1)));
    const SpanEnds q = spanEnds(planes, 0, ycLow, ycHigh, first, last);
    const SpanEnds u = spanEnds(planes, 1, ycLow, ycHigh, first, last);
    const SpanEnds v = spanEnds(planes, 2, ycLow, ycHigh, first, last);
    // 1/w at both ends. A row along which 1/w does not change (a level floor
    // seen without roll: dq is 0 or too small to move q) divides once. q + dq
    // * x is monotonic in x, so equal values at the span's two ends mean
    // equal values at every pixel between them; the same holds for the colours.
    const __m256 wFirst = _mm256_div_ps(one, _mm256_max_ps(q.first, minQ));
    const __m256 wLast = _mm256_div_ps(one, _mm256_max_ps(q.last, minQ));
    const __m256i depthConstant = _mm256_castps_si256(_mm256_cmp_ps(q.first, q.last, _CMP_EQ_OQ));
    // The texels the two ends sample. Along a row they are monotonic in x:
    // exactly where 1/w holds; where it changes, rounding bends them by far
    // less than the texel kept as a margin. So when both ends sample inside
    // the view, every pixel between does.
    const __m256i margin = _mm256_andnot_si256(depthConstant, splat(1));
    const __m256i highX = _mm256_sub_epi32(lastX, margin), highY = _mm256_sub_epi32(lastY, margin);
    const __m256i uFirst = texelIndex<Bilinear>(_mm256_mul_ps(u.first, wFirst));
    const __m256i vFirst = texelIndex<Bilinear>(_mm256_mul_ps(v.first, wFirst));
    const __m256i uLast = texelIndex<Bilinear>(_mm256_mul_ps(u.last, wLast));
    const __m256i vLast = texelIndex<Bilinear>(_mm256_mul_ps(v.last, wLast));
    const __m256i outside = _mm256_or_si256(
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(margin, uFirst), _mm256_cmpgt_epi32(uFirst, highX)),
                        _mm256_or_si256(_mm256_cmpgt_epi32(margin, vFirst), _mm256_cmpgt_epi32(vFirst, highY))),
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(margin, uLast), _mm256_cmpgt_epi32(uLast, highX)),
                        _mm256_or_si256(_mm256_cmpgt_epi32(margin, vLast), _mm256_cmpgt_epi32(vLast, highY))));
    __m256i flags = _mm256_or_si256(_mm256_and_si256(depthConstant, splat(SpanStarts::kDepthConstant)),
                                    _mm256_andnot_si256(outside, splat(SpanStarts::kInside)));
    _mm256_store_ps(out.row[0] + i, q.row);
    _mm256_store_ps(out.row[1] + i, u.row);
    _mm256_store_ps(out.row[2] + i, v.row);
    _mm256_store_ps(out.w + i, wFirst);
    if constexpr (T != Tint::Varying) {
      for (float* row : {out.row[3], out.row[4], out.row[5]}) _mm256_store_ps(row + i, _mm256_setzero_ps());
      _mm256_store_si256(reinterpret_cast<__m256i*>(out.rb + i), _mm256_setzero_si256());
      _mm256_store_si256(reinterpret_cast<__m256i*>(out.ag + i), _mm256_setzero_si256());
    } else {
      const SpanEnds r = spanEnds(planes, 3, ycLow, ycHigh, first, last);
      const SpanEnds g = spanEnds(planes, 4, ycLow, ycHigh, first, last);
      const SpanEnds b = spanEnds(planes, 5, ycLow, ycHigh, first, last);
      const __m256 sameColour = _mm256_and_ps(
          _mm256_cmp_ps(r.first, r.last, _CMP_EQ_OQ),
          _mm256_and_ps(_mm256_cmp_ps(g.first, g.last, _CMP_EQ_OQ), _mm256_cmp_ps(b.first, b.last, _CMP_EQ_OQ)));
      const __m256i colourConstant = _mm256_and_si256(depthConstant, _mm256_castps_si256(sameColour));
      flags = _mm256_or_si256(flags, _mm256_and_si256(colourConstant, splat(SpanStarts::kColourConstant)));
      // r g b times w, as colourBytes() finds them pixel by pixel.
      _mm256_store_si256(reinterpret_cast<__m256i*>(out.rb + i),
                         _mm256_or_si256(_mm256_slli_epi32(colourBytes(_mm256_mul_ps(r.first, wFirst)), 16),
                                         colourBytes(_mm256_mul_ps(b.first, wFirst))));
      _mm256_store_si256(reinterpret_cast<__m256i*>(out.ag + i),
                         _mm256_or_si256(splat(255u << 16), colourBytes(_mm256_mul_ps(g.first, wFirst))));
      _mm256_store_ps(out.row[3] + i, r.row);
      _mm256_store_ps(out.row[4] + i, g.row);
      _mm256_store_ps(out.row[5] + i, b.row);
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.flags + i), flags);
  }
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
  const __m256 q = _mm256_set1_ps(start.q), u = _mm256_set1_ps(start.u), v = _mm256_set1_ps(start.v);
  const __m256 r = _mm256_set1_ps(start.r), g = _mm256_set1_ps(start.g), b = _mm256_set1_ps(start.b);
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
    // A constant colour is taken from the span's start when blending.
    if (T == Tint::Varying && !start.colourConstant) {
      const __m256i cRb = _mm256_or_si256(_mm256_slli_epi32(colourBytes(_mm256_mul_ps(linear(r, d.r, fx), w)), 16),
                                          colourBytes(_mm256_mul_ps(linear(b, d.b, fx), w)));
      const __m256i cAg = _mm256_or_si256(splat(255u << 16), colourBytes(_mm256_mul_ps(linear(g, d.g, fx), w)));
      _mm256_store_si256(reinterpret_cast<__m256i*>(out.mrb + k), cRb);
      _mm256_store_si256(reinterpret_cast<__m256i*>(out.mag + k), cAg);
    }
  }
}

}  // namespace vec

namespace wide {

CANVAS_WIDE_CODE_BEGIN

// ---- 3-D rows sixteen pixels a step ----

// vec::TexelVectors in sixteen lanes.
struct TexelVectors {
  const u32* base;
  int rowStep;
  __m512i pitch, lastX, lastY, lastPairX, lastPairY;
  bool solid;
};

// Eight lanes of one value as sixteen.
CANVAS_WIDE_HELPER __m512i widened(__m256i x) {
  return _mm512_set1_epi32(_mm_cvtsi128_si32(_mm256_castsi256_si128(x)));
}

CANVAS_WIDE_HELPER TexelVectors texelVectors(const Texels& t) {
  const vec::TexelVectors v = vec::texelVectors(t);
  return {v.base,          v.rowStep,          widened(v.pitch),    widened(v.lastX),
          widened(v.lastY), widened(v.lastPairX), widened(v.lastPairY), v.solid};
}

// Where a span's pixels sample in the batch, side by side with the other
// spans': texel offsets, and the filter weights, each in both halves of its
// lane.
struct BatchScratch {
  static constexpr int kPixels = 512;              // a batch ends past this many
  static constexpr int kSize = kPixels + kW + 16;  // room for one more span and a group past it
  alignas(64) int offsets[kSize];
  alignas(64) u32 fx16[kSize];
  alignas(64) u32 fy16[kSize];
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
    const __m512i half = splat(0x8000u), full = splat(0x01000100u);
    const __m512i weight = _mm512_broadcast_i32x4(_mm256_castsi256_si128(vec::weightInBothHalves()));
    const __m512i ub = _mm512_sub_epi32(uu, half), vb = _mm512_sub_epi32(vv, half);
    x = _mm512_srai_epi32(ub, 16);
    y = _mm512_srai_epi32(vb, 16);
    __m512i fx = _mm512_shuffle_epi8(ub, weight);
    __m512i fy = _mm512_shuffle_epi8(vb, weight);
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
    _mm512_storeu_si512(out.fx16 + at, fx);
    _mm512_storeu_si512(out.fy16 + at, fy);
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

// vec::fixedTexels on sixteen lanes; the limit is left out where every
// pixel of the span is known to be within it (the lanes past the span's end
// may not be, but they are never fetched).
template <bool Clamp>
CANVAS_WIDE_HELPER __m512i fixedTexels(__m512 a) {
  if constexpr (Clamp) a = _mm512_min_ps(_mm512_max_ps(a, _mm512_set1_ps(-kTexelLimit)), _mm512_set1_ps(kTexelLimit));
  return _mm512_cvttps_epi32(_mm512_mul_ps(a, _mm512_set1_ps(65536.0f)));
}

CANVAS_WIDE_HELPER __m512i colourBytes(__m512 c) {
  const __m512 clamped = _mm512_min_ps(_mm512_max_ps(c, _mm512_setzero_ps()), _mm512_set1_ps(255.0f));
  return _mm512_cvttps_epi32(_mm512_add_ps(clamped, _mm512_set1_ps(0.5f)));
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
  const __m512 q = _mm512_set1_ps(start.q), u = _mm512_set1_ps(start.u), v = _mm512_set1_ps(start.v);
  const __m512 r = _mm512_set1_ps(start.r), g = _mm512_set1_ps(start.g), b = _mm512_set1_ps(start.b);
  const __m512 one = _mm512_set1_ps(1.0f), minQ = _mm512_set1_ps(kMinQ), rowW = _mm512_set1_ps(start.w);
  const __m512 step16 = _mm512_set1_ps(16.0f);
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m512 fx = _mm512_cvtepi32_ps(_mm512_add_epi32(splat(static_cast<u32>(x0)), lanes));
  const int count = x1 - x0;
  for (int k = 0; k < count; k += 16, fx = _mm512_add_ps(fx, step16)) {
    const __m512 w = start.depthConstant ? rowW : _mm512_div_ps(one, _mm512_max_ps(linear(q, d.q, fx), minQ));
    const __m512i uu = fixedTexels<Clamp>(_mm512_mul_ps(linear(u, d.u, fx), w));
    const __m512i vv = fixedTexels<Clamp>(_mm512_mul_ps(linear(v, d.v, fx), w));
    locate<Bilinear, Clamp>(tv, uu, vv, out, at + k);
    // A constant colour is taken from the span's start when blending.
    if (T == Tint::Varying && !start.colourConstant) {
      const __m512i cRb = _mm512_or_si512(_mm512_slli_epi32(colourBytes(_mm512_mul_ps(linear(r, d.r, fx), w)), 16),
                                          colourBytes(_mm512_mul_ps(linear(b, d.b, fx), w)));
      const __m512i cAg = _mm512_or_si512(splat(255u << 16), colourBytes(_mm512_mul_ps(linear(g, d.g, fx), w)));
      _mm512_storeu_si512(out.mrb + at + k, cRb);
      _mm512_storeu_si512(out.mag + at + k, cAg);
    }
  }
}

// Four 128-bit lanes of two texel pairs each in one vector.
CANVAS_WIDE_HELPER __m512i join(__m128i a, __m128i b, __m128i c, __m128i d) {
  const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
  const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(c), d, 1);
  return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

// The texel pairs at row + o[i] and row + o[j] side by side, the second
// loaded straight into the upper half.
CANVAS_WIDE_HELPER __m128i pairs(const u32* row, const int* o, int i, int j) {
  const __m128d low = _mm_castsi128_pd(vec::loadPair(row + o[i]));
  return _mm_castpd_si128(_mm_loadh_pd(low, reinterpret_cast<const double*>(row + o[j])));
}

// vec::bilinear on sixteen pixels: pairs 0 1 | 4 5 | 8 9 | 12 13 and 2 3 |
// 6 7 | 10 11 | 14 15, which the in-lane unpacking and shuffling match.
CANVAS_WIDE_HELPER __m512i bilinear(const u32* base, int rowStep, const int* o, __m512i fy16, __m512i fx16) {
  const u32* below = base + rowStep;
  // Each offset's two rows read together, so that it is soon done with: the
  // sixteen offsets at once would not fit the general registers.
  __m128i top[8], bottom[8];
  for (int q = 0; q < 8; ++q) {
    const int first = (q % 4) * 4 + (q / 4) * 2;  // pairs 0 1, 4 5, 8 9, 12 13, then 2 3, 6 7, ...
    top[q] = pairs(base, o, first, first + 1);
    bottom[q] = pairs(below, o, first, first + 1);
  }
  const __m512i topA = join(top[0], top[1], top[2], top[3]), topB = join(top[4], top[5], top[6], top[7]);
  const __m512i botA = join(bottom[0], bottom[1], bottom[2], bottom[3]);
  const __m512i botB = join(bottom[4], bottom[5], bottom[6], bottom[7]);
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
CANVAS_WIDE_HELPER void finishBatch(u32* pixels, const Spans& spans, const vec::SpanStarts& starts, int first,
                                    int end, const int* at, int used,
                                    const TexelVectors& tv, const ShadeVectors& sv, BatchScratch& scratch) {
  // The last group's lanes past the batch read the view's first texels:
  // unclamped, they could point anywhere.
  _mm512_storeu_si512(scratch.offsets + used, _mm512_setzero_si512());
  _mm512_storeu_si512(scratch.fx16 + used, _mm512_setzero_si512());
  _mm512_storeu_si512(scratch.fy16 + used, _mm512_setzero_si512());
  for (int k = 0; k < used; k += 16) {
    __m512i s;
    if constexpr (Bilinear) {
      s = bilinear(tv.base, tv.rowStep, scratch.offsets + k, _mm512_load_si512(scratch.fy16 + k),
                   _mm512_load_si512(scratch.fx16 + k));
    } else {
      s = gather16(tv.base, scratch.offsets + k);
    }
    _mm512_store_si512(scratch.texels + k, s);
  }
  for (int i = first; i < end; ++i) {
    const int x0 = spans.x0[i], x1 = spans.x1[i];
    u32* row = pixels + spans.y[i] * kW;
    // A span of one colour has it from its start, the others pixel by pixel.
    const bool oneColour = (starts.flags[i] & vec::SpanStarts::kColourConstant) != 0;
    ShadeVectors tinted = sv;
    tinted.mrb = splat(starts.rb[i]);
    tinted.mag = splat(starts.ag[i]);
    for (int x = x0, k = at[i]; x < x1; x += 16, k += 16) {
      const __m512i s = _mm512_loadu_si512(scratch.texels + k);
      if constexpr (T == Tint::Varying) {
        if (!oneColour) {
          tinted.mrb = _mm512_loadu_si512(scratch.mrb + k);
          tinted.mag = _mm512_loadu_si512(scratch.mag + k);
        }
        put<M, true>(row + x, x1 - x, s, tinted, tv.solid);
      } else {
        put<M, T == Tint::Constant>(row + x, x1 - x, s, sv, tv.solid);
      }
    }
  }
}

// PerspectiveSpansKernel sixteen pixels a step. Spans are short (a floor
// tile's half is a few dozen pixels across): their set-up is found first for
// all of them, eight side by side, then they are taken in batches. Each span
// is located on its own, but the fetching and filtering, the heaviest pass,
// runs over the batch's pixels side by side in whole groups, with no span's
// ragged end in every group.
template <BlendMode M, bool Bilinear, Tint T>
CANVAS_TARGET_AVX512 void perspectiveSpans(u32* pixels, const Spans& spans, const PerspectivePlanes& planes,
                                           const Texels& t, const Shade& shade) {
  const ShadeVectors sv = shadeVectors(shade);
  const TexelVectors tv = texelVectors(t);
  vec::SpanStarts starts;
  vec::startSpans<Bilinear, T>(planes, t, spans, starts);
  const RowSteps steps{_mm512_set1_ps(planes.dx[0]), _mm512_set1_ps(planes.dx[1]), _mm512_set1_ps(planes.dx[2]),
                       _mm512_set1_ps(planes.dx[3]), _mm512_set1_ps(planes.dx[4]), _mm512_set1_ps(planes.dx[5])};
  BatchScratch scratch;
  int at[kH];  // where each span's pixels start in its batch
  int first = 0, used = 0;
  for (int i = 0; i < spans.count; ++i) {
    const int x0 = spans.x0[i], x1 = spans.x1[i];
    if (used > 0 && used + (x1 - x0) > BatchScratch::kPixels) {
      finishBatch<M, Bilinear, T>(pixels, spans, starts, first, i, at, used, tv, sv, scratch);
      first = i;
      used = 0;
    }
    at[i] = used;
    const vec::SpanStart start = starts.at(i);
    if (start.inside) {
      locateSpan<Bilinear, T, false>(tv, start, steps, x0, x1, scratch, used);
    } else {
      locateSpan<Bilinear, T, true>(tv, start, steps, x0, x1, scratch, used);
    }
    used += x1 - x0;
  }
  if (used > 0) finishBatch<M, Bilinear, T>(pixels, spans, starts, first, spans.count, at, used, tv, sv, scratch);
}

CANVAS_WIDE_CODE_END

}  // namespace wide

// rowsBetweenScalar four rows a step: a floor's triangles are a few dozen
// rows each, and each row's two roundings were branches.
struct RowsBetweenKernel {
  template <bool Wide>
  CANVAS_VECTOR_HELPER static bool run(const RowsBetween& rows, Spans* spans) {
    const __m256d half = _mm256_set1_pd(0.5), step = _mm256_set1_pd(4.0);
    const __m256d leftX0 = _mm256_set1_pd(rows.leftX0), leftY0 = _mm256_set1_pd(rows.leftY0);
    const __m256d leftSlope = _mm256_set1_pd(rows.leftSlope);
    const __m256d rightX0 = _mm256_set1_pd(rows.rightX0), rightY0 = _mm256_set1_pd(rows.rightY0);
    const __m256d rightSlope = _mm256_set1_pd(rows.rightSlope);
    // Row numbers and their centres are small integers and halves, exact in
    // double: stepping them by 4.0 gives what converting each row would.
    __m256d yc = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(rows.yBegin), _mm_setr_epi32(0, 1, 2, 3))),
                               half);
    int count = spans->count;
    for (int y = rows.yBegin; y < rows.yEnd; y += 4, yc = _mm256_add_pd(yc, step)) {
      const __m256d left = _mm256_add_pd(leftX0, _mm256_mul_pd(_mm256_sub_pd(yc, leftY0), leftSlope));
      const __m256d right = _mm256_add_pd(rightX0, _mm256_mul_pd(_mm256_sub_pd(yc, rightY0), rightSlope));
      alignas(16) int x0[4], x1[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(x0), vec::ceilOnScreen(_mm256_sub_pd(left, half)));
      _mm_store_si128(reinterpret_cast<__m128i*>(x1), vec::ceilOnScreen(_mm256_sub_pd(right, half)));
      // Every row is written and kept only when it holds a pixel: the next
      // row overwrites an empty one. A row is never written past kH - 1,
      // since no more rows are kept than there are rows above it.
      const int n = std::min(4, rows.yEnd - y);
      for (int j = 0; j < n; ++j) {
        spans->y[count] = y + j;
        spans->x0[count] = x0[j];
        spans->x1[count] = x1[j];
        count += x0[j] < x1[j] ? 1 : 0;
      }
    }
    spans->count = count;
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
    SpanStarts starts;
    startSpans<Bilinear, T>(planes, t, spans, starts);
    const RowSteps steps{_mm256_set1_ps(planes.dx[0]), _mm256_set1_ps(planes.dx[1]), _mm256_set1_ps(planes.dx[2]),
                         _mm256_set1_ps(planes.dx[3]), _mm256_set1_ps(planes.dx[4]), _mm256_set1_ps(planes.dx[5])};
    SpanScratch scratch;
    for (int i = 0; i < spans.count; ++i) {
      const int x0 = spans.x0[i], x1 = spans.x1[i];
      const SpanStart start = starts.at(i);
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
          tinted.mrb = start.colourConstant ? splat(start.rb) : load8(scratch.mrb + k);
          tinted.mag = start.colourConstant ? splat(start.ag) : load8(scratch.mag + k);
          put<M, true>(row + x, x1 - x, s, tinted, tv.solid);
        } else {
          put<M, T == Tint::Constant>(row + x, x1 - x, s, sv, tv.solid);
        }
      }
    }
    return true;
  }
};

#endif  // CANVAS_AVX2

}  // namespace platform::render
