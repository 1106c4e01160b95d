// The numeric table editor: a grid over a TMatrix of Doubles with a name
// and an 8-bit attribute for every column and row, two marks per cell shown
// by text colour, a display precision per column, a free comment, pop-up
// menus for marking, clearing, copying and pasting, and a tab-separated
// text file format.
//
// Every index of this interface is a 1-based data index (column 1..
// NrOfColumns, row 1..NrOfRows). The grid's own 0-based cells add the
// header column and row in front, plus the attribute column (AC = 1 while
// AttribRowVisible) and the attribute row (AR = 1 while AttribColVisible):
// data column c is grid column c + AC, data row r is grid row r + AR.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vrx/host/Grids.h"
#include "vrx/host/Menus.h"
#include "vrx/host/StdCtrls.h"
#include "vrx/math/Matrix.h"

namespace vrx::grids {

class EVRXNTabedError : public Exception {
 public:
  using Exception::Exception;
};

// States of the name reader (ParseVarName).
enum TVNStates { vsStart, vs1stQuote, vsQuote, vsNormal, vsEnd };

// Result codes of the file readers.
constexpr int32_t ntOK = 0, ntBadColCount = -1, ntBadRowCount = -2, ntBadFlags = -3,
                  ntBadComment = -4, ntBadRowAttrib = -5, ntBadValue = -6;

// Bits of a cell's state byte.
constexpr uint8_t csMissing = 0x01;  // the value is missing, shown as "NAN"
constexpr uint8_t csHidden = 0x3E;   // any of these: the cell shows no value
constexpr uint8_t csMarkA = 0x40;
constexpr uint8_t csMarkB = 0x80;

class TNTabEd : public TCustomGrid {
 public:
  explicit TNTabEd(TComponent* AOwner);
  ~TNTabEd() override;

  // ---- values and marks ----
  // The matrix's own range rules: 0 outside, writes outside are ignored.
  double GetElem(int32_t col, int32_t row) const;
  void SetElem(int32_t col, int32_t row, double value);
  void Fill(double value);
  // 0 outside the table.
  uint8_t GetCellState(int32_t col, int32_t row) const;
  // Stores inside the table; always invalidates and calls ChangedSetup.
  void SetCellState(int32_t col, int32_t row, uint8_t state);
  bool GetElemMarkedA(int32_t col, int32_t row) const;
  bool GetElemMarkedB(int32_t col, int32_t row) const;
  void SetElemMarkedA(int32_t col, int32_t row, bool flag);
  void SetElemMarkedB(int32_t col, int32_t row, bool flag);
  // Any cell of the row (column) with mark A or B; false outside.
  bool IfRowMarked(int32_t row) const;
  bool IfColumnMarked(int32_t col) const;
  void UnMarkAllElems();
  void MarkAllElemsA();
  void MarkAllElemsB();

  // ---- names, attributes, precision, widths ----
  // Names hold at most 50 characters; getters give "" (0) outside the table
  // and setters then do nothing.
  std::string GetColName(int32_t col) const;
  std::string GetRowName(int32_t row) const;
  void SetColName(int32_t col, const std::string& name);
  void SetRowName(int32_t row, const std::string& name);
  uint8_t GetColAttrib(int32_t col) const;
  uint8_t GetRowAttrib(int32_t row) const;
  void SetColAttrib(int32_t col, uint8_t value);
  void SetRowAttrib(int32_t row, uint8_t value);
  // -1 (scientific) .. 8 decimals; 0 outside. Values are clamped on writing.
  int8_t GetDecPlaces(int32_t col) const;
  void SetDecPlaces(int32_t col, int32_t d);
  // First column (row) whose trimmed, upper-cased name equals the trimmed,
  // upper-cased search text; 0 when none.
  int32_t FindColIndex(const std::string& name) const;
  int32_t FindRowIndex(const std::string& name) const;
  // c >= 1: data column c; c = 0: the row-name column; c < 0: the
  // row-attribute column (0 while it is hidden; its width is kept).
  int32_t GetColWidths(int32_t c) const;
  void SetColWidths(int32_t c, int32_t w);
  // Fits column c (as above) to its widest text plus 8 + Extra pixels.
  void AutoColWidth(int32_t c, bool UseHeader, int32_t Extra);
  int32_t DefaultColWidth() const { return TCustomGrid::DefaultColWidth(); }
  // Resets every column to w, then the name column to 80 and the attribute
  // column to its own width.
  void SetDefColWidth(int32_t w);
  void SetDefaultColWidth(int32_t w) { SetDefColWidth(w); }
  bool SuppressPaint() const { return suppressPaint_; }
  void SetSuppressPaint(bool flag);
  // Bit i enables item i of the data menu (10 items) / header menu (2 items).
  int32_t PopupDMask() const { return popupDMask_; }
  void SetPopupDMask(int32_t mask);
  int32_t PopupHMask() const { return popupHMask_; }
  void SetPopupHMask(int32_t mask);

