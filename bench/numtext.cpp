// ScanFPNum beside strtod and strf beside snprintf, in numbers per second,
// on the same texts and values in one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "vrx/math/NumText.h"

namespace {

constexpr int kCount = 4096;

// Built once on first use from seed 7 and shared by every benchmark, so parsers and formatters see
// identical inputs.
const std::vector<double>& Values() {
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mant(-10, 10);
    std::uniform_int_distribution<int> ex(-30, 30);
    std::vector<double> r(kCount);
    // Mantissas in (-10, 10) scaled by 10^-30 to 10^30, e.g. 2.5 with exponent -3 gives 0.0025.
    for (auto& x : r) x = mant(rng) * std::pow(10.0, ex(rng));
    return r;
  }();
  return v;
}

// Scientific texts with 17 significant digits (every double) and short
// fixed texts as a table editor sees them.
const std::vector<std::string>& Texts(bool full) {
  // Both text sets come from Values, so text i in either set belongs to value i.
  static const auto make = [](bool f) {
    std::vector<std::string> t;
    char buf[64];
    for (double x : Values()) {
      // With f set, %.16E gives one digit before the point and 16 after, 17 in all; otherwise fmod
      // keeps the value below 1000 in magnitude, e.g. 12345.678 prints as 345.678.
      if (f)
        std::snprintf(buf, sizeof buf, "%.16E", x);
      else
        std::snprintf(buf, sizeof buf, "%.3f", std::fmod(x, 1000.0));
      t.emplace_back(buf);
    }
    return t;
  };
  // Both sets are built on the first call; later calls only pick one.
  static const std::vector<std::string> full17 = make(true), shortFixed = make(false);
  return full ? full17 : shortFixed;
}

void BM_ScanFPNum(benchmark::State& state) {
  // Arg 1 selects the 17-digit scientific texts, Arg 0 the short fixed ones.
  const auto& texts = Texts(state.range(0) != 0);
  for (auto _ : state) {
    double sum = 0;
    for (const auto& s : texts) {
      int32_t p = 1;
      sum += vrx::math::ScanFPNum(s, true, 1, p);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Strtod(benchmark::State& state) {
  const auto& texts = Texts(state.range(0) != 0);
  for (auto _ : state) {
    double sum = 0;
    for (const auto& s : texts) sum += std::strtod(s.c_str(), nullptr);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Strf(benchmark::State& state) {
  const int32_t width = 12, decimals = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    size_t total = 0;
    for (double x : Values()) total += vrx::math::strf(x, width, decimals).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_Snprintf(benchmark::State& state) {
  const int decimals = static_cast<int>(state.range(0));
  char buf[512];
  for (auto _ : state) {
    size_t total = 0;
    for (double x : Values()) {
      // The closest printf forms: %*.*f, and %.*E for the scientific widths.
      const int n = decimals >= 0 ? std::snprintf(buf, sizeof buf, "%*.*f", 12, decimals, x)
                                  : std::snprintf(buf, sizeof buf, "%.*E", 3, x);
      // snprintf returns the text length, summed as the strf loop sums string sizes.
      total += static_cast<size_t>(n);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

}  // namespace

BENCHMARK(BM_ScanFPNum)->Arg(1)->Arg(0);
BENCHMARK(BM_Strtod)->Arg(1)->Arg(0);
BENCHMARK(BM_Strf)->Arg(3)->Arg(-1)->Arg(-2);
// Arg 3 gives three decimals; BM_Snprintf covers only -1 of the negative Args, where any negative
// value selects %.3E.
BENCHMARK(BM_Snprintf)->Arg(3)->Arg(-1);
BENCHMARK_MAIN();
