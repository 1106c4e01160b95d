// The combo box and its drop-down list.
#include <algorithm>
#include <cctype>

#include "vrx/host/Forms.h"
#include "vrx/host/StdCtrls.h"
#include "vrx/host/qt/Widgets_internal.h"

namespace vrx {

namespace detail {

// The open list: a control on the top-level parent, above everything else
// there. It never takes the focus; keys keep going to the box.
class ComboDropList : public TCustomControl {
 public:
  // Created without an owner; the box keeps it in list_ and shows, moves, hides and frees it.
  ComboDropList(TCustomComboBox* box) : TCustomControl(nullptr), box_(box) {
    SetTabStop(false);
    SetColor(clWindow);
  }
  // Layout sets bar's geometry again on each paint; drag.part records which part of the bar the
  // current left press hit, so move and release know that a bar press is in progress.
  ScrollBar bar;
  ScrollDrag drag;

  // Maps a y in list coordinates to an item, skipping the 1-pixel frame at top and bottom; -1 on
  // the frame or below the last item. Example: item height 16, topIndex_ 5, y 40 gives 5 + 39 / 16
  // = 7.
  int32_t ItemAt(int32_t y) {
    int32_t h = box_->ItemHeight();
    if (y < 1 || y >= Height() - 1) return -1;
    int32_t i = box_->topIndex_ + (y - 1) / h;
    return i < box_->Items().Count() ? i : -1;
  }
  // Rows count from topIndex_ and sit inside the frame; the right edge stops at the bar when the
  // bar is shown. Row 2 at height 16 spans y 33 to 49.
  TRect ItemRect(int32_t row) {
    int32_t h = box_->ItemHeight();
    int32_t right = Width() - 1 - (bar.Visible ? kScrollBarSize : 0);
    return {1, 1 + row * h, right, 1 + (row + 1) * h};
  }
  // The bar only appears when there are more items than rows, and its Max of Count - rows matches
  // the clamp in ScrollListTo. Example: 20 items and 8 rows give Max 12, Page 8.
  void Layout() {
    int32_t rows = box_->ListRows();
    bar.Vertical = true;
    bar.Visible = box_->Items().Count() > rows;
    bar.Bounds = {Width() - 1 - kScrollBarSize, 1, Width() - 1, Height() - 1};
    bar.Min = 0;
    bar.Max = std::max(0, box_->Items().Count() - rows);
    bar.Page = rows;
    bar.Pos = box_->topIndex_;
  }

