#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vrx/math/MatrixKernels_internal.h"

namespace vrx::math::detail {

namespace {

constexpr int64_t MR = 4, NR = 8;  // register tile
constexpr int64_t KC = 256;        // depth of a packed block
constexpr int64_t MC = 96;         // rows of a packed A block
constexpr int64_t NC = 2048;       // columns of a packed B block

// Packs rows [0, mc) x depth [0, kc) of A into MR-row slivers, zero-padded.
void PackA(const double* A, int64_t lda, int64_t mc, int64_t kc, double* out) {
  for (int64_t i0 = 0; i0 < mc; i0 += MR) {
    const int64_t rows = std::min(MR, mc - i0);
    for (int64_t p = 0; p < kc; ++p) {
      for (int64_t r = 0; r < rows; ++r) out[r] = A[(i0 + r) * lda + p];
      for (int64_t r = rows; r < MR; ++r) out[r] = 0;
      out += MR;
    }
  }
}

// Packs depth [0, kc) x columns [0, nc) of B into NR-column slivers.
void PackB(const double* B, int64_t ldb, int64_t kc, int64_t nc, double* out) {
  for (int64_t j0 = 0; j0 < nc; j0 += NR) {
    const int64_t cols = std::min(NR, nc - j0);
    for (int64_t p = 0; p < kc; ++p) {
      const double* src = B + p * ldb + j0;
      for (int64_t c = 0; c < cols; ++c) out[c] = src[c];
      for (int64_t c = cols; c < NR; ++c) out[c] = 0;
      out += NR;
    }
  }
}

// tile (MR x NR) := Ap * Bp over kc.
void KernelGeneric(int64_t kc, const double* Ap, const double* Bp, double* tile) {
  double c[MR][NR] = {};
  for (int64_t p = 0; p < kc; ++p) {
    for (int64_t r = 0; r < MR; ++r) {
      const double a = Ap[r];
      for (int64_t j = 0; j < NR; ++j) c[r][j] += a * Bp[j];
    }
    Ap += MR;
    Bp += NR;
  }
  std::memcpy(tile, c, sizeof c);
}

__attribute__((target("avx2,fma"))) void KernelAvx2(int64_t kc, const double* Ap, const double* Bp,
                                                    double* tile) {
  __m256d c00 = _mm256_setzero_pd(), c01 = c00, c10 = c00, c11 = c00, c20 = c00, c21 = c00,
          c30 = c00, c31 = c00;
  for (int64_t p = 0; p < kc; ++p) {
    const __m256d b0 = _mm256_loadu_pd(Bp), b1 = _mm256_loadu_pd(Bp + 4);
    __m256d a = _mm256_broadcast_sd(Ap);
    c00 = _mm256_fmadd_pd(a, b0, c00);
    c01 = _mm256_fmadd_pd(a, b1, c01);
    a = _mm256_broadcast_sd(Ap + 1);
    c10 = _mm256_fmadd_pd(a, b0, c10);
    c11 = _mm256_fmadd_pd(a, b1, c11);
    a = _mm256_broadcast_sd(Ap + 2);
    c20 = _mm256_fmadd_pd(a, b0, c20);
    c21 = _mm256_fmadd_pd(a, b1, c21);
    a = _mm256_broadcast_sd(Ap + 3);
    c30 = _mm256_fmadd_pd(a, b0, c30);
    c31 = _mm256_fmadd_pd(a, b1, c31);
    Ap += MR;
    Bp += NR;
  }
  _mm256_storeu_pd(tile + 0, c00);
  _mm256_storeu_pd(tile + 4, c01);
  _mm256_storeu_pd(tile + 8, c10);
  _mm256_storeu_pd(tile + 12, c11);
  _mm256_storeu_pd(tile + 16, c20);
  _mm256_storeu_pd(tile + 20, c21);
  _mm256_storeu_pd(tile + 24, c30);
  _mm256_storeu_pd(tile + 28, c31);
}

using Kernel = void (*)(int64_t, const double*, const double*, double*);

Kernel ChooseKernel() {
  static const Kernel k = (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
                              ? KernelAvx2
                              : KernelGeneric;
  return k;
}

// Plain loops for small products, where packing costs more than it saves.
void GemmSmall(int64_t m, int64_t n, int64_t k, const double* A, int64_t lda, const double* B,
               int64_t ldb, double* C, int64_t ldc, double sign) {
  for (int64_t i = 0; i < m; ++i) {
    double* c = C + i * ldc;
    for (int64_t p = 0; p < k; ++p) {
      const double a = sign * A[i * lda + p];
      const double* b = B + p * ldb;
      for (int64_t j = 0; j < n; ++j) c[j] += a * b[j];
    }
  }
}

}  // namespace

void Gemm(int64_t m, int64_t n, int64_t k, const double* A, int64_t lda, const double* B,
          int64_t ldb, double* C, int64_t ldc, double sign) {
  if (m <= 0 || n <= 0 || k <= 0) return;
  if (m * n * k <= 16 * 16 * 16 || m < MR || n < NR) {
    GemmSmall(m, n, k, A, lda, B, ldb, C, ldc, sign);
    return;
  }
  const Kernel kernel = ChooseKernel();
  std::vector<double> bp(static_cast<size_t>(KC * ((std::min(NC, n) + NR - 1) / NR * NR)));
  std::vector<double> ap(static_cast<size_t>(KC * ((std::min(MC, m) + MR - 1) / MR * MR)));
  alignas(32) double tile[MR * NR];
  for (int64_t jc = 0; jc < n; jc += NC) {
    const int64_t nc = std::min(NC, n - jc);
    for (int64_t pc = 0; pc < k; pc += KC) {
      const int64_t kc = std::min(KC, k - pc);
      PackB(B + pc * ldb + jc, ldb, kc, nc, bp.data());
      for (int64_t ic = 0; ic < m; ic += MC) {
        const int64_t mc = std::min(MC, m - ic);
        PackA(A + ic * lda + pc, lda, mc, kc, ap.data());
        for (int64_t jr = 0; jr < nc; jr += NR) {
          const int64_t cols = std::min(NR, nc - jr);
          const double* Bp = bp.data() + jr * kc;
          for (int64_t ir = 0; ir < mc; ir += MR) {
            const int64_t rows = std::min(MR, mc - ir);
            kernel(kc, ap.data() + ir * kc, Bp, tile);
            double* c = C + (ic + ir) * ldc + jc + jr;
            for (int64_t r = 0; r < rows; ++r)
              for (int64_t j = 0; j < cols; ++j) c[r * ldc + j] += sign * tile[r * NR + j];
          }
        }
      }
    }
  }
}

namespace {
constexpr int64_t NB = 48;  // panel width of the blocked factorisation and solves

inline void SwapRows(double* a, int64_t n, int64_t r1, int64_t r2) {
  std::swap_ranges(a + r1 * n, a + r1 * n + n, a + r2 * n);
}
}  // namespace

bool LUFactor(double* a, int64_t n, bool pivot, std::vector<int64_t>* perm) {
  std::vector<double> scale;
  if (pivot) {
    scale.resize(static_cast<size_t>(n));
    perm->assign(static_cast<size_t>(n), 0);
    for (int64_t i = 0; i < n; ++i) {
      double big = 0;
      for (int64_t j = 0; j < n; ++j) big = std::max(big, std::fabs(a[i * n + j]));
      if (big == 0) return false;
      scale[static_cast<size_t>(i)] = 1 / big;
    }
  } else if (a[0] == 0) {
    return false;
  }
  bool ok = true;
  for (int64_t j0 = 0; j0 < n; j0 += NB) {
    const int64_t jb = std::min(NB, n - j0), jend = j0 + jb;
    // Panel: columns j0..jend-1, all rows from j0 down.
    for (int64_t j = j0; j < jend; ++j) {
      if (pivot) {
        int64_t p = j;
        double best = -1;
        for (int64_t i = j; i < n; ++i) {
          const double v = scale[static_cast<size_t>(i)] * std::fabs(a[i * n + j]);
          if (v >= best) {
            best = v;
            p = i;
          }
        }
        if (p != j) {
          SwapRows(a, n, p, j);
          scale[static_cast<size_t>(p)] = scale[static_cast<size_t>(j)];
        }
        (*perm)[static_cast<size_t>(j)] = p;
        if (!(std::fabs(a[j * n + j]) >= 1.0E-10)) return false;
      }
      const double d = a[j * n + j];
      const bool divide = d != 0;
      if (!divide && j < n - 1) ok = false;
      for (int64_t i = j + 1; i < n; ++i) {
        double* row = a + i * n;
        if (divide) row[j] /= d;
        const double l = row[j];
        const double* urow = a + j * n;
        for (int64_t c = j + 1; c < jend; ++c) row[c] -= l * urow[c];
      }
    }
    if (jend >= n) break;
    // U12 := L11^-1 A12, then A22 -= L21 U12.
    const int64_t rest = n - jend;
    for (int64_t r = j0 + 1; r < jend; ++r) {
      double* row = a + r * n + jend;
      for (int64_t k = j0; k < r; ++k) {
        const double l = a[r * n + k];
        const double* src = a + k * n + jend;
        for (int64_t c = 0; c < rest; ++c) row[c] -= l * src[c];
      }
    }
    Gemm(rest, rest, jb, a + jend * n + j0, n, a + j0 * n + jend, n, a + jend * n + jend, n, -1);
  }
  return ok;
}

void InvertFromLU(const double* lu, int64_t n, const std::vector<int64_t>& perm, double* x) {
  std::fill(x, x + n * n, 0.0);
  for (int64_t i = 0; i < n; ++i) x[i * n + i] = 1;
  for (int64_t j = 0; j < n; ++j)
    if (perm[static_cast<size_t>(j)] != j) SwapRows(x, n, j, perm[static_cast<size_t>(j)]);
  // Forward: L Y = P, block rows top down.
  for (int64_t i0 = 0; i0 < n; i0 += NB) {
    const int64_t ib = std::min(NB, n - i0);
    Gemm(ib, n, i0, lu + i0 * n, n, x, n, x + i0 * n, n, -1);
    for (int64_t r = i0 + 1; r < i0 + ib; ++r) {
      double* row = x + r * n;
      for (int64_t k = i0; k < r; ++k) {
        const double l = lu[r * n + k];
        const double* src = x + k * n;
        for (int64_t c = 0; c < n; ++c) row[c] -= l * src[c];
      }
    }
  }
  // Back: U X = Y, block rows bottom up.
  for (int64_t i1 = n; i1 > 0; i1 -= NB) {
    const int64_t i0 = std::max<int64_t>(0, i1 - NB);
    Gemm(i1 - i0, n, n - i1, lu + i0 * n + i1, n, x + i1 * n, n, x + i0 * n, n, -1);
    for (int64_t r = i1 - 1; r >= i0; --r) {
      double* row = x + r * n;
      for (int64_t k = r + 1; k < i1; ++k) {
        const double u = lu[r * n + k];
        const double* src = x + k * n;
        for (int64_t c = 0; c < n; ++c) row[c] -= u * src[c];
      }
      const double d = lu[r * n + r];
      for (int64_t c = 0; c < n; ++c) row[c] /= d;
    }
  }
}

}  // namespace vrx::math::detail
