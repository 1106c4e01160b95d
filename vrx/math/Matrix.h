// TMatrix: a two-dimensional array of Doubles addressed by (column, row),
// both from 1, stored row by row in one contiguous block. Arithmetic, LU
// decomposition, inversion, range statistics, sorting, distance matrices,
// and a text file and a binary stream format.
//
// Ranges are (low column, low row, high column, high row); unless a method
// says otherwise each bound is clamped into the matrix and the two bounds of
// an axis are ordered.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "vrx/host/Classes.h"
#include "vrx/host/SysUtils.h"
#include "vrx/math/ArraySort.h"
#include "vrx/math/Vector.h"

namespace vrx::math {

class EVRXMatrixError : public Exception {
 public:
  using Exception::Exception;
};

enum TDistMode { dmJaccard, dmManhattan, dmEuclid, dmEuclidSqr };

class TMatrix : public TObject {
 public:
  // Raises "array dimensions zero or negative" for nc or nr < 1 and
  // "not enough memory on heap" when the store cannot be had.
  TMatrix(int32_t nc, int32_t nr);

  int32_t NrOfColumns() const { return nc_; }
  int32_t NrOfRows() const { return nr_; }

  // 0 outside the matrix.
  double GetVal(int32_t c, int32_t r) const { return Inside(c, r) ? data_[Index(c, r)] : 0.0; }
  // Ignored outside the matrix; fires OnChange otherwise.
  void SetVal(int32_t c, int32_t r, double value) {
    if (!Inside(c, r)) return;
    data_[Index(c, r)] = value;
    Changed();
  }
  // The store, row by row: element (c, r) at Data()[(r - 1) * NrOfColumns + c - 1].
  const double* Data() const { return data_.data(); }

  // Keeps the overlapping block, new elements 0; false for a dimension < 1
  // or when the store cannot be had (the matrix is then unchanged).
  bool Resize(int32_t nc, int32_t nr);

  void Changed() {
    if (OnChange) OnChange(this);
  }
  void SortExchange(uint8_t ExchgWhat, int32_t index1, int32_t index2, int32_t first,
                    int32_t last) {
    if (OnSortExchange) OnSortExchange(this, ExchgWhat, index1, index2, first, last);
  }

  // Index 1 (and below) is the field width (default 15), index 2 (and above)
  // the decimals (default -1: scientific) of the text file; both -1..25.
  int32_t GetFPrecis(int32_t index) const { return index < 2 ? width_ : decimals_; }
  void SetFPrecis(int32_t index, int32_t value);

  void Fill(double value);
  void SMult(double factor);
  // False when m is absent or of another size.
  bool Add(const TMatrix* m);
  bool Subtract(const TMatrix* m);
  // c := Self * b; false (nothing written) unless Self.NrOfColumns =
  // b.NrOfRows, c.NrOfColumns = b.NrOfColumns and c.NrOfRows = Self.NrOfRows.
  bool Multiply(const TMatrix* b, TMatrix* c);
  bool Transpose();
  // 0 for a non-square matrix.
  double Trace() const;

  // Doolittle decomposition A = L U with unit diagonal in L, WITHOUT row
  // exchanges: callers rely on exactly these L and U. It therefore fails
  // (false) for a non-square matrix, absent l or u, a zero leading element
  // or a zero pivot before the last, even when the matrix is regular.
  bool LUdecomposition(TMatrix* l, TMatrix* u) const;
  // Product of U's diagonal from LUdecomposition; 0 when that fails.
  double Determinant() const;
  // Replaces the matrix by its inverse (scaled partial pivoting). False for a
  // non-square matrix, a zero row or a pivot below 1.0E-10; the matrix is
  // then left as it was.
  bool Invert();

  // Per column (row): mean and sample standard deviation, then, when the
  // variance is positive, (x - mean) / deviation. Either vector may be absent.
  void StandardizeColumns(TVector* means, TVector* stdDevs);
  void StandardizeRows(TVector* means, TVector* stdDevs);

  void MinMax(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double& minimum,
              double& maximum) const;
  double Sum(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR) const;
  void MeanVar(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double& mean,
               double& variance) const;
  void SkewKurt(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double& skewness,
                double& kurtosis) const;
  bool Quartiles(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double& q1, double& median,
                 double& q3) const;
  // The rectangle is not clamped: positions outside read as 0, an empty
  // rectangle counts nothing. Bins as TVector::Histogram.
  bool Histogram(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, double firstBin,
                 double lastBin, double binWidth, TIntVector* histo, int32_t& underflow,
                 int32_t& overflow, int32_t& maxCount) const;

