// The table editor on screen: cell drawing, the in-place number editor,
// keys, mouse, the pop-up menus with their commands, and the name and
// comment editors.
#include <algorithm>
#include <cmath>

#include "vrx/grids/NTabEd.h"
#include "vrx/grids/NTabEd_internal.h"
#include "vrx/host/Clipbrd.h"
#include "vrx/math/NumText.h"

namespace vrx::grids {

using math::TMatrix;

namespace {

// Scopes for SetMarks: kRange keeps the data selection, kColumn widens it to every row, kRow to
// every column, and kAll to the whole table.
enum MarkScope { kRange, kColumn, kRow, kAll };
// Shared by the corner cell's "Comment:" label and the comment editor's background, so the two
// read as one.
constexpr TColor kCommentColor = 0x808000;
constexpr TColor kWindowColor = 0x80000005;

}  // namespace

// ---- drawing ----------------------------------------------------------------------

void TNTabEd::Paint() {
  if (suppressPaint_) return;
  TCustomGrid::Paint();
}

// Grid cells include ac_ header columns and ar_ header rows, so data cell (ACol, ARow) is table
// cell (ACol - ac_, ARow - ar_); with ac_ = ar_ = 1, grid cell (3, 2) draws column 2, row 1.
void TNTabEd::DrawCell(int32_t ACol, int32_t ARow, TRect ARect, TGridDrawState AState) {
  (void)AState;
  TCanvas& c = TControl::Canvas();
  const TRect text{ARect.Left + 3, ARect.Top + 2, ARect.Right - 3, ARect.Bottom};
  const int32_t x = ARect.Left + 3, y = ARect.Top + 2;
  // The corner shows either the "Comment:" label while the comment editor is open, or the
  // selection's top-left in table terms: a selection starting at grid (4, 2) with ac_ = ar_ = 1
  // shows "3:1".
  if (ACol == 0 && ARow == 0) {
    c.Brush().SetStyle(bsSolid);
    if (commentEdit_) {
      c.Brush().SetColor(kCommentColor);
      c.Font().SetColor(clWhite);
      c.FillRect(ARect);
      c.TextRect(text, x, y, "Comment:");
    } else {
      c.Brush().SetColor(kWindowColor);
      c.Font().SetColor(colors_[0]);
      c.FillRect(ARect);
      const TGridRect sel = Selection();
      c.TextRect(text, x, y, std::to_string(sel.Left - ac_) + ":" + std::to_string(sel.Top - ar_));
    }
    return;
  }
  std::string s;
  if (ACol > ac_ && ARow > ar_) {
    const int32_t col = ACol - ac_, row = ARow - ar_;
    const uint8_t st = GetCellState(col, row);
    // Missing wins over hidden: a missing cell shows "NAN" even when also hidden, and a cell that
    // is only hidden stays empty.
    if ((st & (csMissing | csHidden)) == 0)
      s = FormatCellValue(col, row);
    else if (st & csMissing)
      s = "NAN";
    // Both marks choose colors_[3], only A colors_[1], only B colors_[2], none colors_[0].
    const bool a = st & csMarkA, b = st & csMarkB;
    c.Font().SetColor(a && b ? colors_[3] : a ? colors_[1] : b ? colors_[2] : colors_[0]);
  } else if (ACol == 0) {
    s = ARow == ar_ ? "Attribute" : GetRowName(ARow - ar_);
  } else if (ACol == ac_ && ac_ == 1) {
    s = ARow == 0 ? "Attrib" : ARow > ar_ ? math::strf(GetRowAttrib(ARow - ar_), 1, 0) : "";
  } else if (ARow == 0) {
    s = GetColName(ACol - ac_);
  } else {
    s = math::strf(GetColAttrib(ACol - ac_), 1, 0);
  }
  c.TextRect(text, x, y, s);
}

// Only invalidates the corner, so its position or comment label is refreshed by the next paint
// after keys, left clicks and comment editing.
void TNTabEd::DrawPositionCell() {
  InvalidateCell(0, 0);
}

// Drawn twice, the inversion restores the cell.
void TNTabEd::InvertCell(int32_t gc, int32_t gr) {
  // The outline is drawn with pmNot over a cleared clip rectangle, so a second call over the same
  // cell undoes it; pen mode and brush style are reset afterwards so later drawing is unaffected.
  const TRect r = CellRect(gc, gr);
  if (r.IsEmpty()) return;
  TCanvas& c = TControl::Canvas();
  c.ClearClipRect();
  c.Pen().SetMode(pmNot);
  c.Pen().SetStyle(psSolid);
  c.Brush().SetStyle(bsClear);
  c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  c.Pen().SetMode(pmCopy);
  c.Brush().SetStyle(bsSolid);
}

// ---- the in-place editor ------------------------------------------------------------

std::string TNTabEd::GetEditText(int32_t ACol, int32_t ARow) {
  // Header cells start from an empty text; OnGetEditText may replace either kind.
  std::string s;
  if (ACol > ac_ && ARow > ar_) s = FormatCellValue(ACol - ac_, ARow - ar_);
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, s);
  return s;
}

