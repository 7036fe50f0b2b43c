// The AVX-512 helpers (namespace wide) the kernels use sixteen pixels a step.
// Internal to the renderer: only platform/ .cpp files include it.
#pragma once

#include "platform/render/VectorHelpers.h"

namespace platform::render {

#if CANVAS_AVX2

// Sixteen pixels a step with AVX-512: what the wide kernels share.
namespace wide {

// GCC 12's AVX-512 headers start some results from an undefined vector and
// then warn about it once inlined: every file's AVX-512 code stands between
// these two.
#if defined(__GNUC__) && !defined(__clang__)
#define CANVAS_WIDE_CODE_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define CANVAS_WIDE_CODE_END _Pragma("GCC diagnostic pop")
#else
#define CANVAS_WIDE_CODE_BEGIN
#define CANVAS_WIDE_CODE_END
#endif

CANVAS_WIDE_CODE_BEGIN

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
  return _mm512_mulhi_epu16(_mm512_add_epi16(x, _mm512_set1_epi16(128)), _mm512_set1_epi16(257));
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

// vec::putCovering on sixteen lanes.
template <bool Tinted>
CANVAS_WIDE_HELPER void putCovering(u32* dst, int n, __m512i s, const ShadeVectors& sv) {
  if constexpr (Tinted) s = modulate(s, sv.mrb, sv.mag);
  s = _mm512_andnot_si512(splat(0xFF000000u), s);
  if (n >= 16) {
    store16(dst, s);
  } else {
    _mm512_mask_storeu_epi32(dst, firstLanes(n), s);
  }
}

// vec::put with `solid` on sixteen lanes.
template <BlendMode M, bool Tinted>
CANVAS_WIDE_HELPER void put(u32* dst, int n, __m512i s, const ShadeVectors& sv, bool solid) {
  if (M == BlendMode::None && solid) {
    putCovering<Tinted>(dst, n, s, sv);
  } else {
    put<M, Tinted>(dst, n, s, sv);
  }
}

CANVAS_WIDE_CODE_END

}  // namespace wide

#endif  // CANVAS_AVX2

}  // namespace platform::render
