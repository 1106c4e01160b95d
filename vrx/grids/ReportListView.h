// The report list view: a read-mostly grid of short texts with named
// columns, banded row shading, row and column selection in their own
// colours, a highlighted row and column, check-box columns, sorting by a
// column, and an XML-like text format that holds several lists per file,
// each found by its id.
//
// Indexes: data columns 1..NrOfColumns and rows 1..NrOfRows. The texts
// live in a TStringArray whose column 0 is kept (and stored in files) but
// not shown; grid row 0 is the header, grid column c shows data column c + 1
// and grid row r data row r.
//
// Check-box columns: every non-empty text of such a column starts with a
// marker character, a blank for "unchecked" and anything else (the view
// writes 'X') for "checked". GetElem and SetElem work on the visible text
// behind the marker; the raw text (marker included) is what the in-place
// editor and the file writer's column 0 see.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vrx/Export.h"
#include "vrx/datastruct/StringArray.h"
#include "vrx/host/Grids.h"
#include "vrx/host/TextFile.h"

VRX_API_BEGIN

namespace vrx::grids {

class EVRXRepListError : public Exception {
 public:
  using Exception::Exception;
};

using TCheckStateChangeEvent =
    std::function<void(TObject* Sender, bool State, int32_t Col, int32_t Row)>;

class TReportListView : public TDrawGrid {
 public:
  static constexpr int32_t kMaxTextLength = 255;
  static constexpr int32_t kMaxNameLength = 50;
  // The most columns and cells (column 0 included) a file may ask for;
  // larger lists are refused by the reader rather than exhausting memory.
  static constexpr int32_t kMaxFileColumns = 65536;
  static constexpr int64_t kMaxFileCells = int64_t{1} << 26;

  explicit TReportListView(TComponent* AOwner);
  ~TReportListView() override;

  // ---- shape ----
  int32_t NrOfColumns() const { return nrCols_; }
  int32_t NrOfRows() const { return nrRows_; }
  // Values below 1 become 1. Raise EVRXRepListError "ReportListView: not
  // enough memory on heap" when the storage cannot grow; nothing changes then.
  void SetNrCols(int32_t n);
  void SetNrRows(int32_t n);
  void SetNrOfColumns(int32_t n) { SetNrCols(n); }
  void SetNrOfRows(int32_t n) { SetNrRows(n); }

  // ---- colours and looks (setters repaint when the value changes) ----
  TColor ColorText() const { return colorText_; }
  void SetColorText(TColor c) { SetColor_(colorText_, c); }
  TColor ColorBkgdNormal() const { return colorBkgdNormal_; }
  void SetColorBkgdNormal(TColor c) { SetColor_(colorBkgdNormal_, c); }
  TColor ColorBkgdShaded() const { return colorBkgdShaded_; }
  void SetColorBkgdShaded(TColor c) { SetColor_(colorBkgdShaded_, c); }
  TColor ColorSelectedRow() const { return colorSelRow_; }
  void SetColorSelectedRow(TColor c) { SetColor_(colorSelRow_, c); }
  TColor ColorSelectedRowText() const { return colorSelRowText_; }
  void SetColorSelectedRowText(TColor c) { SetColor_(colorSelRowText_, c); }
  TColor ColorSelectedCol() const { return colorSelCol_; }
  void SetColorSelectedCol(TColor c) { SetColor_(colorSelCol_, c); }
  TColor ColorSelectedColText() const { return colorSelColText_; }
  void SetColorSelectedColText(TColor c) { SetColor_(colorSelColText_, c); }
  TColor ColorSelectedBoth() const { return colorSelBoth_; }
  void SetColorSelectedBoth(TColor c) { SetColor_(colorSelBoth_, c); }
  TColor ColorSelectedBothText() const { return colorSelBothText_; }
  void SetColorSelectedBothText(TColor c) { SetColor_(colorSelBothText_, c); }
  TColor ColorHigh() const { return colorHigh_; }
  void SetColorHigh(TColor c) { SetColor_(colorHigh_, c); }
  TColor ColorHighText() const { return colorHighText_; }
  void SetColorHighText(TColor c) { SetColor_(colorHighText_, c); }
  // 1-based; 0 (or any index outside the list) highlights nothing.
  int32_t HighLightRow() const { return highRow_; }
  void SetHighLightRow(int32_t r);
  int32_t HighLightColumn() const { return highCol_; }
  void SetHighLightColumn(int32_t c);
  bool HighLightBold() const { return highBold_; }
  void SetHighLightBold(bool b);
  // Height of a row band in rows; 0 or less: no banding.
  int32_t RowColPattern() const { return rowColPattern_; }
  void SetColPattern(int32_t n);
  void SetRowColPattern(int32_t n) { SetColPattern(n); }
  // 0: clicks select nothing; 1: a click selects its row alone; 2: Ctrl
  // toggles a row, Shift selects the range from the anchor. Clamped to 0..2.
  int32_t RowSelectMode() const { return rowSelectMode_; }
  void SetRowSelectMode(int32_t m);
  bool SortEnabled() const { return sortEnabled_; }
  void SetSortEnabled(bool b) { sortEnabled_ = b; }
  // Enter moves to the next row and selects it.
  bool AutoAdvance() const { return autoAdvance_; }
  void SetAutoAdvance(bool b) { autoAdvance_ = b; }
  void SetDefColWidth(int32_t w);
  void SetDefaultColWidth(int32_t w) { SetDefColWidth(w); }
  // Also sets the header row to the font's text height + 4.
  void SetDefRowHeight(int32_t h);
  void SetDefaultRowHeight(int32_t h) { SetDefRowHeight(h); }

