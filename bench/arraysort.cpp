// SortArray (comb sort with every pass kept) beside std::sort on the same
// 10^6 random doubles, in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "vrx/math/ArraySort.h"

namespace {

// Built once on first call as a function-local static, from the fixed seed 42. Every double
// benchmark and every run therefore sorts the same million values, spread uniformly over [-1e6,
// 1e6).
const std::vector<double>& Data() {
  static const std::vector<double> data = [] {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> u(-1e6, 1e6);
    std::vector<double> v(1000000);
    for (auto& x : v) x = u(rng);
    return v;
  }();
  return data;
}

// Takes the raw 32-bit outputs of mt19937 and casts them to int32_t, so roughly half the values
// come out negative. The fixed seed gives the same million values on every run.
const std::vector<int32_t>& IntData() {
  static const std::vector<int32_t> data = [] {
    std::mt19937 rng(42);
    std::vector<int32_t> v(1000000);
    for (auto& x : v) x = static_cast<int32_t>(rng());
    return v;
  }();
  return data;
}

void BM_SortArray_Double(benchmark::State& state) {
  std::vector<double> v;
  for (auto _ : state) {
    // Copying fresh unsorted input happens with the timer paused, so each iteration times only the
    // sort. Without the copy, every iteration after the first would sort data that is already in
    // order.
    state.PauseTiming();
    v = Data();
    state.ResumeTiming();
    // The count is narrowed to int32_t, which holds the 10^6 elements here.
    vrx::math::SortArray(v.data(), static_cast<int32_t>(v.size()), vrx::math::dnum, true);
    // Keeps the sorted buffer observable, so the compiler cannot drop the sort as dead work.
    benchmark::DoNotOptimize(v.data());
  }
}

void BM_StdSort_Double(benchmark::State& state) {
  std::vector<double> v;
  for (auto _ : state) {
    state.PauseTiming();
    v = Data();
    state.ResumeTiming();
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}

void BM_SortArray_Int(benchmark::State& state) {
  std::vector<int32_t> v;
  for (auto _ : state) {
    state.PauseTiming();
    v = IntData();
    state.ResumeTiming();
    vrx::math::SortArray(v.data(), static_cast<int32_t>(v.size()), vrx::math::inum, true);
    benchmark::DoNotOptimize(v.data());
  }
}

void BM_StdSort_Int(benchmark::State& state) {
  std::vector<int32_t> v;
  for (auto _ : state) {
    state.PauseTiming();
    v = IntData();
    state.ResumeTiming();
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}

}  // namespace

BENCHMARK(BM_SortArray_Double)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort_Double)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortArray_Int)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort_Int)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