void TNTabEd::SetEditText(int32_t ACol, int32_t ARow, const std::string& Value) {
  if (ACol > ac_ && ARow > ar_) {
    std::string t = Value;
    // A decimal comma is accepted: "1,5" is stored as 1.5. Text that is not a number leaves the
    // value as it was, but still reaches the grid and OnSetEditText.
    std::replace(t.begin(), t.end(), ',', '.');
    double v;
    if (detail::TextToReal(t, v)) {
      const int32_t col = ACol - ac_, row = ARow - ar_;
      // A typed number is no longer missing; otherwise it would stay "NAN".
      if (InTable(col, row)) states_[StateIndex(col, row)] &= static_cast<uint8_t>(~csMissing);
      SetElem(col, row, v);
    }
  }
  TCustomGrid::SetEditText(ACol, ARow, Value);
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

// ---- keys -----------------------------------------------------------------------

void TNTabEd::KeyPress(char& Key) {
  const char typed = Key;
  TCustomGrid::KeyPress(Key);
  // Enter advances only if the base grid left the key as Enter or consumed it (0); a key it turned
  // into something else is left alone. The move goes through KeyDown, so the corner is redrawn
  // too.
  if (autoAdvance_ && typed == '\r' && (Key == '\r' || Key == 0)) {
    uint16_t down = VK_DOWN;
    KeyDown(down, {});
  }
}

void TNTabEd::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomGrid::KeyDown(Key, Shift);
  DrawPositionCell();
}

// ---- mouse ----------------------------------------------------------------------

