// Edit fields and memos.
#include "vrx/host/StdCtrls.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "vrx/host/Clipbrd.h"
#include "vrx/host/Forms.h"
#include "vrx/host/Utf8.h"
#include "vrx/host/qt/Widgets_internal.h"

namespace vrx {

namespace {
// Deep enough for an override that restores a text once; stops a pair of
// overrides that keep rejecting each other.
constexpr int32_t kMaxChangeDepth = 8;

// Bytes of non-ASCII characters count as word characters: most are letters.
bool IsWordChar(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x80 || std::isalnum(b) || c == '_';
}

// CR LF and a lone CR both become LF, so "a\r\nb\rc" gives "a\nb\nc"; the output is never longer
// than the input.
std::string NormalizeBreaks(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      out += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The edit's font on canvas; assigning only on a change keeps a repaint
// from announcing a font change each time.
TCanvas& WithFont(TCanvas& canvas, const TFont& font) {
  if (!(canvas.Font().Data() == font.Data())) canvas.Font().Assign(font);
  return canvas;
}
}  // namespace

// ---- TCustomEdit ------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetCursor(crIBeam);
  SetBounds(0, 0, 121, 24);
}

TCustomEdit::~TCustomEdit() = default;

// Multi-line text is normalized before the comparison, so "a\r\nb" against a stored "a\nb" returns
// early with no change event. A programmatic set clears the modified flag and resets caret, scroll
// and goal column. TextChanged runs before RunChange, so derived state is up to date when OnChange
// fires.
void TCustomEdit::SetText(const std::string& Value) {
  std::string v = multiLine_ ? NormalizeBreaks(Value) : Value;
  if (v == text_) return;
  text_ = std::move(v);
  anchor_ = caret_ = 0;
  scrollX_ = 0;
  topLine_ = 0;
  goalX_ = -1;
  modified_ = false;
  TextChanged();
  Invalidate();
  RunChange();
}

// An OnChange handler that sets the text again nests here; past kMaxChangeDepth levels Change is
// silently skipped. The catch restores the depth before rethrowing, so an exception does not leave
// the counter raised.
void TCustomEdit::RunChange() {
  if (changeDepth_ >= kMaxChangeDepth) return;
  ++changeDepth_;
  try {
    Change();
  } catch (...) {
    --changeDepth_;
    throw;
  }
  --changeDepth_;
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

// The selection runs between anchor_ and caret_ in either order; both are byte offsets into text_.
int32_t TCustomEdit::SelStart() const {
  return std::min(anchor_, caret_);
}
int32_t TCustomEdit::SelLength() const {
  return std::abs(caret_ - anchor_);
}

int32_t TCustomEdit::CharStart(int32_t pos) const {
  return static_cast<int32_t>(
      Utf8Floor(text_, static_cast<size_t>(std::clamp(pos, 0, GetTextLen()))));
}

int32_t TCustomEdit::NextChar(int32_t pos) const {
  return static_cast<int32_t>(Utf8Next(text_, static_cast<size_t>(std::max(pos, 0))));
}

int32_t TCustomEdit::PrevChar(int32_t pos) const {
  return static_cast<int32_t>(Utf8Prev(text_, static_cast<size_t>(std::max(pos, 0))));
}

void TCustomEdit::SetSelStart(int32_t Value) {
  int32_t p = CharStart(Value);
  anchor_ = caret_ = p;
  goalX_ = -1;
  EnsureCaretVisible();
  Invalidate();
}

// The anchor moves to the selection start, so a backward selection becomes forward. The sum is
// done in 64 bits so a huge Value cannot overflow; e.g. start 3, Value 100, length 10 puts the
// caret at 10. A negative Value counts as 0.
void TCustomEdit::SetSelLength(int32_t Value) {
  int32_t s = SelStart();
  anchor_ = s;
  caret_ = CharStart(
      static_cast<int32_t>(std::min<int64_t>(int64_t{s} + std::max(Value, 0), GetTextLen())));
  EnsureCaretVisible();
  Invalidate();
}

std::string TCustomEdit::SelText() const {
  return text_.substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength()));
}

