#include "vrx/math/Distributions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vrx::math {
namespace {

struct RefRow {
  std::string fn;
  double a1, a2, a3, value;
};

std::vector<RefRow> ReadReference() {
  std::ifstream in(std::string(VRX_TEST_DATA_DIR) + "/distributions_reference.csv");
  std::vector<RefRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream ss(line);
    RefRow r;
    ss >> r.fn >> r.a1 >> r.a2 >> r.a3 >> r.value;
    if (ss) rows.push_back(r);
  }
  return rows;
}

int I(double v) {
  return static_cast<int>(v);
}

double Evaluate(const RefRow& r) {
  static const std::map<std::string, std::function<double(const RefRow&)>> fns = {
      {"LnGamma", [](const RefRow& r) { return LnGamma(r.a1); }},
      {"BinomCoeff", [](const RefRow& r) { return double(BinomCoeff(I(r.a1), I(r.a2))); }},
      {"LnBinomCoeff", [](const RefRow& r) { return LnBinomCoeff(I(r.a1), I(r.a2)); }},
      {"LnBeta", [](const RefRow& r) { return LnBeta(r.a1, r.a2); }},
      {"IncompleteBeta", [](const RefRow& r) { return IncompleteBeta(r.a1, r.a2, r.a3); }},
      {"nDistriDensity", [](const RefRow& r) { return nDistriDensity(r.a1); }},
      {"nDistriIntegral", [](const RefRow& r) { return nDistriIntegral(r.a1); }},
      {"nDistriQuantile", [](const RefRow& r) { return nDistriQuantile(r.a1); }},
      {"Chi2DistriDensity", [](const RefRow& r) { return Chi2DistriDensity(r.a1, I(r.a2)); }},
      {"chi2DistriIntegral", [](const RefRow& r) { return chi2DistriIntegral(r.a1, I(r.a2)); }},
      {"chi2DistriQuantile", [](const RefRow& r) { return chi2DistriQuantile(r.a1, I(r.a2)); }},
      {"tDistriDensity", [](const RefRow& r) { return tDistriDensity(r.a1, I(r.a2)); }},
      {"tDistriIntegral", [](const RefRow& r) { return tDistriIntegral(r.a1, I(r.a2)); }},
      {"tDistriQuantile", [](const RefRow& r) { return tDistriQuantile(r.a1, I(r.a2)); }},
      {"FDistriDensity", [](const RefRow& r) { return FDistriDensity(r.a1, I(r.a2), I(r.a3)); }},
      {"FDistriIntegral", [](const RefRow& r) { return FDistriIntegral(r.a1, I(r.a2), I(r.a3)); }},
      {"FDistriQuantile", [](const RefRow& r) { return FDistriQuantile(r.a1, I(r.a2), I(r.a3)); }},
      {"WeibullDensity", [](const RefRow& r) { return WeibullDensity(r.a1, r.a2, r.a3); }},
  };
  auto it = fns.find(r.fn);
  if (it == fns.end()) {
    ADD_FAILURE() << "unknown function in reference table: " << r.fn;
    return 0;
  }
  return it->second(r);
}

// SciPy's double-precision values are themselves good to about 1E-13 (their
// log-binomials, taken as log-gamma differences, to about 1E-11), so this
// table is a broad check of every function over ordinary arguments; the
// high-precision table below holds the tails to 1E-12.
struct Accuracy {
  double tol, floor;
};
const std::map<std::string, Accuracy> kAccuracy = {
    {"LnGamma", {1e-13, 1}},
    {"LnBinomCoeff", {1e-11, 1}},
    {"LnBeta", {1e-13, 1}},
    {"BinomCoeff", {0, 1}},
    {"IncompleteBeta", {1e-12, 1e-300}},
    {"nDistriDensity", {1e-13, 1e-300}},
    {"nDistriIntegral", {1e-12, 1e-300}},
    {"nDistriQuantile", {1e-12, 0.1}},
    {"Chi2DistriDensity", {1e-12, 1e-300}},
    {"chi2DistriIntegral", {1e-12, 1e-300}},
    {"chi2DistriQuantile", {1e-12, 0.1}},
    {"tDistriDensity", {1e-12, 1e-300}},
    {"tDistriIntegral", {1e-12, 1e-300}},
    {"tDistriQuantile", {1e-12, 0.1}},
    {"FDistriDensity", {1e-12, 1e-300}},
    {"FDistriIntegral", {1e-12, 1e-300}},
    {"FDistriQuantile", {1e-12, 0.1}},
    {"WeibullDensity", {1e-13, 1e-300}},
};