void TNTabEd::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // A click on the corner closes the comment editor without storing its text.
  if (commentEdit_) {
    TCustomGrid::MouseDown(Button, Shift, X, Y);
    if (MouseCoord(X, Y) == TGridCoord{0, 0})
      CloseCommentEditor(false);
    else
      commentEditor_->SetFocus();  // the click took the focus, the memo keeps it
    return;
  }
  // While the name editor is open, clicks only give it back the focus; only Enter or Escape closes
  // it.
  if (nameEdit_) {
    nameEditor_->SetFocus();
    return;
  }
  TCustomGrid::MouseDown(Button, Shift, X, Y);
  // Clicks on the border or past the last cell are ignored, as is a point with no cell (negative
  // X).
  if (!(X > 0 && X < GridWidth() && Y > 0 && Y < GridHeight())) return;
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < 0) return;
  // Menu commands receive no coordinates, so ChangePrecision, OpenNameEditor and CloseNameEditor
  // work from this stored cell.
  clickCol_ = cell.X;
  clickRow_ = cell.Y;
  clickX_ = X;
  clickY_ = Y;
  // In the header area, a right click on the corner opens the comment editor; the corner block
  // ends the handling, and only right clicks on row or column headers go on to the header menu.
  if (cell.X <= ac_ || cell.Y <= ar_) {
    if (Button == mbRight && cell.X == 0 && cell.Y == 0) OpenCommentEditor();
    if (cell.X <= ac_ && cell.Y <= ar_) return;
    if (Button != mbRight) return;
    headerMenu_->Items().Items(0)->SetEnabled((popupHMask_ & 1) != 0);
    // Bit 0 of popupHMask_ enables Edit Identifier, bit 1 Change Precision; precision is per
    // column, so the latter is offered only on column headers.
    headerMenu_->Items().Items(1)->SetEnabled((popupHMask_ & 2) != 0 && cell.X > ac_);
    // Change Precision asks for the menu again at the same place, so that
    // repeated clicks step on; a loop rather than a nested pop-up.
    do {
      // ChangePrecision sets this again for each use; the loop also stops once Edit Identifier has
      // opened the name editor.
      repeatPrecision_ = false;
      const TRect r = CellRect(cell.X, cell.Y);
      InvertCell(cell.X, cell.Y);
      const TPoint p = ClientToScreen({r.Left + 30, r.Bottom + 25});
      headerMenu_->Popup(p.X, p.Y);
      InvertCell(cell.X, cell.Y);
    } while (repeatPrecision_ && !nameEdit_);
    return;
  }
  if (Button == mbRight) {
    // Index 8 is "Edit on/Off" in BuildMenus' order, so its caption always names the opposite of
    // the current goEditing option.
    dataMenu_->Items().Items(8)->SetCaption(Options().Contains(goEditing) ? "Disable Editing"
                                                                          : "Enable Editing");
    const TPoint p = ClientToScreen({X, Y + 30});
    dataMenu_->Popup(p.X, p.Y);
  } else if (Button == mbLeft) {
    DrawPositionCell();
  }
}

// ---- menus -----------------------------------------------------------------------

void TNTabEd::BuildMenus() {
  // Each submenu has four items, all calling SetMarks with the submenu's bit and on/off flag and
  // the item's scope.
  auto sub = [this](const std::string& caption, uint8_t bit, bool on) {
    auto item = [this, bit, on](const char* text, int scope) {
      return NewItem(
          text, 0, false, true, [this, bit, on, scope](TObject*) { SetMarks(bit, on, scope); }, 0,
          "");
    };
    return NewSubMenu(
        caption, 0, "",
        {item("Range", kRange), item("Column", kColumn), item("Row", kRow), item("All", kAll)});
  };
  auto cmd = [](const char* text, TNotifyEvent f) {
    return NewItem(text, 0, false, true, f, 0, "");
  };
  // Item order matters: bit i of popupDMask_ enables item i, and MouseDown relabels item 8.
  dataMenu_ =
      NewPopupMenu(this, "", paLeft, false,
                   {sub("Mark as type A", csMarkA, true), sub("Mark as type B", csMarkB, true),
                    sub("Unmark type A", csMarkA, false), sub("Unmark type B", csMarkB, false),
                    cmd("Unmark All", [this](TObject*) { UnMarkAllElems(); }),
                    cmd("Clear", [this](TObject*) { ClearSelection(); }),
                    cmd("Copy", [this](TObject*) { CopySelection(); }),
                    cmd("Paste", [this](TObject*) { PasteCopyBuffer(); }),
                    cmd("Edit on/Off",
                        [this](TObject*) {
                          TGridOptions o = Options();
                          if (o.Contains(goEditing))
                            o.Exclude(goEditing);
                          else
                            o.Include(goEditing);
                          SetOptions(o);
                        }),
                    cmd("Extract from Clpbrd", [this](TObject*) { ExtractFromClipboard(); })});
  dataMenu_->OnPopup = [this](TObject*) {
    // Once any copy buffer exists, bit 7 (Paste) is set and stays set in popupDMask_; nothing here
    // clears it.
    if (detail::CopyBuffer::Matrix()) popupDMask_ |= 0x80;
    EnableMenuItems(*dataMenu_, popupDMask_);
  };
  headerMenu_ = NewPopupMenu(this, "", paLeft, false,
                             {cmd("Edit Identifier", [this](TObject*) { OpenNameEditor(); }),
                              cmd("Change Precision", [this](TObject*) { ChangePrecision(); })});
  EnableMenuItems(*dataMenu_, popupDMask_);
  EnableMenuItems(*headerMenu_, popupHMask_);
}

