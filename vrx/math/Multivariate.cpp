#include "vrx/math/Multivariate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

#include "vrx/math/ArraySort.h"
#include "vrx/math/Cpu_internal.h"

namespace vrx::math {

namespace {

void Progress() {
  ReportProgress();
}

inline void Order(int32_t& lo, int32_t& hi) {
  if (lo > hi) std::swap(lo, hi);
}

// Row r of m (1-based) as a pointer into its row-major store.
inline const double* RowOf(const TMatrix& m, int32_t r) {
  return m.Data() + static_cast<size_t>(r - 1) * static_cast<size_t>(m.NrOfColumns());
}

// ---------------------------------------------------------------------------
// Smoothing and derivative

// Checks shared by smoothing and derivative; returns n = last - first + 1.
int32_t CheckSeries(const char* who, const char* what, const TVector* src, int32_t& first,
                    int32_t& last, const TVector* dest, int32_t L) {
  const std::string w(who);
  if (src == nullptr || dest == nullptr)
    throw EVRXMath2Error(w + ": either SourceVec or DestVec is undefined");
  first = std::clamp(first, 1, src->NrOfElem());
  last = std::clamp(last, 1, src->NrOfElem());
  Order(first, last);
  if (last - first < L)
    throw EVRXMath2Error(w + ": specified range for " + what +
                         " is smaller than the length of the polynomial");
  // Evenness is reported first: a length of 4 is told to be odd.
  if (L % 2 == 0) throw EVRXMath2Error(w + ": length of polynomial must be odd");
  if (L < 5 || L > 25) throw EVRXMath2Error(w + ": length of polynomial is out of range");
  return last - first + 1;
}

// Repeats the nearest computed value into the h places at each end.
void FillEnds(TVector* dest, int32_t n, int32_t h) {
  for (int32_t i = 1; i <= h; ++i) {
    dest->SetVal(i, dest->GetVal(h + 1));
    dest->SetVal(n - h + i, dest->GetVal(n - h));
  }
  dest->Changed();
}

// ---------------------------------------------------------------------------
// Plane rotations of two contiguous runs: the inner loops of the Jacobi
// sweeps and the QR steps of the SVD. Built twice, for generic x86-64 and
// for AVX2 with FMA, picked once at run time.

#define VRX_JACOBI_ROT_BODY          \
  for (size_t k = 0; k < n; ++k) {   \
    const double g = x[k], h = y[k]; \
    x[k] = g - s * (h + g * tau);    \
    y[k] = h + s * (g - h * tau);    \
  }
#define VRX_PLANE_ROT_BODY           \
  for (size_t k = 0; k < n; ++k) {   \
    const double a = x[k], b = y[k]; \
    x[k] = a * c + b * s;            \
    y[k] = b * c - a * s;            \
  }

void JacobiRotGeneric(double* __restrict x, double* __restrict y, size_t n, double s, double tau) {
  VRX_JACOBI_ROT_BODY
}
#if defined(VRX_X86_SIMD)
__attribute__((target("avx2,fma"))) void JacobiRotAvx2(double* __restrict x, double* __restrict y,
                                                       size_t n, double s, double tau) {
  VRX_JACOBI_ROT_BODY
}
#endif
void PlaneRotGeneric(double* __restrict x, double* __restrict y, size_t n, double c, double s) {
  VRX_PLANE_ROT_BODY
}
#if defined(VRX_X86_SIMD)
__attribute__((target("avx2,fma"))) void PlaneRotAvx2(double* __restrict x, double* __restrict y,
                                                      size_t n, double c, double s) {
  VRX_PLANE_ROT_BODY
}
#endif
#undef VRX_JACOBI_ROT_BODY
#undef VRX_PLANE_ROT_BODY

// x := x - s (y + x tau), y := y + s (x - y tau), elementwise from the old values.
inline void JacobiRot(double* x, double* y, size_t n, double s, double tau) {
#if defined(VRX_X86_SIMD)
  if (detail::CpuHasAvx2Fma()) return JacobiRotAvx2(x, y, n, s, tau);
#endif
  JacobiRotGeneric(x, y, n, s, tau);
}
// x := x c + y s, y := y c - x s.
inline void PlaneRot(double* x, double* y, size_t n, double c, double s) {
#if defined(VRX_X86_SIMD)
  if (detail::CpuHasAvx2Fma()) return PlaneRotAvx2(x, y, n, c, s);
#endif
  PlaneRotGeneric(x, y, n, c, s);
}

// Inner loops of the Householder reduction, built for both instruction sets
// like the rotations above.
// Sum of x[k] y[k].
double DotGeneric(const double* x, const double* y, size_t n) {
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    s0 += x[k] * y[k];
    s1 += x[k + 1] * y[k + 1];
    s2 += x[k + 2] * y[k + 2];
    s3 += x[k + 3] * y[k + 3];
  }
  for (; k < n; ++k) s0 += x[k] * y[k];
  return (s0 + s1) + (s2 + s3);
}
#if defined(VRX_X86_SIMD)
__attribute__((target("avx2,fma"))) double DotAvx2(const double* x, const double* y, size_t n) {
  __m256d a0 = _mm256_setzero_pd(), a1 = a0;
  size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    a0 = _mm256_fmadd_pd(_mm256_loadu_pd(x + k), _mm256_loadu_pd(y + k), a0);
    a1 = _mm256_fmadd_pd(_mm256_loadu_pd(x + k + 4), _mm256_loadu_pd(y + k + 4), a1);
  }
  alignas(32) double t[4];
  _mm256_store_pd(t, _mm256_add_pd(a0, a1));
  double s = (t[0] + t[1]) + (t[2] + t[3]);
  for (; k < n; ++k) s += x[k] * y[k];
  return s;
}
#endif
// row[k] -= a u[k] + b q[k]: one row of a symmetric rank-2 update.
#define VRX_RANK2_BODY \
  for (size_t k = 0; k < n; ++k) row[k] -= a * u[k] + b * q[k];
void Rank2Generic(double* __restrict row, const double* __restrict u, const double* __restrict q,
                  size_t n, double a, double b) {
  VRX_RANK2_BODY
}
#if defined(VRX_X86_SIMD)
__attribute__((target("avx2,fma"))) void Rank2Avx2(double* __restrict row,
                                                   const double* __restrict u,
                                                   const double* __restrict q, size_t n, double a,
                                                   double b) {
  VRX_RANK2_BODY
}
#endif
#undef VRX_RANK2_BODY

