// The AVX2 helpers (namespace vec) every vector kernel builds on, and the
// switch that leaves them out. Internal to the renderer: only platform/ .cpp
// files include it.
#pragma once

#include <algorithm>

#include "platform/render/TextureTaps.h"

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

namespace platform::render {

// ---- Vector span kernels -----------------------------------------------------------
//
// Eight pixels a lane each, with the scalar arithmetic on 16-bit halves of
// each lane; the last group of a span is written whole with its lanes past
// the span unchanged. Each kernel is compiled twice, for AVX2 and for
// AVX-512 (see runAvx512 in KernelDispatch.h), and may take wider steps in the second. Texels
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

// div255() on 16-bit lanes: (t + (t >> 8)) >> 8 is the high half of
// t * 257, and one multiply spares two shifts.
CANVAS_VECTOR_HELPER __m256i div255(__m256i x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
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
  bool solid;  // every texel has full alpha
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
          splat(static_cast<u32>(t.h) << 16),
          t.solid};
}

// The byte shuffle that puts byte 1 of each lane, the weight of a 16.16
// texel coordinate's fraction, into both of the lane's 16-bit halves: one
// shuffle instead of shifting, masking and doubling.
CANVAS_VECTOR_HELPER __m256i weightInBothHalves() {
  const __m128i lane = _mm_setr_epi32(static_cast<int>(0x80018001u), static_cast<int>(0x80058005u),
                                      static_cast<int>(0x80098009u), static_cast<int>(0x800D800Du));
  return _mm256_broadcastsi128_si256(lane);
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
    const __m256i half = splat(0x8000u);
    const __m256i ub = _mm256_sub_epi32(uu, half), vb = _mm256_sub_epi32(vv, half);
    __m256i x = _mm256_srai_epi32(ub, 16), y = _mm256_srai_epi32(vb, 16);
    __m256i fx = _mm256_shuffle_epi8(ub, weightInBothHalves());
    __m256i fy = _mm256_shuffle_epi8(vb, weightInBothHalves());
    if constexpr (Clamp) {
      fx = _mm256_andnot_si256(_mm256_cmpgt_epi32(zero, x), fx);
      fy = _mm256_andnot_si256(_mm256_cmpgt_epi32(zero, y), fy);
      x = _mm256_max_epi32(x, zero);
      y = _mm256_max_epi32(y, zero);
      fx = _mm256_blendv_epi8(fx, splatPair(256u), _mm256_cmpgt_epi32(x, tv.lastPairX));
      fy = _mm256_blendv_epi8(fy, splatPair(256u), _mm256_cmpgt_epi32(y, tv.lastPairY));
      x = _mm256_min_epi32(x, tv.lastPairX);
      y = _mm256_min_epi32(y, tv.lastPairY);
    }
    return {_mm256_add_epi32(_mm256_mullo_epi32(y, tv.pitch), x), fx, fy};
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

// put for BlendMode::None when every source pixel has full alpha: nothing to
// test or blend, each pixel's colour as it is.
template <bool Tinted>
CANVAS_VECTOR_HELPER void putCovering(u32* dst, int n, __m256i s, const ShadeVectors& sv) {
  if constexpr (Tinted) s = modulate(s, sv.mrb, sv.mag);
  s = _mm256_andnot_si256(splat(0xFF000000u), s);
  if (n < 8) s = _mm256_blendv_epi8(load8(dst), s, firstLanes(n));  // the lanes past them as they were
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), s);
}

// put, or putCovering for a solid picture drawn without blending: filtering
// between texels of full alpha and colouring keep full alpha, so every
// source pixel covers.
template <BlendMode M, bool Tinted>
CANVAS_VECTOR_HELPER void put(u32* dst, int n, __m256i s, const ShadeVectors& sv, bool solid) {
  if (M == BlendMode::None && solid) {
    putCovering<Tinted>(dst, n, s, sv);
  } else {
    put<M, Tinted>(dst, n, s, sv);
  }
}

}  // namespace vec

#endif  // CANVAS_AVX2

}  // namespace platform::render