// Bit i of mask enables item i; items from index 31 on are left as they are. A mask of 0x81
// enables only items 0 and 7.
void TNTabEd::EnableMenuItems(TPopupMenu& menu, int32_t mask) {
  for (int32_t i = 0; i < menu.Items().Count() && i < 31; ++i)
    menu.Items().Items(i)->SetEnabled(((mask >> i) & 1) != 0);
}

// Each side is clamped into the table, so a selection touching header cells maps to row or column
// 1: Top 0 with ar_ = 1 gives -1, clamped to 1.
TGridRect TNTabEd::DataSelection() const {
  const TGridRect s = Selection();
  return {std::clamp(s.Left - ac_, 1, nc_), std::clamp(s.Top - ar_, 1, nr_),
          std::clamp(s.Right - ac_, 1, nc_), std::clamp(s.Bottom - ar_, 1, nr_)};
}

// Only the mark bits in states_ change; values and the other state bits stay. For kColumn on
// columns 2..3 the marks cover rows 1..nr_ of those columns.
void TNTabEd::SetMarks(uint8_t bit, bool on, int scope) {
  TGridRect s = DataSelection();
  if (scope == kColumn || scope == kAll) {
    s.Top = 1;
    s.Bottom = nr_;
  }
  if (scope == kRow || scope == kAll) {
    s.Left = 1;
    s.Right = nc_;
  }
  for (int32_t r = s.Top; r <= s.Bottom; ++r) {
    for (int32_t c = s.Left; c <= s.Right; ++c) {
      uint8_t& st = states_[StateIndex(c, r)];
      st = static_cast<uint8_t>(on ? st | bit : st & ~bit);
    }
  }
  Invalidate();
  ChangedSetup();
}

// Zeroes values only; states such as missing or marks are untouched. Writes happen with painting
// suppressed and the matrix disconnected, then one Invalidate and Changed follow.
void TNTabEd::ClearSelection() {
  const TGridRect s = DataSelection();
  const bool keep = suppressPaint_;
  suppressPaint_ = true;
  DisconnectMatrix();
  for (int32_t r = s.Top; r <= s.Bottom; ++r)
    for (int32_t c = s.Left; c <= s.Right; ++c) mat_->SetVal(c, r, 0);
  ConnectMatrix();
  SetSuppressPaint(keep);
  Invalidate();
  Changed();
}

void TNTabEd::CopySelection() {
  const TGridRect s = DataSelection();
  auto& buf = detail::CopyBuffer::Matrix();
  buf = std::make_unique<TMatrix>(s.Right - s.Left + 1, s.Bottom - s.Top + 1);
  buf->CopyFrom(mat_, s.Left, s.Top, s.Right, s.Bottom, 1, 1);
}

void TNTabEd::PasteCopyBuffer() {
  const auto& buf = detail::CopyBuffer::Matrix();
  if (!buf) return;
  // The block starts at the data selection's top-left whatever the selection's size.
  const TGridRect s = DataSelection();
  const int32_t w = buf->NrOfColumns(), h = buf->NrOfRows();
  const bool keep = suppressPaint_;
  suppressPaint_ = true;
  DisconnectMatrix();
  // Element by element: the block may run past the table's edge.
  for (int32_t r = 1; r <= h && s.Top + r - 1 <= nr_; ++r)
    for (int32_t c = 1; c <= w && s.Left + c - 1 <= nc_; ++c)
      mat_->SetVal(s.Left + c - 1, s.Top + r - 1, buf->GetVal(c, r));
  // The new selection has the buffer's full size even when the block was clipped at the table's
  // edge.
  SetSelection({s.Left + ac_, s.Top + ar_, s.Left + ac_ + w - 1, s.Top + ar_ + h - 1});
  ConnectMatrix();
  SetSuppressPaint(keep);
  Invalidate();
  Changed();
}

