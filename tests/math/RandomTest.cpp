/*
 * Tests the random sources by their statistics and by the seed state they share. GRandom advances
 * the value that vrx::SetRandSeed sets and vrx::RandSeed reads, and tests fix that seed first so
 * their draws repeat. LongRand keeps state of its own, restarted by a nonzero seed and continued
 * by 0. Statistical checks allow five standard errors. The last test checks that two threads
 * drawing together get the same values as one thread drawing alone.
 */
#include "vrx/math/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "vrx/host/System.h"

using namespace vrx::math;

namespace {

// BRandom is always true from 1 up and always false from 0 down.
TEST(BRandom, Extremes) {
  vrx::SetRandSeed(1);
  int trues = 0;
  for (int i = 0; i < 1000; ++i) {
    EXPECT_TRUE(BRandom(1));
    EXPECT_TRUE(BRandom(1.5));
    EXPECT_FALSE(BRandom(0));
    EXPECT_FALSE(BRandom(-1));
    trues += BRandom(0.25);
  }
  // The binomial standard deviation is sqrt(1000 x 0.25 x 0.75), about 13.7, so the count may
  // stray by about 68.
  EXPECT_NEAR(trues, 250, 5 * std::sqrt(1000 * 0.25 * 0.75));
}

// GRandom yields values in pairs: the first call of a pair advances the seed, and the second
// returns the partner without drawing.
TEST(GRandom, SecondOfAPairDrawsNothing) {
  vrx::SetRandSeed(99);
  // Move to the start of a pair: a call that draws is a first call.
  uint32_t seed = vrx::RandSeed();
  GRandom();
  // A call that drew nothing closed a pair, so one more call opens the next. Either way, the call
  // after the seed is read next is a second of its pair and must leave the seed alone.
  if (vrx::RandSeed() == seed) GRandom();
  seed = vrx::RandSeed();
  GRandom();
  EXPECT_EQ(vrx::RandSeed(), seed);
  const double first = GRandom();
  EXPECT_NE(vrx::RandSeed(), seed);
  seed = vrx::RandSeed();
  const double second = GRandom();
  EXPECT_EQ(vrx::RandSeed(), seed);
  EXPECT_NE(first, second);
}

TEST(GRandom, MeanAndVariance) {
  vrx::SetRandSeed(2024);
  const int n = 200000;
  double sum = 0, sum2 = 0, sum4 = 0;
  for (int i = 0; i < n; ++i) {
    const double x = GRandom();
    ASSERT_TRUE(std::isfinite(x));
    sum += x;
    sum2 += x * x;
    sum4 += x * x * x * x;
  }
  const double mean = sum / n, var = sum2 / n - mean * mean;
  // Five standard errors: mean sigma/sqrt(n), variance sqrt(2/n), kurtosis 3.
  EXPECT_NEAR(mean, 0, 5 / std::sqrt(n));
  EXPECT_NEAR(var, 1, 5 * std::sqrt(2.0 / n));
  // For a standard normal E[x^8] = 105, so x^4 has variance 105 - 9 = 96.
  EXPECT_NEAR(sum4 / n, 3, 5 * std::sqrt(96.0 / n));
}

TEST(LongRand, SeedsRepeat) {
  auto run = [](int32_t seed) {
    std::vector<double> v{LongRand(seed)};
    for (int i = 0; i < 50; ++i) v.push_back(LongRand(0));
    return v;
  };
  const auto a = run(1);
  EXPECT_EQ(run(1), a);
  EXPECT_NE(run(2), a);
  // Seed 1: s1 = 1, s2 = 257, s3 = 65537, each advanced once.
  const double u = 1187 / 1001003.0 + 252631 / 990923.0 + 58591 / 1400423.0;
  // The result is the fractional part of the three ratios' sum, which keeps it in [0, 1).
  EXPECT_NEAR(a[0], u - std::floor(u), 1e-15);
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const double x = LongRand(i == 0 ? -123456789 : 0);
    ASSERT_GE(x, 0);
    ASSERT_LT(x, 1);
    sum += x;
  }
  EXPECT_NEAR(sum / 20000, 0.5, 5 * std::sqrt(1 / 12.0 / 20000));
  for (int32_t seed : {INT32_MIN, INT32_MAX, -1, 990922, -65536}) {
    const double x = LongRand(seed);
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 1);
  }
}

TEST(TRandGen, ResolutionClampsAndResetsTable) {
  TRandGen g;
  EXPECT_EQ(g.Resolution(), 500);
  EXPECT_EQ(g.LowerLimit, 0);
  EXPECT_EQ(g.UpperLimit, 0);
  const struct {
    int32_t asked, got;
  } cases[] = {{5, 10}, {5000, 4000}, {-3, 10}, {10, 10}, {4000, 4000}, {777, 777}};
  for (const auto& c : cases) {
    g.SetProbability(3, 0.25);
    // SetResolution clamps to 10..4000 and resets every entry to 1, so the 0.25 set before each
    // call never survives.
    g.SetResolution(c.asked);
    EXPECT_EQ(g.Resolution(), c.got);
    for (int32_t i = 1; i <= g.Resolution(); ++i) ASSERT_EQ(g.Probability(i), 1);
  }
}

