// The grid: layout of fixed and scrolling cells, painting, selection by
// mouse and keys, column and row sizing, scroll bars and the in-place editor.
#include "vrx/host/Grids.h"

#include <algorithm>

#include "vrx/host/Forms.h"
#include "vrx/host/qt/Widgets_internal.h"

namespace vrx {

namespace detail {
// Computed afresh by Layout from the control size, border, scroll bar setting and cell sizes;
// nothing is cached. The bars get visibility and bounds here, while their ranges are filled in
// later by FillScrollBars.
struct GridLayout {
  TRect inner;  // inside the border
  TRect area;   // where cells are drawn (inner minus scroll bars)
  ScrollBar hbar, vbar;
};
}  // namespace detail

using detail::GridLayout;
using detail::ScrollBar;

namespace {
int32_t Span(int32_t size, int32_t line) {
  return size > 0 ? size + line : 0;
}
}  // namespace

// ---- TInplaceEdit -------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TCustomGrid* AGrid) : TCustomEdit(nullptr), grid_(AGrid) {
  // The editor stays hidden until ShowEditor places it over a cell, and it has no border so it
  // fits inside the cell.
  SetBorderStyle(bsNone);
  SetAutoSelect(true);
  SetVisible(false);
  SetTabStop(false);  // the grid hands the focus to its editor; Tab passes it by
}

// The grid sees every key first. A key it zeroes, because it used it for navigation, never reaches
// the edit.
void TInplaceEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  grid_->EditorKeyDown(Key, Shift);
  if (Key != 0) TCustomEdit::KeyDown(Key, Shift);
}

// Characters go through the grid first in the same way. EditorKeyPress zeroes the ones the edit
// must not insert.
void TInplaceEdit::KeyPress(char& Key) {
  grid_->EditorKeyPress(Key);
  if (Key != 0) TCustomEdit::KeyPress(Key);
}

bool TInplaceEdit::WantsTabKey() const {
  return grid_->WantsTabKey();
}

bool TCustomGrid::WantsTabKey() const {
  return options_.Contains(goTabs);
}

void TInplaceEdit::DoExit() {
  TCustomEdit::DoExit();
  // The edit finishes its own exit first; then the grid decides whether to commit and hide.
  grid_->EditorExit();
}

void TCustomGrid::EditorKeyDown(uint16_t& Key, TShiftState Shift) {
  // Decides which keys leave the editor for grid navigation. Up, Down, Page Up, Page Down and
  // Escape always go; Tab goes unless Alt is held.
  bool forward = false;
  // Left, Home, Right and End leave the editor only with goAlwaysShowEditor, and then only when
  // Ctrl is held, when the caret sits at that end with nothing selected, or when all the text is
  // selected. Example: with "abc", the caret at 3 and no selection, Right moves to the next cell.
  // With empty text, all three tests are true.
  bool edgeMoves = options_.Contains(goAlwaysShowEditor);
  bool ctrl = Shift.Contains(ssCtrl);
  int32_t len = editor_->GetTextLen();
  bool atLeft = editor_->SelLength() == 0 && editor_->CaretPos() == 0;
  bool atRight = editor_->SelLength() == 0 && editor_->CaretPos() == len;
  bool all = editor_->SelLength() == len;
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
      forward = true;
      break;
    case VK_TAB:
      forward = !Shift.Contains(ssAlt);
      break;
    case VK_LEFT:
    case VK_HOME:
      forward = edgeMoves && (ctrl || atLeft || all);
      break;
    case VK_RIGHT:
    case VK_END:
      forward = edgeMoves && (ctrl || atRight || all);
      break;
    default:
      break;
  }
  // A forwarded key goes to the grid's KeyDown and is then zeroed, so the edit does not also move
  // its caret.
  if (forward) {
    KeyDown(Key, Shift);
    Key = 0;
  }
}

void TCustomGrid::EditorKeyPress(char& Key) {
  // The grid's KeyPress runs first; it handles Enter by committing or hiding.
  KeyPress(Key);
  // Tab, Escape and Enter are dropped so that the edit never inserts them. A printable character
  // that CanEditAcceptKey rejects is dropped too.
  if (Key == '\t' || Key == 0x1B || Key == '\r') {
    Key = 0;
  } else if (static_cast<unsigned char>(Key) >= 32 && !CanEditAcceptKey(Key)) {
    Key = 0;
  }
}

void TCustomGrid::EditorExit() {
  if (!editorShown_) return;
  TForm* f = GetParentForm(this);
  // Focus passing from the editor to the grid itself is not an exit, so nothing is committed or
  // hidden here.
  if (f && f->ActiveControl() == this) return;  // the grid itself took the focus
  UpdateText();
  // The text is committed in every case. The editor closes unless goAlwaysShowEditor keeps it
  // open.
  if (!options_.Contains(goAlwaysShowEditor)) HideEditor();
}

// ---- TCustomGrid: shape ---------------------------------------------------------

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  // The grid starts at 5×5. colTotals_ and rowTotals_ must always mirror colWidths_ and
  // rowHeights_: each change removes the old size with a count of -1 and adds the new one.
  colWidths_.assign(5, defaultColWidth_);
  rowHeights_.assign(5, defaultRowHeight_);
  colTotals_.Add(defaultColWidth_, 5);
  rowTotals_.Add(defaultRowHeight_, 5);
  SetColor(clWindow);
  SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() {
  // The editor is destroyed first, while grid_ still refers to a complete grid.
  editor_.reset();
}

void TCustomGrid::SetColCount(int32_t Value) {
  // Counts below 1 become 1.
  Value = std::max(Value, 1);
  if (Value == ColCount()) return;
  int32_t oldCols = ColCount();
  // Removed columns leave the totals before the resize; added columns enter at the default width.
  for (int32_t i = Value; i < oldCols; ++i) colTotals_.Add(colWidths_[static_cast<size_t>(i)], -1);
  colWidths_.resize(static_cast<size_t>(Value), defaultColWidth_);
  if (Value > oldCols) colTotals_.Add(defaultColWidth_, Value - oldCols);
  // At least one scrolling column always remains: 1 fixed column with SetColCount(1) drops to 0
  // fixed.
  if (fixedCols_ >= Value) fixedCols_ = Value - 1;
  current_.X = std::clamp(current_.X, fixedCols_, Value - 1);
  anchor_.X = std::clamp(anchor_.X, fixedCols_, Value - 1);
  // An editor on a removed column is closed without committing its text. editorShown_ is cleared
  // directly instead of through HideEditor.
  if (editorShown_ && editCell_.X >= Value) {
    editorShown_ = false;
    editor_->SetVisible(false);
  }
  ClampTopLeft();
  // SizeChanged receives the old counts.
  SizeChanged(oldCols, RowCount());
  UpdateEditorBounds();
  Invalidate();
}

void TCustomGrid::SetRowCount(int32_t Value) {
  // Same steps as SetColCount, applied to rows.
  Value = std::max(Value, 1);
  if (Value == RowCount()) return;
  int32_t oldRows = RowCount();
  for (int32_t i = Value; i < oldRows; ++i) rowTotals_.Add(rowHeights_[static_cast<size_t>(i)], -1);
  rowHeights_.resize(static_cast<size_t>(Value), defaultRowHeight_);
  if (Value > oldRows) rowTotals_.Add(defaultRowHeight_, Value - oldRows);
  if (fixedRows_ >= Value) fixedRows_ = Value - 1;
  current_.Y = std::clamp(current_.Y, fixedRows_, Value - 1);
  anchor_.Y = std::clamp(anchor_.Y, fixedRows_, Value - 1);
  if (editorShown_ && editCell_.Y >= Value) {
    editorShown_ = false;
    editor_->SetVisible(false);
  }
  ClampTopLeft();
  SizeChanged(ColCount(), oldRows);
  UpdateEditorBounds();
  Invalidate();
}

