// The report list view: shape, cells, check-box columns, rows, sorting,
// selection, drawing, mouse and keys. The file format is in
// ReportListFiles.cpp.
#include "vrx/grids/ReportListView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "vrx/host/Forms.h"
#include "vrx/host/Utf8.h"

namespace vrx::grids {

using datastruct::TStringArray;

namespace {

// High bit of a row or column attribute byte marks it selected; the selection methods set or clear
// only this bit and leave the other bits as they were.
constexpr uint8_t kSelected = 0x80;
// Lowest row allocation step of the string array, used at construction and as the floor in
// PrepareRows.
constexpr int32_t kMinRowAllocation = 256;

// Column 3 gets "C-3"; the same form is used for columns without a stored name.
std::string DefaultColName(int32_t c) {
  return "C-" + std::to_string(c);
}

// Allocation failures of the array, the column tables and the grid all leave the view as this one
// error type.
[[noreturn]] void NoMemory() {
  throw EVRXRepListError("ReportListView: not enough memory on heap");
}

// Restores the paint suppression a method found when it started.
class PaintSuppressor {
 public:
  // The state found is kept before suppression is forced on, so nested suppressors put back the
  // outer state, and only the outermost one, by turning suppression off, makes SetSuppressPaint
  // invalidate once.
  explicit PaintSuppressor(TReportListView& v) : v_(v), was_(v.SuppressPaint()) {
    v_.SetSuppressPaint(true);
  }
  ~PaintSuppressor() { v_.SetSuppressPaint(was_); }
  // Not copyable, so each suppression is restored exactly once.
  PaintSuppressor(const PaintSuppressor&) = delete;
  PaintSuppressor& operator=(const PaintSuppressor&) = delete;

 private:
  TReportListView& v_;
  bool was_;
};

}  // namespace

// View columns are 1-based and map to grid column c - 1; grid row 0 is the header, so the grid's
// row count is one more than the data rows.
TReportListView::TReportListView(TComponent* AOwner) : TDrawGrid(AOwner) {
  nrCols_ = ColCount();
  nrRows_ = RowCount() - 1;
  // Any failure while making the array or the column tables becomes the view's own error, so no
  // half-built view escapes.
  try {
    array_ = std::make_unique<TStringArray>(nrCols_, nrRows_, kMinRowAllocation);
    ResizeColumnTables(nrCols_);
  } catch (const std::exception&) {
    throw EVRXRepListError("ReportListView: failed to initialize table editor (out of memory)");
  }
  // Without fixed columns every grid column is a data column, which the ACol + 1 mapping
  // throughout depends on.
  SetFixedCols(0);
  // No range selection: the selection's top row is always the clicked row,
  // which the row-selection modes rely on.
  SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing});
  // Also sizes the header row from the font.
  SetDefRowHeight(DefaultRowHeight());
}

TReportListView::~TReportListView() = default;

// Repaints only when the colour really changes.
void TReportListView::SetColor_(TColor& field, TColor value) {
  if (field == value) return;
  field = value;
  Invalidate();
}

// ---- shape ----------------------------------------------------------------------

void TReportListView::ResizeColumnTables(int32_t n) {
  // Index 0 of each table is unused. The new tables are filled beside the old ones and moved in
  // only at the end, so an allocation failure leaves the old tables whole; the size check covers
  // the first call from the constructor, when the tables are still empty.
  const size_t size = static_cast<size_t>(n) + 1;
  std::vector<std::string> names(size);
  std::vector<uint8_t> checked(size, 0), editable(size, 0);
  for (int32_t c = 1; c <= n; ++c) {
    if (c <= nrCols_ && static_cast<size_t>(c) < colNames_.size()) {
      names[c] = std::move(colNames_[c]);
      checked[c] = checked_[c];
      editable[c] = editable_[c];
    } else {
      names[c] = DefaultColName(c);
    }
  }
  colNames_ = std::move(names);
  checked_ = std::move(checked);
  editable_ = std::move(editable);
}

