// TFastFourier::Transform side by side with FFTW 3 (plans FFTW_ESTIMATE and
// FFTW_MEASURE, complex double, in place) and KissFFT (its C++ template in
// double, and Debian's single-precision C library), at N = 2^10, 2^16, 2^20;
// then the quantile functions in calls per second.
//
// The whole job (BM_*Job) starts from the user's array of samples and ends
// with the transform ready to use: TFastFourier loads, transforms and reads
// back (LoadSamples + Transform + ReadSamples; Transform(x) + ReadSamples;
// Transform(x) + the Samples() view; and one call per value as before whole
// arrays existed); FFTW runs an out-of-place FFTW_MEASURE plan made for
// exactly the user's two arrays, which needs no copies at all.
//
// Every transform runs repeatedly in place on its own output; every 32
// iterations the input is reloaded outside the timed region, starting from
// values of order 2^-200 so no run overflows or reaches subnormals.
#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <kissfft/kiss_fft.h>
#include <kissfft/kissfft.hh>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "vrx/math/Distributions.h"
#include "vrx/math/Fourier.h"
#include "vrx/math/Fourier_internal.h"

namespace {

using cd = std::complex<double>;
constexpr int kReload = 32;

std::vector<cd> Input(size_t n) {
  std::mt19937 gen(12345);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<cd> x(n);
  const double tiny = std::ldexp(1.0, -200);
  for (cd& v : x) v = {u(gen) * tiny, u(gen) * tiny};
  return x;
}

void Load(vrx::math::TFastFourier& f, const std::vector<cd>& x) {
  for (size_t i = 0; i < x.size(); ++i) {
    f.SetRealVal(int32_t(i + 1), x[i].real());
    f.SetImagVal(int32_t(i + 1), x[i].imag());
  }
}

// Largest difference between the component's transform and FFTW's (sign +1),
// relative to the largest line.
double CheckAgainstFftw(size_t n) {
  const std::vector<cd> x = Input(n);
  vrx::math::TFastFourier f(nullptr);
  f.SetNumData(int32_t(n));
  Load(f, x);
  f.Transform();
  auto* buf = reinterpret_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * n));
  fftw_plan p = fftw_plan_dft_1d(int(n), buf, buf, FFTW_BACKWARD, FFTW_ESTIMATE);
  std::memcpy(buf, x.data(), n * sizeof(cd));
  fftw_execute(p);
  double diff = 0, top = 0;
  for (size_t k = 0; k < n; ++k) {
    const cd ref(buf[k][0], buf[k][1]);
    diff = std::max(diff,
                    std::abs(cd(f.GetRealVal(int32_t(k + 1)), f.GetImagVal(int32_t(k + 1))) - ref));
    top = std::max(top, std::abs(ref));
  }
  fftw_destroy_plan(p);
  fftw_free(buf);
  return diff / top;
}

void BM_Vrx(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  const std::vector<cd> x = Input(n);
  vrx::math::TFastFourier f(nullptr);
  f.SetNumData(int32_t(n));
  Load(f, x);
  f.Transform();  // builds the plan outside the timed loop
  int k = 0;
  for (auto _ : state) {
    if (++k == kReload) {
      state.PauseTiming();
      Load(f, x);
      k = 0;
      state.ResumeTiming();
    }
    f.Transform();
    benchmark::DoNotOptimize(f.GetRealVal(1));
  }
  state.counters["rel_diff_vs_fftw"] = CheckAgainstFftw(n);
}

// The baseline x86-64 (SSE2) code path, for machines without AVX2.
void BM_VrxGeneric(benchmark::State& state) {
  using vrx::math::detail::FftIsa;
  const FftIsa saved = vrx::math::detail::ActiveFftIsa();
  vrx::math::detail::SetFftIsa(FftIsa::Generic);
  BM_Vrx(state);
  vrx::math::detail::SetFftIsa(saved);
}

