// TFastFourier: a non-visual component holding a block of N complex samples
// (N a power of two, 1..2^23), with an optional weighting window, an in-place
// forward and scaled inverse transform, and the spectra derived from the
// result.
//
// Whole arrays move in and out with LoadSamples and ReadSamples (one call
// instead of one per value); LoadSamples also accepts lengths that are not a
// power of two, which are transformed exactly like the others (mixed radix
// for small prime factors, a chirp-z convolution for large ones). The
// spectra are then defined with the same formulas for that N.
//
// Forward: X[k] = sum_n x[n] e^{+2 pi i kn/N} (unscaled);
// inverse: x[n] = (1/N) sum_k X[k] e^{-2 pi i kn/N}.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <span>

#include "vrx/host/Classes.h"
#include "vrx/host/SysUtils.h"

namespace vrx::math {

namespace detail {
class FftAnyPlan;
}

enum TFastFourierWgtWin : uint8_t {
  fwRectangle,
  fwTriangle,
  fwCos2,
  fwGauss,
  fwHamming,
  fwBlackman
};

class ELoCompError : public vrx::Exception {
 public:
  using Exception::Exception;
};

class TFastFourier : public TComponent {
 public:
  explicit TFastFourier(TComponent* AOwner);
  ~TFastFourier() override;

  // N, the number of complex samples (default 256). SetNumData raises
  // ELoCompError "FFT data length must be power of 2" (followed by the value
  // given) unless n is a power of two from 1 to 2^23 (the old data then
  // stay), and "not enough memory on heap" when the store cannot be
  // allocated; otherwise all samples become 0.
  int32_t SpectrumSize() const { return size_; }
  void SetNumData(int32_t n);
  void SetSpectrumSize(int32_t n) { SetNumData(n); }

  TFastFourierWgtWin WeightingWindow() const { return window_; }
  void SetWgtWin(TFastFourierWgtWin value);
  void SetWeightingWindow(TFastFourierWgtWin value) { SetWgtWin(value); }

  // Sample i = 1..N; reads outside give 0, writes outside are ignored.
  double GetRealVal(int32_t i) const;
  void SetRealVal(int32_t i, double value);
  double GetImagVal(int32_t i) const;
  void SetImagVal(int32_t i, double value);
  double RealVal(int32_t i) const { return GetRealVal(i); }
  double ImagVal(int32_t i) const { return GetImagVal(i); }

  void Clear();
  void ClearReal();
  void ClearImag();

  // Whole-array input: N becomes the number of values given, any length from
  // 1 to 2^23 (kMaxLength); im may be empty (imaginary parts 0) or as long as
  // re. Raises ELoCompError naming the length for an empty or too long
  // array, or when re and im differ in length; the data then stay as they
  // were.
  static constexpr int32_t kMaxLength = int32_t(1) << 23;
  void LoadSamples(std::span<const double> re, std::span<const double> im = {});
  void LoadSamples(std::span<const std::complex<double>> x);
  // Whole-array output of the N samples (the transform after Transform):
  // the first N places of re and im are written; im may be empty when only
  // the real parts are wanted. Raises ELoCompError naming both lengths when
  // an array is shorter than N.
  void ReadSamples(std::span<double> re, std::span<double> im) const;
  void ReadSamples(std::span<std::complex<double>> x) const;
  // The N samples in place, as (re, im) pairs: no copy. Valid until N
  // changes (SetNumData, LoadSamples or Transform with another length).
  std::span<const std::complex<double>> Samples() const;
  // Lines 0..N/2 of PowerSpec and Magnitude into the first N/2 + 1 places;
  // ELoCompError when out is shorter.
  void ReadPowerSpec(std::span<double> out) const;
  void ReadMagnitude(std::span<double> out) const;

  // Applies the weighting window to the samples, then the forward transform.
  void Transform();
  // LoadSamples(x), then Transform(), in one pass less: with fwRectangle the
  // transform reads x directly. Errors as for LoadSamples.
  void Transform(std::span<const std::complex<double>> x);
  // Backward transform with division by N; no window.
  void InverseTransform();

  // Spectra of the transformed data, all divided by N; lines outside the
  // stated ranges give 0.
  double GetPowerSpec(int32_t k) const;  // 0..N/2
  double GetMagnitude(int32_t k) const;  // 0..N/2
  double GetPhase(int32_t k) const;      // 1..N/2, arctan(im/re) in -pi/2..pi/2
  double GetFSerSin(int32_t k) const;    // 0..N/2
  double GetFSerCos(int32_t k) const;    // 0..N/2
  double PowerSpec(int32_t k) const { return GetPowerSpec(k); }
  double Magnitude(int32_t k) const { return GetMagnitude(k); }
  double Phase(int32_t k) const { return GetPhase(k); }
  double FSerSin(int32_t k) const { return GetFSerSin(k); }
  double FSerCos(int32_t k) const { return GetFSerCos(k); }

  // RMS over lines lo..hi (clamped to 0..N/2 and ordered).
  double RMS(int32_t lo, int32_t hi) const;
  // Frequency of line k (1..N/2) for sampling interval dt; 0 otherwise.
  double FreqOfLine(int32_t k, double dt) const;

  // Extremes of the samples and spectra, computed on demand and cached until
  // the data change.
  double GetMaxReal() const;
  double GetMinReal() const;
  double GetMaxImag() const;
  double GetMinImag() const;
  double GetMaxPower() const;
  double GetMaxMagni() const;
  double MaxReal() const { return GetMaxReal(); }
  double MinReal() const { return GetMinReal(); }
  double MaxImag() const { return GetMaxImag(); }
  double MinImag() const { return GetMinImag(); }
  double MaxPower() const { return GetMaxPower(); }
  double MaxMagni() const { return GetMaxMagni(); }

 private:
  struct FreeAligned {
    void operator()(double* p) const;
  };

  double Re(int32_t k) const { return data_[2 * static_cast<size_t>(k)]; }
  double Im(int32_t k) const { return data_[2 * static_cast<size_t>(k) + 1]; }
  // |X[k]|^2 + |X[N-k]|^2, counting the self-mirrored lines 0 and N/2 once.
  double LinePower(int32_t k) const;
  void ApplyWindow();
  void CalcMaxValues() const;
  void EnsurePlan();
  // Makes the store hold n samples (contents undefined when n changes).
  void Reshape(int32_t n);
  void CheckOutput(size_t have, size_t need, const char* what) const;

  int32_t size_ = 0;
  std::unique_ptr<double[], FreeAligned> data_;  // 2N Doubles: re, im, re, im, ...
  TFastFourierWgtWin window_ = fwRectangle;
  std::unique_ptr<detail::FftAnyPlan> plan_;

  mutable bool extremesValid_ = false;
  mutable double maxReal_ = 0, minReal_ = 0, maxImag_ = 0, minImag_ = 0;
  mutable double maxPower_ = 0, maxMagni_ = 0;
};

// Registers TFastFourier on the palette page "VRX".
void RegisterFourier();

}  // namespace vrx::math
