// Edit fields, memos and combo boxes. They are drawn by the library through
// the host canvas (no toolkit widget inside), so they behave the same in a
// window and headless, and tests drive them with posted input.
//
// Keys follow the desktop order: KeyDown with a VK_ code, then KeyPress with
// the character. Characters, Backspace ('\b') and Enter ('\r') act on
// KeyPress; caret movement, Delete and the clipboard shortcuts on KeyDown.
// A KeyDown that a handler consumes (sets Key to 0) also swallows the
// KeyPress that follows it.
//
// Texts are UTF-8. Positions (SelStart, SelLength, CaretPos) count bytes and
// always fall on character boundaries; the caret, Backspace and Delete move
// by whole characters. A typed character outside ASCII arrives as its UTF-8
// bytes, one KeyPress each, and is inserted once it is complete.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vrx/Export.h"
#include "vrx/host/Controls.h"
#include "vrx/host/StringList.h"

VRX_API_BEGIN

namespace vrx {

enum TBorderStyle { bsNone, bsSingle };

// A single-line text field (and, through TCustomMemo, a multi-line one).
class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  // Setting the text puts the caret at the start, clears Modified and runs
  // Change (unless the text is the same).
  const std::string& Text() const { return text_; }
  void SetText(const std::string& Value);
  int32_t GetTextLen() const { return static_cast<int32_t>(text_.size()); }

  // The selection is SelStart..SelStart+SelLength; the caret sits at one
  // of its ends (CaretPos). Setting SelStart collapses the selection there.
  int32_t SelStart() const;
  void SetSelStart(int32_t Value);
  int32_t SelLength() const;
  void SetSelLength(int32_t Value);
  int32_t CaretPos() const { return caret_; }
  std::string SelText() const;
  // Replaces the selection (programmatic: ignores ReadOnly and MaxLength).
  void SetSelText(const std::string& Value);
  void SelectAll();
  void ClearSelection();
  void Clear() { SetText(""); }
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();

  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool v) { autoSelect_ = v; }
  // 0: no limit. Limits what the user types or pastes, not SetText.
  int32_t MaxLength() const { return maxLength_; }
  void SetMaxLength(int32_t v) { maxLength_ = v < 0 ? 0 : v; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  // Shows the selection only while the field has the focus.
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool v);
  // Not 0: every character is shown as this one.
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char v);
  // Set by user edits, cleared by SetText.
  bool Modified() const { return modified_; }
  void SetModified(bool v) { modified_ = v; }

  // OnChange (inherited from TPersistent) fires from Change after every
  // change of the text.

 protected:
  // Runs after every change of the text, by the user or by SetText. An
  // override may put the previous text back (SetText, then SetSelStart).
  virtual void Change();

  void Paint() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) override;
  void DoEnter() override;
  void DoExit() override;
  void Resize() override;
  bool DrawsOwnFocus() const override { return true; }  // the caret

  // A user edit: replaces the selection with s, honouring ReadOnly and
  // MaxLength; false when nothing changed.
  bool UserInsert(const std::string& s);
  // The area inside the border where text is drawn.
  TRect TextArea() const;
  bool IsMultiLine() const { return multiLine_; }
  void SetMultiLine(bool v) { multiLine_ = v; }
  // Hooks for TCustomMemo: the text changed (from any source); whether
  // Enter ('\r') and Tab ('\t') insert a line break and a tab.
  virtual void TextChanged() {}
  virtual bool AcceptsControlChar(char) const { return false; }

 private:
  struct LineSpan {
    int32_t start, length;
  };
  std::vector<LineSpan> Lines() const;
  int32_t LineOf(int32_t pos) const;
  TCanvas& MeasureCanvas();
  int32_t LineHeight();
  std::string Shown(int32_t start, int32_t length) const;
  int32_t XOfPos(int32_t pos);  // text x of pos within its line, without scrolling
  int32_t PosAt(int32_t x, int32_t y);
  // The character boundary in line l whose text x is closest to tx.
  int32_t PosInLine(const LineSpan& l, int32_t tx);
  void MoveCaret(int32_t pos, bool extend);
  void EnsureCaretVisible();
  void ReplaceSelection(const std::string& s, bool user);
  void RunChange();
  int32_t WordLeft(int32_t pos) const;
  int32_t WordRight(int32_t pos) const;
  int32_t VisibleLines();
  // Character boundaries of the UTF-8 text around a byte position.
  int32_t CharStart(int32_t pos) const;
  int32_t NextChar(int32_t pos) const;
  int32_t PrevChar(int32_t pos) const;

  std::string text_;
  std::string pendingChar_;  // the first bytes of a typed multi-byte character
  int32_t anchor_ = 0, caret_ = 0;
  int32_t scrollX_ = 0, topLine_ = 0, goalX_ = -1;
  bool autoSelect_ = true, readOnly_ = false, hideSelection_ = true, modified_ = false;
  bool multiLine_ = false, selecting_ = false, swallowChar_ = false;
  int32_t maxLength_ = 0, changeDepth_ = 0;
  char passwordChar_ = 0;
  TBorderStyle borderStyle_ = bsSingle;
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
};

