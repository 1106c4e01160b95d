#include "vrx/math/Distributions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vrx::math {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Convergence target of the series, continued fractions and bisections.
constexpr double kEps = 1.0E-8;
// Bounds of the root searches: halving a bracket from the largest double down
// to the smallest takes about 2100 steps, and widening grows it by half its
// width per step, so 2000 steps span the whole range. The bisection also
// stops once the interval can no longer shrink.
constexpr int kMaxBisect = 2200;
constexpr int kMaxWiden = 2000;

constexpr double kGammaCoeff[6] = {76.18009173,  -86.50532033,  24.01409822,
                                   -1.231739516, 0.00120858003, -0.00000536382};

constexpr double kKolmogSmirTable[20][5] = {
    {0.900, 0.925, 0.950, 0.975, 0.995}, {0.684, 0.726, 0.776, 0.842, 0.929},
    {0.565, 0.597, 0.642, 0.708, 0.828}, {0.494, 0.525, 0.564, 0.624, 0.733},
    {0.446, 0.474, 0.510, 0.565, 0.669}, {0.410, 0.436, 0.470, 0.521, 0.618},
    {0.381, 0.405, 0.438, 0.486, 0.577}, {0.358, 0.381, 0.411, 0.457, 0.543},
    {0.339, 0.360, 0.388, 0.432, 0.514}, {0.322, 0.342, 0.368, 0.410, 0.490},
    {0.307, 0.326, 0.352, 0.391, 0.468}, {0.295, 0.313, 0.338, 0.375, 0.450},
    {0.284, 0.302, 0.325, 0.361, 0.433}, {0.274, 0.292, 0.314, 0.349, 0.418},
    {0.266, 0.283, 0.304, 0.338, 0.404}, {0.258, 0.274, 0.295, 0.328, 0.392},
    {0.250, 0.266, 0.286, 0.318, 0.381}, {0.244, 0.259, 0.278, 0.309, 0.371},
    {0.237, 0.252, 0.272, 0.301, 0.363}, {0.231, 0.246, 0.264, 0.294, 0.356}};
constexpr double kKolmogSmirFactor[5] = {1.07, 1.14, 1.22, 1.36, 1.63};

// Series and continued fractions need about sqrt(a) terms once a is large;
// the bound leaves ample room for that and still ends every call.
int TermBound(double a, int atLeast) {
  const double n = 10.0 * std::sqrt(std::max(a, 0.0)) + 100.0;
  return n > 2.0E6 ? 2000000 : std::max(atLeast, static_cast<int>(n));
}

// Regularised incomplete gamma functions P(a, x) and Q(a, x) = 1 - P(a, x).
// Each branch computes the smaller one directly, so tails keep their
// relative accuracy instead of cancelling against 1.
struct GammaPQ {
  double P, Q;
};

GammaPQ IncompleteGamma(double a, double x) {
  if (!(x > 0) || !(a > 0)) return {0, 1};
  if (x == kInf) return {1, 0};
  const double g = std::exp(a * std::log(x) - x - LnGamma(a));
  if (x < a + 1) {
    double term = 1 / a, sum = term, ap = a;
    const int bound = TermBound(a, 1000);
    for (int i = 0; i < bound; ++i) {
      ap += 1;
      term *= x / ap;
      sum += term;
      if (std::fabs(term) < kEps * std::fabs(sum)) break;
    }
    const double p = std::min(g * sum, 1.0);
    return {p, 1 - p};
  }
  double a0 = 1, a1 = x, b0 = 0, b1 = 1, fac = 1, gOld = 0, G = 0;
  const int bound = TermBound(a, 99);
  for (int m = 1; m <= bound; ++m) {
    const double ana = m - a;
    a0 = (a1 + ana * a0) * fac;
    b0 = (b1 + ana * b0) * fac;
    const double anf = m * fac;
    a1 = x * a0 + anf * a1;
    b1 = x * b0 + anf * b1;
    if (a1 != 0) {
      fac = 1 / a1;
      G = b1 * fac;
      if (std::fabs((G - gOld) / G) < kEps) break;
      gOld = G;
    }
  }
  const double q = std::clamp(g * G, 0.0, 1.0);
  return {1 - q, q};
}