void TCustomGrid::SetFixedCols(int32_t Value) {
  // The fixed count must leave at least one scrolling column, so values from 0 to ColCount() - 1
  // are accepted.
  if (Value < 0 || Value >= ColCount())
    throw EInvalidGridOperation("Fixed column count " + std::to_string(Value) +
                                " must be less than column count " + std::to_string(ColCount()));
  if (Value == fixedCols_) return;
  fixedCols_ = Value;
  // Raising the fixed count pushes the current cell, the anchor and the first scrolling column out
  // of the fixed area.
  current_.X = std::max(current_.X, Value);
  anchor_.X = std::max(anchor_.X, Value);
  leftCol_ = std::max(leftCol_, Value);
  ClampTopLeft();
  UpdateEditorBounds();
  Invalidate();
}

void TCustomGrid::SetFixedRows(int32_t Value) {
  // Same rules as SetFixedCols, applied to rows.
  if (Value < 0 || Value >= RowCount())
    throw EInvalidGridOperation("Fixed row count " + std::to_string(Value) +
                                " must be less than row count " + std::to_string(RowCount()));
  if (Value == fixedRows_) return;
  fixedRows_ = Value;
  current_.Y = std::max(current_.Y, Value);
  anchor_.Y = std::max(anchor_.Y, Value);
  topRow_ = std::max(topRow_, Value);
  ClampTopLeft();
  UpdateEditorBounds();
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int32_t Value) {
  // Every column takes the new default width, individual widths are lost, and the totals are
  // rebuilt from scratch.
  Value = std::max(Value, 0);
  defaultColWidth_ = Value;
  std::fill(colWidths_.begin(), colWidths_.end(), Value);
  colTotals_ = {};
  colTotals_.Add(Value, ColCount());
  ClampTopLeft();
  ColWidthsChanged();
  UpdateEditorBounds();
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int32_t Value) {
  // As with SetDefaultColWidth, every row takes the new height and the totals are rebuilt.
  Value = std::max(Value, 0);
  defaultRowHeight_ = Value;
  std::fill(rowHeights_.begin(), rowHeights_.end(), Value);
  rowTotals_ = {};
  rowTotals_.Add(Value, RowCount());
  ClampTopLeft();
  RowHeightsChanged();
  UpdateEditorBounds();
  Invalidate();
}

int32_t TCustomGrid::ColWidths(int32_t Index) const {
  // An index out of range reads as 0 rather than failing.
  return Index >= 0 && Index < ColCount() ? colWidths_[static_cast<size_t>(Index)] : 0;
}

int32_t TCustomGrid::RowHeights(int32_t Index) const {
  return Index >= 0 && Index < RowCount() ? rowHeights_[static_cast<size_t>(Index)] : 0;
}

void TCustomGrid::SetColWidths(int32_t Index, int32_t Value) {
  // An index out of range is ignored. Negative widths become 0, and width 0 hides the column.
  if (Index < 0 || Index >= ColCount()) return;
  Value = std::max(Value, 0);
  if (colWidths_[static_cast<size_t>(Index)] == Value) return;
  // The old width leaves the totals before the new one enters, which keeps them in step with
  // colWidths_.
  colTotals_.Add(colWidths_[static_cast<size_t>(Index)], -1);
  colTotals_.Add(Value);
  colWidths_[static_cast<size_t>(Index)] = Value;
  ClampTopLeft();
  ColWidthsChanged();
  UpdateEditorBounds();
  Invalidate();
}

void TCustomGrid::SetRowHeights(int32_t Index, int32_t Value) {
  // Same rules as SetColWidths: a height of 0 hides the row.
  if (Index < 0 || Index >= RowCount()) return;
  Value = std::max(Value, 0);
  if (rowHeights_[static_cast<size_t>(Index)] == Value) return;
  rowTotals_.Add(rowHeights_[static_cast<size_t>(Index)], -1);
  rowTotals_.Add(Value);
  rowHeights_[static_cast<size_t>(Index)] = Value;
  ClampTopLeft();
  RowHeightsChanged();
  UpdateEditorBounds();
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(int32_t Value) {
  // The line width is clamped to 0 through 100.
  Value = std::clamp(Value, 0, 100);
  if (Value == gridLineWidth_) return;
  gridLineWidth_ = Value;
  ClampTopLeft();
  UpdateEditorBounds();
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor Value) {
  if (Value == fixedColor_) return;
  fixedColor_ = Value;
  Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions Value) {
  if (Value == options_) return;
  options_ = Value;
  // Turning off range selection collapses the selection onto the current cell.
  if (!options_.Contains(goRangeSelect)) anchor_ = current_;
  // An open editor that the new options forbid is closed, which commits its text. A focused grid
  // that gains goAlwaysShowEditor opens one.
  if (editorShown_ && !CanEditShow()) HideEditor();
  if (options_.Contains(goAlwaysShowEditor) && CanEditShow() && !editorShown_ && Focused())
    ShowEditor();
  ClampTopLeft();
  UpdateEditorBounds();
  Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value) {
  if (Value == scrollBars_) return;
  scrollBars_ = Value;
  ClampTopLeft();
  UpdateEditorBounds();
  Invalidate();
}

void TCustomGrid::SetBorderStyle(TBorderStyle Value) {
  if (Value == borderStyle_) return;
  borderStyle_ = Value;
  ClampTopLeft();
  UpdateEditorBounds();
  Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool Value) {
  if (Value == defaultDrawing_) return;
  defaultDrawing_ = Value;
  Invalidate();
}

// ---- layout -------------------------------------------------------------------

void TCustomGrid::Layout(GridLayout& g) {
  // A single border takes 2 pixels on each side.
  int32_t b = borderStyle_ == bsSingle ? 2 : 0;
  g.inner = {b, b, std::max(b, Width() - b), std::max(b, Height() - b)};
  // lwH is the width of the lines between columns, and lwV the width of the lines between rows. A
  // line's width is counted whenever either the fixed or the normal lines of that direction are
  // on. The spacing is therefore the same whether or not a given line is painted; PaintCells fills
  // an unpainted line with the cell colour.
  int32_t lwH =
      options_.Contains(goVertLine) || options_.Contains(goFixedVertLine) ? gridLineWidth_ : 0;
  int32_t lwV =
      options_.Contains(goHorzLine) || options_.Contains(goFixedHorzLine) ? gridLineWidth_ : 0;
  int64_t fixedW = 0, fixedH = 0;
  for (int32_t i = 0; i < fixedCols_; ++i) fixedW += Span(colWidths_[static_cast<size_t>(i)], lwH);
  for (int32_t i = 0; i < fixedRows_; ++i) fixedH += Span(rowHeights_[static_cast<size_t>(i)], lwV);
  const int64_t scrollW = colTotals_.Span(lwH) - fixedW;
  const int64_t scrollH = rowTotals_.Span(lwV) - fixedH;
  bool allowH = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
  bool allowV = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
  bool needH = false, needV = false;
  // Two passes are needed because showing one bar takes room from the other axis. Take 300 inner
  // pixels, content 295 wide and a vertical bar that has just become needed: the second pass sees
  // only 300 minus the bar size across and may add the horizontal bar too.
  for (int pass = 0; pass < 2; ++pass) {
    int64_t availW = g.inner.Width() - (needV ? detail::kScrollBarSize : 0);
    int64_t availH = g.inner.Height() - (needH ? detail::kScrollBarSize : 0);
    needH = allowH && fixedW + scrollW > availW;
    needV = allowV && fixedH + scrollH > availH;
  }
  // The cell area is never inverted, even when the bars are wider than the control.
  g.area = {g.inner.Left, g.inner.Top,
            std::max(g.inner.Left, g.inner.Right - (needV ? detail::kScrollBarSize : 0)),
            std::max(g.inner.Top, g.inner.Bottom - (needH ? detail::kScrollBarSize : 0))};
  g.hbar.Vertical = false;
  g.hbar.Visible = needH;
  // The horizontal bar lies below the area and the vertical bar to its right; Paint fills the
  // square between them.
  g.hbar.Bounds = {g.area.Left, g.area.Bottom, g.area.Right, g.inner.Bottom};
  g.vbar.Vertical = true;
  g.vbar.Visible = needV;
  g.vbar.Bounds = {g.area.Right, g.area.Top, g.inner.Right, g.area.Bottom};
}

// The largest TopRow (LeftCol) that still fills the view: the rows after it
// fit wholly, so scrolling stops with the last row at the bottom.
int32_t TCustomGrid::MaxTopLeft(bool horz) {
  GridLayout g;
  Layout(g);
  const auto& sizes = horz ? colWidths_ : rowHeights_;
  int32_t fixed = horz ? fixedCols_ : fixedRows_;
  int32_t n = static_cast<int32_t>(sizes.size());
  int32_t lw =
      horz ? (options_.Contains(goVertLine) || options_.Contains(goFixedVertLine) ? gridLineWidth_
                                                                                  : 0)
           : (options_.Contains(goHorzLine) || options_.Contains(goFixedHorzLine) ? gridLineWidth_
                                                                                  : 0);
  int64_t avail = horz ? g.area.Width() : g.area.Height();
  for (int32_t i = 0; i < fixed; ++i) avail -= Span(sizes[static_cast<size_t>(i)], lw);
  // The walk starts from the last entry and moves back while the previous one still fits in the
  // room left after the fixed entries. Take 100 pixels of room and rows of 30 with 1-pixel lines:
  // 31 + 31 + 31 = 93 fits, and a fourth would make 124, so top becomes n - 3.
  int32_t top = n - 1;
  int64_t used = Span(sizes[static_cast<size_t>(top)], lw);
  while (top - 1 >= fixed && used + Span(sizes[static_cast<size_t>(top - 1)], lw) <= avail) {
    --top;
    used += Span(sizes[static_cast<size_t>(top)], lw);
  }
  // Hidden entries in front of the first shown one do not count as a step.
  while (top > fixed && sizes[static_cast<size_t>(top - 1)] == 0 && used <= avail) --top;
  return std::max(top, fixed);
}

void TCustomGrid::ClampTopLeft() {
  // Keeps the first scrolling column and row between the fixed count and the largest useful value.
  // Callers repaint and move the editor themselves; only the notification is sent here, and only
  // when something changed.
  int32_t l = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, MaxTopLeft(true)));
  int32_t t = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, MaxTopLeft(false)));
  if (l != leftCol_ || t != topRow_) {
    leftCol_ = l;
    topRow_ = t;
    TopLeftChanged();
  }
}