// Added grid columns take the width of the last existing one; shrinking sets no widths.
void TReportListView::SetGridColumns(int32_t n) {
  const int32_t oldCount = ColCount();
  const int32_t lastWidth = TCustomGrid::ColWidths(oldCount - 1);
  TCustomGrid::SetColCount(n);
  for (int32_t i = oldCount - 1; i < n; ++i) TCustomGrid::SetColWidths(i, lastWidth);
}

// At least one column. The array is resized first, and on bad_alloc resized back, so nrCols_
// changes only when both the array and the tables have the new size.
void TReportListView::SetNrCols(int32_t n) {
  n = std::max(n, 1);
  if (n == nrCols_) return;
  try {
    array_->Resize(n, nrRows_);
    ResizeColumnTables(n);
  } catch (const std::bad_alloc&) {
    array_->Resize(nrCols_, nrRows_);
    NoMemory();
  } catch (const EOutOfMemory&) {
    NoMemory();
  }
  nrCols_ = n;
  // A sort column that no longer exists is forgotten.
  if (sortCol_ > n) sortCol_ = -1;
  SetGridColumns(n);
  ChangedSetup();
}

// For example 1000 rows give a step of 500, while 300 rows give 256.
void TReportListView::PrepareRows(int32_t rows) {
  // Rows are allocated in multiples of AllocRowsBy; half the present size
  // makes each reallocation grow the table by at least half.
  array_->SetAllocRowsBy(std::max(kMinRowAllocation, rows / 2));
}

// At least one row; nrRows_ changes only after the array holds n rows.
void TReportListView::SetNrRows(int32_t n) {
  n = std::max(n, 1);
  if (n == nrRows_) return;
  try {
    PrepareRows(n);
    array_->Resize(nrCols_, n);
  } catch (const std::bad_alloc&) {
    NoMemory();
  } catch (const EOutOfMemory&) {
    NoMemory();
  }
  nrRows_ = n;
  TGridRect sel = Selection();
  // A selection below the new last row is moved onto that row before the grid loses its rows.
  if (sel.Top > n) SetSelection({0, n, ColCount() - 1, n});
  try {
    TCustomGrid::SetRowCount(n + 1);
  } catch (const std::bad_alloc&) {
    NoMemory();
  }
  // The shift-click anchor stays within the rows.
  if (anchorRow_ > n) anchorRow_ = n;
  ChangedSetup();
}

void TReportListView::SetDefColWidth(int32_t w) {
  TCustomGrid::SetDefaultColWidth(w);
  Invalidate();
  ChangedSetup();
}

void TReportListView::SetDefRowHeight(int32_t h) {
  TCustomGrid::SetDefaultRowHeight(h);
  // Measuring needs no picture: the control's bitmap is made when it is
  // first drawn, at the size it has by then.
  TCanvas measure;
  measure.Font().Assign(Font());
  // "gM" covers both ascender and descender height; 4 pixels are added as margin for the header
  // row.
  TCustomGrid::SetRowHeights(0, measure.TextHeight("gM") + 4);
  Invalidate();
  ChangedSetup();
}

void TReportListView::SetHighLightRow(int32_t r) {
  if (r == highRow_) return;
  highRow_ = r;
  Invalidate();
}

void TReportListView::SetHighLightColumn(int32_t c) {
  if (c == highCol_) return;
  highCol_ = c;
  Invalidate();
}

void TReportListView::SetHighLightBold(bool b) {
  if (b == highBold_) return;
  highBold_ = b;
  Invalidate();
}

// Rows are shaded in bands of n; n of 0 or below draws no bands (see DrawCell).
void TReportListView::SetColPattern(int32_t n) {
  rowColPattern_ = n;
  Invalidate();
  ChangedSetup();
}

void TReportListView::SetRowSelectMode(int32_t m) {
  // Out-of-range modes are clamped, so 5 becomes 2. Mode 2 keeps the rows selected now; modes 0
  // and 1 start with none.
  rowSelectMode_ = std::clamp(m, 0, 2);
  if (rowSelectMode_ == 2) return;
  {
    PaintSuppressor quiet(*this);
    SetAllRowsQuiet(false);
  }
  ChangedSelection();
}

// ---- cells and columns ------------------------------------------------------------