TEST(DistributionsReference, EveryFunctionWithinItsAccuracy) {
  const std::vector<RefRow> rows = ReadReference();
  ASSERT_GT(rows.size(), 1000u) << "reference table missing or truncated";
  std::map<std::string, double> worst;
  for (const RefRow& r : rows) {
    auto acc = kAccuracy.find(r.fn);
    ASSERT_NE(acc, kAccuracy.end()) << r.fn;
    const double v = Evaluate(r);
    const double err = std::fabs(v - r.value) / std::max(std::fabs(r.value), acc->second.floor);
    EXPECT_LE(err, acc->second.tol) << r.fn << "(" << r.a1 << ", " << r.a2 << ", " << r.a3
                                    << ") = " << v << ", reference " << r.value;
    worst[r.fn] = std::max(worst[r.fn], err);
  }
  EXPECT_EQ(worst.size(), kAccuracy.size()) << "a function is missing from the table";
  std::cout << "worst relative error per function:\n";
  for (auto& [fn, w] : worst) std::cout << "  " << fn << " " << w << "\n";
}

// High-precision references (mpmath, 45 digits) in both tails: degrees of
// freedom from 1 to 2^31 - 1, arguments from 1E-300 to 1E300, probabilities
// from 1E-300 to 1 - 1E-12. Every value must be within 1E-12 relative. The
// only allowance is for the argument itself: a double x stands for an
// interval of width eps*x, over which a function with condition number
// cond = |d ln F / d ln x| changes by cond*eps, so where cond exceeds about
// 5000 (huge degrees of freedom far out) the bound is 20*cond*eps instead.
TEST(DistributionsReference, BothTailsToFullPrecision) {
  std::ifstream in(std::string(VRX_TEST_DATA_DIR) + "/distribution_tails_reference.csv");
  std::string line;
  int rows = 0, condBound = 0;
  std::map<std::string, double> worst;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream ss(line);
    RefRow r;
    double cond = 0;
    ss >> r.fn >> r.a1 >> r.a2 >> r.a3 >> r.value >> cond;
    ASSERT_TRUE(ss) << line;
    ++rows;
    const double eps = std::numeric_limits<double>::epsilon();
    const double tol = std::max(1e-12, 20 * cond * eps);
    if (tol > 1e-12) ++condBound;
    const double v = Evaluate(r);
    // A zero reference is an exact zero (ln C(n, n)).
    const double err = r.value == 0 ? std::fabs(v) : std::fabs(v - r.value) / std::fabs(r.value);
    EXPECT_LE(err, tol) << r.fn << "(" << r.a1 << ", " << r.a2 << ", " << r.a3 << ") = " << v
                        << ", reference " << r.value << ", cond " << cond;
    worst[r.fn] = std::max(worst[r.fn], err / tol * 1e-12);
  }
  ASSERT_GT(rows, 300) << "reference table missing or truncated";
  std::cout << rows << " rows, " << condBound << " with a wider bound (condition number); worst "
            << "error relative to its bound, scaled to 1E-12:\n";
  for (auto& [fn, w] : worst) std::cout << "  " << fn << " " << w << "\n";
}

