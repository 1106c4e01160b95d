// Painting the chart at scale: a full Paint of a 1000 x 700 chart holding
// 10^6 DrawTo items (a random walk across the x range), with and without
// the lossless column reduction, against one raw QPainter::drawPolyline of
// the same mapped points on a QImage of the same size; and ShowGrafNewOnly
// of 1000 items appended to a list of 10^6.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cstdlib>
#include <memory>
#include <random>

#include "vrx/chart/Chart.h"
#include "vrx/host/Forms.h"

using vrx::chart::TDrawCan;
using vrx::chart::TRIdidi;

#ifdef VRX_BENCH_CODE_SHIFT
// Padding in the text section ahead of the library's code, which the linker
// places after this program's own.
#define VRX_STR2(x) #x
#define VRX_STR(x) VRX_STR2(x)
asm(".text\n.p2align 6\n.skip " VRX_STR(VRX_BENCH_CODE_SHIFT) ", 0x90\n");
#endif

namespace {

constexpr int kW = 1000, kH = 700;
constexpr int kItems = 1'000'000;

struct Walk {
  double y = 0;
  std::mt19937 rng{42};
  std::normal_distribution<double> step{0, 1};
  double Next() { return y += step(rng); }
};

std::unique_ptr<TRIdidi> MakeChart(Walk& w, bool reduce) {
  auto c = std::make_unique<TRIdidi>(nullptr);
  c->SetAutoRedraw(false);
  c->SetBounds(0, 0, kW, kH);
  c->SetColumnReduction(reduce);
  c->MoveTo(0, 0);
  for (int i = 1; i < kItems; ++i) c->DrawTo(i, w.Next());
  c->AutoRange(2);
  return c;
}

void BM_Paint(benchmark::State& state, bool reduce) {
  Walk w;
  auto c = MakeChart(w, reduce);
  for (auto _ : state) c->Paint();
  state.SetItemsProcessed(state.iterations() * kItems);
}
void BM_PaintReduced(benchmark::State& s) {
  BM_Paint(s, true);
}
void BM_PaintPlain(benchmark::State& s) {
  BM_Paint(s, false);
}
BENCHMARK(BM_PaintReduced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPlain)->Unit(benchmark::kMillisecond);

// The same points, mapped by the chart, drawn by Qt in one call.
void BM_RawQtPolyline(benchmark::State& state) {
  Walk w;
  auto c = MakeChart(w, true);
  QPolygon poly;
  poly.reserve(kItems);
  for (TDrawCan* p = c->GetFirstItemLL(); p->ElemType != vrx::chart::tkNone; p = p->Next()) {
    int32_t x, y;
    c->R2M(p->x1, p->y1, x, y);
    poly << QPoint(x, y);
  }
  QImage img(kW, kH, QImage::Format_RGB32);
  for (auto _ : state) {
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawPolyline(poly);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_RawQtPolyline)->Unit(benchmark::kMillisecond);

// 1000 new items on top of 10^6 drawn ones.
void BM_ShowGrafNewOnly(benchmark::State& state) {
  Walk w;
  auto c = MakeChart(w, true);
  c->ShowGraf();
  int x = kItems;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 1000; ++i) c->DrawTo(x++ % kItems, w.Next());
    state.ResumeTiming();
    c->ShowGrafNewOnly();
  }
}
BENCHMARK(BM_ShowGrafNewOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