  // ---- shape and whole-table operations ----
  int32_t NrOfColumns() const { return nc_; }
  int32_t NrOfRows() const { return nr_; }
  // Sizes below 1 raise EVRXNTabedError before anything changes.
  void SetNrOfColumns(int32_t count);
  void SetNrOfRows(int32_t count);
  void Redimension(int32_t cols, int32_t rows);
  void Clear();
  // Shows and edits M from now on; the caller keeps ownership of M and must
  // keep it alive (and its size unchanged) while the table uses it.
  void AssignAnotherDataMatrix(math::TMatrix* M);
  math::TMatrix& DataMatrix() { return *mat_; }
  const math::TMatrix& DataMatrix() const { return *mat_; }
  // Size, names, attributes, values and cell states of Other (not the
  // decimal places nor the comment).
  void CopyContentsFrom(const TNTabEd& Other);
  // The matrix's sorts; with MoveHeaders, names, attributes (and for
  // columns the decimal places) move along with the values. Cell states
  // always move with their values.
  void SortCols(int32_t keyRow, bool ascending, int32_t loC, int32_t loR, int32_t hiC, int32_t hiR,
                bool MoveHeaders);
  void SortRows(int32_t keyCol, bool ascending, int32_t loC, int32_t loR, int32_t hiC, int32_t hiR,
                bool MoveHeaders);

  // Fires OnChange (a value, name, attribute or the comment changed).
  void Changed() override;
  // Fires OnChangeSetup (layout, colours, precision, marks, options).
  void ChangedSetup();

  // The text of a data cell's value as drawn and edited.
  std::string FormatCellValue(int32_t col, int32_t row) const;

  // ---- published properties ----
  bool AutoAdvance() const { return autoAdvance_; }
  void SetAutoAdvance(bool v) { autoAdvance_ = v; }
  bool AttribRowVisible() const { return ac_ == 1; }
  void SetAttribRowVisible(bool v);
  bool AttribColVisible() const { return ar_ == 1; }
  void SetAttribColVisible(bool v);
  const std::string& Comment() const { return comment_; }
  // Characters below code 32 are removed.
  void SetComment(const std::string& v);
  TColor ColorNormal() const { return colors_[0]; }
  void SetColorNormal(TColor v) { SetColor(0, v); }
  TColor ColorMarkedA() const { return colors_[1]; }
  void SetColorMarkedA(TColor v) { SetColor(1, v); }
  TColor ColorMarkedB() const { return colors_[2]; }
  void SetColorMarkedB(TColor v) { SetColor(2, v); }
  TColor ColorMarkedBoth() const { return colors_[3]; }
  void SetColorMarkedBoth(TColor v) { SetColor(3, v); }
  int32_t NumWidth() const { return numWidth_; }
  // Values outside 1..20 are ignored (OnChangeSetup fires anyway).
  void SetNumWidth(int32_t v);
  void SetOptions(TGridOptions v);
  using TCustomGrid::Options;

  TNotifyEvent OnChangeSetup;

  // ---- editing state (for applications and tests) ----
  bool NameEditMode() const { return nameEdit_; }
  bool CommentEditMode() const { return commentEdit_; }
  TEdit& NameEditor() { return *nameEditor_; }
  TMemo& CommentEditor() { return *commentEditor_; }
  TPopupMenu& DataMenu() { return *dataMenu_; }
  TPopupMenu& HeaderMenu() { return *headerMenu_; }

