// Sparse TIntMatrix: SetVal of 10^6 entries in random order, GetVal lookups
// (half of them hits), and Transpose of 10^6 entries (a comb sort of the
// list). A std::map keyed by (column, row) runs beside as a reference point.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "vrx/math/IntMatrix.h"

namespace {

using vrx::math::TIntMatrix;

// Each benchmark stores, looks up or transposes this many entries, and SetItemsProcessed reports
// rates per entry.
constexpr int32_t kEntries = 1000000;
constexpr int32_t kSide = 10000;  // 1 % of a 10^4 x 10^4 matrix

struct Pos {
  int32_t c, r;
};

// kEntries distinct positions in random order.
const std::vector<Pos>& Positions() {
  // Built once on first call and shared by every benchmark, so all of them see the same positions
  // from seed 7.
  static const std::vector<Pos> p = [] {
    std::mt19937_64 rng(7);
    std::vector<uint64_t> keys;
    // Draws 10 % more keys than needed because duplicates are dropped later: 1.1 * 10^6 draws over
    // 10^8 cells give about 6000 repeats, leaving roughly 1.094 * 10^6 distinct keys, enough for
    // the resize to kEntries.
    keys.reserve(kEntries * 11 / 10);
    std::uniform_int_distribution<int32_t> u(1, kSide);
    while (keys.size() < static_cast<size_t>(kEntries) * 11 / 10)
      keys.push_back(uint64_t(u(rng)) << 32 | uint32_t(u(rng)));
    std::sort(keys.begin(), keys.end());
    // std::unique only removes adjacent repeats, which is why the sort comes first.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // Shuffling with the same generator undoes the sorted order, so SetVal later receives
    // positions in random order.
    std::shuffle(keys.begin(), keys.end(), rng);
    keys.resize(kEntries);
    std::vector<Pos> out;
    for (uint64_t k : keys) out.push_back({int32_t(k >> 32), int32_t(k & 0xFFFFFFFF)});
    return out;
  }();
  return p;
}

// Lookups: every other one at a stored position, the rest random.
const std::vector<Pos>& Probes() {
  static const std::vector<Pos> p = [] {
    std::mt19937 rng(9);
    std::uniform_int_distribution<int32_t> u(1, kSide);
    std::vector<Pos> out;
    const auto& pos = Positions();
    for (int32_t i = 0; i < kEntries; ++i)
      out.push_back(i % 2 ? pos[static_cast<size_t>(i)] : Pos{u(rng), u(rng)});
    return out;
  }();
  return p;
}

void BM_SparseSetVal_VRX(benchmark::State& state) {
  const auto& pos = Positions();
  for (auto _ : state) {
    // The matrix is built inside the loop so each iteration starts empty; its construction and
    // destruction are timed with the inserts.
    TIntMatrix m(1000);
    for (const Pos& p : pos) m.SetVal(p.c, p.r, p.c ^ p.r);
    benchmark::DoNotOptimize(m.NrOfEntries());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_SparseSetVal_StdMap(benchmark::State& state) {
  const auto& pos = Positions();
  for (auto _ : state) {
    std::map<uint64_t, int32_t> m;
    for (const Pos& p : pos) m[uint64_t(p.c) << 32 | uint32_t(p.r)] = p.c ^ p.r;
    benchmark::DoNotOptimize(m.size());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_SparseGetVal_VRX(benchmark::State& state) {
  TIntMatrix m(1000);
  // Filled once before the loop, so only the lookups are timed.
  for (const Pos& p : Positions()) m.SetVal(p.c, p.r, p.c ^ p.r);
  const auto& probes = Probes();
  for (auto _ : state) {
    int64_t s = 0;
    for (const Pos& p : probes) s += m.GetVal(p.c, p.r);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_SparseGetVal_StdMap(benchmark::State& state) {
  std::map<uint64_t, int32_t> m;
  for (const Pos& p : Positions()) m[uint64_t(p.c) << 32 | uint32_t(p.r)] = p.c ^ p.r;
  const auto& probes = Probes();
  for (auto _ : state) {
    int64_t s = 0;
    for (const Pos& p : probes) {
      const auto it = m.find(uint64_t(p.c) << 32 | uint32_t(p.r));
      if (it != m.end()) s += it->second;
    }
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_SparseTranspose_VRX(benchmark::State& state) {
  TIntMatrix m(1000);
  for (const Pos& p : Positions()) m.SetVal(p.c, p.r, p.c ^ p.r);
  for (auto _ : state) benchmark::DoNotOptimize(m.Transpose());
  state.SetItemsProcessed(state.iterations() * kEntries);
}

// The reference re-keys every entry into a fresh map.
void BM_SparseTranspose_StdMap(benchmark::State& state) {
  std::map<uint64_t, int32_t> m;
  for (const Pos& p : Positions()) m[uint64_t(p.c) << 32 | uint32_t(p.r)] = p.c ^ p.r;
  for (auto _ : state) {
    std::map<uint64_t, int32_t> t;
    // Swapping the key halves turns (c, r) into (r, c): 3 << 32 | 5 becomes 5 << 32 | 3.
    for (const auto& [k, v] : m) t.emplace_hint(t.end(), (k << 32) | (k >> 32), v);
    // m now holds the transposed map, so iterations alternate between the two layouts; freeing the
    // old map happens inside the timing.
    m.swap(t);
    benchmark::DoNotOptimize(m.size());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

}  // namespace

BENCHMARK(BM_SparseSetVal_VRX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseSetVal_StdMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseGetVal_VRX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseGetVal_StdMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseTranspose_VRX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseTranspose_StdMap)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
