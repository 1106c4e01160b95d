// TIntMatrix: the Integer counterpart of TMatrix, addressed by (column, row)
// from 1, held either densely (row by row, like TMatrix) or sparsely (a list
// of (column, row, value) entries kept sorted by column, then row, and
// searched by binary search). TMat3D: a three-dimensional array of Doubles.
//
// Ranges are (low column, low row, high column, high row), clamped into the
// matrix and ordered as for TMatrix. In sparse form the matrix has no fixed
// size: NrOfColumns and NrOfRows are the highest column and row that hold an
// entry (0 while empty) or the size last set by Resize, and the range
// operations read every position of a range, stored or not (unstored
// positions are 0), without visiting them one by one.
//
// Which operations work in which form:
//   both forms  GetVal, SetVal, Resize, Transpose, Fill, the statistics,
//               CopyRowToVec, CopyColToVec, Clone, CopyFrom, the text file
//               and the stream, StoreSparseMat, LoadSparseMat;
//   dense Self  Add (m may be sparse), Subtract, SMult, Multiply, SortRows,
//               SortCols: in sparse form these do nothing (false).
//
// Element arithmetic wraps in 32 bits, as TIntVector's does; Sum and Trace
// are formed and returned in 64 bits so they never overflow.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "vrx/host/Classes.h"
#include "vrx/host/SysUtils.h"
#include "vrx/math/ArraySort.h"
#include "vrx/math/Matrix.h"
#include "vrx/math/Vector.h"

namespace vrx::math {

// One entry of the sparse list.
struct TSparseEntry {
  int32_t Column, Row, Value;
  bool operator==(const TSparseEntry&) const = default;
};

namespace detail {
class SparseList;
}

class TIntMatrix : public TObject {
 public:
  // An empty sparse matrix; a growth step below 1 becomes 1. Raises
  // "not enough memory on heap" when the list cannot be had.
  explicit TIntMatrix(int32_t growthStep);
  // A dense nc x nr matrix of zeros; raises "array dimensions zero or
  // negative" for nc or nr < 1 and "not enough memory on heap".
  TIntMatrix(int32_t nc, int32_t nr);
  ~TIntMatrix() override;
  TIntMatrix(const TIntMatrix&) = delete;
  TIntMatrix& operator=(const TIntMatrix&) = delete;

  int32_t NrOfColumns() const { return nc_; }
  int32_t NrOfRows() const { return nr_; }
  bool IsSparse() const { return sparse_; }

  // 0 outside the matrix (dense) or where no entry is stored (sparse).
  int32_t GetVal(int32_t c, int32_t r) const;
  // Dense: ignored outside the matrix. Sparse: ignored for c or r < 1;
  // otherwise the entry is replaced or inserted at its sorted place (a value
  // of 0 is stored like any other) and the bounds widen. Fires OnChange.
  void SetVal(int32_t c, int32_t r, int32_t value);
  // The dense store, row by row (empty in sparse form).
  const int32_t* Data() const { return data_.data(); }

  // Sparse list: the number of entries, entry i (1-based, in list order;
  // all 0 outside), the growth step and the capacity. The capacity counts
  // the entry slots granted so far: it starts at one growth step and grows by
  // the growth step whenever an entry would not fit. The entries themselves
  // live in blocks of a bounded size, so neither growing nor inserting ever
  // moves the whole list. All 0 in dense form.
  int32_t NrOfEntries() const;
  TSparseEntry Entry(int32_t i) const;
  int32_t GrowthStep() const { return sparse_ ? growth_ : 0; }
  int64_t Capacity() const { return sparse_ ? capacity_ : 0; }

  // Dense: false when the size is unchanged, a dimension is < 1 or memory
  // is lacking; otherwise keeps the overlapping block (the rest 0), true.
  // Sparse: sets the size, drops the entries beyond it, lowers the highest
  // bounds to it, and returns false (a dimension < 1 changes nothing).
  bool Resize(int32_t nc, int32_t nr);

