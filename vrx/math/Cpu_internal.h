// What the processor offers beyond the baseline the library is built for.
// On x86 some kernels are compiled a second time for AVX2 with FMA and
// chosen at run time where the processor runs them; on other processors
// (and x86 ones without AVX2) the portable code runs.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VRX_X86_SIMD 1
#endif

namespace vrx::math::detail {

// True on an x86 processor with AVX2 and FMA; asked once.
inline bool CpuHasAvx2Fma() {
#if defined(VRX_X86_SIMD)
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  }();
  return has;
#else
  return false;
#endif
}

}  // namespace vrx::math::detail
