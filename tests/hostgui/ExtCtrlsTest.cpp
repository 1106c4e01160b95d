/*
 * Tests, run headless, of host controls (label, check box, speed button, image, bevel) and of
 * modal forms. OnForm puts one control on a shown form, and Shot repaints it so its own picture
 * can be read. CountPixels counts pixels of a colour in a rectangle. Input is queued with the
 * GuiInput helpers and delivered when messages are processed. HandlerScope swaps the global dialog
 * handler and puts the old one back, so test code answers modal forms and messages. Dialog is a
 * form whose OK and Cancel buttons set its modal result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GuiInput.h"
#include "vrx/host/Buttons.h"
#include "vrx/host/Dialogs.h"
#include "vrx/host/ExtCtrls.h"
#include "vrx/host/StdCtrls.h"

namespace vrx {
namespace {

using namespace testinput;

// One control of type T at (10, 10) on a shown form.
template <class T>
struct OnForm {
  TForm form{nullptr};
  T* ctl;
  // The default bounds make a 100x30 control at (10, 10) on a 200x120 form, so form point (x, y)
  // is control point (x - 10, y - 10).
  explicit OnForm(TRect r = {10, 10, 110, 40}) {
    form.SetBounds(0, 0, 200, 120);
    form.SetColor(clWhite);
    // The form is passed to the constructor and also made the parent. OnForm never deletes ctl
    // itself.
    ctl = new T(&form);
    ctl->SetParent(&form);
    ctl->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    form.Show();
    // Lets the form show and settle before the test acts.
    Application().ProcessMessages();
  }
  // The control's own pixels, freshly painted.
  TBitmap& Shot() {
    // Repainting first makes the pixels follow the latest property change. The returned reference
    // is always the control's own picture, so a reference kept from an earlier Shot shows each
    // later shot too.
    ctl->Repaint();
    return ctl->Picture();
  }
};

int CountPixels(TBitmap& b, TColor c, TRect r) {
  int n = 0;
  // Converted once so that system colours such as clGrayText compare against stored pixel values.
  // Right and Bottom are excluded, so {0, 0, 13, 30} covers 13x30 pixels.
  TColor rgb = ColorToRGB(c);
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += b.Canvas().Pixels(x, y) == rgb;
  return n;
}

// Restores the dialog handler a test replaced.
struct HandlerScope {
  TDialogHandler old;
  // SetDialogHandler returns the handler it replaces, which the destructor restores.
  explicit HandlerScope(TDialogHandler h) : old(SetDialogHandler(std::move(h))) {}
  ~HandlerScope() { SetDialogHandler(std::move(old)); }
};

// ---- label ------------------------------------------------------------------------

TEST(Label, AutoSizeFollowsCaptionAndFontAndTextIsDrawnInTheFontColour) {
  OnForm<TLabel> f;
  TLabel& l = *f.ctl;
  l.SetCaption("Some text");
  int32_t w = l.Width(), h = l.Height();
  EXPECT_GT(w, 20);
  EXPECT_GT(h, 5);
  l.SetCaption("Some text, longer");
  EXPECT_GT(l.Width(), w);
  int32_t w2 = l.Width();
  l.Font().SetSize(l.Font().Size() * 2);
  EXPECT_GT(l.Width(), w2);
  EXPECT_GT(l.Height(), h);

  l.Font().SetColor(clNavy);
  TBitmap& shot = f.Shot();
  EXPECT_GT(CountPixels(shot, clNavy, l.ClientRect()), 10);
  // The same shot reference now holds the disabled look: grey text and no font colour.
  l.SetEnabled(false);
  f.Shot();
  EXPECT_EQ(CountPixels(shot, clNavy, l.ClientRect()), 0);
  EXPECT_GT(CountPixels(shot, clGrayText, l.ClientRect()), 10);

  // With AutoSize off, a caption change keeps the bounds, so the label stays 30x12.
  l.SetAutoSize(false);
  l.SetBounds(10, 10, 30, 12);
  l.SetCaption("a caption much wider than thirty pixels");
  EXPECT_EQ(l.Width(), 30);  // fixed size: the text is clipped
  EXPECT_EQ(l.Height(), 12);
}

// ---- check box --------------------------------------------------------------------

TEST(CheckBox, ClickAndSpaceToggleThenRunOnClickCodeOnlySetsTheState) {
  OnForm<TCheckBox> f;
  TCheckBox& cb = *f.ctl;
  cb.SetCaption("Option");
  std::vector<bool> seen;  // the state OnClick sees
  cb.OnClick = [&](TObject*) { seen.push_back(cb.Checked()); };
  // The left strip of the control where the box is drawn, in control coordinates. emptyBox is its
  // count of window-text pixels before any tick.
  TRect box{0, 0, 13, 30};
  TBitmap& shot = f.Shot();
  int emptyBox = CountPixels(shot, clWindowText, box);

  // Form point (15, 25) is control point (5, 15), inside the box.
  Click(f.form, 15, 25);
  EXPECT_TRUE(cb.Checked());
  EXPECT_TRUE(cb.Focused());  // the click took the focus
  f.Shot();
  EXPECT_GT(CountPixels(shot, clWindowText, box), emptyBox + 10);  // the tick

  Key(f.form, VK_SPACE, {}, ' ');
  EXPECT_FALSE(cb.Checked());
  // OnClick runs after the toggle, so it sees the new state: true after the click, false after
  // Space.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));

  cb.SetChecked(true);  // from code: no OnClick
  EXPECT_EQ(seen.size(), 2u);
  // a press that is released outside does not toggle
  Post(&f.form, Mouse(TInputEvent::MouseDown, 15, 25));
  // The release at (150, 90) lies outside the control, which spans 10..110 by 10..40.
  Post(&f.form, Mouse(TInputEvent::MouseUp, 150, 90));
  Application().ProcessMessages();
  EXPECT_TRUE(cb.Checked());

  // A disabled check box neither toggles nor fires OnClick.
  cb.SetEnabled(false);
  Click(f.form, 15, 25);
  EXPECT_TRUE(cb.Checked());
  EXPECT_EQ(seen.size(), 2u);
}

// ---- speed button -----------------------------------------------------------------

TEST(SpeedButton, ClicksOnReleaseOverItAndLooksDownWhileHeld) {
  OnForm<TSpeedButton> f;
  TSpeedButton& b = *f.ctl;
  b.SetCaption("Go");
  int clicks = 0;
  b.OnClick = [&](TObject*) { ++clicks; };
  TBitmap& up = f.Shot();
  // (99, 29) is the bottom-right pixel of the 100x30 button.
  EXPECT_EQ(up.Canvas().Pixels(99, 29), ColorToRGB(clBlack));  // raised: dark outer edge

  Post(&f.form, Mouse(TInputEvent::MouseDown, 50, 20));
  Application().ProcessMessages();
  EXPECT_TRUE(b.Pressed());
  TBitmap& down = f.Shot();
  EXPECT_EQ(down.Canvas().Pixels(99, 29), ColorToRGB(clBtnShadow));
  EXPECT_EQ(down.Canvas().Pixels(0, 0), ColorToRGB(clBtnShadow));
  // Moving off while the button is held takes away the pressed look, and the later release outside
  // gives no click.
  Post(&f.form, Mouse(TInputEvent::MouseMove, 150, 90));  // dragged off: springs up
  Application().ProcessMessages();
  EXPECT_FALSE(b.Pressed());
  Post(&f.form, Mouse(TInputEvent::MouseUp, 150, 90));
  Application().ProcessMessages();
  EXPECT_EQ(clicks, 0);

  Click(f.form, 50, 20);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b.Pressed());
  b.SetEnabled(false);
  Click(f.form, 50, 20);
  EXPECT_EQ(clicks, 1);
}

TEST(SpeedButton, GlyphLeavesOutItsKeyColourAndSitsLeftOfTheCaption) {
  OnForm<TSpeedButton> f;
  TSpeedButton& b = *f.ctl;
  TBitmap g(8, 8);
  // The bottom-left pixel sets the transparent key, so every fuchsia pixel is left out.
  g.Canvas().Brush().SetColor(clFuchsia);  // the key: bottom-left pixel
  g.Canvas().FillRect({0, 0, 8, 8});
  g.Canvas().Brush().SetColor(clRed);
  // A 4x4 red square at 2..5, which is 16 pixels.
  g.Canvas().FillRect({2, 2, 6, 6});
  b.SetGlyph(g);
  TBitmap& shot = f.Shot();
  EXPECT_EQ(CountPixels(shot, clRed, b.ClientRect()), 16);
  EXPECT_EQ(CountPixels(shot, clFuchsia, b.ClientRect()), 0);
  // alone, the glyph is centred: its red square spans 48..51 of 100
  EXPECT_EQ(shot.Canvas().Pixels(48, 13), ColorToRGB(clRed));
  // Centring the 8x8 glyph in 100x30 puts it at x 46 and y 11. Its red square then spans x 48..51
  // and y 13..16.
  EXPECT_EQ(shot.Canvas().Pixels(51, 16), ColorToRGB(clRed));

  b.SetCaption("Caption");
  f.Shot();
  EXPECT_EQ(CountPixels(shot, clRed, b.ClientRect()), 16);
  int firstRed = -1;
  for (int x = 0; x < 100 && firstRed < 0; ++x)
    if (shot.Canvas().Pixels(x, 15) == ColorToRGB(clRed)) firstRed = x;
  EXPECT_GT(firstRed, 2);
  EXPECT_LT(firstRed, 40);  // moved left to make room for the text
}

// ---- image --------------------------------------------------------------------------

TEST(Image, PlacesThePictureByStretchProportionalAndCenter) {
  OnForm<TImage> f({0, 0, 100, 50});
  TImage& im = *f.ctl;
  // With no bitmap loaded, the destination rectangle is empty.
  EXPECT_TRUE(im.DestRect().IsEmpty());  // nothing to show
  struct Case {
    int w, h;
    bool stretch, proportional, center;
    TRect want;
  } cases[] = {
      {40, 20, false, false, false, {0, 0, 40, 20}},
      {40, 20, false, false, true, {30, 15, 70, 35}},
      {40, 20, true, false, false, {0, 0, 100, 50}},
      {40, 20, true, true, true, {30, 15, 70, 35}},  // fits: never enlarged
      {400, 100, true, true, false, {0, 0, 100, 25}},
      {400, 100, true, true, true, {0, 12, 100, 37}},
      {100, 400, true, true, true, {44, 0, 56, 50}},
      {400, 100, false, false, true, {-150, -25, 250, 75}},  // centred and cut
  };
  // Worked numbers: centring 40x20 in 100x50 gives left (100-40)/2 = 30 and top (50-20)/2 = 15.
  // Proportional 400x100 scales by min(100/400, 50/100) = 0.25 to 100x25, and centring puts its
  // top at 12. An unstretched 400x100 centred gives left -150 and top -25.
  for (const Case& c : cases) {
    TBitmap pic(c.w, c.h);
    im.SetBitmap(pic);
    im.SetStretch(c.stretch);
    im.SetProportional(c.proportional);
    im.SetCenter(c.center);
    TRect d = im.DestRect();
    EXPECT_EQ(d.Left, c.want.Left) << c.w << "x" << c.h;
    EXPECT_EQ(d.Top, c.want.Top) << c.w << "x" << c.h;
    EXPECT_EQ(d.Right, c.want.Right) << c.w << "x" << c.h;
    EXPECT_EQ(d.Bottom, c.want.Bottom) << c.w << "x" << c.h;
  }

  // Unstretched, the 4x2 picture inks 8 pixels. Stretched without proportion, it fills all 100x50
  // = 5000.
  TBitmap pic(4, 2);
  pic.Canvas().Brush().SetColor(clLime);
  pic.Canvas().FillRect({0, 0, 4, 2});
  im.SetBitmap(pic);
  im.SetStretch(false);
  im.SetCenter(false);
  TBitmap& shot = f.Shot();
  EXPECT_EQ(CountPixels(shot, clLime, im.ClientRect()), 8);
  im.SetStretch(true);
  im.SetProportional(false);
  f.Shot();
  EXPECT_EQ(CountPixels(shot, clLime, im.ClientRect()), 100 * 50);
}

TEST(Image, AFileThatDoesNotLoadRaisesAndKeepsThePicture) {
  OnForm<TImage> f;
  TImage& im = *f.ctl;
  auto dir = std::filesystem::temp_directory_path();
  auto good = dir / "vrx-image-test-good.bmp", bad = dir / "vrx-image-test-bad.bmp";
  TBitmap pic(7, 5);
  pic.SaveToFile(good.string());
  // Written as raw bytes that do not form a valid bitmap.
  std::ofstream(bad, std::ios::binary) << "BM this is no bitmap";
  im.LoadFromFile(good.string());
  EXPECT_EQ(im.Bitmap().Width(), 7);
  EXPECT_EQ(im.Bitmap().Height(), 5);
  // A bad file and a missing file both throw EInOutError, and each time the 7x5 picture stays.
  EXPECT_THROW(im.LoadFromFile(bad.string()), EInOutError);
  EXPECT_THROW(im.LoadFromFile((dir / "vrx-image-test-missing.bmp").string()), EInOutError);
  EXPECT_EQ(im.Bitmap().Width(), 7);
  EXPECT_EQ(im.Bitmap().Height(), 5);
  // EXPECT failures do not stop the test, so these removals run either way.
  std::filesystem::remove(good);
  std::filesystem::remove(bad);
}

// ---- bevel --------------------------------------------------------------------------

TEST(Bevel, RaisedAndLoweredSwapTheLightAndDarkEdges) {
  OnForm<TBevel> f({0, 0, 40, 30});
  TBevel& b = *f.ctl;
  const TColor hi = ColorToRGB(clBtnHighlight), sh = ColorToRGB(clBtnShadow);
  struct Case {
    TBevelShape shape;
    TBevelStyle style;
    TPoint light, dark;  // a pixel of the light and one of the dark edge
    TColor lightColour, darkColour;
  } cases[] = {
      {bsBox, bsRaised, {0, 0}, {39, 29}, hi, sh},
      {bsBox, bsLowered, {0, 0}, {39, 29}, sh, hi},
      {bsTopLine, bsRaised, {20, 0}, {20, 1}, hi, sh},
      {bsBottomLine, bsLowered, {20, 28}, {20, 29}, sh, hi},
      {bsLeftLine, bsRaised, {0, 15}, {1, 15}, hi, sh},
      {bsFrame, bsLowered, {0, 15}, {1, 15}, sh, hi},
  };
  for (const Case& c : cases) {
    b.SetShape(c.shape);
    b.SetStyle(c.style);
    TBitmap& shot = f.Shot();
    EXPECT_EQ(shot.Canvas().Pixels(c.light.X, c.light.Y), c.lightColour) << c.shape;
    EXPECT_EQ(shot.Canvas().Pixels(c.dark.X, c.dark.Y), c.darkColour) << c.shape;
    // The middle of the bevel is never an edge and keeps the bevel's own colour.
    EXPECT_EQ(shot.Canvas().Pixels(20, 15), ColorToRGB(b.Color())) << c.shape;  // inside: plain
  }
}

// ---- modal forms --------------------------------------------------------------------

// A form with an OK and a Cancel button.
struct Dialog {
  TForm form{nullptr};
  // The buttons are passed the form in their constructors. Dialog never deletes them.
  TSpeedButton* ok = new TSpeedButton(&form);
  TSpeedButton* cancel = new TSpeedButton(&form);
  Dialog() {
    form.SetBounds(0, 0, 200, 100);
    ok->SetParent(&form);
    ok->SetBounds(10, 60, 80, 25);
    // Setting a modal result is what ends the ShowModal loop.
    ok->OnClick = [this](TObject*) { form.SetModalResult(mrOk); };
    cancel->SetParent(&form);
    cancel->SetBounds(100, 60, 80, 25);
    cancel->OnClick = [this](TObject*) { form.SetModalResult(mrCancel); };
  }
  void PostClick(TControl* c) {
    // Clicks 5 pixels inside the control's top-left corner, in form coordinates.
    TPoint o = c->OriginInForm();
    // The events are only queued. ShowModal's loop delivers them, so posting before ShowModal
    // answers the dialog.
    Post(&form, Mouse(TInputEvent::MouseDown, o.X + 5, o.Y + 5));
    Post(&form, Mouse(TInputEvent::MouseUp, o.X + 5, o.Y + 5));
  }
};

TEST(ModalForm, QueuedInputOrTheDialogHandlerAnswersHeadless) {
  Dialog d;
  d.PostClick(d.ok);
  EXPECT_EQ(d.form.ShowModal(), mrOk);
  EXPECT_FALSE(d.form.Showing());
  EXPECT_FALSE(d.form.Modal());

  // With the queue empty and no answer given, ShowModal returns mrCancel rather than waiting.
  EXPECT_EQ(d.form.ShowModal(), mrCancel);  // nobody answers

  // The handler is asked once the form shows; it can click like a user ...
  int asked = 0;
  {
    // The handler is also asked for other kinds of request. For those it returns a default answer.
    HandlerScope h([&](const TDialogRequest& r) {
      TDialogAnswer a;
      if (r.kind != TDialogRequest::ModalForm) return a;
      ++asked;
      EXPECT_EQ(r.Form, &d.form);
      EXPECT_TRUE(r.Form->Showing());
      // The click queued here is delivered after the handler returns, while the form is showing.
      d.PostClick(d.ok);
      return a;
    });
    EXPECT_EQ(d.form.ShowModal(), mrOk);
  }
  // ... or answer for the form; input that sets a result wins over the answer
  {
    HandlerScope h([&](const TDialogRequest& r) {
      TDialogAnswer a;
      if (r.kind != TDialogRequest::ModalForm) return a;
      ++asked;
      a.ModalResult = mrYes;
      return a;
    });
    EXPECT_EQ(d.form.ShowModal(), mrYes);
    // The queued Cancel click sets mrCancel, which wins over the handler's mrYes.
    d.PostClick(d.cancel);
    EXPECT_EQ(d.form.ShowModal(), mrCancel);
  }
  // One request came from the first scope and two from the second.
  EXPECT_EQ(asked, 3);

  // Closing the form cancels it; a modal form cannot be made modal again.
  d.ok->OnClick = [&](TObject*) {
    // The form is modal at this point, so a nested ShowModal throws. Close then ends the loop with
    // mrCancel.
    EXPECT_THROW(d.form.ShowModal(), Exception);
    d.form.Close();
  };
  d.PostClick(d.ok);
  EXPECT_EQ(d.form.ShowModal(), mrCancel);
}

TEST(ModalForm, AnExceptionFromAHandlerIsReportedAndTheFormStaysOpen) {
  Dialog d;
  d.form.SetPosition(poScreenCenter);
  // The exception leaves OnClick, is turned into an error message request, and the form stays
  // modal.
  d.ok->OnClick = [](TObject*) { throw EInOutError("cannot read picture.bmp", 2); };
  std::vector<std::string> messages;
  HandlerScope h([&](const TDialogRequest& r) {
    TDialogAnswer a;
    if (r.kind == TDialogRequest::Message) {
      EXPECT_EQ(r.DlgType, mtError);
      messages.push_back(r.Text);
      // Answering with mrOk keeps the error report from blocking.
      a.ModalResult = mrOk;
    }
    return a;
  });
  d.PostClick(d.ok);
  // This click is processed after the error has been reported, proving the form survived.
  d.PostClick(d.cancel);  // still there after the failure
  EXPECT_EQ(d.form.ShowModal(), mrCancel);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("picture.bmp"), std::string::npos);
  // poScreenCenter gives left (screen width - 200) / 2 and top (screen height - 100) / 2.
  EXPECT_EQ(d.form.Left(), (Screen().Width() - 200) / 2);  // centred on the screen
  EXPECT_EQ(d.form.Top(), (Screen().Height() - 100) / 2);
}

}  // namespace
}  // namespace vrx