std::string TReportListView::GetElem(int32_t col, int32_t row) const {
  // In a check-box column each non-empty stored text starts with a marker character ('X' checked,
  // ' ' not), which is removed here.
  std::string s = array_->GetString(col, row);
  if (GetCheckedCol(col) && !s.empty()) s.erase(0, 1);
  return s;
}

void TReportListView::SetElem(int32_t col, int32_t row, std::string_view text) {
  // Column 0 is accepted here, unlike in the column-table methods.
  if (col < 0 || col > nrCols_ || !ValidRow(row)) return;
  if (GetCheckedCol(col)) {
    const std::string old = array_->GetString(col, row);
    // A new text keeps the cell's check state; a cell that was empty starts unchecked.
    std::string s(1, old.empty() ? ' ' : old[0]);
    // One place is left for the marker, so marker plus text stay within kMaxTextLength.
    s.append(Utf8Cut(text, kMaxTextLength - 1));
    array_->SetString(col, row, s);
  } else {
    array_->SetString(col, row, text);
  }
  Invalidate();
}

double TReportListView::GetAsNumber(int32_t col, int32_t row) const {
  // Other columns, and rows out of range, are converted by the array directly.
  if (!GetCheckedCol(col) || !ValidRow(row)) return array_->GetAsNumber(col, row);
  // The check marker is no part of the number: the visible text is read by
  // the array's own conversion, and a failure names this cell.
  const std::string text = GetElem(col, row);
  // A one-cell array gives the visible text the array's own conversion rules without the marker.
  TStringArray one(0, 1, 1);
  one.SetString(0, 1, text);
  try {
    return one.GetAsNumber(0, 1);
  } catch (const datastruct::EVRXDStructError&) {
    // The rethrown message carries this cell's column and row instead of those of the one-cell
    // array.
    throw datastruct::EVRXDStructError("TStringList: Invalid numeric string: [" +
                                       std::to_string(col) + "," + std::to_string(row) +
                                       "]: " + text);
  }
}

bool TReportListView::GetElemChecked(int32_t col, int32_t row) const {
  if (!GetCheckedCol(col)) return false;
  const std::string s = array_->GetString(col, row);
  // Any marker other than a blank counts as checked; an empty cell is unchecked.
  return !s.empty() && s[0] != ' ';
}

void TReportListView::SetElemChecked(int32_t col, int32_t row, bool flag) {
  if (!GetCheckedCol(col) || !ValidRow(row)) return;
  std::string s = array_->GetString(col, row);
  // Unchecking an empty cell leaves it empty; checking it stores the marker "X" alone.
  if (s.empty()) {
    if (!flag) return;
    s = "X";
  } else {
    s[0] = flag ? 'X' : ' ';
  }
  array_->SetString(col, row, s);
  Invalidate();
}

std::string TReportListView::GetColName(int32_t col) const {
  return ValidCol(col) ? colNames_[col] : std::string();
}

void TReportListView::SetColName(int32_t col, std::string_view name) {
  if (!ValidCol(col)) return;
  // Names are cut to kMaxNameLength and repaint only when they change.
  std::string s = Utf8Cut(name, kMaxNameLength);
  if (s == colNames_[col]) return;
  colNames_[col] = std::move(s);
  Invalidate();
}

bool TReportListView::GetCheckedCol(int32_t col) const {
  return ValidCol(col) && checked_[col] != 0;
}

void TReportListView::SetCheckedCol(int32_t col, bool flag) {
  // The early return matters: converting a column twice would add or strip a second character.
  if (!ValidCol(col) || GetCheckedCol(col) == flag) return;
  // Every non-empty cell gains an unchecked marker or loses its first character; empty cells stay
  // empty, so the column keeps the form marker-plus-text or empty.
  for (int32_t r = 1; r <= nrRows_; ++r) {
    std::string s = array_->GetString(col, r);
    if (s.empty()) continue;
    if (flag)
      s.insert(s.begin(), ' ');
    else
      s.erase(0, 1);
    array_->SetString(col, r, s);
  }
  checked_[col] = flag ? 1 : 0;
  Invalidate();
}

bool TReportListView::GetColumnEditable(int32_t col) const {
  return ValidCol(col) && editable_[col] != 0;
}

