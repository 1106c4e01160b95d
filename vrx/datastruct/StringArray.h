// TStringArray: a two-dimensional array of short texts (at most 255
// characters) with a logical row order for sorting without moving data,
// per-row and per-column attribute bytes and a change notification.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vrx/datastruct/DStructError.h"
#include "vrx/host/Classes.h"

namespace vrx::datastruct {

// Columns 0..NrCols (column 0 serves as a row header), rows 1..NrRows.
// Each cell holds a 32-bit handle: 0 for the empty text, otherwise the block
// number (high 16 bits, from 1) and the offset (low 16 bits, from 1) of a
// length byte and the characters in a heap of 32 KiB blocks. Rewriting a
// cell with a longer text leaves the old place unused until
// GarbageCollection packs the heap.
class TStringArray : public vrx::TObject {
 public:
  static constexpr int32_t kBlockSize = 32768;
  static constexpr int32_t kMaxLength = 255;

  // NrCols < 0 or NrRows <= 0 raises "array dimensions zero or negative";
  // a failed allocation raises "TStringArray: failed to initialize string
  // array (out of memory)". AllocRowsBy below 1 counts as 1.
  TStringArray(int32_t NrCols, int32_t NrRows, int32_t AllocRowsBy);
  ~TStringArray() override;

  vrx::TNotifyEvent OnChange;

  int32_t NrCols() const { return nrCols_; }
  int32_t NrRows() const { return nrRows_; }
  int32_t AllocRowsBy() const { return allocRowsBy_; }
  void SetNrCols(int32_t value) { Resize(value, nrRows_); }
  void SetNrRows(int32_t value) { Resize(nrCols_, value); }
  // Used by later allocations; values below 1 count as 1.
  void SetAllocRowsBy(int32_t value);

  // Row is logical. Outside 0..NrCols / 1..NrRows: empty text, or ignored.
  std::string GetString(int32_t Col, int32_t Row) const;
  // Texts longer than 255 characters are cut.
  void SetString(int32_t Col, int32_t Row, std::string_view Text);
  // The trimmed cell text as a decimal number; raises "TStringList: Invalid
  // numeric string: [Col,Row]: text" when it is not one.
  double GetAsNumber(int32_t Col, int32_t Row) const;

  // Every cell set to Text with SetString (one OnChange per cell); an empty
  // Text clears the array.
  void Fill(std::string_view Text);
  void Clear();
  void GarbageCollection();

  // NewCols >= 0 and NewRows >= 1; other values are ignored. Cells, row
  // attributes and sort entries of the physical rows present in both sizes
  // are kept; a sorted array keeps the relative order of its remaining rows.
  void Resize(int32_t NewCols, int32_t NewRows);
  int32_t AddRow();
  // Inserts an empty row at logical position r (1..NrRows).
  void InsertRow(int32_t r);
  // Removes logical row r (1..NrRows). The only row of a one-row array is
  // emptied instead, since an array always has a row.
  void RemoveRow(int32_t r);
  bool RowEmpty(int32_t r) const;
  bool ColumnEmpty(int32_t c) const;
  // True when some cell of logical row r, column 0 included, holds a text
  // (blanks count); no text is copied, so walking a large sparse array
  // costs little.
  bool RowHasText(int32_t r) const;

  // Reorders the logical rows by the lower-cased texts of column Col (comb
  // sort, character-code order); the cells stay where they are.
  void Sort(int32_t Col, bool Ascending);
  void UnSort();
  // The physical row of logical row r, or -1 outside 1..NrRows.
  int32_t GetSortOrder(int32_t r) const;

  uint8_t RowAttrib(int32_t r) const;
  void SetRowAttrib(int32_t r, uint8_t value);
  uint8_t ColAttrib(int32_t c) const;
  void SetColAttrib(int32_t c, uint8_t value);

  // The first cell, column by column and row by row, containing Text.
  bool FindCell(std::string_view Text, bool MatchCase, int32_t ColLow, int32_t ColHigh,
                int32_t RowLow, int32_t RowHigh, int32_t& ACol, int32_t& ARow) const;
  // Binary search for a cell equal to Text in a column sorted as Ascending
  // says; the row where the search converges is compared as well.
  bool FindCellInSortedColumn(std::string_view Text, bool MatchCase, int32_t Col, int32_t RowLow,
                              int32_t RowHigh, bool Ascending, int32_t& ARow) const;

  // Heap inspection: the number of 32 KiB blocks and the bytes they hold
  // (live texts plus the places of replaced ones).
  int32_t HeapBlocks() const { return static_cast<int32_t>(blocks_.size()); }
  int64_t HeapBytesUsed() const;
  // Bytes used in block b (from 1); 0 outside.
  int32_t HeapBlockUsed(int32_t b) const;

 protected:
  virtual void Changed();

 private:
  // A zero-filled array from calloc: rows allocated ahead of use cost no
  // memory until they are written.
  template <class T>
  struct ZBuf {
    struct Free {
      void operator()(T* p) const;
    };
    std::unique_ptr<T[], Free> p;
    size_t n = 0;
    bool Alloc(size_t count);
    T& operator[](size_t i) { return p[i]; }
    const T& operator[](size_t i) const { return p[i]; }
    T* data() { return p.get(); }
  };

  struct Block {
    std::unique_ptr<uint8_t[]> data;
    int32_t nextFree = 1;  // 1-based offset of the first unused byte
  };

  size_t Stride() const { return static_cast<size_t>(nrCols_) + 1; }
  size_t CellIndex(int32_t col, int32_t physRow) const {
    return static_cast<size_t>(physRow) * Stride() + static_cast<size_t>(col);
  }
  bool ValidCell(int32_t col, int32_t row) const {
    return col >= 0 && col <= nrCols_ && row >= 1 && row <= nrRows_;
  }
  std::string_view CellText(uint32_t handle) const;
  std::string_view PhysText(int32_t col, int32_t physRow) const {
    return CellText(cells_[CellIndex(col, physRow)]);
  }
  void Store(int32_t col, int32_t physRow, std::string_view text);
  uint32_t Append(std::string_view text);
  void AddBlock();
  void ResetFitCursors();
  void AdvanceFitCursors(size_t block, int32_t oldFree);
  void EmptyPhysRow(int32_t physRow);
  void Reallocate(int32_t newCols, int32_t newRows);
  bool ResizeQuiet(int32_t newCols, int32_t newRows);
  static size_t RoundRows(int32_t rows, int32_t by);

  int32_t nrCols_ = 0;
  int32_t nrRows_ = 0;
  int32_t allocRowsBy_ = 1;
  size_t allocRows_ = 0;
  // Physical rows are 1-based: index 0 of cells_ (one row of cells), of
  // order_ and of rowAttr_ is unused, as is colAttr_[0].
  // Rows beyond NrRows inside the allocation hold no texts and attribute 0.
  ZBuf<uint32_t> cells_;
  ZBuf<int32_t> order_;
  ZBuf<uint8_t> rowAttr_;
  ZBuf<uint8_t> colAttr_;
  std::vector<Block> blocks_;
  // fit_[L]: index of the first block with more than L free bytes (or
  // blocks_.size() when none), so appends find their block without a scan.
  std::array<size_t, kMaxLength + 1> fit_{};
};

}  // namespace vrx::datastruct