  // ---- cells and columns ----
  // Col 0..NrOfColumns (0 is the hidden column), row 1..NrOfRows; "" and
  // no-ops outside. In check-box columns without the marker.
  std::string GetElem(int32_t col, int32_t row) const;
  // Longer texts are cut (to 255 characters, marker included). In a
  // check-box column the cell keeps its check state.
  void SetElem(int32_t col, int32_t row, std::string_view text);
  // The trimmed text (in check-box columns without the marker) as a
  // number; raises EVRXDStructError when it is not one.
  double GetAsNumber(int32_t col, int32_t row) const;
  // False outside check-box columns; setting there does nothing.
  bool GetElemChecked(int32_t col, int32_t row) const;
  void SetElemChecked(int32_t col, int32_t row, bool flag);
  std::string GetColName(int32_t col) const;
  // Cut to 50 characters; ignored outside 1..NrOfColumns.
  void SetColName(int32_t col, std::string_view name);
  bool GetCheckedCol(int32_t col) const;
  // Switching on puts a blank marker in front of every non-empty text of
  // the column, switching off removes the first character of each.
  void SetCheckedCol(int32_t col, bool flag);
  bool GetColumnEditable(int32_t col) const;
  void SetColumnEditable(int32_t col, bool flag);
  // Width of data column col (grid column col - 1); 0 for col < 1.
  int32_t GetColWidths(int32_t col) const;
  void SetColWidths(int32_t col, int32_t w);
  // Fits the column to its widest text (and name when UseHeader) + 8 + Extra.
  void AutoColWidth(int32_t col, bool UseHeader, int32_t Extra);

  // ---- rows and contents ----
  int32_t AddRow();
  // Inserts an empty row at r (1..NrOfRows).
  void InsertRow(int32_t r);
  // Removes row r (1..NrOfRows) unless it is the only row.
  void RemoveRow(int32_t r);
  void Fill(std::string_view text);
  // Empties every cell, names the columns "C-n", clears the check-box,
  // editable and selection flags and the sort order.
  void Clear();
  // Reorders the rows (not the stored texts) by the lower-cased raw texts of
  // column col.
  void Sort(int32_t col, bool ascending);
  void UnSort();
  // The column of the last Sort, -1 after UnSort; the direction it used.
  int32_t SortColumn() const { return sortCol_; }
  bool SortAscending() const { return sortAscending_; }
  // The stored row shown at row r (GetSortOrder of the string array).
  int32_t GetSortOrder(int32_t r) const { return array_->GetSortOrder(r); }

  // ---- selection (bit 7 of the string array's row and column attributes) ----
  bool GetRowSelect(int32_t row) const;
  void SetRowSelect(int32_t row, bool flag);
  bool GetColSelect(int32_t col) const;
  void SetColSelect(int32_t col, bool flag);
  void SelectAllRows();
  void SelectAllColumns();
  void DeselectAllRows();
  void DeselectAllColumns();
  // 0 when none is selected.
  int32_t FirstSelectedRow() const;
  int32_t FirstSelectedColumn() const;