 protected:
  // Layout runs first so that ItemRect and the bar match the current item count and size. The hot
  // row is drawn as selected and focused. The frame is drawn last, so no entry covers it.
  void Paint() override {
    Layout();
    TCanvas& c = TControl::Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
    int32_t rows = box_->ListRows();
    for (int32_t r = 0; r < rows; ++r) {
      int32_t i = box_->topIndex_ + r;
      if (i >= box_->Items().Count()) break;
      TOwnerDrawState st;
      if (i == box_->hot_) st.Include(odSelected).Include(odFocused);
      if (!box_->Enabled()) st.Include(odDisabled);
      box_->DrawEntry(c, i, ItemRect(r), st);
    }
    // Passing drag.part lets the bar draw the part that is pressed.
    bar.Paint(c, drag.part);
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(clBlack);
    c.FrameRect(ClientRect());
  }
  // Bar parts scroll straight away. For the thumb, grab keeps the offset between the pointer and
  // the thumb's top, so the thumb does not jump when dragging starts. A press outside the bar only
  // moves the hot row; the selection waits for the release.
  void MouseDown(TMouseButton Button, TShiftState, int32_t X, int32_t Y) override {
    if (Button != mbLeft) return;
    auto part = bar.HitTest({X, Y});
    drag.part = part;
    switch (part) {
      case ScrollBar::LineUp:
        box_->ScrollListTo(box_->topIndex_ - 1);
        break;
      case ScrollBar::LineDown:
        box_->ScrollListTo(box_->topIndex_ + 1);
        break;
      case ScrollBar::PageUp:
        box_->ScrollListTo(box_->topIndex_ - bar.Page);
        break;
      case ScrollBar::PageDown:
        box_->ScrollListTo(box_->topIndex_ + bar.Page);
        break;
      case ScrollBar::Thumb:
        drag.grab = Y - bar.ThumbStart();
        break;
      case ScrollBar::None: {
        int32_t i = ItemAt(Y);
        if (i >= 0) box_->SetHot(i);
        break;
      }
    }
    Invalidate();
  }
  // While the thumb is held, the pointer minus grab is turned back into a list position. Other bar
  // presses ignore moves, and a pointer over the bar column leaves the hot row as it is.
  void MouseMove(TShiftState, int32_t X, int32_t Y) override {
    if (drag.part == ScrollBar::Thumb) {
      box_->ScrollListTo(bar.PosForThumbStart(Y - drag.grab));
      return;
    }
    if (drag.part != ScrollBar::None) return;
    if (bar.Visible && X >= bar.Bounds.Left) return;
    int32_t i = ItemAt(Y);
    if (i >= 0) box_->SetHot(i);
  }
  // Any left release ends a bar press and repaints so the part no longer looks pressed. Only a
  // release over an item outside the bar commits. The list is closed before UserSelect, so
  // OnChange handlers see the box closed.
  void MouseUp(TMouseButton Button, TShiftState, int32_t X, int32_t Y) override {
    if (Button != mbLeft) return;
    bool wasBar = drag.part != ScrollBar::None;
    drag.part = ScrollBar::None;
    Invalidate();
    if (wasBar || (bar.Visible && X >= bar.Bounds.Left)) return;
    int32_t i = ItemAt(Y);
    if (i >= 0) {
      box_->SetDroppedDown(false);
      box_->UserSelect(i);
    }
  }
  // Scrolls WheelDelta / 40 rows: 120 moves the top back 3 rows, and a negative delta scrolls
  // down. Integer division means a delta below 40 in size does nothing. The result is always true,
  // so the wheel never reaches the parents.
  bool DoMouseWheel(TShiftState, int32_t WheelDelta, TPoint) override {
    box_->ScrollListTo(box_->topIndex_ - WheelDelta / 40);
    return true;
  }

 private:
  // Not owned; the box owns this list.
  TCustomComboBox* box_;
};

}  // namespace detail

// Every edit of items_ goes through ItemsChanged, which keeps the indices in range.
TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), items_(std::make_unique<TStringList>()) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 145, 24);
  items_->OnChange = [this](TObject*) { ItemsChanged(); };
}

// The handler is cleared and the list freed while the box is still whole, so nothing calls back
// into a half-destroyed box.
TCustomComboBox::~TCustomComboBox() {
  items_->OnChange = nullptr;
  list_.reset();
}

// Null while the box is closed, before the list exists, or when it has no parent because no top
// parent was found.
TControl* TCustomComboBox::DropList() const {
  return dropped_ && list_ && list_->Parent() ? list_.get() : nullptr;
}

// After an edit, a selection past the end becomes -1 and hot moves to the last item (-1 when
// empty). topIndex_ is clamped to [0, max(0, n - rows)]. An open list is placed again because its
// height may change.
void TCustomComboBox::ItemsChanged() {
  int32_t n = items_->Count();
  if (itemIndex_ >= n) itemIndex_ = -1;
  if (hot_ >= n) hot_ = n - 1;
  topIndex_ = std::clamp(topIndex_, 0, std::max(0, n - ListRows()));
  Invalidate();
  if (dropped_) PlaceList();
}

// Out-of-range and unchanged values are ignored, and -1 clears the selection. Unlike UserSelect,
// this fires no Click or Change.
void TCustomComboBox::SetItemIndex(int32_t Value) {
  if (Value < -1 || Value >= items_->Count() || Value == itemIndex_) return;
  itemIndex_ = Value;
  hot_ = Value;
  Invalidate();
  if (list_) list_->Invalidate();
}

std::string TCustomComboBox::Text() const {
  return itemIndex_ >= 0 ? items_->Strings(itemIndex_) : std::string();
}

// Sorting moves items, so the selection is found again by its text; with duplicate strings it goes
// wherever IndexOf finds that text.
void TCustomComboBox::SetSorted(bool v) {
  if (items_->Sorted() == v) return;
  std::string keep = Text();
  items_->SetSorted(v);
  if (itemIndex_ >= 0) itemIndex_ = items_->IndexOf(keep);
  Invalidate();
}

void TCustomComboBox::SetStyle(TComboBoxStyle v) {
  if (style_ == v) return;
  style_ = v;
  Invalidate();
  if (dropped_) PlaceList();
}

