// The numeric label: the value text of every display type with its
// separators, signs and overflow, and the pixels of the box, its frames and
// where the texts land.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ControlsTestUtil.h"
#include "vrx/controls/NumericLabel.h"
#include "vrx/host/DateUtils.h"

namespace vrx::controls {
namespace {

using LabelOnForm = testing::OnForm<TNumLab>;

// Each case uses a fresh label. The texts show rounding (-2.7 at precision 0 gives -3), hex
// keeping only the lowest Precision digits up to 8, two's complement for negative hex, and the
// star text for values that do not fit the box.
TEST(NumLabText, DisplayTypes) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  struct Case {
    TDisplay type;
    int32_t precision;
    double value;
    bool comma, plus;
    std::string text;
  };
  // Nine stars, the label's default overflow text.
  const std::string stars = "*********";
  // dtFloat at precision 4 keeps four significant digits, so 3.14159 becomes 3.142. dtZeroInt pads
  // to Precision digits after the sign, so 42 becomes 00042 and -42.2 becomes -00042.
  const Case cases[] = {
      {dtFixP, 2, 3.14159, false, false, "3.14"},
      {dtFixP, 2, 3.14159, true, false, "3,14"},
      {dtFixP, 0, -2.7, false, false, "-3"},
      {dtFixP, -3, 2.5, false, false, "2"},  // a negative precision counts as 0
      {dtFloat, 4, 3.14159, false, false, "3.142"},
      {dtFloat, 3, 1234567, true, false, "1,23e+06"},
      {dtExp, 2, 1234.5, false, false, "1.23e+03"},
      {dtExp, 1, -0.00456, true, true, "-4,6e-03"},
      {dtHex, 12, 255, false, false, "000000ff"},  // at most 8 digits
      {dtHex, 2, 255, true, true, "ff"},           // no sign or comma for hex
      {dtHex, 1, 255, false, false, "f"},          // only the lowest digits
      {dtHex, 4, -1, false, false, "ffff"},
      {dtHex, 0, 0, false, false, "0"},  // at least one digit
      {dtHex, 8, 3e9, false, false, stars},
      {dtHex, 8, 2147483647.6, false, false, stars},  // rounds beyond an Integer
      {dtHex, 8, -2147483648.0, false, false, "80000000"},
      {dtZeroInt, 5, 42, false, false, "00042"},
      {dtZeroInt, 5, -42.2, false, false, "-00042"},
      {dtZeroInt, 5, 42, false, true, "+00042"},
      {dtZeroInt, 0, 0, false, false, "0"},
      {dtZeroInt, 5, 3e9, false, false, stars},
      {dtInt, 4, 2.7, false, true, "+3"},
      {dtInt, 4, -1234.4, false, false, "-1234"},
      {dtFixP, 2, 0, false, true, "0.00"},  // no plus sign for 0
      {dtFixP, 2, -1, false, true, "-1.00"},
      {dtFixP, 2, 1e20, false, false, stars},  // wider than the box
      {dtFixP, 2, nan, false, false, stars},
      {dtFloat, 2, inf, false, false, stars},
      {dtFixP, 1000000, 1, false, false, stars},
  };
  for (const Case& c : cases) {
    LabelOnForm t;
    t.ctl->SetDisplayType(c.type);
    t.ctl->SetPrecision(c.precision);
    // Value is set before Comma and ForcePlusSign, so ValueText must follow settings changed after
    // the value.
    t.ctl->SetValue(c.value);
    t.ctl->SetComma(c.comma);
    t.ctl->SetForcePlusSign(c.plus);
    EXPECT_EQ(t.ctl->ValueText(), c.text) << int(c.type) << " P" << c.precision << " " << c.value;
  }
}

TEST(NumLabText, DatesEmptyBoxAndWideBoxes) {
  LabelOnForm t;
  TNumLab& l = *t.ctl;
  // The default type is dtFixP at precision 2, so 0 shows as 0.00.
  EXPECT_EQ(l.ValueText(), "0.00");
  l.SetValue(3.14159);
  EXPECT_EQ(l.ValueText(), "3.14") << "the defaults";

  l.SetDisplayType(dtDateTime);
  l.SetValue(EncodeDate(2024, 3, 5));
  // Comma and ForcePlusSign are switched on here to show that a date ignores both.
  l.SetComma(true);
  l.SetForcePlusSign(true);
  EXPECT_EQ(l.ValueText(), "Mar-05, 2024") << "no plus sign, no separator change";
  l.SetDTFormat("d.m.yyyy");
  EXPECT_EQ(l.ValueText(), "5.3.2024");
  // A value this large cannot be turned into a date, so the overflow text appears.
  l.SetValue(1e12);
  EXPECT_EQ(l.ValueText(), "*********") << "outside the calendar";

  l.SetOverflowIndicator("overflow");
  EXPECT_EQ(l.ValueText(), "overflow");
  // Longer overflow texts are cut to kLabelLength characters.
  l.SetOverflowIndicator(std::string(80, '#'));
  EXPECT_EQ(l.OverflowIndicator().size(), TNumLab::kLabelLength);

  l.SetDisplayType(dtFixP);
  l.SetComma(false);
  l.SetForcePlusSign(false);
  l.SetValue(1e20);
  // 1e20 at two decimals is 24 characters, which a 400-pixel box can hold but the default width
  // cannot.
  l.SetLabelWidth(400);
  EXPECT_EQ(l.ValueText(), "100000000000000000000.00") << "fits a wide box";
  l.SetEmpty(true);
  EXPECT_EQ(l.ValueText(), "");
}

// X = LeftSpace 35, R = LeftSpace + LabelWidth + 2 = 117, H = 28.
TEST(NumLabDraw, BoxFrames) {
  // box and out are the fills inside and outside the box. S, L and D are the shadow, light and
  // dark frame colours of csBWG, and csSystem takes shadow and light from the system button
  // colours.
  const TColor box = clYellow, out = clTeal, S = clGray, L = clWhite, D = clBlack;
  const TColor sysS = ColorToRGB(clBtnShadow), sysL = ColorToRGB(clBtnHighlight);
  struct Case {
    TFrameStyle style;
    TColorScheme scheme;
    TColor x, x1, r1, r;  // at x = X, X + 1, R - 1, R
    TColor bottom;        // at (X + 5, H - 1)
  };
  const Case cases[] = {
      {fsNone, csBWG, box, box, box, out, box},
      {fsSimple, csBWG, S, box, S, out, S},
      {fsLowered, csBWG, S, D, S, L, L},
      {fsRaised, csBWG, S, L, S, D, D},
      {fsEmbossed, csBWG, L, S, L, S, S},
      {fsEngraved, csBWG, S, L, S, L, L},
      {fsLowered, csSystem, sysS, D, sysS, sysL, sysL},
  };
  for (const Case& c : cases) {
    LabelOnForm t;
    t.ctl->SetColorLabBakG(box);
    t.ctl->SetColorOutBakG(out);
    t.ctl->SetFrameStyle(c.style);
    t.ctl->SetColorScheme(c.scheme);
    // The label is empty, so no text pixels land on the sampled points.
    t.ctl->SetEmpty(true);
    t.ctl->Repaint();
    // Mid-height of the 28-pixel label.
    const int y = 12;
    EXPECT_EQ(t.At(35, y), c.x) << int(c.style);
    EXPECT_EQ(t.At(36, y), c.x1) << int(c.style);
    EXPECT_EQ(t.At(116, y), c.r1) << int(c.style);
    EXPECT_EQ(t.At(117, y), c.r) << int(c.style);
    // This point lies on the bottom row H - 1, which shows the frame's lower edge, such as light
    // for fsLowered and dark for fsRaised.
    EXPECT_EQ(t.At(40, 27), c.bottom) << int(c.style);
    EXPECT_EQ(t.At(60, y), box) << int(c.style);
    // Columns 34 and 118 lie just outside the box and must show the outer fill for every style.
    EXPECT_EQ(t.At(34, y), out) << int(c.style);
    EXPECT_EQ(t.At(118, y), out) << int(c.style);
  }
}

// The columns from..to-1 holding pixels of colour c, as [first, last];
// {-1, -1} when none.
std::pair<int, int> InkColumns(LabelOnForm& t, TColor c, int from = 0, int to = 1 << 20) {
  // Each column stops at its first pixel of colour c. The upper bound is clipped to the control's
  // width, so the default to only needs to be large.
  int first = -1, last = -1;
  for (int x = from; x < std::min(to, t.ctl->Width()); ++x)
    for (int y = 0; y < t.ctl->Height(); ++y)
      if (t.At(x, y) == c) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

TEST(NumLabDraw, ValueAndSideTextsLandWhereTheirAlignmentsSay) {
  LabelOnForm t;
  TNumLab& l = *t.ctl;
  // With LeftSpace 100 and LabelWidth 100, the box interior starts after a 2-pixel frame at 102
  // and is centred at 152.
  l.SetBounds(0, 0, 300, 28);
  l.SetLeftSpace(100);
  l.SetLabelWidth(100);  // the box spans 100..202
  l.SetColorLabText(clRed);
  l.SetColorOutText(clBlue);
  l.SetValue(88.88);
  l.SetLeftText("Temp");
  l.SetRightText("degC");
  l.Repaint();

  // Glyph cells hold a pixel or two of bearing around their ink.
  auto [vFirst, vLast] = InkColumns(t, clRed);
  ASSERT_GE(vFirst, 0);
  // Midpoint of the red ink: box start 100, plus the 2-pixel frame, plus half the width, 50.
  EXPECT_NEAR((vFirst + vLast) / 2.0, 100 + 2 + 50, 3) << "centred in the box";
  auto [lFirst, lLast] = InkColumns(t, clBlue, 0, 100);
  ASSERT_GE(lFirst, 0);
  EXPECT_LT(lFirst, 100);
  EXPECT_NEAR(lLast, 100 - 8, 3) << "the left text ends 8 pixels before the box";
  // The lower bound keeps the left text from ending far short of the box.
  EXPECT_GT(lLast, 100 - 8 - 4);

  l.SetAlignment(taLeftJustify);
  l.SetLeftText("");
  l.Repaint();
  vFirst = InkColumns(t, clRed).first;
  // Left-justified value ink starts about 4 pixels inside the box.
  EXPECT_NEAR(vFirst, 100 + 4, 2);
  const int rightFirst = InkColumns(t, clBlue).first;
  EXPECT_NEAR(rightFirst, 100 + 100 + 7, 2) << "the right text starts 7 pixels after";

  l.SetAlignment(taRightJustify);
  l.SetRightTextAlignment(taRightJustify);
  l.Repaint();
  vLast = InkColumns(t, clRed).second;
  EXPECT_NEAR(vLast, 100 + 100 - 2, 3);
  // Right-justified right text ends near the control's right edge at 300.
  EXPECT_NEAR(InkColumns(t, clBlue).second, 300, 4);

  // A text that does not fit is not drawn over the frame.
  l.SetOverflowIndicator(std::string(50, 'W'));
  // 1e30 overflows, so the 50-character indicator is drawn. Its ink must start after the frame at
  // 102 and end by 200.
  l.SetValue(1e30);
  l.Repaint();
  auto [oFirst, oLast] = InkColumns(t, clRed);
  EXPECT_GE(oFirst, 100 + 2);
  EXPECT_LE(oLast, 100 + 100);
}

// DrawTo records into a metafile. Replaying it into a bitmap of the same size must give the
// screen's pixels at the background, at both frame columns and inside the box.
TEST(NumLabDraw, DrawsOnAVectorCanvasAsOnTheScreen) {
  LabelOnForm t;
  t.ctl->SetColorLabBakG(clYellow);
  t.ctl->SetFrameStyle(fsRaised);
  TMetafile mf;
  mf.SetWidth(160);
  mf.SetHeight(28);
  {
    TMetafileCanvas mc(mf);
    t.ctl->DrawTo(mc);
  }
  TBitmap replay(160, 28);
  mf.Play(replay.Canvas(), {0, 0, 160, 28});
  t.ctl->Repaint();
  for (TPoint p : {TPoint{10, 10}, TPoint{35, 10}, TPoint{36, 10}, TPoint{117, 10}, TPoint{50, 5}})
    EXPECT_EQ(ColorToRGB(replay.Canvas().Pixels(p.X, p.Y)), t.At(p.X, p.Y)) << p.X << "," << p.Y;
  EXPECT_EQ(t.At(50, 5), clYellow);
}

TEST(NumLabProperties, DefaultsRepaintAndAbsurdGeometry) {
  LabelOnForm t;
  TNumLab& l = *t.ctl;
  // The default size of 160 x 28 is the geometry the drawing tests rely on.
  EXPECT_EQ(l.Width(), 160);
  EXPECT_EQ(l.Height(), 28);
  EXPECT_EQ(l.DisplayType(), dtFixP);
  EXPECT_EQ(l.Alignment(), taCenter);
  EXPECT_EQ(l.LeftTextAlignment(), taRightJustify);
  EXPECT_EQ(l.FrameStyle(), fsLowered);
  l.Repaint();
  // Setting the value it already has still asks for a repaint.
  l.SetValue(l.Value());
  EXPECT_TRUE(l.NeedsPaint()) << "every setter repaints";

  l.SetLeftText(std::string(70, 'x'));
  EXPECT_EQ(l.LeftText().size(), TNumLab::kLabelLength);
  // Extreme LeftSpace and LabelWidth values, and then a zero-size control, must still paint.
  l.SetLeftSpace(INT32_MAX);
  l.SetLabelWidth(INT32_MAX);
  l.SetRightText("unit");
  l.Repaint();
  l.SetLeftSpace(INT32_MIN);
  l.SetLabelWidth(-50);
  l.Repaint();
  // With no room left for the box, the value text falls back to the overflow stars.
  EXPECT_EQ(l.ValueText(), "*********") << "no room at all";
  l.SetBounds(0, 0, 0, 0);
  l.Repaint();
}

// Registration makes the class findable by name, and its factory must create a TNumLab.
TEST(NumLabRegistration, RegistersOnTheVRXPage) {
  RegisterNumericLabel();
  auto cls = FindComponentClass("TNumLab");
  ASSERT_TRUE(cls.has_value());
  TForm form(nullptr);
  auto made = cls->Create(&form);
  EXPECT_NE(dynamic_cast<TNumLab*>(made.get()), nullptr);
}

}  // namespace
}  // namespace vrx::controls
