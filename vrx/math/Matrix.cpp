/*
 * Implements TMatrix, a dense matrix of doubles stored row by row and addressed (column, row) from
 * 1, so element (c, r) sits at (r - 1) * nc + c - 1. Arithmetic and the product go straight over
 * that store; the determinant and the inverse work on a copy factorised by detail::LUFactor; range
 * statistics first clamp their rectangle with ClampRect and then read it in row order. Text files
 * are written through WriteRectText and read as whitespace tokens, while streams carry every
 * number as a 10-byte extended value. Most methods that change the matrix end with Changed(),
 * which fires OnChange, and the sorts report each exchange through SortExchange.
 */
#include "vrx/math/Matrix.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>

#include "vrx/math/Extended_internal.h"
#include "vrx/math/MatrixKernels_internal.h"
#include "vrx/math/MatrixText_internal.h"
#include "vrx/math/NumText.h"

namespace vrx::math {

namespace {

// Turns both allocation failures, lack of memory and a count too large for a vector, into the one
// EVRXMatrixError message; the new store is all zeros.
std::vector<double> AllocateStore(int64_t count) {
  try {
    return std::vector<double>(static_cast<size_t>(count), 0.0);
  } catch (const std::bad_alloc&) {
    throw EVRXMatrixError("not enough memory on heap");
  } catch (const std::length_error&) {
    throw EVRXMatrixError("not enough memory on heap");
  }
}

// Scratch kept per thread is given back when it grew beyond 8 MB (a
// 1000 x 1000 matrix), so one huge call does not pin its memory.
void ReleaseIfLarge(std::vector<double>& scratch) {
  // 1 << 20 doubles is 8 MB. Swapping with an empty vector hands the capacity back, which clear()
  // would keep.
  if (scratch.capacity() > (size_t(1) << 20)) std::vector<double>().swap(scratch);
}

// Lets callers give a range either way round: (7, 3) becomes (3, 7).
inline void Order(int32_t& lo, int32_t& hi) {
  if (lo > hi) std::swap(lo, hi);
}

// Long-double values as the stream holds them: 10 bytes, little-endian x87.
void WriteExtended(std::ostream& s, long double v) {
  unsigned char buf[10];
  detail::EncodeExtended(v, buf);
  s.write(reinterpret_cast<const char*>(buf), 10);
}

bool ReadExtended(std::istream& s, long double& v) {
  unsigned char buf[10];
  // Fewer than 10 bytes left gives false and leaves v as it was.
  if (!s.read(reinterpret_cast<char*>(buf), 10)) return false;
  v = detail::DecodeExtended(buf);
  return true;
}

// Any bit pattern to a double: out-of-range magnitudes become infinities.
double ToDouble(long double v) {
  // Magnitudes beyond the double range map to infinities instead of going through the cast, and
  // NaN stays NaN.
  if (std::isnan(v)) return std::numeric_limits<double>::quiet_NaN();
  if (v > DBL_MAX) return std::numeric_limits<double>::infinity();
  if (v < -DBL_MAX) return -std::numeric_limits<double>::infinity();
  return static_cast<double>(v);
}

// A bound read from a stream: rounded; false when it is no usable Integer.
bool ToBound(long double v, int32_t& out) {
  // Written negated so that NaN fails the test as well; the Integer limits themselves are refused.
  // The value is rounded in the current rounding mode, to nearest by default, so 3.6 gives 4.
  if (!(v > -2147483648.0L && v < 2147483647.0L)) return false;
  out = static_cast<int32_t>(std::nearbyint(v));
  return true;
}

// The count is formed in 64 bits and is 0 for an unordered pair. (2, 3)-(4, 5) covers 3 x 3 = 9
// positions.
int64_t RectCount(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR) {
  if (loC > hiC || loR > hiR) return 0;
  return (int64_t{hiC} - loC + 1) * (int64_t{hiR} - loR + 1);
}

using detail::Fits;
using detail::ParseInteger;
using detail::ReadStaged;
using detail::ReadTextFile;
using detail::Tokens;

// The scan starts at position 1. The token counts as a number only when p ends at size + 1,
// meaning the scan used every character, so a trailing letter makes it fail.
bool ParseReal(std::string_view t, double& out) {
  int32_t p = 1;
  out = ScanFPNum(t, true, 1, p);
  return p == static_cast<int32_t>(t.size()) + 1;
}

}  // namespace

TMatrix::TMatrix(int32_t nc, int32_t nr) : nc_(nc), nr_(nr) {
  if (nc < 1 || nr < 1) throw EVRXMatrixError("array dimensions zero or negative");
  data_ = AllocateStore(int64_t{nc} * nr);
}

bool TMatrix::Resize(int32_t nc, int32_t nr) {
  // An unchanged size returns true without firing OnChange, while a size below 1 returns false,
  // also without firing.
  if (nc == nc_ && nr == nr_) return true;
  if (nc < 1 || nr < 1) return false;
  if (nc == nc_) {
    // Rows are contiguous: adding or dropping rows keeps every element in
    // place, and the vector's geometric growth makes row-by-row growth cheap.
    try {
      data_.resize(static_cast<size_t>(int64_t{nc} * nr), 0.0);
    } catch (const std::exception&) {
      Changed();
      return false;
    }
    nr_ = nr;
    Changed();
    return true;
  }
  // When the column count changes every row moves, so the overlap is copied into a fresh zeroed
  // store. Going from 3 x 2 to 2 x 4 copies 2 columns of the 2 old rows, and the two new rows stay
  // 0.
  std::vector<double> fresh;
  try {
    fresh.assign(static_cast<size_t>(int64_t{nc} * nr), 0.0);
  } catch (const std::exception&) {
    Changed();
    return false;
  }
  const int32_t cc = std::min(nc, nc_), rr = std::min(nr, nr_);
  for (int32_t r = 1; r <= rr; ++r)
    std::copy_n(data_.begin() + static_cast<ptrdiff_t>(Index(1, r)), cc,
                fresh.begin() + static_cast<ptrdiff_t>(int64_t{r - 1} * nc));
  data_.swap(fresh);
  nc_ = nc;
  nr_ = nr;
  Changed();
  return true;
}

void TMatrix::SetFPrecis(int32_t index, int32_t value) {
  // Width and decimals share the range -1..25. An index below 2 selects the width and anything
  // else the decimals; StoreOnFile passes both to strf.
  value = std::clamp(value, -1, 25);
  if (index < 2)
    width_ = value;
  else
    decimals_ = value;
}

void TMatrix::Fill(double value) {
  std::fill(data_.begin(), data_.end(), value);
  Changed();
}

void TMatrix::SMult(double factor) {
  for (double& x : data_) x *= factor;
  Changed();
}

bool TMatrix::Add(const TMatrix* m) {
  // Null or a different size returns false and changes nothing. Passing this matrix as m doubles
  // every element.
  if (m == nullptr || m->nc_ != nc_ || m->nr_ != nr_) return false;
  for (size_t i = 0; i < data_.size(); ++i) data_[i] += m->data_[i];
  Changed();
  return true;
}

bool TMatrix::Subtract(const TMatrix* m) {
  if (m == nullptr || m->nc_ != nc_ || m->nr_ != nr_) return false;
  for (size_t i = 0; i < data_.size(); ++i) data_[i] -= m->data_[i];
  Changed();
  return true;
}

bool TMatrix::Multiply(const TMatrix* b, TMatrix* c) {
  // Self (nr x nc) times b (nc x b.nc) gives an nr x b.nc result; m and n are kept in 64 bits so
  // that m * n cannot overflow.
  if (b == nullptr || c == nullptr || nc_ != b->nr_ || c->nc_ != b->nc_ || c->nr_ != nr_)
    return false;
  const int64_t m = nr_, n = b->nc_;
  // Writing straight into c is allowed only when c is neither operand, since Gemm would otherwise
  // overwrite values it still has to read.
  if (c != this && c != b && !c->OnChange) {
    // Straight into c's store: nothing is allocated or cleared per call.
    detail::Gemm(m, n, nc_, data_.data(), nc_, b->data_.data(), n, c->data_.data(), n, 1, false);
  } else {
    // c is an operand, or wants each element set: through a block kept per
    // thread, which grows to the largest product seen and is reused.
    thread_local std::vector<double> product;
    try {
      // The scratch only ever grows here. If it cannot grow, the result is false and c has not
      // been touched.
      if (product.size() < static_cast<size_t>(m * n)) product.resize(static_cast<size_t>(m * n));
    } catch (const std::exception&) {
      return false;
    }
    detail::Gemm(m, n, nc_, data_.data(), nc_, b->data_.data(), n, product.data(), n, 1, false);
    if (c->OnChange) {
      // With a handler present, each element goes through c's SetVal rather than a bulk copy. The
      // Changed() at the end fires Self's OnChange.
      for (int32_t r = 1; r <= c->nr_; ++r)
        for (int32_t col = 1; col <= c->nc_; ++col)
          c->SetVal(col, r, product[static_cast<size_t>(int64_t{r - 1} * c->nc_ + col - 1)]);
    } else {
      std::copy(product.begin(), product.begin() + m * n, c->data_.begin());
    }
    // Gives the scratch back once it has grown past 8 MB.
    ReleaseIfLarge(product);
  }
  Changed();
  return true;
}

bool TMatrix::Transpose() {
  std::vector<double> t;
  try {
    t.resize(data_.size());
  } catch (const std::exception&) {
    return false;
  }
  for (int32_t r = 1; r <= nr_; ++r)
    for (int32_t c = 1; c <= nc_; ++c)
      t[static_cast<size_t>(int64_t{c - 1} * nr_ + r - 1)] = At(c, r);
  data_.swap(t);
  std::swap(nc_, nr_);
  Changed();
  return true;
}

double TMatrix::Trace() const {
  // A non-square matrix has trace 0.
  if (nc_ != nr_) return 0;
  double s = 0;
  for (int32_t i = 1; i <= nc_; ++i) s += At(i, i);
  return s;
}

bool TMatrix::LUdecomposition(TMatrix* l, TMatrix* u) const {
  // These checks return false before either output is touched, including when the top-left element
  // is 0.
  if (nc_ != nr_ || l == nullptr || u == nullptr || data_[0] == 0) return false;
  const int32_t n = nc_;
  std::vector<double> a = data_;
  const bool ok = detail::LUFactor(a.data(), n, false, nullptr);
  // When u is this matrix it is already n x n, so it is not resized.
  if (!l->Resize(n, n) || (u != this && !u->Resize(n, n))) return false;
  std::fill(l->data_.begin(), l->data_.end(), 0.0);
  // l receives a unit diagonal and the strictly lower part of the factor, and that part is cleared
  // in a so that what remains is U. If the factorisation fails, l stays all zero and u still
  // receives the copy as LUFactor left it, and the result is false.
  if (ok) {
    for (int32_t i = 0; i < n; ++i) {
      l->data_[static_cast<size_t>(i) * n + i] = 1;
      for (int32_t j = 0; j < i; ++j) {
        l->data_[static_cast<size_t>(i) * n + j] = a[static_cast<size_t>(i) * n + j];
        a[static_cast<size_t>(i) * n + j] = 0;
      }
    }
  }
  u->data_.swap(a);
  l->Changed();
  u->Changed();
  return ok;
}

double TMatrix::Determinant() const {
  // The determinant is the product of the factor's diagonal, and it is 0 for a non-square matrix,
  // a top-left 0 or a failed factorisation.
  if (nc_ != nr_ || data_[0] == 0) return 0;
  std::vector<double> a = data_;
  if (!detail::LUFactor(a.data(), nc_, false, nullptr)) return 0;
  double d = 1;
  for (int32_t i = 0; i < nc_; ++i) d *= a[static_cast<size_t>(i) * nc_ + i];
  return d;
}

bool TMatrix::Invert() {
  if (nc_ != nr_) return false;
  const int64_t n = nc_;
  // Factorised on a copy kept per thread, so a failure leaves the matrix as
  // it was; the inverse is then written over the matrix itself.
  thread_local std::vector<double> lu;
  std::vector<int64_t> perm;
  try {
    // The matrix is copied into the per-thread scratch first, so a failed copy or factorisation
    // leaves the matrix unchanged and returns false.
    lu.assign(data_.begin(), data_.end());
  } catch (const std::exception&) {
    return false;
  }
  const bool ok = detail::LUFactor(lu.data(), n, true, &perm);
  if (ok) detail::InvertFromLU(lu.data(), n, perm, data_.data());
  ReleaseIfLarge(lu);
  if (!ok) return false;
  Changed();
  return true;
}

void TMatrix::Standardize(bool columns, TVector* means, TVector* stdDevs) {
  // With columns true, each of nc columns of length nr is one line, and row-wise the roles swap.
  const int32_t lines = columns ? nc_ : nr_, len = columns ? nr_ : nc_;
  std::vector<double> t(static_cast<size_t>(len));
  for (int32_t k = 1; k <= lines; ++k) {
    for (int32_t i = 1; i <= len; ++i)
      t[static_cast<size_t>(i - 1)] = columns ? At(k, i) : At(i, k);
    double mean, var;
    detail::MeanVarOf(t.data(), t.size(), mean, var);
    const double sd = std::sqrt(var);
    // A line whose variance is not positive keeps its values; its standard deviation, sqrt(var),
    // is still reported.
    if (var > 0) {
      for (int32_t i = 1; i <= len; ++i) {
        double& x = columns ? At(k, i) : At(i, k);
        x = (x - mean) / sd;
      }
    }
    // Entry k of each vector receives line k's mean and standard deviation, when the vector is
    // given.
    if (means) means->SetVal(k, mean);
    if (stdDevs) stdDevs->SetVal(k, sd);
  }
  Changed();
}

void TMatrix::StandardizeColumns(TVector* means, TVector* stdDevs) {
  Standardize(true, means, stdDevs);
}
void TMatrix::StandardizeRows(TVector* means, TVector* stdDevs) {
  Standardize(false, means, stdDevs);
}

void TMatrix::ClampRect(int32_t& loC, int32_t& loR, int32_t& hiC, int32_t& hiR) const {
  // Each bound is clamped into the matrix before the pairs are ordered, so a range is never empty.
  // On a 4 x 3 matrix, (5, 0, 2, 9) becomes columns 2..4 and rows 1..3, and a range wholly right
  // of the matrix collapses onto column 4.
  loC = std::clamp(loC, 1, nc_);
  hiC = std::clamp(hiC, 1, nc_);
  loR = std::clamp(loR, 1, nr_);
  hiR = std::clamp(hiR, 1, nr_);
  Order(loC, hiC);
  Order(loR, hiR);
}

std::vector<double> TMatrix::RectValues(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR) const {
  ClampRect(loC, loR, hiC, hiR);
  std::vector<double> t;
  t.reserve(static_cast<size_t>(RectCount(loC, loR, hiC, hiR)));
  // Each row of the rectangle is one contiguous slice of the store, appended in row order.
  for (int32_t r = loR; r <= hiR; ++r)
    t.insert(t.end(), data_.begin() + static_cast<ptrdiff_t>(Index(loC, r)),
             data_.begin() + static_cast<ptrdiff_t>(Index(hiC, r)) + 1);
  return t;
}

void TMatrix::MinMax(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double& minimum,
                     double& maximum) const {
  ClampRect(loC, loR, hiC, hiR);
  // The clamped range always holds at least one element, so both start values are replaced.
  minimum = 1.7E308;
  maximum = -1.7E308;
  for (int32_t r = loR; r <= hiR; ++r)
    for (int32_t c = loC; c <= hiC; ++c) {
      const double x = At(c, r);
      if (x < minimum) minimum = x;
      if (x > maximum) maximum = x;
    }
}

double TMatrix::Sum(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR) const {
  ClampRect(loC, loR, hiC, hiR);
  double s = 0;
  for (int32_t r = loR; r <= hiR; ++r)
    for (int32_t c = loC; c <= hiC; ++c) s += At(c, r);
  return s;
}

void TMatrix::MeanVar(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double& mean,
                      double& variance) const {
  const auto t = RectValues(loC, loR, hiC, hiR);
  detail::MeanVarOf(t.data(), t.size(), mean, variance);
}

void TMatrix::SkewKurt(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double& skewness,
                       double& kurtosis) const {
  const auto t = RectValues(loC, loR, hiC, hiR);
  detail::SkewKurtOf(t.data(), t.size(), skewness, kurtosis);
}

bool TMatrix::Quartiles(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double& q1,
                        double& median, double& q3) const {
  q1 = median = q3 = 0;
  // If copying the range runs out of memory, the result is false with all three quartiles 0.
  try {
    auto t = RectValues(loC, loR, hiC, hiR);
    detail::QuartilesOf(t.data(), t.size(), q1, median, q3);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool TMatrix::Histogram(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double firstBin,
                        double lastBin, double binWidth, TIntVector* histo, int32_t& underflow,
                        int32_t& overflow, int32_t& maxCount) const {
  detail::HistogramCounter counter;
  if (!counter.Start(firstBin, lastBin, binWidth, histo, underflow, overflow, maxCount))
    return false;
  // Unlike the other statistics this range is not clamped. Positions outside the matrix count as
  // zeros: range (3, 2)-(6, 3) on a 4 x 3 matrix covers 8 positions, 4 of them inside and 4
  // counted as 0. An unordered range counts nothing and returns true.
  const int64_t total = RectCount(loC, loR, hiC, hiR);
  if (total == 0) return true;
  const int32_t c0 = std::max(loC, 1), c1 = std::min(hiC, nc_);
  const int32_t r0 = std::max(loR, 1), r1 = std::min(hiR, nr_);
  int64_t inside = 0;
  for (int32_t r = r0; r <= r1; ++r)
    for (int32_t c = c0; c <= c1; ++c, ++inside) counter.Count(At(c, r));
  // Positions outside the matrix read as 0.
  counter.Count(0.0, total - inside);
  return true;
}

void TMatrix::SortRows(int32_t keyCol, bool ascending, int32_t loC, int32_t loR, int32_t hiC,
                       int32_t hiR) {
  ClampRect(loC, loR, hiC, hiR);
  // A comb sort over rows loR..hiR, where the gap shrinks by 1.3 each pass. For 10 rows it goes 9,
  // 6, 4, 3, 2, 1, and the sort ends after a pass at gap 1 without a swap. A single row returns
  // without firing OnChange.
  int32_t gap = hiR - loR;
  if (gap == 0) return;
  const bool keyOutside = keyCol < loC || keyCol > hiC;
  const bool keyInMatrix = keyCol >= 1 && keyCol <= nc_;
  bool swapped;
  do {
    gap = static_cast<int32_t>(gap / 1.3L);
    if (gap < 1) gap = 1;
    swapped = false;
    for (int32_t i = loR; i + gap <= hiR; ++i) {
      const double a = GetVal(keyCol, i), b = GetVal(keyCol, i + gap);
      if (ascending ? a > b : a < b) {
        // Only columns loC..hiC of the two rows are exchanged.
        std::swap_ranges(data_.begin() + static_cast<ptrdiff_t>(Index(loC, i)),
                         data_.begin() + static_cast<ptrdiff_t>(Index(hiC, i)) + 1,
                         data_.begin() + static_cast<ptrdiff_t>(Index(loC, i + gap)));
        // A key column outside the range but inside the matrix is exchanged along with the rows,
        // so the key stays with its row.
        if (keyOutside && keyInMatrix) std::swap(At(keyCol, i), At(keyCol, i + gap));
        swapped = true;
        // The first argument, 2, reports a row exchange; SortCols reports 1.
        SortExchange(2, i, i + gap, loC, hiC);
      }
    }
  } while (gap != 1 || swapped);
  Changed();
}

void TMatrix::SortCols(int32_t keyRow, bool ascending, int32_t loC, int32_t loR, int32_t hiC,
                       int32_t hiR) {
  ClampRect(loC, loR, hiC, hiR);
  int32_t gap = hiC - loC;
  if (gap == 0) return;
  const bool keyOutside = keyRow < loR || keyRow > hiR;
  const bool keyInMatrix = keyRow >= 1 && keyRow <= nr_;
  bool swapped;
  do {
    gap = static_cast<int32_t>(gap / 1.3L);
    if (gap < 1) gap = 1;
    swapped = false;
    for (int32_t i = loC; i + gap <= hiC; ++i) {
      const double a = GetVal(i, keyRow), b = GetVal(i + gap, keyRow);
      if (ascending ? a > b : a < b) {
        // Columns are not contiguous, so the range is exchanged one element per row.
        for (int32_t r = loR; r <= hiR; ++r) std::swap(At(i, r), At(i + gap, r));
        if (keyOutside && keyInMatrix) std::swap(At(i, keyRow), At(i + gap, keyRow));
        swapped = true;
        SortExchange(1, i, i + gap, loR, hiR);
      }
    }
  } while (gap != 1 || swapped);
  Changed();
}

void TMatrix::CopyRowToVec(TVector* v, int32_t r, int32_t loC, int32_t hiC) {
  if (v == nullptr) return;
  // Rows and column bounds are clamped and ordered. The copy stops at the vector's length, and the
  // vector is zeroed first, so its tail reads 0. Columns 2..9 into a 5-element vector copy columns
  // 2..6.
  r = std::clamp(r, 1, nr_);
  loC = std::clamp(loC, 1, nc_);
  hiC = std::clamp(hiC, 1, nc_);
  Order(loC, hiC);
  hiC = static_cast<int32_t>(std::min<int64_t>(hiC, int64_t{loC} + v->NrOfElem() - 1));
  v->Fill(0);
  for (int32_t c = loC; c <= hiC; ++c) v->SetVal(c - loC + 1, At(c, r));
  Changed();
}

void TMatrix::CopyColToVec(TVector* v, int32_t c, int32_t loR, int32_t hiR) {
  if (v == nullptr) return;
  c = std::clamp(c, 1, nc_);
  loR = std::clamp(loR, 1, nr_);
  hiR = std::clamp(hiR, 1, nr_);
  Order(loR, hiR);
  hiR = static_cast<int32_t>(std::min<int64_t>(hiR, int64_t{loR} + v->NrOfElem() - 1));
  v->Fill(0);
  for (int32_t r = loR; r <= hiR; ++r) v->SetVal(r - loR + 1, At(c, r));
  Changed();
}

void TMatrix::CopyFromVec(const TVector* v, int32_t vLo, int32_t vHi, int32_t destC,
                          int32_t destR) {
  if (v == nullptr) return;
  // Elements vLo..vHi run down column destC starting at row destR, and rows outside the matrix are
  // skipped.
  vLo = std::clamp(vLo, 1, v->NrOfElem());
  vHi = std::clamp(vHi, 1, v->NrOfElem());
  Order(vLo, vHi);
  for (int32_t i = vLo; i <= vHi; ++i) {
    const int64_t r = int64_t{destR} + i - vLo;
    if (r >= 1 && r <= nr_) SetVal(destC, static_cast<int32_t>(r), v->GetVal(i));
  }
  Changed();
}

void TMatrix::Clone(const TMatrix* m) {
  if (m == nullptr || m == this) return;
  // If the size cannot be taken, nothing is copied and OnChange does not fire from here.
  if (!Resize(m->nc_, m->nr_)) return;
  if (OnChange) {
    for (int32_t r = 1; r <= nr_; ++r)
      for (int32_t c = 1; c <= nc_; ++c) SetVal(c, r, m->At(c, r));
  } else {
    data_ = m->data_;
  }
  // Only the elements: the output precision stays this matrix's own.
  Changed();
}

void TMatrix::CopyFrom(const TMatrix* m, int32_t loC, int32_t loR, int32_t hiC, int32_t hiR,
                       int32_t destC, int32_t destR) {
  if (m == nullptr) return;
  // The rectangle is clamped to m, and destination positions outside this matrix are skipped.
  // Copying m's (2, 3)-(3, 4) to (5, 1) puts (2, 3) at (5, 1) and (3, 4) at (6, 2).
  m->ClampRect(loC, loR, hiC, hiR);
  // Taken aside first, so a copy within this matrix reads the old values.
  const std::vector<double> src = m->RectValues(loC, loR, hiC, hiR);
  const int32_t w = hiC - loC + 1;
  for (int32_t r = loR; r <= hiR; ++r) {
    const int64_t dr = int64_t{r} - loR + destR;
    if (dr < 1 || dr > nr_) continue;
    for (int32_t c = loC; c <= hiC; ++c) {
      const int64_t dc = int64_t{c} - loC + destC;
      if (dc < 1 || dc > nc_) continue;
      SetVal(static_cast<int32_t>(dc), static_cast<int32_t>(dr),
             src[static_cast<size_t>(int64_t{r - loR} * w + (c - loC))]);
    }
  }
  Changed();
}

int32_t TMatrix::CalcDistMat(TDistMode mode, TMatrix* d) const {
  if (d == nullptr) return -1;
  // Null d or non-square d gives -1 and a row-count mismatch gives -2, checked in that order. Each
  // row is a point with nc coordinates, and d is filled symmetrically with 0 on its diagonal.
  if (d->nr_ != nr_) return -2;
  if (d->nc_ != d->nr_) return -1;
  const int32_t n = nr_, m = nc_;
  for (int32_t i = 0; i < n; ++i) {
    const double* x = data_.data() + static_cast<size_t>(i) * m;
    d->data_[static_cast<size_t>(i) * n + i] = 0;
    for (int32_t j = i + 1; j < n; ++j) {
      const double* y = data_.data() + static_cast<size_t>(j) * m;
      double v = 0;
      switch (mode) {
        case dmJaccard: {
          double xy = 0, xx = 0, yy = 0;
          for (int32_t k = 0; k < m; ++k) {
            xy += x[k] * y[k];
            xx += x[k] * x[k];
            yy += y[k] * y[k];
          }
          // The Jaccard value is a ratio. Rows (1, 0) and (1, 1) give 1 / (1 + 2 - 1) = 0.5.
          v = xy / (xx + yy - xy);
          break;
        }
        case dmManhattan:
          for (int32_t k = 0; k < m; ++k) v += std::fabs(x[k] - y[k]);
          break;
        case dmEuclid:
        case dmEuclidSqr:
          for (int32_t k = 0; k < m; ++k) v += (x[k] - y[k]) * (x[k] - y[k]);
          if (mode == dmEuclid) v = std::sqrt(v);
          break;
      }
      d->data_[static_cast<size_t>(i) * n + j] = v;
      d->data_[static_cast<size_t>(j) * n + i] = v;
    }
  }
  d->Changed();
  return 0;
}

bool TMatrix::StoreOnFile(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR,
                          const std::string& fileName) const {
  ClampRect(loC, loR, hiC, hiR);
  return detail::WriteRectText(fileName, loC, loR, hiC, hiR, [&](int32_t c, int32_t r) {
    return strf(At(c, r), width_, decimals_);
  });
}

bool TMatrix::ResizeForLoad(int32_t nc, int32_t nr, int64_t available) {
  // Beyond 4M elements a size is only taken when the source could fill it,
  // so a few bytes of bounds cannot claim gigabytes.
  const int64_t size = int64_t{nc} * nr;
  // 1 << 22 is 4,194,304 elements. A 3000 x 2000 request therefore needs 6,000,000 values
  // available in the source.
  if (size > (int64_t{1} << 22) && size > available) return false;
  return Resize(nc, nr);
}

bool TMatrix::LoadFromFile(const std::string& fileName, bool adjustMatrix) {
  std::string text;
  if (!ReadTextFile(fileName, text)) return false;
  Tokens tokens(std::move(text));
  // Reading stops with false, leaving the matrix unchanged, unless all four bounds are Integers.
  int32_t b[4];  // loR, hiR, loC, hiC
  for (int32_t& v : b) {
    std::string_view t;
    if (!tokens.Next(t) || !ParseInteger(t, v)) return false;
  }
  const int32_t loR = b[0], hiR = b[1], loC = b[2], hiC = b[3];
  // A value takes at least one character and a separator.
  if (adjustMatrix) ResizeForLoad(hiC, hiR, static_cast<int64_t>(tokens.Remaining() / 2 + 1));
  // A rectangle outside the matrix reads no values; the result is false and OnChange still fires.
  bool complete = Fits(loR, hiR, nr_) && Fits(loC, hiC, nc_);
  if (complete) {
    std::string_view t;
    for (int64_t r = loR; r <= hiR; ++r)
      for (int64_t c = loC; c <= hiC; ++c) {
        if (!tokens.Next(t)) {
          complete = false;  // the file ends early: keep what was read
          goto done;
        }
        double v;
        // A token that is not a number keeps the element's old value but still uses up its
        // position.
        if (ParseReal(t, v)) At(c, r) = v;
      }
  }
done:
  Changed();
  return complete;
}

void TMatrix::SaveToStream(std::ostream& stream, int32_t loC, int32_t loR, int32_t hiC,
                           int32_t hiR) const {
  ClampRect(loC, loR, hiC, hiR);
  // The bounds are written first, in the order LoadFromStream reads them: loR, hiR, loC, hiC.
  WriteExtended(stream, loR);
  WriteExtended(stream, hiR);
  WriteExtended(stream, loC);
  WriteExtended(stream, hiC);
  for (int64_t r = loR; r <= hiR; ++r)
    for (int64_t c = loC; c <= hiC; ++c) WriteExtended(stream, At(c, r));
}

bool TMatrix::LoadFromStream(std::istream* stream, bool adjustMatrix) {
  if (stream == nullptr) return false;
  long double raw[4];
  for (long double& v : raw)
    if (!ReadExtended(*stream, v)) return false;
  int32_t loR, hiR, loC, hiC;
  const bool bounds =
      ToBound(raw[0], loR) && ToBound(raw[1], hiR) && ToBound(raw[2], loC) && ToBound(raw[3], hiC);
  bool ok = false;
  // In this path the whole rectangle is staged before the matrix changes, so a short stream, bad
  // bounds or a rectangle that still does not fit returns false with the matrix untouched and
  // OnChange not fired.
  if (bounds && adjustMatrix) {
    // The values are read first, into storage that grows only as they
    // arrive: a stream claiming a huge rectangle costs what it delivers,
    // and the matrix changes only when the whole rectangle came.
    std::vector<double> staged;
    ok = loR >= 1 && loR <= hiR && loC >= 1 && loC <= hiC &&
         ReadStaged(staged, int64_t{hiR - loR + 1} * (hiC - loC + 1), [&](double& x) {
           long double v;
           if (!ReadExtended(*stream, v)) return false;
           x = ToDouble(v);
           return true;
         });
    // Beyond 4M elements the matrix may not outgrow the values that came.
    if (ok && ResizeForLoad(hiC, hiR, static_cast<int64_t>(staged.size())) && Fits(loR, hiR, nr_) &&
        Fits(loC, hiC, nc_)) {
      const double* from = staged.data();
      // Each staged row is copied into one contiguous stretch of the row.
      for (int64_t r = loR; r <= hiR; ++r, from += hiC - loC + 1)
        std::copy_n(from, hiC - loC + 1, &At(loC, r));
      Changed();
      return true;
    }
    return false;
  }
  if (bounds) {
    // In this path values go straight into the matrix as they arrive, so a short stream leaves the
    // earlier part written and gives false.
    if (Fits(loR, hiR, nr_) && Fits(loC, hiC, nc_)) {
      ok = true;
      for (int64_t r = loR; r <= hiR && ok; ++r)
        for (int64_t c = loC; c <= hiC; ++c) {
          long double v;
          if (!ReadExtended(*stream, v)) {
            ok = false;  // nothing more can come from a stream at its end
            break;
          }
          At(c, r) = ToDouble(v);
        }
    }
  }
  Changed();
  return ok;
}

}  // namespace vrx::math