// Fixed owner-draw uses the stored height. Other styles measure "Wg" in the box's font plus 2, and
// never less than 1. This also assigns that font to the control's canvas.
int32_t TCustomComboBox::ItemHeight() {
  if (style_ == csOwnerDrawFixed) return itemHeight_;
  TCanvas& c = TControl::Canvas();
  c.Font().Assign(Font());
  return std::max(1, c.TextHeight("Wg") + 2);
}

void TCustomComboBox::SetItemHeight(int32_t v) {
  if (v < 1 || v == itemHeight_) return;
  itemHeight_ = v;
  Invalidate();
  if (dropped_) PlaceList();
}

// Example: 3 items with dropDownCount_ 8 give 3 rows; an empty list still gives 1, so the list
// keeps a height.
int32_t TCustomComboBox::ListRows() const {
  return std::max(1, std::min(items_->Count(), dropDownCount_));
}

// A 2-pixel inset with a button up to 17 wide that shrinks in narrow boxes. Width 145 gives {126,
// 2, 143, H-2}; width 10 gives a 6-wide button.
TRect TCustomComboBox::ButtonRect() const {
  int32_t b = 2;
  int32_t w = std::min(17, std::max(0, Width() - 2 * b));
  return {Width() - b - w, b, Width() - b, Height() - b};
}

// The list lives on the topmost parent, so it is placed by OriginInForm in that parent's
// coordinates. Its height is rows times the item height plus 2 for the frame; 5 rows of 16 give
// 82.
void TCustomComboBox::PlaceList() {
  TWinControl* top = Parent();
  while (top && top->Parent()) top = top->Parent();
  if (!top) return;  // nowhere to show it; keyboard selection still works
  if (!list_) list_ = std::make_unique<detail::ComboDropList>(this);
  list_->Font().Assign(Font());
  int32_t h = ListRows() * ItemHeight() + 2;
  TPoint o = OriginInForm();
  int32_t y = o.Y + Height();
  // Opens upwards only when below does not fit and above does; otherwise it stays below, even if
  // it gets cut off.
  if (y + h > top->Height() && o.Y - h >= 0) y = o.Y - h;  // no room below: open upwards
  // Re-parenting puts the list above every other control of the top parent.
  list_->SetParent(nullptr);
  list_->SetBounds(o.X, y, Width(), h);
  list_->SetParent(top);
  list_->SetVisible(true);
  list_->Invalidate();
}

