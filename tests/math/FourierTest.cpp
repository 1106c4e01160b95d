#include "vrx/math/Fourier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "vrx/math/Fourier_internal.h"

namespace vrx::math {
namespace {

using cd = std::complex<double>;
using detail::FftIsa;

std::vector<cd> RandomSamples(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<cd> x(n);
  for (cd& v : x) v = {u(gen), u(gen)};
  return x;
}

void Load(TFastFourier& f, const std::vector<cd>& x) {
  f.SetNumData(static_cast<int32_t>(x.size()));
  for (size_t i = 0; i < x.size(); ++i) {
    f.SetRealVal(static_cast<int32_t>(i + 1), x[i].real());
    f.SetImagVal(static_cast<int32_t>(i + 1), x[i].imag());
  }
}

cd Line(const TFastFourier& f, int32_t k) {
  return {f.GetRealVal(k + 1), f.GetImagVal(k + 1)};
}

// Line k of the transform with the library's sign, summed directly in long
// double: X[k] = sum x[n] e^{+2 pi i kn/N}.
cd DirectLine(const std::vector<cd>& x, size_t k) {
  const size_t n = x.size();
  long double re = 0, im = 0;
  for (size_t j = 0; j < n; ++j) {
    const long double a =
        2.0L * 3.14159265358979323846264338327950288L * static_cast<long double>((k * j) % n) / n;
    const long double c = std::cos(a), s = std::sin(a);
    re += x[j].real() * c - x[j].imag() * s;
    im += x[j].real() * s + x[j].imag() * c;
  }
  return {static_cast<double>(re), static_cast<double>(im)};
}

// Runs the body once per instruction set the machine has, restoring the choice.
template <class F>
void ForEachIsa(F&& body) {
  const FftIsa saved = detail::ActiveFftIsa();
  for (FftIsa isa : {FftIsa::Generic, FftIsa::Avx2}) {
    if (!detail::SetFftIsa(isa)) continue;
    SCOPED_TRACE(isa == FftIsa::Avx2 ? "AVX2" : "generic");
    body();
  }
  detail::SetFftIsa(saved);
}

TEST(FastFourier, SizeChecksAndReset) {
  TFastFourier f(nullptr);
  EXPECT_EQ(f.SpectrumSize(), 256);
  EXPECT_EQ(f.WeightingWindow(), fwRectangle);
  f.SetRealVal(3, 7);
  for (int32_t bad :
       {1000, 0, -4, 3, (1 << 23) + 1, 1 << 24, std::numeric_limits<int32_t>::min()}) {
    try {
      f.SetNumData(bad);
      ADD_FAILURE() << bad << " accepted";
    } catch (const ELoCompError& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.rfind("FFT data length must be power of 2", 0), 0u) << m;
      EXPECT_NE(m.find("not " + std::to_string(bad)), std::string::npos) << m;
    }
  }
  // A refused size leaves the data alone.
  EXPECT_EQ(f.SpectrumSize(), 256);
  EXPECT_EQ(f.GetRealVal(3), 7);
  f.SetSpectrumSize(1024);
  EXPECT_EQ(f.SpectrumSize(), 1024);
  for (int32_t i = 1; i <= 1024; ++i) ASSERT_EQ(f.GetRealVal(i), 0);
  f.SetNumData(1);
  f.SetNumData(1 << 23);
  EXPECT_EQ(f.SpectrumSize(), 1 << 23);
  EXPECT_EQ(f.GetImagVal(1 << 23), 0);
}

TEST(FastFourier, IndexesOutsideAreIgnored) {
  TFastFourier f(nullptr);
  f.SetNumData(8);
  for (int32_t i :
       {0, -1, 9, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
    f.SetRealVal(i, 5);
    f.SetImagVal(i, 5);
    EXPECT_EQ(f.GetRealVal(i), 0);
    EXPECT_EQ(f.GetImagVal(i), 0);
  }
  EXPECT_EQ(f.GetMaxReal(), 0);
  f.SetRealVal(8, 1);
  f.Transform();
  for (int32_t k : {-1, 5, 1000}) {
    EXPECT_EQ(f.GetPowerSpec(k), 0);
    EXPECT_EQ(f.GetMagnitude(k), 0);
    EXPECT_EQ(f.GetFSerCos(k), 0);
    EXPECT_EQ(f.GetFSerSin(k), 0);
  }
  EXPECT_EQ(f.GetPhase(0), 0);
  EXPECT_EQ(f.GetPhase(5), 0);
  EXPECT_EQ(f.GetFSerSin(0), 0);
  EXPECT_EQ(f.FreqOfLine(0, 0.1), 0);
  EXPECT_EQ(f.FreqOfLine(5, 0.1), 0);
  EXPECT_EQ(f.FreqOfLine(2, 0), 0);  // no time scale, no frequency
}

TEST(FastFourier, DocumentedSpectra) {
  TFastFourier f(nullptr);
  f.SetNumData(8);
  for (int i = 1; i <= 8; ++i) f.SetRealVal(i, 1);
  f.Transform();
  EXPECT_DOUBLE_EQ(f.GetRealVal(1), 8);
  for (int k = 1; k < 8; ++k) EXPECT_NEAR(std::abs(Line(f, k)), 0, 1e-15) << k;
  EXPECT_DOUBLE_EQ(f.GetPowerSpec(0), 8);
  EXPECT_DOUBLE_EQ(f.GetMagnitude(0), 1);
  EXPECT_DOUBLE_EQ(f.GetFSerCos(0), 1);

  f.Clear();
  for (int n = 0; n < 8; ++n) f.SetRealVal(n + 1, std::cos(2 * M_PI * n / 8));
  f.Transform();
  EXPECT_NEAR(f.GetRealVal(2), 4, 1e-14);
  EXPECT_NEAR(f.GetRealVal(8), 4, 1e-14);
  EXPECT_NEAR(f.GetFSerCos(1), 1, 1e-15);
  EXPECT_NEAR(f.GetMagnitude(1), 1, 1e-15);
  EXPECT_NEAR(f.GetPowerSpec(1), 4, 1e-14);
  EXPECT_NEAR(f.GetFSerSin(1), 0, 1e-15);

  f.Clear();
  for (int n = 0; n < 8; ++n) f.SetRealVal(n + 1, std::sin(2 * M_PI * n / 8));
  f.Transform();
  // The + sign of the exponent puts sin at im[1] = +4, im[7] = -4.
  EXPECT_NEAR(f.GetImagVal(2), 4, 1e-14);
  EXPECT_NEAR(f.GetFSerSin(1), 1, 1e-15);
  EXPECT_NEAR(f.GetFSerCos(1), 0, 1e-15);

  f.Clear();
  for (int n = 0; n < 8; ++n) f.SetRealVal(n + 1, std::cos(2 * M_PI * n / 8 + 0.3));
  f.Transform();
  EXPECT_NEAR(f.GetPhase(1), -0.3, 1e-14);  // X[1] = 4 e^{-0.3i}

  f.Clear();
  EXPECT_DOUBLE_EQ(f.GetPhase(2), -M_PI / 2);  // re = im = 0
  f.SetRealVal(2, -1);
  f.SetImagVal(2, 1);
  EXPECT_DOUBLE_EQ(f.GetPhase(1), -M_PI / 4);  // arctan(im/re), not the quadrant angle
  f.SetNumData(256);
  EXPECT_DOUBLE_EQ(f.FreqOfLine(3, 0.001), 11.71875);
}

// The line N/2 is its own mirror: a unit cosine at the Nyquist frequency has
// coefficient 1, and the spectrum keeps Parseval's relation.
TEST(FastFourier, NyquistLineIsCountedOnce) {
  TFastFourier f(nullptr);
  f.SetNumData(8);
  for (int n = 0; n < 8; ++n) f.SetRealVal(n + 1, n % 2 ? -1 : 1);
  f.Transform();
  EXPECT_NEAR(f.GetRealVal(5), 8, 1e-14);
  EXPECT_NEAR(f.GetFSerCos(4), 1, 1e-15);
  EXPECT_NEAR(f.GetMagnitude(4), 1, 1e-15);
  EXPECT_NEAR(f.GetPowerSpec(4), 8, 1e-14);
  EXPECT_NEAR(f.RMS(0, 4), 1, 1e-15);
  EXPECT_NEAR(f.GetMaxMagni(), 1, 1e-15);
  EXPECT_EQ(f.GetMaxPower(), 0);  // lines 1..N/2-1 only
}

TEST(FastFourier, TransformMatchesDirectSum) {
  ForEachIsa([] {
    TFastFourier f(nullptr);
    for (int l = 0; l <= 9; ++l) {
      const size_t n = size_t(1) << l;
      const std::vector<cd> x = RandomSamples(n, 17 + l);
      Load(f, x);
      f.Transform();
      double err = 0, scale = 0;
      for (size_t k = 0; k < n; ++k) {
        err = std::max(err, std::abs(Line(f, int32_t(k)) - DirectLine(x, k)));
        scale = std::max(scale, std::abs(DirectLine(x, k)));
      }
      EXPECT_LE(err, 1e-15 * (l + 1) * scale) << "N = " << n;
    }
  });
}

// Larger sizes, both parities of log2 N: the fused passes of the small
// transforms, then past the cache-sized recursion and the tiled bit
// reversal. Sampled lines against the direct sum, then the inverse restores
// the samples.
TEST(FastFourier, LargeSizesAgreeAndRoundTrip) {
  ForEachIsa([] {
    TFastFourier f(nullptr);
    for (int l : {10, 11, 12, 13, 16, 17}) {
      const size_t n = size_t(1) << l;
      const std::vector<cd> x = RandomSamples(n, 100 + l);
      Load(f, x);
      f.Transform();
      const double scale = std::sqrt(double(n));
      for (size_t k : {size_t(0), size_t(1), size_t(3), n / 4 + 5, n / 2, n / 2 + 1, n - 1,
                       size_t(12345) % n, (n * 2) / 3}) {
        EXPECT_LE(std::abs(Line(f, int32_t(k)) - DirectLine(x, k)), 1e-14 * l * scale)
            << "N = " << n << ", k = " << k;
      }
      f.InverseTransform();
      double err = 0;
      for (size_t i = 0; i < n; ++i) err = std::max(err, std::abs(Line(f, int32_t(i)) - x[i]));
      EXPECT_LE(err, 1e-15 * l) << "N = " << n;
    }
  });
}

// x[n] = (1/N) sum X[k] e^{-2 pi i kn/N}, which is conj(direct(conj X)) / N.
TEST(FastFourier, InverseIsScaledBackwardTransform) {
  ForEachIsa([] {
    TFastFourier f(nullptr);
    const std::vector<cd> x = RandomSamples(64, 5);
    std::vector<cd> cx(x.size());
    for (size_t j = 0; j < x.size(); ++j) cx[j] = std::conj(x[j]);
    Load(f, x);
    f.InverseTransform();
    for (size_t k = 0; k < 64; ++k)
      EXPECT_LE(std::abs(Line(f, int32_t(k)) - std::conj(DirectLine(cx, k)) / 64.0), 1e-15) << k;
  });
}

TEST(FastFourier, ParsevalAndRms) {
  TFastFourier f(nullptr);
  for (int l : {1, 2, 7, 12}) {
    const std::vector<cd> x = RandomSamples(size_t(1) << l, 9 + l);
    Load(f, x);
    double energy = 0;
    for (const cd& v : x) energy += std::norm(v);
    const double n = double(x.size());
    f.Transform();
    const int32_t half = int32_t(x.size() / 2);
    EXPECT_NEAR(f.RMS(0, half), std::sqrt(energy / n), 1e-13) << l;
    EXPECT_NEAR(f.RMS(half + 100, -7), f.RMS(0, half), 1e-15);  // clamped and ordered
    double sum = 0;
    for (int32_t k = 0; k <= half; ++k) sum += f.GetPowerSpec(k);
    EXPECT_NEAR(sum, energy, 1e-12 * energy) << l;
    EXPECT_NEAR(f.RMS(1, 1), std::sqrt(f.GetPowerSpec(1) / n), 1e-15);
  }
}

TEST(FastFourier, WindowTables) {
  struct Case {
    TFastFourierWgtWin win;
    double w[8];
  };
  // Weights of samples 1..8 for N = 8 (c = 4).
  const Case cases[] = {
      {fwRectangle, {1, 1, 1, 1, 1, 1, 1, 1}},
      {fwTriangle, {0.25, 0.5, 0.75, 1, 1, 0.75, 0.5, 0.25}},
      {fwCos2,
       {0.1464466094067263, 0.5, 0.8535533905932735, 1, 0.8535533905932735, 0.5, 0.1464466094067263,
        0}},
      {fwGauss,
       {0.07955950871822769, 0.32465246735834974, 0.7548396019890073, 1, 0.7548396019890073,
        0.32465246735834974, 0.07955950871822769, 0.011108996538242308}},
      {fwHamming,
       {0.22066864359402483, 0.543478261, 0.8662878784059752, 1, 0.8662878784059752, 0.543478261,
        0.22066864359402483, 0.08695652199999998}},
      {fwBlackman,
       {0.07546905673400799, 0.349742, 0.7777109432659921, 0.999998, 0.7777109432659921, 0.349742,
        0.07546905673400799, 0.006878}},
  };
  TFastFourier f(nullptr);
  f.SetNumData(8);
  for (const Case& c : cases) {
    f.SetWgtWin(c.win);
    EXPECT_EQ(f.WeightingWindow(), c.win);
    for (int i = 1; i <= 8; ++i) {
      f.SetRealVal(i, 2);
      f.SetImagVal(i, -3);
    }
    f.Transform();
    f.InverseTransform();  // the weighted samples come back
    for (int i = 1; i <= 8; ++i) {
      EXPECT_NEAR(f.GetRealVal(i), 2 * c.w[i - 1], 1e-14) << c.win << " " << i;
      EXPECT_NEAR(f.GetImagVal(i), -3 * c.w[i - 1], 1e-14) << c.win << " " << i;
    }
  }
  // The window applies at every Transform: applying the triangle twice squares it.
  f.SetWgtWin(fwTriangle);
  for (int i = 1; i <= 8; ++i) f.SetRealVal(i, 1), f.SetImagVal(i, 0);
  f.Transform();
  f.InverseTransform();
  f.Transform();
  f.InverseTransform();
  EXPECT_NEAR(f.GetRealVal(1), 0.0625, 1e-15);
  f.SetWgtWin(static_cast<TFastFourierWgtWin>(9));  // not a window: ignored
  EXPECT_EQ(f.WeightingWindow(), fwTriangle);
}

TEST(FastFourier, CachedExtremesFollowTheData) {
  TFastFourier f(nullptr);
  f.SetNumData(4);
  const double re[4] = {1, -2, 3, 0.5}, im[4] = {0, 4, -1, 2};
  for (int i = 0; i < 4; ++i) f.SetRealVal(i + 1, re[i]), f.SetImagVal(i + 1, im[i]);
  EXPECT_EQ(f.GetMaxReal(), 3);
  EXPECT_EQ(f.GetMinReal(), -2);
  EXPECT_EQ(f.GetMaxImag(), 4);
  EXPECT_EQ(f.GetMinImag(), -1);
  // Power over line 1 only (N/2 - 1 = 1); magnitude over lines 1 and 2.
  EXPECT_DOUBLE_EQ(f.GetMaxPower(), (4 + 16 + 0.25 + 4) / 4.0);
  EXPECT_DOUBLE_EQ(f.GetMaxMagni(), std::max(std::hypot(-2 + 0.5, 4 - 2), std::hypot(3, 1)) / 4);
  f.SetRealVal(2, 10);
  EXPECT_EQ(f.GetMaxReal(), 10);
  f.SetImagVal(3, -7);
  EXPECT_EQ(f.GetMinImag(), -7);
  f.Transform();
  EXPECT_DOUBLE_EQ(f.GetMaxReal(),
                   std::max({f.GetRealVal(1), f.GetRealVal(2), f.GetRealVal(3), f.GetRealVal(4)}));
  f.ClearReal();
  EXPECT_EQ(f.GetMaxReal(), 0);
  EXPECT_NE(f.GetMaxImag(), 0);
  f.ClearImag();
  EXPECT_EQ(f.GetMaxImag(), 0);
  f.SetRealVal(1, 5);
  EXPECT_EQ(f.GetMaxReal(), 5);
  f.Clear();
  EXPECT_EQ(f.GetMaxReal(), 0);
  f.SetNumData(1);
  EXPECT_EQ(f.GetMaxPower(), 0);
  EXPECT_EQ(f.GetMaxMagni(), 0);
}

// Whole arrays in and out give exactly what the per-value calls give, for
// both input forms, and the spectra agree with the per-line getters (an odd
// length included, where line N/2 has a mirror of its own).
TEST(FastFourier, WholeArraysMatchPerValueAccess) {
  for (size_t n : {size_t(1), size_t(8), size_t(1024), size_t(45)}) {
    SCOPED_TRACE(n);
    const std::vector<cd> x = RandomSamples(n, 31);
    std::vector<double> re(n), im(n);
    for (size_t i = 0; i < n; ++i) re[i] = x[i].real(), im[i] = x[i].imag();
    TFastFourier a(nullptr), b(nullptr), c(nullptr);
    a.LoadSamples(re, im);
    b.LoadSamples(x);
    ASSERT_EQ(a.SpectrumSize(), int32_t(n));
    for (TFastFourier* f : {&a, &b}) {
      f->SetWgtWin(fwHamming);
      f->Transform();
    }
    std::vector<cd> outB(n + 3, cd(-7, -7));  // longer than needed: the tail stays
    b.ReadSamples(outB);
    std::vector<double> outRe(n), outIm(n), onlyRe(n);
    a.ReadSamples(outRe, outIm);
    a.ReadSamples(onlyRe, {});
    for (size_t i = 0; i < n; ++i) {
      ASSERT_EQ(outRe[i], a.GetRealVal(int32_t(i + 1)));
      ASSERT_EQ(outIm[i], a.GetImagVal(int32_t(i + 1)));
      ASSERT_EQ(onlyRe[i], outRe[i]);
      ASSERT_EQ(outB[i], cd(outRe[i], outIm[i]));
    }
    EXPECT_EQ(outB[n], cd(-7, -7));
    const size_t lines = n / 2 + 1;
    std::vector<double> power(lines), magni(lines);
    a.ReadPowerSpec(power);
    a.ReadMagnitude(magni);
    for (size_t k = 0; k < lines; ++k) {
      EXPECT_DOUBLE_EQ(power[k], a.GetPowerSpec(int32_t(k))) << k;
      EXPECT_EQ(magni[k], a.GetMagnitude(int32_t(k))) << k;
    }
    // Real parts only: the imaginary parts become 0, whatever was there.
    c.LoadSamples(x);
    c.LoadSamples(re);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(c.GetImagVal(int32_t(i + 1)), 0);
  }
}

// Transform(x) reads x in its first pass; it must give exactly what loading
// and transforming give, at sizes with and without the cache-sized
// recursion, for other lengths, with a window, and when x is the store.
TEST(FastFourier, TransformFromArrayEqualsLoadThenTransform) {
  ForEachIsa([] {
    for (size_t n : {size_t(1), size_t(4), size_t(8), size_t(64), size_t(1) << 11, size_t(1) << 13,
                     size_t(96)}) {
      SCOPED_TRACE(n);
      const std::vector<cd> x = RandomSamples(n, 3);
      TFastFourier a(nullptr), b(nullptr);
      a.LoadSamples(x);
      a.Transform();
      b.SetNumData(2);  // another size first: store and plan are replaced
      b.Transform(x);
      ASSERT_EQ(b.SpectrumSize(), int32_t(n));
      const auto va = a.Samples(), vb = b.Samples();
      for (size_t k = 0; k < n; ++k) ASSERT_EQ(va[k], vb[k]) << k;
      EXPECT_EQ(x, RandomSamples(n, 3));  // the input is left alone
      // Same size again (plan kept), then in place from the store itself.
      b.Transform(x);
      const std::vector<cd> once(vb.begin(), vb.end());
      b.Transform(b.Samples());
      a.LoadSamples(once);
      a.Transform();
      for (size_t k = 0; k < n; ++k) ASSERT_EQ(a.Samples()[k], b.Samples()[k]) << k;
    }
  });
  // A window is applied as by Transform().
  const std::vector<cd> x = RandomSamples(32, 4);
  TFastFourier a(nullptr), b(nullptr);
  a.SetWgtWin(fwBlackman);
  b.SetWgtWin(fwBlackman);
  a.LoadSamples(x);
  a.Transform();
  b.Transform(x);
  for (size_t k = 0; k < 32; ++k) ASSERT_EQ(a.Samples()[k], b.Samples()[k]) << k;
  // Part of the store as input: a shorter transform of those values.
  b.LoadSamples(x);
  b.Transform(b.Samples().subspan(8, 16));
  a.LoadSamples(std::span<const cd>(x).subspan(8, 16));
  a.Transform();
  ASSERT_EQ(b.SpectrumSize(), 16);
  for (size_t k = 0; k < 16; ++k) ASSERT_EQ(a.Samples()[k], b.Samples()[k]) << k;
}

TEST(FastFourier, WholeArrayErrorsNameTheLengths) {
  TFastFourier f(nullptr);
  f.SetNumData(16);
  f.SetRealVal(2, 3);
  auto expectError = [](auto call, const std::string& part) {
    try {
      call();
      ADD_FAILURE() << "accepted";
    } catch (const ELoCompError& e) {
      EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
  };
  const std::vector<double> five(5), six(6);
  expectError([&] { f.LoadSamples(std::span<const double>()); }, "not 0");
  expectError([&] { f.LoadSamples(std::span<const cd>()); }, "not 0");
  expectError([&] { f.LoadSamples(five, six); }, "5 and 6");
  expectError([&] { f.Transform(std::span<const cd>()); }, "not 0");
  // Refused input leaves the component as it was.
  EXPECT_EQ(f.SpectrumSize(), 16);
  EXPECT_EQ(f.GetRealVal(2), 3);
  std::vector<double> shortOut(15), full(16), half(8);
  std::vector<cd> shortC(15);
  expectError([&] { f.ReadSamples(shortOut, full); }, "holds 15 values, 16 needed");
  expectError([&] { f.ReadSamples(full, shortOut); }, "holds 15 values, 16 needed");
  expectError([&] { f.ReadSamples(shortC); }, "holds 15 values, 16 needed");
  expectError([&] { f.ReadPowerSpec(half); }, "holds 8 values, 9 needed");
  expectError([&] { f.ReadMagnitude(half); }, "holds 8 values, 9 needed");
}

// Lengths that are not powers of two against numpy (see
// tests/tools/make_fft_reference.py): forward within a few units of rounding
// of the largest line, and the inverse back to the input.
TEST(FastFourier, AnyLengthMatchesNumpy) {
  std::ifstream in(std::string(VRX_TEST_DATA_DIR) + "/fft_any_length_reference.csv");
  ASSERT_TRUE(in) << "missing fixture";
  std::map<size_t, std::pair<std::vector<cd>, std::vector<cd>>> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    size_t n, k;
    double v[4];
    char comma;
    s >> n >> comma >> k;
    for (double& d : v) s >> comma >> d;
    ASSERT_TRUE(s) << line;
    auto& [x, X] = cases[n];
    ASSERT_EQ(x.size(), k);
    x.emplace_back(v[0], v[1]);
    X.emplace_back(v[2], v[3]);
  }
  ASSERT_GE(cases.size(), 20u);
  bool sawMixed = false, sawChirp = false;
  ForEachIsa([&] {
    TFastFourier f(nullptr);
    for (const auto& [n, c] : cases) {
      SCOPED_TRACE(n);
      const auto& [x, X] = c;
      const detail::FftAnyPlan plan(n);
      sawMixed |= !plan.Radices().empty();
      sawChirp |= plan.UsesChirp();
      f.LoadSamples(x);
      f.Transform();
      std::vector<cd> got(n);
      f.ReadSamples(got);
      double err = 0, top = 0;
      for (size_t k = 0; k < n; ++k) {
        err = std::max(err, std::abs(got[k] - X[k]));
        top = std::max(top, std::abs(X[k]));
      }
      EXPECT_LE(err, 2e-15 * std::log2(double(n) + 1) * top);
      f.InverseTransform();
      f.ReadSamples(got);
      double back = 0;
      for (size_t k = 0; k < n; ++k) back = std::max(back, std::abs(got[k] - x[k]));
      EXPECT_LE(back, 2e-15 * std::log2(double(n) + 1));
    }
  });
  EXPECT_TRUE(sawMixed);
  EXPECT_TRUE(sawChirp);
}

// The documented spectra hold for other lengths too: N = 12, cos(2 pi n/12)
// puts 6 in lines 1 and 11; FSerCos[1] = 1, and line N/2 = 6 is counted once.
TEST(FastFourier, SpectraOfAnyLength) {
  TFastFourier f(nullptr);
  std::vector<double> x(12);
  for (size_t i = 0; i < 12; ++i) x[i] = std::cos(2 * M_PI * double(i) / 12) + (i % 2 ? -1 : 1);
  f.LoadSamples(x);
  f.Transform();
  EXPECT_NEAR(f.GetRealVal(2), 6, 1e-14);
  EXPECT_NEAR(f.GetRealVal(12), 6, 1e-14);
  EXPECT_NEAR(f.GetRealVal(7), 12, 1e-14);  // the alternating part, line 6
  EXPECT_NEAR(f.GetFSerCos(1), 1, 1e-15);
  EXPECT_NEAR(f.GetPowerSpec(6), 12, 1e-13);
  EXPECT_NEAR(f.FreqOfLine(3, 0.5), 0.5, 1e-15);
}

TEST(FastFourier, RegisteredOnThePalette) {
  RegisterFourier();
  auto cls = FindComponentClass("TFastFourier");
  ASSERT_TRUE(cls.has_value());
  bool onPage = false;
  for (const auto& r : RegisteredComponents())
    if (r.Class.Name == "TFastFourier") onPage = r.Page == "VRX";
  EXPECT_TRUE(onPage);
  TComponent owner(nullptr);
  TComponent* c = cls->Create(&owner).release();
  EXPECT_EQ(owner.ComponentCount(), 1);
  auto* f = dynamic_cast<TFastFourier*>(c);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->SpectrumSize(), 256);
}

}  // namespace
}  // namespace vrx::math
