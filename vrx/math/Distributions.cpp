#include "vrx/math/Distributions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vrx::math {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kLnSqrt2Pi = 0.91893853320467274178;
// Guards the continued fractions (modified Lentz) against a zero divisor.
constexpr double kTiny = 1.0E-300;
// Relative size of the last term or factor at which a series or continued
// fraction has converged: below the rounding of a double.
constexpr double kConverged = 1.0E-16;
// Iteration bound of the root searches: a bracket grows or shrinks by a
// factor that doubles each step, so the whole double range is crossed in
// about twelve steps; Newton steps and bisection take the rest.
constexpr int kMaxSolve = 400;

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

// Series and continued fractions need a few times sqrt(a) terms once a is
// large; the bound leaves ample room for that and still ends every call.
int TermBound(double a) {
  const double n = 20.0 * std::sqrt(std::max(a, 0.0)) + 300.0;
  return n > 4.0E6 ? 4000000 : static_cast<int>(n);
}

double LogGammaPositive(double x) {
  int sign = 0;
  return lgamma_r(x, &sign);  // the reentrant form: no shared sign variable
}

// ln Gamma(z) minus Stirling's formula (z - 1/2) ln z - z + ln sqrt(2 pi).
// Gamma ratios are built from it so that the large terms cancel exactly on
// paper instead of in floating point.
double StirlingError(double z) {
  if (z < 10) return LogGammaPositive(z) - ((z - 0.5) * std::log(z) - z + kLnSqrt2Pi);
  const double r = 1 / z, r2 = r * r;
  return r *
         (1.0 / 12 -
          r2 * (1.0 / 360 -
                r2 * (1.0 / 1260 -
                      r2 * (1.0 / 1680 - r2 * (1.0 / 1188 - r2 * (691.0 / 360360 - r2 / 156.0))))));
}

// ln(1 + t) - t without cancellation for small t (t > -1).
double Log1pMx(double t) {
  if (!(std::fabs(t) <= 0.5)) return std::log1p(t) - t;
  // ln(1 + t) = 2 atanh(r) with r = t / (2 + t), and t - 2r = r t.
  const double r = t / (2 + t), r2 = r * r;
  double s = 0, power = r2;
  for (int k = 3; k < 100; k += 2) {
    const double add = power / k;
    s += add;
    if (add <= kConverged * s) break;
    power *= r2;
  }
  return r * (2 * s - t);
}

// ln B(a, b) for a, b > 0, accurate also when a or b is huge.
double LogBetaAccurate(double a, double b) {
  const double c = a + b;
  if (c < 20) return LogGammaPositive(a) + LogGammaPositive(b) - LogGammaPositive(c);
  return kLnSqrt2Pi - (a - 0.5) * std::log1p(b / a) - (b - 0.5) * std::log1p(a / b) -
         0.5 * std::log(c) + StirlingError(a) + StirlingError(b) - StirlingError(c);
}

// ln(x^a e^-x / Gamma(a)): the factor in front of the incomplete gamma
// series and continued fraction, free of the cancellation between a ln x,
// x and ln Gamma(a) that costs digits once a or x is large.
double LogGammaPrefix(double a, double x) {
  const double d = x - a;
  double main;
  if (std::fabs(d) < 0.5 * a) {
    main = a * Log1pMx(d / a);
  } else {
    const double r = x / a;
    const double lr = (r > std::numeric_limits<double>::min() && r < kInf)
                          ? std::log(r)
                          : std::log(x) - std::log(a);
    main = a * lr - d;
  }
  return main + 0.5 * std::log(a / (2 * M_PI)) - StirlingError(a);
}

// ln(x^a y^b / B(a, b)) with y = 1 - x given by the caller, who usually
// knows it more exactly than 1 - x would be. Written around the mean
// a / (a + b) so that both remaining terms are <= 0 and nothing cancels.
double LogBetaPrefix(double a, double b, double x, double y) {
  const double c = a + b;
  if (c < 20) {
    return a * std::log(x) + b * std::log(y) -
           (LogGammaPositive(a) + LogGammaPositive(b) - LogGammaPositive(c));
  }
  const double w = std::fma(x, b, -y * a);  // x (a + b) - a
  const double t1 = w / a, t2 = -w / b;
  const double u =
      std::fabs(t1) <= 0.5 ? a * Log1pMx(t1) : a * (std::log(x) + std::log1p(b / a)) - w;
  const double v =
      std::fabs(t2) <= 0.5 ? b * Log1pMx(t2) : b * (std::log(y) + std::log1p(a / b)) + w;
  return u + v + 0.5 * (std::log(a) + std::log(b) - std::log(c)) - kLnSqrt2Pi - StirlingError(a) -
         StirlingError(b) + StirlingError(c);
}