  void Changed() {
    if (OnChange) OnChange(this);
  }
  void SortExchange(uint8_t ExchgWhat, int32_t index1, int32_t index2, int32_t first,
                    int32_t last) {
    if (OnSortExchange) OnSortExchange(this, ExchgWhat, index1, index2, first, last);
  }

  // Sparse, value != 0: every stored entry gets the value (none is added);
  // sparse, 0: the list is emptied. Dense: every element := value.
  void Fill(int32_t value);
  void SMult(int32_t factor);
  // False when Self is sparse or m is absent. Dense m: element-wise, false
  // for another size. Sparse m: its entries are added at their positions,
  // false when Self is smaller than m's highest column or row.
  bool Add(const TIntMatrix* m);
  // Dense Self and m of the same size only.
  bool Subtract(const TIntMatrix* m);
  // c := Self * b, all dense; false (nothing written) unless Self.NrOfColumns
  // = b.NrOfRows, c.NrOfColumns = b.NrOfColumns and c.NrOfRows = Self.NrOfRows.
  bool Multiply(const TIntMatrix* b, TIntMatrix* c);
  // Dense: as TMatrix. Sparse: column and row of every entry exchanged,
  // then the list re-sorted by a comb sort. False only without memory.
  bool Transpose();
  // Sum of the diagonal of a square matrix, 0 for a non-square one.
  int64_t Trace() const;

  // Minimum starts at 2147483647, maximum at the smallest Integer.
  void MinMax(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, int32_t& minimum,
              int32_t& maximum) const;
  int64_t Sum(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR) const;
  // Sample variance; ranges of fewer than three values report variance 1.
  void MeanVar(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double& mean,
               double& variance) const;
  void SkewKurt(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double& skewness,
                double& kurtosis) const;
  bool Quartiles(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double& q1, double& median,
                 double& q3) const;

  // Dense only; as TMatrix::SortRows / SortCols.
  void SortRows(int32_t keyCol, bool ascending, int32_t loC, int32_t loR, int32_t hiC, int32_t hiR);
  void SortCols(int32_t keyRow, bool ascending, int32_t loC, int32_t loR, int32_t hiC, int32_t hiR);

  void CopyRowToVec(TIntVector* v, int32_t r, int32_t loC, int32_t hiC);
  void CopyColToVec(TIntVector* v, int32_t c, int32_t loR, int32_t hiR);
  // Makes Self an exact copy of m: its form, size, elements or entries,
  // bounds and growth step.
  void Clone(const TIntMatrix* m);
  // Element (c, r) of m's clamped rectangle goes to (c - loC + destC,
  // r - loR + destR) through SetVal. m may be this matrix.
  void CopyFrom(const TIntMatrix* m, int32_t loC, int32_t loR, int32_t hiC, int32_t hiR,
                int32_t destC, int32_t destR);

  // Sparse to dense: NrOfColumns x NrOfRows become the highest column and
  // row; raises "not enough memory on heap" when that store cannot be had
  // (the matrix then stays sparse). Nothing happens in dense form.
  void SparseToArray();
  // Dense to sparse: every element != 0 becomes an entry. Nothing happens in
  // sparse form.
  void ArrayToSparse(int32_t growthStep);

  // Text file, lines ending in CR LF: "loR hiR", "loC hiC", then one line
  // per row, each value a plain decimal integer followed by a blank. False
  // when the file cannot be created; write errors raise vrx::EInOutError.
  bool StoreOnFile(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR,
                   const std::string& fileName) const;
  // As TMatrix::LoadFromFile with Integer values (a value that is not a
  // plain Integer is skipped).
  bool LoadFromFile(const std::string& fileName, bool adjustMatrix);
  // As TMatrix's stream, every number (bounds included) a 4-byte
  // little-endian signed Integer; with adjustMatrix the matrix is likewise
  // unchanged unless the whole rectangle was read.
  void SaveToStream(std::ostream& stream, int32_t loC, int32_t loR, int32_t hiC, int32_t hiR) const;
  bool LoadFromStream(std::istream* stream, bool adjustMatrix);

