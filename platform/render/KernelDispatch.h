// Which kernels draw: the widest set the processor runs, and one entry point
// per kernel family that tries the chosen vector kernel and falls back to the
// scalar one. Internal to the renderer: only platform/ .cpp files include it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/render/PlainSpans.h"
#include "platform/render/ProjectedRows.h"
#include "platform/render/StretchedRows.h"

namespace platform::render {

// The widest kernels the processor (and the system, which must keep the
// wide registers) can run.
Canvas::Kernels widestKernels();

#if CANVAS_AVX2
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

inline void rowsBetween(Canvas::Kernels kernels, const RowsBetween& rows, Spans& spans) {
  if (CANVAS_VECTOR((runVector<RowsBetweenKernel>(kernels, rows, &spans)))) return;
  rowsBetweenScalar(rows, spans);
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

// The taps of the visible pixels from..to (exclusive) of a box that starts at
// `start` and is n pixels long, over a picture `size` texels long: tapAt() of
// each pixel's quotient. Mirrored, the box is read from its far end: the same
// taps in reverse order.
inline void fillBoxTaps(Canvas::Kernels kernels, i64 start, i64 n, int from, int to, int size, bool mirror,
                        bool filter, int* i0, int* i1, u32* f) {
  const int count = to - from;
  const TapSteps steps(mirror ? n - (to - start) : from - start, n, size, filter);
  const bool vector = filter && size >= 2 &&
                      CANVAS_VECTOR((runVector<FilteredTapsKernel>(kernels, steps, count, size, i0, i1, f)));
  if (!vector) fillTapsScalar(steps, count, size, filter, i0, i1, f);
  if (mirror) {
    std::reverse(i0, i0 + count);
    std::reverse(i1, i1 + count);
    std::reverse(f, f + count);
  }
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

}  // namespace platform::render