void TReportListView::SetColumnEditable(int32_t col, bool flag) {
  // The flag is read by SelectCell and MouseUp, which switch the grid's editing option per column.
  if (ValidCol(col)) editable_[col] = flag ? 1 : 0;
}

int32_t TReportListView::GetColWidths(int32_t col) const {
  // View column c is grid column c - 1; column 0 and below report width 0.
  return col < 1 ? 0 : TCustomGrid::ColWidths(col - 1);
}

void TReportListView::SetColWidths(int32_t col, int32_t w) {
  if (col >= 1) TCustomGrid::SetColWidths(col - 1, w);
  ChangedSetup();
}

// Widths are measured on the stored strings, marker included, plus the header name when asked; a
// widest text of 60 pixels gives 68 + Extra, and the width never goes below 4.
void TReportListView::AutoColWidth(int32_t col, bool UseHeader, int32_t Extra) {
  int32_t w = 0;
  if (ValidCol(col)) {
    TCanvas& c = Canvas();
    c.Font().Assign(Font());
    if (UseHeader) w = c.TextWidth(colNames_[col]);
    for (int32_t r = 1; r <= nrRows_; ++r) {
      const std::string s = array_->GetString(col, r);
      if (!s.empty()) w = std::max(w, c.TextWidth(s));
    }
  }
  SetColWidths(col, std::max(w + 8 + Extra, 4));
}

// ---- rows and contents --------------------------------------------------------------

int32_t TReportListView::AddRow() {
  // Checked before adding one, so the row count cannot overflow.
  if (nrRows_ == INT32_MAX) NoMemory();
  SetNrRows(nrRows_ + 1);
  return nrRows_;
}

// Rows are shifted inside the array; the counts change only after the array succeeded.
void TReportListView::InsertRow(int32_t r) {
  if (!ValidRow(r) || nrRows_ == INT32_MAX) return;
  PaintSuppressor quiet(*this);
  try {
    PrepareRows(nrRows_ + 1);
    array_->InsertRow(r);
    ++nrRows_;
    TCustomGrid::SetRowCount(nrRows_ + 1);
  } catch (const std::bad_alloc&) {
    NoMemory();
  } catch (const EOutOfMemory&) {
    NoMemory();
  }
  ChangedSetup();
}

void TReportListView::RemoveRow(int32_t r) {
  // The last remaining row is never removed.
  if (!ValidRow(r) || nrRows_ < 2) return;
  PaintSuppressor quiet(*this);
  array_->RemoveRow(r);
  --nrRows_;
  TCustomGrid::SetRowCount(nrRows_ + 1);
  if (anchorRow_ > nrRows_) anchorRow_ = nrRows_;
  ChangedSetup();
}

void TReportListView::Fill(std::string_view text) {
  PaintSuppressor quiet(*this);
  // Cell by cell, so that an empty text keeps the selection and order that
  // a clear of the array would drop, and check-box columns get their marker.
  const std::string marked = text.empty() ? std::string() : " " + std::string(text);
  for (int32_t r = 1; r <= nrRows_; ++r)
    for (int32_t c = 0; c <= nrCols_; ++c)
      array_->SetString(c, r, GetCheckedCol(c) ? std::string_view(marked) : text);
}

// Contents and column settings go back to defaults; the number of columns and rows stays.
void TReportListView::Clear() {
  array_->Clear();
  for (int32_t c = 1; c <= nrCols_; ++c) {
    colNames_[c] = DefaultColName(c);
    checked_[c] = 0;
    editable_[c] = 0;
  }
  sortCol_ = -1;
  Invalidate();
}

// The array keeps the displayed order apart from the stored order; column and direction are
// remembered here.
void TReportListView::Sort(int32_t col, bool ascending) {
  sortCol_ = col;
  sortAscending_ = ascending;
  array_->Sort(col, ascending);
  Invalidate();
}

// -1 means no sort column, as after Clear or loading.
void TReportListView::UnSort() {
  sortCol_ = -1;
  array_->UnSort();
  Invalidate();
}

// ---- selection -------------------------------------------------------------------------