// Gives the pixel start and end of one entry along an axis. It returns false when the index is out
// of range, scrolled off in front of the view, starting at or past the area's end, or hidden.
bool TCustomGrid::AxisPos(bool horz, int32_t index, int32_t& start, int32_t& end) {
  GridLayout g;
  Layout(g);
  const auto& sizes = horz ? colWidths_ : rowHeights_;
  int32_t fixed = horz ? fixedCols_ : fixedRows_;
  int32_t first = horz ? leftCol_ : topRow_;
  int32_t n = static_cast<int32_t>(sizes.size());
  int32_t lw =
      horz ? (options_.Contains(goVertLine) || options_.Contains(goFixedVertLine) ? gridLineWidth_
                                                                                  : 0)
           : (options_.Contains(goHorzLine) || options_.Contains(goFixedHorzLine) ? gridLineWidth_
                                                                                  : 0);
  int32_t areaStart = horz ? g.area.Left : g.area.Top;
  int32_t areaEnd = horz ? g.area.Right : g.area.Bottom;
  if (index < 0 || index >= n) return false;
  int64_t pos = areaStart;
  if (index < fixed) {
    for (int32_t i = 0; i < index; ++i) pos += Span(sizes[static_cast<size_t>(i)], lw);
  } else {
    if (index < first) return false;
    for (int32_t i = 0; i < fixed; ++i) pos += Span(sizes[static_cast<size_t>(i)], lw);
    // The walk stops once it passes the area, so its cost is bounded by the view, not by the grid.
    for (int32_t i = first; i < index && pos < areaEnd; ++i)
      pos += Span(sizes[static_cast<size_t>(i)], lw);
  }
  if (pos >= areaEnd || sizes[static_cast<size_t>(index)] <= 0) return false;
  start = static_cast<int32_t>(pos);
  // end is not clipped to the area, so a column cut off by the right edge reports its full width.
  end = static_cast<int32_t>(std::min<int64_t>(pos + sizes[static_cast<size_t>(index)], INT32_MAX));
  return true;
}

// The inverse of AxisPos. A point on an entry or on its trailing line belongs to that entry.
// Hidden entries span nothing and so are never hit. A point past the last entry, or outside the
// area, gives -1.
int32_t TCustomGrid::AxisIndexAt(bool horz, int32_t p) {
  GridLayout g;
  Layout(g);
  const auto& sizes = horz ? colWidths_ : rowHeights_;
  int32_t fixed = horz ? fixedCols_ : fixedRows_;
  int32_t first = horz ? leftCol_ : topRow_;
  int32_t n = static_cast<int32_t>(sizes.size());
  int32_t lw =
      horz ? (options_.Contains(goVertLine) || options_.Contains(goFixedVertLine) ? gridLineWidth_
                                                                                  : 0)
           : (options_.Contains(goHorzLine) || options_.Contains(goFixedHorzLine) ? gridLineWidth_
                                                                                  : 0);
  int32_t areaStart = horz ? g.area.Left : g.area.Top;
  int32_t areaEnd = horz ? g.area.Right : g.area.Bottom;
  if (p < areaStart || p >= areaEnd) return -1;
  int64_t pos = areaStart;
  for (int32_t i = 0; i < fixed; ++i) {
    int64_t next = pos + Span(sizes[static_cast<size_t>(i)], lw);
    if (p < next) return i;
    pos = next;
  }
  for (int32_t i = first; i < n && pos < areaEnd; ++i) {
    int64_t next = pos + Span(sizes[static_cast<size_t>(i)], lw);
    if (p < next) return i;
    pos = next;
  }
  return -1;
}

// The cell excludes its grid lines and is clipped to the area. It is empty when the cell is
// hidden, scrolled off or outside the view.
TRect TCustomGrid::CellRect(int32_t ACol, int32_t ARow) {
  int32_t x0, x1, y0, y1;
  if (!AxisPos(true, ACol, x0, x1) || !AxisPos(false, ARow, y0, y1)) return {};
  GridLayout g;
  Layout(g);
  return IntersectRect({x0, y0, x1, y1}, g.area);
}

// Either coordinate missing gives (-1, -1) for both.
TGridCoord TCustomGrid::MouseCoord(int32_t X, int32_t Y) {
  int32_t c = AxisIndexAt(true, X), r = AxisIndexAt(false, Y);
  if (c < 0 || r < 0) return {-1, -1};
  return {c, r};
}

void TCustomGrid::MouseToCell(int32_t X, int32_t Y, int32_t& ACol, int32_t& ARow) {
  TGridCoord g = MouseCoord(X, Y);
  ACol = g.X;
  ARow = g.Y;
}

