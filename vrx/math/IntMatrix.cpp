/*
 * Holds the integer matrix TIntMatrix in one of two forms, a dense row-major block of nc_ × nr_
 * values or a sparse list of (column, row) entries kept in key order, together with the dense
 * three-dimensional TMat3D of Doubles; positions count from 1. In sparse form the matrix also
 * tracks the bounding box loCol_..hiCol_, loRow_..hiRow_ of the stored entries and an entry
 * capacity that grows in steps of growth_, and SparseToArray and ArrayToSparse switch between the
 * forms. Range operations first pass their rectangle through ClampRect; the statistics then take
 * from RectValues the stored values plus a count of implied zeros, so a sparse range costs only
 * its entries. The mutators end with Changed(). Text and binary load and store routines write the
 * rectangle bounds first and the values row by row after them.
 */
#include "vrx/math/IntMatrix.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>
#include <string_view>

#include "vrx/math/MatrixText_internal.h"
#include "vrx/math/NumText.h"

namespace vrx::math {

namespace detail {

// The sparse list: entries sorted by the key (column, row), held in blocks
// of at most kBlock entries. A search is a binary search over the blocks'
// last keys, then one inside the block; an insertion moves at most one
// block's tail, so filling the list in any order stays far from quadratic.
class SparseList {
 public:
  // Assign fills blocks only to half of this, so inserts into freshly assigned lists do not split
  // at once; a block splits when it reaches kBlock + 1 entries.
  static constexpr size_t kBlock = 512;

  // Column in the high 32 bits and row in the low ones: keys order by column first, then row, so
  // one column's entries are adjacent and a walk from Key(c, r) visits column c from row r on,
  // then every later column from its first row.
  static uint64_t Key(int32_t c, int32_t r) {
    return (uint64_t{static_cast<uint32_t>(c)} << 32) | static_cast<uint32_t>(r);
  }
  static int32_t KeyCol(uint64_t k) { return static_cast<int32_t>(k >> 32); }
  static int32_t KeyRow(uint64_t k) { return static_cast<int32_t>(k & 0xFFFFFFFFu); }

  struct Item {
    uint64_t key;
    int32_t value;
  };

  int64_t Count() const { return count_; }

  // Two binary searches: BlockFor picks the only block that can hold the key, then lower_bound
  // inside it; nullptr when the key lies beyond every block or is absent from its block.
  const int32_t* Find(uint64_t key) const {
    const size_t b = BlockFor(key);
    if (b == blocks_.size()) return nullptr;
    const Block& bl = blocks_[b];
    const auto it = std::lower_bound(bl.keys.begin(), bl.keys.end(), key);
    if (it == bl.keys.end() || *it != key) return nullptr;
    return &bl.vals[static_cast<size_t>(it - bl.keys.begin())];
  }

  // Stores the value; true when a new entry was inserted.
  bool Set(uint64_t key, int32_t value) {
    // The first key seeds last_ so that BlockFor below finds block 0 and the invariant last_[b] ==
    // blocks_[b].keys.back() holds from the start.
    if (blocks_.empty()) {
      blocks_.emplace_back();
      last_.push_back(key);
    }
    size_t b = BlockFor(key);
    // A key larger than every last key belongs at the end of the final block; the update of
    // last_[b] below then records it as that block's new last key.
    if (b == blocks_.size()) b = blocks_.size() - 1;  // beyond every key: append
    Block& bl = blocks_[b];
    const auto it = std::lower_bound(bl.keys.begin(), bl.keys.end(), key);
    const size_t pos = static_cast<size_t>(it - bl.keys.begin());
    // An existing key is overwritten in place; neither count_ nor the block layout changes.
    if (it != bl.keys.end() && *it == key) {
      bl.vals[pos] = value;
      return false;
    }
    bl.keys.insert(it, key);
    bl.vals.insert(bl.vals.begin() + static_cast<ptrdiff_t>(pos), value);
    // Needed only when the key went to the block's end, but harmless otherwise: it keeps last_
    // sorted and equal to each block's last key, which BlockFor relies on.
    last_[b] = bl.keys.back();
    ++count_;
    if (bl.keys.size() > kBlock) Split(b);
    return true;
  }

  // Calls f(key, value&) for every entry from the first key >= from on, in
  // order, while f returns true.
  template <typename F>
  void Walk(uint64_t from, F f) {
    // Starts in the first block that can hold a key >= from and, inside it, at the first such key;
    // later blocks are walked from their start because all their keys are larger.
    for (size_t b = BlockFor(from); b < blocks_.size(); ++b) {
      Block& bl = blocks_[b];
      size_t i = static_cast<size_t>(std::lower_bound(bl.keys.begin(), bl.keys.end(), from) -
                                     bl.keys.begin());
      for (; i < bl.keys.size(); ++i)
        if (!f(bl.keys[i], bl.vals[i])) return;
    }
  }
  template <typename F>
  void Walk(uint64_t from, F f) const {
    // The wrapper takes the value by reference only to reuse the mutable walk; f still receives it
    // by value or const reference, so the list is not changed through this overload.
    const_cast<SparseList*>(this)->Walk(from, [&](uint64_t k, int32_t& v) { return f(k, v); });
  }

  std::vector<Item> Items() const {
    std::vector<Item> out;
    out.reserve(static_cast<size_t>(count_));
    for (const Block& bl : blocks_)
      for (size_t i = 0; i < bl.keys.size(); ++i) out.push_back({bl.keys[i], bl.vals[i]});
    return out;
  }

  // Replaces the list by sorted items.
  void Assign(const std::vector<Item>& items) {
    // items must be sorted by key with no duplicates; blocks of kBlock / 2 entries are built
    // directly, which keeps the invariants without any Set calls. An empty items leaves no blocks
    // at all.
    Clear();
    for (size_t i = 0; i < items.size(); i += kBlock / 2) {
      Block bl;
      const size_t end = std::min(items.size(), i + kBlock / 2);
      bl.keys.reserve(end - i);
      bl.vals.reserve(end - i);
      for (size_t j = i; j < end; ++j) {
        bl.keys.push_back(items[j].key);
        bl.vals.push_back(items[j].value);
      }
      last_.push_back(bl.keys.back());
      blocks_.push_back(std::move(bl));
    }
    count_ = static_cast<int64_t>(items.size());
  }

  void Clear() {
    blocks_.clear();
    last_.clear();
    count_ = 0;
  }

 private:
  struct Block {
    std::vector<uint64_t> keys;
    std::vector<int32_t> vals;
  };

  // The first block whose last key is >= key (blocks_.size() when none).
  size_t BlockFor(uint64_t key) const {
    // Every block is non-empty and last_ is sorted, so the first last key >= key marks the block
    // where the key is or would be inserted.
    return static_cast<size_t>(std::lower_bound(last_.begin(), last_.end(), key) - last_.begin());
  }

