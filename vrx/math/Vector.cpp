/*
 * Implements the 1-based Double and Integer vectors on top of a std::vector store, along with the
 * helpers the two types share. Allocation failures become EVRXVectorError in the constructors,
 * while Resize reports failure by returning false. Every range method clamps its bounds first and
 * then hands a pointer or a copied run to the detail statistics. Histogram uses HistogramCounter,
 * which keeps pointers to the caller's histogram and counters between Start and Count. Each
 * mutating method ends with Changed so that OnChange fires after the data is in place.
 */
#include "vrx/math/Vector.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vrx::math {

namespace {

// Brings both bounds into 1..n and orders them.
inline void ClampRange(int32_t n, int32_t& lo, int32_t& hi) {
  lo = std::clamp(lo, 1, n);
  hi = std::clamp(hi, 1, n);
  if (lo > hi) std::swap(lo, hi);
}

template <typename T>
std::vector<T> Allocate(int32_t n) {
  // Bad sizes and allocation failures both surface as EVRXVectorError, so callers catch one
  // exception type.
  if (n < 1) throw EVRXVectorError("vector dimension zero or negative");
  try {
    return std::vector<T>(static_cast<size_t>(n), T{});
  } catch (const std::bad_alloc&) {
    throw EVRXVectorError("not enough memory on heap");
  } catch (const std::length_error&) {
    throw EVRXVectorError("not enough memory on heap");
  }
}

template <typename T>
bool ResizeStore(std::vector<T>& data, int32_t n) {
  if (n < 1) return false;
  // The new store is filled before the swap, so on failure data keeps its old size and contents.
  // Growing pads the new elements with T{}.
  try {
    std::vector<T> fresh(static_cast<size_t>(n), T{});
    std::copy_n(data.begin(), std::min(data.size(), fresh.size()), fresh.begin());
    data.swap(fresh);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// Comb sort of lo..hi (1-based) with one SortExchange per exchange.
template <typename V, typename T>
void CombSortElems(V& v, std::vector<T>& data, bool ascending, int32_t lo, int32_t hi) {
  int32_t gap = hi - lo;
  bool swapped;
  // The pointer is shifted by one so that a[i] addresses element i in the 1-based range.
  T* a = data.data() - 1;
  do {
    // The gap shrinks by a factor of 1.3 on each pass; for lo 1 and hi 10 it runs 6, 4, 3, 2, 1.
    // The sort ends after a gap-1 pass that exchanges nothing.
    gap = static_cast<int32_t>(gap / 1.3L);
    if (gap < 1) gap = 1;
    swapped = false;
    for (int32_t i = lo; i + gap <= hi; ++i) {
      if (ascending ? a[i] > a[i + gap] : a[i] < a[i + gap]) {
        std::swap(a[i], a[i + gap]);
        swapped = true;
        v.SortExchange(0, i, i + gap, 0, 0);
      }
    }
  } while (gap != 1 || swapped);
}

}  // namespace

namespace detail {

void MeanVarOf(const double* x, size_t n, double& mean, double& variance) {
  // Sums and squares accumulate in long double. For the values 1, 2, 3, s is 6 and q is 14, so the
  // mean is 2 and the variance is (14 - 12) / 2 = 1.
  long double s = 0, q = 0;
  for (size_t i = 0; i < n; ++i) {
    s += x[i];
    q += static_cast<long double>(x[i]) * x[i];
  }
  mean = static_cast<double>(s / n);
  variance = 1.0;
  if (n >= 3) variance = static_cast<double>((q - s * s / n) / (n - 1));
}

void SkewKurtOf(const double* x, size_t n, double& skewness, double& kurtosis) {
  skewness = 0;
  kurtosis = 0;
  long double s = 0;
  for (size_t i = 0; i < n; ++i) s += x[i];
  const long double mean = s / n;
  // The second pass takes population moments about the mean, all divided by n. For 1, 2, 3 this
  // gives m2 = 2/3, m3 = 0 and m4 = 2/3, so the skewness is 0 and the kurtosis is 1.5 - 3 = -1.5.
  long double m2 = 0, m3 = 0, m4 = 0;
  for (size_t i = 0; i < n; ++i) {
    const long double d = x[i] - mean, d2 = d * d;
    m2 += d2;
    m3 += d2 * d;
    m4 += d2 * d2;
  }
  m2 /= n;
  m3 /= n;
  m4 /= n;
  if (m2 != 0) {
    skewness = static_cast<double>(m3 / std::sqrt(m2 * m2 * m2));
    kurtosis = static_cast<double>(m4 / (m2 * m2) - 3);
  }
}

void QuartilesOf(double* t, size_t m, double& q1, double& median, double& q3) {
  SortArray(t, static_cast<int32_t>(m), dnum, true);
  if (m < 2) {
    q1 = median = q3 = t[0];
    return;
  }
  const int64_t k = static_cast<int64_t>(m) - 1;
  double* q[3] = {&q1, &median, &q3};
  for (int p = 1; p <= 3; ++p) {
    // The integer division gives the index j and the remainder r gives the interpolation weight
    // r/4. For m = 4, k is 3, so q1 = t0 + 3/4 (t1 - t0). For m = 5 the quartiles fall exactly on
    // t1, t2 and t3. When r is 0, j + 1 may equal m - 1 but is never beyond it.
    const int64_t j = p * k / 4, r = p * k % 4;
    *q[p - 1] = t[j] + r * (t[j + 1] - t[j]) / 4;
  }
}

bool HistogramCounter::Start(double firstBin, double lastBin, double binWidth, TIntVector* histo,
                             int32_t& underflow, int32_t& overflow, int32_t& maxCount) {
  if (histo == nullptr || !(binWidth > 0)) return false;
  // Halves round to even, as everywhere in this library's bin and count rounding.
  const double bins = std::nearbyint(std::fabs(lastBin - firstBin) / binWidth);
  // The negated test also rejects NaN. For example, firstBin 0, lastBin 10 and width 2 give 5
  // bins.
  if (!(bins <= 500) || bins < 1) return false;
  bins_ = static_cast<int32_t>(bins);
  if (histo->NrOfElem() != bins_ && !histo->Resize(bins_)) return false;
  histo->Clear();
  underflow = overflow = maxCount = 0;
  first_ = firstBin;
  width_ = binWidth;
  // end_ lies one width beyond lastBin, so for the example above, values in 10..12 still reach the
  // bin formula and are then sent to overflow by the bins_ check in Count.
  end_ = lastBin + binWidth;
  // Only pointers are kept, so histo and the three counters must outlive every Count call.
  histo_ = histo;
  under_ = &underflow;
  over_ = &overflow;
  max_ = &maxCount;
  return true;
}

void HistogramCounter::Count(double x, int64_t times) {
  if (times <= 0) return;
  // Adding the count to a cell saturates at INT32_MAX instead of wrapping. NaN passes none of the
  // three tests and is not counted.
  const int32_t add = static_cast<int32_t>(std::min<int64_t>(times, INT32_MAX));
  auto bump = [add](int32_t& counter) {
    counter = static_cast<int32_t>(std::min<int64_t>(int64_t{counter} + add, INT32_MAX));
  };
  if (x < first_) {
    bump(*under_);
  } else if (x >= end_) {
    bump(*over_);
  } else if (x >= first_) {  // not NaN
    const double b = std::trunc((x - first_) / width_) + 1;
    // The band beyond the last bin (lastBin.. when the bins do not reach
    // it exactly) counts as overflow rather than nowhere.
    if (b > bins_) {
      bump(*over_);
      return;
    }
    int32_t& cell = histo_->data_[static_cast<size_t>(b) - 1];
    bump(cell);
    // maxCount tracks only the bins and never the underflow or overflow counters.
    if (cell > *max_) *max_ = cell;
  }
}

}  // namespace detail

// ---- TVector ----

TVector::TVector(int32_t n) : data_(Allocate<double>(n)) {}

bool TVector::Resize(int32_t n) {
  if (n == NrOfElem()) return true;
  if (!ResizeStore(data_, n)) return false;
  Changed();
  return true;
}

double TVector::CalcVecLeng() const {
  long double q = 0;
  for (double x : data_) q += static_cast<long double>(x) * x;
  return static_cast<double>(std::sqrt(q));
}

void TVector::SetVecLeng(double length) {
  const double l = CalcVecLeng();
  // Scaling multiplies each element by length / current length. For example, (3, 4) has length 5,
  // so SetVecLeng(10) uses a factor of 2 and gives (6, 8).
  if (l == 0) throw EVRXVectorError("vector has zero length");
  const double f = length / l;
  for (double& x : data_) x *= f;
  Changed();
}

double TVector::DotProduct(const TVector* v) const {
  if (v == nullptr) return 0;
  if (v->NrOfElem() != NrOfElem()) throw EVRXVectorError("vectors have different dimensions");
  double s = 0;
  for (size_t i = 0; i < data_.size(); ++i) s += data_[i] * v->data_[i];
  return s;
}

void TVector::Add(const TVector* v) {
  if (v == nullptr) return;
  if (v->NrOfElem() != NrOfElem()) throw EVRXVectorError("vectors have different dimensions");
  for (size_t i = 0; i < data_.size(); ++i) data_[i] += v->data_[i];
  Changed();
}

void TVector::Subtract(const TVector* v) {
  if (v == nullptr) return;
  if (v->NrOfElem() != NrOfElem()) throw EVRXVectorError("vectors have different dimensions");
  for (size_t i = 0; i < data_.size(); ++i) data_[i] -= v->data_[i];
  Changed();
}

void TVector::SMult(double factor) {
  for (double& x : data_) x *= factor;
  Changed();
}

void TVector::MinMax(int32_t lo, int32_t hi, double& minimum, double& maximum) const {
  ClampRange(NrOfElem(), lo, hi);
  // The range is never empty, so both start values are always replaced.
  minimum = 1.7E308;
  maximum = -1.7E308;
  for (int32_t i = lo; i <= hi; ++i) {
    const double x = data_[static_cast<size_t>(i - 1)];
    if (x < minimum) minimum = x;
    if (x > maximum) maximum = x;
  }
}

double TVector::Sum(int32_t lo, int32_t hi) const {
  ClampRange(NrOfElem(), lo, hi);
  double s = 0;
  for (int32_t i = lo; i <= hi; ++i) s += data_[static_cast<size_t>(i - 1)];
  return s;
}

void TVector::MeanVar(int32_t lo, int32_t hi, double& mean, double& variance) const {
  ClampRange(NrOfElem(), lo, hi);
  detail::MeanVarOf(data_.data() + lo - 1, static_cast<size_t>(hi - lo + 1), mean, variance);
}

void TVector::SkewKurt(int32_t lo, int32_t hi, double& skewness, double& kurtosis) const {
  ClampRange(NrOfElem(), lo, hi);
  detail::SkewKurtOf(data_.data() + lo - 1, static_cast<size_t>(hi - lo + 1), skewness, kurtosis);
}

bool TVector::Quartiles(int32_t lo, int32_t hi, double& q1, double& median, double& q3) const {
  q1 = median = q3 = 0;
  ClampRange(NrOfElem(), lo, hi);
  try {
    // The range is copied so that sorting for the quartiles leaves the vector's order untouched.
    // If the copy cannot be had, all three outputs stay 0.
    std::vector<double> t(data_.begin() + lo - 1, data_.begin() + hi);
    detail::QuartilesOf(t.data(), t.size(), q1, median, q3);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool TVector::Histogram(int32_t lo, int32_t hi, double firstBin, double lastBin, double binWidth,
                        TIntVector* histo, int32_t& underflow, int32_t& overflow,
                        int32_t& maxCount) const {
  detail::HistogramCounter counter;
  if (!counter.Start(firstBin, lastBin, binWidth, histo, underflow, overflow, maxCount))
    return false;
  // The histogram is already cleared at this point, so an inverted range reports success with all
  // counts at 0.
  if (lo > hi) return true;
  // Indexes outside the vector read as 0; count them in one go.
  const int32_t a = std::max(lo, 1), b = std::min(hi, NrOfElem());
  int64_t inside = 0;
  for (int32_t i = a; i <= b; ++i, ++inside) counter.Count(data_[static_cast<size_t>(i - 1)]);
  // For example, lo -1 and hi 3 on 2 elements count the 2 real values and then 0 three times. The
  // count is formed in 64 bits so that wide ranges do not overflow.
  counter.Count(0.0, int64_t{hi} - lo + 1 - inside);
  return true;
}

void TVector::SortElems(bool ascending, int32_t lo, int32_t hi) {
  ClampRange(NrOfElem(), lo, hi);
  if (lo == hi) return;
  // Changed fires once after the sort, even when no exchange took place.
  CombSortElems(*this, data_, ascending, lo, hi);
  Changed();
}

void TVector::Clone(const TVector* v) {
  if (v == nullptr || v == this) return;
  if (!Resize(v->NrOfElem())) return;
  // SetVal fires OnChange for every element, and Changed fires once more after the loop.
  for (int32_t i = 1; i <= v->NrOfElem(); ++i) SetVal(i, v->GetVal(i));
  Changed();
}

void TVector::CopyFrom(const TVector* v, int32_t srcLo, int32_t srcHi, int32_t destIx) {
  if (v == nullptr) return;
  ClampRange(v->NrOfElem(), srcLo, srcHi);
  // Taken aside first, so a copy within this vector does not read what it
  // has just written.
  const std::vector<double> src(v->data_.begin() + srcLo - 1, v->data_.begin() + srcHi);
  for (int32_t i = srcLo; i <= srcHi; ++i) {
    // The target index is formed in 64 bits so that destIx plus the offset cannot overflow. For
    // example, srcLo 2, srcHi 4 and destIx 1 write elements 1..3.
    const int64_t d = int64_t{i} - srcLo + destIx;
    if (d >= 1 && d <= NrOfElem())
      SetVal(static_cast<int32_t>(d), src[static_cast<size_t>(i - srcLo)]);
  }
  Changed();
}

void TVector::Fill(double value) {
  std::fill(data_.begin(), data_.end(), value);
  Changed();
}

// ---- TIntVector ----

TIntVector::TIntVector(int32_t n) : data_(Allocate<int32_t>(n)) {}

bool TIntVector::Resize(int32_t n) {
  if (n == NrOfElem()) return true;
  if (!ResizeStore(data_, n)) return false;
  Changed();
  return true;
}

double TIntVector::CalcVecLeng() const {
  long double q = 0;
  // Each square is exact in 64 bits before it joins the long double sum.
  for (int32_t x : data_) q += static_cast<long double>(int64_t{x} * x);
  return static_cast<double>(std::sqrt(q));
}

int64_t TIntVector::DotProduct(const TIntVector* v) const {
  if (v == nullptr) return 0;
  if (v->NrOfElem() != NrOfElem()) throw EVRXVectorError("vectors have different dimensions");
  // Exact in 128 bits; a sum beyond 64 bits saturates.
  __int128 s = 0;
  for (size_t i = 0; i < data_.size(); ++i) s += int64_t{data_[i]} * v->data_[i];
  if (s > INT64_MAX) return INT64_MAX;
  if (s < INT64_MIN) return INT64_MIN;
  return static_cast<int64_t>(s);
}

namespace {
inline int32_t Wrap(int64_t x) {
  // Keeps the low 32 bits, so INT32_MAX + 1 becomes INT32_MIN.
  return static_cast<int32_t>(static_cast<uint32_t>(x));
}
}  // namespace

void TIntVector::Add(const TIntVector* v) {
  if (v == nullptr) return;
  if (v->NrOfElem() != NrOfElem()) throw EVRXVectorError("vectors have different dimensions");
  for (size_t i = 0; i < data_.size(); ++i) data_[i] = Wrap(int64_t{data_[i]} + v->data_[i]);
  Changed();
}

void TIntVector::Subtract(const TIntVector* v) {
  if (v == nullptr) return;
  if (v->NrOfElem() != NrOfElem()) throw EVRXVectorError("vectors have different dimensions");
  for (size_t i = 0; i < data_.size(); ++i) data_[i] = Wrap(int64_t{data_[i]} - v->data_[i]);
  Changed();
}

void TIntVector::SMult(int32_t factor) {
  for (int32_t& x : data_) x = Wrap(int64_t{x} * factor);
  Changed();
}

void TIntVector::MinMax(int32_t lo, int32_t hi, int32_t& minimum, int32_t& maximum) const {
  ClampRange(NrOfElem(), lo, hi);
  minimum = INT32_MAX;
  maximum = INT32_MIN;  // the range is never empty, so this is always replaced
  for (int32_t i = lo; i <= hi; ++i) {
    const int32_t x = data_[static_cast<size_t>(i - 1)];
    if (x < minimum) minimum = x;
    if (x > maximum) maximum = x;
  }
}

int64_t TIntVector::Sum(int32_t lo, int32_t hi) const {
  ClampRange(NrOfElem(), lo, hi);
  int64_t s = 0;
  // Any sum of up to INT32_MAX 32-bit values fits in 64 bits, so this total is exact.
  for (int32_t i = lo; i <= hi; ++i) s += data_[static_cast<size_t>(i - 1)];
  return s;
}

namespace {
std::vector<double> Widened(const std::vector<int32_t>& data, int32_t lo, int32_t hi) {
  // Copies the clamped range as doubles, so the shared statistics see the same input type as
  // TVector.
  return std::vector<double>(data.begin() + lo - 1, data.begin() + hi);
}
}  // namespace

void TIntVector::MeanVar(int32_t lo, int32_t hi, double& mean, double& variance) const {
  ClampRange(NrOfElem(), lo, hi);
  const auto t = Widened(data_, lo, hi);
  detail::MeanVarOf(t.data(), t.size(), mean, variance);
}

void TIntVector::SkewKurt(int32_t lo, int32_t hi, double& skewness, double& kurtosis) const {
  ClampRange(NrOfElem(), lo, hi);
  const auto t = Widened(data_, lo, hi);
  detail::SkewKurtOf(t.data(), t.size(), skewness, kurtosis);
}

bool TIntVector::Quartiles(int32_t lo, int32_t hi, double& q1, double& median, double& q3) const {
  q1 = median = q3 = 0;
  ClampRange(NrOfElem(), lo, hi);
  try {
    // Widening allocates a copy, so an allocation failure returns false with all three outputs
    // left at 0.
    auto t = Widened(data_, lo, hi);
    detail::QuartilesOf(t.data(), t.size(), q1, median, q3);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void TIntVector::Clone(const TIntVector* v) {
  if (v == nullptr || v == this) return;
  if (!Resize(v->NrOfElem())) return;
  // The element copy fires OnChange for each element, just as in TVector::Clone.
  for (int32_t i = 1; i <= v->NrOfElem(); ++i) SetVal(i, v->GetVal(i));
  Changed();
}

void TIntVector::CopyFrom(const TIntVector* v, int32_t srcLo, int32_t srcHi, int32_t destIx) {
  if (v == nullptr) return;
  ClampRange(v->NrOfElem(), srcLo, srcHi);
  // The source run is copied before any write, so a copy within this vector reads only its
  // original values.
  const std::vector<int32_t> src(v->data_.begin() + srcLo - 1, v->data_.begin() + srcHi);
  for (int32_t i = srcLo; i <= srcHi; ++i) {
    const int64_t d = int64_t{i} - srcLo + destIx;
    if (d >= 1 && d <= NrOfElem())
      SetVal(static_cast<int32_t>(d), src[static_cast<size_t>(i - srcLo)]);
  }
  Changed();
}

void TIntVector::Fill(int32_t value) {
  std::fill(data_.begin(), data_.end(), value);
  Changed();
}

}  // namespace vrx::math