// The integral's upper tail where mx/(n+mx) rounds to 1: the value must
// stay below 1 by the tail, not round to 1.
TEST(Distributions, FIntegralKeepsItsFarUpperTail) {
  // Closed forms: F(x; 2, 1) = 1 - (1 + 2x)^(-1/2), F(x; 1, 1) = (2/pi) atan(sqrt(x)).
  const double ulp = std::numeric_limits<double>::epsilon();
  EXPECT_NEAR(FDistriIntegral(5e15, 2, 1), 1 - 1 / std::sqrt(1 + 1e16), ulp);  // 1 - 1.0E-8
  EXPECT_NEAR(FDistriIntegral(4.05e21, 1, 1), 1 - 2 / M_PI * std::atan(1 / std::sqrt(4.05e21)),
              ulp);  // 1 - 1.0E-11
  EXPECT_LT(FDistriIntegral(1e30, 1, 1), 1.0);
  // The complementary forms agree in the upper tail: F(x; m, n) = 1 - F(1/x; n, m).
  for (double x : {10.0, 1e6, 1e12}) {
    const double lower = FDistriIntegral(1 / x, 7, 3);
    EXPECT_NEAR(FDistriIntegral(x, 3, 7), 1 - lower, 1e-15) << x;
  }
}

TEST(Distributions, DocumentedValues) {
  EXPECT_DOUBLE_EQ(nDistriIntegral(0), 0.5);
  EXPECT_NEAR(nDistriIntegral(1.959964), 0.975, 1e-7);
  EXPECT_NEAR(nDistriQuantile(0.975), 1.959964, 1e-6);
  EXPECT_NEAR(nDistriQuantile(0.5), 0, 1e-7);
  EXPECT_NEAR(LnGamma(1), 0, 1e-9);
  EXPECT_NEAR(LnGamma(5), std::log(24.0), 1e-9);
  EXPECT_EQ(BinomCoeff(5, 2), 10);
  EXPECT_NEAR(chi2DistriIntegral(3.841459, 1), 0.95, 1e-7);
  EXPECT_NEAR(chi2DistriQuantile(0.95, 1), 3.841459, 1e-5);
  EXPECT_NEAR(tDistriQuantile(0.975, 10), 2.228139, 1e-6);
  EXPECT_NEAR(tDistriQuantile(0.025, 10), -2.228139, 1e-6);
  EXPECT_NEAR(FDistriQuantile(0.95, 3, 10), 3.708265, 1e-5);
  EXPECT_NEAR(FDistriQuantile(0.95, 10, 3), 8.785525, 1e-5);
  EXPECT_NEAR(FDistriQuantile(0.05, 3, 10), 0.113823, 1e-6);
  EXPECT_NEAR(FDistriQuantile(0.05, 3, 10) * FDistriQuantile(0.95, 10, 3), 1, 1e-8);
  EXPECT_NEAR(IncompleteBeta(0.5, 2, 2), 0.5, 1e-9);
  EXPECT_EQ(IncompleteBeta(-1, 2, 2), 0);
  EXPECT_EQ(IncompleteBeta(2, 2, 2), 1);
  EXPECT_DOUBLE_EQ(KolmogSmir1SampleTestStat(10, Dot05), 0.410);
  EXPECT_DOUBLE_EQ(KolmogSmir1SampleTestStat(100, Dot05), 0.136);
  EXPECT_DOUBLE_EQ(KolmogSmir1SampleTestStat(1, Dot01), 0.995);
  EXPECT_DOUBLE_EQ(KolmogSmir1SampleTestStat(20, Dot20), 0.231);
  EXPECT_DOUBLE_EQ(KolmogSmir1SampleTestStat(21, Dot10), 1.22 / std::sqrt(21.0));
  EXPECT_EQ(CalcFishQ(1, 1, 0, 0), 0);
  EXPECT_DOUBLE_EQ(CalcFishQ(3, 1, 0, 0), 4 / 1.0E-6);
  EXPECT_DOUBLE_EQ(CalcFishQ(3, 1, 1, 1), 2);
}

