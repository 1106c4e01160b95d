// The report list view with 10^4 and 10^5 rows of five columns: filling row
// by row, sorting by a column, and saving and loading a list file, each
// beside a plain anchor on the same texts (std::stable_sort; std::ofstream
// and std::getline). Run times that grow tenfold from 10^4 to 10^5 rows
// show that nothing is quadratic.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "vrx/grids/ReportListView.h"

namespace {

using vrx::grids::TReportListView;

constexpr int kCols = 5;
using Row = std::array<std::string, kCols>;

// Texts like a report's: a name, a code, a number, a date and a comment.
const std::vector<Row>& Texts(int rows) {
  // Holds one row count at a time: asking for another count rebuilds it from seed 7, and since
  // every row draws the generator nine times, the first 10^4 rows of the 10^5 set equal the 10^4
  // set. A reference returned earlier sees the rebuild.
  static std::vector<Row> cache;
  if (static_cast<int>(cache.size()) != rows) {
    const char* words[] = {"Pump",  "valve", "Sensor", "motor", "filter", "Gauge",
                           "relay", "Tank",  "heater", "fan",   "Switch", "probe"};
    std::mt19937 rng(7);
    cache.assign(static_cast<size_t>(rows), Row{});
    for (auto& r : cache) {
      // words has 12 entries, so % 12 can pick each of them.
      r[0] = std::string(words[rng() % 12]) + " " + std::to_string(rng() % 1000);
      // 100000 plus a value below 900000 always gives six digits.
      r[1] = "K" + std::to_string(100000 + rng() % 900000);
      r[2] = std::to_string(rng() % 100000) + "." + std::to_string(rng() % 100);
      // Days stop at 28 so every month is valid; month and day are not zero-padded.
      r[3] = "2026-" + std::to_string(1 + rng() % 12) + "-" + std::to_string(1 + rng() % 28);
      r[4] = std::string(words[rng() % 12]) + " checked by " + words[rng() % 12];
    }
  }
  return cache;
}

void FillView(TReportListView& v, const std::vector<Row>& t) {
  v.SetNrCols(kCols);
  // Starts from one row, filled in place; each later row comes from AddRow, whose result is used
  // as the row to fill. An empty t leaves that single row empty.
  v.SetNrRows(1);
  for (size_t i = 0; i < t.size(); ++i) {
    const int32_t r = i == 0 ? 1 : v.AddRow();
    // Columns are addressed from 1, hence c + 1.
    for (int c = 0; c < kCols; ++c) v.SetElem(c + 1, r, t[i][c]);
  }
}

std::string TempPath(const char* what) {
  // The process id keeps parallel runs from sharing a file; what tells the view's file from the
  // anchor's.
  return (std::filesystem::temp_directory_path() /
          ("vrx-bench-reportlist-" + std::to_string(::getpid()) + what))
      .string();
}

void BM_Fill_View(benchmark::State& s) {
  const auto& t = Texts(static_cast<int>(s.range(0)));
  for (auto _ : s) {
    // Constructed in the loop, so building and tearing down the view are timed with the fill.
    TReportListView v(nullptr);
    FillView(v, t);
    benchmark::DoNotOptimize(v.NrOfRows());
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

void BM_Fill_Anchor_vector(benchmark::State& s) {
  const auto& t = Texts(static_cast<int>(s.range(0)));
  for (auto _ : s) {
    std::vector<Row> rows;
    // No reserve, so vector growth is part of the timing.
    for (const Row& r : t) rows.push_back(r);
    benchmark::DoNotOptimize(rows.data());
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

void BM_Sort_View(benchmark::State& s) {
  const auto& t = Texts(static_cast<int>(s.range(0)));
  TReportListView v(nullptr);
  FillView(v, t);
  for (auto _ : s) {
    // UnSort first so every iteration sorts the fill order, not the order left by the previous
    // sort.
    v.UnSort();
    v.Sort(1, true);
    benchmark::DoNotOptimize(v.GetSortOrder(1));
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

void BM_Sort_Anchor_stable_sort(benchmark::State& s) {
  const auto& t = Texts(static_cast<int>(s.range(0)));
  std::vector<std::string> column;
  for (const Row& r : t) column.push_back(r[0]);
  for (auto _ : s) {
    // A fresh copy each time keeps the input unsorted; the anchor sorts only the first text of
    // each row.
    std::vector<std::string> copy = column;
    std::stable_sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

void BM_SaveLoad_View(benchmark::State& s) {
  const auto& t = Texts(static_cast<int>(s.range(0)));
  TReportListView v(nullptr), w(nullptr);
  FillView(v, t);
  const std::string path = TempPath(".xml");
  for (auto _ : s) {
    v.SaveAsXMLFile(path, "bench");
    // A failed load marks the run as an error.
    if (!w.LoadFromXMLFile(path, "bench")) s.SkipWithError("load failed");
    benchmark::DoNotOptimize(w.NrOfRows());
  }
  // The file is removed once, after all iterations.
  std::remove(path.c_str());
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

void BM_SaveLoad_Anchor_fstream(benchmark::State& s) {
  const auto& t = Texts(static_cast<int>(s.range(0)));
  const std::string path = TempPath(".txt");
  for (auto _ : s) {
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      for (const Row& r : t)
        for (const std::string& c : r) out << c << '\n';
    }
    std::vector<std::string> back;
    // One line per cell: rows times kCols.
    back.reserve(t.size() * kCols);
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) back.push_back(line);
    benchmark::DoNotOptimize(back.data());
  }
  std::remove(path.c_str());
  s.SetItemsProcessed(s.iterations() * s.range(0));
}

}  // namespace

BENCHMARK(BM_Fill_View)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill_Anchor_vector)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_View)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_Anchor_stable_sort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoad_View)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoad_Anchor_fstream)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
