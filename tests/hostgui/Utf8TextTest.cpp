// UTF-8 texts through the canvas, the edit field and the clipboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiInput.h"
#include "vrx/chart/Chart.h"
#include "vrx/host/Clipbrd.h"
#include "vrx/host/Graphics.h"
#include "vrx/host/StdCtrls.h"

namespace vrx {
namespace {

using namespace testinput;

const std::string kUUml = "\xC3\xBC";  // ü

TEST(Utf8Text, CanvasMeasuresAndDrawsOneGlyphPerCharacter) {
  TBitmap bmp(200, 40);
  TCanvas& c = bmp.Canvas();
  // "ü" is one glyph about as wide as "u", not two Latin-1 glyphs.
  EXPECT_NEAR(c.TextWidth(kUUml), c.TextWidth("u"), 1);
  EXPECT_EQ(c.TextWidth("\xC2\xB5V"), c.TextWidth("\xC2\xB5") + c.TextWidth("V"));
  // A byte from an older 8-bit file reads as its code page character.
  EXPECT_EQ(c.TextWidth("\xFC"), c.TextWidth(kUUml));
  EXPECT_EQ(c.TextWidth("a\xFC"
                        "b"),
            c.TextWidth("a" + kUUml + "b"));

  auto inked = [&](const std::string& s) {
    c.Brush().SetColor(clWhite);
    c.FillRect({0, 0, 200, 40});
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(clBlack);
    c.TextOut(2, 2, s);
    int right = -1;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 200; ++x)
        if (c.Pixels(x, y) != clWhite) right = std::max(right, x);
    return right;
  };
  EXPECT_LT(inked("\xC2\xB0"
                  "C"),
            inked("\xC3\x82\xC2\xB0"
                  "C"));  // "°C" narrower than "Â°C"
}

struct EditOnForm {
  TForm form{nullptr};
  TEdit* edit;
  EditOnForm() {
    form.SetBounds(0, 0, 300, 100);
    edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 200, 24);
    form.Show();
    edit->SetFocus();
    Application().ProcessMessages();
  }
};

TEST(Utf8Text, EditTypesMovesAndDeletesWholeCharacters) {
  EditOnForm f;
  TEdit& e = *f.edit;
  int changes = 0;
  e.OnChange = [&](TObject*) { ++changes; };
  // A typed "ü" arrives as its two bytes; the edit inserts it once, whole.
  Type(f.form, "m" + kUUml + "\xE2\x82\xAC");
  EXPECT_EQ(e.Text(), "m" + kUUml + "\xE2\x82\xAC");
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(e.CaretPos(), 6);
  Key(f.form, VK_LEFT);
  EXPECT_EQ(e.CaretPos(), 3);
  Key(f.form, VK_LEFT);
  EXPECT_EQ(e.CaretPos(), 1);
  Key(f.form, VK_RIGHT, TShiftState{ssShift});
  EXPECT_EQ(e.SelText(), kUUml);
  Key(f.form, VK_DELETE);
  EXPECT_EQ(e.Text(), "m\xE2\x82\xAC");
  Key(f.form, VK_END);
  Key(f.form, VK_BACK, {}, '\b');
  EXPECT_EQ(e.Text(), "m");

  // Selections set by code snap to a character start.
  e.SetText("a" + kUUml + "b");
  e.SetSelStart(2);
  EXPECT_EQ(e.SelStart(), 1);

  // MaxLength counts bytes but never keeps half a character.
  e.SetText("");
  e.SetMaxLength(2);
  Type(f.form, "a" + kUUml);
  EXPECT_EQ(e.Text(), "a");

  // A stray 8-bit byte is kept as it is and steps as one character.
  e.SetMaxLength(0);
  e.SetText(
      "x\xFC"
      "y");
  Key(f.form, VK_END);
  Key(f.form, VK_LEFT);
  Key(f.form, VK_LEFT);
  EXPECT_EQ(e.CaretPos(), 1);
}

TEST(Utf8Text, PasswordShowsOneMarkPerCharacterAndClipboardKeepsUtf8) {
  EditOnForm f;
  TEdit& e = *f.edit;
  // Two characters show as two marks, as wide as "**".
  e.SetText(kUUml + kUUml);
  e.SetPasswordChar('*');
  auto picture = [&] {
    TBitmap bmp(e.Width(), e.Height());
    e.PaintTo(bmp.Canvas(), 0, 0);
    std::vector<TColor> px;
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x) px.push_back(bmp.Canvas().Pixels(x, y));
    return px;
  };
  const auto twoChars = picture();
  e.SetText("**");
  EXPECT_EQ(picture(), twoChars);
  e.SetText("***");
  EXPECT_NE(picture(), twoChars);

  Clipboard().SetAsText("\xC2\xB5V \xE2\x82\xAC");
  EXPECT_EQ(Clipboard().AsText(), "\xC2\xB5V \xE2\x82\xAC");
  e.SetPasswordChar(0);
  e.SetText("");
  e.PasteFromClipboard();
  EXPECT_EQ(e.Text(), "\xC2\xB5V \xE2\x82\xAC");
}

TEST(Utf8Text, BoundedChartTextsCutAtACharacterBoundary) {
  TForm form(nullptr);
  auto* chart = new chart::TRIdidi(&form);
  chart->SetParent(&form);
  // 14 ASCII bytes, then "ü": the 15-byte item text cannot hold its second byte.
  chart->Text(1, 1, 10, std::string(14, 'a') + kUUml);
  const chart::TDrawCan* item = chart->GetFirstItemLL();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Text(), std::string(14, 'a'));
  chart->SetIdAbscissa(std::string(49, 'x') + "\xC2\xB5V");
  EXPECT_EQ(chart->IdAbscissa(), std::string(49, 'x'));
  chart->SetIdOrdinate(std::string(48, 'y') + "\xC2\xB5V");
  EXPECT_EQ(chart->IdOrdinate(), std::string(48, 'y') + "\xC2\xB5");
}

}  // namespace
}  // namespace vrx