// Continued fraction of the incomplete beta function.
double BetaContFrac(double a, double b, double x) {
  double am = 1, bm = 1, az = 1;
  const double qab = a + b, qap = a + 1, qam = a - 1;
  double bz = 1 - qab * x / qap;
  const int bound = TermBound(std::max(a, b), 100);
  for (int m = 1; m <= bound; ++m) {
    const double em = m, tem = em + em;
    double d = em * (b - em) * x / ((qam + tem) * (a + tem));
    const double ap = az + d * am;
    const double bp = bz + d * bm;
    d = -(a + em) * (qab + em) * x / ((qap + tem) * (a + tem));
    const double app = ap + d * az;
    const double bpp = bp + d * bz;
    if (bpp == 0 || !std::isfinite(bpp)) break;  // keep the last finite estimate
    const double old = az;
    am = ap / bpp;
    bm = bp / bpp;
    az = app / bpp;
    bz = 1;
    if (std::fabs(az - old) < kEps * std::fabs(az)) break;
  }
  return az;
}

// Bisection of a non-decreasing F on [lo, hi] towards F(x) = p until
// |F(x) - p| < tol. Callers make tol relative to the nearer tail, so small
// and large probabilities get their quantiles to the same relative accuracy.
// When the integral cannot resolve p that finely, the point closest to p is
// returned.
template <class Fn>
double Bisect(const Fn& F, double p, double lo, double hi, double tol) {
  double best = 0.5 * lo + 0.5 * hi, bestErr = kInf;
  for (int it = 0; it < kMaxBisect; ++it) {
    const double x = 0.5 * lo + 0.5 * hi;
    const double f = F(x);
    const double err = std::fabs(f - p);
    if (err < bestErr) {
      best = x;
      bestErr = err;
    }
    if (err < tol) return x;
    if (!(x > lo && x < hi)) break;
    if (p < f) {
      hi = x;
    } else {
      lo = x;
    }
  }
  return best;
}

// Widens [lo, hi] until F(lo) < p < F(hi), then bisects between the tightest
// ends seen.
template <class Fn>
double BracketAndBisect(const Fn& F, double p, double lo, double hi) {
  bool haveHi = false, haveLo = false;
  double hiCand = 0, loCand = 0;
  double fLo = F(lo), fHi = F(hi);
  for (int it = 0; it < kMaxWiden && (p <= fLo || fHi <= p); ++it) {
    if (p <= fLo) {
      haveHi = true;
      hiCand = lo;
      lo -= std::fabs(hi - lo) / 2;
      fLo = F(lo);
    }
    if (fHi <= p) {
      haveLo = true;
      loCand = hi;
      hi += std::fabs(hi - lo) / 2;
      fHi = F(hi);
    }
    if (!std::isfinite(lo) || !std::isfinite(hi)) break;
  }
  if (haveHi) hi = hiCand;
  if (haveLo) lo = loCand;
  return Bisect(F, p, lo, hi, kEps * std::min(p, 1 - p));
}

bool IsProbability(double p) {
  return p > 0 && p < 1;
}

}  // namespace

double LnGamma(double x) {
  if (!(x > 0)) return 0;
  double s = 1;
  for (int j = 0; j < 6; ++j) s += kGammaCoeff[j] / (x + j);
  return (x - 0.5) * std::log(x + 4.5) - (x + 4.5) + std::log(2.5066282746310007 * s);
}

int32_t BinomCoeff(int32_t n, int32_t k) {
  if (k < 0 || k > n) return 0;
  // The rounded exponential of the log-gamma difference is off by one for
  // coefficients near the top of the Integer range, so the value is built
  // exactly: r * (n - k + i) / i stays an integer at every step.
  if (LnBinomCoeff(n, k) > 21.5) return 0;  // beyond 2^31 - 1 for certain
  const int64_t kk = std::min<int64_t>(k, static_cast<int64_t>(n) - k);
  int64_t r = 1;
  for (int64_t i = 1; i <= kk; ++i) {
    r = r * (static_cast<int64_t>(n) - kk + i) / i;
    if (r > std::numeric_limits<int32_t>::max()) return 0;
  }
  return static_cast<int32_t>(r);
}

double LnBinomCoeff(int32_t n, int32_t k) {
  if (k < 0 || k > n) return 0;
  const double dn = n, dk = k;
  return LnGamma(dn + 1) - LnGamma(dk + 1) - LnGamma(dn - dk + 1);
}

double LnBeta(double a, double b) {
  if (!(a >= 0) || !(b >= 0)) return 0;
  return LnGamma(a) + LnGamma(b) - LnGamma(a + b);
}