bool TReportListView::GetRowSelect(int32_t row) const {
  // Rows outside 1..nrRows_ report unselected.
  return ValidRow(row) && (array_->RowAttrib(row) & kSelected) != 0;
}

// Neither checks the row nor notifies nor repaints; callers pass rows from 1 to nrRows_ and
// announce the change themselves. The array is written only when the bit changes.
void TReportListView::SetRowSelectQuiet(int32_t row, bool flag) {
  const uint8_t a = array_->RowAttrib(row);
  const uint8_t b =
      flag ? static_cast<uint8_t>(a | kSelected) : static_cast<uint8_t>(a & ~kSelected);
  if (a != b) array_->SetRowAttrib(row, b);
}

void TReportListView::SetAllRowsQuiet(bool flag) {
  for (int32_t r = 1; r <= nrRows_; ++r) SetRowSelectQuiet(r, flag);
}

// The single-row form checks the row and announces the change.
void TReportListView::SetRowSelect(int32_t row, bool flag) {
  if (!ValidRow(row)) return;
  SetRowSelectQuiet(row, flag);
  ChangedSelection();
  Invalidate();
}

bool TReportListView::GetColSelect(int32_t col) const {
  return ValidCol(col) && (array_->ColAttrib(col) & kSelected) != 0;
}

void TReportListView::SetColSelect(int32_t col, bool flag) {
  if (!ValidCol(col)) return;
  const uint8_t a = array_->ColAttrib(col);
  array_->SetColAttrib(
      col, flag ? static_cast<uint8_t>(a | kSelected) : static_cast<uint8_t>(a & ~kSelected));
  ChangedSelection();
  Invalidate();
}

// The suppressor's scope ends before the notification, so handlers see painting as it was before
// the call.
void TReportListView::SelectAllRows() {
  {
    PaintSuppressor quiet(*this);
    SetAllRowsQuiet(true);
  }
  ChangedSelection();
}

void TReportListView::DeselectAllRows() {
  {
    PaintSuppressor quiet(*this);
    SetAllRowsQuiet(false);
  }
  ChangedSelection();
}

void TReportListView::SelectAllColumns() {
  {
    PaintSuppressor quiet(*this);
    for (int32_t c = 1; c <= nrCols_; ++c)
      array_->SetColAttrib(c, static_cast<uint8_t>(array_->ColAttrib(c) | kSelected));
  }
  ChangedSelection();
}

void TReportListView::DeselectAllColumns() {
  {
    PaintSuppressor quiet(*this);
    for (int32_t c = 1; c <= nrCols_; ++c)
      array_->SetColAttrib(c, static_cast<uint8_t>(array_->ColAttrib(c) & ~kSelected));
  }
  ChangedSelection();
}

// 0 means none, since rows start at 1.
int32_t TReportListView::FirstSelectedRow() const {
  for (int32_t r = 1; r <= nrRows_; ++r)
    if (GetRowSelect(r)) return r;
  return 0;
}

int32_t TReportListView::FirstSelectedColumn() const {
  // 0 means no selected column, columns also starting at 1.
  for (int32_t c = 1; c <= nrCols_; ++c)
    if (GetColSelect(c)) return c;
  return 0;
}

// ---- notifications ------------------------------------------------------------------------

void TReportListView::Changed() {
  // Every notification is optional; no handler means nothing happens.
  if (OnChange) OnChange(this);
}

void TReportListView::ChangedSetup() {
  if (OnChangeSetup) OnChangeSetup(this);
}

void TReportListView::ChangedSelection() {
  if (OnSelectedChange) OnSelectedChange(this);
}

void TReportListView::CheckStateHasChanged(bool State, int32_t Col, int32_t Row) {
  if (OnCheckedChange) OnCheckedChange(this, State, Col, Row);
}

// Turning suppression off invalidates, so all changes made meanwhile are drawn at once.
void TReportListView::SetSuppressPaint(bool flag) {
  if (flag == suppressPaint_) return;
  suppressPaint_ = flag;
  if (!flag) Invalidate();
}

// ---- drawing ---------------------------------------------------------------------------------

void TReportListView::Paint() {
  // While suppressed nothing is drawn, not even the grid's lines.
  if (suppressPaint_) return;
  TDrawGrid::Paint();
}