// Counts scrolling columns that show wholly, from the first shown one onward. Hidden columns are
// skipped, and the first column cut off by the edge ends the count. Fixed columns are not counted.
int32_t TCustomGrid::VisibleColCount() {
  GridLayout g;
  Layout(g);
  int32_t count = 0, s, e;
  for (int32_t i = leftCol_; i < ColCount(); ++i) {
    if (colWidths_[static_cast<size_t>(i)] == 0) continue;
    if (!AxisPos(true, i, s, e) || e > g.area.Right) break;
    ++count;
  }
  return count;
}

// Same as VisibleColCount, applied to rows.
int32_t TCustomGrid::VisibleRowCount() {
  GridLayout g;
  Layout(g);
  int32_t count = 0, s, e;
  for (int32_t i = topRow_; i < RowCount(); ++i) {
    if (rowHeights_[static_cast<size_t>(i)] == 0) continue;
    if (!AxisPos(false, i, s, e) || e > g.area.Bottom) break;
    ++count;
  }
  return count;
}

int32_t TCustomGrid::GridWidth() {
  GridLayout g;
  Layout(g);
  int32_t lw =
      options_.Contains(goVertLine) || options_.Contains(goFixedVertLine) ? gridLineWidth_ : 0;
  // Scans from the last column backward for one that AxisPos places. A placed scrolling column, or
  // the last column, ends the scan. The result never passes the area's right edge.
  int32_t right = g.area.Left, s, e;
  for (int32_t i = ColCount() - 1; i >= 0; --i) {
    if (AxisPos(true, i, s, e)) {
      right = e + lw;
      if (i >= fixedCols_ || i == ColCount() - 1) break;
    }
  }
  return std::min(right, g.area.Right);
}

int32_t TCustomGrid::GridHeight() {
  GridLayout g;
  Layout(g);
  int32_t lw =
      options_.Contains(goHorzLine) || options_.Contains(goFixedHorzLine) ? gridLineWidth_ : 0;
  int32_t bottom = g.area.Top, s, e;
  for (int32_t i = RowCount() - 1; i >= 0; --i) {
    if (AxisPos(false, i, s, e)) {
      bottom = e + lw;
      if (i >= fixedRows_ || i == RowCount() - 1) break;
    }
  }
  return std::min(bottom, g.area.Bottom);
}

// ---- scrolling ----------------------------------------------------------------

void TCustomGrid::SetTopLeft(int32_t ALeft, int32_t ATop) {
  // Both values are clamped as in ClampTopLeft; nothing happens when neither changes.
  int32_t l = std::clamp(ALeft, fixedCols_, std::max(fixedCols_, MaxTopLeft(true)));
  int32_t t = std::clamp(ATop, fixedRows_, std::max(fixedRows_, MaxTopLeft(false)));
  if (l == leftCol_ && t == topRow_) return;
  leftCol_ = l;
  topRow_ = t;
  // The editor follows its cell, the grid repaints, and only then are listeners told.
  UpdateEditorBounds();
  Invalidate();
  TopLeftChanged();
}

void TCustomGrid::SetTopRow(int32_t Value) {
  SetTopLeft(leftCol_, Value);
}
void TCustomGrid::SetLeftCol(int32_t Value) {
  SetTopLeft(Value, topRow_);
}

void TCustomGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TCustomGrid::ScrollInView(int32_t ACol, int32_t ARow) {
  GridLayout g;
  Layout(g);
  // The first scrolling index from `from` on that shows `index` wholly,
  // found by walking back from `index`: the cost is that of the view, not
  // of the grid, so jumps in long grids stay cheap.
  auto firstShowing = [&](bool horz, int32_t from, int32_t index) {
    const auto& sizes = horz ? colWidths_ : rowHeights_;
    const int32_t fixed = horz ? fixedCols_ : fixedRows_;
    const int32_t lw =
        horz ? (options_.Contains(goVertLine) || options_.Contains(goFixedVertLine) ? gridLineWidth_
                                                                                    : 0)
             : (options_.Contains(goHorzLine) || options_.Contains(goFixedHorzLine) ? gridLineWidth_
                                                                                    : 0);
    // The target's own size is counted without its line, so its trailing line need not fit. With
    // 100 pixels of room, widths of 30, lines of 1, left 3 and target 10, the sum goes 30, 61, 92,
    // and the new first column is 8.
    int64_t avail = horz ? g.area.Width() : g.area.Height();
    for (int32_t i = 0; i < fixed; ++i) avail -= Span(sizes[static_cast<size_t>(i)], lw);
    const int32_t size = sizes[static_cast<size_t>(index)];
    if (size <= 0 || size > avail) return index;  // it never shows wholly
    int64_t used = size;
    int32_t first = index;
    while (first - 1 >= from && used + Span(sizes[static_cast<size_t>(first - 1)], lw) <= avail) {
      --first;
      used += Span(sizes[static_cast<size_t>(first)], lw);
    }
    return first;
  };
  int32_t l = leftCol_, t = topRow_;
  // Fixed or out-of-range targets leave that axis alone. A target in front of the view becomes its
  // first entry. A target after it gets the smallest first entry, no earlier than the current one,
  // that shows it wholly; one already in view therefore leaves the view unchanged.
  if (ACol >= fixedCols_ && ACol < ColCount()) {
    if (ACol < l)
      l = ACol;
    else if (l < ACol)
      l = firstShowing(true, l, ACol);
  }
  if (ARow >= fixedRows_ && ARow < RowCount()) {
    if (ARow < t)
      t = ARow;
    else if (t < ARow)
      t = firstShowing(false, t, ARow);
  }
  SetTopLeft(l, t);
}

// ---- current cell and selection ---------------------------------------------

TGridRect TCustomGrid::Selection() const {
  // The selection is the normalized rectangle between the anchor and the current cell.
  TGridRect r{std::min(anchor_.X, current_.X), std::min(anchor_.Y, current_.Y),
              std::max(anchor_.X, current_.X), std::max(anchor_.Y, current_.Y)};
  // Row selection always spans every scrolling column.
  if (options_.Contains(goRowSelect)) {
    r.Left = fixedCols_;
    r.Right = ColCount() - 1;
  }
  return r;
}

void TCustomGrid::SetSelection(const TGridRect& Value) {
  // Value.Left and Value.Top become the anchor, Value.Right and Value.Bottom the current cell, all
  // clamped to scrolling cells. This path neither scrolls nor asks SelectCell.
  auto cx = [&](int32_t v) { return std::clamp(v, fixedCols_, ColCount() - 1); };
  auto cy = [&](int32_t v) { return std::clamp(v, fixedRows_, RowCount() - 1); };
  TGridRect old = Selection();
  // Open editor text is committed before the move and reloaded for the new current cell
  // afterwards.
  if (editorShown_) UpdateText();
  anchor_ = {cx(Value.Left), cy(Value.Top)};
  current_ = {cx(Value.Right), cy(Value.Bottom)};
  if (!options_.Contains(goRangeSelect)) anchor_ = current_;
  SelectionChanged(old);
  if (editorShown_) ShowEditor();
}

void TCustomGrid::SetCol(int32_t Value) {
  FocusCell(Value, current_.Y, true);
}
void TCustomGrid::SetRow(int32_t Value) {
  FocusCell(current_.X, Value, true);
}

void TCustomGrid::FocusCell(int32_t ACol, int32_t ARow, bool MoveAnchor) {
  // Fixed or out-of-range cells are ignored here rather than clamped.
  if (ACol < fixedCols_ || ACol >= ColCount() || ARow < fixedRows_ || ARow >= RowCount()) return;
  MoveColRow(ACol, ARow, MoveAnchor, true);
}