double IncompleteBeta(double x, double a, double b) {
  if (std::isnan(x) || x < 0) return 0;
  if (x > 1) return 1;
  if (!(a > 0) || !(b > 0)) return 0;
  if (x == 0) return 0;
  if (x == 1) return 1;
  const double bt =
      std::exp(LnGamma(a + b) - LnGamma(a) - LnGamma(b) + a * std::log(x) + b * std::log1p(-x));
  if (x < (a + 1) / (a + b + 2)) return std::clamp(bt * BetaContFrac(a, b, x) / a, 0.0, 1.0);
  return std::clamp(1 - bt * BetaContFrac(b, a, 1 - x) / b, 0.0, 1.0);
}

// ---- normal ---------------------------------------------------------------

double nDistriDensity(double x) {
  if (std::isnan(x)) return 0;
  return 0.3989422804014327 * std::exp(-0.5 * x * x);
}

double nDistriIntegral(double x) {
  if (std::isnan(x)) return 0;
  const GammaPQ g = IncompleteGamma(0.5, 0.5 * x * x);
  return x > 0 ? 0.5 * (1 + g.P) : 0.5 * g.Q;
}

double nDistriQuantile(double p) {
  if (!IsProbability(p)) return 0;
  // Rational start value; the tail probability is taken directly rather than
  // as 1 - (1 - p), which would lose it for small p.
  const double s = p < 0.5 ? -1 : 1;
  const double tail = p < 0.5 ? p : 1 - p;
  const double t = std::sqrt(-2 * std::log(tail));
  const double z0 = s * (t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                                 (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t));
  const double d = std::max(std::fabs(z0), 0.1);
  return Bisect(nDistriIntegral, p, z0 - 0.1 * d, z0 + 0.1 * d, kEps * std::min(p, 1 - p));
}

// ---- chi-square -----------------------------------------------------------

double Chi2DistriDensity(double x, int32_t nu) {
  if (nu < 1 || !(x > 0) || x == kInf) return 0;
  const double h = 0.5 * nu;
  return std::exp((h - 1) * std::log(x) - 0.5 * x - h * std::log(2.0) - LnGamma(h));
}

double chi2DistriIntegral(double x, int32_t nu) {
  if (nu < 1 || !(x > 0)) return 0;
  return IncompleteGamma(0.5 * nu, 0.5 * x).P;
}

double chi2DistriQuantile(double p, int32_t nu) {
  if (!IsProbability(p) || nu < 1) return 0;
  const double z = nDistriQuantile(p);
  const double v = 2.0 / (9.0 * nu);
  const double c = 1 - v + z * std::sqrt(v);
  const double x0 = std::max(0.0, nu * c * c * c);
  const double d = std::max(std::fabs(x0), 0.1);
  return BracketAndBisect([nu](double x) { return chi2DistriIntegral(x, nu); }, p, x0 - 0.2 * d,
                          x0 + 0.2 * d);
}

// ---- Student t ------------------------------------------------------------

double tDistriDensity(double t, int32_t nu) {
  if (nu < 1 || std::isnan(t)) return 0;
  const double n = nu;
  return std::exp(LnGamma(0.5 * (n + 1)) - std::log(std::sqrt(n * M_PI)) - LnGamma(0.5 * n) -
                  0.5 * (n + 1) * std::log1p(t * t / n));
}

double tDistriIntegral(double t, int32_t nu) {
  if (nu < 1 || std::isnan(t)) return 0;
  const double n = nu;
  const double B = IncompleteBeta(n / (n + t * t), 0.5 * n, 0.5);
  return t <= 0 ? 0.5 * B : 1 - 0.5 * B;
}

double tDistriQuantile(double p, int32_t nu) {
  if (!IsProbability(p) || nu < 1) return 0;
  const double z = nDistriQuantile(p < 0.5 ? 1 - p : p);
  const double n = nu, n2 = n * n, n3 = n2 * n, n4 = n3 * n, z2 = z * z;
  double x0 = z *
              (z2 * (z2 * (z2 * (79 * z2 + 776 + 720 * n) + 1482 + 4560 * n + 4800 * n2) - 1920 +
                     4080 * n + 15360 * n2 + 23040 * n3) -
               945 - 3600 * n + 2880 * n2 + 23040 * n3 + 92160 * n4) /
              (92160 * n4);
  if (p < 0.5) x0 = -x0;
  const double d = std::max(std::fabs(x0), 0.1);
  return BracketAndBisect([nu](double t) { return tDistriIntegral(t, nu); }, p, x0 - 0.1 * d,
                          x0 + 0.1 * d);
}

// ---- F --------------------------------------------------------------------

