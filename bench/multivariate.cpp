// Multivariate routines beside Eigen 3.4 in one run: the Jacobi eigen
// decomposition (CalcEigVec) of symmetric 200 x 200 and 500 x 500 matrices
// against SelfAdjointEigenSolver, SingValDecomp of a 500 x 200 matrix
// against JacobiSVD and BDCSVD (thin U and V, as SingValDecomp gives), and
// AgglomClustering of 2000 objects (no anchor: the figure is reported).
#include <benchmark/benchmark.h>

// Eigen is header-only; its headers include each other relatively.
#include <eigen3/Eigen/Dense>
#include <eigen3/Eigen/SVD>
#include <random>

#include "vrx/math/Multivariate.h"

namespace {

using namespace vrx::math;
using EMat = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

void FillRandom(TMatrix& m, EMat& e, uint32_t seed, bool symmetric) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  const int nr = m.NrOfRows(), nc = m.NrOfColumns();
  e.resize(nr, nc);
  for (int r = 1; r <= nr; ++r)
    for (int c = 1; c <= nc; ++c) {
      const double v = symmetric && c < r ? m.GetVal(r, c) : u(rng);
      m.SetVal(c, r, v);
      e(r - 1, c - 1) = v;
    }
}

void BM_EigenSym_VRX(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TMatrix a(n, n), work(n, n);
  EMat e;
  FillRandom(a, e, 1, true);
  // CalcEigVec overwrites the upper triangle: the user's copy is timed too.
  for (auto _ : state) {
    work.Clone(&a);
    benchmark::DoNotOptimize(CalcEigVec(&work));
  }
}
void BM_EigenSym_Eigen(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TMatrix a(n, n);
  EMat e;
  FillRandom(a, e, 1, true);
  Eigen::MatrixXd col = e;
  for (auto _ : state) {
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> s(col);
    benchmark::DoNotOptimize(s.eigenvalues().data());
  }
}

void BM_Svd500x200_VRX(benchmark::State& state) {
  TMatrix a(200, 500), u(200, 500), v(200, 200);
  TVector w(200);
  EMat e;
  FillRandom(a, e, 2, false);
  for (auto _ : state) {
    state.PauseTiming();
    u.Clone(&a);
    state.ResumeTiming();
    benchmark::DoNotOptimize(SingValDecomp(&u, &v, &w));
  }
}
void BM_Svd500x200_EigenJacobi(benchmark::State& state) {
  TMatrix a(200, 500);
  EMat e;
  FillRandom(a, e, 2, false);
  Eigen::MatrixXd col = e;
  for (auto _ : state) {
    Eigen::JacobiSVD<Eigen::MatrixXd> s(col, Eigen::ComputeThinU | Eigen::ComputeThinV);
    benchmark::DoNotOptimize(s.singularValues().data());
  }
}
void BM_Svd500x200_EigenBDC(benchmark::State& state) {
  TMatrix a(200, 500);
  EMat e;
  FillRandom(a, e, 2, false);
  Eigen::MatrixXd col = e;
  for (auto _ : state) {
    Eigen::BDCSVD<Eigen::MatrixXd> s(col, Eigen::ComputeThinU | Eigen::ComputeThinV);
    benchmark::DoNotOptimize(s.singularValues().data());
  }
}

void BM_AgglomClustering2000_VRX(benchmark::State& state) {
  const auto method = static_cast<TClusterMethod>(state.range(0));
  TMatrix data(5, 2000);
  EMat e;
  FillRandom(data, e, 3, false);
  TIntMatrix dendro(3, 1999);
  TVector levels(1999), third(3999);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        AgglomClustering(&data, dmEuclidSqr, method, 0.625, &dendro, &levels, &third));
}

}  // namespace

BENCHMARK(BM_EigenSym_VRX)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EigenSym_Eigen)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Svd500x200_VRX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Svd500x200_EigenJacobi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Svd500x200_EigenBDC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgglomClustering2000_VRX)
    ->DenseRange(cmSingleLink, cmFlexLink)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