void TCustomGrid::MoveColRow(int32_t ACol, int32_t ARow, bool MoveAnchor, bool Show) {
  // Unlike FocusCell, this clamps out-of-range targets into the scrolling cells.
  ACol = std::clamp(ACol, fixedCols_, ColCount() - 1);
  ARow = std::clamp(ARow, fixedRows_, RowCount() - 1);
  bool moves = ACol != current_.X || ARow != current_.Y;
  // SelectCell can veto only a real move. Re-selecting the current cell still updates the anchor.
  if (moves && !SelectCell(ACol, ARow)) return;
  TGridRect old = Selection();
  // UpdateText writes to editCell_, so the old cell gets its text. ShowEditor then reopens the
  // editor on the new cell.
  if (moves && editorShown_) UpdateText();
  current_ = {ACol, ARow};
  if (MoveAnchor || !options_.Contains(goRangeSelect)) anchor_ = current_;
  if (Show) ScrollInView(ACol, ARow);
  SelectionChanged(old);
  if (moves && editorShown_) ShowEditor();
}

// By default the whole grid repaints. The old selection is available to overrides that repaint
// less.
void TCustomGrid::SelectionChanged(const TGridRect& oldSel) {
  (void)oldSel;
  Invalidate();
}

bool TCustomGrid::SelectCell(int32_t, int32_t) {
  return true;
}

// ---- repainting ---------------------------------------------------------------

void TCustomGrid::InvalidateRect(const TRect& r) {
  // Paints only r, and paints it now. partial_ makes Paint clip everything to partialRect_.
  if (r.IsEmpty()) return;
  // When a full paint is already due, or the control has no size, an ordinary Invalidate is
  // enough.
  if (NeedsPaint() || Width() <= 0 || Height() <= 0) {
    Invalidate();  // a full paint is coming anyway
    return;
  }
  TCanvas& c = TControl::Canvas();
  // The canvas is reset so that this paint starts from the same mapping, clip and font as a full
  // paint would.
  c.ResetMapping();
  c.ClearClipRect();
  c.Font().Assign(Font());
  partial_ = true;
  partialRect_ = r;
  try {
    Paint();
  } catch (...) {
    partial_ = false;
    c.ClearClipRect();
    throw;
  }
  partial_ = false;
  c.ClearClipRect();
  detail::PictureChanged(this);
}

void TCustomGrid::InvalidateCell(int32_t ACol, int32_t ARow) {
  TRect r = CellRect(ACol, ARow);
  if (r.IsEmpty()) return;
  // The rectangle grows by the line width so that the cell's right and bottom lines repaint as
  // well.
  r.Right += gridLineWidth_;
  r.Bottom += gridLineWidth_;
  InvalidateRect(r);
}

void TCustomGrid::InvalidateCol(int32_t ACol) {
  int32_t s, e;
  if (!AxisPos(true, ACol, s, e)) return;
  // The column repaints over the control's full height, fixed rows included; InvalidateRow does
  // the same across the width.
  InvalidateRect({s, 0, e + gridLineWidth_, Height()});
}

void TCustomGrid::InvalidateRow(int32_t ARow) {
  int32_t s, e;
  if (!AxisPos(false, ARow, s, e)) return;
  InvalidateRect({0, s, Width(), e + gridLineWidth_});
}

// Does nothing by default. Background, lines and frames are drawn by PaintCells around this call.
void TCustomGrid::DrawCell(int32_t, int32_t, TRect, TGridDrawState) {}

void TCustomGrid::Paint() {
  TCanvas& c = TControl::Canvas();
  GridLayout g;
  Layout(g);
  TRect whole = ClientRect();
  auto clipTo = [&](const TRect& r) {
    // During a partial paint every clip is narrowed to the rectangle being refreshed.
    c.SetClipRect(partial_ ? IntersectRect(r, partialRect_) : r);
  };
  auto reset = [&] {
    c.Pen().SetStyle(psSolid);
    c.Pen().SetMode(pmCopy);
    c.Pen().SetWidth(1);
    c.Pen().SetColor(clBlack);
    c.Brush().SetStyle(bsSolid);
  };
  // Order matters: background, cells, then scroll bars, the corner square and the border over
  // them. Pen and brush are reset before the cells and again after them, because DrawCell handlers
  // may change them.
  reset();
  clipTo(whole);
  c.Brush().SetColor(Color());
  c.FillRect(g.area);
  PaintCells(c, g);
  clipTo(whole);
  reset();
  // scroll bars, the square between them, the border
  FillScrollBars(g);
  auto pressed = [&](bool vertical) {
    // Only the bar being dragged shows its held part pressed.
    return state_ == gsScrolling && scrollVertical_ == vertical ? ScrollBar::Part(scrollPart_)
                                                                : ScrollBar::None;
  };
  g.vbar.Paint(c, pressed(true));
  g.hbar.Paint(c, pressed(false));
  if (g.vbar.Visible && g.hbar.Visible) {
    c.Brush().SetColor(clBtnFace);
    c.FillRect({g.area.Right, g.area.Bottom, g.inner.Right, g.inner.Bottom});
  }
  if (borderStyle_ == bsSingle) detail::DrawSunkenEdge(c, whole);
  // OnPaint runs clipped to the refreshed rectangle, so it cannot draw outside what is being
  // repainted.
  if (partial_)
    c.SetClipRect(partialRect_);
  else
    c.ClearClipRect();
  if (OnPaint) OnPaint(this);
}