TEST(Distributions, OutsideTheDomainGivesTheNeutralValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double p : {0.0, 1.0, -0.5, 1.5, nan}) {
    EXPECT_EQ(nDistriQuantile(p), 0) << p;
    EXPECT_EQ(chi2DistriQuantile(p, 3), 0) << p;
    EXPECT_EQ(tDistriQuantile(p, 3), 0) << p;
    EXPECT_EQ(FDistriQuantile(p, 3, 4), 0) << p;
  }
  EXPECT_EQ(chi2DistriQuantile(0.5, 0), 0);
  EXPECT_EQ(tDistriQuantile(0.5, -1), 0);
  EXPECT_EQ(FDistriQuantile(0.5, 0, 3), 0);
  EXPECT_EQ(FDistriQuantile(0.5, 3, 0), 0);
  EXPECT_EQ(LnGamma(0), 0);
  EXPECT_EQ(LnGamma(-2.5), 0);
  EXPECT_EQ(BinomCoeff(2, 5), 0);
  EXPECT_EQ(BinomCoeff(5, -1), 0);
  EXPECT_EQ(LnBinomCoeff(2, 5), 0);
  EXPECT_EQ(LnBeta(-1, 2), 0);
  EXPECT_EQ(LnBeta(2, -1), 0);
  EXPECT_EQ(IncompleteBeta(0.5, 0, 2), 0);
  // Densities are 0 off their support and for degrees of freedom below 1.
  EXPECT_EQ(Chi2DistriDensity(0, 2), 0);
  EXPECT_EQ(Chi2DistriDensity(-1, 3), 0);
  EXPECT_EQ(Chi2DistriDensity(1, 0), 0);
  EXPECT_EQ(tDistriDensity(0.5, 0), 0);
  EXPECT_EQ(FDistriDensity(0, 3, 4), 0);
  EXPECT_EQ(FDistriDensity(-2, 3, 4), 0);
  EXPECT_EQ(FDistriDensity(1, 3, 0), 0);
  EXPECT_EQ(WeibullDensity(0, 2, 1), 0);
  EXPECT_EQ(WeibullDensity(1, 2, 0), 0);
  EXPECT_EQ(WeibullDensity(1, 0, 1), 0);
  EXPECT_EQ(Chi2DistriDensity(std::numeric_limits<double>::infinity(), 3), 0);
  EXPECT_EQ(FDistriDensity(std::numeric_limits<double>::infinity(), 3, 4), 0);
  // Integrals below the support are 0, not the value of a formula taken
  // outside its range (1 - I_y with y < 0 would give 1 for the F integral).
  EXPECT_EQ(FDistriIntegral(-0.5, 3, 4), 0);
  EXPECT_EQ(FDistriIntegral(-10, 3, 4), 0);
  EXPECT_EQ(chi2DistriIntegral(-1, 3), 0);
  EXPECT_EQ(tDistriIntegral(1, 0), 0);
  EXPECT_EQ(KolmogSmir1SampleTestStat(0, Dot05), -1);
  EXPECT_EQ(KolmogSmir1SampleTestStat(-4, Dot05), -1);
  EXPECT_EQ(KolmogSmir1SampleTestStat(10, static_cast<TSignifLevel>(7)), -1);
  EXPECT_EQ(KolmogSmir1SampleTestStat(100, static_cast<TSignifLevel>(5)), -1);
}

TEST(Distributions, BinomialCoefficientsAreExactOverTheIntegerRange) {
  // Rounding exp(LnGamma differences) is off by one near 2^31.
  EXPECT_EQ(BinomCoeff(62052, 2), 1925194326);
  EXPECT_EQ(BinomCoeff(33, 16), 1166803110);
  EXPECT_EQ(BinomCoeff(2147483647, 1), 2147483647);
  EXPECT_EQ(BinomCoeff(2147483647, 2147483647), 1);
  EXPECT_EQ(BinomCoeff(34, 17), 0);  // 2333606220 does not fit
  EXPECT_EQ(BinomCoeff(65537, 2), 0);
  EXPECT_EQ(BinomCoeff(0, 0), 1);
}