// Passes user = false, so setting SelText from code does not mark the edit modified.
void TCustomEdit::SetSelText(const std::string& Value) {
  ReplaceSelection(Value, false);
}

void TCustomEdit::SelectAll() {
  anchor_ = 0;
  caret_ = GetTextLen();
  Invalidate();
}

void TCustomEdit::ClearSelection() {
  if (SelLength() > 0) ReplaceSelection("", false);
}

// Nothing is copied while a password character masks the text; multi-line text gets sLineBreak in
// place of each '\n'.
void TCustomEdit::CopyToClipboard() {
  if (SelLength() == 0 || passwordChar_ != 0) return;
  std::string s = SelText();
  if (multiLine_) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string(sLineBreak) : std::string(1, c);
    s = out;
  }
  Clipboard().SetAsText(s);
}

void TCustomEdit::CutToClipboard() {
  if (readOnly_ || SelLength() == 0) return;
  // Deletion goes through UserInsert so the modified flag and change event apply; with a password
  // character the copy does nothing but the selection is still deleted.
  CopyToClipboard();
  UserInsert("");
}

void TCustomEdit::PasteFromClipboard() {
  std::string s = Clipboard().AsText();
  if (!multiLine_) {
    // A single-line edit keeps only the text before the first line break.
    size_t cut = s.find_first_of("\r\n");
    if (cut != std::string::npos) s.resize(cut);
  }
  UserInsert(s);
}

void TCustomEdit::SetReadOnly(bool v) {
  if (readOnly_ == v) return;
  readOnly_ = v;
  Invalidate();
}

void TCustomEdit::SetBorderStyle(TBorderStyle v) {
  if (borderStyle_ == v) return;
  borderStyle_ = v;
  Invalidate();
}

void TCustomEdit::SetHideSelection(bool v) {
  if (hideSelection_ == v) return;
  hideSelection_ = v;
  Invalidate();
}

void TCustomEdit::SetPasswordChar(char v) {
  if (passwordChar_ == v) return;
  passwordChar_ = v;
  Invalidate();
}

// Returns false when read-only or when there is nothing to do. With MaxLength set, only the room
// left after removing the selection is usable: MaxLength 10, text 8 bytes and selection 2 leave 10
// - (8 - 2) = 4 bytes, cut back with Utf8CutLength.
bool TCustomEdit::UserInsert(const std::string& s0) {
  if (readOnly_) return false;
  std::string s = multiLine_ ? NormalizeBreaks(s0) : s0;
  if (maxLength_ > 0) {
    int64_t room = int64_t{maxLength_} - (GetTextLen() - SelLength());
    if (room < 0) room = 0;
    if (static_cast<int64_t>(s.size()) > room)
      s.resize(Utf8CutLength(s, static_cast<size_t>(room)));
  }
  if (s.empty() && SelLength() == 0) return false;
  ReplaceSelection(s, true);
  return true;
}

// The caret lands just after the inserted text. EnsureCaretVisible runs last because an OnChange
// handler may have changed the text.
void TCustomEdit::ReplaceSelection(const std::string& s, bool user) {
  int32_t start = SelStart();
  text_.replace(static_cast<size_t>(start), static_cast<size_t>(SelLength()), s);
  anchor_ = caret_ = start + static_cast<int32_t>(s.size());
  goalX_ = -1;
  if (user) modified_ = true;
  TextChanged();
  Invalidate();
  RunChange();
  EnsureCaretVisible();
}

// ---- layout -------------------------------------------------------------------

std::vector<TCustomEdit::LineSpan> TCustomEdit::Lines() const {
  // Spans exclude the '\n' itself, so "a\nb" gives {0,1} and {2,1}. A trailing '\n' adds a final
  // empty span, and there is always at least one span, so indexing by LineOf stays in range.
  std::vector<LineSpan> out;
  if (!multiLine_) {
    out.push_back({0, GetTextLen()});
    return out;
  }
  int32_t start = 0;
  for (int32_t i = 0; i < GetTextLen(); ++i) {
    if (text_[static_cast<size_t>(i)] == '\n') {
      out.push_back({start, i - start});
      start = i + 1;
    }
  }
  out.push_back({start, GetTextLen() - start});
  return out;
}

