// Plans and instruction-set dispatch of the transform. The kernel itself is
// in FourierKernel.inc, compiled here once for the baseline x86-64 (SSE2) and
// once for AVX2 with FMA; the faster one is chosen at run time, so the
// library keeps running on any x86-64 machine.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "vrx/math/Cpu_internal.h"
#include "vrx/math/Fourier_internal.h"

#if defined(VRX_X86_SIMD)
#define VRX_FFT_HAVE_SSE2 1
#define VRX_FFT_HAVE_AVX2 1
#endif

namespace vrx::math::detail {

namespace {

struct Kernels {
  void (*Dif)(double* d, int l, const double* tw, const size_t* stageOffset, const double* src);
  void (*Swap)(double* d, const uint32_t* swaps, size_t count);
  void (*BitReverse)(double* d, int l);
  void (*Scale)(double* d, size_t n, double sr, double si);
  void (*Small)(double* d, int l, const double* tw, const size_t* stageOffset, const double* src,
                double* scratch, const uint32_t* rev);
};

namespace generic {
#define VRX_FFT_WIDE 0
#include "vrx/math/FourierKernel.inc"
#undef VRX_FFT_WIDE
void Dif(double* d, int l, const double* tw, const size_t* off, const double* src) {
  DifRecursive(d, l, tw, off, src);
}
void Swap(double* d, const uint32_t* s, size_t n) {
  SwapPairs(d, s, n);
}
void BitRev(double* d, int l) {
  BitReverseBlocked(d, l);
}
void Scale(double* d, size_t n, double sr, double si) {
  ScaleParts(d, n, sr, si);
}
void Small(double* d, int l, const double* tw, const size_t* off, const double* src, double* w,
           const uint32_t* rev) {
  DifSmall(d, l, tw, off, src, w, rev);
}
}  // namespace generic

#if defined(VRX_FFT_HAVE_AVX2)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
namespace avx2 {
#define VRX_FFT_WIDE 1
#include "vrx/math/FourierKernel.inc"
#undef VRX_FFT_WIDE
void Dif(double* d, int l, const double* tw, const size_t* off, const double* src) {
  DifRecursive(d, l, tw, off, src);
}
void Swap(double* d, const uint32_t* s, size_t n) {
  SwapPairs(d, s, n);
}
void BitRev(double* d, int l) {
  BitReverseBlocked(d, l);
}
void Scale(double* d, size_t n, double sr, double si) {
  ScaleParts(d, n, sr, si);
}
void Small(double* d, int l, const double* tw, const size_t* off, const double* src, double* w,
           const uint32_t* rev) {
  DifSmall(d, l, tw, off, src, w, rev);
}
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

constexpr Kernels kGeneric = {generic::Dif, generic::Swap, generic::BitRev, generic::Scale,
                              generic::Small};
#if defined(VRX_FFT_HAVE_AVX2)
constexpr Kernels kAvx2 = {avx2::Dif, avx2::Swap, avx2::BitRev, avx2::Scale, avx2::Small};
#endif

std::atomic<int>& IsaChoice() {
  static std::atomic<int> isa{static_cast<int>(CpuHasAvx2Fma() ? FftIsa::Avx2 : FftIsa::Generic)};
  return isa;
}

const Kernels& Active() {
#if defined(VRX_FFT_HAVE_AVX2)
  if (IsaChoice().load(std::memory_order_relaxed) == static_cast<int>(FftIsa::Avx2)) return kAvx2;
#endif
  return kGeneric;
}

// Sizes from 2^5 to 2^12 run DifSmall, whose last pass stores in natural
// order; smaller ones swap from a precomputed list, larger ones use the tiled
// reversal, which needs at least 2^10 values.
constexpr int kSmallMinLog2 = 5;
constexpr int kSmallMaxLog2 = kFftDupMaxLog2;

}  // namespace

bool FftIsaSupported(FftIsa isa) {
  return isa == FftIsa::Generic || CpuHasAvx2Fma();
}

FftIsa ActiveFftIsa() {
  return static_cast<FftIsa>(IsaChoice().load());
}

bool SetFftIsa(FftIsa isa) {
  if (!FftIsaSupported(isa)) return false;
  IsaChoice().store(static_cast<int>(isa));
  return true;
}

FftPlan::FftPlan(int log2n) : log2n_(log2n) {
  const size_t n = Size();
  if (log2n >= 4) {
    // e^{2 pi i k/n} from a first-octant table in extended precision, so each
    // factor is the correctly rounded value.
    const size_t eighth = n / 8;
    std::vector<double> c(eighth + 1), s(eighth + 1);
    const long double step = 2.0L * 3.14159265358979323846264338327950288L / n;
    for (size_t k = 0; k <= eighth; ++k) {
      c[k] = static_cast<double>(std::cos(step * k));
      s[k] = static_cast<double>(std::sin(step * k));
    }
    auto root = [&](size_t k, double& re, double& im) {
      const size_t quarter = n / 4, q = k / quarter, r = k % quarter;
      double cr, si;
      if (r <= eighth) {
        cr = c[r], si = s[r];
      } else {
        cr = s[quarter - r], si = c[quarter - r];
      }
      switch (q & 3) {
        case 0:
          re = cr, im = si;
          break;
        case 1:
          re = -si, im = cr;
          break;
        case 2:
          re = -cr, im = -si;
          break;
        default:
          re = si, im = -cr;
          break;
      }
    };
    // Layout per pair of indexes j, j + 1 (see Radix4Pass and Radix4PassDup):
    // compact, 12 Doubles: w^j, w^2j, w^3j as (re, im) of j and j + 1;
    // duplicated, 24 Doubles: for each power (re, re) of j, (re, re) of j + 1,
    // then (im, im) of j, (im, im) of j + 1.
    auto perPair = [](int l) -> size_t { return l <= kFftDupMaxLog2 ? 24 : 12; };
    size_t total = 0;
    for (int l = log2n; l >= 4; l -= 2) total += perPair(l) * (size_t(1) << (l - 3));
    twiddles_.resize(total);
    size_t off = 0;
    for (int l = log2n; l >= 4; l -= 2) {
      stageOffset_[l] = off;
      const size_t m = size_t(1) << (l - 2), stride = n >> l;
      double* t = twiddles_.data() + off;
      for (size_t j = 0; j < m; ++j) {
        for (size_t p = 1; p <= 3; ++p) {
          double re, im;
          root(p * j * stride, re, im);
          if (l <= kFftDupMaxLog2) {
            double* g = t + (j >> 1) * 24 + (j & 1) * 2 + 8 * (p - 1);
            g[0] = g[1] = re;
            g[4] = g[5] = im;
          } else {
            double* g = t + (j >> 1) * 12 + (j & 1) * 2 + 4 * (p - 1);
            g[0] = re;
            g[1] = im;
          }
        }
      }
      off += perPair(l) * (m / 2);
    }
  }
  if (log2n >= kSmallMinLog2 && log2n <= kSmallMaxLog2) {
    // 64-byte aligned scratch, and the bit reversal of the final blocks.
    scratch_.resize(2 * n + 8);
    const int blockBits = log2n - ((log2n & 1) ? 3 : 4);
    blockRev_.resize(size_t(1) << blockBits);
    for (uint32_t b = 0; b < blockRev_.size(); ++b) {
      uint32_t r = 0;
      for (int i = 0; i < blockBits; ++i) r |= ((b >> i) & 1u) << (blockBits - 1 - i);
      blockRev_[b] = r;
    }
  } else if (log2n >= 2 && log2n < kSmallMinLog2) {
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t r = 0;
      for (int b = 0; b < log2n; ++b) r |= ((i >> b) & 1u) << (log2n - 1 - b);
      if (i < r) {
        swaps_.push_back(i);
        swaps_.push_back(r);
      }
    }
  }
}

void FftPlan::Forward(double* d, const double* src) const {
  const Kernels& k = Active();
  if (!blockRev_.empty()) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(scratch_.data());
    double* w = scratch_.data() + ((64 - at % 64) % 64) / sizeof(double);
    k.Small(d, log2n_, twiddles_.data(), stageOffset_, src != nullptr ? src : d, w,
            blockRev_.data());
    return;
  }
  k.Dif(d, log2n_, twiddles_.data(), stageOffset_, src != nullptr ? src : d);
  if (log2n_ < kSmallMinLog2) {
    k.Swap(d, swaps_.data(), swaps_.size());
  } else {
    k.BitReverse(d, log2n_);
  }
}

void FftPlan::Inverse(double* d) const {
  // The backward transform is the conjugate of the forward transform of the
  // conjugate; the final conjugation carries the division by N.
  const Kernels& k = Active();
  const size_t n = Size();
  k.Scale(d, n, 1, -1);
  Forward(d);
  const double r = 1.0 / static_cast<double>(n);  // exact: n is a power of two
  k.Scale(d, n, r, -r);
}

}  // namespace vrx::math::detail