  // Sparse text file, lines ending in CR LF: "VRX_sparse_matrix", the entry
  // count, the lowest and highest column, the lowest and highest row, then
  // one "[column,row]=value" line per entry in list order. For a dense matrix
  // only "this matrix is not a sparse matrix" is written and the result is
  // false; false too when the file cannot be created.
  bool StoreSparseMat(const std::string& fileName) const;
  // Adds the file's entries through SetVal to the matrix as it is (nothing
  // is emptied first). The two bound lines are skipped unread. True only
  // when the file has the header line, an entry count > 0, exactly that many
  // entry lines and every one of them well formed: "[c,r]=v" with Integers,
  // c and r >= 1. A malformed line is not stored (rather than stored at a
  // half-read position) and makes the result false; the others are stored.
  bool LoadSparseMat(const std::string& fileName);

  TNotifyEvent OnChange;
  TSortExchgEvent OnSortExchange;

 private:
  bool Inside(int32_t c, int32_t r) const { return c >= 1 && c <= nc_ && r >= 1 && r <= nr_; }
  size_t Index(int32_t c, int32_t r) const {
    return static_cast<size_t>(r - 1) * static_cast<size_t>(nc_) + static_cast<size_t>(c - 1);
  }
  int32_t& At(int32_t c, int32_t r) { return data_[Index(c, r)]; }
  int32_t At(int32_t c, int32_t r) const { return data_[Index(c, r)]; }
  void ClampRect(int32_t& loC, int32_t& loR, int32_t& hiC, int32_t& hiR) const;
  // The values of a clamped rectangle: the stored ones, plus how many
  // unstored positions (zeros) it covers.
  std::vector<int32_t> RectValues(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR,
                                  int64_t& zeros) const;
  void ResetSparse();
  void Insert(int32_t c, int32_t r, int32_t value);
  bool ResizeForLoad(int32_t nc, int32_t nr, int64_t available);

  int32_t nc_ = 0, nr_ = 0;
  bool sparse_ = false;
  std::vector<int32_t> data_;
  // Sparse form.
  std::unique_ptr<detail::SparseList> list_;
  int32_t growth_ = 1;
  int64_t capacity_ = 0;
  int32_t loCol_ = 2147483647, hiCol_ = 1, loRow_ = 2147483647, hiRow_ = 1;
};

// A three-dimensional array of Doubles, element (x, y, z) from 1; z varies
// fastest in the store, then x, then y.
class TMat3D : public TObject {
 public:
  // Raises "array dimensions zero or negative" for a size < 1 and "not
  // enough memory on heap" when the store cannot be had.
  TMat3D(int32_t nx, int32_t ny, int32_t nz);

  int32_t NrX() const { return nx_; }
  int32_t NrY() const { return ny_; }
  int32_t NrZ() const { return nz_; }

  // 0 outside.
  double GetVal(int32_t x, int32_t y, int32_t z) const {
    return Inside(x, y, z) ? data_[Index(x, y, z)] : 0.0;
  }
  // Ignored outside; does not fire OnChange.
  void SetVal(int32_t x, int32_t y, int32_t z, double value) {
    if (Inside(x, y, z)) data_[Index(x, y, z)] = value;
  }
  // The store: element (x, y, z) at Data()[((y - 1) * nx + x - 1) * nz + z - 1].
  const double* Data() const { return data_.data(); }

  void Fill(double value);
  // True at once for the same size; false for a size < 1 or without memory
  // (contents kept); otherwise the overlapping block is kept, the rest 0.
  bool Resize(int32_t nx, int32_t ny, int32_t nz);

  void Changed() {
    if (OnChange) OnChange(this);
  }

  TNotifyEvent OnChange;

 private:
  bool Inside(int32_t x, int32_t y, int32_t z) const {
    return x >= 1 && x <= nx_ && y >= 1 && y <= ny_ && z >= 1 && z <= nz_;
  }
  size_t Index(int32_t x, int32_t y, int32_t z) const {
    return (static_cast<size_t>(y - 1) * static_cast<size_t>(nx_) + static_cast<size_t>(x - 1)) *
               static_cast<size_t>(nz_) +
           static_cast<size_t>(z - 1);
  }

  int32_t nx_, ny_, nz_;
  std::vector<double> data_;
};

}  // namespace vrx::math
