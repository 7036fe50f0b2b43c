// The plain span kernels: texels along a line (affine), a picture's row,
// text coverage in one colour, and one colour; the scalar reference first,
// then the vector kernels. Internal to the renderer: only platform/ .cpp files
// include it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/render/WideHelpers.h"

namespace platform::render {

// ---- Scalar span kernels ------------------------------------------------------------
//
// The reference for every pixel (each kernel family's header opens with its
// own). The vector kernels below do the same arithmetic eight pixels at a
// time; these take whatever they cannot (other processors, pictures one texel
// wide, coordinates past 32-bit lanes).

// Texels along a line of pixels with (u, v) stepping linearly.
template <BlendMode M, bool Bilinear, bool Tinted, bool CheckInside>
void affineSpanScalar(u32* dst, int count, i64 u, i64 v, i64 du, i64 dv, const Texels& t,
                      const Shade& shade) {
  // Coordinates are 16.16 fixed point, so a picture w texels wide covers u from 0 up to w << 16.
  // For example, w = 64 gives uLimit 4194304, and a u at or past it lies outside.
  const i64 uLimit = i64{t.w} << 16;
  const i64 vLimit = i64{t.h} << 16;
  // u and v step on every pixel, skipped ones included, so pixel i always samples at u + i * du.
  for (int i = 0; i < count; ++i, u += du, v += dv) {
    if constexpr (CheckInside) {
      if (u < 0 || v < 0 || u >= uLimit || v >= vLimit) continue;
    }
    u32 s = sampleTexel<Bilinear>(t, u, v);
    // A texel with no coverage is passed over without blending. Being premultiplied, its colour
    // channels are zero as well.
    if ((s >> 24) == 0) continue;
    // The tint scales only the colour channels, so the coverage and the test above stay as they
    // are. It runs after the test, so empty texels cost nothing.
    if constexpr (Tinted) s = modulate(s, shade.r, shade.g, shade.b);
    blendPixel<M>(dst[i], s, shade.k);
  }
}

// Blends a row of premultiplied source pixels one for one onto dst. Both src and dst hold count
// pixels.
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
  // The colour's top byte is ignored. Each channel is scaled by the pixel's coverage below.
  const u32 r = (colour >> 16) & 0xFFu, g = (colour >> 8) & 0xFFu, b = colour & 0xFFu;
  for (int i = 0; i < count; ++i) {
    const u32 c = coverage[i];
    if (c == 0) continue;
    // Premultiplies by coverage, so no channel exceeds c, as blendPixel requires. For example, c =
    // 128 on r = 255 gives div255(32640) = 128.
    const u32 s = (c << 24) | (div255(r * c) << 16) | (div255(g * c) << 8) | div255(b * c);
    blendPixel<M>(dst[i], s, k);
  }
}

template <BlendMode M>
void solidSpanScalar(u32* dst, int count, u32 source, u32 k) {
  // Without blending, every pixel becomes the source's three colour bytes with the top byte
  // cleared, whatever that byte held.
  if constexpr (M == BlendMode::None) {
    std::fill(dst, dst + count, source & 0x00FFFFFFu);
  } else {
    for (int i = 0; i < count; ++i) blendPixel<M>(dst[i], source, k);
  }
}

#if CANVAS_AVX2

