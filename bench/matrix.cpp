// TMatrix beside Eigen 3.4 on the same random well-conditioned matrices, in
// one run: Invert, Determinant, Multiply and CalcDistMat at n = 100, 300, 1000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

// Eigen is header-only; its headers include each other relatively.
#include <eigen3/Eigen/Dense>

#include "vrx/math/Matrix.h"

namespace {

using vrx::math::TMatrix;
using EMat = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

void FillRandom(TMatrix& m, EMat& e, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  const int n = m.NrOfRows();
  e.resize(n, m.NrOfColumns());
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= m.NrOfColumns(); ++c) {
      const double v = u(rng) + (r == c ? 4.0 : 0.0);
      m.SetVal(c, r, v);
      e(r - 1, c - 1) = v;
    }
}

void BM_Invert_VRX(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TMatrix a(n, n), work(n, n);
  EMat e;
  FillRandom(a, e, 1);
  // Invert works in place: keeping the original, as Eigen's inverse() does,
  // costs the user a copy, which is timed with it.
  for (auto _ : state) {
    work.Clone(&a);
    benchmark::DoNotOptimize(work.Invert());
  }
}
void BM_Invert_Eigen(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TMatrix a(n, n);
  EMat e, inv;
  FillRandom(a, e, 1);
  for (auto _ : state) {
    inv = e.inverse();
    benchmark::DoNotOptimize(inv.data());
  }
}

void BM_Determinant_VRX(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TMatrix a(n, n);
  EMat e;
  FillRandom(a, e, 2);
  for (auto _ : state) benchmark::DoNotOptimize(a.Determinant());
}
void BM_Determinant_Eigen(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TMatrix a(n, n);
  EMat e;
  FillRandom(a, e, 2);
  for (auto _ : state) benchmark::DoNotOptimize(e.determinant());
}

void BM_Multiply_VRX(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TMatrix a(n, n), b(n, n), c(n, n);
  EMat ea, eb;
  FillRandom(a, ea, 3);
  FillRandom(b, eb, 4);
  for (auto _ : state) benchmark::DoNotOptimize(a.Multiply(&b, &c));
}
void BM_Multiply_Eigen(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TMatrix a(n, n), b(n, n);
  EMat ea, eb, ec(n, n);
  FillRandom(a, ea, 3);
  FillRandom(b, eb, 4);
  for (auto _ : state) {
    ec.noalias() = ea * eb;
    benchmark::DoNotOptimize(ec.data());
  }
}

// Euclidean distances between the rows (n objects of n features).
void BM_CalcDistMat_VRX(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TMatrix a(n, n), d(n, n);
  EMat e;
  FillRandom(a, e, 5);
  for (auto _ : state) benchmark::DoNotOptimize(a.CalcDistMat(vrx::math::dmEuclid, &d));
}
void BM_CalcDistMat_Eigen(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TMatrix a(n, n);
  EMat e, d(n, n);
  FillRandom(a, e, 5);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      d(i, i) = 0;
      for (int j = i + 1; j < n; ++j) d(i, j) = d(j, i) = (e.row(i) - e.row(j)).norm();
    }
    benchmark::DoNotOptimize(d.data());
  }
}

}  // namespace

// The fastest repetition beside the median: on a shared machine other work
// only ever adds time, so the minimum is the steadier figure.
double Fastest(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

#define VRX_SIZES \
  ->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest)
BENCHMARK(BM_Invert_VRX) VRX_SIZES;
BENCHMARK(BM_Invert_Eigen) VRX_SIZES;
BENCHMARK(BM_Determinant_VRX) VRX_SIZES;
BENCHMARK(BM_Determinant_Eigen) VRX_SIZES;
BENCHMARK(BM_Multiply_VRX) VRX_SIZES;
BENCHMARK(BM_Multiply_Eigen) VRX_SIZES;
BENCHMARK(BM_CalcDistMat_VRX) VRX_SIZES;
BENCHMARK(BM_CalcDistMat_Eigen) VRX_SIZES;
BENCHMARK_MAIN();
