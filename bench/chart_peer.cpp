// The chart side by side with QCustomPlot (Debian's build, generic x86-64
// like this library) in one run: every case runs for each side in turn,
// round after round, and the summary gives per-round ratios (ours / peer)
// of process CPU time, with the load average before and after.
//
// Cases: a full repaint after a range change of 10^6 points of a noisy sine
// on 1000 x 700 (also zoomed in, where nearly every line runs far beyond the
// view, 10^7 points, and 100 series of 10^4), a repaint with
// no change (what a window shows when it is exposed), appending 10^6 and
// 10^7 points one call each (refilling a cleared chart, into a new one
// after the old one is gone, and into a new one while the old ones are kept,
// which needs memory new to the process), and whole series from arrays. The peer runs at
// its defaults (adaptive sampling, antialiased graphs) and at its best (no
// antialiasing, fast polylines); the copies its API needs are timed too.
//
//   bench_chart_peer [--rounds=N] [benchmark flags]
#include <benchmark/benchmark.h>
#include <qcustomplot.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "vrx/chart/Chart.h"
#include "vrx/host/Graphics.h"

using vrx::chart::TRIdidi;

namespace {

constexpr int kW = 1000, kH = 700;

struct Series {
  std::vector<double> x, y;
};

// x = 0, 1, 2, ...; y = sin over five periods plus N(0, 0.2) noise.
Series NoisySine(int64_t n, uint32_t seed = 7) {
  Series s;
  s.x.resize(n);
  s.y.resize(n);
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0, 0.2);
  for (int64_t i = 0; i < n; ++i) {
    s.x[i] = static_cast<double>(i);
    s.y[i] = std::sin(2 * std::numbers::pi * 5 * static_cast<double>(i) / n) + noise(rng);
  }
  return s;
}

const Series& Data(int64_t n) {
  static std::map<int64_t, Series> cache;
  auto it = cache.find(n);
  if (it == cache.end()) it = cache.emplace(n, NoisySine(n)).first;
  return it->second;
}

// ---- our side ------------------------------------------------------------------

std::unique_ptr<TRIdidi> OurChart(int series, int64_t perSeries) {
  auto c = std::make_unique<TRIdidi>(nullptr);
  c->SetAutoRedraw(false);
  c->SetBounds(0, 0, kW, kH);
  const Series& d = Data(perSeries);
  for (int s = 0; s < series; ++s) {
    c->SetDataColor(static_cast<vrx::TColor>(0x101010 * (s % 8)));
    std::vector<double> y(d.y);
    for (double& v : y) v += 0.01 * s;
    c->AddSeries(d.x, y, vrx::chart::smLines);
  }
  c->SetRange(0, -1.8, static_cast<double>(perSeries), 1.8 + 0.01 * series);
  c->SetAutoRedraw(true);
  return c;
}

// A range change repaints the chart (AutoRedraw): two ranges in turn.
void OursRepaint(benchmark::State& st, int series, int64_t perSeries) {
  auto c = OurChart(series, perSeries);
  const double hi = 1.8 + 0.01 * series;
  int i = 0;
  for (auto _ : st) {
    c->SetRange(0, -1.8 - 0.1 * (i & 1), static_cast<double>(perSeries), hi);
    ++i;
  }
  st.SetItemsProcessed(st.iterations() * series * perSeries);
}

// Zoomed into a tenth of x and a hundredth of the noise in y: nearly every
// line runs far beyond the view.
constexpr double kZoomX0 = 0.4, kZoomX1 = 0.5, kZoomY = 0.02;

void OursRepaintZoomed(benchmark::State& st, int series, int64_t perSeries) {
  auto c = OurChart(series, perSeries);
  const double n = static_cast<double>(perSeries);
  int i = 0;
  for (auto _ : st) {
    c->SetRange(kZoomX0 * n, -kZoomY - 0.001 * (i & 1), kZoomX1 * n, kZoomY);
    ++i;
  }
  st.SetItemsProcessed(st.iterations() * series * perSeries);
}

// Exposed without a change: the window copies the control's picture.
void OursExpose(benchmark::State& st) {
  auto c = OurChart(1, 1'000'000);
  c->Repaint();
  vrx::TBitmap window;
  window.SetSize(kW, kH);
  for (auto _ : st) {
    c->Update();
    window.Canvas().Draw(0, 0, c->Picture());
  }
}

// How each iteration gets its chart: the same one cleared and filled again
// (as a live display does), a new one after the old one is destroyed (the
// memory allocators may hand the old memory on), or a new one while every
// earlier one is kept (memory that is new to the process).
enum class Target { kRefill, kNew, kNewKept };