// OnDropDown runs before dropped_ is set and before the list is sized, so a handler that fills
// items changes ListRows in time. Hot starts on the selection, and the view scrolls to put it on
// top and then clamps. Example: 20 items, 8 rows, selection 18 give topIndex_ 18, clamped to 12.
// When closing, the list is hidden and unparented before OnCloseUp.
void TCustomComboBox::SetDroppedDown(bool v) {
  if (v == dropped_) return;
  if (v) {
    DropDown();
    dropped_ = true;
    hot_ = itemIndex_;
    int32_t rows = ListRows();
    if (hot_ >= 0 && (hot_ < topIndex_ || hot_ >= topIndex_ + rows)) topIndex_ = hot_;
    topIndex_ = std::clamp(topIndex_, 0, std::max(0, items_->Count() - rows));
    PlaceList();
  } else {
    dropped_ = false;
    if (list_) {
      list_->SetVisible(false);
      list_->SetParent(nullptr);
    }
    CloseUp();
  }
  Invalidate();
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

// Clamps into the item range and scrolls the least that keeps hot visible; the selection is not
// changed. Example: 8 rows, topIndex_ 0, index 10 give topIndex_ 3.
void TCustomComboBox::SetHot(int32_t index) {
  if (items_->Count() == 0) return;
  index = std::clamp(index, 0, items_->Count() - 1);
  if (index == hot_) return;
  hot_ = index;
  int32_t rows = ListRows();
  if (hot_ < topIndex_) topIndex_ = hot_;
  if (hot_ >= topIndex_ + rows) topIndex_ = hot_ - rows + 1;
  if (list_) list_->Invalidate();
}

// Same range as the bar's Min and Max, so the thumb and the list agree.
void TCustomComboBox::ScrollListTo(int32_t top) {
  top = std::clamp(top, 0, std::max(0, items_->Count() - ListRows()));
  if (top == topIndex_) return;
  topIndex_ = top;
  if (list_) list_->Invalidate();
}

// The path for selection by the user: invalid indices are ignored, hot always follows, and Click
// then Change fire only when the index really changes.
void TCustomComboBox::UserSelect(int32_t index) {
  if (index < 0 || index >= items_->Count()) return;
  hot_ = index;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Invalidate();
  Click();
  Change();
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

// Sets colours from the state, then points drawCanvas_ at c and clips to r while DrawItem runs.
// The previous pointer is put back, so the calls can nest. The clip is cleared rather than
// restored, whether DrawItem returns or throws.
void TCustomComboBox::DrawEntry(TCanvas& c, int32_t index, const TRect& r, TOwnerDrawState state) {
  c.Font().Assign(Font());
  bool selected = state.Contains(odSelected);
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(selected ? clHighlight : Color());
  c.Font().SetColor(state.Contains(odDisabled) ? clGrayText
                    : selected                 ? clHighlightText
                                               : Font().Color());
  c.Pen().SetColor(clBlack);
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  TCanvas* old = drawCanvas_;
  drawCanvas_ = &c;
  c.SetClipRect(r);
  try {
    DrawItem(index, r, state);
  } catch (...) {
    drawCanvas_ = old;
    c.ClearClipRect();
    throw;
  }
  c.ClearClipRect();
  drawCanvas_ = old;
}

// With owner-draw fixed and a handler, the handler does everything. Otherwise the brush from
// DrawEntry fills the row and the text is drawn 2 pixels in and centred vertically: a row of 18
// with text of 14 starts at Top + 2.
void TCustomComboBox::DrawItem(int32_t Index, TRect Rect, TOwnerDrawState State) {
  if (style_ == csOwnerDrawFixed && OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas& c = Canvas();
  c.FillRect(Rect);
  if (Index < 0 || Index >= items_->Count()) return;
  const std::string& s = items_->Strings(Index);
  c.Brush().SetStyle(bsClear);
  c.TextOut(Rect.Left + 2, Rect.Top + (Rect.Height() - c.TextHeight(s)) / 2, s);
}

// The button looks pressed while the list is open. The text area lies inside the 3-pixel border,
// up to the button. Focus highlighting shows only while the box is focused and closed; with no
// selection, only the highlight fill is drawn.
void TCustomComboBox::Paint() {
  TCanvas& c = TControl::Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  detail::DrawSunkenEdge(c, ClientRect());
  TRect btn = ButtonRect();
  detail::DrawRaisedButton(c, btn, dropped_);
  detail::DrawArrow(c, btn, detail::arDown, Enabled() ? clBlack : clBtnShadow);
  TRect text{3, 3, btn.Left - 1, Height() - 3};
  // Too narrow for text: only the edge and the button are drawn.
  if (text.IsEmpty()) return;
  bool focused = Focused() && !dropped_;
  if (itemIndex_ >= 0) {
    TOwnerDrawState st{odComboBoxEdit};
    if (focused) st.Include(odSelected).Include(odFocused);
    if (!Enabled()) st.Include(odDisabled);
    DrawEntry(c, itemIndex_, text, st);
  } else if (focused) {
    c.Brush().SetColor(clHighlight);
    c.FillRect(text);
  }
  if (focused) detail::DrawFocusFrame(c, text);
  if (OnPaint) OnPaint(this);
}

// The base handler runs first and may change or zero Key. Navigation moves hot while open and the
// selection while closed. Page steps are one less than the rows, at least 1: with 8 rows, PageDown
// from 2 goes to 9, then is clamped to the last item. From no selection, Up goes to 0. A
// navigation key is consumed even when the list is empty.
void TCustomComboBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  TControl::KeyDown(Key, Shift);
  int32_t n = items_->Count();
  bool alt = Shift.Contains(ssAlt);
  if ((alt && (Key == VK_DOWN || Key == VK_UP)) || Key == VK_F1 + 3) {
    SetDroppedDown(!dropped_);
    Key = 0;
    return;
  }
  int32_t page = std::max(1, ListRows() - 1);
  int32_t cur = dropped_ ? hot_ : itemIndex_;
  int32_t next = cur;
  switch (Key) {
    case VK_UP:
    case VK_LEFT:
      next = cur < 0 ? 0 : cur - 1;
      break;
    case VK_DOWN:
    case VK_RIGHT:
      next = cur + 1;
      break;
    case VK_PRIOR:
      next = cur - page;
      break;
    case VK_NEXT:
      next = cur < 0 ? page : cur + page;
      break;
    case VK_HOME:
      next = 0;
      break;
    case VK_END:
      next = n - 1;
      break;
    case VK_RETURN:
      // Return and Escape do nothing on a closed box and leave Key alone for others. Return closes
      // first, then commits hot, which UserSelect ignores if it is -1.
      if (!dropped_) return;
      SetDroppedDown(false);
      UserSelect(hot_);
      Key = 0;
      return;
    case VK_ESCAPE:
      if (!dropped_) return;
      SetDroppedDown(false);
      Key = 0;
      return;
    default:
      return;
  }
  Key = 0;
  if (n == 0) return;
  next = std::clamp(next, 0, n - 1);
  if (dropped_)
    SetHot(next);
  else
    UserSelect(next);
}

// Characters up to space are ignored. The search starts after the current item, wraps, and checks
// each item once, the current one last: with 5 items and cur 3 it tries 4, 0, 1, 2, 3. The first
// byte is compared without case. With no items, the loop never runs.
void TCustomComboBox::KeyPress(char& Key) {
  TControl::KeyPress(Key);
  if (static_cast<unsigned char>(Key) <= 32) return;
  // Type-ahead by first letter, cycling through the items that start with it.
  int32_t n = items_->Count();
  int32_t cur = dropped_ ? hot_ : itemIndex_;
  char k = static_cast<char>(std::tolower(static_cast<unsigned char>(Key)));
  for (int32_t step = 1; step <= n; ++step) {
    int32_t i = ((cur < 0 ? -1 : cur) + step) % n;
    const std::string& s = items_->Strings(i);
    if (!s.empty() && std::tolower(static_cast<unsigned char>(s[0])) == k) {
      if (dropped_)
        SetHot(i);
      else
        UserSelect(i);
      return;
    }
  }
}

// Every left press toggles the list; trackingPress_ is set only when this press opened it.
void TCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  trackingPress_ = !dropped_;
  SetDroppedDown(!dropped_);
}

// A press on the box that opened the list may be dragged into the list and
// released on an item, as with a desktop combo box.
void TCustomComboBox::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  // The list sits on the top parent, so points are taken from box to list coordinates through the
  // screen. Hot follows the pointer over items but not over the bar.
  TControl::MouseMove(Shift, X, Y);
  if (!trackingPress_ || !DropList()) return;
  TPoint p = list_->ScreenToClient(ClientToScreen({X, Y}));
  if (list_->ClientRect().Contains(p) && !(list_->bar.Visible && p.X >= list_->bar.Bounds.Left)) {
    int32_t i = list_->ItemAt(p.Y);
    if (i >= 0) SetHot(i);
  }
}