void TCustomGrid::PaintCells(TCanvas& c, const GridLayout& g) {
  int32_t lwH =
      options_.Contains(goVertLine) || options_.Contains(goFixedVertLine) ? gridLineWidth_ : 0;
  int32_t lwV =
      options_.Contains(goHorzLine) || options_.Contains(goFixedHorzLine) ? gridLineWidth_ : 0;
  std::vector<int32_t> cols, rows;
  std::vector<int32_t> xs, ys;
  {
    // The first pass records each drawn column with its x position, stopping once past the area.
    // Hidden columns get no entry and move x by nothing.
    int64_t x = g.area.Left;
    for (int32_t i = 0; i < ColCount() && x < g.area.Right; ++i) {
      // Jumps over scrolled-off columns: with 1 fixed column and leftCol 4, the index goes 0, then
      // 4.
      if (i >= fixedCols_ && i < leftCol_) i = leftCol_;
      if (i >= ColCount()) break;
      int32_t w = colWidths_[static_cast<size_t>(i)];
      if (w > 0) {
        cols.push_back(i);
        xs.push_back(static_cast<int32_t>(x));
      }
      x += Span(w, lwH);
    }
    int64_t y = g.area.Top;
    for (int32_t i = 0; i < RowCount() && y < g.area.Bottom; ++i) {
      if (i >= fixedRows_ && i < topRow_) i = topRow_;
      if (i >= RowCount()) break;
      int32_t h = rowHeights_[static_cast<size_t>(i)];
      if (h > 0) {
        rows.push_back(i);
        ys.push_back(static_cast<int32_t>(y));
      }
      y += Span(h, lwV);
    }
  }
  TGridRect sel = Selection();
  bool hasFocus = Focused() || (editor_ && editor_->Focused());
  bool fixed3D = options_.Contains(goFixedVertLine) && options_.Contains(goFixedHorzLine);
  for (size_t ri = 0; ri < rows.size(); ++ri) {
    int32_t r = rows[ri];
    int32_t h = rowHeights_[static_cast<size_t>(r)];
    for (size_t ci = 0; ci < cols.size(); ++ci) {
      int32_t col = cols[ci];
      int32_t w = colWidths_[static_cast<size_t>(col)];
      TRect cell{xs[ci], ys[ri], xs[ci] + w, ys[ri] + h};
      TRect withLines{cell.Left, cell.Top, cell.Right + lwH, cell.Bottom + lwV};
      TRect vis = IntersectRect(withLines, g.area);
      // Cells wholly outside the area, or outside the refreshed rectangle, are skipped.
      if (vis.IsEmpty() || (partial_ && IntersectRect(vis, partialRect_).IsEmpty())) continue;
      bool isFixed = col < fixedCols_ || r < fixedRows_;
      bool isCurrent = !isFixed && col == current_.X && r == current_.Y;
      TGridDrawState st;
      if (isFixed) st.Include(gdFixed);
      // Inside a selection the current cell keeps the normal colour, unless goDrawFocusSelected or
      // goRowSelect is set.
      if (!isFixed && sel.Contains(col, r) &&
          (!isCurrent || options_.Contains(goDrawFocusSelected) || options_.Contains(goRowSelect)))
        st.Include(gdSelected);
      if (isCurrent && hasFocus) st.Include(gdFocused);
      TColor bg = isFixed ? fixedColor_ : st.Contains(gdSelected) ? clHighlight : Color();
      // the lines right of and below the cell
      bool vLine = isFixed ? options_.Contains(goFixedVertLine) : options_.Contains(goVertLine);
      bool hLine = isFixed ? options_.Contains(goFixedHorzLine) : options_.Contains(goHorzLine);
      TColor lineColor = isFixed ? clBlack : clSilver;
      // Lines are drawn first, clipped to the cell plus its lines. A line whose option is off for
      // this kind of cell is filled with the cell colour. The corner square belongs to the
      // vertical line when that line is drawn, and to the horizontal one otherwise.
      c.SetClipRect(partial_ ? IntersectRect(vis, partialRect_) : vis);
      c.Brush().SetStyle(bsSolid);
      if (lwH > 0) {
        c.Brush().SetColor(vLine ? lineColor : bg);
        c.FillRect({cell.Right, cell.Top, cell.Right + lwH, cell.Bottom + lwV});
      }
      if (lwV > 0) {
        c.Brush().SetColor(hLine ? lineColor : bg);
        c.FillRect({cell.Left, cell.Bottom, cell.Right + (vLine ? 0 : lwH), cell.Bottom + lwV});
      }
      TRect cellVis = IntersectRect(cell, g.area);
      if (cellVis.IsEmpty()) continue;
      // The cell is then clipped to itself, so DrawCell cannot paint over the lines. Pen, brush
      // and font are reset for every cell because handlers may change them.
      c.SetClipRect(partial_ ? IntersectRect(cellVis, partialRect_) : cellVis);
      c.Pen().SetStyle(psSolid);
      c.Pen().SetMode(pmCopy);
      c.Pen().SetWidth(1);
      c.Pen().SetColor(clBlack);
      c.Brush().SetStyle(bsSolid);
      c.Font().Assign(Font());
      if (defaultDrawing_) {
        c.Brush().SetColor(bg);
        c.Font().SetColor(st.Contains(gdSelected) ? clHighlightText : Font().Color());
        c.FillRect(cell);
      }
      DrawCell(col, r, cell, st);
      // Fixed cells get a raised edge when both fixed line options are on and the cell is larger
      // than 2×2: highlight along the top and left, shadow along the right and bottom.
      if (defaultDrawing_ && isFixed && fixed3D && w > 2 && h > 2) {
        c.Pen().SetStyle(psSolid);
        c.Pen().SetMode(pmCopy);
        c.Pen().SetWidth(1);
        c.Pen().SetColor(clBtnHighlight);
        c.MoveTo(cell.Left, cell.Bottom - 1);
        c.LineTo(cell.Left, cell.Top);
        c.LineTo(cell.Right, cell.Top);
        c.Pen().SetColor(clBtnShadow);
        c.MoveTo(cell.Right - 1, cell.Top + 1);
        c.LineTo(cell.Right - 1, cell.Bottom - 1);
        c.LineTo(cell.Left, cell.Bottom - 1);
      }
      // The focus frame is drawn only while no editor covers the cell and rows are not selected as
      // a whole.
      if (defaultDrawing_ && st.Contains(gdFocused) && !editorShown_ &&
          !options_.Contains(goRowSelect))
        detail::DrawFocusFrame(c, cell);
    }
  }
}

// ---- editing ------------------------------------------------------------------

std::string TCustomGrid::GetEditText(int32_t, int32_t) {
  return {};
}
void TCustomGrid::SetEditText(int32_t, int32_t, const std::string&) {}

// Editing needs goEditing, no row selection, and a current cell outside the fixed area.
bool TCustomGrid::CanEditShow() {
  return options_.Contains(goEditing) && !options_.Contains(goRowSelect) &&
         current_.X >= fixedCols_ && current_.Y >= fixedRows_;
}

TInplaceEdit* TCustomGrid::CreateEditor() {
  return new TInplaceEdit(this);
}

bool TCustomGrid::EditorMode() const {
  return editorShown_;
}

void TCustomGrid::SetEditorMode(bool Value) {
  if (Value)
    ShowEditor();
  else
    HideEditor();
}

void TCustomGrid::ShowEditor() {
  if (!CanEditShow()) return;
  // The editor is made on first use through CreateEditor, which subclasses can replace. A null
  // result gives up quietly.
  if (!editor_) {
    editor_.reset(CreateEditor());
    if (!editor_) return;
    editor_->SetParent(this);
  }
  editor_->Font().Assign(Font());
  editor_->SetMaxLength(GetEditLimit());
  // The text is loaded from GetEditText. Clearing the modified flag keeps unchanged text from
  // being written back. Calling this again for another cell reloads the editor.
  editCell_ = current_;
  editorShown_ = true;
  editor_->SetText(GetEditText(current_.X, current_.Y));
  editor_->SetModified(false);
  UpdateEditorBounds();
  bool wasFocused = Focused();
  // The editor takes focus only if the grid had it and the cell is in view.
  if (wasFocused && editor_->Visible()) editor_->SetFocus();
  editor_->SelectAll();
  Invalidate();
}

void TCustomGrid::HideEditor() {
  if (!editorShown_) return;
  // The text is committed first. editorShown_ is cleared before hiding, so EditorExit, if hiding
  // or refocusing triggers it, returns at once and cannot commit a second time.
  UpdateText();
  editorShown_ = false;
  bool hadFocus = editor_->Focused();
  editor_->SetVisible(false);
  if (hadFocus) SetFocus();
  Invalidate();
}

void TCustomGrid::UpdateText() {
  // Only modified text is written back, and the flag is cleared first. A cell that no longer
  // exists, after the grid shrank, drops the text.
  if (!editorShown_ || !editor_ || !editor_->Modified()) return;
  editor_->SetModified(false);
  if (editCell_.X < 0 || editCell_.X >= ColCount() || editCell_.Y < 0 || editCell_.Y >= RowCount())
    return;
  SetEditText(editCell_.X, editCell_.Y, editor_->Text());
}

void TCustomGrid::UpdateEditorBounds() {
  if (!editor_ || !editorShown_) return;
  TRect r = CellRect(editCell_.X, editCell_.Y);
  // A cell out of view hides the editor but leaves editorShown_ set, so the editor reappears when
  // the cell is scrolled back.
  if (r.IsEmpty()) {
    editor_->SetVisible(false);
    return;
  }
  editor_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  editor_->SetVisible(true);
}

// ---- keyboard -----------------------------------------------------------------

