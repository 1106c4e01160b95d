/*
 * Tests of the edit field, memo and combo box, driven by simulated keys, clicks and drags sent to
 * the form through the testinput helpers. Each test builds its control on a shown, focused form
 * with OnForm, then checks the text, caret, selection, clipboard and the order of change, click
 * and drop-down events. DigitsEdit and SwatchCombo override Change, DrawItem and Click to veto
 * input or record what the base classes call.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "GuiInput.h"
#include "vrx/host/Clipbrd.h"
#include "vrx/host/StdCtrls.h"

namespace vrx {
namespace {

using namespace testinput;

// Puts one control at (10, 10), 150 x 24, on a shown 300 x 300 form and gives it focus, so typed
// keys reach it. Clicks in the tests add these offsets; for example (20, 20) lands 10 pixels
// inside the control.
template <class T>
struct OnForm {
  TForm form{nullptr};
  T* ctl;
  OnForm() {
    form.SetBounds(0, 0, 300, 300);
    ctl = new T(&form);
    ctl->SetParent(&form);
    ctl->SetBounds(10, 10, 150, 24);
    form.Show();
    ctl->SetFocus();
    Application().ProcessMessages();
  }
};

TEST(Edit, KeysEditTheTextMoveTheCaretAndSelectWithShift) {
  OnForm<TEdit> f;
  TEdit& e = *f.ctl;
  int changes = 0;
  e.OnChange = [&](TObject*) { ++changes; };
  Type(f.form, "hello world");
  EXPECT_EQ(e.Text(), "hello world");
  // One change per typed character.
  EXPECT_EQ(changes, 11);
  EXPECT_TRUE(e.Modified());
  Key(f.form, VK_HOME);
  Key(f.form, VK_RIGHT, {ssShift});
  Key(f.form, VK_RIGHT, {ssShift});
  EXPECT_EQ(e.SelStart(), 0);
  EXPECT_EQ(e.SelText(), "he");
  Type(f.form, "J");  // replaces the selection
  // "J" replaces "he", leaving the caret after it; Delete then removes the "l" to its right and
  // Backspace removes the "J".
  EXPECT_EQ(e.Text(), "Jllo world");
  EXPECT_EQ(e.CaretPos(), 1);
  Key(f.form, VK_DELETE);
  Key(f.form, VK_BACK, {}, '\b');
  EXPECT_EQ(e.Text(), "lo world");
  EXPECT_EQ(e.CaretPos(), 0);
  Key(f.form, VK_BACK, {}, '\b');  // nothing before the caret
  EXPECT_EQ(e.Text(), "lo world");
  Key(f.form, VK_END);
  Key(f.form, VK_LEFT, {ssShift, ssCtrl});  // the last word
  EXPECT_EQ(e.SelText(), "world");
  Key(f.form, VK_LEFT);  // collapses to the selection's start
  // In "lo world" the word "world" starts at offset 3.
  EXPECT_EQ(e.CaretPos(), 3);
  EXPECT_EQ(e.SelLength(), 0);
  Key(f.form, VK_RETURN, {}, '\r');  // single line: Enter inserts nothing
  EXPECT_EQ(e.Text(), "lo world");
  // 11 typed characters, the "J", the Delete and the first Backspace; the Backspace at offset 0
  // and the Enter add nothing.
  EXPECT_EQ(changes, 14);

  e.SetText("abc");  // programmatic text: caret to the start, not modified, Change runs
  EXPECT_EQ(e.CaretPos(), 0);
  EXPECT_FALSE(e.Modified());
  // SetText also fires the change event: 14 + 1.
  EXPECT_EQ(changes, 15);
  e.SetSelStart(99);
  // SelStart is clamped to the text length, 3.
  EXPECT_EQ(e.SelStart(), 3);
  e.SetSelStart(1);
  e.SetSelLength(50);
  // SelLength is clamped to the 2 characters after offset 1.
  EXPECT_EQ(e.SelText(), "bc");
}

// Accepts digits only: like a validating field, Change puts the previous
// text back and the caret one place left of where the rejected input left it.
class DigitsEdit : public TEdit {
 public:
  using TEdit::TEdit;
  std::string last;
  int accepted = 0;

 protected:
  // When the text holds a non-digit, returns before TEdit::Change, so OnChange does not fire for
  // the rejected text. The SetText(last) call runs Change again, and that accepted pass fires
  // OnChange once.
  void Change() override {
    for (char ch : Text())
      if (!std::isdigit(static_cast<unsigned char>(ch))) {
        int32_t caret = SelStart();
        SetText(last);
        // SetText moves the caret to 0, so the position saved before it is restored here. Typing
        // "x" at offset 2 leaves the caret at 3, which becomes 2.
        SetSelStart(caret - 1);
        return;
      }
    last = Text();
    ++accepted;
    TEdit::Change();
  }
};

TEST(Edit, ASubclassThatRejectsAChangeInChangeKeepsTheTextAndCaret) {
  OnForm<DigitsEdit> f;
  DigitsEdit& e = *f.ctl;
  int events = 0;
  e.OnChange = [&](TObject*) { ++events; };
  Type(f.form, "123");
  Key(f.form, VK_LEFT);
  EXPECT_EQ(e.CaretPos(), 2);
  Type(f.form, "x");
  EXPECT_EQ(e.Text(), "123");
  EXPECT_EQ(e.CaretPos(), 2);
  // Three typed digits, then the restored "123".
  EXPECT_EQ(events, 4) << "three digits, then the restored text once";
  Type(f.form, "9");
  // "9" goes in at offset 2: "12" + "9" + "3", with the caret after it.
  EXPECT_EQ(e.Text(), "1293");
  EXPECT_EQ(e.CaretPos(), 3);
  Clipboard().SetAsText("4a");
  Key(f.form, 'V', {ssCtrl});
  // The pasted "4a" is rejected as a whole.
  EXPECT_EQ(e.Text(), "1293");
  e.SetText("77");
  EXPECT_EQ(e.Text(), "77");
  e.SetText("7x");
  // Text set by code goes through Change too and is put back.
  EXPECT_EQ(e.Text(), "77");
}

TEST(Edit, MaxLengthReadOnlyAndTheClipboard) {
  OnForm<TEdit> f;
  TEdit& e = *f.ctl;
  e.SetMaxLength(4);
  Type(f.form, "abcdef");
  // Typing stops at four characters.
  EXPECT_EQ(e.Text(), "abcd");
  Key(f.form, 'A', {ssCtrl});
  Key(f.form, 'X', {ssCtrl});
  // Ctrl+A selects everything and Ctrl+X cuts it to the clipboard.
  EXPECT_EQ(e.Text(), "");
  EXPECT_EQ(Clipboard().AsText(), "abcd");
  Clipboard().SetAsText("123456\nsecond line");
  Key(f.form, 'V', {ssCtrl});
  EXPECT_EQ(e.Text(), "1234") << "the first line, cut to MaxLength";
  e.SetMaxLength(0);
  e.SetText("a longer text than four");  // MaxLength only limits the user
  // The 23-character text is kept whole, since MaxLength only limits what the user types.
  EXPECT_EQ(e.GetTextLen(), 23);

  e.SetReadOnly(true);
  e.SelectAll();
  Type(f.form, "z");
  Key(f.form, VK_DELETE);
  Key(f.form, 'X', {ssCtrl});
  // Read-only blocks typing, Delete and cut alike.
  EXPECT_EQ(e.Text(), "a longer text than four");
  Key(f.form, 'C', {ssCtrl});  // copying still works
  EXPECT_EQ(Clipboard().AsText(), "a longer text than four");
}

TEST(Edit, FocusSelectsAllAndAClickPlacesTheCaret) {
  OnForm<TEdit> f;
  TEdit& e = *f.ctl;
  auto* other = new TEdit(&f.form);
  other->SetParent(&f.form);
  other->SetBounds(10, 60, 150, 24);
  e.SetText("some text");
  other->SetFocus();
  e.SetFocus();
  // AutoSelect is on by default: focus selects all 9 characters.
  EXPECT_EQ(e.SelLength(), 9);
  e.SetAutoSelect(false);
  other->SetFocus();
  e.SetSelStart(2);
  e.SetFocus();
  EXPECT_EQ(e.SelLength(), 0);

  // a click left of the text puts the caret at 0, far right at the end;
  // a drag between them selects
  Click(f.form, 12, 20);
  // The control spans x 10 to 160, so x 12 is left of the first character and x 158 is past the
  // last one.
  EXPECT_EQ(e.CaretPos(), 0);
  Click(f.form, 158, 20);
  EXPECT_EQ(e.CaretPos(), 9);
  Drag(f.form, {12, 20}, {158, 20});
  EXPECT_EQ(e.SelLength(), 9);
  e.Repaint();
  TCanvas& c = e.Picture().Canvas();
  int highlighted = 0;
  for (int32_t x = 0; x < e.Width(); ++x)
    if (ColorToRGB(c.Pixels(x, 12)) == ColorToRGB(clHighlight)) ++highlighted;
  // Counts highlight-coloured pixels across row 12 of the control's picture.
  EXPECT_GT(highlighted, 20) << "the selection is shown in the highlight colour";
}

TEST(Memo, EnterBreaksLinesUnlessConsumedAndLinesFollowTheText) {
  OnForm<TMemo> f;
  TMemo& m = *f.ctl;
  m.SetHeight(100);
  Type(f.form, "one");
  Key(f.form, VK_RETURN, {}, '\r');
  Type(f.form, "two");
  EXPECT_EQ(m.Text(), "one\ntwo");
  ASSERT_EQ(m.Lines().Count(), 2);
  EXPECT_EQ(m.Lines().Strings(1), "two");
  Key(f.form, VK_UP);
  // Up from the end of "two" (offset 7) keeps column 3 on the first line.
  EXPECT_EQ(m.CaretPos(), 3);
  Key(f.form, VK_HOME);
  Key(f.form, VK_DOWN, {ssShift});
  // Home, then Shift+Down, selects the first line with its break.
  EXPECT_EQ(m.SelText(), "one\n");

  // the owner takes Enter: no line break
  m.OnKeyDown = [](TObject*, uint16_t& k, TShiftState) {
    // Setting the key to 0 consumes it, so the memo inserts no break.
    if (k == VK_RETURN) k = 0;
  };
  Key(f.form, VK_END, {ssCtrl});
  Key(f.form, VK_RETURN, {}, '\r');
  EXPECT_EQ(m.Text(), "one\ntwo");
  m.OnKeyDown = nullptr;
  // With WantReturns off, Enter inserts nothing either.
  m.SetWantReturns(false);
  Key(f.form, VK_RETURN, {}, '\r');
  EXPECT_EQ(m.Text(), "one\ntwo");

  int changes = 0;
  m.OnChange = [&](TObject*) { ++changes; };
  m.Lines().Add("three");
  EXPECT_EQ(m.Text(), "one\ntwo\nthree");
  // Adding a line through Lines fires a single change.
  EXPECT_EQ(changes, 1);
  m.SetText("a\r\nb\rc");
  // CR LF and a lone CR both become LF.
  EXPECT_EQ(m.Text(), "a\nb\nc");
  EXPECT_EQ(m.Lines().Count(), 3);
  m.Lines().Clear();
  EXPECT_EQ(m.Text(), "");
}

// ---- combo box ----------------------------------------------------------------

class SwatchCombo : public TComboBox {
 public:
  // Owner-drawn with fixed 20-pixel items, so every row height and offset in the test is a
  // multiple of 20.
  explicit SwatchCombo(TComponent* owner) : TComboBox(owner) {
    SetStyle(csOwnerDrawFixed);
    SetItemHeight(20);
  }
  std::vector<int32_t> drawn;
  std::vector<TRect> rects;
  std::vector<std::string> events;

 protected:
  void DrawItem(int32_t Index, TRect Rect, TOwnerDrawState State) override {
    drawn.push_back(Index);
    rects.push_back(Rect);
    // Red is Index * 10; item 9 paints RGB(90, 0, 0).
    Canvas().Brush().SetColor(RGB(static_cast<uint8_t>(Index * 10), 0, 0));
    Canvas().FillRect(Rect);
    (void)State;
  }
  // Records ItemIndex before the base Click runs.
  void Click() override {
    events.push_back("click " + std::to_string(ItemIndex()));
    TComboBox::Click();
  }
};

TEST(ComboBox, OwnerDrawnListCallsDrawItemForTheShownItemsOnTheListCanvas) {
  OnForm<SwatchCombo> f;
  SwatchCombo& cb = *f.ctl;
  for (int i = 0; i < 12; ++i) cb.Items().Add("item " + std::to_string(i));
  cb.SetDropDownCount(5);
  cb.SetItemIndex(7);
  Application().ProcessMessages();
  EXPECT_EQ(cb.drawn, (std::vector<int32_t>{7})) << "the box shows the selected item";
  cb.drawn.clear();
  cb.rects.clear();
  int dropEvents = 0;
  cb.OnDropDown = [&](TObject*) { ++dropEvents; };
  Click(f.form, 20, 20);
  ASSERT_TRUE(cb.DroppedDown());
  EXPECT_EQ(dropEvents, 1);
  ASSERT_NE(cb.DropList(), nullptr);
  // The list drops just below the box (10 + 24 = 34), as wide as the box, with 5 rows of 20 plus 2
  // border pixels.
  EXPECT_EQ(cb.DropList()->BoundsRect(), (TRect{10, 34, 160, 34 + 5 * 20 + 2}));
  // the list opens scrolled so that the selected item shows
  cb.drawn.clear();
  cb.rects.clear();
  cb.DropList()->Repaint();
  // Opened with item 7 at the top, five rows show items 7 to 11.
  EXPECT_EQ(cb.drawn, (std::vector<int32_t>{7, 8, 9, 10, 11}));
  for (size_t k = 0; k < cb.rects.size(); ++k) {
    EXPECT_EQ(cb.rects[k].Height(), 20);
    // Row k starts below the 1-pixel border, at 1 + 20 * k; row 2 holds item 9, hence the colour
    // checked next.
    EXPECT_EQ(cb.rects[k].Top, 1 + 20 * static_cast<int32_t>(k));
  }
  // what DrawItem painted is in the list's own picture
  EXPECT_EQ(cb.DropList()->Picture().Canvas().Pixels(20, 1 + 20 * 2 + 10), RGB(90, 0, 0));
  // a click on the fourth shown row picks item 10 and closes the list
  Click(f.form, 40, 34 + 1 + 3 * 20 + 10);
  // y = 34 + 1 + 3 * 20 + 10 falls in row 3, which shows item 7 + 3 = 10.
  EXPECT_FALSE(cb.DroppedDown());
  EXPECT_EQ(cb.DropList(), nullptr);
  EXPECT_EQ(cb.ItemIndex(), 10);
  EXPECT_EQ(cb.events, (std::vector<std::string>{"click 10"}));
}

TEST(ComboBox, KeysSelectAndOpenTheListWithEventsInOrder) {
  OnForm<TComboBox> f;
  TComboBox& cb = *f.ctl;
  // Sorted, the items read apple, cherry, pear, plum.
  cb.SetSorted(true);
  for (const char* s : {"pear", "apple", "plum", "cherry"}) cb.Items().Add(s);
  EXPECT_EQ(cb.Items().Strings(0), "apple");
  std::vector<std::string> log;
  cb.OnChange = [&](TObject*) { log.push_back("change " + cb.Text()); };
  cb.OnClick = [&](TObject*) { log.push_back("click " + cb.Text()); };
  cb.OnDropDown = [&](TObject*) { log.push_back("drop"); };
  Key(f.form, VK_DOWN);
  // With nothing selected, Down picks item 0.
  EXPECT_EQ(cb.Text(), "apple");
  Key(f.form, VK_DOWN);
  Key(f.form, VK_END);
  EXPECT_EQ(cb.Text(), "plum");
  Key(f.form, VK_DOWN);  // already last: nothing
  Type(f.form, "p");     // type-ahead cycles through the items starting with p
  // From plum, "p" wraps around to the next item starting with p, pear.
  EXPECT_EQ(cb.Text(), "pear");
  // Each move fires click before change.
  EXPECT_EQ(
      log, (std::vector<std::string>{"click apple", "change apple", "click cherry", "change cherry",
                                     "click plum", "change plum", "click pear", "change pear"}));
  log.clear();
  Key(f.form, VK_DOWN, {ssAlt});
  EXPECT_TRUE(cb.DroppedDown());
  Key(f.form, VK_UP);  // moves the highlight only
  Key(f.form, VK_UP);
  // From pear (2), two Ups move the highlight to 0 and leave the text unchanged.
  EXPECT_EQ(cb.HotIndex(), 0);
  EXPECT_EQ(cb.Text(), "pear");
  Key(f.form, VK_ESCAPE);
  EXPECT_FALSE(cb.DroppedDown());
  EXPECT_EQ(cb.Text(), "pear");
  Key(f.form, VK_DOWN, {ssAlt});
  Key(f.form, VK_UP);
  Key(f.form, VK_RETURN, {}, '\r');
  EXPECT_FALSE(cb.DroppedDown());
  // One Up from pear highlights cherry, and Enter commits it.
  EXPECT_EQ(cb.Text(), "cherry");
  // Every opening logs "drop"; only the committed pick logs click and change.
  EXPECT_EQ(log, (std::vector<std::string>{"drop", "drop", "click cherry", "change cherry"}));

  cb.SetItemIndex(17);  // ignored
  cb.SetItemIndex(-3);
  // Both 17 and -3 leave the index at cherry (1).
  EXPECT_EQ(cb.ItemIndex(), 1);
  cb.SetItemIndex(-1);
  // -1 clears the selection.
  EXPECT_EQ(cb.Text(), "");
  cb.Items().Clear();
  Key(f.form, VK_DOWN);  // nothing to pick
  EXPECT_EQ(cb.ItemIndex(), -1);
}

}  // namespace
}  // namespace vrx