TEST(TRandGen, ProbabilityClampsAndIgnoresBadIndexes) {
  TRandGen g;
  g.SetResolution(10);
  // Values clamp into [0, 1] and NaN becomes 0. Indexes outside 1..resolution are ignored and read
  // back as 0.
  g.SetProbability(1, 1.5);
  g.SetProbability(2, -1);
  g.SetProbability(3, 0.3);
  g.SetProbability(4, NAN);
  g.SetProbability(0, 0.5);
  g.SetProbability(11, 0.5);
  EXPECT_EQ(g.Probability(1), 1);
  EXPECT_EQ(g.Probability(2), 0);
  EXPECT_EQ(g.Probability(3), 0.3);
  EXPECT_EQ(g.Probability(4), 0);
  EXPECT_EQ(g.Probability(0), 0);
  EXPECT_EQ(g.Probability(11), 0);
}

TEST(TRandGen, LambdaAndIndex) {
  TRandGen g;
  g.LowerLimit = 0;
  g.UpperLimit = 10;
  g.SetResolution(10);
  // Lambda(i) is LowerLimit + (i - 1) x step, where step is (UpperLimit - LowerLimit) / resolution
  // and i is clamped to 1..resolution + 1. So Lambda(4) = 3 and Lambda(12) = 10.
  EXPECT_EQ(g.Lambda(1), 0);
  EXPECT_EQ(g.Lambda(4), 3);
  EXPECT_EQ(g.Lambda(11), 10);
  EXPECT_EQ(g.Lambda(0), 0);
  EXPECT_EQ(g.Lambda(12), 10);
  const struct {
    double x;
    int32_t index;
  } cases[] = {{2.5, 3}, {-1, 0}, {10, 11}, {0, 1}, {9.999, 10}, {10.5, 11}, {NAN, 0}};
  // IndexOfLambda inverts Lambda as floor((x - LowerLimit) / step) + 1. It gives 0 below the range
  // or for NaN, and resolution + 1 from UpperLimit on; for example, 2.5 gives 3.
  for (const auto& c : cases) EXPECT_EQ(g.IndexOfLambda(c.x), c.index) << c.x;
  g.UpperLimit = 0;  // empty interval
  EXPECT_EQ(g.IndexOfLambda(0), 11);
}

// Expected share of bin b under the interpolated table: bin i spreads
// (entry i + entry i+1) / 2 linearly over itself, the last bin falls to 0.
std::vector<double> ExpectedShares(const TRandGen& g) {
  const int32_t res = g.Resolution();
  std::vector<double> mass(res + 1, 0.0);  // index 0 unused
  double total = 0;
  for (int32_t i = 1; i <= res; ++i) {
    // The last entry has no successor, so its bin falls linearly to 0.
    const double next = i < res ? g.Probability(i + 1) : 0;
    mass[i] = (g.Probability(i) + next) / 2;
    total += mass[i];
  }
  for (double& m : mass) m /= total;
  return mass;
}

TEST(TRandGen, HistogramFollowsTable) {
  vrx::SetRandSeed(31337);
  TRandGen g;
  g.LowerLimit = -2;
  g.UpperLimit = 3;
  g.SetResolution(10);
  const double table[] = {0.1, 0.5, 1, 0.2, 0, 0, 0.7, 0.9, 0.3, 0.6};
  for (int32_t i = 1; i <= 10; ++i) g.SetProbability(i, table[i - 1]);
  const auto share = ExpectedShares(g);
  const int n = 200000;
  std::vector<int> count(12, 0);
  for (int k = 0; k < n; ++k) {
    const double x = g.RandNum();
    ASSERT_GE(x, g.LowerLimit);
    ASSERT_LT(x, g.UpperLimit);
    ++count[g.IndexOfLambda(x)];
  }
  for (int32_t b = 1; b <= 10; ++b) {
    const double p = share[b];
    // The + 1 leaves room where the share is 0, as for bin 5, whose entries 5 and 6 are both 0.
    EXPECT_NEAR(count[b], n * p, 5 * std::sqrt(n * p * (1 - p)) + 1) << "bin " << b;
  }
}

