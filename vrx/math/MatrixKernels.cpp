// Dispatch of the dense kernels: MatrixKernels.inc is compiled here once for
// baseline x86-64 and once for AVX2 with FMA; the latter is chosen at run
// time where the processor has it, so the library keeps running anywhere.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "vrx/math/Cpu_internal.h"
#include "vrx/math/MatrixKernels_internal.h"

#if defined(VRX_X86_SIMD)
#define VRX_MK_HAVE_AVX2 1
#endif

namespace vrx::math::detail {

namespace {

// Packing space, kept per thread so a product allocates nothing once the
// thread has seen its largest size.
// The blocks start on cache lines, so no vector load of a packed sliver
// straddles two lines.
struct PackBuffers {
  struct Free {
    void operator()(double* p) const { std::free(p); }
  };
  std::unique_ptr<double[], Free> a, b;
  size_t aSize = 0, bSize = 0;
  double* A(size_t n) { return Grow(a, aSize, n); }
  double* B(size_t n) { return Grow(b, bSize, n); }
  static double* Grow(std::unique_ptr<double[], Free>& p, size_t& have, size_t n) {
    if (have < n) {
      const size_t bytes = (n * sizeof(double) + 63) / 64 * 64;
      auto* fresh = static_cast<double*>(std::aligned_alloc(64, bytes));
      if (fresh == nullptr) throw std::bad_alloc();
      p.reset(fresh);
      have = n;
    }
    return p.get();
  }
};

PackBuffers& Buffers() {
  thread_local PackBuffers buffers;
  return buffers;
}

namespace generic {
#define VRX_MK_WIDE 0
#include "vrx/math/MatrixKernels.inc"
#undef VRX_MK_WIDE
}  // namespace generic

#if defined(VRX_MK_HAVE_AVX2)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
namespace avx2 {
#define VRX_MK_WIDE 1
#include "vrx/math/MatrixKernels.inc"
#undef VRX_MK_WIDE
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

}  // namespace

void Gemm(int64_t m, int64_t n, int64_t k, const double* A, int64_t lda, const double* B,
          int64_t ldb, double* C, int64_t ldc, double sign, bool accumulate) {
#if defined(VRX_MK_HAVE_AVX2)
  if (CpuHasAvx2Fma())
    return avx2::GemmImpl(m, n, k, A, lda, B, ldb, C, ldc, sign, accumulate, Buffers());
#endif
  generic::GemmImpl(m, n, k, A, lda, B, ldb, C, ldc, sign, accumulate, Buffers());
}

bool LUFactor(double* a, int64_t n, bool pivot, std::vector<int64_t>* perm) {
  std::vector<double> scale;
  if (pivot) {
    scale.resize(static_cast<size_t>(n));
    perm->assign(static_cast<size_t>(n), 0);
  }
  int64_t* p = pivot ? perm->data() : nullptr;
#if defined(VRX_MK_HAVE_AVX2)
  if (CpuHasAvx2Fma()) return avx2::LUFactorImpl(a, n, pivot, p, scale.data(), Buffers());
#endif
  return generic::LUFactorImpl(a, n, pivot, p, scale.data(), Buffers());
}

void InvertFromLU(const double* lu, int64_t n, const std::vector<int64_t>& perm, double* x) {
#if defined(VRX_MK_HAVE_AVX2)
  if (CpuHasAvx2Fma()) return avx2::InvertFromLUImpl(lu, n, perm.data(), x, Buffers());
#endif
  generic::InvertFromLUImpl(lu, n, perm.data(), x, Buffers());
}

}  // namespace vrx::math::detail
