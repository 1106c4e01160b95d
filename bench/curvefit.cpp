// TCurveFit: EnterStatValue throughput (pairs per second, including the pair
// store's growth by 1000 rows), RemoveStatValue, and the cubic spline: its
// preparation and its evaluation at 10^5 arguments over 10^5 pairs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "vrx/math/CurveFit.h"

namespace {

using vrx::math::TCurveFit;

std::vector<double> Uniform(size_t n, double lo, double hi, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(lo, hi);
  std::vector<double> v(n);
  for (double& x : v) x = u(rng);
  return v;
}

void BM_EnterStatValue(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const auto xs = Uniform(n, 0.1, 100, 1), ys = Uniform(n, 0.1, 50, 2);
  for (auto _ : state) {
    TCurveFit f;
    for (size_t i = 0; i < n; ++i) f.EnterStatValue(xs[i], ys[i]);
    benchmark::DoNotOptimize(f.NumData());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_EnterStatValue)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One removal from the middle of n pairs: moves the rest and rebuilds the sums.
void BM_RemoveStatValue(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const auto xs = Uniform(n, 0.1, 100, 3), ys = Uniform(n, 0.1, 50, 4);
  TCurveFit f;
  for (size_t i = 0; i < n; ++i) f.EnterStatValue(xs[i], ys[i]);
  const int32_t mid = static_cast<int32_t>(n / 2);
  for (auto _ : state) {
    f.RemoveStatValue(mid);
    state.PauseTiming();
    f.EnterStatValue(xs[0], ys[0]);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RemoveStatValue)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void FillSpline(TCurveFit& f, size_t n) {
  const auto ys = Uniform(n, -1, 1, 5);
  // Shuffled abscissae, so the preparation really sorts.
  std::vector<double> xs(n);
  for (size_t i = 0; i < n; ++i) xs[i] = static_cast<double>(i) * 0.01;
  std::shuffle(xs.begin(), xs.end(), std::mt19937(6));
  for (size_t i = 0; i < n; ++i) f.EnterStatValue(xs[i], ys[i]);
}

void BM_PrepareSpline(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  TCurveFit f;
  FillSpline(f, n);
  for (auto _ : state) f.PrepareSpline();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_PrepareSpline)->Arg(100000)->Unit(benchmark::kMillisecond);

// 10^5 evaluations at random arguments over a spline of 10^5 pairs.
void BM_CubicSpline(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  TCurveFit f;
  FillSpline(f, n);
  f.PrepareSpline();
  const auto args = Uniform(100000, 0, static_cast<double>(n) * 0.01, 7);
  for (auto _ : state) {
    double s = 0;
    for (double x : args) s += f.CubicSpline(x);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * args.size()));
}
BENCHMARK(BM_CubicSpline)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