void OursAppend(benchmark::State& st, int64_t n, Target target) {
  const Series& d = Data(n);
  auto fill = [&](TRIdidi& c) {
    c.MoveTo(d.x[0], d.y[0]);
    for (int64_t i = 1; i < n; ++i) c.DrawTo(d.x[i], d.y[i]);
  };
  auto make = [] {
    auto c = std::make_unique<TRIdidi>(nullptr);
    c->SetAutoRedraw(false);
    return c;
  };
  auto c = make();
  std::vector<std::unique_ptr<TRIdidi>> kept;
  if (target == Target::kRefill) fill(*c);
  for (auto _ : st) {
    st.PauseTiming();
    if (target == Target::kRefill) {
      c->ClearGraf();
    } else {
      if (target == Target::kNewKept) kept.push_back(std::move(c));
      c = make();
    }
    st.ResumeTiming();
    fill(*c);
  }
  kept.clear();  // after the timed loop
  st.SetItemsProcessed(st.iterations() * n);
}

void OursBulk(benchmark::State& st, int64_t n) {
  const Series& d = Data(n);
  auto c = std::make_unique<TRIdidi>(nullptr);
  c->SetAutoRedraw(false);
  for (auto _ : st) {
    st.PauseTiming();
    c->ClearGraf();
    st.ResumeTiming();
    c->AddSeries(d.x, d.y, vrx::chart::smLines);
  }
  st.SetItemsProcessed(st.iterations() * n);
}

// ---- the peer ------------------------------------------------------------------

QVector<double> ToQVector(const std::vector<double>& v) {
  return QVector<double>(v.begin(), v.end());
}

std::unique_ptr<QCustomPlot> PeerPlot(int series, int64_t perSeries, bool best) {
  auto p = std::make_unique<QCustomPlot>();
  p->resize(kW, kH);
  if (best) {
    p->setNotAntialiasedElements(QCP::aeAll);
    p->setPlottingHint(QCP::phFastPolylines, true);
  }
  const Series& d = Data(perSeries);
  for (int s = 0; s < series; ++s) {
    QCPGraph* g = p->addGraph();
    g->setPen(QPen(QColor(16 * (s % 8), 16 * (s % 8), 16 * (s % 8))));
    QVector<double> y = ToQVector(d.y);
    for (double& v : y) v += 0.01 * s;
    g->setData(ToQVector(d.x), y, true);
  }
  p->xAxis->setRange(0, static_cast<double>(perSeries));
  p->yAxis->setRange(-1.8, 1.8 + 0.01 * series);
  p->show();
  p->replot(QCustomPlot::rpImmediateRefresh);
  return p;
}

void PeerRepaint(benchmark::State& st, int series, int64_t perSeries, bool best) {
  auto p = PeerPlot(series, perSeries, best);
  const double hi = 1.8 + 0.01 * series;
  int i = 0;
  for (auto _ : st) {
    p->yAxis->setRange(-1.8 - 0.1 * (i & 1), hi);
    p->replot(QCustomPlot::rpImmediateRefresh);
    ++i;
  }
  st.SetItemsProcessed(st.iterations() * series * perSeries);
}

void PeerRepaintZoomed(benchmark::State& st, int series, int64_t perSeries) {
  auto p = PeerPlot(series, perSeries, false);
  const double n = static_cast<double>(perSeries);
  p->xAxis->setRange(kZoomX0 * n, kZoomX1 * n);
  int i = 0;
  for (auto _ : st) {
    p->yAxis->setRange(-kZoomY - 0.001 * (i & 1), kZoomY);
    p->replot(QCustomPlot::rpImmediateRefresh);
    ++i;
  }
  st.SetItemsProcessed(st.iterations() * series * perSeries);
}

// Its paint event copies the buffer it drew at the last replot.
void PeerExpose(benchmark::State& st) {
  auto p = PeerPlot(1, 1'000'000, false);
  QImage window(kW, kH, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : st) p->render(&window);
}

void PeerAppend(benchmark::State& st, int64_t n, Target target) {
  const Series& d = Data(n);
  QCustomPlot p;
  QCPGraph* g = p.addGraph();
  auto fill = [&] {
    for (int64_t i = 0; i < n; ++i) g->addData(d.x[i], d.y[i]);
  };
  if (target == Target::kRefill) fill();
  for (auto _ : st) {
    st.PauseTiming();
    if (target == Target::kRefill) {
      g->data()->clear();
    } else {
      if (target == Target::kNew) p.removeGraph(g);
      g = p.addGraph();
    }
    st.ResumeTiming();
    fill();
  }
  p.clearGraphs();  // after the timed loop
  st.SetItemsProcessed(st.iterations() * n);
}

// The arrays must become QVectors first: that copy is part of the cost.
void PeerBulk(benchmark::State& st, int64_t n) {
  const Series& d = Data(n);
  QCustomPlot p;
  QCPGraph* g = p.addGraph();
  for (auto _ : st) {
    st.PauseTiming();
    g->data()->clear();
    st.ResumeTiming();
    g->setData(ToQVector(d.x), ToQVector(d.y), true);
  }
  st.SetItemsProcessed(st.iterations() * n);
}

// ---- summary ----------------------------------------------------------------

std::string LoadAverage() {
  double l[3] = {0, 0, 0};
  if (getloadavg(l, 3) != 3) return "unknown";
  char b[64];
  std::snprintf(b, sizeof b, "%.2f %.2f %.2f", l[0], l[1], l[2]);
  return b;
}