// Several lines of text. Lines is a string list kept in step with Text;
// Text separates the lines with a line feed.
class TCustomMemo : public TCustomEdit {
 public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  // The memo listens to the list's OnChange; leave that event to it.
  TStringList& Lines() { return *lines_; }
  // Enter inserts a line break unless this is off or a KeyDown/KeyPress
  // handler consumed the key.
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool v) { wantReturns_ = v; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool v) { wantTabs_ = v; }
  bool WantsTabKey() const override { return wantTabs_; }

 protected:
  void TextChanged() override;
  bool AcceptsControlChar(char Key) const override;

 private:
  void LinesChanged();
  std::unique_ptr<TStringList> lines_;
  bool wantReturns_ = true, wantTabs_ = false, syncing_ = false;
};

class TMemo : public TCustomMemo {
 public:
  using TCustomMemo::TCustomMemo;
};

// ---- combo box ------------------------------------------------------------

enum TComboBoxStyle { csDropDownList, csOwnerDrawFixed };
enum TOwnerDrawStateItem {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
using TDrawItemEvent =
    std::function<void(TObject* Control, int32_t Index, TRect Rect, TOwnerDrawState State)>;

class TCustomComboBox;
namespace detail {
class ComboDropList;
}

// A drop-down list to pick one of Items. The open list is a control of its
// own, placed on the form (or top-level parent) just below the box.
class TCustomComboBox : public TWinControl {
 public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  // The box listens to the list's OnChange; leave that event to it.
  TStringList& Items() { return *items_; }
  // -1: nothing selected. Values outside -1..Count-1 are ignored.
  int32_t ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int32_t Value);
  // The selected item's text; empty when nothing is selected.
  std::string Text() const;
  bool Sorted() const { return items_->Sorted(); }
  void SetSorted(bool v);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle v);
  // Owner-drawn: the height given; otherwise the font's line height + 2.
  int32_t ItemHeight();
  void SetItemHeight(int32_t v);
  int32_t DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int32_t v) { dropDownCount_ = v < 1 ? 1 : v; }
  bool DroppedDown() const { return dropped_; }
  void SetDroppedDown(bool v);
  // First item shown in the open list.
  int32_t TopIndex() const { return topIndex_; }
  // The item the open list highlights (keyboard or mouse), -1 when none.
  int32_t HotIndex() const { return hot_; }

  // While DrawItem runs for the open list, Canvas is the list's canvas,
  // prepared for the entry (brush and font colours, font).
  TCanvas& Canvas() { return drawCanvas_ ? *drawCanvas_ : TControl::Canvas(); }
  // The open list, or null while closed (tests click into it).
  TControl* DropList() const;

  TNotifyEvent OnDropDown, OnCloseUp;
  TDrawItemEvent OnDrawItem;

 protected:
  // Draws one item (owner-drawn styles call OnDrawItem when it is set).
  virtual void DrawItem(int32_t Index, TRect Rect, TOwnerDrawState State);
  // The user picked another item: Click, then Change.
  virtual void Change();
  // Click runs when the user picks an item, not for every mouse click.
  bool ClicksOnMouseUp() const override { return false; }
  virtual void DropDown();
  virtual void CloseUp();

  void Paint() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) override;
  void DoExit() override;
  bool DrawsOwnFocus() const override { return true; }

 private:
  friend class detail::ComboDropList;
  void ItemsChanged();
  void UserSelect(int32_t index);
  void SetHot(int32_t index);
  void ScrollListTo(int32_t top);
  void PlaceList();
  int32_t ListRows() const;
  void DrawEntry(TCanvas& canvas, int32_t index, const TRect& r, TOwnerDrawState state);
  TRect ButtonRect() const;

  std::unique_ptr<TStringList> items_;
  std::unique_ptr<detail::ComboDropList> list_;
  TCanvas* drawCanvas_ = nullptr;
  TComboBoxStyle style_ = csDropDownList;
  int32_t itemIndex_ = -1, itemHeight_ = 16, dropDownCount_ = 8, topIndex_ = 0, hot_ = -1;
  bool dropped_ = false, trackingPress_ = false;
};

class TComboBox : public TCustomComboBox {
 public:
  using TCustomComboBox::TCustomComboBox;
};

// ---- label and check box ----------------------------------------------------

// A line of text drawn in the control's font on its Color. With AutoSize (the default) the
// control takes the size of its text whenever caption or font change.
class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* AOwner);

  // Hides TControl::SetCaption so that AutoSize follows the text.
  void SetCaption(const std::string& v);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);

 protected:
  void Paint() override;
  void FontChanged() override;

 private:
  void AdjustSize();
  bool autoSize_ = true;
};

// A box with a caption that the user checks and unchecks: a left click or
// the space bar toggles it and then runs Click (OnClick). Setting Checked
// from code only changes the state.
class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* AOwner);

  bool Checked() const { return checked_; }
  void SetChecked(bool v);

 protected:
  void Paint() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  // Mouse clicks land here too: they toggle first.
  void Click() override;
  void DoEnter() override;
  void DoExit() override;
  // A frame around the caption; a check box without one gets the host's.
  bool DrawsOwnFocus() const override { return !Caption().empty(); }

 private:
  bool checked_ = false;
};

}  // namespace vrx

VRX_API_END
