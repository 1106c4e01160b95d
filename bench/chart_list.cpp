// The chart's display list at scale: appending 10^7 DrawTo items, walking
// them, AutoRange over them, a nearest-item search in pixels over 10^6
// items, and freeing the list. Reports items per second and the resident
// memory each item costs.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

#include "vrx/chart/Chart.h"
#include "vrx/host/Forms.h"

using vrx::chart::TDrawCan;
using vrx::chart::TRIdidi;

namespace {

constexpr int64_t kBig = 10'000'000;
constexpr int64_t kSearch = 1'000'000;

// Bytes the C heap has handed out, mapped chunks included.
double HeapBytes() {
  struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

std::unique_ptr<TRIdidi> MakeChart() {
  auto c = std::make_unique<TRIdidi>(nullptr);
  c->SetAutoRedraw(false);
  return c;
}

void Fill(TRIdidi& c, int64_t n) {
  double y = 0;
  for (int64_t i = 0; i < n; ++i) {
    y += (i * 2654435761u % 1000) / 500.0 - 0.999;
    c.DrawTo(static_cast<double>(i), y);
  }
}

void BM_AppendDrawTo(benchmark::State& state) {
  auto c = MakeChart();
  double bytesPerItem = 0;
  for (auto _ : state) {
    state.PauseTiming();
    c->ClearGraf();
    double before = HeapBytes();
    state.ResumeTiming();
    Fill(*c, kBig);
    state.PauseTiming();
    bytesPerItem = (HeapBytes() - before) / kBig;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBig);
  state.counters["bytes_per_item"] = bytesPerItem;
}
BENCHMARK(BM_AppendDrawTo)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same into records that went back to the pool (items removed one by
// one): no page is new, so this is the cost of the append path itself.
void BM_AppendDrawToRecycled(benchmark::State& state) {
  auto c = MakeChart();
  for (auto _ : state) {
    state.PauseTiming();
    c->ClearGraf();
    Fill(*c, kBig);                                          // fault the pages in
    for (int64_t i = 0; i < kBig; ++i) c->RemoveLastItem();  // records back to the pool
    state.ResumeTiming();
    Fill(*c, kBig);
  }
  state.SetItemsProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_AppendDrawToRecycled)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Walk(benchmark::State& state) {
  auto c = MakeChart();
  Fill(*c, kBig);
  for (auto _ : state) {
    double sum = 0;
    for (const TDrawCan* p = c->GetFirstItemLL(); p->ElemType != vrx::chart::tkNone; p = p->Next())
      sum += p->y1;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond);

void BM_AutoRange(benchmark::State& state) {
  auto c = MakeChart();
  Fill(*c, kBig);
  for (auto _ : state) {
    c->AutoRange(5);
    benchmark::DoNotOptimize(c->RangeHiY());
  }
  state.SetItemsProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_AutoRange)->Unit(benchmark::kMillisecond);

void BM_FindNearestItemScreen(benchmark::State& state) {
  auto c = MakeChart();
  Fill(*c, kSearch);
  c->AutoRange(0);
  double x = 0;
  for (auto _ : state) {
    double d;
    x = x + 12345.678 > kSearch ? 0 : x + 12345.678;
    benchmark::DoNotOptimize(c->FindNearestItemScreen(x, 0, vrx::chart::tkEverything, 255, d));
  }
  state.SetItemsProcessed(state.iterations() * kSearch);
}
BENCHMARK(BM_FindNearestItemScreen)->Unit(benchmark::kMillisecond);

void BM_Free(benchmark::State& state) {
  auto c = MakeChart();
  for (auto _ : state) {
    state.PauseTiming();
    Fill(*c, kBig);
    state.ResumeTiming();
    c->ClearGraf();
  }
  state.SetItemsProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_Free)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