void TCustomGrid::KeyDown(uint16_t& Key, TShiftState Shift) {
  // OnKeyDown handlers run first and can cancel the key by zeroing it.
  TControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  bool rowSelect = options_.Contains(goRowSelect);
  int32_t c = current_.X, r = current_.Y;
  // A page is the number of wholly visible rows, at least 1. Page Up and Page Down move both the
  // cursor and the view by that much.
  int32_t page = std::max(1, VisibleRowCount());
  bool extend = shift && options_.Contains(goRangeSelect);
  switch (Key) {
    case VK_UP:
      --r;
      break;
    case VK_DOWN:
      ++r;
      break;
    case VK_LEFT:
      // With row selection, Left and Right scroll the view instead of moving the cursor.
      if (rowSelect) {
        SetLeftCol(leftCol_ - 1);
        return;
      }
      --c;
      break;
    case VK_RIGHT:
      if (rowSelect) {
        SetLeftCol(leftCol_ + 1);
        return;
      }
      ++c;
      break;
    case VK_PRIOR:
      r -= page;
      SetTopRow(topRow_ - page);
      break;
    case VK_NEXT:
      r += page;
      SetTopRow(topRow_ + page);
      break;
    case VK_HOME:
      // Ctrl or row selection makes Home and End change the row. Without row selection, or with
      // Ctrl, they change the column. Plain Home in cell mode goes to the first scrolling column
      // of the same row.
      if (ctrl || rowSelect) r = fixedRows_;
      if (!rowSelect || ctrl) c = fixedCols_;
      break;
    case VK_END:
      if (ctrl || rowSelect) r = RowCount() - 1;
      if (!rowSelect || ctrl) c = ColCount() - 1;
      break;
    case VK_TAB:
      // Tab never extends the selection. It wraps from the last column to the first scrolling
      // column of the next row, and Shift+Tab wraps back the other way.
      if (!options_.Contains(goTabs) || Shift.Contains(ssAlt)) return;
      extend = false;
      if (shift) {
        if (c > fixedCols_) {
          --c;
        } else if (r > fixedRows_) {
          --r;
          c = ColCount() - 1;
        }
      } else {
        if (c < ColCount() - 1) {
          ++c;
        } else if (r < RowCount() - 1) {
          ++r;
          c = fixedCols_;
        }
      }
      break;
    case VK_F2:
      if (options_.Contains(goEditing)) ShowEditor();
      return;
    case VK_ESCAPE:
      // Escape reloads the cell's text and clears the modified flag, so nothing is committed. The
      // editor then closes unless it must always show.
      if (editorShown_) {
        editor_->SetText(GetEditText(editCell_.X, editCell_.Y));
        editor_->SetModified(false);
        if (options_.Contains(goAlwaysShowEditor))
          editor_->SelectAll();
        else
          HideEditor();
      }
      return;
    default:
      return;
  }
  c = std::clamp(c, fixedCols_, ColCount() - 1);
  r = std::clamp(r, fixedRows_, RowCount() - 1);
  // The anchor moves with the cursor unless Shift is extending a range selection.
  MoveColRow(c, r, !extend, true);
}

void TCustomGrid::KeyPress(char& Key) {
  TControl::KeyPress(Key);
  if (Key == 0) return;
  // Enter commits an open editor, or opens one when editing is allowed.
  if (Key == '\r') {
    if (editorShown_) {
      UpdateText();
      if (options_.Contains(goAlwaysShowEditor))
        editor_->SelectAll();
      else
        HideEditor();
    } else if (options_.Contains(goEditing)) {
      ShowEditor();
    }
    return;
  }
  // Typing a printable character, other than DEL, that the editor accepts opens the editor with
  // that character replacing the cell's text. The key is consumed so that it is not handled twice.
  if (!editorShown_ && options_.Contains(goEditing) && static_cast<unsigned char>(Key) >= 32 &&
      Key != 0x7F && CanEditAcceptKey(Key) && CanEditShow()) {
    ShowEditor();
    if (editorShown_ && editor_->Visible()) {
      editor_->SelectAll();
      editor_->SetSelText(std::string(1, Key));
      editor_->SetModified(true);
    }
    Key = 0;
  }
}

// ---- mouse --------------------------------------------------------------------

int32_t TCustomGrid::SizingIndexAt(bool horz, int32_t X, int32_t Y) {
  GridLayout g;
  Layout(g);
  if (!g.area.Contains({X, Y})) return -1;
  // Columns are sized in the fixed rows, rows in the fixed columns.
  int32_t s, e, found = -1;
  if (horz) {
    if (!options_.Contains(goColSizing) || fixedRows_ == 0) return -1;
    if (!AxisPos(false, fixedRows_ - 1, s, e) || Y > e) return -1;
    for (int32_t i = 0; i < ColCount(); ++i) {
      if (colWidths_[static_cast<size_t>(i)] == 0) {
        int32_t prev = i - 1;  // a hidden column can be pulled open from its left border
        while (prev >= 0 && !AxisPos(true, prev, s, e)) --prev;
        // A hidden column is hit within 2 pixels of the end of the nearest placed column before
        // it. Because later matches win, it takes precedence: if column 3 is hidden and column 2
        // ends at 200, X 199 returns 3, and dragging opens column 3.
        if (prev >= 0 && (i < fixedCols_ || i >= leftCol_) && std::abs(X - e) <= 2) found = i;
        continue;
      }
      if (!AxisPos(true, i, s, e)) continue;
      // The hit zone runs from 2 pixels before the end through the line plus one pixel. Where
      // zones overlap, the last match is kept.
      if (X >= e - 2 && X <= e + gridLineWidth_ + 1) found = i;
    }
  } else {
    if (!options_.Contains(goRowSizing) || fixedCols_ == 0) return -1;
    if (!AxisPos(true, fixedCols_ - 1, s, e) || X > e) return -1;
    for (int32_t i = 0; i < RowCount(); ++i) {
      if (!AxisPos(false, i, s, e)) continue;
      if (Y >= e - 2 && Y <= e + gridLineWidth_ + 1) found = i;
    }
  }
  return found;
}

void TCustomGrid::FillScrollBars(GridLayout& g) {
  // The bars range from the fixed count to MaxTopLeft, with a page of the wholly visible count and
  // at least 1.
  g.vbar.Min = fixedRows_;
  g.vbar.Max = MaxTopLeft(false);
  g.vbar.Pos = topRow_;
  g.vbar.Page = std::max(1, VisibleRowCount());
  g.hbar.Min = fixedCols_;
  g.hbar.Max = MaxTopLeft(true);
  g.hbar.Pos = leftCol_;
  g.hbar.Page = std::max(1, VisibleColCount());
}