// Counts the newlines before pos; positions past the end count every newline.
int32_t TCustomEdit::LineOf(int32_t pos) const {
  if (!multiLine_) return 0;
  int32_t line = 0;
  for (int32_t i = 0; i < pos && i < GetTextLen(); ++i)
    if (text_[static_cast<size_t>(i)] == '\n') ++line;
  return line;
}

// Measuring needs no picture: an edit that is never shown (a table's cell
// editor until a cell is edited) makes no bitmap.
TCanvas& TCustomEdit::MeasureCanvas() {
  // One canvas per thread is shared by every edit, and WithFont reassigns the font for each
  // caller.
  thread_local TCanvas measure;
  return WithFont(measure, Font());
}

int32_t TCustomEdit::LineHeight() {
  return std::max(1, MeasureCanvas().TextHeight("Wg"));
}

// With a password character the mask is repeated once per UTF-8 character, so every measurement
// taken through Shown uses masked widths. Tabs are drawn and measured as spaces.
std::string TCustomEdit::Shown(int32_t start, int32_t length) const {
  if (length <= 0) return {};
  std::string s = text_.substr(static_cast<size_t>(start), static_cast<size_t>(length));
  if (passwordChar_ != 0) return std::string(Utf8Count(s), passwordChar_);
  for (char& ch : s)
    if (ch == '\t') ch = ' ';
  return s;
}

int32_t TCustomEdit::XOfPos(int32_t pos) {
  auto lines = Lines();
  const LineSpan& l = lines[static_cast<size_t>(LineOf(pos))];
  return MeasureCanvas().TextWidth(Shown(l.start, pos - l.start));
}

TRect TCustomEdit::TextArea() const {
  // A single border insets 2 pixels, plus 1 pixel of padding on the left and right.
  int32_t b = borderStyle_ == bsSingle ? 2 : 0;
  return {b + 1, b, Width() - b - 1, Height() - b};
}

int32_t TCustomEdit::VisibleLines() {
  return std::max(1, TextArea().Height() / LineHeight());
}

int32_t TCustomEdit::PosAt(int32_t x, int32_t y) {
  auto lines = Lines();
  TRect area = TextArea();
  int32_t line = 0;
  if (multiLine_) {
    // A point above the text area picks the line before topLine_; the result is clamped to
    // existing lines and x is shifted into text coordinates by scrollX_.
    line = topLine_ + (y - area.Top) / LineHeight();
    if (y < area.Top) line = topLine_ - 1;
    line = std::clamp(line, 0, static_cast<int32_t>(lines.size()) - 1);
  }
  return PosInLine(lines[static_cast<size_t>(line)], x - area.Left + scrollX_);
}

// Tries every character boundary from the line start to its end inclusive and keeps the one whose
// width is nearest tx. Strict < keeps the earlier position on a tie. Each try measures a whole
// prefix, so long lines cost quadratically.
int32_t TCustomEdit::PosInLine(const LineSpan& l, int32_t tx) {
  TCanvas& c = MeasureCanvas();
  int32_t best = l.start, bestDist = INT32_MAX;
  for (int32_t p = l.start;; p = NextChar(p)) {
    int32_t d = std::abs(c.TextWidth(Shown(l.start, p - l.start)) - tx);
    if (d < bestDist) {
      bestDist = d;
      best = p;
    }
    if (p >= l.start + l.length) break;
  }
  return best;
}

void TCustomEdit::EnsureCaretVisible() {
  TRect area = TextArea();
  if (area.Width() <= 0 || area.Height() <= 0) return;
  int32_t x = XOfPos(caret_);
  int32_t w = area.Width() - 1;
  // Scrolling right leaves the caret two thirds across and scrolling left one third across: with w
  // = 90 and x = 200, scrollX_ becomes 200 - 90 + 30 = 140, putting the caret at 60.
  if (x - scrollX_ > w) scrollX_ = x - w + w / 3;
  if (x < scrollX_) scrollX_ = std::max(0, x - w / 3);
  // Vertically it scrolls only as far as needed to bring the caret's line into view.
  if (multiLine_) {
    int32_t line = LineOf(caret_), vis = VisibleLines();
    if (line < topLine_) topLine_ = line;
    if (line >= topLine_ + vis) topLine_ = line - vis + 1;
  }
}