// Probabilities beyond what the integrals resolve, huge degrees of freedom
// and NaN must all return promptly with a finite best value.
TEST(Distributions, ExtremeArgumentsEndWithTheBestValue) {
  EXPECT_NEAR(nDistriQuantile(1e-300), -37.0471, 1e-3);
  EXPECT_NEAR(nDistriQuantile(4.9e-324), -38.4674, 1e-2);
  EXPECT_NEAR(nDistriQuantile(1 - 1e-16), 8.2095, 0.1);
  EXPECT_NEAR(nDistriIntegral(-37.0471) / 1e-300, 1, 1e-3);
  const double q = tDistriQuantile(1e-150, 1);
  EXPECT_NEAR(tDistriIntegral(q, 1) / 1e-150, 1, 1e-6) << q;
  EXPECT_LT(q, -1e149);
  const double c = chi2DistriQuantile(1e-150, 1);
  EXPECT_NEAR(chi2DistriIntegral(c, 1) / 1e-150, 1, 1e-6) << c;
  // With one degree of freedom t is the Cauchy distribution: Q(p) = -cot(pi p).
  EXPECT_NEAR(tDistriQuantile(1e-300, 1) / (-1 / (M_PI * 1e-300)), 1, 1e-12);
  EXPECT_NEAR(tDistriQuantile(1 - 1e-12, 1) / (1 / std::tan(M_PI * 1e-12)), 1, 1e-4);
  EXPECT_EQ(chi2DistriQuantile(1e-300, 1), 0);  // the answer, 1.6E-600, underflows
  EXPECT_GT(tDistriQuantile(1 - 1e-16, 1), 1e14);
  EXPECT_TRUE(std::isfinite(chi2DistriQuantile(1 - 1e-16, 1)));
  EXPECT_NEAR(FDistriQuantile(1e-200, 2, 3) / 1e-200, 1, 1e-6);  // F(x; 2, n) ~ x near 0
  EXPECT_TRUE(std::isfinite(FDistriQuantile(1 - 1e-16, 1, 1)));
  const int32_t big = std::numeric_limits<int32_t>::max();
  EXPECT_NEAR(tDistriQuantile(0.975, big), 1.959964, 1e-6);
  EXPECT_NEAR(chi2DistriQuantile(0.5, big) / big, 1, 1e-6);
  EXPECT_NEAR(FDistriQuantile(0.95, big, big), 1, 1e-3);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(nDistriIntegral(nan), 0);
  EXPECT_EQ(tDistriIntegral(nan, 3), 0);
  EXPECT_EQ(chi2DistriIntegral(nan, 3), 0);
  EXPECT_EQ(IncompleteBeta(nan, 2, 3), 0);
  EXPECT_EQ(LnGamma(nan), 0);
}

// Quantiles invert their integrals across the range, both tails included,
// to 1E-12 of the smaller tail (plus the rounding of the result near 1 and,
// for huge degrees of freedom, the change of F between neighbouring doubles).
TEST(Distributions, QuantilesInvertTheIntegrals) {
  const double eps = std::numeric_limits<double>::epsilon();
  struct Dist {
    const char* name;
    std::function<double(double)> F, Q, f;
  };
  std::vector<Dist> dists = {{"normal", nDistriIntegral, nDistriQuantile, nDistriDensity}};
  for (int nu : {1, 2, 4, 40, 100000, 3000000, std::numeric_limits<int32_t>::max()}) {
    dists.push_back({"chi2", [nu](double x) { return chi2DistriIntegral(x, nu); },
                     [nu](double p) { return chi2DistriQuantile(p, nu); },
                     [nu](double x) { return Chi2DistriDensity(x, nu); }});
    dists.push_back({"t", [nu](double x) { return tDistriIntegral(x, nu); },
                     [nu](double p) { return tDistriQuantile(p, nu); },
                     [nu](double x) { return tDistriDensity(x, nu); }});
    for (int nu2 : {1, 7, 1000000}) {
      dists.push_back({"F", [nu, nu2](double x) { return FDistriIntegral(x, nu, nu2); },
                       [nu, nu2](double p) { return FDistriQuantile(p, nu, nu2); },
                       [nu, nu2](double x) { return FDistriDensity(x, nu, nu2); }});
    }
  }
  for (const Dist& d : dists) {
    for (double p : {1e-300, 1e-30, 1e-10, 1e-4, 0.2, 0.5, 0.8, 0.9999, 1 - 1e-9, 1 - 1e-13}) {
      const double x = d.Q(p);
      const double q = std::min(p, 1 - p);
      const double cond = std::fabs(x * d.f(x)) / q;
      const double tol = q * std::max(1e-12, 20 * cond * eps) + eps;
      EXPECT_NEAR(d.F(x), p, tol) << d.name << " p " << p << " x " << x;
    }
  }
}

}  // namespace
}  // namespace vrx::math