inline double Dot(const double* x, const double* y, size_t n) {
#if defined(VRX_X86_SIMD)
  if (detail::CpuHasAvx2Fma()) return DotAvx2(x, y, n);
#endif
  return DotGeneric(x, y, n);
}
inline void Rank2(double* row, const double* u, const double* q, size_t n, double a, double b) {
#if defined(VRX_X86_SIMD)
  if (detail::CpuHasAvx2Fma()) return Rank2Avx2(row, u, q, n, a, b);
#endif
  Rank2Generic(row, u, q, n, a, b);
}

// ---------------------------------------------------------------------------
// The eigen result store, one per program.

struct EigenResult {
  int32_t n = 0;
  std::vector<double> values;   // n
  std::vector<double> vectors;  // n x n, row k = eigenvector k
};

struct EigenStore {
  std::mutex lock;
  bool valid = false;
  int32_t size = 0;
  EigenResult result;
};

EigenStore& Store() {
  static EigenStore store;
  return store;
}

void Publish(EigenResult&& r) {
  EigenStore& s = Store();
  std::lock_guard<std::mutex> g(s.lock);
  s.size = r.n;
  s.result = std::move(r);
  s.valid = true;
}

// Cyclic Jacobi on the full symmetric n x n store a (row-major). Rows p and
// q are rotated as contiguous runs and mirrored into columns q at once and
// p after its row of the sweep, since nothing reads column p before then.
// The eigenvectors are kept as the rows of vt, so their updates are
// contiguous too.
bool Jacobi(std::vector<double>& a, int32_t n, EigenResult& out) {
  const size_t N = static_cast<size_t>(n);
  out.n = n;
  out.vectors.assign(N * N, 0.0);
  double* vt = out.vectors.data();
  for (size_t i = 0; i < N; ++i) vt[i * N + i] = 1;
  std::vector<double> d(N), b(N), z(N, 0.0);
  for (size_t i = 0; i < N; ++i) d[i] = b[i] = a[i * N + i];
  bool converged = false;
  for (int32_t sweep = 1; sweep <= 100; ++sweep) {
    Progress();
    double sm = 0;
    for (size_t p = 0; p + 1 < N; ++p)
      for (size_t q = p + 1; q < N; ++q) sm += std::fabs(a[p * N + q]);
    if (sm == 0) {
      converged = true;
      break;
    }
    const double tresh = sweep < 4 ? 0.2 * sm / (static_cast<double>(n) * n) : 0.0;
    for (size_t p = 0; p + 1 < N; ++p) {
      double* ap = a.data() + p * N;
      double* vp = vt + p * N;
      for (size_t q = p + 1; q < N; ++q) {
        double* aq = a.data() + q * N;
        const double apq = ap[q];
        const double g = 200.0 * std::fabs(apq);
        if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) &&
            std::fabs(d[q]) + g == std::fabs(d[q])) {
          ap[q] = aq[p] = 0;
          a[q * N + p] = 0;
          continue;
        }
        if (!(std::fabs(apq) > tresh)) continue;
        double hdiff = d[q] - d[p], t;
        if (std::fabs(hdiff) + g == std::fabs(hdiff)) {
          t = apq / hdiff;
        } else {
          const double theta = hdiff / (2.0 * apq);
          t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
          if (theta < 0) t = -t;
        }
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c, tau = s / (1.0 + c);
        const double h = t * apq;
        z[p] -= h;
        z[q] += h;
        d[p] -= h;
        d[q] += h;
        const double app = ap[p], aqq = aq[q];
        JacobiRot(ap, aq, N, s, tau);
        ap[p] = app;
        aq[q] = aqq;
        ap[q] = aq[p] = 0;
        for (size_t j = 0; j < N; ++j) a[j * N + q] = aq[j];
        JacobiRot(vp, vt + q * N, N, s, tau);
      }
      for (size_t j = 0; j < N; ++j) a[j * N + p] = ap[j];
    }
    for (size_t i = 0; i < N; ++i) {
      b[i] += z[i];
      d[i] = b[i];
      z[i] = 0;
    }
  }
  out.values = d;
  return converged;
}

