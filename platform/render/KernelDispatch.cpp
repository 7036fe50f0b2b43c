/*
 * Picks the widest kernel set the processor runs: AVX-512 only when its F, VL, BW and DQ parts are
 * all present, else AVX2, else plain. Builds without CANVAS_AVX2 always get plain.
 */
#include "platform/render/KernelDispatch.h"

namespace platform::render {

#if CANVAS_AVX2
Canvas::Kernels widestKernels() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq")) {
    return Canvas::Kernels::Avx512;
  }
  return __builtin_cpu_supports("avx2") ? Canvas::Kernels::Avx2 : Canvas::Kernels::Plain;
}
#else
Canvas::Kernels widestKernels() { return Canvas::Kernels::Plain; }
#endif

}  // namespace platform::render