// exp(lnFactor) * mult without underflowing the factor on its own.
double ScaledExp(double lnFactor, double mult) {
  if (lnFactor > -700) return std::exp(lnFactor) * mult;
  return mult > 0 ? std::exp(lnFactor + std::log(mult)) : 0;
}

// Lower and upper tail of a distribution, each computed to its own relative
// accuracy (the smaller one directly, never as 1 minus the larger), and the
// log of the prefactor shared with the density.
struct Tails {
  double lower, upper, lnPrefix;
};

// Regularised incomplete gamma functions P(a, x) and Q(a, x).
Tails GammaTails(double a, double x) {
  if (!(x > 0)) return {0, 1, -kInf};
  if (x == kInf) return {1, 0, -kInf};
  const double lp = LogGammaPrefix(a, x);
  // The tails of 1/2 (one degree of freedom of chi-square, and Student t
  // through the incomplete beta) are erf and erfc of sqrt(x): full accuracy,
  // much cheaper than the series and the fraction.
  if (a == 0.5) {
    const double r = std::sqrt(x);
    return {std::erf(r), std::erfc(r), lp};
  }
  const int bound = TermBound(a);
  if (x < a + 1) {
    // P = prefix / a * (1 + x/(a+1) + x^2/((a+1)(a+2)) + ...)
    double term = 1, sum = 1;
    for (int k = 1; k <= bound; ++k) {
      term *= x / (a + k);
      sum += term;
      if (term <= kConverged * sum) break;
    }
    const double p = std::min(ScaledExp(lp, sum / a), 1.0);
    return {p, 1 - p, lp};
  }
  // Q = prefix / (x + 1 - a - 1(1 - a) / (x + 3 - a - 2(2 - a) / ...))
  double bn = x + 1 - a, c = 1 / kTiny, d = 1 / bn, h = d;
  for (int i = 1; i <= bound; ++i) {
    const double an = -i * (i - a);
    bn += 2;
    d = an * d + bn;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = bn + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1) <= kConverged) break;
  }
  const double q = std::min(ScaledExp(lp, h), 1.0);
  return {1 - q, q, lp};
}

