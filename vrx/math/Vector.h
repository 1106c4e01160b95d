// Vectors of Doubles (TVector) and of 32-bit Integers (TIntVector),
// addressed from 1, with arithmetic, range statistics and an in-place sort.
// Each owns one contiguous store; element access is inline.
//
// Ranges (lo, hi) are clamped into 1..NrOfElem and ordered, so a range is
// never empty; Histogram alone reads its range unclamped (outside: 0).
#pragma once

#include <cstdint>
#include <vector>

#include "vrx/Export.h"
#include "vrx/host/Classes.h"
#include "vrx/host/SysUtils.h"
#include "vrx/math/ArraySort.h"

VRX_API_BEGIN

namespace vrx::math {

class EVRXVectorError : public Exception {
 public:
  using Exception::Exception;
};

class TIntVector;
namespace detail {
class HistogramCounter;
}

class TVector : public TObject {
 public:
  // n >= 1 elements, all 0; raises "vector dimension zero or negative" for
  // n < 1 and "not enough memory on heap" when the store cannot be had.
  explicit TVector(int32_t n);

  int32_t NrOfElem() const { return static_cast<int32_t>(data_.size()); }
  // 0 outside 1..NrOfElem.
  double GetVal(int32_t ix) const {
    return ix >= 1 && ix <= NrOfElem() ? data_[static_cast<size_t>(ix - 1)] : 0.0;
  }
  // Ignored outside 1..NrOfElem; fires OnChange otherwise.
  void SetVal(int32_t ix, double value) {
    if (ix < 1 || ix > NrOfElem()) return;
    data_[static_cast<size_t>(ix - 1)] = value;
    Changed();
  }
  // The contiguous store: element ix at Data()[ix - 1].
  const double* Data() const { return data_.data(); }

  // Keeps the leading elements, new ones are 0; false for n < 1 or when the
  // store cannot be had (the vector is then unchanged).
  bool Resize(int32_t n);

  void Changed() {
    if (OnChange) OnChange(this);
  }
  void SortExchange(uint8_t ExchgWhat, int32_t index1, int32_t index2, int32_t first,
                    int32_t last) {
    if (OnSortExchange) OnSortExchange(this, ExchgWhat, index1, index2, first, last);
  }

  double CalcVecLeng() const;
  // Raises "vector has zero length" when the length is 0.
  void SetVecLeng(double length);
  // Absent vectors do nothing (0); different sizes raise
  // "vectors have different dimensions".
  double DotProduct(const TVector* v) const;
  void Add(const TVector* v);
  void Subtract(const TVector* v);
  void SMult(double factor);

  // Minimum starts at 1.7E308, maximum at -1.7E308.
  void MinMax(int32_t lo, int32_t hi, double& minimum, double& maximum) const;
  double Sum(int32_t lo, int32_t hi) const;
  // Sample variance; ranges of fewer than three values report variance 1.
  void MeanVar(int32_t lo, int32_t hi, double& mean, double& variance) const;
  // Both 0 when the values are all equal; kurtosis is the excess kurtosis.
  void SkewKurt(int32_t lo, int32_t hi, double& skewness, double& kurtosis) const;
  // Linear interpolation at rank 1 + p (m - 1) / 4 of the sorted range.
  bool Quartiles(int32_t lo, int32_t hi, double& q1, double& median, double& q3) const;
  // round(|lastBin - firstBin| / binWidth) bins (at most 500, else false;
  // false too without bins or a positive width). Values below firstBin count
  // as underflow, values beyond the last bin as overflow.
  bool Histogram(int32_t lo, int32_t hi, double firstBin, double lastBin, double binWidth,
                 TIntVector* histo, int32_t& underflow, int32_t& overflow, int32_t& maxCount) const;
  // Comb sort of lo..hi; fires SortExchange(0, i, j, 0, 0) per exchange.
  void SortElems(bool ascending, int32_t lo, int32_t hi);

