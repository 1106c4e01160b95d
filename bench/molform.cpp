// The formula search of the molecular formula control: every formula for
// the exact mass of caffeine (194.0804 within 0.005) over C0-30 H0-60 N0-5
// O0-10, with and without the valence check, and over a wide range (C0-100
// H0-200 N0-20 O0-30 S0-5 at mass 500.2); beside each, a plain walk over
// every candidate in the same order. Last, one call that meets nothing but
// can skip nothing either, to show how long the work bound lets a call run;
// and drawing a formula, as the control's repaint does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "vrx/chem/Elements.h"
#include "vrx/chem/gui/MolForm.h"
#include "vrx/host/Graphics.h"

using namespace vrx::chem;

namespace {

struct Range {
  int z, lo, hi;
};

const std::vector<Range> kTypical = {{6, 0, 30}, {1, 0, 60}, {7, 0, 5}, {8, 0, 10}};
const std::vector<Range> kWide = {{6, 0, 100}, {1, 0, 200}, {7, 0, 20}, {8, 0, 30}, {16, 0, 5}};

TFormulaRect3 MakeRange(const std::vector<Range>& r) {
  TFormulaRect3 rr;
  rr[2].NumAtoms = int32_t(r.size());
  for (size_t k = 0; k < r.size(); ++k) {
    rr[1].AtCnt[int(k) + 1] = uint8_t(r[k].lo);
    rr[2].AtNum[int(k) + 1] = uint8_t(r[k].z);
    rr[2].AtWgt[int(k) + 1] = uint8_t(IntAtWeight(r[k].z));
    rr[2].AtCnt[int(k) + 1] = uint8_t(r[k].hi);
  }
  return rr;
}

void Search(benchmark::State& state, const std::vector<Range>& r, double mass, bool valence) {
  TMolForm f(nullptr);
  int64_t matches = 0, steps = 0;
  for (auto _ : state) {
    f.InitFindFormula(mass, 0.005, MakeRange(r));
    matches = steps = 0;
    while (f.FindFormulaExactMass(valence)) {
      ++matches;
      steps += f.LastSearchSteps();
    }
    steps += f.LastSearchSteps();
    if (f.LastSearchIncomplete()) state.SkipWithError("work bound reached");
  }
  state.counters["matches"] = double(matches);
  state.counters["steps"] = double(steps);
}

// Every candidate in the search's order, each weighed in full.
void PlainWalk(benchmark::State& state, const std::vector<Range>& r, double mass) {
  int64_t matches = 0, candidates = 0;
  for (auto _ : state) {
    matches = candidates = 0;
    std::vector<int> c(r.size());
    for (size_t k = 0; k < r.size(); ++k) c[k] = r[k].hi;
    while (true) {
      double sum = 0;
      for (size_t k = 0; k < r.size(); ++k) sum += ExactAtWeight(r[k].z) * c[k];
      ++candidates;
      matches += std::fabs(sum - mass) < 0.005;
      int k = int(r.size()) - 1;
      for (; k >= 0; --k) {
        if (--c[size_t(k)] >= r[size_t(k)].lo) break;
        c[size_t(k)] = r[size_t(k)].hi;
      }
      if (k < 0) break;
    }
    benchmark::DoNotOptimize(matches);
  }
  state.counters["matches"] = double(matches);
  state.counters["steps"] = double(candidates);
}

void BM_TypicalSearch(benchmark::State& s) {
  Search(s, kTypical, 194.080376, false);
}
void BM_TypicalSearchValence(benchmark::State& s) {
  Search(s, kTypical, 194.080376, true);
}
void BM_TypicalPlainWalk(benchmark::State& s) {
  PlainWalk(s, kTypical, 194.080376);
}
void BM_WideSearch(benchmark::State& s) {
  Search(s, kWide, 500.2, false);
}
void BM_WidePlainWalk(benchmark::State& s) {
  PlainWalk(s, kWide, 500.2);
}

// Even masses only and an odd target: one call runs to the work bound.
void BM_OneBoundedCall(benchmark::State& state) {
  TMolForm f(nullptr);
  const std::vector<Range> r = {{6, 0, 255}, {8, 0, 255}, {16, 0, 255}, {14, 0, 255}};
  for (auto _ : state) {
    f.InitFindFormula(4001, 0, MakeRange(r));
    benchmark::DoNotOptimize(f.FindFormulaNominalMass(false));
  }
  state.counters["steps"] = double(f.LastSearchSteps());
}

// A repaint of the control: a formula of a dozen entries, counts as
// subscripts and isotope masses as superscripts, drawn on a bitmap.
void BM_DrawFormula(benchmark::State& state) {
  TMolForm f(nullptr);
  f.SetMolFormula("C23 H27 Cl2 F N4 O3 P S2 Br 13C2 D3 I");
  f.SetIsotopeVis(ivSpecial);
  vrx::TBitmap bitmap(240, 28);
  for (auto _ : state) f.DrawTo(bitmap.Canvas());
  state.counters["entries"] = double(f.NumAtoms());
}

}  // namespace

BENCHMARK(BM_TypicalSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypicalSearchValence)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypicalPlainWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WideSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidePlainWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneBoundedCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFormula)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
