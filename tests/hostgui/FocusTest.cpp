// The focus model: tab order, Tab and Shift+Tab, enter and exit events,
// the host's focus frame, and what a form tells its on-screen surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiInput.h"
#include "vrx/host/Forms.h"
#include "vrx/host/StdCtrls.h"

namespace vrx {
namespace {

// A focusable control that paints itself white and logs focus changes.
class Box : public TCustomControl {
 public:
  // The base is built without an owner and the parent is set afterwards. FocusForm's destructor
  // deletes each Box.
  Box(TWinControl* parent, std::string name, std::vector<std::string>* log, TRect r)
      : TCustomControl(nullptr), name_(std::move(name)), log_(log) {
    SetParent(parent);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    // Both handlers append to the shared log, so tests can check the order of enter and exit
    // events.
    OnEnter = [this](TObject*) { log_->push_back("enter " + name_); };
    OnExit = [this](TObject*) { log_->push_back("exit " + name_); };
  }

 protected:
  void Paint() override {
    Canvas().Brush().SetColor(clWhite);
    Canvas().FillRect(ClientRect());
  }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

// Sends a KeyDown for VK_TAB, with ssShift when asked, followed by a KeyPress of '\t', as a
// keyboard would. It then processes messages so the focus has moved before returning.
void PressTab(TForm& f, bool shift = false) {
  TInputEvent e;
  e.kind = TInputEvent::KeyDown;
  e.key = VK_TAB;
  if (shift) e.shift.Include(ssShift);
  Application().PostInput(&f, e);
  TInputEvent p;
  p.kind = TInputEvent::KeyPress;
  p.ch = '\t';
  Application().PostInput(&f, p);
  Application().ProcessMessages();
}

struct FocusForm : ::testing::Test {
  std::vector<std::string> log;
  TForm form{nullptr};
  // a, then a panel holding p1 and p2, then b; created in the order b, panel, a
  Box* b = new Box(&form, "b", &log, {0, 100, 50, 130});
  Box* panel = new Box(&form, "panel", &log, {0, 40, 200, 90});
  Box* p1 = new Box(panel, "p1", &log, {0, 0, 40, 40});
  Box* p2 = new Box(panel, "p2", &log, {50, 0, 90, 40});
  Box* a = new Box(&form, "a", &log, {0, 0, 50, 30});
  FocusForm() {
    form.SetBounds(0, 0, 220, 140);
    // a moves to 0 and pushes the others up. 99 is past the end, so b becomes last: a 0, panel 1,
    // b 2.
    a->SetTabOrder(0);
    b->SetTabOrder(99);  // past the end: last
  }
  ~FocusForm() override {
    // p1 and p2 are deleted before panel, their parent.
    for (Box* x : {p1, p2, b, panel, a}) delete x;
  }
};

TEST_F(FocusForm, TabOrderIsKeptPerParentAndWalkedParentsFirst) {
  EXPECT_EQ(a->TabOrder(), 0);
  EXPECT_EQ(panel->TabOrder(), 1);
  EXPECT_EQ(b->TabOrder(), 2);
  EXPECT_EQ(p1->TabOrder(), 0);
  // The form has no parent to order it in, so its tab order is -1.
  EXPECT_EQ(form.TabOrder(), -1);
  std::vector<TWinControl*> order;
  form.GetTabOrderList(order);
  EXPECT_EQ(order, (std::vector<TWinControl*>{a, panel, p1, p2, b}));

  EXPECT_EQ(form.FindNextControl(b, true, true, false), a) << "wraps around";
  EXPECT_EQ(form.FindNextControl(a, false, true, false), b);
  EXPECT_EQ(form.FindNextControl(a, true, true, true), panel) << "direct children only";
  EXPECT_EQ(form.FindNextControl(panel, true, true, true), b);
  panel->SetTabStop(false);
  p2->SetEnabled(false);
  EXPECT_EQ(form.FindNextControl(a, true, true, false), p1) << "no tab stop: passed by";
  EXPECT_EQ(form.FindNextControl(p1, true, true, false), b) << "disabled: passed by";
  // A hidden panel makes p1 unfocusable, so the walk from a skips straight to b.
  panel->SetVisible(false);
  EXPECT_FALSE(p1->CanFocus()) << "a hidden parent hides its children";
  EXPECT_EQ(form.FindNextControl(a, true, true, false), b);
}

TEST_F(FocusForm, TabAndShiftTabMoveTheFocusWithEnterAndExit) {
  a->SetFocus();
  log.clear();
  PressTab(form);
  EXPECT_TRUE(panel->Focused());
  PressTab(form);
  PressTab(form);
  PressTab(form);
  EXPECT_TRUE(b->Focused());
  PressTab(form);
  EXPECT_TRUE(a->Focused()) << "a top-level form wraps around";
  PressTab(form, true);
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(log, (std::vector<std::string>{"exit a", "enter panel", "exit panel", "enter p1",
                                           "exit p1", "enter p2", "exit p2", "enter b", "exit b",
                                           "enter a", "exit a", "enter b"}));
  // At the ends, a form that must not wrap reports that the focus goes elsewhere.
  EXPECT_FALSE(form.SelectNextTab(true, false));
  EXPECT_TRUE(b->Focused());
  EXPECT_TRUE(form.SelectNextTab(false, false));
  EXPECT_TRUE(p2->Focused());
}

TEST_F(FocusForm, RemovingTheFocusedControlClearsTheFocus) {
  p1->SetFocus();
  // Removing panel while p1 is focused clears the active control and renumbers b from 2 to 1.
  panel->SetParent(nullptr);
  EXPECT_EQ(form.ActiveControl(), nullptr);
  EXPECT_EQ(b->TabOrder(), 1);
  panel->SetParent(&form);  // back, at the end
  EXPECT_EQ(panel->TabOrder(), 2);
}

TEST_F(FocusForm, TheHostDrawsAFocusFrameOnControlsWithoutTheirOwn) {
  TBitmap pic;
  // PaintFormTo composes the form's picture, including the focus frame the host adds.
  form.PaintFormTo(pic);
  auto framed = [&](TPoint o) {
    // every other pixel of the frame one pixel inside the control is inverted
    return pic.Canvas().Pixels(o.X + 1, o.Y + 1) == clBlack &&
           pic.Canvas().Pixels(o.X + 2, o.Y + 1) == clWhite;
  };
  EXPECT_FALSE(framed({0, 0}));
  a->SetFocus();
  form.PaintFormTo(pic);
  EXPECT_TRUE(framed({0, 0}));
  // The frame exists only in the composed form picture, never in the control's own picture.
  EXPECT_EQ(a->Picture().Canvas().Pixels(1, 1), clWhite) << "the control's own picture is clean";
  PressTab(form);
  form.PaintFormTo(pic);
  EXPECT_FALSE(framed({0, 0}));
  // After Tab the focus is on panel at (0, 40), and the frame moves with it.
  EXPECT_TRUE(framed({0, 40}));
}

TEST(Focus, AMemoThatWantsTabsKeepsTheKey) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 200);
  TMemo memo(nullptr);
  TEdit edit(nullptr);
  memo.SetParent(&form);
  edit.SetParent(&form);
  memo.SetBounds(0, 0, 100, 80);
  edit.SetBounds(0, 100, 100, 24);
  memo.SetFocus();
  PressTab(form);
  EXPECT_TRUE(edit.Focused()) << "an ordinary memo passes Tab on";
  EXPECT_EQ(memo.Lines().Count(), 0);
  // With WantTabs set, Tab is typed into the memo as "\t" and the focus stays.
  memo.SetWantTabs(true);
  memo.SetFocus();
  PressTab(form);
  EXPECT_TRUE(memo.Focused());
  EXPECT_EQ(memo.Text(), "\t");
  edit.SetFocus();
  // From edit, Tab wraps to memo, and edit receives no tab character.
  PressTab(form);
  EXPECT_TRUE(memo.Focused());
  EXPECT_EQ(edit.Text(), "") << "Tab types nothing into the control it leaves";
}

// A surface that records what the form tells it.
class RecordingSurface : public TFormSurface {
 public:
  // Counters of the calls the form makes, so tests can check how often each change is reported.
  int pictures = 0, cursors = 0, focus = 0;
  double ratio = 1;
  void PictureChanged() override { ++pictures; }
  void CursorChanged() override { ++cursors; }
  void FocusChanged() override { ++focus; }
  bool HasFocus() const override { return true; }
  double DevicePixelRatio() const override { return ratio; }
  // With origin (300, 200), label point (1, 2) at label offset (10, 10) maps to (311, 212).
  TPoint ScreenOrigin() const override { return {300, 200}; }
};

TEST(Surface, EveryChangeOfAPictureIsReported) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 100, 100);
  TLabel label(nullptr);
  label.SetParent(&form);
  label.SetBounds(10, 10, 50, 20);
  RecordingSurface s;
  form.SetSurface(&s);
  Application().ProcessMessages();
  // Reset after processing messages so that only the draws below are counted.
  s.pictures = 0;
  // Drawing outside Paint, as rubber bands and incremental drawing do.
  label.Canvas().SetPixels(1, 1, clRed);
  EXPECT_GE(s.pictures, 1);
  s.pictures = 0;
  label.Canvas().Brush().SetColor(clBlue);
  label.Canvas().FillRect({0, 0, 5, 5});
  label.Canvas().TextOut(0, 0, "x");
  EXPECT_GE(s.pictures, 2);
  s.pictures = s.cursors = 0;
  label.SetCursor(crCross);
  EXPECT_EQ(s.cursors, 1);
  EXPECT_EQ(label.ClientToScreen({1, 2}), (TPoint{311, 212}))
      << "screen places come from the surface";
  TEdit edit(nullptr);
  edit.SetParent(&form);
  edit.SetFocus();
  // Moving the focus to edit is reported to the surface exactly once.
  EXPECT_EQ(s.focus, 1);
  form.SetSurface(nullptr);
  label.Canvas().SetPixels(2, 2, clRed);  // no surface: nobody to tell, no crash
}

}  // namespace
}  // namespace vrx

namespace vrx {
namespace {
TEST(Focus, ControlsThatDrawTheirOwnFocusAreRepaintedWhenItMoves) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  TComboBox combo(nullptr);
  TEdit edit(nullptr);
  combo.SetParent(&form);
  edit.SetParent(&form);
  edit.SetBounds(0, 40, 100, 24);
  form.Show();
  Application().ProcessMessages();
  // Processing messages has painted the combo box, so any later NeedsPaint comes from the focus
  // change.
  ASSERT_FALSE(combo.NeedsPaint());
  combo.SetFocus();
  // The combo box draws its own focus, so gaining the focus marks it for repainting.
  EXPECT_TRUE(combo.NeedsPaint());
  Application().ProcessMessages();
  edit.SetFocus();
  EXPECT_TRUE(combo.NeedsPaint()) << "the control that lost the focus too";
}
}  // namespace
}  // namespace vrx