  // ---- files and clipboard ----
  // Writes the whole table as tab-separated text (see NTabEdFiles.cpp for
  // the layout) with Precision significant digits, taken as 2..40; 17 keep
  // every Double exactly. File errors raise EInOutError.
  void ExportASCFile(const std::string& FName, int32_t Precision);
  // The same text in memory; FName only fills the default first line.
  std::string ExportASCText(const std::string& FName, int32_t Precision);
  // Lines 1..4 of a table file; a result code (ntOK ... ntBadFlags).
  // Counts below 1 are unreadable counts (ntBadColCount, ntBadRowCount).
  int32_t ReadHeaderOfASCFile(const std::string& FName, std::string& Comment, int32_t& NrCols,
                              int32_t& NrRows, bool& RowAttribs, bool& ColNames, bool& RowNames);
  // Replaces the table by the file's contents. The flag is not used. On a
  // header error the table is unchanged; so it is when the counts ask for
  // more values than the file could hold (ntBadColCount, ntBadRowCount).
  // After a later error the values read so far stay.
  int32_t ImportASCFile(const std::string& FName, bool unused = false);
  int32_t ImportASCText(std::string_view Text);
  // Reads the file's values as a block with its top-left value at (Col, Row).
  // Header errors, and counts asking for more values than the file could
  // hold, leave the table unchanged as for ImportASCFile.
  int32_t ReadFromASCFile(const std::string& FName, int32_t Col, int32_t Row, bool ReadNames);
  int32_t ReadFromASCText(std::string_view Text, int32_t Col, int32_t Row, bool ReadNames);
  // One character of a name; true (Name complete) when the name ended.
  bool ParseVarName(char ch, std::string& Name);
  // Reads the numbers of a text into the table from the selection's
  // top-left cell on (the "Extract from Clpbrd" command uses the clipboard).
  void ExtractNumbersFromText(std::string_view Text);
  void ExtractFromClipboard();

  // The pop-up commands, callable from code.
  void CopySelection();
  void PasteCopyBuffer();
  void ClearSelection();

 protected:
  std::string GetEditText(int32_t ACol, int32_t ARow) override;
  void SetEditText(int32_t ACol, int32_t ARow, const std::string& Value) override;
  void KeyPress(char& Key) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DrawCell(int32_t ACol, int32_t ARow, TRect ARect, TGridDrawState AState) override;
  void Paint() override;

 private:
  void SetColor(int index, TColor v);
  bool InTable(int32_t col, int32_t row) const {
    return col >= 1 && col <= nc_ && row >= 1 && row <= nr_;
  }
  size_t StateIndex(int32_t col, int32_t row) const {
    return static_cast<size_t>(row - 1) * static_cast<size_t>(nc_) + static_cast<size_t>(col - 1);
  }
  void ConnectMatrix();
  void DisconnectMatrix();
  void MatrixChanged();
  void ExchangeDuringSort(uint8_t what, int32_t i1, int32_t i2, int32_t first, int32_t last);
  // Resizes the matrix and every array; nothing changes when that fails.
  void Reshape(int32_t cols, int32_t rows);
  void ApplyGridShape();
  void DrawPositionCell();
  void InvertCell(int32_t gc, int32_t gr);
  void SetMarks(uint8_t bit, bool on, int scope);
  void BuildMenus();
  void EnableMenuItems(TPopupMenu& menu, int32_t mask);
  void OpenCommentEditor();
  void CloseCommentEditor(bool store);
  void OpenNameEditor();
  void CloseNameEditor(bool store);
  void ChangePrecision();
  TGridRect DataSelection() const;
  int32_t ReadTable(std::string_view text, bool whole, int32_t Col, int32_t Row, bool ReadNames);

  int32_t nc_ = 3, nr_ = 4;
  int32_t ac_ = 1, ar_ = 0;
  math::TMatrix* mat_ = nullptr;
  std::unique_ptr<math::TMatrix> ownMat_;
  std::vector<std::string> colNames_, rowNames_;  // index 0 unused
  std::vector<uint8_t> colAttr_, rowAttr_;        // index 0 unused
  std::vector<int8_t> decPlaces_;                 // index 0 unused
  std::vector<uint8_t> states_;                   // row by row
  std::string comment_;
  TColor colors_[4] = {0x002000, 0x0000FF, 0xFF0000, 0xCC00BB};
  int32_t numWidth_ = 1;
  int32_t attribColWidth_ = 32;
  bool autoAdvance_ = false;
  bool suppressPaint_ = false;
  bool nameEdit_ = false, commentEdit_ = false;
  int32_t popupDMask_ = ~0x80, popupHMask_ = -1;
  bool moveHeadersInSort_ = false;
  // the header or data cell and mouse position of the last click
  int32_t clickCol_ = 0, clickRow_ = 0, clickX_ = 0, clickY_ = 0;
  bool repeatPrecision_ = false;
  // name reader
  TVNStates vnState_ = vsStart;
  bool vnClosing_ = false;  // the last character closed a quoted part
  std::string vnName_;

  std::unique_ptr<TEdit> nameEditor_;
  std::unique_ptr<TMemo> commentEditor_;
  TPopupMenu* dataMenu_ = nullptr;
  TPopupMenu* headerMenu_ = nullptr;
};

// Registers TNTabEd on the palette page "VRX".
void RegisterNTabEd();

}  // namespace vrx::grids
