// Transforms whose length is not a power of two. Lengths made of small prime
// factors run a self-sorting mixed-radix transform (no bit reversal, one
// scratch block); lengths with a large prime factor are turned into a
// circular convolution of power-of-two length by the chirp-z identity
// kn = (k^2 + n^2 - (k - n)^2) / 2, which keeps the cost at O(n log n).
#include <cmath>
#include <cstring>
#include <utility>

#include "vrx/math/Fourier_internal.h"

namespace vrx::math::detail {

namespace {

constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;

bool IsPowerOfTwo(size_t n) {
  return n != 0 && (n & (n - 1)) == 0;
}

int Log2(size_t n) {
  int l = 0;
  while ((size_t(1) << l) < n) ++l;
  return l;
}

// Factors for the mixed-radix passes, 4s first (fewest passes); empty when a
// prime factor is too large for the direct small transforms.
std::vector<size_t> FactorRadices(size_t n) {
  std::vector<size_t> r;
  while (n % 4 == 0) {
    r.push_back(4);
    n /= 4;
  }
  for (size_t p = 2; p <= kMaxDirectRadix && n > 1; ++p)
    while (n % p == 0) {
      r.push_back(p);
      n /= p;
    }
  if (n != 1) r.clear();
  return r;
}

inline void Mul(double ar, double ai, double br, double bi, double& re, double& im) {
  re = ar * br - ai * bi;
  im = ar * bi + ai * br;
}

}  // namespace

FftAnyPlan::FftAnyPlan(size_t n) : n_(n) {
  if (IsPowerOfTwo(n)) {
    pow2_ = std::make_unique<FftPlan>(Log2(n));
    return;
  }
  radices_ = FactorRadices(n);
  if (!radices_.empty()) {
    // e^{2 pi i k/n} in extended precision; the upper half mirrors the lower.
    roots_.resize(2 * n);
    for (size_t k = 0; 2 * k <= n; ++k) {
      const long double a = kTwoPi * static_cast<long double>(k) / static_cast<long double>(n);
      roots_[2 * k] = static_cast<double>(std::cos(a));
      roots_[2 * k + 1] = static_cast<double>(std::sin(a));
      if (k != 0) {
        roots_[2 * (n - k)] = roots_[2 * k];
        roots_[2 * (n - k) + 1] = -roots_[2 * k + 1];
      }
    }
    work_.resize(2 * n);
    return;
  }
  size_t m = 1;
  while (m < 2 * n - 1) m <<= 1;
  chirpLen_ = m;
  pow2_ = std::make_unique<FftPlan>(Log2(m));
  // c_k = e^{+i pi k^2/n}; k^2 is reduced modulo 2n exactly in integers, so
  // the angle stays small and accurate for every k.
  chirp_.resize(2 * n);
  for (size_t k = 0; k < n; ++k) {
    const unsigned __int128 sq = static_cast<unsigned __int128>(k) * k;
    const size_t r = static_cast<size_t>(sq % (2 * n));
    const long double a = kTwoPi * static_cast<long double>(r) / (2.0L * n);
    chirp_[2 * k] = static_cast<double>(std::cos(a));
    chirp_[2 * k + 1] = static_cast<double>(std::sin(a));
  }
  // Kernel b_j = conj(c_|j|) for j = -(n-1)..n-1, wrapped modulo m.
  kernel_.assign(2 * m, 0.0);
  for (size_t k = 0; k < n; ++k) {
    kernel_[2 * k] = chirp_[2 * k];
    kernel_[2 * k + 1] = -chirp_[2 * k + 1];
    if (k != 0) {
      kernel_[2 * (m - k)] = chirp_[2 * k];
      kernel_[2 * (m - k) + 1] = -chirp_[2 * k + 1];
    }
  }
  pow2_->Forward(kernel_.data());
  work_.resize(2 * m);
}

FftAnyPlan::~FftAnyPlan() = default;

void FftAnyPlan::Forward(double* d, const double* src) const {
  if (pow2_ && chirpLen_ == 0) {
    pow2_->Forward(d, src);
    return;
  }
  if (src != nullptr && src != d) std::memcpy(d, src, 2 * n_ * sizeof(double));
  if (!radices_.empty())
    MixedRadix(d);
  else
    Chirp(d);
}

void FftAnyPlan::Inverse(double* d) const {
  if (pow2_ && chirpLen_ == 0) {
    pow2_->Inverse(d);
    return;
  }
  // The conjugate of the forward transform of the conjugate, scaled.
  for (size_t k = 0; k < n_; ++k) d[2 * k + 1] = -d[2 * k + 1];
  Forward(d);
  const double s = 1.0 / static_cast<double>(n_);
  for (size_t k = 0; k < n_; ++k) {
    d[2 * k] *= s;
    d[2 * k + 1] *= -s;
  }
}

// Stockham passes: pass with radix R and span s (the product of the radices
// before it) reads the R values j + r n/R, twists them by w^(r (j mod s)) with
// w = e^{2 pi i/(s R)}, transforms them by a direct R-point sum and writes
// them to (j div s) s R + (j mod s) + k s. The result ends in natural order.
void FftAnyPlan::MixedRadix(double* d) const {
  const size_t n = n_;
  double* src = d;
  double* dst = work_.data();
  const double* w = roots_.data();
  double vr[kMaxDirectRadix], vi[kMaxDirectRadix];
  size_t s = 1;
  for (size_t R : radices_) {
    const size_t stride = n / R;        // distance of a pass's inputs
    const size_t twStep = n / (s * R);  // root index of w
    for (size_t j = 0; j < stride; ++j) {
      const size_t jm = j % s;
      for (size_t r = 0; r < R; ++r) {
        const double* x = src + 2 * (j + r * stride);
        if (r == 0 || jm == 0) {
          vr[r] = x[0];
          vi[r] = x[1];
        } else {
          const size_t e = (jm * twStep * r) % n;
          Mul(x[0], x[1], w[2 * e], w[2 * e + 1], vr[r], vi[r]);
        }
      }
      double* out = dst + 2 * ((j / s) * s * R + jm);
      if (R == 4) {
        // e^{+i pi/2} = i: no multiplications.
        const double t0r = vr[0] + vr[2], t0i = vi[0] + vi[2];
        const double t1r = vr[0] - vr[2], t1i = vi[0] - vi[2];
        const double t2r = vr[1] + vr[3], t2i = vi[1] + vi[3];
        const double t3r = vr[1] - vr[3], t3i = vi[1] - vi[3];
        out[0] = t0r + t2r, out[1] = t0i + t2i;
        out[2 * s] = t1r - t3i, out[2 * s + 1] = t1i + t3r;
        out[4 * s] = t0r - t2r, out[4 * s + 1] = t0i - t2i;
        out[6 * s] = t1r + t3i, out[6 * s + 1] = t1i - t3r;
      } else if (R == 2) {
        out[0] = vr[0] + vr[1], out[1] = vi[0] + vi[1];
        out[2 * s] = vr[0] - vr[1], out[2 * s + 1] = vi[0] - vi[1];
      } else {
        for (size_t k = 0; k < R; ++k) {
          double yr = vr[0], yi = vi[0];
          for (size_t r = 1; r < R; ++r) {
            const size_t e = ((r * k) % R) * stride;  // e^{2 pi i rk/R}
            yr += vr[r] * w[2 * e] - vi[r] * w[2 * e + 1];
            yi += vr[r] * w[2 * e + 1] + vi[r] * w[2 * e];
          }
          out[2 * k * s] = yr;
          out[2 * k * s + 1] = yi;
        }
      }
    }
    s *= R;
    std::swap(src, dst);
  }
  if (src != d) std::memcpy(d, src, 2 * n * sizeof(double));
}

void FftAnyPlan::Chirp(double* d) const {
  const size_t n = n_, m = chirpLen_;
  double* a = work_.data();
  const double* c = chirp_.data();
  for (size_t k = 0; k < n; ++k)
    Mul(d[2 * k], d[2 * k + 1], c[2 * k], c[2 * k + 1], a[2 * k], a[2 * k + 1]);
  std::memset(a + 2 * n, 0, 2 * (m - n) * sizeof(double));
  pow2_->Forward(a);
  const double* b = kernel_.data();
  for (size_t k = 0; k < m; ++k) {
    double re, im;
    Mul(a[2 * k], a[2 * k + 1], b[2 * k], b[2 * k + 1], re, im);
    a[2 * k] = re;
    a[2 * k + 1] = im;
  }
  pow2_->Inverse(a);
  for (size_t k = 0; k < n; ++k)
    Mul(a[2 * k], a[2 * k + 1], c[2 * k], c[2 * k + 1], d[2 * k], d[2 * k + 1]);
}

}  // namespace vrx::math::detail