std::string TReportListView::CutToWidth(TCanvas& c, const std::string& text, int32_t width) {
  // 6 pixels are the 3-pixel text margins on both sides.
  const int32_t avail = width - 6;
  const int32_t tw = c.TextWidth(text);
  if (tw <= avail || tw <= 0) return text;
  // Characters are estimated in proportion to the width, less 3 for the "...": 40 bytes measuring
  // 200 pixels in a 100-pixel cell give 40 * 94 / 200 - 3 = 15.8, so 16 bytes, cut back to a
  // character boundary, and at least the first character is kept.
  const double keep =
      std::nearbyint(static_cast<double>(text.size()) * avail / static_cast<double>(tw) - 3);
  const size_t n = keep < 1 ? 1 : std::min(text.size(), static_cast<size_t>(keep));
  return text.substr(0, std::max(Utf8CutLength(text, n), Utf8Next(text, 0))) + "...";
}

void TReportListView::DrawCell(int32_t ACol, int32_t ARow, TRect ARect, TGridDrawState AState) {
  TCanvas& c = Canvas();
  const TRect textClip{ARect.Left + 3, ARect.Top + 2, ARect.Right - 3, ARect.Bottom};
  // Header row: grid column ACol shows the name of view column ACol + 1.
  if (ARow == 0) {
    const std::string name = CutToWidth(c, GetColName(ACol + 1), ARect.Width());
    c.Brush().SetStyle(bsClear);
    c.TextRect(textClip, ARect.Left + 3, ARect.Top + 2, name);
    c.Brush().SetStyle(bsSolid);
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
    return;
  }
  const int32_t col = ACol + 1;
  std::string text = array_->GetString(col, ARow);
  TColor fg = colorText_;
  TColor bg = colorBkgdNormal_;
  // With a pattern of 2, rows 1 and 2 are shaded, 3 and 4 not, 5 and 6 shaded again.
  if (rowColPattern_ > 0 && ((ARow - 1) / rowColPattern_) % 2 == 0) bg = colorBkgdShaded_;
  // Colours are chosen in rising precedence: band shading, then column or row selection (both
  // together have their own pair), then the highlighted row or column; a disabled control greys
  // the text over all of them.
  const bool colSel = GetColSelect(col), rowSel = GetRowSelect(ARow);
  if (colSel && rowSel) {
    bg = colorSelBoth_;
    fg = colorSelBothText_;
  } else if (colSel) {
    bg = colorSelCol_;
    fg = colorSelColText_;
  } else if (rowSel) {
    bg = colorSelRow_;
    fg = colorSelRowText_;
  }
  bool bold = false;
  if (ARow == highRow_ || col == highCol_) {
    bg = colorHigh_;
    fg = colorHighText_;
    bold = highBold_;
  }
  if (!Enabled()) fg = clGrayText;
  c.Font().Assign(Font());
  if (bold) c.Font().SetStyle(c.Font().Style() + TFontStyles{fsBold});
  c.Font().SetColor(fg);
  text = CutToWidth(c, text, ARect.Width());

  // Where the grid draws no lines, the cell's fill covers the line's place.
  TRect fill = ARect;
  // Without vertical or horizontal lines the fill grows by one pixel to cover the line's place;
  // the clip is widened only on the edges where it meets the cell's own edge, and put back after
  // the fill.
  const TGridOptions opt = Options();
  if (!opt.Contains(goVertLine)) ++fill.Right;
  if (!opt.Contains(goHorzLine)) ++fill.Bottom;
  const bool clipped = c.Clipping();
  const TRect clip = c.ClipRect();
  if (clipped && fill != ARect) {
    TRect wider = clip;
    if (clip.Right == ARect.Right) wider.Right = fill.Right;
    if (clip.Bottom == ARect.Bottom) wider.Bottom = fill.Bottom;
    c.SetClipRect(wider);
  }
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(bg);
  c.FillRect(fill);
  if (clipped) c.SetClipRect(clip);

  c.Brush().SetStyle(bsClear);
  // Check-box cells: an 11-pixel box from Left + 4 to Left + 15, the text moved to Left + 19, and
  // a tick of two segments drawn three pixels thick.
  if (GetCheckedCol(col)) {
    const bool checked = !text.empty() && text[0] != ' ';
    if (!text.empty()) text.erase(0, 1);
    c.TextRect(textClip, ARect.Left + 19, ARect.Top + 1, text);
    c.Pen().SetStyle(psSolid);
    c.Pen().SetMode(pmCopy);
    c.Pen().SetWidth(1);
    c.Pen().SetColor(clBtnShadow);
    c.Rectangle(ARect.Left + 4, ARect.Top + 4, ARect.Left + 15, ARect.Top + 15);
    if (checked) {
      c.Pen().SetColor(clBlack);
      for (int32_t i = 0; i < 3; ++i) {
        c.MoveTo(ARect.Left + 6, ARect.Top + 8 + i);
        c.LineTo(ARect.Left + 9, ARect.Top + 11 + i);
        c.MoveTo(ARect.Left + 8, ARect.Top + 10 + i);
        c.LineTo(ARect.Left + 13, ARect.Top + 5 + i);
      }
    }
  } else {
    c.TextRect(textClip, ARect.Left + 3, ARect.Top + 1, text);
  }
  c.Brush().SetStyle(bsSolid);
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

// ---- editing
// -------------------------------------------------------------------------------------

bool TReportListView::SelectCell(int32_t ACol, int32_t ARow) {
  (void)ARow;
  // Editing follows the column's own flag, as a click does, so that keys do
  // not open the editor on columns that were not made editable.
  TGridOptions o = Options();
  // Grid column ACol is view column ACol + 1.
  if (GetColumnEditable(ACol + 1))
    o.Include(goEditing);
  else
    o.Exclude(goEditing);
  SetOptions(o);
  return true;
}

std::string TReportListView::GetEditText(int32_t ACol, int32_t ARow) {
  std::string s = array_->GetString(ACol + 1, ARow);
  // The handler may replace the text before it reaches the editor.
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, s);
  return s;
}