// Line and page parts move the view once per press. A press on the thumb records where it was
// grabbed, so dragging keeps that point under the mouse. Any other part is ignored and leaves the
// state unchanged.
void TCustomGrid::ScrollBarPress(bool vertical, int32_t part, int32_t X, int32_t Y) {
  GridLayout g;
  Layout(g);
  FillScrollBars(g);
  ScrollBar& bar = vertical ? g.vbar : g.hbar;
  int32_t pos = bar.Pos;
  switch (part) {
    case ScrollBar::LineUp:
      --pos;
      break;
    case ScrollBar::LineDown:
      ++pos;
      break;
    case ScrollBar::PageUp:
      pos -= bar.Page;
      break;
    case ScrollBar::PageDown:
      pos += bar.Page;
      break;
    case ScrollBar::Thumb:
      scrollGrab_ = (vertical ? Y : X) - bar.ThumbStart();
      break;
    default:
      return;
  }
  state_ = gsScrolling;
  scrollVertical_ = vertical;
  scrollPart_ = part;
  if (vertical)
    SetTopRow(pos);
  else
    SetLeftCol(pos);
  Invalidate();
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    GridLayout g;
    Layout(g);
    FillScrollBars(g);
    // Presses are tried in order: scroll bars, column borders, row borders, then cells.
    if (auto p = g.vbar.HitTest({X, Y}); p != ScrollBar::None) {
      ScrollBarPress(true, p, X, Y);
    } else if (auto q = g.hbar.HitTest({X, Y}); q != ScrollBar::None) {
      ScrollBarPress(false, q, X, Y);
    } else if (int32_t ci = SizingIndexAt(true, X, Y); ci >= 0) {
      state_ = gsColSizing;
      sizingIndex_ = ci;
      sizingStart_ = X;
      sizingOrigSize_ = colWidths_[static_cast<size_t>(ci)];
    } else if (int32_t ri = SizingIndexAt(false, X, Y); ri >= 0) {
      state_ = gsRowSizing;
      sizingIndex_ = ri;
      sizingStart_ = Y;
      sizingOrigSize_ = rowHeights_[static_cast<size_t>(ri)];
    } else {
      TGridCoord cell = MouseCoord(X, Y);
      // Clicks on fixed cells or outside every cell select nothing.
      if (cell.X >= fixedCols_ && cell.Y >= fixedRows_) {
        bool onCurrent = cell.X == current_.X && cell.Y == current_.Y;
        if (!onCurrent && editorShown_ && !options_.Contains(goAlwaysShowEditor)) HideEditor();
        if (!Focused() && !(editor_ && editor_->Focused())) SetFocus();
        bool extend = Shift.Contains(ssShift) && options_.Contains(goRangeSelect);
        MoveColRow(cell.X, cell.Y, !extend, true);
        // A double click opens the editor instead of starting a drag selection.
        if (Shift.Contains(ssDouble)) {
          if (options_.Contains(goEditing)) ShowEditor();
        } else {
          state_ = gsSelecting;
          // A single click on the cell that was already current opens the editor on release, as
          // long as the mouse has not dragged.
          pressOnCurrent_ = onCurrent && !extend;
          dragged_ = false;
        }
      }
    }
  }
  TControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  GridLayout g;
  Layout(g);
  switch (state_) {
    case gsColSizing:
      // The new size is the original plus the distance dragged. From X 100 with width 64, moving
      // to X 80 gives 44; sizes below 0 are clamped by SetColWidths.
      SetColWidths(sizingIndex_, sizingOrigSize_ + (X - sizingStart_));
      break;
    case gsRowSizing:
      SetRowHeights(sizingIndex_, sizingOrigSize_ + (Y - sizingStart_));
      break;
    case gsScrolling:
      if (scrollPart_ == ScrollBar::Thumb) {
        FillScrollBars(g);
        ScrollBar& bar = scrollVertical_ ? g.vbar : g.hbar;
        int32_t pos = bar.PosForThumbStart((scrollVertical_ ? Y : X) - scrollGrab_);
        if (scrollVertical_)
          SetTopRow(pos);
        else
          SetLeftCol(pos);
      }
      break;
    case gsSelecting: {
      // Past an edge the view scrolls one step per move, then the cell at
      // that edge is taken.
      int32_t x = X, y = Y;
      if (X >= g.area.Right) {
        SetLeftCol(leftCol_ + 1);
        x = g.area.Right - 1;
      } else if (X < g.area.Left) {
        x = g.area.Left;
      }
      if (Y >= g.area.Bottom) {
        SetTopRow(topRow_ + 1);
        y = g.area.Bottom - 1;
      } else if (Y < g.area.Top) {
        y = g.area.Top;
      }
      int32_t c = AxisIndexAt(true, x), r = AxisIndexAt(false, y);
      // Pointing at a fixed cell while dragging scrolls back one step and takes the first
      // scrolling cell.
      if (c >= 0 && c < fixedCols_) {
        SetLeftCol(leftCol_ - 1);
        c = leftCol_;
      }
      if (r >= 0 && r < fixedRows_) {
        SetTopRow(topRow_ - 1);
        r = topRow_;
      }
      // A coordinate that hits no cell keeps the current one on that axis.
      if (c < 0) c = current_.X;
      if (r < 0) r = current_.Y;
      if (c != current_.X || r != current_.Y) {
        dragged_ = true;
        // Show is false because scrolling during the drag is done only by the edge steps above.
        MoveColRow(c, r, !options_.Contains(goRangeSelect), false);
      }
      break;
    }
    case gsNormal: {
      // Over a sizing border the cursor becomes a splitter. The cursor in use before is remembered
      // and restored once the mouse leaves the border.
      bool sizing = SizingIndexAt(true, X, Y) >= 0 || SizingIndexAt(false, X, Y) >= 0;
      if (sizing) {
        TCursor want = SizingIndexAt(true, X, Y) >= 0 ? crHSplit : crVSplit;
        if (!sizingCursor_) cursorBeforeSizing_ = Cursor();
        sizingCursor_ = true;
        SetCursor(want);
      } else if (sizingCursor_) {
        sizingCursor_ = false;
        SetCursor(cursorBeforeSizing_);
      }
      break;
    }
  }
  TControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    TGridState was = state_;
    state_ = gsNormal;
    // Releasing the mouse ends any drag. The size notifications are sent once more at release, on
    // top of those from each SetColWidths or SetRowHeights during the drag.
    if (was == gsColSizing) ColWidthsChanged();
    if (was == gsRowSizing) RowHeightsChanged();
    // Repaints so that the released scroll bar part is drawn unpressed.
    if (was == gsScrolling) Invalidate();
    if (was == gsSelecting && pressOnCurrent_ && !dragged_ && options_.Contains(goEditing))
      ShowEditor();
    pressOnCurrent_ = false;
  }
  TControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  if (TControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Unless a handler took the wheel, the view scrolls by WheelDelta/40 rows: a delta of 120 moves
  // 3 rows up. The wheel always counts as handled.
  SetTopRow(topRow_ - WheelDelta / 40);
  return true;
}

void TCustomGrid::DoEnter() {
  Invalidate();
  TWinControl::DoEnter();
  // With goAlwaysShowEditor, entering the grid opens the editor, or passes focus to an editor that
  // is already open.
  if (!options_.Contains(goAlwaysShowEditor)) return;
  if (!editorShown_)
    ShowEditor();
  else if (editor_->Visible())
    editor_->SetFocus();  // the keys belong to the open editor
}

void TCustomGrid::DoExit() {
  Invalidate();
  TWinControl::DoExit();
}

void TCustomGrid::Resize() {
  // A resize can change how far the view may scroll, so the first scrolling entries are clamped
  // again and the editor is moved.
  ClampTopLeft();
  UpdateEditorBounds();
  TWinControl::Resize();
}

void TCustomGrid::FontChanged() {
  // The editor's font follows the grid's font.
  if (editor_) editor_->Font().Assign(Font());
  Invalidate();
}

// ---- TDrawGrid ------------------------------------------------------------------

void TDrawGrid::DrawCell(int32_t ACol, int32_t ARow, TRect ARect, TGridDrawState AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TDrawGrid::SelectCell(int32_t ACol, int32_t ARow) {
  bool can = true;
  // An OnSelectCell handler can veto the move by setting can to false; with no handler every move
  // is allowed.
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

std::string TDrawGrid::GetEditText(int32_t ACol, int32_t ARow) {
  std::string s;
  // With no handler the editor opens with empty text.
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, s);
  return s;
}

void TDrawGrid::SetEditText(int32_t ACol, int32_t ARow, const std::string& Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

}  // namespace vrx
