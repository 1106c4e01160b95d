// Probability distributions: densities, cumulative integrals and quantiles of
// the normal, chi-square, Student t and F distributions, the Weibull density,
// the log-gamma function and what is built on it, a Fisher ratio and the
// critical values of the one-sample Kolmogorov-Smirnov test.
//
// All functions are stateless and never throw: an argument outside the domain
// gives 0 (IncompleteBeta gives 1 above x = 1, KolmogSmir1SampleTestStat -1).
// Every iteration is bounded, so no argument can make a call run away.
//
// Accuracy: every density, integral and quantile is good to about 1E-13
// relative wherever its value is a normal double, in both tails and for any
// degrees of freedom from 1 to 2^31 - 1 (beyond that, only the rounding of
// the argument itself counts: a function that changes by a factor c per
// relative change of x is uncertain by c times the rounding of x). Integrals
// near 1 are the correctly rounded 1 - (upper tail): the upper tail is
// computed directly, never as 1 minus the lower. Quantiles solve on the
// smaller tail, so p = 1E-300 and p = 1 - 1E-12 are inverted alike;
// a quantile below the smallest double is returned as 0.
#pragma once

#include <cstdint>

#include "vrx/Export.h"

VRX_API_BEGIN

namespace vrx::math {

// Significance levels 0.20, 0.15, 0.10, 0.05 and 0.01.
enum TSignifLevel : uint8_t { Dot20, Dot15, Dot10, Dot05, Dot01 };

// ln Gamma(x); 0 for x <= 0.
double LnGamma(double x);
// C(n, k); 0 unless 0 <= k <= n, and 0 when the coefficient exceeds the Integer range.
int32_t BinomCoeff(int32_t n, int32_t k);
// ln C(n, k); 0 unless 0 <= k <= n.
double LnBinomCoeff(int32_t n, int32_t k);
// ln B(a, b); 0 when a < 0 or b < 0.
double LnBeta(double a, double b);
// Regularised incomplete beta function I_x(a, b); 0 for x < 0, 1 for x > 1,
// 0 for a <= 0 or b <= 0.
double IncompleteBeta(double x, double a, double b);

// Standard normal distribution.
double nDistriDensity(double x);
double nDistriIntegral(double x);
// 0 unless 0 < p < 1.
double nDistriQuantile(double p);

// Chi-square distribution with nu degrees of freedom; 0 for nu < 1 and, for
// the density and the integral, for x <= 0.
double Chi2DistriDensity(double x, int32_t nu);
double chi2DistriIntegral(double x, int32_t nu);
double chi2DistriQuantile(double p, int32_t nu);

// Student's t distribution with nu degrees of freedom; 0 for nu < 1.
double tDistriDensity(double t, int32_t nu);
double tDistriIntegral(double t, int32_t nu);
double tDistriQuantile(double p, int32_t nu);

// F distribution with nu1, nu2 degrees of freedom; 0 for nu1 < 1 or nu2 < 1
// and, for the density and the integral, for x <= 0.
double FDistriDensity(double x, int32_t nu1, int32_t nu2);
double FDistriIntegral(double x, int32_t nu1, int32_t nu2);
double FDistriQuantile(double p, int32_t nu1, int32_t nu2);

// Weibull density with shape k and scale lambda; 0 for x <= 0, k <= 0 or lambda <= 0.
double WeibullDensity(double x, double shape, double scale);

// (m1 - m2)^2 / (s1^2 + s2^2), the denominator raised to 1E-6 when smaller.
double CalcFishQ(double mean1, double mean2, double sd1, double sd2);

// Critical value of the one-sample Kolmogorov-Smirnov statistic for sample size
// n at the given level: tabulated for n = 1..20, factor/sqrt(n) above; -1 for
// n < 1 or an unknown level.
double KolmogSmir1SampleTestStat(int32_t n, TSignifLevel level);

}  // namespace vrx::math

VRX_API_END
