// The transform engine behind TFastFourier: a plan for one power-of-two size
// holds the twiddle factors and the bit-reversal schedule; Forward and Inverse
// work in place on N interleaved (re, im) pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "vrx/Export.h"

// Exported from the shared library for the tests and benchmarks only;
// not installed, not part of the API.
VRX_API_BEGIN

namespace vrx::math::detail {

// Radix-4 stages up to 2^12 values keep their twiddles with real and
// imaginary parts duplicated (fewer shuffles); larger ones store them
// compactly, which keeps their tables in cache.
constexpr int kFftDupMaxLog2 = 12;

class FftPlan {
 public:
  // Throws std::bad_alloc when the tables do not fit in memory.
  explicit FftPlan(int log2n);

  int Log2N() const { return log2n_; }
  size_t Size() const { return size_t(1) << log2n_; }

  // X[k] = sum x[n] e^{+2 pi i kn/N}, unscaled, in place; or, with src, of
  // the values at src (read once, left alone) into d.
  void Forward(double* d, const double* src = nullptr) const;
  // x[n] = (1/N) sum X[k] e^{-2 pi i kn/N}.
  void Inverse(double* d) const;

 private:
  int log2n_;
  // Per radix-4 stage of size 2^l (l >= 4, same parity as log2n):
  // w^j, w^2j, w^3j for j = 0..2^(l-2)-1, w = e^{2 pi i/2^l}.
  std::vector<double> twiddles_;
  size_t stageOffset_[32] = {};
  // Index pairs swapped by the bit reversal of the smallest sizes.
  std::vector<uint32_t> swaps_;
  // Sizes 2^5..2^12: the bit-reversed index of each final block, and the
  // block the passes before the last one work in (so a plan runs one
  // transform at a time).
  std::vector<uint32_t> blockRev_;
  mutable std::vector<double> scratch_;

  friend struct FftAccess;
};

// The instruction set the transform runs on. Chosen once from the CPU; tests
// switch it to cover both code paths.
enum class FftIsa { Generic, Avx2 };
bool FftIsaSupported(FftIsa isa);
FftIsa ActiveFftIsa();
// Returns false (and changes nothing) when the CPU lacks the instruction set.
bool SetFftIsa(FftIsa isa);

}  // namespace vrx::math::detail

namespace vrx::math::detail {

// Transforms of any length n >= 1, same signs and scaling as FftPlan: the
// power-of-two plan where it applies; a mixed-radix (Stockham, self-sorting)
// transform when every prime factor is at most kMaxDirectRadix; otherwise
// the chirp-z (Bluestein) convolution through a power-of-two plan.
constexpr size_t kMaxDirectRadix = 13;

class FftAnyPlan {
 public:
  // Throws std::bad_alloc when the tables do not fit in memory.
  explicit FftAnyPlan(size_t n);
  ~FftAnyPlan();

  size_t Size() const { return n_; }
  // In place on n interleaved (re, im) pairs; with src, of the values at src
  // into d.
  void Forward(double* d, const double* src = nullptr) const;
  void Inverse(double* d) const;

  // The radices of the mixed-radix path, empty for the other two.
  const std::vector<size_t>& Radices() const { return radices_; }
  bool UsesChirp() const { return chirpLen_ != 0; }

 private:
  void MixedRadix(double* d) const;
  void Chirp(double* d) const;

  size_t n_;
  std::unique_ptr<FftPlan> pow2_;  // the whole transform, or the chirp's convolution
  std::vector<size_t> radices_;
  std::vector<double> roots_;  // e^{2 pi i k/n}, k = 0..n-1, interleaved
  // Chirp-z: c_k = e^{+i pi k^2/n} (k < n) and the transformed kernel.
  size_t chirpLen_ = 0;
  std::vector<double> chirp_, kernel_;
  mutable std::vector<double> work_;
};

}  // namespace vrx::math::detail

VRX_API_END
