// The chart's display list at scale: appending 10^7 DrawTo items, walking
// them, AutoRange over them, a nearest-item search in pixels over 10^6
// items, and freeing the list. Reports items per second and the resident
// memory each item costs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "vrx/chart/Chart.h"
#include "vrx/host/Forms.h"

using vrx::chart::TDrawCan;
using vrx::chart::TRIdidi;

namespace {

constexpr int64_t kBig = 10'000'000;
constexpr int64_t kSearch = 1'000'000;

// Resident bytes of the process: the pool maps its large chunks itself, out
// of the C heap's sight.
double ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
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
    c = MakeChart();  // a new chart: fresh memory (ClearGraf would keep the old)
    double before = ResidentBytes();
    state.ResumeTiming();
    Fill(*c, kBig);
    state.PauseTiming();
    bytesPerItem = (ResidentBytes() - before) / kBig;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBig);
  state.counters["bytes_per_item"] = bytesPerItem;
}
BENCHMARK(BM_AppendDrawTo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The floor the kernel sets: the same 80-byte records written in sequence by
// one thread into fresh memory, with no list, pool or chart around them.
void BM_AnchorRecordsIntoFreshMemory(benchmark::State& state) {
  for (auto _ : state) {
    auto* records = static_cast<TDrawCan*>(std::malloc(kBig * sizeof(TDrawCan)));
    double y = 0;
    for (int64_t i = 0; i < kBig; ++i) {
      y += (i * 2654435761u % 1000) / 500.0 - 0.999;
      TDrawCan& r = records[i];
      std::memset(static_cast<void*>(&r), 0, sizeof r);
      r.ElemType = vrx::chart::tkLineto;
      r.x1 = static_cast<double>(i);
      r.y1 = y;
    }
    benchmark::DoNotOptimize(records);
    benchmark::ClobberMemory();
    state.PauseTiming();
    std::free(records);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_AnchorRecordsIntoFreshMemory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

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
BENCHMARK(BM_AppendDrawToRecycled)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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

// The chart goes with its list (ClearGraf keeps the memory for reuse).
void BM_Free(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto c = MakeChart();
    Fill(*c, kBig);
    state.ResumeTiming();
    c.reset();
  }
  state.SetItemsProcessed(state.iterations() * kBig);
}
BENCHMARK(BM_Free)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