double FDistriDensity(double x, int32_t nu1, int32_t nu2) {
  if (nu1 < 1 || nu2 < 1 || !(x > 0) || x == kInf) return 0;
  const double m = nu1, n = nu2;
  return std::exp(LnGamma(0.5 * (m + n)) - LnGamma(0.5 * m) - LnGamma(0.5 * n) +
                  0.5 * m * std::log(m / n) + (0.5 * m - 1) * std::log(x) -
                  0.5 * (m + n) * std::log1p(m * x / n));
}

double FDistriIntegral(double x, int32_t nu1, int32_t nu2) {
  if (nu1 < 1 || nu2 < 1 || !(x > 0)) return 0;
  const double m = nu1, n = nu2;
  if (x == kInf) return 1;
  // 1 - I_{n/(n+mx)}(n/2, m/2) written as I_{mx/(n+mx)}(m/2, n/2): the same
  // value without cancelling the lower tail against 1.
  return IncompleteBeta(m * x / (n + m * x), 0.5 * m, 0.5 * n);
}

namespace {

// Upper tail 1 - FDistriIntegral(x, m, n), computed directly.
double FUpperTail(double x, int32_t m, int32_t n) {
  if (!(x > 0)) return 1;
  if (x == kInf) return 0;
  return IncompleteBeta(n / (n + m * x), 0.5 * n, 0.5 * m);
}

// Solves FDistriIntegral(x, m, n) = 1 - q from the normal-approximation start.
// The equation is solved on the upper tail q itself: for small q the integral
// near 1 could not resolve it, and 1 - (1 - q) would already have lost it.
double FSolve(double q, int32_t m, int32_t n) {
  const double z = -nDistriQuantile(q);  // the quantile of 1 - q, by symmetry
  const double rm = 1.0 / m, rn = 1.0 / n;
  const double h = 2 / (rm + rn);
  const double lambda = (z * z - 3) / 6;
  const double w = z * std::sqrt(h + lambda) / h - (rm - rn) * (lambda + 5.0 / 6 - 2 / (3 * h));
  const double x0 = std::exp(2 * w);
  // Q falls as x grows, so -Q rises: bisect -Q(x) towards -q.
  auto G = [m, n](double x) { return -FUpperTail(x, m, n); };
  double lo = std::max(0.0, x0 - 0.1 * x0), hi = x0 + 0.1 * x0;
  bool haveHi = false, haveLo = false;
  double hiCand = 0, loCand = 0;
  double qLo = -G(lo), qHi = -G(hi);
  for (int it = 0; it < kMaxWiden && (qLo <= q || qHi >= q); ++it) {
    if (qLo <= q) {
      haveHi = true;
      hiCand = lo;
      lo -= std::fabs(hi - lo) / 2;
      qLo = -G(lo);
    }
    if (qHi >= q) {
      haveLo = true;
      loCand = hi;
      hi += std::fabs(hi - lo) / 2;
      qHi = -G(hi);
    }
    if (!std::isfinite(hi)) break;
  }
  if (haveHi) hi = hiCand;
  if (haveLo) lo = loCand;
  return Bisect(G, -q, lo, hi, kEps * q);
}

}  // namespace

double FDistriQuantile(double p, int32_t nu1, int32_t nu2) {
  if (!IsProbability(p) || nu1 < 1 || nu2 < 1) return 0;
  if (p >= 0.5) return FSolve(1 - p, nu1, nu2);
  const double x = FSolve(p, nu2, nu1);
  return x > 0 ? 1 / x : 0;
}

// ---- other ----------------------------------------------------------------

double WeibullDensity(double x, double shape, double scale) {
  if (!(x > 0) || !(shape > 0) || !(scale > 0) || x == kInf) return 0;
  const double r = std::pow(x / scale, shape);
  return std::exp(std::log(shape) + (shape - 1) * std::log(x) - shape * std::log(scale) - r);
}

double CalcFishQ(double mean1, double mean2, double sd1, double sd2) {
  double den = sd1 * sd1 + sd2 * sd2;
  if (den < 1.0E-6) den = 1.0E-6;
  const double d = mean1 - mean2;
  return d * d / den;
}

double KolmogSmir1SampleTestStat(int32_t n, TSignifLevel level) {
  const int col = static_cast<int>(level);
  if (col < 0 || col > 4 || n < 1) return -1;
  if (n <= 20) return kKolmogSmirTable[n - 1][col];
  return kKolmogSmirFactor[col] / std::sqrt(static_cast<double>(n));
}

}  // namespace vrx::math