// Each use lowers the column's decimals by one, wrapping from -1 to 8: 3, 2, 1, 0, -1, 8, 7, and
// so on.
void TNTabEd::ChangePrecision() {
  const int32_t col = clickCol_ - ac_;
  if (col < 1 || col > nc_) return;
  int32_t d = GetDecPlaces(col) - 1;
  if (d < -1) d = 8;
  SetDecPlaces(col, d);
  repeatPrecision_ = true;
}

// ---- name and comment editors ------------------------------------------------------

void TNTabEd::OpenNameEditor() {
  // The clicked header picks what is edited: row names in column 0, row attributes in column 1
  // when ac_ is 1, column names in row 0, column attributes in row 1 when ar_ is 1; other cells
  // open nothing.
  const int32_t gc = clickCol_, gr = clickRow_;
  std::string text;
  if (gc == 0 && gr > ar_)
    text = GetRowName(gr - ar_);
  else if (gc == ac_ && ac_ == 1 && gr > ar_)
    text = std::to_string(GetRowAttrib(gr - ar_));
  else if (gr == 0 && gc > ac_)
    text = GetColName(gc - ac_);
  else if (gr == ar_ && ar_ == 1 && gc > ac_)
    text = std::to_string(GetColAttrib(gc - ac_));
  else
    return;
  const TRect r = CellRect(gc, gr);
  InvertCell(gc, gr);
  nameEditor_->SetBounds(r.Left + 30, r.Bottom + 5, std::max(120, r.Width()), 24);
  nameEditor_->SetText(text);
  // Enter stores and Escape discards; Key is zeroed so the editor does not handle it further.
  nameEditor_->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
      const bool store = Key == VK_RETURN;
      Key = 0;
      CloseNameEditor(store);
    }
  };
  nameEditor_->SetVisible(true);
  nameEditor_->SetFocus();
  nameEditor_->SelectAll();
  nameEdit_ = true;
}

void TNTabEd::CloseNameEditor(bool store) {
  // The stored click cell still names the edited header, since MouseDown ignores clicks while the
  // editor is open.
  if (!nameEdit_) return;
  const int32_t gc = clickCol_, gr = clickRow_;
  nameEditor_->SetVisible(false);
  nameEdit_ = false;
  // The second inversion restores the cell inverted when the editor opened.
  InvertCell(gc, gr);
  if (Visible()) SetFocus();
  if (!store) return;
  const std::string text = nameEditor_->Text();
  auto attribute = [&](auto set, int32_t index) {
    double v;
    // Values that do not fit a byte are refused rather than wrapped.
    if (detail::TextToReal(text, v) && std::round(v) >= 0 && std::round(v) <= 255) {
      (this->*set)(index, static_cast<uint8_t>(std::lround(v)));
    }
  };
  if (gc == 0 && gr > ar_)
    SetRowName(gr - ar_, text);
  else if (gc == ac_ && ac_ == 1 && gr > ar_)
    attribute(&TNTabEd::SetRowAttrib, gr - ar_);
  else if (gr == 0 && gc > ac_)
    SetColName(gc - ac_, text);
  else if (gr == ar_ && ar_ == 1 && gc > ac_)
    attribute(&TNTabEd::SetColAttrib, gc - ac_);
}

void TNTabEd::OpenCommentEditor() {
  // Set before the redraw so the corner shows the "Comment:" label while the memo is open.
  commentEdit_ = true;
  DrawPositionCell();
  const int32_t left = TCustomGrid::ColWidths(0);
  commentEditor_->SetBounds(left, 0, std::max(1, Width() - left - 20), 80);
  commentEditor_->SetText(comment_);
  commentEditor_->SetColor(kCommentColor);
  commentEditor_->Font().SetColor(clWhite);
  commentEditor_->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
      const bool store = Key == VK_RETURN;
      Key = 0;
      CloseCommentEditor(store);
    }
  };
  commentEditor_->SetVisible(true);
  commentEditor_->SetFocus();
}

