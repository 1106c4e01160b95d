/*
 * Tests the headless GUI layer: input posted with Application().PostInput waits in a queue until
 * ProcessMessages delivers it, in control-local coordinates, to the control under the pointer or
 * the one holding capture. Probe overrides the paint, mouse and key handlers to log what arrives.
 * Other tests cover paint coalescing and composing a form into a bitmap, alignment, screen
 * cursors, dialogs answered through SetDialogHandler, the clipboard, and printing to a PDF whose
 * pages PdfPageCount counts.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <string>
#include <vector>

#include "vrx/host/Clipbrd.h"
#include "vrx/host/Dialogs.h"
#include "vrx/host/Forms.h"
#include "vrx/host/Menus.h"
#include "vrx/host/Printers.h"

namespace vrx {
namespace {

// A control that logs what reaches it.
class Probe : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  // Entries such as "down 10,5", with coordinates relative to the probe's own top-left corner.
  std::vector<std::string> log;
  // Counts Paint calls, so tests can tell when painting happened.
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    Canvas().Brush().SetColor(clRed);
    Canvas().FillRect(ClientRect());
  }
  void MouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y) override {
    log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseMove(TShiftState, int32_t x, int32_t y) override {
    log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseUp(TMouseButton, TShiftState, int32_t x, int32_t y) override {
    log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  }
  void Click() override { log.push_back("click"); }
  void MouseLeave() override { log.push_back("leave"); }
  void KeyPress(char& k) override { log.push_back(std::string("key ") + k); }
};

// Builds an event with only kind and position set; the other fields keep their defaults.
TInputEvent MouseAt(TInputEvent::Kind kind, int x, int y) {
  TInputEvent e;
  e.kind = kind;
  e.pos = {x, y};
  return e;
}

TEST(Input, SyntheticMouseReachesTheControlUnderItWithCapture) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  auto* probe = new Probe(&form);
  probe->SetParent(&form);
  probe->SetBounds(50, 20, 40, 30);
  // The probe sits at (50, 20), so the press at (60, 25) arrives as (10, 5); the move and release
  // at (150, 90) lie outside it but still reach it through capture, as (100, 70), and give no
  // click. The second press and release both fall inside, so a click follows that release.
  Application().PostInput(&form, MouseAt(TInputEvent::MouseDown, 60, 25));
  Application().PostInput(&form, MouseAt(TInputEvent::MouseMove, 150, 90));  // outside: captured
  Application().PostInput(&form, MouseAt(TInputEvent::MouseUp, 150, 90));
  Application().PostInput(&form, MouseAt(TInputEvent::MouseDown, 55, 21));
  Application().PostInput(&form, MouseAt(TInputEvent::MouseUp, 56, 22));
  EXPECT_TRUE(probe->log.empty());  // nothing happens before the queue is drained
  Application().ProcessMessages();
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down 10,5", "move 100,70", "up 100,70",
                                                  "down 5,1", "up 6,2", "click"}));
  // The release ends the capture and clears the left-button state.
  EXPECT_EQ(Mouse().Capture(), nullptr);
  EXPECT_FALSE(Mouse().ButtonDown(mbLeft));
  EXPECT_EQ(form.ActiveControl(), probe);  // a press focuses a control that takes focus

  // The key goes to the focused probe; the move to (5, 5) then leaves it, so "leave" is logged
  // after "key q".
  TInputEvent k;
  k.kind = TInputEvent::KeyPress;
  k.ch = 'q';
  Application().PostInput(&form, k);
  Application().PostInput(&form, MouseAt(TInputEvent::MouseMove, 5, 5));  // off the probe
  Application().ProcessMessages();
  EXPECT_EQ(probe->log.back(), "leave");
  EXPECT_EQ(probe->log[probe->log.size() - 2], "key q");
}

TEST(Input, WheelGoesUpToTheFirstControlThatTakesIt) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* outer = new Probe(&form);
  outer->SetParent(&form);
  outer->SetBounds(20, 10, 200, 150);
  auto* inner = new Probe(&form);
  inner->SetParent(outer);
  inner->SetBounds(30, 40, 100, 50);
  std::vector<std::string> got;
  // The returned handler captures who and take by value, because logWheel's parameters are gone by
  // the time it runs; only got is held by reference. handled decides whether the wheel stops there
  // or moves on to the parent.
  auto logWheel = [&](const char* who, bool take) {
    return [&got, who, take](TObject*, TShiftState, int32_t delta, TPoint p, bool& handled) {
      got.push_back(std::string(who) + " " + std::to_string(delta) + " " + std::to_string(p.X) +
                    "," + std::to_string(p.Y));
      handled = take;
    };
  };
  form.OnMouseWheel = logWheel("form", true);
  outer->OnMouseWheel = logWheel("outer", true);
  inner->OnMouseWheel = logWheel("inner", false);
  // outer sits at (20, 10) in the form and inner at (30, 40) in outer, so form point (55, 55) is
  // (35, 45) for outer.
  TInputEvent e = MouseAt(TInputEvent::Wheel, 55, 55);  // inner at (5, 5)
  e.wheelDelta = -120;
  Application().PostInput(&form, e);
  Application().ProcessMessages();
  // inner declines, so outer hears it in its own coordinates and takes it, and the form is not
  // asked.
  EXPECT_EQ(got, (std::vector<std::string>{"inner -120 5,5", "outer -120 35,45"}));

  // Taken by the control under the pointer: its parent hears nothing.
  got.clear();
  inner->OnMouseWheel = logWheel("inner", true);
  Application().PostInput(&form, e);
  Application().ProcessMessages();
  EXPECT_EQ(got, (std::vector<std::string>{"inner -120 5,5"}));

  // Left to the form, in its own coordinates.
  got.clear();
  inner->OnMouseWheel = logWheel("inner", false);
  outer->OnMouseWheel = logWheel("outer", false);
  Application().PostInput(&form, e);
  Application().ProcessMessages();
  EXPECT_EQ(got,
            (std::vector<std::string>{"inner -120 5,5", "outer -120 35,45", "form -120 55,55"}));
}

TEST(Input, ModalLoopRunsHeadless) {
  TForm form(nullptr);
  auto* probe = new Probe(&form);
  probe->SetParent(&form);
  probe->SetBounds(0, 0, 100, 100);
  // The press is delivered first so the button is down when the loop starts; the loop drains the
  // queued moves and release and stops after 100 rounds at most.
  Application().PostInput(&form, MouseAt(TInputEvent::MouseDown, 10, 10));
  Application().ProcessMessages();
  for (int x = 20; x <= 40; x += 10)
    Application().PostInput(&form, MouseAt(TInputEvent::MouseMove, x, 10));
  Application().PostInput(&form, MouseAt(TInputEvent::MouseUp, 40, 10));
  int rounds = 0;
  while (Mouse().ButtonDown(mbLeft) && rounds < 100) {  // a rubber-band loop
    Application().ProcessMessages();
    ++rounds;
  }
  EXPECT_FALSE(Mouse().ButtonDown(mbLeft));
  // The cursor position follows the last event, the release at (40, 10).
  EXPECT_EQ(Mouse().CursorPos(), Point(40, 10));
  EXPECT_EQ(probe->log.back(), "click");
}

TEST(Controls, InvalidatePaintsOnProcessMessagesAndFormComposes) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 60, 40);
  form.SetColor(clWhite);
  auto* probe = new Probe(&form);
  probe->SetParent(&form);
  probe->SetBounds(10, 10, 20, 10);
  form.Show();
  Application().ProcessMessages();
  EXPECT_EQ(probe->paints, 1);
  // Invalidate only marks the probe: the two calls paint nothing until ProcessMessages paints
  // once, while Repaint paints at once.
  probe->Invalidate();
  probe->Invalidate();
  EXPECT_EQ(probe->paints, 1);
  Application().ProcessMessages();
  EXPECT_EQ(probe->paints, 2);  // two requests, one paint
  probe->Repaint();
  EXPECT_EQ(probe->paints, 3);
  TBitmap shot;
  // PaintFormTo draws the white form and its visible children into shot; the probe covers x 10 to
  // 29 and y 10 to 19, so (30, 19) is form background.
  form.PaintFormTo(shot);
  EXPECT_EQ(shot.Canvas().Pixels(10, 10), clRed);
  EXPECT_EQ(shot.Canvas().Pixels(29, 19), clRed);
  EXPECT_EQ(shot.Canvas().Pixels(30, 19), clWhite);
  probe->SetVisible(false);
  form.PaintFormTo(shot);
  EXPECT_EQ(shot.Canvas().Pixels(10, 10), clWhite);
}

TEST(Controls, AlignmentFillsTheParent) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 100, 80);
  auto* top = new TCustomControl(&form);
  top->SetParent(&form);
  top->SetHeight(10);
  // alTop spans the parent's full width at the control's height, alClient takes what remains below
  // it, and both follow when the form is resized.
  top->SetAlign(alTop);
  auto* rest = new TCustomControl(&form);
  rest->SetParent(&form);
  rest->SetAlign(alClient);
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 100, 10}));
  EXPECT_EQ(rest->BoundsRect(), (TRect{0, 10, 100, 80}));
  form.SetBounds(0, 0, 120, 90);
  EXPECT_EQ(rest->BoundsRect(), (TRect{0, 10, 120, 90}));
}

TEST(Screen, CursorOverridesControlsAndShapesRegister) {
  TForm form(nullptr);
  auto* c = new TCustomControl(&form);
  c->SetParent(&form);
  c->SetCursor(crCross);
  EXPECT_EQ(Screen().EffectiveCursor(c), crCross);
  // A screen cursor other than crDefault wins over the control's own cursor.
  Screen().SetCursor(crHourGlass);
  EXPECT_EQ(Screen().EffectiveCursor(c), crHourGlass);
  Screen().SetCursor(crDefault);
  // Registers cursor 5 from a two-row picture with hot spot (1, 1); an index never registered
  // gives nullptr.
  Screen().SetCursors(5, {{"X.", ".X"}, 1, 1});
  ASSERT_NE(Screen().Cursors(5), nullptr);
  EXPECT_EQ(Screen().Cursors(5)->HotX, 1);
  EXPECT_EQ(Screen().Cursors(6), nullptr);
  EXPECT_EQ(Screen().PixelsPerInch(), 96);
}

TEST(Dialogs, HeadlessHandlerAnswersMessagesMenusAndFiles) {
  std::vector<std::string> shown;
  // The handler answers every dialog request; the handler it replaces is returned and put back at
  // the end.
  TDialogHandler old = SetDialogHandler([&](const TDialogRequest& r) {
    TDialogAnswer a;
    if (r.kind == TDialogRequest::Message) {
      shown.push_back(r.Text);
      a.ModalResult = mrNo;
    } else if (r.kind == TDialogRequest::Popup) {
      // Find reaches "Sub item" inside the More submenu; choosing it runs its click handler, which
      // the count checks.
      a.Item = r.Menu->Items().Find("Sub item");
    } else if (r.kind == TDialogRequest::OpenFile) {
      a.FileName = "/tmp/chosen.txt";
    }
    return a;
  });
  EXPECT_EQ(MessageDlg("Really?", mtConfirmation, {mbYes, mbNo}, 0), mrNo);
  EXPECT_EQ(shown, std::vector<std::string>{"Really?"});

  TForm form(nullptr);
  int clicked = 0;
  TPopupMenu* menu = NewPopupMenu(
      &form, "Menu", paLeft, true,
      {NewItem("First", 0, false, true, nullptr, 0, "First"), NewLine(),
       NewSubMenu("More", 0, "More",
                  {NewItem(
                      "Sub item", 0, true, true, [&](TObject*) { ++clicked; }, 0, "Sub")})});
  EXPECT_EQ(menu->Items().Count(), 3);
  EXPECT_TRUE(menu->Items().Items(1)->IsLine());
  auto* c = new TCustomControl(&form);
  c->SetParent(&form);
  c->SetBounds(0, 0, 50, 50);
  c->SetPopupMenu(menu);
  // A right-button release over a control with a popup menu shows that menu, answered here by the
  // handler.
  TInputEvent up = MouseAt(TInputEvent::MouseUp, 5, 5);
  up.button = mbRight;
  Application().PostInput(c, up);
  Application().ProcessMessages();
  EXPECT_EQ(clicked, 1);

  TOpenDialog dlg(nullptr);
  EXPECT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.FileName, "/tmp/chosen.txt");

  SetDialogHandler(nullptr);  // the default answers with the first button, cancels files
  EXPECT_EQ(MessageDlg("x", mtWarning, {mbYes, mbNo}, 0), mrYes);
  TOpenDialog none(nullptr);
  EXPECT_FALSE(none.Execute());
  SetDialogHandler(old);
}

TEST(Clipboard, TextAndPictureRoundTrip) {
  // Text with tabs and CR LF must come back byte for byte.
  Clipboard().SetAsText("1\t2.5\r\n3\t4");
  EXPECT_TRUE(Clipboard().HasFormat(CF_TEXT));
  EXPECT_EQ(Clipboard().AsText(), "1\t2.5\r\n3\t4");
  TBitmap bmp(5, 4);
  bmp.Canvas().SetPixels(2, 1, clPurple);
  Clipboard().Assign(bmp);
  EXPECT_TRUE(Clipboard().HasFormat(CF_BITMAP));
  TBitmap back;
  ASSERT_TRUE(Clipboard().GetBitmap(back));
  EXPECT_EQ(back.Width(), 5);
  EXPECT_EQ(back.Canvas().Pixels(2, 1), clPurple);

  TMetafile mf;
  {
    TMetafileCanvas mc(mf);
    mc.MoveTo(0, 0);
    mc.LineTo(10, 10);
  }
  // One MoveTo and one LineTo make a single record, and it survives the clipboard.
  Clipboard().Assign(mf);
  EXPECT_TRUE(Clipboard().HasFormat(CF_ENHMETAFILE));
  TMetafile mfBack;
  ASSERT_TRUE(Clipboard().GetMetafile(mfBack));
  EXPECT_EQ(mfBack.RecordCount(), 1);
}

// Returns -1 when the file cannot be opened or lacks the %PDF- header. Counts "/Type /Page", 11
// characters, only where the next character is not 's', so the /Pages tree node is not counted.
int PdfPageCount(const std::string& file) {
  QFile f(QString::fromStdString(file));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  QByteArray all = f.readAll();
  if (!all.startsWith("%PDF-")) return -1;
  int pages = 0;
  for (qsizetype at = 0; (at = all.indexOf("/Type /Page", at)) >= 0; at += 5)
    if (all.mid(at + 11, 1) != "s") ++pages;
  return pages;
}

TEST(Printer, WritesAPdfWithOnePagePerNewPage) {
  std::string file = (std::filesystem::temp_directory_path() / "vrx_printer_test.pdf").string();
  TPrinter& p = Printer();
  p.FileName = file;
  p.BeginDoc();
  EXPECT_TRUE(p.Printing());
  EXPECT_EQ(p.GetDeviceCaps(LOGPIXELSX), 300);
  EXPECT_NEAR(p.PageWidth(), 2480, 2);  // A4 at 300 dpi
  p.Canvas().Rectangle(100, 100, 1000, 800);
  p.Canvas().TextOut(120, 120, "page one");
  // NewPage starts the second page; EndDoc finishes the file, and a second EndDoc with no document
  // open throws.
  p.NewPage();
  p.Canvas().Ellipse(100, 100, 1000, 800);
  p.EndDoc();
  EXPECT_FALSE(p.Printing());
  EXPECT_EQ(PdfPageCount(file), 2);
  EXPECT_THROW(p.EndDoc(), Exception);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace vrx