void TCustomEdit::MoveCaret(int32_t pos, bool extend) {
  // Clamps to the text but does not snap to a character boundary; callers pass positions from
  // NextChar, PrevChar, the word functions or PosInLine.
  caret_ = std::clamp(pos, 0, GetTextLen());
  if (!extend) anchor_ = caret_;
  EnsureCaretVisible();
  Invalidate();
}

// Skips separators, then the word before them. Non-ASCII bytes count as word bytes, so a
// multi-byte character is never split.
int32_t TCustomEdit::WordLeft(int32_t pos) const {
  while (pos > 0 && !IsWordChar(text_[static_cast<size_t>(pos - 1)])) --pos;
  while (pos > 0 && IsWordChar(text_[static_cast<size_t>(pos - 1)])) --pos;
  return pos;
}

int32_t TCustomEdit::WordRight(int32_t pos) const {
  int32_t n = GetTextLen();
  while (pos < n && IsWordChar(text_[static_cast<size_t>(pos)])) ++pos;
  while (pos < n && !IsWordChar(text_[static_cast<size_t>(pos)])) ++pos;
  return pos;
}

// ---- drawing ------------------------------------------------------------------

void TCustomEdit::Paint() {
  TCanvas& c = WithFont(TControl::Canvas(), Font());
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  if (borderStyle_ == bsSingle) detail::DrawSunkenEdge(c, ClientRect());
  TRect area = TextArea();
  if (area.IsEmpty()) return;
  c.SetClipRect(area);
  int32_t lh = LineHeight();
  auto lines = Lines();
  bool focused = Focused();
  // With HideSelection on, the selection is drawn only while focused.
  bool showSel = SelLength() > 0 && (focused || !hideSelection_);
  int32_t s0 = SelStart(), s1 = SelStart() + SelLength();
  TColor textColor = Enabled() ? Font().Color() : clGrayText;
  for (int32_t i = multiLine_ ? topLine_ : 0; i < static_cast<int32_t>(lines.size()); ++i) {
    int32_t y =
        multiLine_ ? area.Top + 1 + (i - topLine_) * lh : area.Top + (area.Height() - lh) / 2;
    if (y >= area.Bottom) break;
    const LineSpan& l = lines[static_cast<size_t>(i)];
    int32_t x0 = area.Left - scrollX_;
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(textColor);
    c.TextOut(x0, y, Shown(l.start, l.length));
    if (showSel) {
      int32_t a = std::clamp(s0, l.start, l.start + l.length);
      int32_t b = std::clamp(s1, l.start, l.start + l.length);
      // A selection that covers a line's break gets a 4-pixel stub past the line's end, which also
      // shows a selected empty line.
      bool breakSelected = multiLine_ && s0 <= l.start + l.length && s1 > l.start + l.length;
      if (a < b || breakSelected) {
        int32_t xa = x0 + c.TextWidth(Shown(l.start, a - l.start));
        int32_t xb = x0 + c.TextWidth(Shown(l.start, b - l.start)) + (breakSelected ? 4 : 0);
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(clHighlight);
        c.FillRect({xa, y, xb, y + lh});
        c.Brush().SetStyle(bsClear);
        c.Font().SetColor(clHighlightText);
        c.TextOut(xa, y, Shown(a, b - a));
      }
    }
    if (focused && LineOf(caret_) == i) {
      int32_t xc = x0 + c.TextWidth(Shown(l.start, caret_ - l.start));
      c.Pen().SetStyle(psSolid);
      c.Pen().SetMode(pmCopy);
      c.Pen().SetWidth(1);
      c.Pen().SetColor(Font().Color());
      c.MoveTo(xc, y);
      c.LineTo(xc, y + lh);
    }
  }
  c.ClearClipRect();
  if (OnPaint) OnPaint(this);
}

// ---- input --------------------------------------------------------------------

void TCustomEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  // Set when a KeyDown handler zeroes the key, so the matching KeyPress is dropped too.
  swallowChar_ = false;
  TControl::KeyDown(Key, Shift);
  if (Key == 0) {
    swallowChar_ = true;
    return;
  }
  bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  auto lines = Lines();
  int32_t line = LineOf(caret_);
  // The goal x is taken on the first vertical move and reused, so passing through a short line
  // does not lose the column. Every horizontal key resets it to -1.
  auto moveVert = [&](int32_t delta) {
    if (!multiLine_) return;
    if (goalX_ < 0) goalX_ = XOfPos(caret_);
    int32_t target = std::clamp(line + delta, 0, static_cast<int32_t>(lines.size()) - 1);
    int32_t keepGoal = goalX_;
    MoveCaret(PosInLine(lines[static_cast<size_t>(target)], goalX_), shift);
    goalX_ = keepGoal;
  };
  switch (Key) {
    case VK_LEFT:
      // With a selection and no Shift, Left collapses to the selection start instead of moving.
      if (!shift && SelLength() > 0)
        MoveCaret(SelStart(), false);
      else
        MoveCaret(ctrl ? WordLeft(caret_) : PrevChar(caret_), shift);
      goalX_ = -1;
      break;
    case VK_RIGHT:
      if (!shift && SelLength() > 0)
        MoveCaret(SelStart() + SelLength(), false);
      else
        MoveCaret(ctrl ? WordRight(caret_) : NextChar(caret_), shift);
      goalX_ = -1;
      break;
    case VK_HOME:
      MoveCaret(ctrl ? 0 : lines[static_cast<size_t>(line)].start, shift);
      goalX_ = -1;
      break;
    case VK_END: {
      const LineSpan& l = lines[static_cast<size_t>(line)];
      MoveCaret(ctrl ? GetTextLen() : l.start + l.length, shift);
      goalX_ = -1;
      break;
    }
    case VK_UP:
      if (!multiLine_) return;
      moveVert(-1);
      break;
    case VK_DOWN:
      if (!multiLine_) return;
      moveVert(1);
      break;
    case VK_PRIOR:
      if (!multiLine_) return;
      moveVert(-VisibleLines());
      break;
    case VK_NEXT:
      if (!multiLine_) return;
      moveVert(VisibleLines());
      break;
    // Shift+Delete cuts. Otherwise the anchor is pushed one character or word forward and the span
    // is removed through UserInsert, so read-only and change handling apply.
    case VK_DELETE:
      if (shift) {
        CutToClipboard();
      } else if (SelLength() > 0) {
        UserInsert("");
      } else if (!readOnly_ && caret_ < GetTextLen()) {
        anchor_ = ctrl ? WordRight(caret_) : NextChar(caret_);
        UserInsert("");
      }
      break;
    case VK_INSERT:
      if (ctrl) CopyToClipboard();
      if (shift) PasteFromClipboard();
      break;
    default:
      // Ctrl+A, C, X and V are handled; any other key returns unhandled.
      if (ctrl && !shift) {
        if (Key == 'A')
          SelectAll();
        else if (Key == 'C')
          CopyToClipboard();
        else if (Key == 'X')
          CutToClipboard();
        else if (Key == 'V')
          PasteFromClipboard();
        else
          return;
        break;
      }
      return;
  }
}