// Collects CPU time per iteration by case and side ("case/side/round:r").
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      std::string name = r.benchmark_name();
      size_t round = name.find("/round:");
      if (round == std::string::npos) continue;
      size_t side = name.rfind('/', round - 1);
      std::string key = name.substr(0, side), who = name.substr(side + 1, round - side - 1);
      int n = std::atoi(name.c_str() + round + 7);
      times_[key][who].resize(std::max<size_t>(times_[key][who].size(), n + 1));
      times_[key][who][n] = r.GetAdjustedCPUTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nCPU time per iteration (%s), ranges over rounds; ratio = VRX / peer per round\n",
                "ms");
    for (auto& [key, sides] : times_) {
      auto ours = sides.find("VRX");
      for (auto& [who, t] : sides) {
        auto [lo, hi] = std::minmax_element(t.begin(), t.end());
        std::printf("  %-28s %-12s %9.2f .. %9.2f", key.c_str(), who.c_str(), *lo, *hi);
        if (who != "VRX" && ours != sides.end() && ours->second.size() == t.size()) {
          double rlo = 1e300, rhi = 0;
          for (size_t i = 0; i < t.size(); ++i) {
            double q = ours->second[i] / t[i];
            rlo = std::min(rlo, q);
            rhi = std::max(rhi, q);
          }
          std::printf("   ratio %.2f .. %.2f", rlo, rhi);
        }
        std::printf("\n");
      }
    }
    std::printf("load average at the end: %s\n", LoadAverage().c_str());
  }

 private:
  std::map<std::string, std::map<std::string, std::vector<double>>> times_;
};

void Register(int rounds) {
  using B = benchmark::internal::Benchmark;
  auto ms = [](B* b) { b->Unit(benchmark::kMillisecond)->MinTime(0.3); };
  for (int r = 0; r < rounds; ++r) {
    const std::string R = "/round:" + std::to_string(r);
    ms(benchmark::RegisterBenchmark(("Repaint_1e6/VRX" + R).c_str(), OursRepaint, 1, 1'000'000));
    ms(benchmark::RegisterBenchmark(("Repaint_1e6/QCP_default" + R).c_str(), PeerRepaint, 1,
                                    1'000'000, false));
    ms(benchmark::RegisterBenchmark(("Repaint_1e6/QCP_best" + R).c_str(), PeerRepaint, 1, 1'000'000,
                                    true));
    ms(benchmark::RegisterBenchmark(("RepaintZoomed_1e6/VRX" + R).c_str(), OursRepaintZoomed, 1,
                                    1'000'000));
    ms(benchmark::RegisterBenchmark(("RepaintZoomed_1e6/QCP_default" + R).c_str(),
                                    PeerRepaintZoomed, 1, 1'000'000));
    ms(benchmark::RegisterBenchmark(("Repaint_1e7/VRX" + R).c_str(), OursRepaint, 1, 10'000'000));
    ms(benchmark::RegisterBenchmark(("Repaint_1e7/QCP_default" + R).c_str(), PeerRepaint, 1,
                                    10'000'000, false));
    ms(benchmark::RegisterBenchmark(("Repaint_100x1e4/VRX" + R).c_str(), OursRepaint, 100, 10'000));
    ms(benchmark::RegisterBenchmark(("Repaint_100x1e4/QCP_default" + R).c_str(), PeerRepaint, 100,
                                    10'000, false));
    ms(benchmark::RegisterBenchmark(("Expose_1e6/VRX" + R).c_str(), OursExpose));
    ms(benchmark::RegisterBenchmark(("Expose_1e6/QCP_default" + R).c_str(), PeerExpose));
    for (Target target : {Target::kRefill, Target::kNew, Target::kNewKept}) {
      for (int64_t n : {int64_t{1'000'000}, int64_t{10'000'000}}) {
        if (target == Target::kNewKept && n > 1'000'000) continue;  // 10^7 kept: gigabytes
        const std::string c = std::string(target == Target::kRefill ? "Append_"
                                          : target == Target::kNew  ? "AppendNew_"
                                                                    : "AppendNewKept_") +
                              (n == 1'000'000 ? "1e6" : "1e7");
        auto* a = benchmark::RegisterBenchmark((c + "/VRX" + R).c_str(), OursAppend, n, target);
        auto* b =
            benchmark::RegisterBenchmark((c + "/QCP_addData" + R).c_str(), PeerAppend, n, target);
        for (auto* x : {a, b}) x->Unit(benchmark::kMillisecond)->Iterations(n > 1'000'000 ? 2 : 10);
      }
    }
    ms(benchmark::RegisterBenchmark(("Bulk_1e6/VRX" + R).c_str(), OursBulk, 1'000'000));
    ms(benchmark::RegisterBenchmark(("Bulk_1e6/QCP_setData" + R).c_str(), PeerBulk, 1'000'000));
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int rounds = 3;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
  // Our host makes its QApplication on first use; the peer's widgets need it too.
  vrx::TBitmap warmUp;
  warmUp.SetSize(8, 8);
  warmUp.Canvas().TextWidth("x");
  Register(rounds);
  benchmark::AddCustomContext("load_average_at_start", LoadAverage());
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