// Householder reduction of the full symmetric store a (row-major) to a
// tridiagonal matrix, then implicit QL iterations with shifts. The
// reflection of step i is kept in row i of a (its first i entries) with its
// h[i]; the QL rotations act on the rows of vt (eigenvectors in the
// tridiagonal basis, contiguous), and the reflections then carry those rows
// back to eigenvectors of a, a block of rows at a time so each reflection is
// read once per block. About 9 n^3 operations against the 30 to 60 n^3 of
// the Jacobi sweeps, all of them along contiguous rows. False when an
// eigenvalue needs more than 30 QL steps (vt and values are then unusable).
bool TridiagonalQL(std::vector<double>& a, int32_t n, EigenResult& out) {
  const size_t N = static_cast<size_t>(n);
  std::vector<double> d(N), e(N, 0.0), h(N, 0.0), q(N), qNext(N);
  double* A = a.data();
  // Turns row i left of the diagonal (x) into the reflection's u, giving
  // hh = u'u / 2; false when the row needs none.
  auto prepare = [&](size_t i, double& hh) {
    double* u = A + i * N;
    const size_t l = i;
    double scale = 0;
    for (size_t k = 0; k < l; ++k) scale += std::fabs(u[k]);
    if (l == 1 || scale == 0) {
      e[i] = u[l - 1];  // already tridiagonal in this row
      return false;
    }
    double sig = 0;
    for (size_t k = 0; k < l; ++k) {
      u[k] /= scale;  // H is unchanged by scaling u; it keeps sig in range
      sig += u[k] * u[k];
    }
    const double f = u[l - 1];
    const double g = f >= 0 ? -std::sqrt(sig) : std::sqrt(sig);
    hh = sig - f * g;
    e[i] = scale * g;
    u[l - 1] = f - g;
    return true;
  };
  // Step i: A := H A H on the leading i x i block with p = A u / hh,
  // K = u'p / 2hh, q = p - K u: A -= q u' + u q'. The rows are updated from
  // row i - 1 (the next reflection's) down, and each updated row at once
  // gives its part of the next step's p, so the block is read once per step.
  double hh = 0;
  bool have = N > 1 && prepare(N - 1, hh);
  if (have)
    for (size_t r = 0; r < N - 1; ++r) q[r] = Dot(A + r * N, A + (N - 1) * N, N - 1) / hh;
  for (size_t i = N - 1; i >= 1; --i) {
    const size_t l = i;
    const double* u = A + i * N;
    double hhNext = 0;
    bool haveNext = false;
    if (have) {
      h[i] = hh;
      const double K = Dot(u, q.data(), l) / (2 * hh);
      for (size_t r = 0; r < l; ++r) q[r] -= K * u[r];
      Rank2(A + (l - 1) * N, u, q.data(), l, q[l - 1], u[l - 1]);
      haveNext = l >= 2 && prepare(l - 1, hhNext);
      const double* un = A + (l - 1) * N;
      for (size_t r = 0; r + 1 < l; ++r) {
        Rank2(A + r * N, u, q.data(), l, q[r], u[r]);
        if (haveNext) qNext[r] = Dot(A + r * N, un, l - 1) / hhNext;
      }
    } else if (l >= 2 && (haveNext = prepare(l - 1, hhNext))) {
      for (size_t r = 0; r + 1 < l; ++r) qNext[r] = Dot(A + r * N, A + (l - 1) * N, l - 1) / hhNext;
    }
    std::swap(q, qNext);
    hh = hhNext;
    have = haveNext;
  }
  for (size_t i = 0; i < N; ++i) d[i] = A[i * N + i];

  out.n = n;
  out.vectors.assign(N * N, 0.0);
  double* vt = out.vectors.data();
  for (size_t i = 0; i < N; ++i) vt[i * N + i] = 1;
  // QL: e[i] now couples i and i + 1.
  struct Rotation {
    size_t i;
    double c, s;
  };
  std::vector<Rotation> rot;
  rot.reserve(N);
  for (size_t i = 1; i < N; ++i) e[i - 1] = e[i];
  e[N - 1] = 0;
  for (size_t l = 0; l < N; ++l) {
    Progress();
    int iter = 0;
    size_t m;
    do {
      for (m = l; m + 1 < N; ++m) {
        const double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
        if (std::fabs(e[m]) <= DBL_EPSILON * dd) break;
      }
      if (m == l) break;
      if (++iter > 30) return false;
      double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
      double r = std::hypot(g, 1.0);
      g = d[m] - d[l] + e[l] / (g + (g >= 0 ? std::fabs(r) : -std::fabs(r)));
      double s = 1, c = 1, p = 0;
      bool early = false;
      rot.clear();
      for (size_t i = m; i-- > l;) {
        const double f = s * e[i];
        const double b = c * e[i];
        r = std::hypot(f, g);
        e[i + 1] = r;
        if (r == 0) {  // underflow: deflate here and start again
          d[i + 1] -= p;
          e[m] = 0;
          early = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = d[i + 1] - p;
        r = (d[i] - g) * s + 2.0 * c * b;
        p = s * r;
        d[i + 1] = g + p;
        g = c * r - b;
        rot.push_back({i, c, s});
      }
      // Rows i + 1 and i of vt: x := x c + y s, y := y c - x s, for the
      // step's rotations in order, a band of columns at a time, so the rows
      // stay in cache across the whole step.
      constexpr size_t kBand = 128;
      for (size_t c0 = 0; c0 < N; c0 += kBand) {
        const size_t len = std::min(kBand, N - c0);
        for (const Rotation& t : rot)
          PlaneRot(vt + (t.i + 1) * N + c0, vt + t.i * N + c0, len, t.c, t.s);
      }
      if (early) continue;
      d[l] -= p;
      e[l] = g;
      e[m] = 0;
    } while (m != l);
  }
  // Back to the original basis: v' = y' H_1 H_2 ... H_{n-1}.
  constexpr size_t kRows = 8;
  for (size_t k0 = 0; k0 < N; k0 += kRows) {
    const size_t k1 = std::min(N, k0 + kRows);
    for (size_t i = 1; i < N; ++i) {
      if (h[i] == 0) continue;
      const double* u = A + i * N;
      for (size_t k = k0; k < k1; ++k) {
        double* y = vt + k * N;
        const double t = Dot(y, u, i) / h[i];
        Rank2(y, u, u, i, t, 0.0);
      }
    }
  }
  out.values = std::move(d);
  return true;
}

// Up to this size the Jacobi sweeps cost little, and their results (order
// and signs included) stay exactly those of earlier versions.
constexpr int32_t kJacobiMaxSize = 32;

// Eigen decomposition of m from its upper triangle: cyclic Jacobi sweeps for
// small matrices, else the tridiagonal QL method, or the Jacobi sweeps should
// that not converge. m's strict upper triangle is set to what the method
// leaves there: 0 (all of it annihilated) after QL, the Jacobi state
// otherwise.
bool EigenOf(TMatrix* m, EigenResult& out) {
  if (m == nullptr || m->NrOfColumns() != m->NrOfRows() || m->NrOfColumns() > 1000) return false;
  const int32_t n = m->NrOfColumns();
  const size_t N = static_cast<size_t>(n);
  std::vector<double> a;
  try {
    a.resize(N * N);
    out.values.reserve(N);
    out.vectors.reserve(N * N);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const double* src = m->Data();
  for (size_t r = 0; r < N; ++r)
    for (size_t c = r; c < N; ++c) a[r * N + c] = a[c * N + r] = src[r * N + c];
  bool ok = false;
  if (n > kJacobiMaxSize) {
    std::vector<double> work;
    try {
      work = a;
    } catch (const std::bad_alloc&) {
      return false;
    }
    try {
      ok = TridiagonalQL(work, n, out);
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (ok) std::fill(a.begin(), a.end(), 0.0);
  }
  if (!ok) ok = Jacobi(a, n, out);
  for (int32_t r = 1; r <= n; ++r)
    for (int32_t c = r + 1; c <= n; ++c)
      m->SetVal(c, r, a[static_cast<size_t>(r - 1) * N + static_cast<size_t>(c - 1)]);
  return ok;
}

// ---------------------------------------------------------------------------
// Singular value decomposition on the transposed matrix: at holds A^T (n
// rows of m), so A's columns are contiguous rows; vt holds V^T. Rotations
// and Householder updates then run along contiguous rows.

bool Svd(std::vector<double>& at, int64_t m, int64_t n, std::vector<double>& w,
         std::vector<double>& vt) {
  auto A = [&](int64_t row, int64_t col) -> double& { return at[col * m + row]; };  // A(row, col)
  auto V = [&](int64_t row, int64_t col) -> double& { return vt[col * n + row]; };  // V(row, col)
  std::vector<double> e(static_cast<size_t>(n), 0.0), s(static_cast<size_t>(m), 0.0);
  w.assign(static_cast<size_t>(n), 0.0);
  vt.assign(static_cast<size_t>(n * n), 0.0);
  double g = 0, scale = 0, anorm = 0;

  // Householder reduction to upper bidiagonal form.
  for (int64_t i = 0; i < n; ++i) {
    const int64_t l = i + 1;
    e[static_cast<size_t>(i)] = scale * g;
    g = scale = 0;
    double* ci = &A(0, i);  // column i
    for (int64_t k = i; k < m; ++k) scale += std::fabs(ci[k]);
    if (scale != 0) {
      double ss = 0;
      for (int64_t k = i; k < m; ++k) {
        ci[k] /= scale;
        ss += ci[k] * ci[k];
      }
      const double f = ci[i];
      g = -std::copysign(std::sqrt(ss), f);
      const double h = f * g - ss;
      ci[i] = f - g;
      for (int64_t j = l; j < n; ++j) {
        double* cj = &A(0, j);
        double dot = 0;
        for (int64_t k = i; k < m; ++k) dot += ci[k] * cj[k];
        const double fac = dot / h;
        for (int64_t k = i; k < m; ++k) cj[k] += fac * ci[k];
      }
      for (int64_t k = i; k < m; ++k) ci[k] *= scale;
    }
    w[static_cast<size_t>(i)] = scale * g;
    g = scale = 0;
    if (i < m && i != n - 1) {
      for (int64_t k = l; k < n; ++k) scale += std::fabs(A(i, k));
      if (scale != 0) {
        double ss = 0;
        for (int64_t k = l; k < n; ++k) {
          A(i, k) /= scale;
          ss += A(i, k) * A(i, k);
        }
        const double f = A(i, l);
        g = -std::copysign(std::sqrt(ss), f);
        const double h = f * g - ss;
        A(i, l) = f - g;
        for (int64_t k = l; k < n; ++k) e[static_cast<size_t>(k)] = A(i, k) / h;
        // s_j = sum_k A(j, k) A(i, k) over rows j > i, gathered column by column.
        std::fill(s.begin() + l, s.end(), 0.0);
        for (int64_t k = l; k < n; ++k) {
          const double aik = A(i, k);
          const double* ck = &A(0, k);
          for (int64_t j = l; j < m; ++j) s[static_cast<size_t>(j)] += ck[j] * aik;
        }
        for (int64_t k = l; k < n; ++k) {
          const double ek = e[static_cast<size_t>(k)];
          double* ck = &A(0, k);
          for (int64_t j = l; j < m; ++j) ck[j] += s[static_cast<size_t>(j)] * ek;
        }
        for (int64_t k = l; k < n; ++k) A(i, k) *= scale;
      }
    }
    anorm = std::max(anorm,
                     std::fabs(w[static_cast<size_t>(i)]) + std::fabs(e[static_cast<size_t>(i)]));
  }

  // The right-hand transformations into V (V's columns are rows of vt).
  {
    std::vector<double> rowi(static_cast<size_t>(n));
    int64_t l = n;
    for (int64_t i = n - 1; i >= 0; --i) {
      if (i < n - 1) {
        if (g != 0) {
          for (int64_t j = l; j < n; ++j) rowi[static_cast<size_t>(j)] = A(i, j);
          double* vi = &V(0, i);
          for (int64_t j = l; j < n; ++j)
            vi[j] = (rowi[static_cast<size_t>(j)] / rowi[static_cast<size_t>(l)]) / g;
          for (int64_t j = l; j < n; ++j) {
            double* vj = &V(0, j);
            double dot = 0;
            for (int64_t k = l; k < n; ++k) dot += rowi[static_cast<size_t>(k)] * vj[k];
            for (int64_t k = l; k < n; ++k) vj[k] += dot * vi[k];
          }
        }
        for (int64_t j = l; j < n; ++j) V(i, j) = V(j, i) = 0;
      }
      V(i, i) = 1;
      g = e[static_cast<size_t>(i)];
      l = i;
    }
  }

  // The left-hand transformations into U, in place of A.
  for (int64_t i = std::min(m, n) - 1; i >= 0; --i) {
    const int64_t l = i + 1;
    g = w[static_cast<size_t>(i)];
    for (int64_t j = l; j < n; ++j) A(i, j) = 0;
    double* ci = &A(0, i);
    if (g != 0) {
      g = 1 / g;
      for (int64_t j = l; j < n; ++j) {
        double* cj = &A(0, j);
        double dot = 0;
        for (int64_t k = l; k < m; ++k) dot += ci[k] * cj[k];
        const double f = (dot / ci[i]) * g;
        for (int64_t k = i; k < m; ++k) cj[k] += f * ci[k];
      }
      for (int64_t j = i; j < m; ++j) ci[j] *= g;
    } else {
      for (int64_t j = i; j < m; ++j) ci[j] = 0;
    }
    ci[i] += 1;
  }

  // Implicit-shift QR on the bidiagonal form. An off-diagonal element or a
  // diagonal one counts as zero when it is below the rounding level of the
  // matrix norm.
  const double tiny = DBL_EPSILON * anorm;
  auto rotate = [](double* x, double* y, int64_t len, double c, double sn) {
    PlaneRot(x, y, static_cast<size_t>(len), c, sn);
  };
  for (int64_t k = n - 1; k >= 0; --k) {
    for (int its = 1;; ++its) {
      bool cancel = true;
      int64_t l = k, nm = 0;
      for (; l >= 0; --l) {
        nm = l - 1;
        if (l == 0 || std::fabs(e[static_cast<size_t>(l)]) <= tiny) {
          cancel = false;
          break;
        }
        if (std::fabs(w[static_cast<size_t>(nm)]) <= tiny) break;
      }
      if (cancel) {
        // w[nm] is negligible: chase e[l] away with rotations from the left.
        double c = 0, sn = 1;
        for (int64_t i = l; i <= k; ++i) {
          const double f = sn * e[static_cast<size_t>(i)];
          e[static_cast<size_t>(i)] *= c;
          if (std::fabs(f) <= tiny) break;
          g = w[static_cast<size_t>(i)];
          double h = std::hypot(f, g);
          w[static_cast<size_t>(i)] = h;
          h = 1 / h;
          c = g * h;
          sn = -f * h;
          rotate(&A(0, nm), &A(0, i), m, c, sn);
        }
      }
      double z = w[static_cast<size_t>(k)];
      if (l == k) {
        if (z < 0) {
          w[static_cast<size_t>(k)] = -z;
          double* vk = &V(0, k);
          for (int64_t j = 0; j < n; ++j) vk[j] = -vk[j];
        }
        break;
      }
      if (its >= 30) return false;
      double x = w[static_cast<size_t>(l)];
      nm = k - 1;
      double y = w[static_cast<size_t>(nm)];
      g = e[static_cast<size_t>(nm)];
      double h = e[static_cast<size_t>(k)];
      double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
      g = std::hypot(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + std::copysign(g, f))) - h)) / x;
      double c = 1, sn = 1;
      for (int64_t j = l; j <= nm; ++j) {
        const int64_t i = j + 1;
        g = e[static_cast<size_t>(i)];
        y = w[static_cast<size_t>(i)];
        h = sn * g;
        g = c * g;
        z = std::hypot(f, h);
        e[static_cast<size_t>(j)] = z;
        c = f / z;
        sn = h / z;
        f = x * c + g * sn;
        g = g * c - x * sn;
        h = y * sn;
        y *= c;
        rotate(&V(0, j), &V(0, i), n, c, sn);
        z = std::hypot(f, h);
        w[static_cast<size_t>(j)] = z;
        if (z != 0) {
          z = 1 / z;
          c = f * z;
          sn = h * z;
        }
        f = c * g + sn * y;
        x = c * y - sn * g;
        rotate(&A(0, j), &A(0, i), m, c, sn);
      }
      e[static_cast<size_t>(l)] = 0;
      e[static_cast<size_t>(k)] = f;
      w[static_cast<size_t>(k)] = x;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Clustering

double LanceWilliams(TClusterMethod method, double alpha, double dki, double dkj, double dij,
                     double nk, double ni, double nj) {
  switch (method) {
    case cmSingleLink:
      return std::min(dki, dkj);
    case cmCompleteLink:
      return std::max(dki, dkj);
    case cmWard:
      return ((nk + ni) * dki + (nk + nj) * dkj - nk * dij) / (nk + ni + nj);
    case cmAvgLink:
      return (dki + dkj) * 0.5;
    case cmFlexLink:
      return (dki + dkj) * alpha + (1 - 2 * alpha) * dij;
  }
  return dki;
}

}  // namespace

// ---------------------------------------------------------------------------

void PolynomialSmooth(const TVector* src, int32_t first, int32_t last, TVector* dest, int32_t L) {
  const int32_t n = CheckSeries("PolynomialSmooth", "smoothing", src, first, last, dest, L);
  const int32_t h = L / 2;
  // c_j = 3h(h+1) - 1 - 5j^2 over N = (2h+1)(4h^2+4h-3)/3.
  std::vector<double> c(static_cast<size_t>(h) + 1);
  for (int32_t j = 0; j <= h; ++j) c[static_cast<size_t>(j)] = 3.0 * h * (h + 1) - 1 - 5.0 * j * j;
  const double norm = (2.0 * h + 1) * (4.0 * h * h + 4.0 * h - 3) / 3.0;
  const std::vector<double> x(src->Data() + first - 1, src->Data() + last);  // dest may be src
  for (int32_t i = h; i < n - h; ++i) {
    const size_t k = static_cast<size_t>(i);
    double s = c[0] * x[k];
    for (int32_t j = 1; j <= h; ++j) s += c[static_cast<size_t>(j)] * (x[k - j] + x[k + j]);
    dest->SetVal(i + 1, s / norm);
  }
  FillEnds(dest, n, h);
}

void FirstDeriv(const TVector* src, int32_t first, int32_t last, TVector* dest, int32_t L) {
  const int32_t n = CheckSeries("FirstDeriv", "calculation", src, first, last, dest, L);
  const int32_t h = L / 2;
  const double norm = h * (h + 1.0) * (2.0 * h + 1) / 3.0;
  const std::vector<double> x(src->Data() + first - 1, src->Data() + last);
  for (int32_t i = h; i < n - h; ++i) {
    const size_t k = static_cast<size_t>(i);
    double s = 0;
    for (int32_t j = 1; j <= h; ++j) s += j * (x[k + j] - x[k - j]);
    dest->SetVal(i + 1, s / norm);
  }
  FillEnds(dest, n, h);
}

bool CalcCovar(const TMatrix* data, TMatrix* cov, int32_t loVar, int32_t hiVar, int32_t loObj,
               int32_t hiObj, int32_t mode) {
  if (data == nullptr || cov == nullptr || mode < 0 || mode > 2) return false;
  if (loVar < 1 || loVar > hiVar || hiVar > data->NrOfColumns() || loObj < 1 || loObj > hiObj ||
      hiObj > data->NrOfRows())
    return false;
  const int32_t p = hiVar - loVar + 1, n = hiObj - loObj + 1;
  if (n < 2 || cov->NrOfColumns() < p || cov->NrOfRows() < p) return false;
  const size_t P = static_cast<size_t>(p);
  std::vector<double> mean(P, 0.0), sd(P, 1.0);
  if (mode > 0) {
    std::vector<long double> s(P, 0), q(P, 0);
    for (int32_t r = loObj; r <= hiObj; ++r) {
      const double* x = RowOf(*data, r) + loVar - 1;
      for (size_t a = 0; a < P; ++a) {
        s[a] += x[a];
        q[a] += static_cast<long double>(x[a]) * x[a];
      }
    }
    for (size_t a = 0; a < P; ++a) {
      mean[a] = static_cast<double>(s[a] / n);
      const double var = static_cast<double>((q[a] - s[a] * s[a] / n) / (n - 1));
      sd[a] = std::sqrt(std::max(var, 0.0));
    }
  }
  // Lower triangle of sums over the objects, one row of centred values each.
  std::vector<double> sum(P * P, 0.0), y(P);
  for (int32_t r = loObj; r <= hiObj; ++r) {
    Progress();
    const double* x = RowOf(*data, r) + loVar - 1;
    for (size_t a = 0; a < P; ++a) y[a] = x[a] - mean[a];
    for (size_t a = 0; a < P; ++a) {
      double* row = sum.data() + a * P;
      const double ya = y[a];
      for (size_t b = 0; b <= a; ++b) row[b] += ya * y[b];
    }
  }
  for (size_t a = 0; a < P; ++a)
    for (size_t b = 0; b <= a; ++b) {
      double v = sum[a * P + b];
      if (mode == 2) {
        double root = sd[a] * sd[b];
        if (root == 0) root = 1.0E-38;
        v /= root;
      }
      v /= (n - 1);
      if (mode == 2 && a == b) v = 1;
      cov->SetVal(static_cast<int32_t>(a + 1), static_cast<int32_t>(b + 1), v);
      cov->SetVal(static_cast<int32_t>(b + 1), static_cast<int32_t>(a + 1), v);
    }
  return true;
}

bool CalcEigVec(TMatrix* m) {
  EigenResult r;
  if (m == nullptr || m->NrOfColumns() != m->NrOfRows() || m->NrOfColumns() > 1000) return false;
  const bool ok = EigenOf(m, r);
  if (r.n == 0) return false;  // nothing was computed (no memory)
  Publish(std::move(r));
  return ok;
}

double GetEigenResult(int32_t i, int32_t j) {
  EigenStore& s = Store();
  std::lock_guard<std::mutex> g(s.lock);
  const int32_t n = s.result.n;
  if (!s.valid || i < 1 || i > n || j < 0 || j > n) return 0;
  if (j == 0) return s.result.values[static_cast<size_t>(i - 1)];
  return s.result
      .vectors[static_cast<size_t>(i - 1) * static_cast<size_t>(n) + static_cast<size_t>(j - 1)];
}

int32_t GetEigenSize() {
  EigenStore& s = Store();
  std::lock_guard<std::mutex> g(s.lock);
  return s.size;
}

void RemoveEigenMatrix() {
  EigenStore& s = Store();
  std::lock_guard<std::mutex> g(s.lock);
  s.valid = false;
  s.result = EigenResult{};
}

bool CalcPrincComp(const TMatrix* data, int32_t loVar, int32_t hiVar, int32_t loObj, int32_t hiObj,
                   int32_t mode) {
  if (data == nullptr) return false;
  const int32_t p = hiVar - loVar + 1;
  if (p < 1 || p > 1000) return false;
  TMatrix cov(p, p);
  if (!CalcCovar(data, &cov, loVar, hiVar, loObj, hiObj, mode)) return false;
  EigenResult r;
  const bool ok = EigenOf(&cov, r);
  if (r.n == 0) return false;
  if (ok) {
    const size_t n = static_cast<size_t>(r.n);
    double total = 0;
    for (double v : r.values) total += std::fabs(v);
    if (total != 0)
      for (double& v : r.values) v /= total;
    // Selection by decreasing positive value, eigenvectors along.
    for (size_t k = 0; k < n; ++k) {
      size_t best = n;
      double top = 0;
      for (size_t i = k; i < n; ++i)
        if (r.values[i] > top) {
          top = r.values[i];
          best = i;
        }
      if (best != n && best != k) {
        std::swap(r.values[k], r.values[best]);
        std::swap_ranges(r.vectors.begin() + static_cast<ptrdiff_t>(k * n),
                         r.vectors.begin() + static_cast<ptrdiff_t>((k + 1) * n),
                         r.vectors.begin() + static_cast<ptrdiff_t>(best * n));
      }
    }
  }
  Publish(std::move(r));
  return ok;
}

void MeanDistanceKNN(const TMatrix* data, int32_t k, int32_t loObj, int32_t hiObj, TVector* dist) {
  if (data == nullptr || dist == nullptr) return;
  const int32_t nr = data->NrOfRows(), nc = data->NrOfColumns();
  loObj = std::clamp(loObj, 1, nr);
  hiObj = std::clamp(hiObj, 1, nr);
  Order(loObj, hiObj);
  k = std::clamp(k, 1, 50);
  k = std::min({k, nr, hiObj - loObj + 1});
  if (dist->NrOfElem() < nr && !dist->Resize(nr)) return;
  double ranked[50];
  for (int32_t i = loObj; i <= hiObj; ++i) {
    std::fill(ranked, ranked + k, 1.7E308);
    const double* x = RowOf(*data, i);
    for (int32_t j = loObj; j <= hiObj; ++j) {
      const double* y = RowOf(*data, j);
      double s = 0;
      for (int32_t c = 0; c < nc; ++c) s += (x[c] - y[c]) * (x[c] - y[c]);
      const double d = std::sqrt(s);
      if (d < ranked[k - 1]) SortIntoArray(ranked, k, dnum, &d, true, true);
    }
    double mean = 0;
    for (int32_t m = 0; m < k; ++m) mean += ranked[m];
    dist->SetVal(i, mean / k);
  }
}

void FindNearestNeighbors(int32_t k, const TMatrix* data, int32_t loObj, int32_t hiObj,
                          const TVector* x, TMatrix* result) {
  if (data == nullptr || x == nullptr || result == nullptr) return;
  k = std::min({k, 50, data->NrOfRows()});
  if (k < 1) return;
  // Rows outside data would enter the list as objects at the origin, so the
  // range is kept to data; a reversed range is empty (nothing is ranked).
  loObj = std::max(loObj, 1);
  hiObj = std::min(hiObj, data->NrOfRows());
  double dist[50];
  int32_t obj[50];
  std::fill(dist, dist + 50, 1.7E308);
  std::fill(obj, obj + 50, 0);
  const int32_t cols = x->NrOfElem();
  for (int32_t i = loObj; i <= hiObj; ++i) {
    double s = 0;
    for (int32_t c = 1; c <= cols; ++c) {
      const double t = x->GetVal(c) - data->GetVal(c, i);
      s += t * t;
    }
    const double d = std::sqrt(s);
    const int32_t at = SortIntoArray(dist, 50, dnum, &d, true, true);
    if (at > 0) InsertIntoArray(obj, 50, lnum, &i, at);
  }
  for (int32_t m = 1; m <= k; ++m) {
    result->SetVal(1, m, obj[m - 1]);
    result->SetVal(2, m, dist[m - 1]);
  }
}

void FindCenters(const TMatrix* data, int32_t loObj, int32_t hiObj, int32_t nCenters,
                 TMatrix* centers, double& meanDist) {
  if (data == nullptr || centers == nullptr || nCenters < 1) return;
  const int32_t nr = data->NrOfRows(), nc = data->NrOfColumns();
  loObj = std::clamp(loObj, 1, nr);
  hiObj = std::clamp(hiObj, 1, nr);
  Order(loObj, hiObj);
  // A copy of the objects in memory; the caller's matrix stays as it is.
  const size_t C = static_cast<size_t>(nc);
  std::vector<double> rows(data->Data() + static_cast<size_t>(loObj - 1) * C,
                           data->Data() + static_cast<size_t>(hiObj) * C);
  std::vector<double> weight(static_cast<size_t>(hiObj - loObj + 1), 1.0);
  auto row = [&](size_t i) { return rows.data() + i * C; };
  auto dist2 = [&](size_t i, size_t j) {
    const double *x = row(i), *y = row(j);
    double s = 0;
    for (size_t c = 0; c < C; ++c) s += (x[c] - y[c]) * (x[c] - y[c]);
    return s;
  };
  size_t count = weight.size();
  while (count > static_cast<size_t>(nCenters)) {
    Progress();
    // From infinity, not from a fixed ceiling: far-apart objects must still
    // yield their closest pair.
    double best = std::numeric_limits<double>::infinity();
    size_t bi = 0, bj = 1;
    for (size_t i = 0; i + 1 < count; ++i)
      for (size_t j = i + 1; j < count; ++j) {
        const double d = dist2(i, j);
        if (d < best) {
          best = d;
          bi = i;
          bj = j;
        }
      }
    const double wi = weight[bi], wj = weight[bj];
    double *x = row(bi), *y = row(bj);
    for (size_t c = 0; c < C; ++c) x[c] = (wi * x[c] + wj * y[c]) / (wi + wj);
    weight[bi] = wi + wj;
    --count;
    if (bj != count) {
      std::copy_n(row(count), C, row(bj));
      weight[bj] = weight[count];
    }
  }
  for (size_t k = 0; k < count; ++k)
    for (int32_t c = 1; c <= centers->NrOfColumns(); ++c)
      centers->SetVal(c, static_cast<int32_t>(k + 1), c <= nc ? row(k)[c - 1] : 0.0);
  meanDist = 0;
  if (count < 2) return;
  double total = 0;
  for (size_t i = 0; i < count; ++i) {
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t j = 0; j < count; ++j)
      if (j != i) nearest = std::min(nearest, dist2(i, j));
    total += std::sqrt(nearest);
  }
  meanDist = total / static_cast<double>(count);
}

namespace {
double GaussOf(double sumSq, double width) {
  if (sumSq == 0) return 1;
  double d = sumSq / (width * width);
  if (!(d <= 20)) d = 20;  // also for a zero width
  return std::exp(-d);
}
}  // namespace

double CalcGaussKernel(const TVector* x, const TVector* y, double width) {
  if (x == nullptr || y == nullptr) return 0;
  double s = 0;
  for (int32_t i = 1; i <= y->NrOfElem(); ++i) {
    const double t = x->GetVal(i) - y->GetVal(i);
    s += t * t;
  }
  return GaussOf(s, width);
}

double CalcGaussKernelMat(const TVector* x, const TMatrix* data, int32_t row, double width) {
  if (x == nullptr || data == nullptr) return 0;
  double s = 0;
  for (int32_t c = 1; c <= data->NrOfColumns(); ++c) {
    const double t = x->GetVal(c) - data->GetVal(c, row);
    s += t * t;
  }
  return GaussOf(s, width);
}

int32_t AgglomClustering(const TMatrix* data, TDistMode mode, TClusterMethod method, double alpha,
                         TIntMatrix* dendrogram, TVector* levels, TVector* third) {
  if (data == nullptr || dendrogram == nullptr || levels == nullptr || third == nullptr) return -1;
  const int32_t n = data->NrOfRows();
  const size_t N = static_cast<size_t>(n);
  TMatrix dm(n, n);
  const int32_t status = data->CalcDistMat(mode, &dm);
  if (status != 0) return status;
  if (n < 2) {
    third->Resize(1);
    third->SetVal(1, 1);
    return 0;
  }
  std::vector<double> d(dm.Data(), dm.Data() + N * N);
  if (mode == dmJaccard)
    for (double& v : d) v = 1 - v;

  // Nearest-neighbour caching: nn[i] is the closest active j > i (the first
  // on ties), so each step finds the global minimum in O(n) and only rows
  // whose neighbour changed are searched again.
  std::vector<int32_t> id(N), size(N, 1), nn(N, -1);
  std::vector<double> nnd(N, std::numeric_limits<double>::infinity());
  std::vector<char> active(N, 1);
  for (size_t i = 0; i < N; ++i) id[i] = static_cast<int32_t>(i + 1);
  auto search = [&](size_t i) {
    nn[i] = -1;
    nnd[i] = std::numeric_limits<double>::infinity();
    const double* row = d.data() + i * N;
    for (size_t j = i + 1; j < N; ++j)
      if (active[j] && (row[j] < nnd[i] || nn[i] < 0)) {
        nnd[i] = row[j];
        nn[i] = static_cast<int32_t>(j);
      }
  };
  for (size_t i = 0; i + 1 < N; ++i) search(i);

  dendrogram->Resize(3, n - 1);
  levels->Resize(n - 1);
  std::vector<int32_t> left(N), right(N);  // parts of cluster n + m, by step m - 1
  for (int32_t step = 1; step < n; ++step) {
    Progress();
    size_t i = N;
    for (size_t k = 0; k < N; ++k)
      if (active[k] && nn[k] >= 0 && (i == N || nnd[k] < nnd[i])) i = k;
    const size_t j = static_cast<size_t>(nn[i]);
    const double dij = d[i * N + j];
    const double ni = size[i], nj = size[j];
    for (size_t k = 0; k < N; ++k) {
      if (!active[k] || k == i || k == j) continue;
      const double v =
          LanceWilliams(method, alpha, d[k * N + i], d[k * N + j], dij, size[k], ni, nj);
      d[k * N + i] = d[i * N + k] = v;
    }
    active[j] = 0;
    const int32_t a = std::min(id[i], id[j]), b = std::max(id[i], id[j]);
    dendrogram->SetVal(1, step, a);
    dendrogram->SetVal(2, step, b);
    dendrogram->SetVal(3, step, size[i] + size[j]);
    levels->SetVal(step, dij);
    left[static_cast<size_t>(step - 1)] = a;
    right[static_cast<size_t>(step - 1)] = b;
    id[i] = n + step;
    size[i] += size[j];
    // Refresh the cached neighbours touched by the merge.
    for (size_t k = 0; k < N; ++k) {
      if (!active[k]) continue;
      if (k == i || nn[k] == static_cast<int32_t>(i) || nn[k] == static_cast<int32_t>(j)) {
        search(k);
      } else if (k < i) {
        const double v = d[k * N + i];
        if (v < nnd[k] || (v == nnd[k] && static_cast<int32_t>(i) < nn[k])) {
          nnd[k] = v;
          nn[k] = static_cast<int32_t>(i);
        }
      }
    }
  }

  // Drawing positions: objects in the order of the expanded final cluster.
  third->Resize(2 * n - 1);
  std::vector<double> pos(2 * N, 0.0);
  std::vector<int32_t> stack{2 * n - 1};
  double next = 1;
  while (!stack.empty()) {
    const int32_t c = stack.back();
    stack.pop_back();
    if (c <= n) {
      pos[static_cast<size_t>(c)] = next++;
    } else {
      stack.push_back(right[static_cast<size_t>(c - n - 1)]);
      stack.push_back(left[static_cast<size_t>(c - n - 1)]);
    }
  }
  for (int32_t m = 1; m < n; ++m)
    pos[static_cast<size_t>(n + m)] =
        (pos[static_cast<size_t>(left[static_cast<size_t>(m - 1)])] +
         pos[static_cast<size_t>(right[static_cast<size_t>(m - 1)])]) /
        2;
  for (int32_t c = 1; c <= 2 * n - 1; ++c) third->SetVal(c, pos[static_cast<size_t>(c)]);
  return 0;
}

bool SingValDecomp(TMatrix* a, TMatrix* v, TVector* w) {
  if (a == nullptr || v == nullptr || w == nullptr) return false;
  const int64_t m0 = a->NrOfRows(), n = a->NrOfColumns();
  const int64_t m = std::max(m0, n);  // fewer rows than columns: padded with zero rows
  std::vector<double> at, wv, vt;
  try {
    at.assign(static_cast<size_t>(m * n), 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int64_t r = 0; r < m0; ++r)
    for (int64_t c = 0; c < n; ++c)
      at[static_cast<size_t>(c * m + r)] = a->Data()[static_cast<size_t>(r * n + c)];
  const bool ok = Svd(at, m, n, wv, vt);
  if (ok) {
    // Decreasing order, with U's and V's columns (rows of at and vt).
    std::vector<int64_t> order(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int64_t x, int64_t y) {
      return wv[static_cast<size_t>(x)] > wv[static_cast<size_t>(y)];
    });
    std::vector<double> at2(at.size()), vt2(vt.size()), w2(wv.size());
    for (int64_t k = 0; k < n; ++k) {
      const int64_t from = order[static_cast<size_t>(k)];
      w2[static_cast<size_t>(k)] = wv[static_cast<size_t>(from)];
      std::copy_n(at.begin() + from * m, m, at2.begin() + k * m);
      std::copy_n(vt.begin() + from * n, n, vt2.begin() + k * n);
    }
    at.swap(at2);
    vt.swap(vt2);
    wv.swap(w2);
  }
  if ((v->NrOfColumns() != n || v->NrOfRows() != n) &&
      !v->Resize(static_cast<int32_t>(n), static_cast<int32_t>(n)))
    return false;
  if (w->NrOfElem() != n && !w->Resize(static_cast<int32_t>(n))) return false;
  for (int64_t r = 0; r < m0; ++r)
    for (int64_t c = 0; c < n; ++c)
      a->SetVal(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1),
                at[static_cast<size_t>(c * m + r)]);
  for (int64_t r = 0; r < n; ++r)
    for (int64_t c = 0; c < n; ++c)
      v->SetVal(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1),
                vt[static_cast<size_t>(c * n + r)]);
  for (int64_t i = 0; i < n; ++i)
    w->SetVal(static_cast<int32_t>(i + 1), wv[static_cast<size_t>(i)]);
  return ok;
}