void TReportListView::SetEditText(int32_t ACol, int32_t ARow, const std::string& Value) {
  // Stored text is cut to kMaxTextLength.
  array_->SetString(ACol + 1, ARow, Utf8Cut(Value, kMaxTextLength));
  Invalidate();
  TDrawGrid::SetEditText(ACol + 1, ARow, Value);
}

// ---- mouse and keys
// --------------------------------------------------------------------------------

void TReportListView::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TDrawGrid::MouseDown(Button, Shift, X, Y);
  // DblClick gets no position, so the last mouse position is kept here.
  lastMouse_ = {X, Y};
}

void TReportListView::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TDrawGrid::MouseMove(Shift, X, Y);
  lastMouse_ = {X, Y};
}

void TReportListView::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // A release that ends a column drag is no header click.
  const bool wasSizing = GridState() == gsColSizing;
  // The state was read before the base call, which ends the column drag.
  TDrawGrid::MouseUp(Button, Shift, X, Y);
  // Only left-button releases inside the grid's drawn area count.
  if (Button != mbLeft || X < 1 || Y < 1 || X >= GridWidth() || Y >= GridHeight()) return;
  int32_t gc = -1, gr = -1;
  MouseToCell(X, Y, gc, gr);
  if (gc < 0 || gr < 0) return;
  const TRect cell = CellRect(gc, gr);
  if (gr >= 1) {
    PaintSuppressor quiet(*this);
    const int32_t col = gc + 1;
    TGridOptions o = Options();
    if (GetColumnEditable(col))
      o.Include(goEditing);
    else
      o.Exclude(goEditing);
    SetOptions(o);
    // A release within 18 pixels of the cell's left edge, over the box, toggles the check; an
    // empty cell becomes "X", checked, and the handler gets the new state.
    if (GetCheckedCol(col) && X - cell.Left < 18) {
      std::string s = array_->GetString(col, gr);
      bool state;
      if (s.empty()) {
        s = "X";
        state = true;
      } else {
        state = s[0] == ' ';
        s[0] = state ? 'X' : ' ';
      }
      array_->SetString(col, gr, s);
      CheckStateHasChanged(state, col, gr);
    }
    const int32_t r = Selection().Top;
    // Mode 1 selects only the clicked row. Mode 2: Shift selects from the anchor to the clicked
    // row, anchor 3 and row 7 giving rows 3 to 7; Ctrl toggles the row and moves the anchor; a
    // plain click selects the row alone and moves the anchor. Mode 0 leaves row selections alone.
    switch (rowSelectMode_) {
      case 1:
        SetAllRowsQuiet(false);
        SetRowSelectQuiet(r, true);
        ChangedSelection();
        break;
      case 2:
        if (Shift.Contains(ssShift)) {
          SetAllRowsQuiet(false);
          for (int32_t i = std::min(anchorRow_, r); i <= std::max(anchorRow_, r); ++i)
            SetRowSelectQuiet(i, true);
        } else {
          anchorRow_ = r;
          if (Shift.Contains(ssCtrl)) {
            SetRowSelectQuiet(r, !GetRowSelect(r));
          } else {
            SetAllRowsQuiet(false);
            SetRowSelectQuiet(r, true);
          }
        }
        ChangedSelection();
        break;
      default:
        break;
    }
    return;
  }
  if (!sortEnabled_ || wasSizing) return;
  // Clicks within 4 pixels of a column edge belong to sizing and the double-click width, not to
  // sorting.
  if (X - cell.Left <= 4 || cell.Right - X <= 4) return;
  const TCursor before = Screen().Cursor();
  Screen().SetCursor(crHourGlass);
  const TGridRect sel = Selection();
  // The stored row behind the selected displayed row is noted, so after the sort the selection
  // moves to where that row went.
  const int32_t physical = array_->GetSortOrder(sel.Top);
  // Each header click flips the direction, shared by all columns.
  headerSortAscending_ = !headerSortAscending_;
  Sort(gc + 1, headerSortAscending_);
  for (int32_t q = 1; q <= nrRows_; ++q) {
    if (array_->GetSortOrder(q) == physical) {
      SetSelection({sel.Left, q, sel.Right, q});
      break;
    }
  }
  Screen().SetCursor(before);
}