TEST(TRandGen, SingleEntryRisesAndFallsOverTwoBins) {
  vrx::SetRandSeed(5);
  TRandGen g;
  g.LowerLimit = 0;
  g.UpperLimit = 10;
  g.SetResolution(10);
  for (int32_t i = 1; i <= 10; ++i) g.SetProbability(i, i == 5 ? 1 : 0);
  int lowHalf4 = 0, highHalf4 = 0, lowHalf5 = 0, highHalf5 = 0;
  const int n = 40000;
  for (int k = 0; k < n; ++k) {
    const double x = g.RandNum();
    ASSERT_GE(x, g.Lambda(4));
    // Entry 5 alone gives mass only to bin 4, rising from Lambda(4) = 3, and to bin 5, falling to
    // Lambda(6) = 5.
    ASSERT_LT(x, g.Lambda(6));
    if (x < 3.5)
      ++lowHalf4;
    else if (x < 4)
      ++highHalf4;
    else if (x < 4.5)
      ++lowHalf5;
    else
      ++highHalf5;
  }
  // Linear density: the halves of a bin hold 1/8 and 3/8 of the total.
  const double sd = 5 * std::sqrt(n * 0.125 * 0.875);
  EXPECT_NEAR(lowHalf4, n * 0.125, sd);
  EXPECT_NEAR(highHalf4, n * 0.375, sd);
  EXPECT_NEAR(lowHalf5, n * 0.375, sd);
  EXPECT_NEAR(highHalf5, n * 0.125, sd);
}

TEST(TRandGen, EmptyTableStillReturns) {
  TRandGen g;
  g.LowerLimit = 1;
  g.UpperLimit = 2;
  g.SetResolution(10);
  for (int32_t i = 1; i <= 10; ++i) g.SetProbability(i, 0);
  for (int k = 0; k < 100; ++k) {
    const double x = g.RandNum();
    EXPECT_GE(x, 1);
    EXPECT_LT(x, 2);
  }
  g.SetProbability(10, 1);  // mass again: rising over bin 9, falling over bin 10
  for (int k = 0; k < 100; ++k) EXPECT_GE(g.RandNum(), g.Lambda(9));
}

TEST(TRandGen, ShapesAndNormalize) {
  TRandGen g;
  g.LowerLimit = 0;
  g.UpperLimit = 10;
  g.SetResolution(10);
  g.NormalDistri(4, 2);
  EXPECT_EQ(g.Probability(5), 1);  // lambda 5 = 4 = mean
  // NormalDistri(4, 2) gives exp(-(lambda - 4)^2 / 8) with a peak of 1; entry 7 lies at lambda 6,
  // two away from the mean.
  EXPECT_DOUBLE_EQ(g.Probability(7), std::exp(-4.0 / 8));
  g.WeibullDistri(1, 2);           // k = 1: the exponential density 1/2 e^(-x/2)
  EXPECT_EQ(g.Probability(1), 0);  // lambda 1 = 0
  EXPECT_DOUBLE_EQ(g.Probability(3), 0.5 * std::exp(-1.0));
  g.WeibullDistri(2, 0);
  EXPECT_EQ(g.Probability(5), 0);
  g.WeibullDistri(2, 3);
  // After Normalize the Weibull table spans exactly 0 to 1, while a flat table at 0.4 is left as
  // it is.
  g.Normalize();
  double lo = 2, hi = -1;
  for (int32_t i = 1; i <= 10; ++i) {
    lo = std::min(lo, g.Probability(i));
    hi = std::max(hi, g.Probability(i));
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 1);
  for (int32_t i = 1; i <= 10; ++i) g.SetProbability(i, 0.4);
  g.Normalize();
  for (int32_t i = 1; i <= 10; ++i) EXPECT_EQ(g.Probability(i), 0.4);
  g.UniformDistri();
  for (int32_t i = 1; i <= 10; ++i) EXPECT_EQ(g.Probability(i), 1);
}

// Threads drawing together get exactly the values of one thread drawing
// alone, shared out: no update of the generators' state is lost or doubled.
TEST(RandomThreads, ThreadsShareOneSequenceWithoutLosingDraws) {
  constexpr int kPerThread = 20000;
  // Each run restarts the source, draws the reference alone, restarts again and splits the same
  // count over two threads. Sorting both lists removes the effect of interleaving, so equality
  // means no value was lost or repeated.
  auto together = [&](const std::function<void()>& restart, const std::function<double()>& draw) {
    restart();
    std::vector<double> alone(2 * kPerThread);
    for (double& x : alone) x = draw();
    restart();
    std::vector<double> a(kPerThread), b(kPerThread);
    std::thread t([&] {
      for (double& x : a) x = draw();
    });
    for (double& x : b) x = draw();
    t.join();
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    std::sort(alone.begin(), alone.end());
    return a == alone;
  };
  EXPECT_TRUE(together([] { LongRand(4711); }, [] { return LongRand(0); }));
  EXPECT_TRUE(together(
      [] {
        // Start at the first of a pair (after a call that drew nothing),
        // then fix the uniform source.
        uint32_t seed;
        // Restarting only the seed while a partner value is pending would make a run's first value
        // depend on draws made before the restart. The loop therefore calls GRandom until a call
        // leaves the seed unchanged.
        do {
          seed = vrx::RandSeed();
          GRandom();
        } while (seed != vrx::RandSeed());
        vrx::SetRandSeed(77);
      },
      [] { return GRandom(); }));
}

}  // namespace
