/*
 * Keeps a block of N complex samples for one component, interleaved as re, im in a 64-byte aligned
 * store, and runs a forward or inverse transform on it in place through a detail::FftAnyPlan
 * cached for the current N. Samples come in one at a time or as whole arrays, Transform weights
 * them by the window and transforms them, and the spectrum getters read lines k and N - k of the
 * result together. Any method that replaces the store with one of another length also drops the
 * plan, and EnsurePlan rebuilds it lazily. Every method that changes the data clears
 * extremesValid_, so the cached extremes are recomputed on the next read.
 */
#include "vrx/math/Fourier.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "vrx/math/Fourier_internal.h"

namespace vrx::math {

namespace {

// Starting values for the min/max scan; with N >= 1 the first sample replaces them.
constexpr double kMaxDouble = 1.7E308;
constexpr int32_t kMaxSize = int32_t(1) << 23;

// The byte count is rounded up to a multiple of 64 because aligned_alloc requires the size to be a
// multiple of the alignment; n = 1 needs 16 bytes and gets 64. With zero set, the whole rounded
// block is cleared.
double* AllocateSamples(int32_t n, bool zero) {
  // 64-byte alignment keeps vector loads within cache lines.
  const size_t bytes = (2 * static_cast<size_t>(n) * sizeof(double) + 63) / 64 * 64;
  void* p = std::aligned_alloc(64, bytes);
  if (p == nullptr) throw ELoCompError("not enough memory on heap");
  if (zero) std::memset(p, 0, bytes);
  return static_cast<double*>(p);
}

// Checks the size_t length before any cast to int32_t, so a span longer than the int32_t range is
// rejected too.
void CheckInputLength(size_t n) {
  if (n < 1 || n > static_cast<size_t>(TFastFourier::kMaxLength))
    throw ELoCompError("FFT data length must be 1 to " + std::to_string(TFastFourier::kMaxLength) +
                       ", not " + std::to_string(n));
}

}  // namespace

// Pairs with std::aligned_alloc in AllocateSamples.
void TFastFourier::FreeAligned::operator()(double* p) const {
  std::free(p);
}

TFastFourier::TFastFourier(TComponent* AOwner) : TComponent(AOwner) {
  SetNumData(256);
}

TFastFourier::~TFastFourier() = default;

// n & (n - 1) clears the lowest set bit and is 0 only for a power of two: 256 & 255 = 0, but 384 &
// 383 = 256. The check runs before anything changes.
void TFastFourier::SetNumData(int32_t n) {
  if (n < 1 || n > kMaxSize || (n & (n - 1)) != 0)
    throw ELoCompError("FFT data length must be power of 2 (1 to " + std::to_string(kMaxSize) +
                       "), not " + std::to_string(n));
  // The new store is allocated before the old one goes, so a failure leaves
  // the component as it was.
  data_.reset(AllocateSamples(n, true));
  size_ = n;
  // The plan was built for the old length; EnsurePlan rebuilds it on the next transform.
  plan_.reset();
  extremesValid_ = false;
}

// Ignores any value past fwBlackman, so the window always stays one that ApplyWindow handles.
void TFastFourier::SetWgtWin(TFastFourierWgtWin value) {
  if (value <= fwBlackman) window_ = value;
}

// Indices are 1-based: sample i sits at data_[2(i - 1)].
double TFastFourier::GetRealVal(int32_t i) const {
  return i >= 1 && i <= size_ ? data_[2 * static_cast<size_t>(i - 1)] : 0;
}

void TFastFourier::SetRealVal(int32_t i, double value) {
  if (i < 1 || i > size_) return;
  data_[2 * static_cast<size_t>(i - 1)] = value;
  extremesValid_ = false;
}

double TFastFourier::GetImagVal(int32_t i) const {
  return i >= 1 && i <= size_ ? data_[2 * static_cast<size_t>(i - 1) + 1] : 0;
}

void TFastFourier::SetImagVal(int32_t i, double value) {
  if (i < 1 || i > size_) return;
  data_[2 * static_cast<size_t>(i - 1) + 1] = value;
  extremesValid_ = false;
}

void TFastFourier::Clear() {
  std::memset(data_.get(), 0, 2 * static_cast<size_t>(size_) * sizeof(double));
  extremesValid_ = false;
}

void TFastFourier::ClearReal() {
  for (size_t k = 0; k < static_cast<size_t>(size_); ++k) data_[2 * k] = 0;
  extremesValid_ = false;
}

void TFastFourier::ClearImag() {
  for (size_t k = 0; k < static_cast<size_t>(size_); ++k) data_[2 * k + 1] = 0;
  extremesValid_ = false;
}

// With an unchanged length the contents and the plan are kept; callers overwrite every sample
// anyway.
void TFastFourier::Reshape(int32_t n) {
  if (n != size_) {
    data_.reset(AllocateSamples(n, false));  // filled by the caller
    size_ = n;
    plan_.reset();
  }
  extremesValid_ = false;
}

// Every check runs before Reshape, so a thrown error leaves the samples and N untouched.
void TFastFourier::LoadSamples(std::span<const double> re, std::span<const double> im) {
  CheckInputLength(re.size());
  if (!im.empty() && im.size() != re.size())
    throw ELoCompError("FFT real and imaginary parts differ in length: " +
                       std::to_string(re.size()) + " and " + std::to_string(im.size()));
  Reshape(static_cast<int32_t>(re.size()));
  double* d = data_.get();
  const size_t n = re.size();
  if (im.empty()) {
    for (size_t k = 0; k < n; ++k) {
      d[2 * k] = re[k];
      d[2 * k + 1] = 0;
    }
  } else {
    for (size_t k = 0; k < n; ++k) {
      d[2 * k] = re[k];
      d[2 * k + 1] = im[k];
    }
  }
}

void TFastFourier::LoadSamples(std::span<const std::complex<double>> x) {
  CheckInputLength(x.size());
  Reshape(static_cast<int32_t>(x.size()));
  // std::complex<double> is laid out as (re, im), like the store; x may be
  // (part of) the store itself.
  std::memmove(data_.get(), static_cast<const void*>(x.data()), x.size_bytes());
}

std::span<const std::complex<double>> TFastFourier::Samples() const {
  return {reinterpret_cast<const std::complex<double>*>(data_.get()), static_cast<size_t>(size_)};
}

// The ranges [src, src + 2n) and [store, store + 2N) are compared as doubles to find any overlap.
void TFastFourier::Transform(std::span<const std::complex<double>> x) {
  CheckInputLength(x.size());
  const auto* src = reinterpret_cast<const double*>(x.data());
  const int32_t n = static_cast<int32_t>(x.size());
  const double* store = data_.get();
  const bool overlaps = src < store + 2 * static_cast<size_t>(size_) && store < src + 2 * x.size();
  // A window has to be applied to a copy, and a partly overlapping source cannot be read while the
  // store is written. Both cases take the copy-then-transform path; only the exact store itself
  // may be transformed in place.
  if (window_ != fwRectangle || (overlaps && !(src == store && n == size_))) {
    LoadSamples(x);
    Transform();
    return;
  }
  // For the same length, the plan writes the transform of src straight into the store, skipping
  // the copy.
  if (n == size_) {
    EnsurePlan();
    plan_->Forward(data_.get(), src);
  } else {
    // Plan and store for the new length first: a failure changes nothing.
    std::unique_ptr<detail::FftAnyPlan> plan;
    try {
      plan = std::make_unique<detail::FftAnyPlan>(x.size());
    } catch (const std::bad_alloc&) {
      throw ELoCompError("not enough memory on heap");
    }
    std::unique_ptr<double[], FreeAligned> fresh(AllocateSamples(n, false));
    plan->Forward(fresh.get(), src);
    // Both moves cannot throw, so the component changes only after every allocation has succeeded.
    data_ = std::move(fresh);
    plan_ = std::move(plan);
    size_ = n;
  }
  extremesValid_ = false;
}

// Longer arrays are accepted; only the first N places are written.
void TFastFourier::CheckOutput(size_t have, size_t need, const char* what) const {
  if (have < need)
    throw ELoCompError(std::string("FFT ") + what + " array holds " + std::to_string(have) +
                       " values, " + std::to_string(need) + " needed");
}

void TFastFourier::ReadSamples(std::span<double> re, std::span<double> im) const {
  const size_t n = static_cast<size_t>(size_);
  CheckOutput(re.size(), n, "real");
  if (!im.empty()) CheckOutput(im.size(), n, "imaginary");
  const double* d = data_.get();
  if (im.empty()) {
    for (size_t k = 0; k < n; ++k) re[k] = d[2 * k];
  } else {
    for (size_t k = 0; k < n; ++k) {
      re[k] = d[2 * k];
      im[k] = d[2 * k + 1];
    }
  }
}

void TFastFourier::ReadSamples(std::span<std::complex<double>> x) const {
  CheckOutput(x.size(), static_cast<size_t>(size_), "output");
  std::memcpy(static_cast<void*>(x.data()), data_.get(),
              static_cast<size_t>(size_) * sizeof(std::complex<double>));
}

void TFastFourier::ReadPowerSpec(std::span<double> out) const {
  const int32_t top = size_ / 2;
  CheckOutput(out.size(), static_cast<size_t>(top) + 1, "spectrum");
  const double s = 1.0 / size_;
  for (int32_t k = 0; k <= top; ++k) out[static_cast<size_t>(k)] = LinePower(k) * s;
}

void TFastFourier::ReadMagnitude(std::span<double> out) const {
  const int32_t top = size_ / 2;
  CheckOutput(out.size(), static_cast<size_t>(top) + 1, "spectrum");
  for (int32_t k = 0; k <= top; ++k) out[static_cast<size_t>(k)] = GetMagnitude(k);
}

// Triangle gives samples i and N + 1 - i the weight 2i/N; for N = 8 this is 0.25, 0.5, 0.75, 1, 1,
// 0.75, 0.5, 0.25. For odd N the middle sample keeps weight 1.
void TFastFourier::ApplyWindow() {
  const int32_t n = size_;
  double* d = data_.get();
  auto scale = [d](int32_t i, double w) {  // sample i = 1..N
    d[2 * static_cast<size_t>(i - 1)] *= w;
    d[2 * static_cast<size_t>(i - 1) + 1] *= w;
  };
  if (window_ == fwRectangle) return;
  if (window_ == fwTriangle) {
    for (int32_t i = 1; i <= n / 2; ++i) {
      const double w = 2.0 * i / n;
      scale(i, w);
      scale(n + 1 - i, w);
    }
    return;
  }
  // The other windows take x = (i - N/2)/N, which is 0 at sample N/2 and 0.5 at sample N. At x =
  // 0.5, cos2 gives 0, Gauss exp(-4.5) ≈ 0.011, Hamming 0.0870 and Blackman 0.0069.
  const double c = n / 2.0;
  for (int32_t i = 1; i <= n; ++i) {
    const double x = (i - c) / n;
    double w = 1;
    switch (window_) {
      case fwCos2: {
        const double cs = std::cos(M_PI * x);
        w = cs * cs;
        break;
      }
      case fwGauss: {
        const double g = 2 * 3 * x;
        w = std::exp(-0.5 * g * g);
        break;
      }
      case fwHamming:
        w = 0.543478261 + 0.456521739 * std::cos(2 * M_PI * x);
        break;
      case fwBlackman:
        w = 0.42659 + 0.49656 * std::cos(2 * M_PI * x) + 0.076848 * std::cos(4 * M_PI * x);
        break;
      default:
        break;
    }
    scale(i, w);
  }
}

// bad_alloc is turned into the component's own error; an existing plan is reused.
void TFastFourier::EnsurePlan() {
  try {
    if (!plan_) plan_ = std::make_unique<detail::FftAnyPlan>(static_cast<size_t>(size_));
  } catch (const std::bad_alloc&) {
    throw ELoCompError("not enough memory on heap");
  }
}

void TFastFourier::Transform() {
  EnsurePlan();  // first, so a failure leaves the samples unweighted
  ApplyWindow();
  plan_->Forward(data_.get());
  extremesValid_ = false;
}

void TFastFourier::InverseTransform() {
  EnsurePlan();
  plan_->Inverse(data_.get());
  extremesValid_ = false;
}

// Lines k and N - k together describe one real frequency. Line 0 and, for
// N >= 2, line N/2 are their own mirror and are counted once; adding line N/2
// to itself would double the Nyquist line and break Parseval's relation.
double TFastFourier::LinePower(int32_t k) const {
  const double p = Re(k) * Re(k) + Im(k) * Im(k);
  const int32_t m = size_ - k;
  if (k == 0 || m == k) return p;
  return p + Re(m) * Re(m) + Im(m) * Im(m);
}

double TFastFourier::GetPowerSpec(int32_t k) const {
  if (k < 0 || k > size_ / 2) return 0;
  return LinePower(k) / size_;
}

// For real input X[N-k] = conj X[k], so c = 2 Re X[k] and s = 2 Im X[k]. For x[n] = A cos(2 pi
// kn/N), both lines are AN/2 and the result is A.
double TFastFourier::GetMagnitude(int32_t k) const {
  if (k < 0 || k > size_ / 2) return 0;
  const int32_t m = size_ - k;
  if (k == 0 || m == k) return std::sqrt(Re(k) * Re(k) + Im(k) * Im(k)) / size_;
  const double c = Re(k) + Re(m), s = Im(k) - Im(m);
  return std::sqrt(c * c + s * s) / size_;
}

// Only line k is used, and atan keeps the result within -pi/2..pi/2.
double TFastFourier::GetPhase(int32_t k) const {
  if (k < 1 || k > size_ / 2) return 0;
  if (Re(k) == 0) return Im(k) > 0 ? M_PI / 2 : -M_PI / 2;
  return std::atan(Im(k) / Re(k));
}

// At k = N/2 with N even the line is its own mirror, so the result is 0.
double TFastFourier::GetFSerSin(int32_t k) const {
  if (k < 1 || k > size_ / 2) return 0;
  return (Im(k) - Im(size_ - k)) / size_;
}

// For k = 0 this is the mean of the samples; for x = A cos it gives A.
double TFastFourier::GetFSerCos(int32_t k) const {
  if (k < 0 || k > size_ / 2) return 0;
  const int32_t m = size_ - k;
  if (k == 0 || m == k) return Re(k) / size_;
  return (Re(k) + Re(m)) / size_;
}

// Summing LinePower over all of 0..N/2 counts every line once, so by Parseval the full range gives
// the RMS of the samples. RMS(10, -3) with N = 16 clamps to 8 and 0, then swaps them.
double TFastFourier::RMS(int32_t lo, int32_t hi) const {
  const int32_t top = size_ / 2;
  lo = std::clamp(lo, 0, top);
  hi = std::clamp(hi, 0, top);
  if (lo > hi) std::swap(lo, hi);
  double s = 0;
  for (int32_t k = lo; k <= hi; ++k) s += LinePower(k);
  return std::sqrt(s) / size_;
}

double TFastFourier::FreqOfLine(int32_t k, double dt) const {
  // A zero interval has no frequency scale; it gives 0 like a line outside.
  if (k < 1 || k > size_ / 2 || dt == 0) return 0;
  return k / (dt * size_);
}

void TFastFourier::CalcMaxValues() const {
  maxReal_ = maxImag_ = -kMaxDouble;
  minReal_ = minImag_ = kMaxDouble;
  for (int32_t k = 0; k < size_; ++k) {
    maxReal_ = std::max(maxReal_, Re(k));
    minReal_ = std::min(minReal_, Re(k));
    maxImag_ = std::max(maxImag_, Im(k));
    minImag_ = std::min(minImag_, Im(k));
  }
  double mp = 0;
  for (int32_t k = 1; k <= size_ / 2 - 1; ++k) mp = std::max(mp, LinePower(k));
  maxPower_ = mp / size_;
  double mm = 0;
  for (int32_t k = 1; k <= size_ / 2; ++k) mm = std::max(mm, GetMagnitude(k));
  maxMagni_ = mm;
  extremesValid_ = true;
}

// Each extreme getter recomputes all six values once after any change, then serves them from the
// cache.
double TFastFourier::GetMaxReal() const {
  if (!extremesValid_) CalcMaxValues();
  return maxReal_;
}

double TFastFourier::GetMinReal() const {
  if (!extremesValid_) CalcMaxValues();
  return minReal_;
}

double TFastFourier::GetMaxImag() const {
  if (!extremesValid_) CalcMaxValues();
  return maxImag_;
}

double TFastFourier::GetMinImag() const {
  if (!extremesValid_) CalcMaxValues();
  return minImag_;
}

double TFastFourier::GetMaxPower() const {
  if (!extremesValid_) CalcMaxValues();
  return maxPower_;
}

double TFastFourier::GetMaxMagni() const {
  if (!extremesValid_) CalcMaxValues();
  return maxMagni_;
}

void RegisterFourier() {
  RegisterComponents("VRX", {ComponentClass<TFastFourier>("TFastFourier")});
}

}  // namespace vrx::math