namespace wide {

CANVAS_WIDE_CODE_BEGIN

// The plain span kernels sixteen pixels a step: a picture's row, text
// coverage in one colour, and one colour.
template <BlendMode M, bool Tinted>
CANVAS_TARGET_AVX512 void imageSpan(u32* dst, int count, const u32* src, const Shade& shade) {
  const ShadeVectors sv = shadeVectors(shade);
  // Sixteen pixels a step. Under the masked load, lanes past count read as zero and touch no
  // memory. put is given the pixels left from this group on.
  for (int i = 0; i < count; i += 16) {
    put<M, Tinted>(dst + i, count - i, _mm512_maskz_loadu_epi32(firstLanes(count - i), src + i), sv);
  }
}

template <BlendMode M>
CANVAS_TARGET_AVX512 void coverageSpan(u32* dst, int count, const std::uint8_t* coverage, u32 colour, u32 k) {
  // Coverage carries no tint: only the strength k is used, and the colour multipliers stay at 255.
  const ShadeVectors sv = shadeVectors(Shade{k, 255, 255, 255});
  // coverage * colour / 255 premultiplies the colour.
  const __m512i crb = splat(colour & 0x00FF00FFu);
  const __m512i cg = splat((colour >> 8) & 0xFFu);
  for (int i = 0; i < count; i += 16) {
    // Loads up to sixteen coverage bytes, masked so that the last group reads nothing past count.
    const __m128i bytes = _mm_maskz_loadu_epi8(firstLanes(count - i), coverage + i);
    // A group with no coverage is skipped, as the scalar kernel skips each zero byte.
    if (_mm_testz_si128(bytes, bytes)) continue;
    const __m512i c = _mm512_cvtepu8_epi32(bytes);
    const __m512i c16 = doubled(c);
    // One 16-bit multiply scales blue in the low half and red in the high half of each lane. A
    // product is at most 255 * 255 = 65025, which fits the lane.
    const __m512i rb = div255(_mm512_mullo_epi16(crb, c16));
    const __m512i g = div255(_mm512_mullo_epi16(cg, c16));
    // Assembles pixels as coverageSpanScalar does: coverage in the top byte, red and blue from rb,
    // and green in bits 8-15.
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

CANVAS_WIDE_CODE_END

}  // namespace wide

// affineSpanScalar eight pixels a step. It returns false, leaving the span to the scalar kernel,
// when the coordinates would leave 32-bit lanes or the texels do not suit the vector path.
template <BlendMode M, bool Bilinear, bool Tinted, bool CheckInside>
struct AffineSpanKernel {
  template <bool Wide>
  CANVAS_VECTOR_HELPER static bool run(u32* dst, int count, i64 u, i64 v, i64 du, i64 dv, const Texels& t,
                                           const Shade& shade) {
    using namespace vec;
    // Everything in 32-bit lanes: coordinates within +-2^30 over the whole
    // span and the group past its end.
    constexpr i64 kLimit = i64{1} << 30;
    // Coordinates step linearly, so checking the start and the end suffices. The end is one group
    // past the last pixel. For example, u = 0, du = 65536 and count = 100 give e = 7077888, far
    // inside 2^30.
    auto fits = [&](i64 a, i64 d) {
      const i64 e = a + d * (count + 8);
      return a > -kLimit && a < kLimit && e > -kLimit && e < kLimit;
    };
    // If any test fails, nothing has been drawn yet, so the scalar kernel can take the whole span.
    if (!fits(u, du) || !fits(v, dv) || !vectorFriendly(t, Bilinear)) return false;
    const ShadeVectors sv = shadeVectors(shade);
    const TexelVectors tv = texelVectors(t);
    // Lane j starts at u + j * du in wrapping 32-bit arithmetic, which is exact because fits()
    // bounded every value.
    __m256i uu = _mm256_add_epi32(splat(static_cast<u32>(u)), _mm256_mullo_epi32(lanes(), splat(static_cast<u32>(du))));
    __m256i vv = _mm256_add_epi32(splat(static_cast<u32>(v)), _mm256_mullo_epi32(lanes(), splat(static_cast<u32>(dv))));
    const __m256i du8 = splat(static_cast<u32>(du * 8)), dv8 = splat(static_cast<u32>(dv * 8));
    for (int i = 0; i < count; i += 8) {
      bool empty;
      const __m256i s = sample<Bilinear, CheckInside>(tv, uu, vv, empty);
      // A group whose eight samples are all empty writes nothing.
      if (!empty) put<M, Tinted>(dst + i, count - i, s, sv);
      uu = _mm256_add_epi32(uu, du8);
      vv = _mm256_add_epi32(vv, dv8);
    }
    return true;
  }
};

// With Wide, the sixteen-lane kernel runs. Otherwise full groups load eight pixels directly and
// only a last partial group uses a masked load. This kernel never declines work.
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
      // Copies at most eight coverage bytes into a zeroed word, so no byte past count is read and
      // missing lanes count as uncovered.
      std::memcpy(&bytes, coverage + i, static_cast<std::size_t>(std::min(8, count - i)));
      if (bytes == 0) continue;
      // Widens the eight bytes to one 32-bit lane each.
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

// Blends one source over every pixel. The dispatcher calls it only when blending, leaving
// BlendMode::None to the scalar fill.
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
    // put is given the pixels left from this group on, count - i.
    for (int i = 0; i < count; i += 8) put<M, false>(dst + i, count - i, s, sv);
    return true;
  }
};

#endif  // CANVAS_AVX2

}  // namespace platform::render