void Fftw(benchmark::State& state, unsigned flags) {
  const size_t n = size_t(state.range(0));
  const std::vector<cd> x = Input(n);
  auto* buf = reinterpret_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * n));
  fftw_plan p = fftw_plan_dft_1d(int(n), buf, buf, FFTW_BACKWARD, flags);
  std::memcpy(buf, x.data(), n * sizeof(cd));
  int k = 0;
  for (auto _ : state) {
    if (++k == kReload) {
      state.PauseTiming();
      std::memcpy(buf, x.data(), n * sizeof(cd));
      k = 0;
      state.ResumeTiming();
    }
    fftw_execute(p);
    benchmark::DoNotOptimize(buf[0][0]);
  }
  fftw_destroy_plan(p);
  fftw_free(buf);
}
void BM_FftwEstimate(benchmark::State& state) {
  Fftw(state, FFTW_ESTIMATE);
}
void BM_FftwMeasure(benchmark::State& state) {
  Fftw(state, FFTW_MEASURE);
}

// KissFFT has no in-place transform; it writes into a second buffer, which
// then feeds the next iteration.
void BM_KissDouble(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  const std::vector<cd> x = Input(n);
  kissfft<double> plan(n, true);  // e^{+2 pi i kn/N}
  std::vector<cd> a = x, b(n);
  int k = 0;
  for (auto _ : state) {
    if (++k == kReload) {
      state.PauseTiming();
      a = x;
      k = 0;
      state.ResumeTiming();
    }
    plan.transform(a.data(), b.data());
    std::swap(a, b);
    benchmark::DoNotOptimize(a[0]);
  }
}

void BM_KissFloat(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  std::vector<kiss_fft_cpx> x(n), a(n), b(n);
  const std::vector<cd> src = Input(n);
  for (size_t i = 0; i < n; ++i) x[i] = {float(src[i].real() * 1e50), float(src[i].imag() * 1e50)};
  kiss_fft_cfg cfg = kiss_fft_alloc(int(n), 1, nullptr, nullptr);
  a = x;
  int k = 0;
  for (auto _ : state) {
    if (++k == 4) {  // single precision overflows sooner
      state.PauseTiming();
      a = x;
      k = 0;
      state.ResumeTiming();
    }
    kiss_fft(cfg, a.data(), b.data());
    std::swap(a, b);
    benchmark::DoNotOptimize(a[0]);
  }
  kiss_fft_free(cfg);
}

std::vector<cd> JobInput(size_t n) {
  std::mt19937 gen(777);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<cd> x(n);
  for (cd& v : x) v = {u(gen), u(gen)};
  return x;
}