  void Clone(const TVector* v);
  // Elements srcLo..srcHi of v (clamped) to destIx.. (outside skipped); v
  // may be this vector, overlapping or not.
  void CopyFrom(const TVector* v, int32_t srcLo, int32_t srcHi, int32_t destIx);
  void Fill(double value);
  void Clear() { Fill(0); }

  TNotifyEvent OnChange;
  TSortExchgEvent OnSortExchange;

 private:
  std::vector<double> data_;
};

// The Integer twin of TVector. Statistics are widened so none overflows:
// Sum is formed and returned in 64 bits, DotProduct exactly in 128 bits and
// returned in 64 (saturating), squares in extended precision. Element
// arithmetic (Add, Subtract, SMult) wraps in 32 bits.
class TIntVector : public TObject {
 public:
  explicit TIntVector(int32_t n);

  int32_t NrOfElem() const { return static_cast<int32_t>(data_.size()); }
  int32_t GetVal(int32_t ix) const {
    return ix >= 1 && ix <= NrOfElem() ? data_[static_cast<size_t>(ix - 1)] : 0;
  }
  void SetVal(int32_t ix, int32_t value) {
    if (ix < 1 || ix > NrOfElem()) return;
    data_[static_cast<size_t>(ix - 1)] = value;
    Changed();
  }
  const int32_t* Data() const { return data_.data(); }

  bool Resize(int32_t n);

  void Changed() {
    if (OnChange) OnChange(this);
  }
  void SortExchange(uint8_t ExchgWhat, int32_t index1, int32_t index2, int32_t first,
                    int32_t last) {
    if (OnSortExchange) OnSortExchange(this, ExchgWhat, index1, index2, first, last);
  }

  double CalcVecLeng() const;
  int64_t DotProduct(const TIntVector* v) const;
  void Add(const TIntVector* v);
  void Subtract(const TIntVector* v);
  void SMult(int32_t factor);

  // Minimum starts at 2147483647, maximum at the smallest Integer.
  void MinMax(int32_t lo, int32_t hi, int32_t& minimum, int32_t& maximum) const;
  int64_t Sum(int32_t lo, int32_t hi) const;
  void MeanVar(int32_t lo, int32_t hi, double& mean, double& variance) const;
  void SkewKurt(int32_t lo, int32_t hi, double& skewness, double& kurtosis) const;
  bool Quartiles(int32_t lo, int32_t hi, double& q1, double& median, double& q3) const;

  void Clone(const TIntVector* v);
  void CopyFrom(const TIntVector* v, int32_t srcLo, int32_t srcHi, int32_t destIx);
  void Fill(int32_t value);
  void Clear() { Fill(0); }

  TNotifyEvent OnChange;
  TSortExchgEvent OnSortExchange;

 private:
  friend class detail::HistogramCounter;
  std::vector<int32_t> data_;
};

namespace detail {
// Statistics over a plain run of values, shared by vectors and matrices.
void MeanVarOf(const double* x, size_t n, double& mean, double& variance);
void SkewKurtOf(const double* x, size_t n, double& skewness, double& kurtosis);
// Sorts x in place (ascending) and interpolates the three quartiles.
void QuartilesOf(double* x, size_t n, double& q1, double& median, double& q3);

// Histogram bookkeeping shared by vectors and matrices.
class HistogramCounter {
 public:
  // Sizes and clears histo and the counters; false (nothing changed) when
  // the bins cannot be laid out.
  bool Start(double firstBin, double lastBin, double binWidth, TIntVector* histo,
             int32_t& underflow, int32_t& overflow, int32_t& maxCount);
  // Counts x `times` times.
  void Count(double x, int64_t times = 1);

 private:
  double first_ = 0, width_ = 0, end_ = 0;
  int32_t bins_ = 0;
  TIntVector* histo_ = nullptr;
  int32_t *under_ = nullptr, *over_ = nullptr, *max_ = nullptr;
};
}  // namespace detail

}  // namespace vrx::math

VRX_API_END