// UTF-8 bytes arrive one per call. A lead byte starts pendingChar_, continuation bytes are
// appended, and the whole character is inserted once its length is reached: 0xC3 then 0xA9 is
// inserted after the second byte.
void TCustomEdit::KeyPress(char& Key) {
  if (swallowChar_) {
    swallowChar_ = false;
    return;
  }
  TControl::KeyPress(Key);
  if (Key == 0) return;
  const auto b = static_cast<unsigned char>(Key);
  if (!pendingChar_.empty() && (b & 0xC0) == 0x80) {
    pendingChar_ += Key;
  } else {
    // A lead byte whose sequence never completed goes in as it is.
    if (!pendingChar_.empty()) UserInsert(std::exchange(pendingChar_, {}));
    if (Utf8LeadLength(b) > 1) pendingChar_ = std::string(1, Key);
  }
  if (!pendingChar_.empty()) {
    if (pendingChar_.size() >= Utf8LeadLength(static_cast<unsigned char>(pendingChar_[0])))
      UserInsert(std::exchange(pendingChar_, {}));
    return;
  }
  if (Key == '\b') {
    // With no selection the anchor moves back one character so the deletion removes it; with a
    // selection the selection goes.
    if (SelLength() == 0 && caret_ > 0 && !readOnly_) anchor_ = PrevChar(caret_);
    UserInsert("");
    return;
  }
  // Enter inserts '\n' and Tab '\t' only when AcceptsControlChar allows it.
  if ((Key == '\r' || Key == '\t') && AcceptsControlChar(Key)) {
    UserInsert(Key == '\r' ? "\n" : "\t");
    return;
  }
  // Any other control character and DEL are dropped.
  if (static_cast<unsigned char>(Key) < 32 || Key == 0x7F) return;
  UserInsert(std::string(1, Key));
}

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  int32_t p = PosAt(X, Y);
  // A double-click selects the run of word characters around the clicked position.
  if (Shift.Contains(ssDouble)) {
    int32_t a = p, b = p;
    while (a > 0 && IsWordChar(text_[static_cast<size_t>(a - 1)])) --a;
    while (b < GetTextLen() && IsWordChar(text_[static_cast<size_t>(b)])) ++b;
    anchor_ = a;
    MoveCaret(b, true);
    return;
  }
  MoveCaret(p, Shift.Contains(ssShift));
  goalX_ = -1;
  // Starts a drag; MouseMove extends the selection until the left button is released or focus
  // leaves.
  selecting_ = true;
}

void TCustomEdit::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TControl::MouseMove(Shift, X, Y);
  if (selecting_) MoveCaret(PosAt(X, Y), true);
}

void TCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) selecting_ = false;
}

bool TCustomEdit::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  if (TControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!multiLine_) return false;
  int32_t lines = static_cast<int32_t>(Lines().size());
  // Each 40 units of wheel delta scroll one line, so 120 scrolls three lines up; the clamp keeps
  // the last page full.
  int32_t next = std::clamp(topLine_ - WheelDelta / 40, 0, std::max(0, lines - VisibleLines()));
  if (next != topLine_) {
    topLine_ = next;
    Invalidate();
  }
  return true;
}

void TCustomEdit::DoEnter() {
  // AutoSelect applies to single-line edits only.
  if (autoSelect_ && !multiLine_) SelectAll();
  Invalidate();
  TWinControl::DoEnter();
}

void TCustomEdit::DoExit() {
  selecting_ = false;
  Invalidate();
  TWinControl::DoExit();
}

void TCustomEdit::Resize() {
  EnsureCaretVisible();
  TWinControl::Resize();
}

// ---- TCustomMemo --------------------------------------------------------------

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner), lines_(std::make_unique<TStringList>()) {
  SetMultiLine(true);
  SetAutoSelect(false);
  SetBounds(0, 0, 185, 89);
  // The destructor clears this handler so destroying the list cannot call back into a memo that is
  // being torn down.
  lines_->OnChange = [this](TObject*) { LinesChanged(); };
}

TCustomMemo::~TCustomMemo() {
  lines_->OnChange = nullptr;
}

void TCustomMemo::LinesChanged() {
  // syncing_ ignores the list edits that TextChanged makes itself.
  if (syncing_) return;
  std::string joined;
  for (int32_t i = 0; i < lines_->Count(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines_->Strings(i);
  }
  SetText(joined);
}

// Splitting "a\n" gives "a" and an empty last line; empty text gives no lines rather than one
// empty string. syncing_ is reset even if the list throws.
void TCustomMemo::TextChanged() {
  // Keep Lines in step with the text, without echoing back.
  syncing_ = true;
  try {
    lines_->BeginUpdate();
    lines_->Clear();
    const std::string& t = Text();
    size_t start = 0;
    while (true) {
      size_t nl = t.find('\n', start);
      lines_->Add(t.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    if (t.empty()) lines_->Clear();
    lines_->EndUpdate();
  } catch (...) {
    syncing_ = false;
    throw;
  }
  syncing_ = false;
}

bool TCustomMemo::AcceptsControlChar(char Key) const {
  // Enter is gated by wantReturns_ and any other key by wantTabs_.
  return Key == '\r' ? wantReturns_ : wantTabs_;
}

}  // namespace vrx