  // Comb sort of rows loR..hiR by column keyCol, moving columns loC..hiC
  // (and the key); SortExchange(2, i, j, loC, hiC) per exchange.
  void SortRows(int32_t keyCol, bool ascending, int32_t loC, int32_t loR, int32_t hiC, int32_t hiR);
  // The same for columns by row keyRow; SortExchange(1, i, j, loR, hiR).
  void SortCols(int32_t keyRow, bool ascending, int32_t loC, int32_t loR, int32_t hiC, int32_t hiR);

  void CopyRowToVec(TVector* v, int32_t r, int32_t loC, int32_t hiC);
  void CopyColToVec(TVector* v, int32_t c, int32_t loR, int32_t hiR);
  void CopyFromVec(const TVector* v, int32_t vLo, int32_t vHi, int32_t destC, int32_t destR);
  void Clone(const TMatrix* m);
  // m may be this matrix, overlapping or not.
  void CopyFrom(const TMatrix* m, int32_t loC, int32_t loR, int32_t hiC, int32_t hiR, int32_t destC,
                int32_t destR);

  // Distances (or, for dmJaccard, Tanimoto similarities) between the rows
  // into d: 0, or -2 when d's row count is not NrOfRows, else -1 when d is
  // absent or not square.
  int32_t CalcDistMat(TDistMode mode, TMatrix* d) const;

  // Text file, lines ending in CR LF: "loR hiR", "loC hiC", then one line
  // per row of values written with the field width and decimals, each
  // followed by a blank. False when the file cannot be created; write
  // errors raise vrx::EInOutError.
  bool StoreOnFile(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR,
                   const std::string& fileName) const;
  // True when the rectangle fitted (after Resize(hiC, hiR) with
  // adjustMatrix) and all its values were read; values that do not convert
  // are skipped. False when the file cannot be opened or is a directory, its
  // bounds are not numbers, the rectangle does not fit, or the file ends
  // before the rectangle is filled (the values read are kept). With
  // adjustMatrix, a size beyond 4M elements that the file's data could not
  // fill is not taken (the rectangle then does not fit).
  bool LoadFromFile(const std::string& fileName, bool adjustMatrix);

  // Binary: loR, hiR, loC, hiC, then the values row by row, each a 10-byte
  // little-endian x87 extended, written at the stream's position.
  void SaveToStream(std::ostream& stream, int32_t loC, int32_t loR, int32_t hiC, int32_t hiR) const;
  // False when the stream is absent, a bound cannot be read, the rectangle
  // does not fit, or a value cannot be read (the values read are kept).
  // With adjustMatrix the values are read before the matrix is resized to
  // (hiC, hiR), so a stream that ends early (or claims more than it holds)
  // leaves the matrix unchanged; memory grows only with the values read.
  bool LoadFromStream(std::istream* stream, bool adjustMatrix);

  TNotifyEvent OnChange;
  TSortExchgEvent OnSortExchange;

 private:
  bool Inside(int32_t c, int32_t r) const { return c >= 1 && c <= nc_ && r >= 1 && r <= nr_; }
  size_t Index(int32_t c, int32_t r) const {
    return static_cast<size_t>(r - 1) * static_cast<size_t>(nc_) + static_cast<size_t>(c - 1);
  }
  double& At(int32_t c, int32_t r) { return data_[Index(c, r)]; }
  double At(int32_t c, int32_t r) const { return data_[Index(c, r)]; }
  void ClampRect(int32_t& loC, int32_t& loR, int32_t& hiC, int32_t& hiR) const;
  std::vector<double> RectValues(int32_t loC, int32_t loR, int32_t hiC, int32_t hiR) const;
  void Standardize(bool columns, TVector* means, TVector* stdDevs);
  // Resize for a load whose source holds at most `available` values.
  bool ResizeForLoad(int32_t nc, int32_t nr, int64_t available);

  int32_t nc_, nr_;
  std::vector<double> data_;
  int32_t width_ = 15, decimals_ = -1;
};

}  // namespace vrx::math