  // ---- files ----
  void SaveAsXMLFile(const std::string& FName, const std::string& ID);
  // False (and the list unchanged) when the file cannot be read or holds no
  // complete list with that id; LoadError() then says why.
  bool LoadFromXMLFile(const std::string& FName, const std::string& ID);
  // Writes one list to a file open for writing; several lists with their
  // own ids may follow each other in one file.
  void WriteToOpenXMLFile(TTextFile& F, bool WithHeader, const std::string& ID);
  // Reads the next list (with ID, or any list when ID is empty) from a file
  // open for reading. Loading replaces the texts, names, check-box columns
  // and selection; the columns' editable flags and widths stay.
  bool ReadFromOpenXMLFile(TTextFile& F, const std::string& ID);
  // Why the last load failed; empty after a successful one.
  const std::string& LoadError() const { return loadError_; }

  // ---- notifications ----
  void Changed() override;
  void ChangedSetup();
  void ChangedSelection();
  bool SuppressPaint() const { return suppressPaint_; }
  void SetSuppressPaint(bool flag);
  void CheckStateHasChanged(bool State, int32_t Col, int32_t Row);

  TCheckStateChangeEvent OnCheckedChange;
  TNotifyEvent OnSelectedChange, OnChange, OnChangeSetup;
  // OnGetEditText (inherited) receives the grid column (data column - 1);
  // OnSetEditText (inherited) the data column.

  // The texts as stored (read-only access for reports and tests).
  const datastruct::TStringArray& Strings() const { return *array_; }

 protected:
  void DrawCell(int32_t ACol, int32_t ARow, TRect ARect, TGridDrawState AState) override;
  bool SelectCell(int32_t ACol, int32_t ARow) override;
  std::string GetEditText(int32_t ACol, int32_t ARow) override;
  void SetEditText(int32_t ACol, int32_t ARow, const std::string& Value) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DblClick() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;

 private:
  struct LoadedList;

  void SetColor_(TColor& field, TColor value);
  bool ValidCol(int32_t col) const { return col >= 1 && col <= nrCols_; }
  bool ValidRow(int32_t row) const { return row >= 1 && row <= nrRows_; }
  // Grows the string array geometrically so that adding rows one by one
  // does not copy the whole table each time.
  void PrepareRows(int32_t rows);
  void ResizeColumnTables(int32_t n);
  void SetGridColumns(int32_t n);
  void SetRowSelectQuiet(int32_t row, bool flag);
  void SetAllRowsQuiet(bool flag);
  std::string CutToWidth(TCanvas& c, const std::string& text, int32_t width);
  void Apply(LoadedList& list);

  std::unique_ptr<datastruct::TStringArray> array_;
  int32_t nrCols_ = 0, nrRows_ = 0;
  std::vector<std::string> colNames_;  // index 0 unused
  std::vector<uint8_t> checked_, editable_;

  TColor colorText_ = 0x002000, colorBkgdNormal_ = 0xFFFFFF, colorBkgdShaded_ = 0xF0E0D0;
  TColor colorSelRow_ = 0x94BAED, colorSelRowText_ = 0x800000;
  TColor colorSelCol_ = 0x000000, colorSelColText_ = 0x000000;
  TColor colorSelBoth_ = 0x000000, colorSelBothText_ = 0x000000;
  TColor colorHigh_ = 0xCC9966, colorHighText_ = 0xFFFFFF;
  int32_t highRow_ = 0, highCol_ = 0;
  bool highBold_ = false;
  int32_t rowColPattern_ = 1;
  int32_t rowSelectMode_ = 1;
  bool sortEnabled_ = true, autoAdvance_ = false;

  bool suppressPaint_ = false;
  int32_t sortCol_ = -1;
  bool sortAscending_ = true;
  bool headerSortAscending_ = true;  // flipped by every header click
  int32_t anchorRow_ = 1;
  TPoint lastMouse_;
  std::string loadError_;
};

void RegisterReportListView();

}  // namespace vrx::grids

VRX_API_END
