// The stretched-box kernels: the rows of a picture scaled into a box, plain
// or filtered; the scalar reference first, then the vector kernels. Internal
// to the renderer: only platform/ .cpp files include it.
#pragma once

#include <algorithm>

#include "platform/render/WideHelpers.h"

namespace platform::render {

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

#if CANVAS_AVX2

namespace wide {

CANVAS_WIDE_CODE_BEGIN

// mixed[k] = lerp(top[k], top[k + rowStep], fy) for k < range; the lanes
// of the last group past `range` read nothing and come out 0.
CANVAS_TARGET_AVX512 inline void mixRows(const u32* top, int rowStep, int range, u32 fy, u32* mixed) {
  const __m512i f = _mm512_set1_epi32(static_cast<int>(fy | (fy << 16)));
  for (int k = 0; k < range; k += 16) {
    const __mmask16 mask = range - k >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (range - k)) - 1);
    const __m512i a = _mm512_maskz_loadu_epi32(mask, top + k);
    const __m512i c = _mm512_maskz_loadu_epi32(mask, top + rowStep + k);
    _mm512_store_si512(mixed + k, lerp(a, c, f));
  }
}

// How each group of sixteen pixels reads a mixed picture row: the same for
// every row of a box, so found once for the box. Pixel i mixes line[relative[i]]
// and line[relative[i] + 1] by f[i]. Unless the picture shrinks more than
// twice, sixteen neighbouring pixels read within thirty-two neighbouring
// texels: a window starting at `first`, from whose two loads two permutes
// fetch all the pairs. Otherwise (`first` < 0) the group is mixed one pixel
// at a time.
struct FilterGroups {
  int first[ColumnTaps::kSize / 16];
  alignas(64) u32 left[ColumnTaps::kSize];   // lanes of the window, per pixel
  alignas(64) u32 right[ColumnTaps::kSize];
  alignas(64) u32 weight[ColumnTaps::kSize];  // f in both halves
};

CANVAS_TARGET_AVX512 inline void findFilterGroups(const int* relative, const u32* f, int count,
                                                  FilterGroups& g) {
  for (int i = 0; i < count; i += 16) {
    const int lo = std::min(relative[i], relative[i + 15]);
    const int hi = std::max(relative[i], relative[i + 15]);
    g.first[i / 16] = hi - lo > 30 ? -1 : lo;
    const __m512i index = _mm512_sub_epi32(_mm512_load_si512(relative + i), splat(static_cast<u32>(lo)));
    _mm512_store_si512(g.left + i, index);
    _mm512_store_si512(g.right + i, _mm512_add_epi32(index, splat(1)));
    _mm512_store_si512(g.weight + i, doubled(load16(f + i)));
  }
}

// Filters a row of count pixels from a mixed picture row and blends them
// (relative and f padded to whole groups); a window of nothing but clear
// texels is skipped.
template <BlendMode M, bool Tinted>
CANVAS_TARGET_AVX512 void filterRow(u32* dst, const u32* line, const FilterGroups& groups,
                                    const int* relative, const u32* f, int count, const Shade& shade) {
  const ShadeVectors sv = shadeVectors(shade);
  for (int i = 0; i < count; i += 16) {
    const int first = groups.first[i / 16];
    __m512i s;
    if (first < 0) {
      alignas(64) u32 texels[16];
      for (int j = 0; j < 16; ++j) {
        texels[j] = lerpTexel(line[relative[i + j]], line[relative[i + j] + 1], f[i + j]);
      }
      s = _mm512_load_si512(texels);
    } else {
      const __m512i window0 = load16(line + first);
      const __m512i window1 = load16(line + first + 16);
      const __m512i any = _mm512_or_si512(window0, window1);
      if (_mm512_test_epi32_mask(any, any) == 0) continue;
      const __m512i left = _mm512_permutex2var_epi32(window0, _mm512_load_si512(groups.left + i), window1);
      const __m512i right = _mm512_permutex2var_epi32(window0, _mm512_load_si512(groups.right + i), window1);
      s = lerp(left, right, _mm512_load_si512(groups.weight + i));
    }
    put<M, Tinted>(dst + i, count - i, s, sv);
  }
}