void TReportListView::DblClick() {
  int32_t gc = -1, gr = -1;
  MouseToCell(lastMouse_.X, lastMouse_.Y, gc, gr);
  if (gr == 0 && gc >= 0) {
    const TRect cell = CellRect(gc, gr);
    const int32_t x = lastMouse_.X;
    if (x - cell.Left <= 4 || cell.Right - x <= 4) {
      // Near a header edge: left half means the column left of the border (view column gc), right
      // half this column (view column gc + 1); zero-width columns to the left are passed over,
      // down to column 1.
      int32_t k = x < (cell.Left + cell.Right) / 2 ? gc : gc + 1;
      while (k >= 2 && GetColWidths(k) <= 0) --k;
      AutoColWidth(k, true, 0);
      return;
    }
  }
  TDrawGrid::DblClick();
}

void TReportListView::KeyDown(uint16_t& Key, TShiftState Shift) {
  TDrawGrid::KeyDown(Key, Shift);
  // Only navigation keys change the row selection; all others return.
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
      break;
    default:
      return;
  }
  {
    // Whatever rowSelectMode_ is, navigation leaves the cursor row as the one selected row.
    PaintSuppressor quiet(*this);
    SetAllRowsQuiet(false);
    SetRowSelectQuiet(Selection().Top, true);
  }
  ChangedSelection();
}

void TReportListView::KeyPress(char& Key) {
  // Kept before the base call, which may change Key.
  const char pressed = Key;
  TDrawGrid::KeyPress(Key);
  // Only Enter advances: the grid also turns the first typed character of
  // an edit into a null key, which must not move on.
  if (autoAdvance_ && pressed == '\r') {
    // Moving on goes through KeyDown, so the row selection follows the cursor as with the arrow
    // key.
    uint16_t down = VK_DOWN;
    KeyDown(down, {});
  }
}

void RegisterReportListView() {
  // Registers the view in the "VRX" component group under its class name.
  vrx::RegisterComponents("VRX", {vrx::ComponentClass<TReportListView>("TReportListView")});
}

}  // namespace vrx::grids
