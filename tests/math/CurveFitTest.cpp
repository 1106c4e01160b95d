/*
 * Tests TCurveFit, which collects (x, y) pairs through EnterStatValue and derives from them
 * descriptive statistics, least-squares fits of several fixed models, polynomial fits and a cubic
 * spline. AllResults gathers every one of those outputs into a single vector so two collections
 * can be compared bit for bit; the removal tests use it to require that RemoveStatValue leaves
 * exactly the answers of a set that never held the pair. The spline tests require the same curve
 * whatever order the pairs arrive in, and that later data and setting changes take effect without
 * an explicit PrepareSpline. The last group reads order-8 reference coefficients from a CSV under
 * VRX_TEST_DATA_DIR and measures how far CalcPolyFit drifts from them.
 */
#include "vrx/math/CurveFit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace vrx::math;

namespace {

using Pairs = std::vector<std::pair<double, double>>;

void Enter(TCurveFit& f, const Pairs& pairs) {
  for (const auto& [x, y] : pairs) f.EnterStatValue(x, y);
}

// Every result the sums feed, in one list, so that two collections can be
// compared bit for bit.
std::vector<double> AllResults(const TCurveFit& f) {
  std::vector<double> r;
  int32_t n;
  double v[7];
  // n is stored as a double in front of the seven statistics so the whole list is one
  // vector<double>.
  f.CalcStatistics(n, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
  r.push_back(n);
  r.insert(r.end(), v, v + 7);
  double a, b, c, q;
  f.CalcLinFit(a, b, q);
  r.insert(r.end(), {a, b, q});
  f.CalcParabolFit(a, b, c, q);
  r.insert(r.end(), {a, b, c, q});
  f.CalcGaussFit(a, b, c, q);
  r.insert(r.end(), {a, b, c, q});
  f.CalcReciLinFit(a, b, q);
  r.insert(r.end(), {a, b, q});
  f.CalcHyperbolFit(a, b, q);
  r.insert(r.end(), {a, b, q});
  f.CalcLogFit(a, b, q);
  r.insert(r.end(), {a, b, q});
  // Every order from 0 to 8 is tried; refused fits still contribute their flag and whatever they
  // left in p and pq, which start at -7 so untouched outputs are compared too.
  for (uint8_t order = 0; order <= 8; ++order) {
    std::vector<double> p(order + 1, -7);
    double pq = -7;
    r.push_back(f.CalcPolyFit(order, p, pq) ? 1 : 0);
    r.insert(r.end(), p.begin(), p.end());
    r.push_back(pq);
  }
  return r;
}

// ---- descriptive statistics ----

TEST(CurveFitStatistics, LineThroughOrigin) {
  TCurveFit f;
  Enter(f, {{1, 2}, {2, 4}, {3, 6}});
  double k, d, q;
  f.CalcLinFit(k, d, q);
  EXPECT_DOUBLE_EQ(k, 2);
  // Near rather than equal, since least squares may leave a tiny residue instead of an exact 0.
  EXPECT_NEAR(d, 0, 1e-12);
  EXPECT_DOUBLE_EQ(q, 1);
  int32_t n;
  double mx, my, sx, sy, md, sd, rxy;
  f.CalcStatistics(n, mx, my, sx, sy, md, sd, rxy);
  EXPECT_EQ(n, 3);
  EXPECT_DOUBLE_EQ(mx, 2);
  EXPECT_DOUBLE_EQ(my, 4);
  // The divisor is n - 1: x = 1, 2, 3 has squared deviations summing to 2, and 2 / 2 gives 1.
  EXPECT_DOUBLE_EQ(sx, 1);
  EXPECT_DOUBLE_EQ(sy, 2);
  EXPECT_DOUBLE_EQ(md, -2);  // mean of x - y
  // x - y is -1, -2, -3: mean -2, sample deviation 1.
  EXPECT_DOUBLE_EQ(sd, 1);
  EXPECT_DOUBLE_EQ(rxy, 1);
  // The single accessors must return exactly what CalcStatistics gave.
  EXPECT_EQ(f.MeanX(), mx);
  EXPECT_EQ(f.StdDevX(), sx);
  EXPECT_EQ(f.StdDevY(), sy);
  EXPECT_EQ(f.MeanDiff(), md);
  EXPECT_EQ(f.StdDevDiff(), sd);
  EXPECT_EQ(f.Rxy(), rxy);
}

// With two pairs the means exist but deviations and correlation stay 0; the third pair makes x =
// 1, 3, 5 with y = 5, 1, -3 falling in step, so sx = 2 and rxy = -1.
TEST(CurveFitStatistics, DeviationsAndCorrelationNeedThreePairs) {
  TCurveFit f;
  EXPECT_EQ(f.MeanX(), 0);
  EXPECT_EQ(f.MeanY(), 0);
  EXPECT_EQ(f.MeanDiff(), 0);
  Enter(f, {{1, 5}, {3, 1}});
  EXPECT_DOUBLE_EQ(f.MeanX(), 2);
  EXPECT_DOUBLE_EQ(f.MeanY(), 3);
  EXPECT_EQ(f.StdDevX(), 0);
  EXPECT_EQ(f.StdDevY(), 0);
  EXPECT_EQ(f.StdDevDiff(), 0);
  EXPECT_EQ(f.Rxy(), 0);
  f.EnterStatValue(5, -3);
  EXPECT_DOUBLE_EQ(f.StdDevX(), 2);
  EXPECT_DOUBLE_EQ(f.Rxy(), -1);
}

TEST(CurveFitStatistics, CorrelationOfConstantDataIsZero) {
  TCurveFit f;
  Enter(f, {{0, 1}, {0, 2}, {0, 3}});  // sum of x^2 is 0
  EXPECT_EQ(f.Rxy(), 0);
  // Init clears the first set, so the second is judged on its own.
  f.Init();
  Enter(f, {{1, 2}, {2, 2}, {3, 2}});  // y does not vary
  EXPECT_EQ(f.Rxy(), 0);
}

// ---- every fit recovers its model from exact data ----

struct ModelCase {
  // Name for the trace, the function producing y, the x values, a lambda that sizes p and calls
  // the fit, and the expected parameters in the order the fit writes them.
  const char* name;
  std::function<double(double)> model;
  std::vector<double> xs;
  std::function<void(const TCurveFit&, std::vector<double>&, double&)> fit;
  std::vector<double> expected;
};

TEST(CurveFitModels, EveryFitRecoversItsParameters) {
  // Exact samples, so each fit must return its generating parameters and fitQual 1. The orders
  // follow: Gauss gives height 5, centre 2 and 3 for exp(-(x - 2)^2 / 3); the reciprocal line fits
  // 1 / y = 0.5 + 0.25x; hyperbola is a + b / x, logarithm a + b ln x.
  const std::vector<ModelCase> cases = {
      {"line",
       [](double x) { return -1.5 * x + 4; },
       {-3, -1, 0, 2, 5},
       [](const TCurveFit& f, std::vector<double>& p, double& q) {
         p.resize(2);
         f.CalcLinFit(p[0], p[1], q);
       },
       {-1.5, 4}},
      {"parabola",
       [](double x) { return 1 + 2 * x + 3 * x * x; },
       {0, 1, 2, 3},
       [](const TCurveFit& f, std::vector<double>& p, double& q) {
         p.resize(3);
         f.CalcParabolFit(p[0], p[1], p[2], q);
       },
       {1, 2, 3}},
      {"gauss",
       [](double x) { return 5 * std::exp(-(x - 2) * (x - 2) / 3); },
       {0, 1, 2, 3, 4},
       [](const TCurveFit& f, std::vector<double>& p, double& q) {
         p.resize(3);
         f.CalcGaussFit(p[0], p[1], p[2], q);
       },
       {5, 2, 3}},
      {"reciprocal line",
       [](double x) { return 1 / (0.5 + 0.25 * x); },
       {1, 2, 3, 4.5, 6},
       [](const TCurveFit& f, std::vector<double>& p, double& q) {
         p.resize(2);
         f.CalcReciLinFit(p[0], p[1], q);
       },
       {0.5, 0.25}},
      {"hyperbola",
       [](double x) { return 3 - 2 / x; },
       {-2, 0.5, 1, 2.5, 4},
       [](const TCurveFit& f, std::vector<double>& p, double& q) {
         p.resize(2);
         f.CalcHyperbolFit(p[0], p[1], q);
       },
       {3, -2}},
      {"logarithm",
       [](double x) { return 1.5 + 2 * std::log(x); },
       {0.5, 1, 2, 3.5, 5},
       [](const TCurveFit& f, std::vector<double>& p, double& q) {
         p.resize(2);
         f.CalcLogFit(p[0], p[1], q);
       },
       {1.5, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCurveFit f;
    for (double x : c.xs) f.EnterStatValue(x, c.model(x));
    std::vector<double> p;
    // q starts at -1 so a fit that never writes it fails the final check.
    double q = -1;
    c.fit(f, p, q);
    ASSERT_EQ(p.size(), c.expected.size());
    for (size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(p[i], c.expected[i], 1e-9) << "param " << i;
    EXPECT_NEAR(q, 1, 1e-9);
  }
}

TEST(CurveFitModels, PolyFitRecoversEveryOrder) {
  // coef[k] is the x^k coefficient; order m uses the first m + 1 of them.
  const std::array<double, 9> coef = {0.5, -1, 2, 0.25, -3, 1.5, 0.75, -0.5, 1};
  for (uint8_t order = 0; order <= 8; ++order) {
    SCOPED_TRACE(static_cast<int>(order));
    TCurveFit f;
    for (int i = 0; i <= 30; ++i) {
      // 31 points from -1 to 1 in steps of 1/15.
      const double x = -1 + i / 15.0;
      double y = 0;
      // Horner evaluation from the highest coefficient used down to the constant.
      for (int k = order; k >= 0; --k) y = y * x + coef[static_cast<size_t>(k)];
      f.EnterStatValue(x, y);
    }
    std::vector<double> p(order + 1);
    double q = -1;
    ASSERT_TRUE(f.CalcPolyFit(order, p, q));
    for (int k = 0; k <= order; ++k) EXPECT_NEAR(p[static_cast<size_t>(k)], coef[k], 1e-7);
    EXPECT_NEAR(q, 1, 1e-9);
  }
}

TEST(CurveFitModels, PolyFitOfOrderTwoMatchesParabola) {
  TCurveFit f;
  for (double x : {0, 1, 2, 3}) f.EnterStatValue(x, 1 + 2 * x + 3 * x * x);
  double p[3];
  double q;
  // A plain array is accepted too; p[k] is the x^k coefficient, so order 2 gives the parabola's 1,
  // 2, 3.
  ASSERT_TRUE(f.CalcPolyFit(2, p, q));
  EXPECT_NEAR(p[0], 1, 1e-9);
  EXPECT_NEAR(p[1], 2, 1e-9);
  EXPECT_NEAR(p[2], 3, 1e-9);
  EXPECT_NEAR(q, 1, 1e-9);
}

TEST(CurveFitModels, FitQualityOfScatteredData) {
  // y = x plus alternating +-1: fitQual must be 1 - SSres / SStot of the line.
  TCurveFit f;
  for (int i = 0; i <= 5; ++i) f.EnterStatValue(i, i + (i % 2 ? 1.0 : -1.0));
  double k, d, q;
  f.CalcLinFit(k, d, q);
  double ssTot = 0, ssRes = 0, ym = 0;
  for (int i = 0; i <= 5; ++i) ym += i + (i % 2 ? 1.0 : -1.0);
  ym /= 6;
  for (int i = 0; i <= 5; ++i) {
    const double y = i + (i % 2 ? 1.0 : -1.0);
    ssTot += (y - ym) * (y - ym);
    ssRes += (y - (k * i + d)) * (y - (k * i + d));
  }
  EXPECT_NEAR(q, 1 - ssRes / ssTot, 1e-12);
  // The alternating offset is large against the trend, so the quality must fall clearly below 1.
  EXPECT_LT(q, 0.9);
}

// A fitted quantity that does not vary leaves nothing to explain: fitQual 1.
TEST(CurveFitModels, ConstantDataFitsWithQualityOne) {
  TCurveFit f;
  Enter(f, {{0.5, 3}, {1, 3}, {2, 3}, {4, 3}});
  double a, b, c, q;
  // The reciprocal line works on 1 / y, so its constant is 1/3; the other models carry 3 in their
  // first parameter.
  f.CalcLinFit(a, b, q);
  EXPECT_NEAR(a, 0, 1e-12);
  EXPECT_NEAR(b, 3, 1e-12);
  EXPECT_EQ(q, 1);
  f.CalcParabolFit(a, b, c, q);
  EXPECT_NEAR(a, 3, 1e-12);
  EXPECT_EQ(q, 1);
  f.CalcReciLinFit(a, b, q);
  EXPECT_NEAR(a, 1.0 / 3, 1e-12);
  EXPECT_EQ(q, 1);
  f.CalcHyperbolFit(a, b, q);
  EXPECT_NEAR(a, 3, 1e-12);
  EXPECT_EQ(q, 1);
  f.CalcLogFit(a, b, q);
  EXPECT_NEAR(a, 3, 1e-12);
  EXPECT_EQ(q, 1);
  double p[2];
  ASSERT_TRUE(f.CalcPolyFit(1, p, q));
  EXPECT_NEAR(p[0], 3, 1e-12);
  EXPECT_EQ(q, 1);
}

// Pairs outside a model's domain (x <= 0 for ln x, y <= 0 for ln y) stay out
// of that fit altogether, counts and sums alike.
TEST(CurveFitModels, PairsOutsideTheDomainDoNotSkewLogAndGauss) {
  TCurveFit f;
  for (double x : {0.5, 1.0, 2.0, 3.5, 5.0}) f.EnterStatValue(x, 1.5 + 2 * std::log(x));
  // Neither pair may enter the log sums; if either did, the fit would move off 1.5 and 2.
  f.EnterStatValue(0, 40);
  f.EnterStatValue(-3, -7);
  double k0, k1, k2, q;
  f.CalcLogFit(k0, k1, q);
  EXPECT_NEAR(k0, 1.5, 1e-9);
  EXPECT_NEAR(k1, 2, 1e-9);
  EXPECT_NEAR(q, 1, 1e-9);

  TCurveFit g;
  for (double x : {0.0, 1.0, 2.0, 3.0, 4.0})
    g.EnterStatValue(x, 5 * std::exp(-(x - 2) * (x - 2) / 3));
  // Exact parameters after these two pairs prove the Gauss sums never saw them.
  g.EnterStatValue(10, 0);
  g.EnterStatValue(-10, -4);
  g.CalcGaussFit(k0, k1, k2, q);
  EXPECT_NEAR(k0, 5, 1e-9);
  EXPECT_NEAR(k1, 2, 1e-9);
  EXPECT_NEAR(k2, 3, 1e-9);
  EXPECT_NEAR(q, 1, 1e-9);
}

TEST(CurveFitModels, TooFewOrDegeneratePairsLeaveNeutralResults) {
  struct Case {
    const char* name;
    Pairs pairs;
  };
  // Too few pairs for every fit, and x values that determine no curve.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"one pair", {{2, 3}}},
      {"all x equal", {{2, 1}, {2, 3}, {2, 5}, {2, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCurveFit f;
    Enter(f, c.pairs);
    double a = -1, b = -1, cc = -1, q = -1;
    f.CalcLinFit(a, b, q);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(q, 0);
    f.CalcGaussFit(a, b, cc, q);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(cc, 1.7E308);
    EXPECT_EQ(q, 0);
    f.CalcReciLinFit(a, b, q);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(q, 0);
    f.CalcHyperbolFit(a, b, q);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(q, 0);
    f.CalcLogFit(a, b, q);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(q, 0);
  }
  // The parabola of equal x falls back to the mean as its constant term.
  TCurveFit f;
  // Equal x with y = 1, 3, 5, 3: a is the mean 3, while b and c are 0.
  Enter(f, {{2, 1}, {2, 3}, {2, 5}, {2, 3}});
  double a, b, c, q;
  f.CalcParabolFit(a, b, c, q);
  EXPECT_DOUBLE_EQ(a, 3);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
  f.Init();
  // Two pairs are too few for three parameters: a and q come back 0.
  Enter(f, {{1, 1}, {2, 2}});
  f.CalcParabolFit(a, b, c, q);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(q, 0);
}

TEST(CurveFitModels, PolyFitRefusals) {
  TCurveFit f;
  Enter(f, {{1, 1}, {2, 4}, {3, 9}});
  std::vector<double> p(9, -7);
  double q = -7;
  EXPECT_FALSE(f.CalcPolyFit(3, p, q));  // order >= n
  EXPECT_EQ(p[0], -7);
  EXPECT_EQ(q, -7);
  std::vector<double> small(2, -7);
  EXPECT_FALSE(f.CalcPolyFit(2, small, q));  // room for order + 1 values needed
  EXPECT_EQ(small[0], -7);
  EXPECT_EQ(q, -7);

  // Now 12 pairs, so order 9 is below n and this refusal comes from the order alone.
  for (int i = 4; i <= 12; ++i) f.EnterStatValue(i, i * i);
  std::vector<double> big(10, -7);
  EXPECT_FALSE(f.CalcPolyFit(9, big, q));  // beyond the power sums
  EXPECT_EQ(big[0], -7);

  // Singular normal equations are a failure, not a fit of zeros.
  TCurveFit g;
  Enter(g, {{1, 2}, {1, 3}, {1, 4}});
  EXPECT_FALSE(g.CalcPolyFit(1, p, q));
  // A singular system still zeroes p[0..order] and q while returning false.
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], -7);  // beyond order + 1: untouched
  EXPECT_EQ(q, 0);
}

// ---- the pair store and removal ----

TEST(CurveFitPairs, StoreGrowsAndInitEmptiesIt) {
  TCurveFit f;
  // Access is 1-based; DataX and GetDataX, DataY and GetDataY must agree, and indices 0, -1 and n
  // + 1 read as 0.
  for (int i = 1; i <= 2500; ++i) f.EnterStatValue(i, -i);
  EXPECT_EQ(f.NumData(), 2500);
  for (int i : {1, 999, 1000, 1001, 2000, 2001, 2500}) {
    EXPECT_EQ(f.DataX(i), i);
    EXPECT_EQ(f.GetDataY(i), -i);
  }
  for (int i : {0, -1, 2501}) {
    EXPECT_EQ(f.GetDataX(i), 0);
    EXPECT_EQ(f.DataY(i), 0);
  }
  // Init empties pairs and sums alike: old index 1 reads 0 and the next pair entered becomes index
  // 1.
  f.Init();
  EXPECT_EQ(f.NumData(), 0);
  EXPECT_EQ(f.DataX(1), 0);
  EXPECT_EQ(f.MeanX(), 0);
  f.EnterStatValue(7, 8);
  EXPECT_EQ(f.NumData(), 1);
  EXPECT_EQ(f.DataX(1), 7);
  EXPECT_EQ(f.DataY(1), 8);
}

TEST(CurveFitPairs, RemovingTheFirstOf300KeepsTheOrder) {
  TCurveFit f;
  for (int i = 1; i <= 300; ++i) f.EnterStatValue(i, 1000 + i);
  // Removing index 1 shifts every later pair down one, so slot r then holds (r + 1, 1001 + r).
  f.RemoveStatValue(1);
  ASSERT_EQ(f.NumData(), 299);
  for (int r = 1; r <= 299; ++r) {
    ASSERT_EQ(f.DataX(r), r + 1);
    ASSERT_EQ(f.DataY(r), 1001 + r);
  }
  EXPECT_EQ(f.DataX(300), 0);
  for (int ix : {0, -5, 300}) {
    f.RemoveStatValue(ix);  // outside 1..n: ignored
    EXPECT_EQ(f.NumData(), 299);
  }
  // Removing the last index leaves x = 299 in slot 298.
  f.RemoveStatValue(299);
  EXPECT_EQ(f.NumData(), 298);
  EXPECT_EQ(f.DataX(298), 299);
}

// A collection that held a pair and lost it again must answer exactly as
// one that never held it, whatever the pair was.
TEST(CurveFitPairs, RemovalRestoresTheSumsOfASetWithoutThePair) {
  const Pairs base = {{0.5, 1.2}, {1.5, 0.7}, {2.0, 3.1}, {3.25, 2.2}, {4.0, 4.4}, {5.5, 3.9},
                      {6.0, 5.2}, {7.5, 6.8}, {8.0, 7.1}, {9.0, 8.3},  {10.5, 9.9}};
  const std::vector<std::pair<const char*, std::pair<double, double>>> extras = {
      {"ordinary", {2.7, 1.9}},
      {"outlier", {1000, -5e5}},  // x^17 = 1e51 dwarfs the other power sums
      {"y at zero", {3.0, 0.0}},  // 1/y counts as 1.7E308 and its square as infinity
      {"x at zero", {0.0, 2.0}},
      {"negative", {-4.0, -1.0}},  // outside the logarithms' domains
  };
  TCurveFit without;
  Enter(without, base);
  const std::vector<double> expected = AllResults(without);
  for (const auto& [name, extra] : extras) {
    // The extra pair goes first, in the middle and last, and is removed again by its 1-based index
    // at + 1.
    for (size_t at : {size_t{0}, size_t{5}, base.size()}) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(at));
      TCurveFit f;
      Pairs withExtra = base;
      withExtra.insert(withExtra.begin() + static_cast<std::ptrdiff_t>(at), extra);
      Enter(f, withExtra);
      f.RemoveStatValue(static_cast<int32_t>(at + 1));
      const std::vector<double> got = AllResults(f);
      ASSERT_EQ(got.size(), expected.size());
      // Equal, not near: for every extra, the answers after removal must match the set without it
      // exactly.
      for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "result " << i;
    }
  }
}

// ---- cubic spline ----

TEST(CurveFitSpline, NaturalSplineThroughThreePoints) {
  TCurveFit f;
  // Natural ends with (0,0), (1,1), (2,0) give second derivative -3 at the middle, so s(0.5) = 0.5
  // + (0.125 - 0.5) * (-3) / 6 = 0.6875.
  Enter(f, {{0, 0}, {1, 1}, {2, 0}});
  EXPECT_DOUBLE_EQ(f.CubicSpline(1), 1);
  EXPECT_DOUBLE_EQ(f.CubicSpline(0.5), 0.6875);
  EXPECT_DOUBLE_EQ(f.CubicSpline(1.5), 0.6875);
  EXPECT_DOUBLE_EQ(f.CubicSpline(0), 0);
  EXPECT_DOUBLE_EQ(f.CubicSpline(2), 0);
}

TEST(CurveFitSpline, DescendingInputGivesTheAscendingSpline) {
  Pairs asc;
  for (int i = 0; i < 40; ++i) {
    // x rises strictly: each step is at least 0.37 - 0.10 = 0.27.
    const double x = i * 0.37 + (i % 3) * 0.05;
    asc.push_back({x, std::sin(x) + 0.1 * (i % 4)});
  }
  for (bool natural : {true, false}) {
    SCOPED_TRACE(natural);
    TCurveFit a, d, m;
    for (TCurveFit* f : {&a, &d, &m}) {
      // All three share settings, so any difference can only come from entry order.
      f->SetNatural1(natural);
      f->SetNaturalN(natural);
      f->SetY1Dash(0.5);
      f->SetYNDash(-2);
    }
    Enter(a, asc);
    Enter(d, Pairs(asc.rbegin(), asc.rend()));
    for (size_t i = 0; i < asc.size(); ++i)  // interleaved: both ends inwards
      m.EnterStatValue(asc[i % 2 ? asc.size() - 1 - i / 2 : i / 2].first,
                       asc[i % 2 ? asc.size() - 1 - i / 2 : i / 2].second);
    // The data run from 0 to about 14.4, so this range also extends the end polynomials beyond
    // both sides.
    for (double x = -1; x <= 16; x += 0.173) {
      const double va = a.CubicSpline(x);
      // Exact equality: the same curve must come out whatever order the pairs arrived in.
      EXPECT_EQ(d.CubicSpline(x), va) << x;
      EXPECT_EQ(m.CubicSpline(x), va) << x;
    }
    // The spline passes through every data point.
    for (const auto& [x, y] : asc) EXPECT_NEAR(d.CubicSpline(x), y, 1e-12);
  }
}

TEST(CurveFitSpline, ClampedEndsReproduceACubic) {
  // A clamped spline with the true end slopes is exact for a cubic, also
  // beyond the data where the end polynomials are extended.
  auto cubic = [](double x) { return x * x * x - 2 * x * x + 0.5 * x - 1; };
  auto slope = [](double x) { return 3 * x * x - 4 * x + 0.5; };
  TCurveFit f;
  for (double x : {-1.5, -0.7, 0.0, 0.4, 1.3, 2.2, 3.0}) f.EnterStatValue(x, cubic(x));
  f.SetNatural1(false);
  f.SetNaturalN(false);
  f.SetY1Dash(slope(-1.5));
  f.SetYNDash(slope(3.0));
  EXPECT_FALSE(f.Natural1());
  EXPECT_FALSE(f.NaturalN());
  EXPECT_EQ(f.Y1Dash(), slope(-1.5));
  EXPECT_EQ(f.YNDash(), slope(3.0));
  // Steps of 0.125 from 0.5 below the first x to 0.5 above the last.
  for (double x = -2.0; x <= 3.5; x += 0.125) EXPECT_NEAR(f.CubicSpline(x), cubic(x), 1e-10) << x;
}

TEST(CurveFitSpline, TwoPairsGiveTheLine) {
  TCurveFit f;
  Enter(f, {{3, 7}, {1, 3}});
  // Two pairs, even entered in descending order, give y = 2x + 1 inside and outside [1, 3].
  for (double x : {-2.0, 1.0, 1.5, 2.75, 3.0, 10.0}) EXPECT_DOUBLE_EQ(f.CubicSpline(x), 2 * x + 1);
}

TEST(CurveFitSpline, FollowsChangesOfDataAndSettings) {
  TCurveFit f;
  Enter(f, {{0, 0}, {1, 1}, {2, 0}});
  EXPECT_DOUBLE_EQ(f.CubicSpline(0.5), 0.6875);
  // A fourth pair changes the curve without PrepareSpline; removing it restores the old value
  // exactly.
  f.EnterStatValue(3, 1);
  EXPECT_NE(f.CubicSpline(0.5), 0.6875);
  f.RemoveStatValue(4);
  EXPECT_DOUBLE_EQ(f.CubicSpline(0.5), 0.6875);
  f.SetNatural1(false);  // slope 0 at x = 0 now
  const double clamped = f.CubicSpline(0.5);
  EXPECT_NE(clamped, 0.6875);
  // The new start slope takes effect on the next evaluation.
  f.SetY1Dash(1);
  EXPECT_NE(f.CubicSpline(0.5), clamped);
  f.SetNaturalN(false);
  f.SetYNDash(-1);
  // Slopes 1 and -1 at the ends of (0,0),(1,1),(2,0): a symmetric spline.
  EXPECT_NEAR(f.CubicSpline(0.5), f.CubicSpline(1.5), 1e-12);
  f.PrepareSpline();
  // An explicit PrepareSpline keeps the curve through the data.
  EXPECT_DOUBLE_EQ(f.CubicSpline(1), 1);
}

TEST(CurveFitSpline, Errors) {
  // Returns the message of the EVRXMath2Error that CubicSpline throws, or "no error".
  auto message = [](TCurveFit& f) -> std::string {
    try {
      f.CubicSpline(0.5);
    } catch (const EVRXMath2Error& e) {
      return e.what();
    }
    return "no error";
  };
  const std::string tooFew = "CubicSpline: at least two data pairs are needed";
  const std::string notDistinct = "CubicSpline: the tabulated values are not distinct";
  TCurveFit f;
  EXPECT_EQ(message(f), tooFew);
  EXPECT_THROW(f.PrepareSpline(), EVRXMath2Error);
  f.EnterStatValue(1, 1);
  EXPECT_EQ(message(f), tooFew);

  // Repeated x values anywhere, not only around the argument.
  Enter(f, {{2, 5}, {3, 0}, {7, 1}, {3, 2}});
  EXPECT_EQ(message(f), notDistinct);
  EXPECT_THROW(f.PrepareSpline(), EVRXMath2Error);
  f.RemoveStatValue(5);  // the second x = 3
  EXPECT_NO_THROW(f.CubicSpline(0.5));

  // After Init the spline of the old pairs must not answer.
  f.Init();
  EXPECT_EQ(message(f), tooFew);

  TCurveFit g;
  // A NaN x cannot be ordered against the others and must report the not-distinct error.
  Enter(g, {{0, 1}, {std::nan(""), 2}, {1, 3}});
  EXPECT_EQ(message(g), notDistinct);
}

// ---- numerical quality of high-order polynomial fits ----

// Order-8 least-squares references from tests/tools/make_curvefit_polyfit_reference.py.
std::map<std::string, std::vector<double>> ReadPolyReference() {
  // A missing file yields an empty map, which the tests turn into a "fixture missing" failure.
  std::ifstream in(std::string(VRX_TEST_DATA_DIR) + "/curvefit_polyfit_reference.csv");
  std::map<std::string, std::vector<double>> ref;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    std::string set, source, v;
    std::getline(ss, set, ',');
    std::getline(ss, source, ',');
    std::vector<double> p;
    while (std::getline(ss, v, ',')) p.push_back(std::stod(v));
    // Keys are set and source joined by "/", such as near/exact or far/numpy; the remaining fields
    // are the coefficients.
    ref[set + "/" + source] = p;
  }
  return ref;
}

// The data sets of the generator, built by the same double operations.
void EnterPolyData(TCurveFit& f, bool far) {
  const int n = far ? 10000 : 200;
  const double centre = far ? 1005.0 : 0.0, half = far ? 5.0 : 1.0;
  const double coef[9] = {1.0, 1.0, -2.0, 0.5, 3.0, -1.0, 0.25, 2.0, -0.75};
  for (int i = 0; i < n; ++i) {
    const double x = far ? 1000.0 + 10.0 * i / (n - 1) : -1.0 + 2.0 * i / (n - 1);
    // The polynomial is defined in t, which maps x onto -1..1, so the fit must find its
    // coefficients in x itself.
    const double t = (x - centre) / half;
    double v = coef[8];
    for (int k = 7; k >= 0; --k) v = v * t + coef[k];
    // Deterministic noise in [-0.5, 0.5), scaled by 1e-3, keeps the fit inexact yet reproducible.
    const double noise = ((i * 7919) % 1009) / 1009.0 - 0.5;
    f.EnterStatValue(x, v + 1.0e-3 * noise);
  }
}

// p(x) in double-double Horner: the monomial coefficients of the far set
// reach 1e18 and cancel to O(1), beyond what a plain double evaluation keeps.
double EvalPrecise(const std::vector<double>& p, double x) {
  // hi + lo carries the running value to about twice double precision.
  double hi = p.back(), lo = 0;
  // k-- > 0 starts at size - 2 and stops after k = 0 without unsigned wrap-around.
  for (size_t k = p.size() - 1; k-- > 0;) {
    // fma gives the exact rounding error of hi * x; lo * x adds the low part's share.
    const double prod = hi * x, prodErr = std::fma(hi, x, -prod) + lo * x;
    const double s = prod + p[k], bb = s - prod;
    // sumErr is the exact rounding error of prod + p[k].
    const double sumErr = (prod - (s - bb)) + (p[k] - bb);
    // Renormalise so hi holds the rounded total and lo what the rounding dropped.
    hi = s + (prodErr + sumErr);
    lo = (prodErr + sumErr) - (hi - s);
  }
  return hi + lo;
}

double LargestRelativeDrift(const std::vector<double>& p, const std::vector<double>& ref) {
  double worst = 0;
  for (size_t i = 0; i < ref.size(); ++i)
    worst = std::max(worst, std::fabs((p[i] - ref[i]) / ref[i]));
  return worst;
}

TEST(CurveFitPolyQuality, AgreesWithReferenceWhenWellConditioned) {
  const auto ref = ReadPolyReference();
  ASSERT_EQ(ref.count("near/exact"), 1u) << "fixture missing";
  const std::vector<double>& exact = ref.at("near/exact");
  ASSERT_EQ(exact.size(), 9u);
  TCurveFit f;
  EnterPolyData(f, false);
  std::vector<double> p(9);
  double q;
  ASSERT_TRUE(f.CalcPolyFit(8, p, q));
  const double drift = LargestRelativeDrift(p, exact);
  // Printed for the log; only the bounds below decide the test.
  std::printf("order 8, 200 points, x in -1..1: largest relative parameter drift %.3g\n", drift);
  EXPECT_LT(drift, 1e-6);
  EXPECT_NEAR(q, 1, 1e-6);
  // Also checks the fixture itself: the numpy solution agrees with the exact one.
  EXPECT_LT(LargestRelativeDrift(ref.at("near/numpy"), exact), 1e-9);
}

// x in 1000..1010: the normal equations of raw power sums (entries from 1e4
// to 1e52) are far beyond double precision. The specified algorithm is kept;
// this measures how far it lands from the least-squares solution.
TEST(CurveFitPolyQuality, MeasuresDriftWhenIllConditioned) {
  const auto ref = ReadPolyReference();
  ASSERT_EQ(ref.count("far/exact"), 1u) << "fixture missing";
  const std::vector<double>& exact = ref.at("far/exact");
  ASSERT_EQ(exact.size(), 9u);
  TCurveFit f;
  EnterPolyData(f, true);
  ASSERT_EQ(f.NumData(), 10000);

  // Two independent references agree; rounded to doubles, however, even the
  // exact coefficients miss the data by thousands (p0 alone is 2e18 +- 256),
  // so beside the parameter drift the curve is judged by its own residuals.
  EXPECT_LT(LargestRelativeDrift(ref.at("far/numpy"), exact), 1e-9);

  std::vector<double> p(9);
  double q = -7;
  // The flag is not asserted: a refusal is printed, not failed.
  const bool ok = f.CalcPolyFit(8, p, q);
  double worst = 0, ssRes = 0, ssTot = 0;
  const double yMean = f.MeanY();
  for (int i = 1; i <= f.NumData(); ++i) {
    // Residuals use the precise evaluation, so the error measured belongs to the coefficients, not
    // to evaluating them.
    const double r = EvalPrecise(p, f.DataX(i)) - f.DataY(i);
    worst = std::max(worst, std::fabs(r));
    ssRes += r * r;
    ssTot += (f.DataY(i) - yMean) * (f.DataY(i) - yMean);
  }
  const double drift = LargestRelativeDrift(p, exact);
  std::printf("order 8, 10^4 points, x in 1000..1010: fit %s\n", ok ? "done" : "refused");
  for (size_t i = 0; i < p.size(); ++i)
    std::printf("  p%zu = % .10e  reference % .10e  relative drift %.3g\n", i, p[i], exact[i],
                std::fabs((p[i] - exact[i]) / exact[i]));
  std::printf("  largest relative parameter drift %.3g\n", drift);
  // The quality the fit reported is printed beside 1 - ssRes / ssTot from the residuals.
  std::printf(
      "  fitQual %.6g from the sums, %.6g from the residuals; largest residual %.3g, rms %.3g\n", q,
      1 - ssRes / ssTot, worst, std::sqrt(ssRes / f.NumData()));
  ::testing::Test::RecordProperty("parameter_drift", std::to_string(drift));
  ::testing::Test::RecordProperty("largest_residual", std::to_string(worst));
  // Whatever the precision lost, a fit reported as done carries finite values.
  if (ok) {
    for (double v : p) EXPECT_TRUE(std::isfinite(v));
  }
}

}  // namespace