void TNTabEd::CloseCommentEditor(bool store) {
  if (!commentEdit_) return;
  commentEditor_->SetVisible(false);
  commentEdit_ = false;
  if (Visible()) SetFocus();
  // Escape drops the memo's text; the corner then returns to showing the position.
  if (store) SetComment(commentEditor_->Text());
  DrawPositionCell();
}

}  // namespace vrx::grids

// ---- numbers from the clipboard ---------------------------------------------------

namespace vrx::grids {

void TNTabEd::ExtractFromClipboard() {
  // Only text on the clipboard is read; anything else leaves the table as it was.
  if (!Clipboard().HasFormat(CF_TEXT)) return;
  ExtractNumbersFromText(Clipboard().AsText());
}

void TNTabEd::ExtractNumbersFromText(std::string_view Text) {
  // Tabs and CRs become blanks and a blank is appended so the last number ends; only LF starts a
  // new row. The k-th number on line n goes to table cell (left + k, top + n), dropped past nc_ or
  // nr_: "1\t2\r\n3" from (1, 1) fills (1, 1), (2, 1) and (1, 2).
  std::string t(Text);
  for (char& ch : t)
    if (ch == '\t' || ch == '\r') ch = ' ';
  t += ' ';
  auto startsNumber = [](char ch) {
    return ch == '+' || ch == '-' || ch == '.' || (ch >= '0' && ch <= '9');
  };
  const TGridRect sel = Selection();
  const int32_t left = sel.Left - ac_, top = sel.Top - ar_;
  const bool keep = suppressPaint_;
  suppressPaint_ = true;
  DisconnectMatrix();
  size_t p = 0;
  while (p < t.size() && !startsNumber(t[p])) ++p;
  int64_t line = 0, k = 0, width = 0, lastLine = -1;
  while (p < t.size()) {
    // ScanFPNum's position is used 1-based both ways: p + 1 goes in, and the returned pos less one
    // is where scanning goes on.
    int32_t pos = static_cast<int32_t>(std::min<size_t>(p + 1, INT32_MAX));
    const double v = math::ScanFPNum(t, true, 1, pos);
    const size_t next = static_cast<size_t>(pos) - 1;
    // A sign or point that starts no number is passed over, not read as 0.
    const bool read = std::any_of(t.begin() + static_cast<ptrdiff_t>(p),
                                  t.begin() + static_cast<ptrdiff_t>(std::max(next, p)),
                                  [](char ch) { return ch >= '0' && ch <= '9'; });
    if (read) {
      if (left + k <= nc_ && top + line <= nr_)
        mat_->SetVal(static_cast<int32_t>(left + k), static_cast<int32_t>(top + line), v);
      ++k;
      width = std::max(width, k);
      lastLine = line;
    }
    // With nothing read the scan steps one character so it always moves on; max keeps it from
    // stepping back.
    p = std::max(next, p + (read ? 0 : 1));
    while (p < t.size() && !startsNumber(t[p])) {
      if (t[p] == '\n') {
        // Each LF counts, so blank lines skip table rows.
        ++line;
        k = 0;
      }
      ++p;
    }
  }
  // The selection grows to the widest line and the last line holding a number, only if something
  // was read.
  if (lastLine >= 0) {
    const int64_t right = std::min<int64_t>(sel.Left + width - 1, INT32_MAX);
    const int64_t bottom = std::min<int64_t>(sel.Top + lastLine, INT32_MAX);
    SetSelection({sel.Left, sel.Top, static_cast<int32_t>(right), static_cast<int32_t>(bottom)});
  }
  ConnectMatrix();
  SetSuppressPaint(keep);
  Invalidate();
  Changed();
}

}  // namespace vrx::grids