void SingValEquSolve(const TMatrix* u, const TMatrix* v, const TVector* w, const TVector* b,
                     TVector* x, TVector* fourth) {
  if (u == nullptr || v == nullptr || w == nullptr || b == nullptr || x == nullptr) return;
  const int32_t m = u->NrOfRows(), n = u->NrOfColumns();
  std::vector<double> t(static_cast<size_t>(n), 0.0);
  for (int32_t j = 1; j <= n; ++j) {
    const double wj = w->GetVal(j);
    if (wj == 0) continue;
    double s = 0;
    for (int32_t i = 1; i <= m; ++i) s += u->GetVal(j, i) * b->GetVal(i);
    t[static_cast<size_t>(j - 1)] = s / wj;
  }
  if (x->NrOfElem() != n && !x->Resize(n)) return;
  for (int32_t j = 1; j <= n; ++j) {
    double s = 0;
    for (int32_t k = 1; k <= n; ++k) s += v->GetVal(k, j) * t[static_cast<size_t>(k - 1)];
    x->SetVal(j, s);
  }
  if (fourth != nullptr && (fourth->NrOfElem() == n || fourth->Resize(n)))
    for (int32_t j = 1; j <= n; ++j) fourth->SetVal(j, t[static_cast<size_t>(j - 1)]);
}

bool MultiLinReg(TMatrix* x, const TVector* y, TVector* coef, TVector* second) {
  if (x == nullptr || y == nullptr || coef == nullptr || y->NrOfElem() < x->NrOfRows())
    return false;
  const int32_t n = x->NrOfColumns();
  TMatrix v(n, n);
  TVector w(n);
  if (!SingValDecomp(x, &v, &w)) return false;
  double top = 0;
  for (int32_t j = 1; j <= n; ++j) top = std::max(top, w.GetVal(j));
  for (int32_t j = 1; j <= n; ++j)
    if (w.GetVal(j) < 1.0E-8 * top) w.SetVal(j, 0);
  SingValEquSolve(x, &v, &w, y, coef, nullptr);
  if (second != nullptr) second->Clone(&w);
  return true;
}

}  // namespace vrx::math