void BM_VrxJob(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  const std::vector<cd> x = JobInput(n);
  std::vector<cd> out(n);
  vrx::math::TFastFourier f(nullptr);
  f.LoadSamples(x);
  f.Transform();  // builds the plan outside the timed loop
  for (auto _ : state) {
    f.LoadSamples(x);
    f.Transform();
    f.ReadSamples(out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

// One call loads and transforms (the first pass reads the user's array);
// the transform is then used where it is, through the Samples() view.
void BM_VrxViewJob(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  const std::vector<cd> x = JobInput(n);
  vrx::math::TFastFourier f(nullptr);
  f.Transform(x);
  for (auto _ : state) {
    f.Transform(x);
    benchmark::DoNotOptimize(f.Samples().data());
    benchmark::ClobberMemory();
  }
}

// The same with the transform copied into the user's array.
void BM_VrxCopyJob(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  const std::vector<cd> x = JobInput(n);
  std::vector<cd> out(n);
  vrx::math::TFastFourier f(nullptr);
  f.Transform(x);
  for (auto _ : state) {
    f.Transform(x);
    f.ReadSamples(out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void BM_VrxPerValueJob(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  const std::vector<cd> x = JobInput(n);
  std::vector<cd> out(n);
  vrx::math::TFastFourier f(nullptr);
  f.SetNumData(int32_t(n));
  f.Transform();
  for (auto _ : state) {
    Load(f, x);
    f.Transform();
    for (size_t i = 0; i < n; ++i)
      out[i] = {f.GetRealVal(int32_t(i + 1)), f.GetImagVal(int32_t(i + 1))};
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void BM_FftwMeasureJob(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  std::vector<cd> x(n), out(n);
  auto* in = reinterpret_cast<fftw_complex*>(x.data());
  auto* o = reinterpret_cast<fftw_complex*>(out.data());
  // Planning with FFTW_MEASURE overwrites the arrays, so the samples come
  // after, copied into the planned array (assigning a new vector would leave
  // the plan on freed memory).
  fftw_plan p = fftw_plan_dft_1d(int(n), in, o, FFTW_BACKWARD, FFTW_MEASURE);
  const std::vector<cd> samples = JobInput(n);
  std::copy(samples.begin(), samples.end(), x.begin());
  for (auto _ : state) {
    fftw_execute(p);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(p);
}

#define FFT_SIZES Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Vrx)->FFT_SIZES;
BENCHMARK(BM_VrxGeneric)->FFT_SIZES;
BENCHMARK(BM_FftwEstimate)->FFT_SIZES;
BENCHMARK(BM_FftwMeasure)->FFT_SIZES;
BENCHMARK(BM_KissDouble)->FFT_SIZES;
BENCHMARK(BM_KissFloat)->FFT_SIZES;
BENCHMARK(BM_VrxJob)->FFT_SIZES;
BENCHMARK(BM_VrxViewJob)->FFT_SIZES;
BENCHMARK(BM_VrxCopyJob)->FFT_SIZES;
BENCHMARK(BM_VrxPerValueJob)->FFT_SIZES;
BENCHMARK(BM_FftwMeasureJob)->FFT_SIZES;

// Quantiles over 99 probabilities 0.01..0.99 (degrees of freedom 10, and
// 5, 12 for F); the same arguments are timed for SciPy's ppf by
// bench/quantiles_scipy.py.
std::vector<double> Probabilities() {
  std::vector<double> p;
  for (int i = 1; i <= 99; ++i) p.push_back(i / 100.0);
  return p;
}

template <class F>
void Quantile(benchmark::State& state, F fn) {
  const std::vector<double> ps = Probabilities();
  for (auto _ : state)
    for (double p : ps) benchmark::DoNotOptimize(fn(p));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ps.size()));
}
void BM_nDistriQuantile(benchmark::State& s) {
  Quantile(s, vrx::math::nDistriQuantile);
}
void BM_tDistriQuantile(benchmark::State& s) {
  Quantile(s, [](double p) { return vrx::math::tDistriQuantile(p, 10); });
}
void BM_chi2DistriQuantile(benchmark::State& s) {
  Quantile(s, [](double p) { return vrx::math::chi2DistriQuantile(p, 10); });
}
void BM_FDistriQuantile(benchmark::State& s) {
  Quantile(s, [](double p) { return vrx::math::FDistriQuantile(p, 5, 12); });
}
BENCHMARK(BM_nDistriQuantile);
BENCHMARK(BM_tDistriQuantile);
BENCHMARK(BM_chi2DistriQuantile);
BENCHMARK(BM_FDistriQuantile);

// Collects the times so the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    // Single runs, or the medians when repetitions are asked for.
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      times[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nCPU time relative to TFastFourier::Transform (> 1: TFastFourier is faster)\n");
  std::printf("%-10s %14s %14s %14s %14s\n", "N", "FFTW_ESTIMATE", "FFTW_MEASURE", "Kiss double",
              "Kiss float");
  for (int l : {10, 16, 20}) {
    const std::string arg = "/" + std::to_string(1 << l);
    auto t = [&](const char* name) {
      auto it = reporter.times.find(std::string(name) + arg);
      return it == reporter.times.end() ? std::nan("") : it->second;
    };
    const double v = t("BM_Vrx");
    std::printf("2^%-8d %14.2f %14.2f %14.2f %14.2f\n", l, t("BM_FftwEstimate") / v,
                t("BM_FftwMeasure") / v, t("BM_KissDouble") / v, t("BM_KissFloat") / v);
  }
  std::printf("\nWhole job, TFastFourier time / FFTW_MEASURE out-of-place time (< 1: faster)\n");
  std::printf("%-10s %14s %14s %14s %14s\n", "N", "load+read", "one call+view", "one call+copy",
              "per value");
  for (int l : {10, 16, 20}) {
    const std::string arg = "/" + std::to_string(1 << l);
    auto t = [&](const char* name) {
      auto it = reporter.times.find(std::string(name) + arg);
      return it == reporter.times.end() ? std::nan("") : it->second;
    };
    const double w = t("BM_FftwMeasureJob");
    std::printf("2^%-8d %14.2f %14.2f %14.2f %14.2f\n", l, t("BM_VrxJob") / w,
                t("BM_VrxViewJob") / w, t("BM_VrxCopyJob") / w, t("BM_VrxPerValueJob") / w);
  }
  benchmark::Shutdown();
  return 0;
}