// Any left release ends tracking. A release over an item closes the list and selects it; a release
// anywhere else leaves the list open.
void TCustomComboBox::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !trackingPress_) return;
  trackingPress_ = false;
  if (!DropList()) return;
  TPoint p = list_->ScreenToClient(ClientToScreen({X, Y}));
  if (!list_->ClientRect().Contains(p) || (list_->bar.Visible && p.X >= list_->bar.Bounds.Left))
    return;
  int32_t i = list_->ItemAt(p.Y);
  if (i >= 0) {
    SetDroppedDown(false);
    UserSelect(i);
  }
}

// Without a handler that takes it, the wheel is always consumed, even with no items. Open: 3 rows
// per event, whatever the delta's size. Closed: one item, clamped, so from no selection either
// direction selects item 0.
bool TCustomComboBox::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  if (TControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (items_->Count() == 0 || WheelDelta == 0) return true;
  int32_t step = WheelDelta > 0 ? -1 : 1;
  if (dropped_)
    ScrollListTo(topIndex_ + step * 3);
  else
    UserSelect(std::clamp(itemIndex_ + step, 0, items_->Count() - 1));
  return true;
}

// Losing focus closes the list, which also fires OnCloseUp if it was open, before OnExit.
void TCustomComboBox::DoExit() {
  SetDroppedDown(false);
  Invalidate();
  TWinControl::DoExit();
}

}  // namespace vrx