  // Moves the upper half into a new block right after b; with 513 entries that is 256 kept and 257
  // moved. Both entries of last_ are refreshed so the search over blocks stays valid.
  void Split(size_t b) {
    Block upper;
    Block& bl = blocks_[b];
    const size_t half = bl.keys.size() / 2;
    upper.keys.assign(bl.keys.begin() + static_cast<ptrdiff_t>(half), bl.keys.end());
    upper.vals.assign(bl.vals.begin() + static_cast<ptrdiff_t>(half), bl.vals.end());
    bl.keys.resize(half);
    bl.vals.resize(half);
    last_[b] = bl.keys.back();
    blocks_.insert(blocks_.begin() + static_cast<ptrdiff_t>(b + 1), std::move(upper));
    last_.insert(last_.begin() + static_cast<ptrdiff_t>(b + 1), blocks_[b + 1].keys.back());
  }

  std::vector<Block> blocks_;
  std::vector<uint64_t> last_;
  int64_t count_ = 0;
};

}  // namespace detail

using detail::SparseList;

namespace {

inline void Order(int32_t& lo, int32_t& hi) {
  if (lo > hi) std::swap(lo, hi);
}

// Both allocation failures, including a count too large for a vector, surface as the matrix error
// the callers expect.
std::vector<int32_t> AllocateStore(int64_t count) {
  try {
    return std::vector<int32_t>(static_cast<size_t>(count), 0);
  } catch (const std::bad_alloc&) {
    throw EVRXMatrixError("not enough memory on heap");
  } catch (const std::length_error&) {
    throw EVRXMatrixError("not enough memory on heap");
  }
}

// Wrapping 32-bit arithmetic without undefined behaviour.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  // Unsigned arithmetic wraps modulo 2^32 without undefined behaviour, and from C++20 on the
  // conversion back to int32_t is modular too; for example WrapAdd(INT32_MAX, 1) gives INT32_MIN.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

using detail::Fits;
using detail::ParseInteger;
using detail::ReadStaged;
using detail::ReadTextFile;
using detail::Tokens;

// Reads an Integer at t[pos..]: optional blanks (when `blanks`), an optional
// sign (when `sign`), at least one digit; false when there is none or the
// number leaves the Integer range. pos ends behind the digits.
bool ReadInteger(std::string_view t, size_t& pos, bool blanks, bool sign, int32_t& out) {
  if (blanks)
    while (pos < t.size() && t[pos] == ' ') ++pos;
  const size_t start = pos;
  // std::from_chars accepts a leading '-' but not '+', so the '+' is stepped over here and
  // stripped from num below.
  if (sign && pos < t.size() && (t[pos] == '-' || t[pos] == '+')) ++pos;
  const size_t digits = pos;
  while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') ++pos;
  if (pos == digits) return false;
  std::string_view num = t.substr(start, pos - start);
  if (num[0] == '+') num.remove_prefix(1);
  // Fails with result_out_of_range for numbers outside int32_t, which makes the whole read fail
  // rather than saturate.
  const auto r = std::from_chars(num.data(), num.data() + num.size(), out);
  return r.ec == std::errc();
}

// "[c,r]=v" with c, r > 0; blanks may precede v and follow it.
bool ParseEntryLine(std::string_view line, int32_t& c, int32_t& r, int32_t& v) {
  // Column and row take no sign, so "[-1,2]=5" is rejected; the value may carry one. For example
  // "[3,7]= -5\t" yields c = 3, r = 7, v = -5, while "[0,7]=5" fails the c >= 1 test at the end.
  size_t pos = 1;
  if (line.empty() || line[0] != '[') return false;
  if (!ReadInteger(line, pos, false, false, c) || pos >= line.size() || line[pos] != ',')
    return false;
  ++pos;
  if (!ReadInteger(line, pos, false, false, r) || line.substr(pos, 2) != "]=") return false;
  pos += 2;
  if (!ReadInteger(line, pos, true, true, v)) return false;
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  return pos == line.size() && c >= 1 && r >= 1;
}

// Always little-endian, whatever the host's byte order; ReadInt32 puts the bytes back in the same
// order, so streams move between machines.
void WriteInt32(std::ostream& s, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                     static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
  s.write(b, 4);
}

bool ReadInt32(std::istream& s, int32_t& v) {
  unsigned char b[4];
  if (!s.read(reinterpret_cast<char*>(b), 4)) return false;
  v = static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                           uint32_t{b[3]} << 24);
  return true;
}

// Right-aligns to six characters; longer numbers are left as they are, so wide values shift the
// columns of the header lines.
std::string Padded6(int32_t v) {
  std::string s = std::to_string(v);
  if (s.size() < 6) s.insert(0, 6 - s.size(), ' ');
  return s;
}

// Statistics over the values of a range given as the stored values plus a
// number of zeros, so that a sparse range of any extent costs only its
// entries.
void MeanVarZ(const std::vector<int32_t>& x, int64_t zeros, double& mean, double& variance) {
  // Long double sums keep q exact for more terms; the zeros add nothing to s or q but count in n.
  // Example: stored {2, 4} with one zero gives s = 6, q = 20, n = 3, mean 2 and variance (20 - 12)
  // / 2 = 4.
  long double s = 0, q = 0;
  for (int32_t v : x) {
    s += v;
    q += static_cast<long double>(v) * v;
  }
  const long double n = static_cast<long double>(static_cast<int64_t>(x.size()) + zeros);
  mean = static_cast<double>(s / n);
  variance = 1.0;
  // With fewer than three values in all the variance is reported as 1.0 instead of being computed.
  if (n >= 3) variance = static_cast<double>((q - s * s / n) / (n - 1));
}

void SkewKurtZ(const std::vector<int32_t>& x, int64_t zeros, double& skewness, double& kurtosis) {
  skewness = kurtosis = 0;
  long double s = 0;
  for (int32_t v : x) s += v;
  const long double n = static_cast<long double>(static_cast<int64_t>(x.size()) + zeros);
  // Two passes: the mean first, then central moments, which avoids the cancellation of raw power
  // sums. The zeros enter as one deviation -mean weighted by their count.
  const long double mean = s / n;
  long double m2 = 0, m3 = 0, m4 = 0;
  auto add = [&](long double d, long double times) {
    const long double d2 = d * d;
    m2 += times * d2;
    m3 += times * d2 * d;
    m4 += times * d2 * d2;
  };
  for (int32_t v : x) add(v - mean, 1);
  if (zeros > 0) add(-mean, static_cast<long double>(zeros));
  m2 /= n;
  m3 /= n;
  m4 /= n;
  // All values equal gives m2 == 0; skewness and kurtosis then stay 0. The kurtosis reported is
  // the excess over the normal value 3.
  if (m2 != 0) {
    skewness = static_cast<double>(m3 / std::sqrt(m2 * m2 * m2));
    kurtosis = static_cast<double>(m4 / (m2 * m2) - 3);
  }
}

// Quartiles by interpolation at rank 1 + p (m - 1) / 4 of the sorted values.
void QuartilesZ(std::vector<int32_t>& x, int64_t zeros, double& q1, double& median, double& q3) {
  // The lower_bound below needs x in ascending order after this call.
  SortArray(x.data(), static_cast<int32_t>(x.size()), inum, true);
  const uint64_t neg = static_cast<uint64_t>(std::lower_bound(x.begin(), x.end(), 0) -
                                             x.begin());  // stored values below 0
  const uint64_t z = static_cast<uint64_t>(zeros);
  // Treats the sorted stored values and the implied zeros as one sorted sequence: negatives first,
  // then the z zeros, then the stored values >= 0.
  auto at = [&](uint64_t k) -> double {  // k-th smallest, from 0
    if (k < neg) return x[static_cast<size_t>(k)];
    if (k < neg + z) return 0;
    return x[static_cast<size_t>(k - z)];
  };
  const uint64_t m = x.size() + z;
  if (m < 2) {
    q1 = median = q3 = at(0);
    return;
  }
  const uint64_t k = m - 1;  // at most 2^62: p * k fits in 64 bits
  double* q[3] = {&q1, &median, &q3};
  for (uint64_t p = 1; p <= 3; ++p) {
    // The rank p·k/4 from 0 splits into a whole part j and quarters r. Example m = 6, so k = 5: p
    // = 1 gives j = 1, r = 1, a quarter of the way from at(1) to at(2); p = 2 gives j = 2, r = 2,
    // the midpoint of at(2) and at(3), the usual median of six values.
    const uint64_t j = p * k / 4, r = p * k % 4;
    const double a = at(j);
    *q[p - 1] = a + static_cast<double>(r) * (at(j + (r ? 1 : 0)) - a) / 4;
  }
}

template <typename Get, typename Swap>
bool CombSort(int32_t lo, int32_t hi, bool ascending, Get key, Swap exchange) {
  int32_t gap = hi - lo;
  if (gap == 0) return false;
  bool swapped;
  do {
    // The gap shrinks before each pass, so the first pass already uses (hi - lo) / 1.3; for lo =
    // 1, hi = 10 the gaps run 6, 4, 3, 2, 1, and passes at gap 1 repeat until one makes no
    // exchange.
    gap = static_cast<int32_t>(gap / 1.3L);
    if (gap < 1) gap = 1;
    swapped = false;
    for (int32_t i = lo; i + gap <= hi; ++i) {
      const int32_t a = key(i), b = key(i + gap);
      if (ascending ? a > b : a < b) {
        exchange(i, i + gap);
        swapped = true;
      }
    }
  } while (gap != 1 || swapped);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and element access

TIntMatrix::TIntMatrix(int32_t growthStep) : sparse_(true) {
  // A step below 1 is raised to 1, so the capacity always grows by at least one entry.
  growth_ = std::max(growthStep, 1);
  try {
    list_ = std::make_unique<SparseList>();
  } catch (const std::bad_alloc&) {
    throw EVRXMatrixError("not enough memory on heap");
  }
  capacity_ = growth_;
}

TIntMatrix::TIntMatrix(int32_t nc, int32_t nr) : nc_(nc), nr_(nr) {
  if (nc < 1 || nr < 1) throw EVRXMatrixError("array dimensions zero or negative");
  // The product is formed in 64 bits, so large dimensions reach the allocation and fail there as a
  // matrix error instead of wrapping.
  data_ = AllocateStore(int64_t{nc} * nr);
}

TIntMatrix::~TIntMatrix() = default;

int32_t TIntMatrix::GetVal(int32_t c, int32_t r) const {
  if (!sparse_) return Inside(c, r) ? At(c, r) : 0;
  // The bounding box check answers most positions outside the entries without a search; loCol_ >
  // hiCol_ after a reset makes every position fail it.
  if (c < loCol_ || c > hiCol_ || r < loRow_ || r > hiRow_) return 0;
  const int32_t* v = list_->Find(SparseList::Key(c, r));
  return v ? *v : 0;
}

void TIntMatrix::Insert(int32_t c, int32_t r, int32_t value) {
  const int64_t before = list_->Count();
  // capacity_ only counts: it grows by growth_ when a new entry arrives while the count has
  // reached it, e.g. step 10 with 10 entries moves it from 10 to 20. Insert itself takes any
  // column and row; the callers keep them at 1 or more.
  if (list_->Set(SparseList::Key(c, r), value) && before >= capacity_) capacity_ += growth_;
  loCol_ = std::min(loCol_, c);
  hiCol_ = std::max(hiCol_, c);
  loRow_ = std::min(loRow_, r);
  hiRow_ = std::max(hiRow_, r);
  // In sparse form the dimensions follow the highest column and row seen so far.
  nc_ = hiCol_;
  nr_ = hiRow_;
}

void TIntMatrix::SetVal(int32_t c, int32_t r, int32_t value) {
  if (sparse_) {
    // Positions below 1 are ignored; any larger position is accepted and widens the sparse matrix.
    // In dense form positions outside nc_ × nr_ are ignored.
    if (c < 1 || r < 1) return;
    Insert(c, r, value);
  } else {
    if (!Inside(c, r)) return;
    At(c, r) = value;
  }
  Changed();
}

int32_t TIntMatrix::NrOfEntries() const {
  // Dense matrices report 0; the count is capped at INT32_MAX.
  return sparse_ ? static_cast<int32_t>(std::min<int64_t>(list_->Count(), INT32_MAX)) : 0;
}

TSparseEntry TIntMatrix::Entry(int32_t i) const {
  TSparseEntry e{0, 0, 0};
  if (!sparse_ || i < 1 || i > list_->Count()) return e;
  int32_t k = 0;
  // i counts from 1 in key order, column by column; each call walks from the start, so reading
  // every entry this way costs quadratic time.
  list_->Walk(0, [&](uint64_t key, int32_t v) {
    if (++k < i) return true;
    e = {SparseList::KeyCol(key), SparseList::KeyRow(key), v};
    return false;
  });
  return e;
}

void TIntMatrix::ResetSparse() {
  list_->Clear();
  capacity_ = growth_;
  // Empty bounds: lo at the largest Integer and hi at 1, so the first Insert's min and max set
  // them to that entry.
  loCol_ = loRow_ = 2147483647;
  hiCol_ = hiRow_ = 1;
  nc_ = nr_ = 0;
}

// ---------------------------------------------------------------------------
// Shape

bool TIntMatrix::Resize(int32_t nc, int32_t nr) {
  if (sparse_) {
    // The sparse path always returns false, since no storage moves. Dimensions may grow freely;
    // entries beyond a smaller size are dropped and the high bounds clipped to it.
    if (nc < 1 || nr < 1) return false;
    nc_ = nc;
    nr_ = nr;
    hiCol_ = std::min(hiCol_, nc);
    hiRow_ = std::min(hiRow_, nr);
    if (list_->Count() > 0) {
      auto items = list_->Items();
      std::erase_if(items, [&](const SparseList::Item& it) {
        return SparseList::KeyCol(it.key) > nc || SparseList::KeyRow(it.key) > nr;
      });
      // Assign rebuilds the blocks only when something was removed; erase_if keeps the remaining
      // items sorted.
      if (static_cast<int64_t>(items.size()) != list_->Count()) list_->Assign(items);
    }
    Changed();
    return false;
  }
  // Returns false, leaving the matrix as it was, for an unchanged size, a dimension below 1 or a
  // failed allocation; true only when new storage replaced the old.
  if ((nc == nc_ && nr == nr_) || nc < 1 || nr < 1) return false;
  std::vector<int32_t> fresh;
  try {
    fresh.assign(static_cast<size_t>(int64_t{nc} * nr), 0);
  } catch (const std::exception&) {
    return false;
  }
  const int32_t cc = std::min(nc, nc_), rr = std::min(nr, nr_);
  // Row-major storage: each surviving row copies its first cc values into the same row of the new
  // block, whose row length is the new nc.
  for (int32_t r = 1; r <= rr; ++r)
    std::copy_n(data_.begin() + static_cast<ptrdiff_t>(Index(1, r)), cc,
                fresh.begin() + static_cast<ptrdiff_t>(int64_t{r - 1} * nc));
  data_.swap(fresh);
  nc_ = nc;
  nr_ = nr;
  Changed();
  return true;
}

bool TIntMatrix::Transpose() {
  if (sparse_) {
    std::vector<SparseList::Item> items;
    try {
      items = list_->Items();
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (auto& it : items)
      it.key = SparseList::Key(SparseList::KeyRow(it.key), SparseList::KeyCol(it.key));
    // Comb sort (shrink factor 1.3): about log(n)/log(1.3) passes of n
    // steps, then a few passes at gap 1.
    const int64_t n = static_cast<int64_t>(items.size());
    int64_t gap = n - 1;
    bool swapped = true;
    while (gap > 1 || swapped) {
      gap = std::max<int64_t>(static_cast<int64_t>(static_cast<long double>(gap) / 1.3L), 1);
      swapped = false;
      for (int64_t i = 0; i + gap < n; ++i)
        if (items[static_cast<size_t>(i)].key > items[static_cast<size_t>(i + gap)].key) {
          std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(i + gap)]);
          swapped = true;
        }
    }
    list_->Assign(items);
    std::swap(loCol_, loRow_);
    std::swap(hiCol_, hiRow_);
    std::swap(nc_, nr_);
    Changed();
    return true;
  }
  std::vector<int32_t> t;
  try {
    t.resize(data_.size());
  } catch (const std::exception&) {
    return false;
  }
  // Value (c, r) goes to (c - 1)·nr_ + r - 1, the row-major index of position (r, c) in a matrix
  // whose rows have nr_ values.
  for (int32_t r = 1; r <= nr_; ++r)
    for (int32_t c = 1; c <= nc_; ++c)
      t[static_cast<size_t>(int64_t{c - 1} * nr_ + r - 1)] = At(c, r);
  data_.swap(t);
  std::swap(nc_, nr_);
  Changed();
  return true;
}

void TIntMatrix::SparseToArray() {
  if (!sparse_) return;
  // The dense size is the entries' highest column by highest row, so a larger size set through
  // Resize is not kept; an empty list gives 1 × 1. The block is allocated before any state
  // changes, so a failure leaves the matrix sparse and whole.
  std::vector<int32_t> store = AllocateStore(int64_t{hiCol_} * hiRow_);
  const int32_t nc = hiCol_;
  list_->Walk(0, [&](uint64_t key, int32_t v) {
    const int64_t c = SparseList::KeyCol(key), r = SparseList::KeyRow(key);
    store[static_cast<size_t>((r - 1) * nc + c - 1)] = v;
    return true;
  });
  list_.reset();
  data_.swap(store);
  sparse_ = false;
  nc_ = hiCol_;
  nr_ = hiRow_;
  capacity_ = 0;
  Changed();
}

void TIntMatrix::ArrayToSparse(int32_t growthStep) {
  if (sparse_) return;
  std::unique_ptr<SparseList> list;
  std::vector<SparseList::Item> items;
  try {
    list = std::make_unique<SparseList>();
    // Column outer, row inner: the items come out already in key order, as Assign needs, and zeros
    // are left out.
    for (int32_t c = 1; c <= nc_; ++c)
      for (int32_t r = 1; r <= nr_; ++r)
        if (At(c, r) != 0) items.push_back({SparseList::Key(c, r), At(c, r)});
    // Everything is built in locals first: on failure the dense matrix is left untouched.
    list->Assign(items);
  } catch (const std::bad_alloc&) {
    throw EVRXMatrixError("not enough memory on heap");
  }
  list_ = std::move(list);
  sparse_ = true;
  growth_ = std::max(growthStep, 1);
  const int64_t n = static_cast<int64_t>(items.size());
  // Rounds up to a whole number of steps: 25 entries with step 10 give 30, and no entries give one
  // step.
  capacity_ = n <= growth_ ? growth_ : ((n + growth_ - 1) / growth_) * int64_t{growth_};
  data_.clear();
  data_.shrink_to_fit();
  loCol_ = loRow_ = 2147483647;
  hiCol_ = hiRow_ = 1;
  for (const auto& it : items) {
    loCol_ = std::min(loCol_, SparseList::KeyCol(it.key));
    hiCol_ = std::max(hiCol_, SparseList::KeyCol(it.key));
    loRow_ = std::min(loRow_, SparseList::KeyRow(it.key));
    hiRow_ = std::max(hiRow_, SparseList::KeyRow(it.key));
  }
  // An all-zero matrix becomes an empty sparse one with the reset bounds and zero dimensions.
  nc_ = items.empty() ? 0 : hiCol_;
  nr_ = items.empty() ? 0 : hiRow_;
  Changed();
}

// ---------------------------------------------------------------------------
// Arithmetic

void TIntMatrix::Fill(int32_t value) {
  if (sparse_) {
    // A sparse fill sets only existing entries; positions without one keep reading 0. Filling with
    // 0 empties the list instead.
    if (value == 0)
      ResetSparse();
    else
      list_->Walk(0, [&](uint64_t, int32_t& v) {
        v = value;
        return true;
      });
  } else {
    std::fill(data_.begin(), data_.end(), value);
  }
  Changed();
}

void TIntMatrix::SMult(int32_t factor) {
  // Only dense matrices are scaled; a sparse one is left as it is.
  if (sparse_) return;
  for (int32_t& x : data_) x = WrapMul(x, factor);
  Changed();
}

bool TIntMatrix::Add(const TIntMatrix* m) {
  if (sparse_ || m == nullptr) return false;
  if (m->sparse_) {
    // A sparse operand only needs to lie within this matrix; its entries are added at their
    // positions, which is why At needs no further check.
    if (nc_ < m->hiCol_ || nr_ < m->hiRow_) return false;
    m->list_->Walk(0, [&](uint64_t key, int32_t v) {
      int32_t& x = At(SparseList::KeyCol(key), SparseList::KeyRow(key));
      x = WrapAdd(x, v);
      return true;
    });
  } else {
    if (m->nc_ != nc_ || m->nr_ != nr_) return false;
    for (size_t i = 0; i < data_.size(); ++i) data_[i] = WrapAdd(data_[i], m->data_[i]);
  }
  Changed();
  return true;
}

bool TIntMatrix::Subtract(const TIntMatrix* m) {
  if (sparse_ || m == nullptr || m->sparse_ || m->nc_ != nc_ || m->nr_ != nr_) return false;
  for (size_t i = 0; i < data_.size(); ++i) data_[i] = WrapSub(data_[i], m->data_[i]);
  Changed();
  return true;
}

bool TIntMatrix::Multiply(const TIntMatrix* b, TIntMatrix* c) {
  // This is nr_ × nc_, b is nc_ × b->nc_, and c must already be nr_ × b->nc_; any other
  // combination, or any sparse operand, returns false with c unchanged.
  if (sparse_ || b == nullptr || c == nullptr || b->sparse_ || c->sparse_ || nc_ != b->nr_ ||
      c->nc_ != b->nc_ || c->nr_ != nr_)
    return false;
  // Into a separate block first: c may be this matrix or b.
  const int64_t n = b->nc_;
  std::vector<int32_t> product(static_cast<size_t>(int64_t{nr_} * n), 0);
  // Row i of the product accumulates a·(row k of b) for each nonzero a = this(i, k), reading b row
  // by row; products and sums wrap.
  for (int64_t i = 0; i < nr_; ++i) {
    int32_t* out = product.data() + i * n;
    for (int64_t k = 0; k < nc_; ++k) {
      const int32_t a = data_[static_cast<size_t>(i * nc_ + k)];
      if (a == 0) continue;
      const int32_t* row = b->data_.data() + k * n;
      for (int64_t j = 0; j < n; ++j) out[j] = WrapAdd(out[j], WrapMul(a, row[j]));
    }
  }
  // With a change handler attached, each value goes through SetVal, which calls Changed for every
  // position; otherwise the computed block replaces c's storage in one swap.
  if (c->OnChange) {
    for (int32_t r = 1; r <= c->nr_; ++r)
      for (int32_t col = 1; col <= c->nc_; ++col)
        c->SetVal(col, r, product[static_cast<size_t>(int64_t{r - 1} * n + col - 1)]);
  } else {
    c->data_.swap(product);
  }
  Changed();
  return true;
}

int64_t TIntMatrix::Trace() const {
  // A non-square matrix gives 0. The 64-bit sum cannot overflow: at most INT32_MAX terms of
  // magnitude at most 2^31.
  if (nc_ != nr_) return 0;
  int64_t s = 0;
  if (sparse_) {
    list_->Walk(0, [&](uint64_t key, int32_t v) {
      if (SparseList::KeyCol(key) == SparseList::KeyRow(key)) s += v;
      return true;
    });
  } else {
    for (int32_t i = 1; i <= nc_; ++i) s += At(i, i);
  }
  return s;
}

// ---------------------------------------------------------------------------
// Range statistics

void TIntMatrix::ClampRect(int32_t& loC, int32_t& loR, int32_t& hiC, int32_t& hiR) const {
  // An empty sparse matrix reads as one position holding 0.
  const int32_t nc = std::max(nc_, 1), nr = std::max(nr_, 1);
  // Each bound is clamped into the matrix, then the pairs are ordered; with nc = 5, loC = 7 and
  // hiC = -2 become 5 and 1, then 1 and 5. The result is never empty.
  loC = std::clamp(loC, 1, nc);
  hiC = std::clamp(hiC, 1, nc);
  loR = std::clamp(loR, 1, nr);
  hiR = std::clamp(hiR, 1, nr);
  Order(loC, hiC);
  Order(loR, hiR);
}

std::vector<int32_t> TIntMatrix::RectValues(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR,
                                            int64_t& zeros) const {
  ClampRect(loC, loR, hiC, hiR);
  // Always at least 1, since the clamped rectangle holds at least one position.
  const int64_t area = (int64_t{hiC} - loC + 1) * (int64_t{hiR} - loR + 1);
  std::vector<int32_t> t;
  if (!sparse_) {
    zeros = 0;
    t.reserve(static_cast<size_t>(area));
    for (int32_t r = loR; r <= hiR; ++r)
      t.insert(t.end(), data_.begin() + static_cast<ptrdiff_t>(Index(loC, r)),
               data_.begin() + static_cast<ptrdiff_t>(Index(hiC, r)) + 1);
    return t;
  }
  // Walking from (loC, loR) visits columns loC..hiC in order and stops at the first later column;
  // rows outside loR..hiR in those columns are skipped one by one. Whatever the rectangle holds
  // beyond its entries counts as zeros.
  list_->Walk(SparseList::Key(loC, loR), [&](uint64_t key, int32_t v) {
    if (SparseList::KeyCol(key) > hiC) return false;
    const int32_t r = SparseList::KeyRow(key);
    if (r >= loR && r <= hiR) t.push_back(v);
    return true;
  });
  zeros = area - static_cast<int64_t>(t.size());
  return t;
}

void TIntMatrix::MinMax(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, int32_t& minimum,
                        int32_t& maximum) const {
  int64_t zeros;
  const auto t = RectValues(loC, loR, hiC, hiR, zeros);
  // The maximum starts below every Integer: from -2147483647 a range that
  // holds only -2147483648 would report a maximum it does not contain.
  minimum = 2147483647;
  maximum = std::numeric_limits<int32_t>::min();
  for (int32_t v : t) {
    minimum = std::min(minimum, v);
    maximum = std::max(maximum, v);
  }
  // Positions without an entry read as 0 and take part like any value.
  if (zeros > 0) {
    minimum = std::min(minimum, 0);
    maximum = std::max(maximum, 0);
  }
}

int64_t TIntMatrix::Sum(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR) const {
  int64_t zeros, s = 0;
  // The zeros count is not needed here: they add nothing to the sum.
  for (int32_t v : RectValues(loC, loR, hiC, hiR, zeros)) s += v;
  return s;
}

void TIntMatrix::MeanVar(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double& mean,
                         double& variance) const {
  int64_t zeros;
  const auto t = RectValues(loC, loR, hiC, hiR, zeros);
  MeanVarZ(t, zeros, mean, variance);
}

void TIntMatrix::SkewKurt(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double& skewness,
                          double& kurtosis) const {
  int64_t zeros;
  const auto t = RectValues(loC, loR, hiC, hiR, zeros);
  SkewKurtZ(t, zeros, skewness, kurtosis);
}

bool TIntMatrix::Quartiles(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double& q1,
                           double& median, double& q3) const {
  q1 = median = q3 = 0;
  try {
    int64_t zeros;
    auto t = RectValues(loC, loR, hiC, hiR, zeros);
    // More stored values than INT32_MAX cannot be passed to the sort's int32_t count, so the call
    // fails with the results left at 0.
    if (t.size() > static_cast<size_t>(INT32_MAX)) return false;
    QuartilesZ(t, zeros, q1, median, q3);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Sorting and copying

void TIntMatrix::SortRows(int32_t keyCol, bool ascending, int32_t loC, int32_t loR, int32_t hiC,
                          int32_t hiR) {
  if (sparse_) return;
  ClampRect(loC, loR, hiC, hiR);
  // A key column outside the sorted columns is still swapped along with the rows when it lies
  // inside the matrix; otherwise an exchange would not move the key the sort compares. A key
  // column outside the matrix reads 0 everywhere, so nothing is exchanged.
  const bool keyOutside = keyCol < loC || keyCol > hiC;
  const bool keyInMatrix = keyCol >= 1 && keyCol <= nc_;
  const bool sorted = CombSort(
      loR, hiR, ascending, [&](int32_t i) { return GetVal(keyCol, i); },
      [&](int32_t i, int32_t j) {
        // Only columns loC..hiC of rows i and j trade places; the other columns of those rows stay
        // put.
        std::swap_ranges(data_.begin() + static_cast<ptrdiff_t>(Index(loC, i)),
                         data_.begin() + static_cast<ptrdiff_t>(Index(hiC, i)) + 1,
                         data_.begin() + static_cast<ptrdiff_t>(Index(loC, j)));
        if (keyOutside && keyInMatrix) std::swap(At(keyCol, i), At(keyCol, j));
        SortExchange(2, i, j, loC, hiC);
      });
  // Changed is signalled whenever the range holds more than one row, even if the rows were already
  // in order.
  if (sorted) Changed();
}

void TIntMatrix::SortCols(int32_t keyRow, bool ascending, int32_t loC, int32_t loR, int32_t hiC,
                          int32_t hiR) {
  if (sparse_) return;
  ClampRect(loC, loR, hiC, hiR);
  const bool keyOutside = keyRow < loR || keyRow > hiR;
  const bool keyInMatrix = keyRow >= 1 && keyRow <= nr_;
  const bool sorted = CombSort(
      loC, hiC, ascending, [&](int32_t i) { return GetVal(i, keyRow); },
      [&](int32_t i, int32_t j) {
        for (int32_t r = loR; r <= hiR; ++r) std::swap(At(i, r), At(j, r));
        if (keyOutside && keyInMatrix) std::swap(At(i, keyRow), At(j, keyRow));
        SortExchange(1, i, j, loR, hiR);
      });
  if (sorted) Changed();
}

void TIntMatrix::CopyRowToVec(TIntVector* v, int32_t r, int32_t loC, int32_t hiC) {
  if (v == nullptr) return;
  int32_t loR = r, hiR = r;
  ClampRect(loC, loR, hiC, hiR);
  // The copy stops at the vector's length; the vector is cleared first, so positions beyond the
  // copied part hold 0. Vector positions start at 1.
  hiC = static_cast<int32_t>(std::min<int64_t>(hiC, int64_t{loC} + v->NrOfElem() - 1));
  v->Fill(0);
  for (int32_t c = loC; c <= hiC; ++c) v->SetVal(c - loC + 1, GetVal(c, loR));
  Changed();
}

void TIntMatrix::CopyColToVec(TIntVector* v, int32_t c, int32_t loR, int32_t hiR) {
  if (v == nullptr) return;
  int32_t loC = c, hiC = c;
  ClampRect(loC, loR, hiC, hiR);
  // Same limit as for rows: at most NrOfElem values, starting at the clamped loR.
  hiR = static_cast<int32_t>(std::min<int64_t>(hiR, int64_t{loR} + v->NrOfElem() - 1));
  v->Fill(0);
  for (int32_t r = loR; r <= hiR; ++r) v->SetVal(r - loR + 1, GetVal(loC, r));
  Changed();
}

void TIntMatrix::Clone(const TIntMatrix* m) {
  if (m == nullptr || m == this) return;
  std::unique_ptr<SparseList> list;
  std::vector<int32_t> data;
  // The copy is made into locals first: if it fails the method returns quietly and this matrix
  // keeps its old contents.
  try {
    if (m->sparse_)
      list = std::make_unique<SparseList>(*m->list_);
    else
      data = m->data_;
  } catch (const std::bad_alloc&) {
    return;
  }
  list_ = std::move(list);
  data_.swap(data);
  sparse_ = m->sparse_;
  nc_ = m->nc_;
  nr_ = m->nr_;
  growth_ = m->growth_;
  capacity_ = m->capacity_;
  loCol_ = m->loCol_;
  hiCol_ = m->hiCol_;
  loRow_ = m->loRow_;
  hiRow_ = m->hiRow_;
  Changed();
}

void TIntMatrix::CopyFrom(const TIntMatrix* m, int32_t loC, int32_t loR, int32_t hiC, int32_t hiR,
                          int32_t destC, int32_t destR) {
  if (m == nullptr) return;
  m->ClampRect(loC, loR, hiC, hiR);
  // Offsets in 64 bits, so destinations beyond the Integer range can be detected instead of
  // wrapping.
  const int64_t dc = int64_t{destC} - loC, dr = int64_t{destR} - loR;  // source -> destination
  struct Put {
    int32_t c, r, v;
  };
  std::vector<Put> puts;  // gathered first, so a copy within this matrix reads old values
  if (!sparse_) {
    // Only the part that lands inside this matrix is read.
    const int64_t c0 = std::max<int64_t>(loC, 1 - dc), c1 = std::min<int64_t>(hiC, nc_ - dc);
    const int64_t r0 = std::max<int64_t>(loR, 1 - dr), r1 = std::min<int64_t>(hiR, nr_ - dr);
    for (int64_t r = r0; r <= r1; ++r)
      for (int64_t c = c0; c <= c1; ++c)
        puts.push_back({static_cast<int32_t>(c + dc), static_cast<int32_t>(r + dr),
                        m->GetVal(static_cast<int32_t>(c), static_cast<int32_t>(r))});
  } else {
    // Into a sparse matrix only positions that hold a value on either side
    // are written: the source's values, and 0 over this matrix's entries
    // that the rectangle covers where the source holds none. Reading through
    // GetVal gives the same as copying every position.
    auto inDest = [](int64_t c, int64_t r) {
      return c >= 1 && c <= INT32_MAX && r >= 1 && r <= INT32_MAX;
    };
    if (m->sparse_) {
      m->list_->Walk(SparseList::Key(loC, loR), [&](uint64_t key, int32_t v) {
        const int32_t c = SparseList::KeyCol(key), r = SparseList::KeyRow(key);
        if (c > hiC) return false;
        if (r >= loR && r <= hiR && inDest(c + dc, r + dr))
          puts.push_back({static_cast<int32_t>(c + dc), static_cast<int32_t>(r + dr), v});
        return true;
      });
    } else {
      for (int32_t r = loR; r <= hiR; ++r)
        for (int32_t c = loC; c <= hiC; ++c)
          if (m->At(c, r) != 0 && inDest(c + dc, r + dr))
            puts.push_back(
                {static_cast<int32_t>(c + dc), static_cast<int32_t>(r + dr), m->At(c, r)});
    }
    std::vector<Put> clears;
    const int64_t dLoC = loC + dc, dHiC = hiC + dc, dLoR = loR + dr, dHiR = hiR + dr;
    // Skipped when the destination rectangle lies wholly left of or above position 1, or wholly
    // beyond the Integer columns; otherwise the walk starts at the first destination column from
    // row 0, below every row.
    if (dHiC >= 1 && dHiR >= 1 && dLoC <= INT32_MAX) {
      list_->Walk(SparseList::Key(static_cast<int32_t>(std::max<int64_t>(dLoC, 1)), 0),
                  [&](uint64_t key, int32_t) {
                    const int32_t c = SparseList::KeyCol(key), r = SparseList::KeyRow(key);
                    if (c > dHiC) return false;
                    if (r >= dLoR && r <= dHiR &&
                        m->GetVal(static_cast<int32_t>(c - dc), static_cast<int32_t>(r - dr)) == 0)
                      clears.push_back({c, r, 0});
                    return true;
                  });
    }
    // The clears come first; since they cover only positions where the source holds 0, no put
    // follows for the same position. SetVal stores these zeros as entries.
    puts.insert(puts.begin(), clears.begin(), clears.end());
  }
  for (const Put& p : puts) SetVal(p.c, p.r, p.v);
  Changed();
}

// ---------------------------------------------------------------------------
// Files and streams

bool TIntMatrix::StoreOnFile(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR,
                             const std::string& fileName) const {
  ClampRect(loC, loR, hiC, hiR);
  return detail::WriteRectText(fileName, loC, loR, hiC, hiR,
                               [&](int32_t c, int32_t r) { return std::to_string(GetVal(c, r)); });
}

bool TIntMatrix::ResizeForLoad(int32_t nc, int32_t nr, int64_t available) {
  // A dense size beyond 4M elements is only taken when the source could
  // fill it, so a few bytes of bounds cannot claim gigabytes. A sparse
  // matrix costs nothing for its size.
  const int64_t size = int64_t{nc} * nr;
  // Example: 3000 × 3000 is 9M values, above 2^22 = 4,194,304, so it is taken only when the text
  // still holds room for 9M values; a sparse matrix never refuses here.
  if (!sparse_ && size > (int64_t{1} << 22) && size > available) return false;
  return Resize(nc, nr);
}

bool TIntMatrix::LoadFromFile(const std::string& fileName, bool adjustMatrix) {
  std::string text;
  if (!ReadTextFile(fileName, text)) return false;
  Tokens tokens(std::move(text));
  // The header gives the rows first, then the columns, as SaveToStream writes them.
  int32_t b[4];  // loR, hiR, loC, hiC
  for (int32_t& v : b) {
    std::string_view t;
    if (!tokens.Next(t) || !ParseInteger(t, v)) return false;
  }
  const int32_t loR = b[0], hiR = b[1], loC = b[2], hiC = b[3];
  // A value takes at least one character and a separator.
  if (adjustMatrix) ResizeForLoad(hiC, hiR, static_cast<int64_t>(tokens.Remaining() / 2 + 1));
  bool complete = Fits(loR, hiR, nr_) && Fits(loC, hiC, nc_);
  if (complete) {
    std::string_view t;
    for (int64_t r = loR; r <= hiR; ++r)
      for (int64_t c = loC; c <= hiC; ++c) {
        if (!tokens.Next(t)) {
          complete = false;  // the file ends early: keep what was read
          goto done;
        }
        int32_t v;
        // An unreadable token uses up its position, which keeps its old value; the rest still line
        // up.
        if (!ParseInteger(t, v)) continue;
        if (sparse_)
          Insert(c, r, v);
        else
          At(c, r) = v;
      }
  }
done:
  // Called on every path past the header, also when nothing was read or the file ended early.
  Changed();
  return complete;
}

void TIntMatrix::SaveToStream(std::ostream& stream, int32_t loC, int32_t loR, int32_t hiC,
                              int32_t hiR) const {
  ClampRect(loC, loR, hiC, hiR);
  // Header order loR, hiR, loC, hiC, then every value of the clamped rectangle row by row as
  // little-endian Int32, the format LoadFromStream reads back.
  WriteInt32(stream, loR);
  WriteInt32(stream, hiR);
  WriteInt32(stream, loC);
  WriteInt32(stream, hiC);
  for (int64_t r = loR; r <= hiR; ++r)
    for (int64_t c = loC; c <= hiC; ++c) WriteInt32(stream, GetVal(c, r));
}

bool TIntMatrix::LoadFromStream(std::istream* stream, bool adjustMatrix) {
  if (stream == nullptr) return false;
  int32_t loR, hiR, loC, hiC;
  if (!ReadInt32(*stream, loR) || !ReadInt32(*stream, hiR) || !ReadInt32(*stream, loC) ||
      !ReadInt32(*stream, hiC))
    return false;
  if (adjustMatrix) {
    // The values are read first, into storage that grows only as they
    // arrive: a stream claiming a huge rectangle costs what it delivers,
    // and the matrix changes only when the whole rectangle came.
    std::vector<int32_t> staged;
    // hiR - loR + 1 cannot overflow here: with 1 <= loR <= hiR it is at most INT32_MAX.
    const bool ok = loR >= 1 && loR <= hiR && loC >= 1 && loC <= hiC &&
                    ReadStaged(staged, int64_t{hiR - loR + 1} * (hiC - loC + 1),
                               [&](int32_t& v) { return ReadInt32(*stream, v); });
    if (!ok) return false;
    Resize(hiC, hiR);  // its result tells whether storage moved, not whether it fits
    if (!Fits(loR, hiR, nr_) || !Fits(loC, hiC, nc_)) return false;
    const int32_t* from = staged.data();
    for (int64_t r = loR; r <= hiR; ++r)
      for (int64_t c = loC; c <= hiC; ++c, ++from) {
        if (sparse_)
          Insert(c, r, *from);
        else
          At(c, r) = *from;
      }
    Changed();
    return true;
  }
  bool ok = false;
  // Without adjusting, a rectangle that does not fit reads nothing further and returns false; a
  // short stream keeps the values read so far.
  if (Fits(loR, hiR, nr_) && Fits(loC, hiC, nc_)) {
    ok = true;
    for (int64_t r = loR; r <= hiR && ok; ++r)
      for (int64_t c = loC; c <= hiC; ++c) {
        int32_t v;
        if (!ReadInt32(*stream, v)) {
          ok = false;  // nothing more can come from a stream at its end
          break;
        }
        if (sparse_)
          Insert(c, r, v);
        else
          At(c, r) = v;
      }
  }
  Changed();
  return ok;
}

bool TIntMatrix::StoreSparseMat(const std::string& fileName) const {
  TSafeFile f;
  if (!f.Open(fileName)) return false;
  bool written = true;
  std::string text;
  if (!sparse_) {
    text = "this matrix is not a sparse matrix\r\n";
  } else {
    text = "VRX_sparse_matrix\r\n";
    // Header: a marker line, the entry count and the column and row bounds, each padded to six
    // characters, then one "[c,r]=v" line per entry in key order, as LoadSparseMat expects.
    text += Padded6(NrOfEntries()) + "     // number of elements in sparse matrix\r\n";
    text += Padded6(loCol_) + " " + Padded6(hiCol_) + "   // lowest and highest column\r\n";
    text += Padded6(loRow_) + " " + Padded6(hiRow_) + "   // lowest and highest row\r\n";
    list_->Walk(0, [&](uint64_t key, int32_t v) {
      text += '[';
      text += std::to_string(SparseList::KeyCol(key));
      text += ',';
      text += std::to_string(SparseList::KeyRow(key));
      text += "]=";
      text += std::to_string(v);
      text += "\r\n";
      // The text is flushed every 64 KiB so its size stays bounded; returning written stops the
      // walk at the first failed write.
      if (text.size() > (1u << 16)) {
        written = f.Write(text);
        text.clear();
      }
      return written;
    });
  }
  // Any failed write or commit throws with code 101. A dense matrix writes one explanatory line
  // and returns false.
  if (!written || !f.Write(text) || !f.Commit())
    throw EInOutError("disk write error: " + f.ErrorText(), 101);
  return sparse_;
}

bool TIntMatrix::LoadSparseMat(const std::string& fileName) {
  std::ifstream f(fileName, std::ios::binary);
  if (!f) return false;
  std::string line;
  auto next = [&]() {
    if (!std::getline(f, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  if (!next()) return false;
  std::string lower = line;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // The marker may stand anywhere in the first line, in any case.
  if (lower.find("vrx_sparse_matrix") == std::string::npos) return false;
  if (!next()) return false;
  int32_t pos = 1;
  int64_t n = ScanDecimal(line, pos);
  // The declared count must be positive; it is checked against the number of entry lines at the
  // end.
  if (n <= 0) return false;
  // The bound lines only describe the entries; SetVal widens the bounds
  // from the entries themselves, so they are skipped unread.
  next();
  next();
  bool faulty = false;
  // Entries are set over the current contents, which are not cleared first; in dense form
  // positions outside the matrix are ignored by SetVal.
  while (next()) {
    --n;
    int32_t c, r, v;
    if (ParseEntryLine(line, c, r, v))
      SetVal(c, r, v);
    else
      faulty = true;
  }
  // True only when the number of lines after the header equals the declared count and every one
  // parsed; either way, the lines that parsed have been applied.
  return n == 0 && !faulty;
}

// ---------------------------------------------------------------------------
// TMat3D

namespace {

// nx * ny * nz, or -1 when that many Doubles could never be held.
int64_t Volume(int32_t nx, int32_t ny, int32_t nz) {
  // The 128-bit product cannot overflow for three 32-bit factors; the limit keeps the vector's
  // byte size and its iterator offsets within ptrdiff_t.
  const __int128 v = static_cast<__int128>(nx) * ny * nz;
  if (v > static_cast<__int128>(PTRDIFF_MAX / sizeof(double))) return -1;
  return static_cast<int64_t>(v);
}

}  // namespace

TMat3D::TMat3D(int32_t nx, int32_t ny, int32_t nz) : nx_(nx), ny_(ny), nz_(nz) {
  if (nx < 1 || ny < 1 || nz < 1) throw EVRXMatrixError("array dimensions zero or negative");
  const int64_t v = Volume(nx, ny, nz);
  try {
    // An impossible volume is routed through bad_alloc so that one handler reports every memory
    // failure the same way.
    if (v < 0) throw std::bad_alloc();
    data_.assign(static_cast<size_t>(v), 0.0);
  } catch (const std::exception&) {
    throw EVRXMatrixError("not enough memory on heap");
  }
}

void TMat3D::Fill(double value) {
  std::fill(data_.begin(), data_.end(), value);
  Changed();
}

bool TMat3D::Resize(int32_t nx, int32_t ny, int32_t nz) {
  // An unchanged size returns true without calling Changed.
  if (nx == nx_ && ny == ny_ && nz == nz_) return true;
  if (nx < 1 || ny < 1 || nz < 1) return false;
  const int64_t v = Volume(nx, ny, nz);
  if (v < 0) return false;
  std::vector<double> fresh;
  try {
    fresh.assign(static_cast<size_t>(v), 0.0);
  } catch (const std::exception&) {
    return false;
  }
  const int32_t mx = std::min(nx, nx_), my = std::min(ny, ny_), mz = std::min(nz, nz_);
  for (int32_t y = 1; y <= my; ++y)
    for (int32_t x = 1; x <= mx; ++x) {
      // z runs fastest, at ((y - 1)·nx + (x - 1))·nz in the new block, so each (x, y) pair copies
      // its first mz values in one contiguous run.
      const size_t from = Index(x, y, 1);
      const size_t to =
          (static_cast<size_t>(y - 1) * static_cast<size_t>(nx) + static_cast<size_t>(x - 1)) *
          static_cast<size_t>(nz);
      std::copy_n(data_.begin() + static_cast<ptrdiff_t>(from), mz,
                  fresh.begin() + static_cast<ptrdiff_t>(to));
    }
  data_.swap(fresh);
  nx_ = nx;
  ny_ = ny;
  nz_ = nz;
  Changed();
  return true;
}

}  // namespace vrx::math
