// The 3D view at scale: appending 10^6 marks, MakeVisible over them, a full
// repaint of 10^5 and 10^6 marks at 600 x 500 (small crosses, single pixels,
// filled circles and a polyline), and the nearest-item search on screen and
// in real space over 10^6 items.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "vrx/host/Forms.h"
#include "vrx/rot3d/Rot3D.h"

using vrx::rot3d::TRot3D;

namespace {

constexpr int kW = 600, kH = 500;

// A Gaussian cloud, made once per size so that only the view is timed.
const std::vector<double>& Cloud(int64_t n) {
  static std::map<int64_t, std::vector<double>> clouds;
  std::vector<double>& c = clouds[n];
  if (c.empty()) {
    std::mt19937 rng(42);
    std::normal_distribution<double> g(0, 1);
    c.resize(3 * n);
    for (double& v : c) v = g(rng);
  }
  return c;
}

// In three colours, as marks or as one polyline.
void Fill(TRot3D& v, int64_t n, uint8_t mark, bool line) {
  const std::vector<double>& c = Cloud(n);
  const vrx::TColor colours[] = {vrx::clNavy, vrx::clMaroon, vrx::clGreen};
  for (int64_t i = 0; i < n; ++i) {
    const double* p = &c[3 * i];
    if (line) {
      v.SetDataCol(colours[0]);
      v.Drawto(p[0], p[1], p[2]);
    } else {
      v.SetDataCol(colours[i % 3]);
      v.MarkAt(p[0], p[1], p[2], mark);
    }
  }
}

std::unique_ptr<TRot3D> MakeView() {
  auto v = std::make_unique<TRot3D>(nullptr);
  v->SetVisible(false);  // no repaint while it is filled
  v->SetBounds(0, 0, kW, kH);
  return v;
}

void BM_AddMarks(benchmark::State& state) {
  const int64_t n = state.range(0);
  auto v = MakeView();
  Cloud(n);
  for (auto _ : state) {
    state.PauseTiming();
    v->Clear();
    state.ResumeTiming();
    Fill(*v, n, 2, false);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddMarks)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_MakeVisible(benchmark::State& state) {
  const int64_t n = state.range(0);
  auto v = MakeView();
  Fill(*v, n, 2, false);
  for (auto _ : state) v->MakeVisible();  // invisible: mapping only
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MakeVisible)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// A full Paint: background, box with faces, axes, every point, frame.
void BM_Paint(benchmark::State& state, uint8_t mark, bool line) {
  const int64_t n = state.range(0);
  auto v = MakeView();
  Fill(*v, n, mark, line);
  v->MakeVisible();
  v->SetVisible(true);
  double angle = 0;
  for (auto _ : state) {
    v->SetViewAngles(60 + angle, 45, 15);  // repaints, as a mouse drag does
    angle += 1;
  }
  state.SetItemsProcessed(state.iterations() * n);
}
void BM_PaintPlusMarks(benchmark::State& s) {
  BM_Paint(s, 2, false);
}
void BM_PaintPixelMarks(benchmark::State& s) {
  BM_Paint(s, 0, false);
}
void BM_PaintFilledCircles(benchmark::State& s) {
  BM_Paint(s, 24, false);
}
void BM_PaintPolyline(benchmark::State& s) {
  BM_Paint(s, 0, true);
}
BENCHMARK(BM_PaintPlusMarks)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPixelMarks)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFilledCircles)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPolyline)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_FindNearestScreen(benchmark::State& state) {
  const int64_t n = state.range(0);
  auto v = MakeView();
  Fill(*v, n, 2, false);
  v->MakeVisible();
  double d;
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        v->FindNearestItemScreen(100 + i % 400, 100 + i % 300, vrx::rot3d::tkEverything, d));
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FindNearestScreen)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_FindNearestReal(benchmark::State& state) {
  const int64_t n = state.range(0);
  auto v = MakeView();
  Fill(*v, n, 2, false);
  double d;
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        v->FindNearestItemReal(0.001 * (i % 100), 0, 0, vrx::rot3d::tkMarkAt, d));
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FindNearestReal)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