// Continued fraction of the incomplete beta function (even and odd steps).
double BetaContFrac(double a, double b, double x, double y) {
  const double qab = a + b, qap = a + 1, qam = a - 1;
  // 1 - (a + b) x / (a + 1) cancels when x is near 1; from y = 1 - x it is exact.
  double c = 1, d = x > 0.5 ? (1 - b + qab * y) / qap : 1 - qab * x / qap;
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1 / d;
  double h = d;
  const int bound = TermBound(std::max(a, b));
  for (int m = 1; m <= bound; ++m) {
    const double em = m, m2 = 2.0 * m;
    double aa = em * (b - em) * x / ((qam + m2) * (a + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    h *= d * c;
    aa = -(a + em) * (qab + em) * x / ((a + m2) * (qap + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1) <= kConverged) break;
  }
  return h;
}

// Sum of (a + b)_k / (a + 1)_k x^k, the power series of I_x(a, b) without its
// prefactor: all terms positive, so it keeps full accuracy on either side of
// the mean. Returns 0 when it would need more terms than the bound.
double BetaPowerSeries(double a, double b, double x) {
  const double peak = x * (a + b);
  const int bound = TermBound(peak) + static_cast<int>(std::min(2 * peak, 4.0E6));
  double term = 1, sum = 1;
  for (int k = 0; k < bound; ++k) {
    const double ratio = x * (a + b + k) / (a + 1 + k);
    term *= ratio;
    sum += term;
    if (ratio < 1 && term <= kConverged * sum) return sum;
    if (!std::isfinite(sum)) return 0;
  }
  return 0;
}

// ln(sinh(v/2) / (v/2)) = sum over k >= 1 of kLnSinhc[k - 1] v^(2k), the
// coefficients B_2k / (2k (2k)!). They fall like (2 pi)^-2k, so for
// v <= 1.5 the terms left out are below 1E-17.
constexpr double kLnSinhc[] = {
    0.041666666666666664,    -0.00034722222222222224, 5.5114638447971785e-06,
    -1.0333994708994709e-07, 2.08767569878681e-09,    -4.4034917822395777e-11,
    9.5589546647747697e-13,  -2.1185501852016142e-14, 4.770034475709914e-16,
    -1.0874343492790309e-17, 2.5040921947091955e-19,  -5.8143602857552179e-21};
constexpr int kLnSinhcTerms = sizeof kLnSinhc / sizeof kLnSinhc[0];
constexpr int kMaxExpansionTerms = 30;

// The expansion below needs a large a, u = -ln x at most 1.5 and
// (b - 1) ln(sinh(v/2) / (v/2)) small over the part of v that matters
// (v up to u in the tail, about (b + 2) / T near the centre): its terms then
// fall at least twentyfold each. That takes in Student t from 1000 degrees
// of freedom on, and F with a few degrees of freedom on one side and many on
// the other: where the continued fraction, whose terms depend on the digits
// of 1 - x, runs long and loses accuracy.
// Below b = 1/2 the upper gamma tail of b would come as 1 - P(b, z) while it
// is small, so those (no distribution here has them) keep the fraction.
constexpr double kLargeA = 500;
bool LargeAExpansionFits(double a, double b, double u) {
  if (!(a >= kLargeA && a < kInf) || !(b >= 0.5) || !(u <= 1.5)) return false;
  const double r = (b + 2) / (a + 0.5 * (b - 1));
  return std::fabs(b - 1) * (u * u + r * r) <= 24 * 0.05;
}

// I_x(a, b) and 1 - I_x(a, b) for a large and b small, from u = -ln x.
// With x = e^-v the integrand of I_x is v^(b-1) e^(-T v) h(v), where
// T = a + (b - 1)/2 and h(v) = (sinh(v/2) / (v/2))^(b-1) is even and close
// to 1. Expanding h(v) = sum e_j v^(2j) term by term gives
//   I_x = Gamma(a+b) / (Gamma(a) T^b) * sum e_j (b)_2j / T^2j Q(b + 2j, T u)
// and the same sum over P(b + 2j, T u) for 1 - I_x: incomplete gamma
// functions of the small parameter b, which keep their full accuracy
// however large a is.
Tails BetaTailsLargeA(double a, double b, double u) {
  const double T = a + 0.5 * (b - 1), z = T * u;
  // Sum over the smaller gamma tail, with Q(s + 1) = Q(s) + D(s) and
  // P(s + 1) = P(s) - D(s), D(s) = z^s e^-z / Gamma(s + 1). The subtraction
  // in P costs at most the rounding of P(b), and those terms are weighted
  // by e_j (b)_2j / T^2j, far below 1.
  const Tails g = GammaTails(b, z);
  const bool upperSide = g.upper <= g.lower;
  double r = upperSide ? g.upper : g.lower;
  double d = ScaledExp(g.lnPrefix, 1 / b), s = b;
  double sum = r, weight = 1;  // weight = (b)_2j / T^2j
  // e_j of h(v) = exp((b - 1) ln(sinh(v/2) / (v/2))), as the power series of
  // an exponential: e_n = (b - 1) / n * sum k l_k e_(n-k).
  double e[kMaxExpansionTerms + 1] = {1};
  int small = 0;
  for (int j = 1; j <= kMaxExpansionTerms && small < 2; ++j) {
    double acc = 0;
    for (int k = 1; k <= std::min(j, kLnSinhcTerms); ++k) acc += k * kLnSinhc[k - 1] * e[j - k];
    e[j] = (b - 1) * acc / j;
    for (int i = 0; i < 2; ++i) {
      r = upperSide ? r + d : std::max(r - d, 0.0);
      d *= z / (s + 1);
      s += 1;
    }
    weight *= (s - 2) * (s - 1) / (T * T);
    const double term = e[j] * weight * r;
    sum += term;
    // Two negligible terms in a row: a single one may be a sign change of e_j.
    small = std::fabs(term) <= kConverged * 0.01 * std::fabs(sum) ? small + 1 : 0;
  }
  // ln(Gamma(a + b) / (Gamma(a) T^b)), of order b^3 / a^2: from Stirling's
  // formula with the large terms cancelled on paper.
  const double lnRatio = (a - 0.5) * std::log1p(b / a) - b + b * std::log1p(0.5 * (b + 1) / T) +
                         StirlingError(a + b) - StirlingError(a);
  const double tail = std::min(std::exp(lnRatio) * sum, 1.0);
  // The upper gamma tail belongs to I_x, the lower one to 1 - I_x.
  return upperSide ? Tails{tail, 1 - tail, -kInf} : Tails{1 - tail, tail, -kInf};
}

// I_x(a, b) and 1 - I_x(a, b), with y = 1 - x.
Tails BetaTails(double a, double b, double x, double y) {
  if (!(x > 0)) return {0, 1, -kInf};
  if (!(y > 0)) return {1, 0, -kInf};
  // One parameter large and the other small: the expansion in -ln x (or in
  // -ln y with the roles exchanged), u formed from the side that keeps its
  // digits.
  if (a >= b) {
    const double u = x < 0.5 ? -std::log(x) : -std::log1p(-y);
    if (LargeAExpansionFits(a, b, u)) {
      Tails t = BetaTailsLargeA(a, b, u);
      t.lnPrefix = LogBetaPrefix(a, b, x, y);
      return t;
    }
  } else {
    const double u = y < 0.5 ? -std::log(y) : -std::log1p(-x);
    if (LargeAExpansionFits(b, a, u)) {
      const Tails t = BetaTailsLargeA(b, a, u);
      return {t.upper, t.lower, LogBetaPrefix(a, b, x, y)};
    }
  }
  const double lp = LogBetaPrefix(a, b, x, y);
  if (x < (a + 1) / (a + b + 2)) {
    const double lower = std::min(ScaledExp(lp, BetaContFrac(a, b, x, y) / a), 1.0);
    return {lower, 1 - lower, lp};
  }
  // Above the mean with y near 1 (a small, b large) the continued fraction in
  // y loses the digits of x = 1 - y; while the upper tail is not small, the
  // power series in x gives the lower tail exactly and the upper by difference.
  if (x < 0.5) {
    const double sum = BetaPowerSeries(a, b, x);
    if (sum > 0) {
      const double lower = std::min(ScaledExp(lp, sum / a), 1.0);
      if (lower <= 0.999) return {lower, 1 - lower, lp};
    }
  }
  const double upper = std::min(ScaledExp(lp, BetaContFrac(b, a, y, x) / b), 1.0);
  return {1 - upper, upper, lp};
}

// One step of a root search: h(x) rises through 0 at the root; dh = h'(x).
struct Step {
  double h, dh;
};

// Root of a rising h from a start value: widen a bracket around x0 (on the
// positive axis by factors, elsewhere by steps), then Newton steps kept
// inside the bracket, with bisection when a step leaves it or stalls. The
// quantiles use h = ln(tail) - ln(target), which is nearly linear far out in
// the tails, so Newton converges in a few steps there too.
template <class Fn>
double FindRoot(const Fn& f, double x0, bool positiveAxis) {
  Step s = f(x0);
  if (s.h == 0) return x0;
  double lo = x0, hi = x0, last = x0;
  double factor = 2, width = std::max(1.0, std::fabs(x0));
  for (int it = 0; it < kMaxSolve; ++it) {
    if (s.h < 0) {
      lo = hi;
      double next = positiveAxis ? hi * factor : hi + width;
      if (!std::isfinite(next)) next = std::numeric_limits<double>::max();
      if (next == hi) return hi;  // the root lies beyond the largest double
      hi = next;
      s = f(last = hi);
      if (s.h >= 0) break;
    } else {
      hi = lo;
      double next = positiveAxis ? lo / factor : lo - width;
      if (!std::isfinite(next)) next = std::numeric_limits<double>::lowest();
      if (next == lo) return lo;
      lo = next;
      if (positiveAxis && lo == 0) break;  // the root is below the smallest double
      s = f(last = lo);
      if (s.h <= 0) break;
    }
    factor *= factor > 1.0E150 ? 1 : factor;
    width *= 2;
  }
  if (s.h == 0) return last;
  double x = (x0 > lo && x0 < hi) ? x0 : lo + 0.5 * (hi - lo);
  double lastH = kInf;
  bool bisectNext = false, wasNewton = false;
  for (int it = 0; it < kMaxSolve; ++it) {
    s = f(x);
    if (s.h == 0) return x;
    if (s.h < 0) {
      lo = x;
    } else {
      hi = x;
    }
    // A Newton step that did not halve |h| is making slow progress: bisect once.
    if (wasNewton && std::fabs(s.h) > 0.5 * lastH) bisectNext = true;
    lastH = std::fabs(s.h);
    const double newton = x - s.h / s.dh;
    wasNewton = false;
    if (!bisectNext && newton > lo && newton < hi) {
      const double dx = newton - x;
      x = newton;
      wasNewton = true;
      if (std::fabs(dx) <= 4.0E-16 * std::fabs(x)) return x;
      continue;
    }
    bisectNext = false;
    const double mid = (positiveAxis && lo > 0 && hi > 4 * lo) ? std::sqrt(lo) * std::sqrt(hi)
                                                               : lo + 0.5 * (hi - lo);
    if (!(mid > lo && mid < hi)) return x;  // the bracket is down to adjacent doubles
    x = mid;
  }
  return x;
}

// h for a quantile: ln(tail) - ln(target), oriented to rise with x.
// lnDensityOverTail is ln(f(x) / tail).
Step TailStep(double tail, double lnDensity, double lnTarget, bool tailRises) {
  const double lt = std::log(tail);
  const double g = std::exp(lnDensity - lt);
  return tailRises ? Step{lt - lnTarget, g} : Step{lnTarget - lt, g};
}

bool IsProbability(double p) {
  return p > 0 && p < 1;
}

// F distribution: the beta argument mx / (n + mx) and its complement
// n / (n + mx), each formed directly so neither rounds to 0 or 1 early.
struct BetaArgs {
  double x, y;
};
BetaArgs FArgs(double x, double m, double n) {
  const double s = m * x / n;
  if (s <= 1) return {s / (1 + s), 1 / (1 + s)};
  const double r = std::isfinite(s) ? 1 / s : n / x / m;
  return {1 / (1 + r), r / (1 + r)};
}

// Below this the small side of a beta argument would be subnormal; the
// leading series term x^a / (a B(a, b)) is then the whole tail, taken in logs.
constexpr double kTinyArg = 1.0E-280;

Tails FTails(double x, double m, double n) {
  const double a = 0.5 * m, b = 0.5 * n;
  const double s = m * x / n;
  if (s < kTinyArg) {
    const double lp = a * (std::log(m) + std::log(x) - std::log(n)) - LogBetaAccurate(a, b);
    const double lower = ScaledExp(lp, 1 / a);
    return {lower, 1 - lower, lp};
  }
  if (s > 1 / kTinyArg) {
    const double lp = b * (std::log(n) - std::log(m) - std::log(x)) - LogBetaAccurate(a, b);
    const double upper = ScaledExp(lp, 1 / b);
    return {1 - upper, upper, lp};
  }
  const BetaArgs ab = FArgs(x, m, n);
  return BetaTails(a, b, ab.x, ab.y);
}

// Student t: upper tail P(T > t) for t >= 0, and ln of the density.
struct TTail {
  double upper, lnDensity;
};
TTail TUpper(double t, double n) {
  const double s = t < 1.0E150 ? t * t / n : kInf;
  if (s > 1 / kTinyArg) {
    const double a = 0.5 * n, lnB = LogBetaAccurate(a, 0.5);
    const double lr = std::log(n) - 2 * std::log(t);
    return {0.5 * ScaledExp(a * lr - lnB, 1 / a), (a + 0.5) * lr - lnB - 0.5 * std::log(n)};
  }
  BetaArgs b;
  if (s <= 1) {
    b = {1 / (1 + s), s / (1 + s)};
  } else {
    const double r = std::isfinite(s) ? 1 / s : n / t / t;
    b = {r / (1 + r), 1 / (1 + r)};
  }
  const double l1p = std::isfinite(s) ? std::log1p(s) : 2 * std::log(t) - std::log(n);
  const double lnDensity = -0.5 * (n + 1) * l1p - LogBetaAccurate(0.5 * n, 0.5) - 0.5 * std::log(n);
  // For large nu, -ln x = ln(1 + t^2/nu) is known to the last digit here,
  // which the expansion in it needs far out in the tail.
  if (LargeAExpansionFits(0.5 * n, 0.5, l1p)) {
    return {0.5 * BetaTailsLargeA(0.5 * n, 0.5, l1p).lower, lnDensity};
  }
  const Tails tl = BetaTails(0.5 * n, 0.5, b.x, b.y);
  return {0.5 * tl.lower, lnDensity};
}

}  // namespace

double LnGamma(double x) {
  if (!(x > 0)) return 0;
  return LogGammaPositive(x);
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
  if (k == 0 || k == n) return 0;
  // C(n, k) = 1 / ((n + 1) B(n - k + 1, k + 1)); the beta form keeps its
  // accuracy where three log-gammas of size n ln n would cancel.
  const double dn = n, dk = k;
  return -std::log1p(dn) - LogBetaAccurate(dn - dk + 1, dk + 1);
}

double LnBeta(double a, double b) {
  if (!(a > 0) || !(b > 0)) return 0;  // ln Gamma(0) counts as 0, so B(0, b) gives 0 too
  return LogBetaAccurate(a, b);
}

double IncompleteBeta(double x, double a, double b) {
  if (std::isnan(x) || x < 0) return 0;
  if (x > 1) return 1;
  if (!(a > 0) || !(b > 0)) return 0;
  return BetaTails(a, b, x, 1 - x).lower;
}

// ---- normal ---------------------------------------------------------------

namespace {

// P(X <= x) for x <= 0, through erfc so the far tail keeps its digits.
double NormalLowerTail(double x) {
  return 0.5 * std::erfc(-x * M_SQRT1_2);
}

}  // namespace

double nDistriDensity(double x) {
  if (std::isnan(x)) return 0;
  if (std::fabs(x) > 40) return 0;  // below the smallest double
  // x^2 split into its rounded value and the rounding error, so the density
  // keeps full relative accuracy in the tails.
  const double xx = x * x, err = std::fma(x, x, -xx);
  return 0.3989422804014327 * std::exp(-0.5 * xx) * (1 - 0.5 * err);
}

double nDistriIntegral(double x) {
  if (std::isnan(x)) return 0;
  return x <= 0 ? NormalLowerTail(x) : 1 - NormalLowerTail(-x);
}

double nDistriQuantile(double p) {
  if (!IsProbability(p)) return 0;
  if (p == 0.5) return 0;
  // Solve on the smaller tail: 1 - p is exact for p >= 0.5, and the lower
  // tail is symmetric to the upper.
  const double q = p < 0.5 ? p : 1 - p;
  const double t = std::sqrt(-2 * std::log(q));
  const double z0 = -(t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                              (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t));
  const double lnq = std::log(q);
  const double z = FindRoot(
      [lnq](double z) {
        const double tail = NormalLowerTail(z);
        return TailStep(tail, -0.5 * z * z - kLnSqrt2Pi, lnq, true);
      },
      z0, false);
  return p < 0.5 ? z : -z;
}

// ---- chi-square -----------------------------------------------------------

double Chi2DistriDensity(double x, int32_t nu) {
  if (nu < 1 || !(x > 0) || x == kInf) return 0;
  // f(x) = (x/2)^(nu/2) e^(-x/2) / Gamma(nu/2) / x
  return std::exp(LogGammaPrefix(0.5 * nu, 0.5 * x) - std::log(x));
}

double chi2DistriIntegral(double x, int32_t nu) {
  if (nu < 1 || !(x > 0)) return 0;
  return GammaTails(0.5 * nu, 0.5 * x).lower;
}

double chi2DistriQuantile(double p, int32_t nu) {
  if (!IsProbability(p) || nu < 1) return 0;
  const double a = 0.5 * nu;
  // Wilson-Hilferty start; far in the lower tail it goes negative, and
  // P(a, x/2) ~ (x/2)^a / Gamma(a + 1) gives the start there instead.
  const double z = nDistriQuantile(p);
  const double v = 2.0 / (9.0 * nu);
  const double c = 1 - v + z * std::sqrt(v);
  double x0 = nu * c * c * c;
  if (!(x0 > 0) || p < 1.0E-3) {
    const double small = 2 * std::exp((std::log(p) + LogGammaPositive(a + 1)) / a);
    if (!(x0 > 0) || small < x0) x0 = small;
  }
  if (!(x0 > 0)) return 0;  // the quantile is below the smallest double
  const bool lowerTail = p < 0.5;
  const double lnq = std::log(lowerTail ? p : 1 - p);
  return FindRoot(
      [a, lnq, lowerTail](double x) {
        const Tails t = GammaTails(a, 0.5 * x);
        return TailStep(lowerTail ? t.lower : t.upper, t.lnPrefix - std::log(x), lnq, lowerTail);
      },
      x0, true);
}

// ---- Student t ------------------------------------------------------------

double tDistriDensity(double t, int32_t nu) {
  if (nu < 1 || std::isnan(t)) return 0;
  return std::exp(TUpper(std::fabs(t), nu).lnDensity);
}

double tDistriIntegral(double t, int32_t nu) {
  if (nu < 1 || std::isnan(t)) return 0;
  if (t == 0) return 0.5;
  const double upper = TUpper(std::fabs(t), nu).upper;
  return t < 0 ? upper : 1 - upper;
}

double tDistriQuantile(double p, int32_t nu) {
  if (!IsProbability(p) || nu < 1) return 0;
  if (p == 0.5) return 0;
  // Cornish-Fisher start for |t|; solved on the upper tail for t > 0.
  const double q = p < 0.5 ? p : 1 - p;
  const double z = -nDistriQuantile(q);
  const double n = nu, n2 = n * n, n3 = n2 * n, n4 = n3 * n, z2 = z * z;
  double x0 = z *
              (z2 * (z2 * (z2 * (79 * z2 + 776 + 720 * n) + 1482 + 4560 * n + 4800 * n2) - 1920 +
                     4080 * n + 15360 * n2 + 23040 * n3) -
               945 - 3600 * n + 2880 * n2 + 23040 * n3 + 92160 * n4) /
              (92160 * n4);
  if (!(x0 > 0) || !std::isfinite(x0)) x0 = 1;
  const double lnq = std::log(q);
  const double t = FindRoot(
      [n, lnq](double t) {
        const TTail tt = TUpper(t, n);
        return TailStep(tt.upper, tt.lnDensity, lnq, false);
      },
      x0, true);
  return p < 0.5 ? -t : t;
}

// ---- F --------------------------------------------------------------------

double FDistriDensity(double x, int32_t nu1, int32_t nu2) {
  if (nu1 < 1 || nu2 < 1 || !(x > 0) || x == kInf) return 0;
  return std::exp(FTails(x, nu1, nu2).lnPrefix - std::log(x));
}

double FDistriIntegral(double x, int32_t nu1, int32_t nu2) {
  if (nu1 < 1 || nu2 < 1 || !(x > 0)) return 0;
  if (x == kInf) return 1;
  // I_{mx/(n+mx)}(m/2, n/2), equal to 1 - I_{n/(n+mx)}(n/2, m/2); the tail
  // routine evaluates whichever side is small and never rounds the
  // argument mx/(n+mx) to 1 in the upper tail.
  return FTails(x, nu1, nu2).lower;
}

double FDistriQuantile(double p, int32_t nu1, int32_t nu2) {
  if (!IsProbability(p) || nu1 < 1 || nu2 < 1) return 0;
  const double m = nu1, n = nu2;
  // Normal-approximation start (for p < 0.5 through the reciprocal relation
  // with the degrees of freedom exchanged), then a root search on the
  // smaller tail.
  const bool lowerTail = p < 0.5;
  const double q = lowerTail ? p : 1 - p;
  const double mm = lowerTail ? n : m, nn = lowerTail ? m : n;
  const double zq = -nDistriQuantile(q);
  const double rm = 1.0 / mm, rn = 1.0 / nn;
  const double h = 2 / (rm + rn);
  const double lambda = (zq * zq - 3) / 6;
  const double w = zq * std::sqrt(h + lambda) / h - (rm - rn) * (lambda + 5.0 / 6 - 2 / (3 * h));
  double x0 = std::exp(2 * w);
  if (lowerTail) x0 = 1 / x0;
  if (!(x0 > 0) || !std::isfinite(x0)) x0 = 1;
  const double lnq = std::log(q);
  return FindRoot(
      [m, n, lnq, lowerTail](double x) {
        const Tails t = FTails(x, m, n);
        return TailStep(lowerTail ? t.lower : t.upper, t.lnPrefix - std::log(x), lnq, lowerTail);
      },
      x0, true);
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
