// Table files of 10^5 rows x 10 columns: export and import by the table
// editor beside a plain anchor that writes the same layout with snprintf
// and an ofstream and reads it back with strtod, in one run. The ratio
// editor / anchor is what to watch; both must grow linearly with the rows
// (the Arg is the row count). Painting a screenful of the big table is
// measured too, scrolled to its middle.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "vrx/grids/NTabEd.h"

namespace {

constexpr int kCols = 10;
constexpr int kPrecision = 8;

std::string PathFor(const char* what, int64_t rows) {
  return "/tmp/vrx_bench_ntabed_" + std::to_string(getpid()) + "_" + what + "_" +
         std::to_string(rows) + ".asc";
}

// One table per size, filled once.
vrx::grids::TNTabEd& Table(int32_t rows) {
  static std::vector<std::pair<int32_t, vrx::grids::TNTabEd*>> tables;
  for (auto& [n, t] : tables)
    if (n == rows) return *t;
  auto* t = new vrx::grids::TNTabEd(nullptr);
  t->SetBounds(0, 0, 800, 600);
  t->Redimension(kCols, rows);
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> u(-1000, 1000);
  for (int32_t r = 1; r <= rows; ++r) {
    t->SetRowName(r, "sample " + std::to_string(r));
    for (int32_t c = 1; c <= kCols; ++c) t->SetElem(c, r, u(rng));
  }
  tables.push_back({rows, t});
  return *t;
}

void BM_Export_NTabEd(benchmark::State& state) {
  auto& t = Table(static_cast<int32_t>(state.range(0)));
  const std::string path = PathFor("vrx", state.range(0));
  for (auto _ : state) t.ExportASCFile(path, kPrecision);
  state.SetItemsProcessed(state.iterations() * state.range(0) * kCols);
}

// The same text by hand: snprintf per value, one ofstream.
void BM_Export_Anchor(benchmark::State& state) {
  auto& t = Table(static_cast<int32_t>(state.range(0)));
  const std::string path = PathFor("anchor", state.range(0));
  const double* v = t.DataMatrix().Data();
  for (auto _ : state) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << "anchor\r\n" << kCols << "\t;nr. of columns\r\n" << t.NrOfRows() << "\t;nr. of rows\r\n";
    f << "TRUE TRUE TRUE\t;row attributes, column names, row names\r\n";
    for (int c = 1; c <= kCols; ++c) f << '\t' << t.GetColName(c);
    f << "\r\n";
    char buf[64];
    for (int32_t r = 1; r <= t.NrOfRows(); ++r) {
      f << int(t.GetRowAttrib(r)) << "\t\"" << t.GetRowName(r) << '"';
      for (int c = 0; c < kCols; ++c) {
        int n = std::snprintf(buf, sizeof buf, "\t% .*E", kPrecision - 1,
                              v[static_cast<size_t>(r - 1) * kCols + static_cast<size_t>(c)]);
        f.write(buf, n);
      }
      f << "\r\n";
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * kCols);
}

void BM_Import_NTabEd(benchmark::State& state) {
  auto& t = Table(static_cast<int32_t>(state.range(0)));
  const std::string path = PathFor("vrx", state.range(0));
  t.ExportASCFile(path, kPrecision);
  vrx::grids::TNTabEd in(nullptr);
  for (auto _ : state) {
    if (in.ImportASCFile(path) != 0) state.SkipWithError("import failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * kCols);
}

// Reads the editor's file back by hand: whole file, lines skipped, strtod.
void BM_Import_Anchor(benchmark::State& state) {
  auto& t = Table(static_cast<int32_t>(state.range(0)));
  const std::string path = PathFor("vrx", state.range(0));
  t.ExportASCFile(path, kPrecision);
  std::vector<double> values(static_cast<size_t>(state.range(0)) * kCols);
  for (auto _ : state) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    const char* p = text.c_str();
    for (int line = 0; line < 5; ++line) p = std::strchr(p, '\n') + 1;
    size_t k = 0;
    for (int64_t r = 0; r < state.range(0); ++r) {
      std::strtol(p, const_cast<char**>(&p), 10);         // attribute
      p = std::strchr(std::strchr(p, '"') + 1, '"') + 1;  // quoted name
      for (int c = 0; c < kCols; ++c) values[k++] = std::strtod(p, const_cast<char**>(&p));
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * kCols);
}

void BM_PaintScreenful(benchmark::State& state) {
  auto& t = Table(static_cast<int32_t>(state.range(0)));
  t.SetTopRow(static_cast<int32_t>(state.range(0) / 2));
  for (auto _ : state) t.Repaint();
}

// Ctrl+End and Ctrl+Home: the view scrolls from the first row to the last and back.
void BM_JumpToLastRowAndBack(benchmark::State& state) {
  auto& t = Table(static_cast<int32_t>(state.range(0)));
  t.SetTopRow(1);
  for (auto _ : state) {
    t.FocusCell(2, t.RowCount() - 1);
    t.FocusCell(2, 1);
  }
}

}  // namespace

BENCHMARK(BM_Export_NTabEd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Anchor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import_NTabEd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import_Anchor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintScreenful)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JumpToLastRowAndBack)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