// fillTapsScalar for filtered taps of a picture at least two texels long,
// eight pixels a step: lane j steps pixel j's quotient eight pixels at a time,
// where the scalar loop takes one pixel's step after another.
CANVAS_TARGET_AVX512 inline void filteredTaps(TapSteps steps, int count, int size, int* i0, int* i1,
                                              u32* f) {
  alignas(64) i64 q[8], r[8];
  for (int j = 0; j < 8; ++j, steps.next()) {
    q[j] = steps.q;
    r[j] = steps.r;
  }
  // Eight pixels' step, its remainder again below den.
  const i64 eightQ = 8 * steps.stepQ + 8 * steps.stepR / steps.den, eightR = 8 * steps.stepR % steps.den;
  const __m512i stepQ = _mm512_set1_epi64(eightQ), stepR = _mm512_set1_epi64(eightR);
  const __m512i den = _mm512_set1_epi64(steps.den), one = _mm512_set1_epi64(1);
  const __m512i zero = _mm512_setzero_si512();
  const __m512i half = _mm512_set1_epi64(128), byte = _mm512_set1_epi64(0xFF), full = _mm512_set1_epi64(256);
  const __m512i lastPair = _mm512_set1_epi64(size - 2);
  __m512i vq = _mm512_load_si512(q), vr = _mm512_load_si512(r);
  for (int k = 0; k < count; k += 8) {
    // tapAt() with its clamps as selections.
    const __m512i p = _mm512_sub_epi64(vq, half);
    const __m512i s = _mm512_srai_epi64(p, 8);
    const __m512i left = _mm512_min_epi64(_mm512_max_epi64(s, zero), lastPair);
    __m512i weight = _mm512_maskz_mov_epi64(_mm512_cmpge_epi64_mask(s, zero), _mm512_and_si512(p, byte));
    weight = _mm512_mask_mov_epi64(weight, _mm512_cmpgt_epi64_mask(s, lastPair), full);
    const __mmask8 lanes = count - k >= 8 ? __mmask8(0xFF) : static_cast<__mmask8>((1u << (count - k)) - 1);
    _mm512_mask_cvtepi64_storeu_epi32(i0 + k, lanes, left);
    _mm512_mask_cvtepi64_storeu_epi32(i1 + k, lanes, _mm512_add_epi64(left, one));
    _mm512_mask_cvtepi64_storeu_epi32(f + k, lanes, weight);
    vq = _mm512_add_epi64(vq, stepQ);
    vr = _mm512_add_epi64(vr, stepR);
    const __mmask8 carry = _mm512_cmpge_epi64_mask(vr, den);
    vq = _mm512_mask_add_epi64(vq, carry, vq, one);
    vr = _mm512_mask_sub_epi64(vr, carry, vr, den);
  }
}

CANVAS_WIDE_CODE_END

}  // namespace wide

// The filtered taps of a stretched box; AVX-512 only, the AVX2 set leaves
// them to the scalar loop.
struct FilteredTapsKernel {
  template <bool Wide>
  CANVAS_VECTOR_HELPER static bool run(const TapSteps& steps, int count, int size, int* i0, int* i1,
                                       u32* f) {
    if constexpr (Wide) {
      wide::filteredTaps(steps, count, size, i0, i1, f);
      return true;
    }
    return false;
  }
};

// Filtered stretching in passes with the scalar order of operations: each
// destination row first mixes its two picture rows over the columns it reads
// (contiguous, eight or sixteen texels a step, and only when the rows or the
// weight change), then mixes neighbouring texels of that row for each pixel,
// then blends. Short independent chains overlap far better than one long one.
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
    [[maybe_unused]] wide::FilterGroups groups;
    if constexpr (Wide) wide::findFilterGroups(relative, columns.f, count, groups);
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
          wide::filterRow<M, Tinted>(dst, line, groups, relative, columns.f, count, shade);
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

#endif  // CANVAS_AVX2

}  // namespace platform::render
