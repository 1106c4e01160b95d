// Wheel zoom, smoothed drawing, logarithmic tick texts and fitted rims.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "ChartTestUtil.h"
#include "vrx/chart/ChartScales.h"

namespace vrx::chart {
namespace {

using testing::ChartOnForm;

// Default chart: 400 x 300, rims 50/10/16/32, data area from (50, 16) to
// (390, 268); with ranges 0..340 and 0..252, real (x, y) is control pixel
// (50 + x, 268 - y).
struct WheelChart : ChartOnForm {
  // Counts the OnZoomPan notifications.
  int events = 0;
  WheelChart() {
    chart->SetParent(&form);
    form.SetBounds(0, 0, 500, 400);
    chart->SetRange(0, 0, 340, 252);
    // The history is cleared and the starting ranges are pushed, so a notch back and ZoomHistory
    // can return to 0..340 by 0..252.
    chart->ClearZoomHistory();
    chart->ZoomStateOnStack();
    chart->OnZoomPan = [this](TObject*) { ++events; };
  }
  // Through the form, as a window delivers it: the form finds the chart.
  void Wheel(int x, int y, int delta) {
    TInputEvent e;
    e.kind = TInputEvent::Wheel;
    e.pos = {x, y};
    e.wheelDelta = delta;
    // ProcessMessages delivers the posted event before Wheel returns, so the assertions see its
    // effect.
    Application().PostInput(&form, e);
    Application().ProcessMessages();
  }
  void ExpectRanges(double lx, double ly, double hx, double hy) {
    // The tolerance is relative: 1e-6 times (1 + |value|).
    EXPECT_NEAR(double(chart->RangeLoX()), lx, 1e-6 * (1 + std::fabs(lx)));
    EXPECT_NEAR(double(chart->RangeLoY()), ly, 1e-6 * (1 + std::fabs(ly)));
    EXPECT_NEAR(double(chart->RangeHiX()), hx, 1e-6 * (1 + std::fabs(hx)));
    EXPECT_NEAR(double(chart->RangeHiY()), hy, 1e-6 * (1 + std::fabs(hy)));
  }
};

TEST(WheelZoom, ZoomsAboutThePointerAndEachNotchIsAHistoryState) {
  WheelChart t;
  // Pixel (150, 168) is real (100, 268 - 168 = 100). With a factor of 0.8, x spans 100 - 100*0.8 =
  // 20 to 100 + 240*0.8 = 292, and y spans 20 to 100 + 152*0.8 = 221.6.
  t.Wheel(150, 168, 120);  // real (100, 100): a fifth less of each axis around it
  t.ExpectRanges(20, 20, 292, 221.6);
  EXPECT_EQ(t.events, 1);
  double x, y;
  t.chart->M2R(150, 168, x, y);
  EXPECT_NEAR(x, 100, 1.0);  // one pixel is 0.8 real units now
  EXPECT_NEAR(y, 100, 1.0);

  t.Wheel(150, 168, -120);  // the notch back undoes it
  t.ExpectRanges(0, 0, 340, 252);
  EXPECT_EQ(t.events, 2);

  // Two notches multiply the factor to 0.8 * 0.8 = 0.64. As the expectations show, ZoomHistory(-1)
  // then reaches the start state and ZoomHistory(-2) reaches the first notch's state.
  t.Wheel(150, 168, 240);  // two notches at once
  t.ExpectRanges(100 - 100 * 0.64, 100 - 100 * 0.64, 100 + 240 * 0.64, 100 + 152 * 0.64);
  t.chart->ZoomHistory(-1);
  t.ExpectRanges(0, 0, 340, 252);
  t.chart->ZoomHistory(-2);
  t.ExpectRanges(20, 20, 292, 221.6);
}

TEST(WheelZoom, LogarithmicAxesZoomInDecades) {
  WheelChart t;
  t.chart->SetRange(1, 0, 1000, 252);
  t.chart->SetLogScaleX(true);
  ASSERT_TRUE(t.chart->LogScaleX());
  int32_t xm, ym;
  // Mapping there and back gives the real value of the pixel actually hit, which may differ from
  // 10.
  t.chart->R2M(10, 100, xm, ym);
  double x, y;
  t.chart->M2R(xm, ym, x, y);
  ASSERT_NEAR(double(t.chart->RangeLoX()), 1, 1e-12);
  ASSERT_NEAR(double(t.chart->RangeHiX()), 1000, 1e-9);
  t.Wheel(xm, ym, 120);
  const double lx = std::log10(x);
  // The zoom works in log10 space. With lx = 1 and the range 0..3, the new range is 1 - 0.8 = 0.2
  // to 1 + 2*0.8 = 2.6.
  EXPECT_NEAR(std::log10(double(t.chart->RangeLoX())), lx - lx * 0.8, 1e-9);
  EXPECT_NEAR(std::log10(double(t.chart->RangeHiX())), lx + (3 - lx) * 0.8, 1e-9);
}

// Each of the four wheel events below is ignored: two land over a scale, one comes while wheel
// zoom is off, and one is marked handled by OnMouseWheel.
TEST(WheelZoom, OutsideSwitchedOffHandledOrAtTheLimitNothingChanges) {
  WheelChart t;
  t.Wheel(20, 100, 120);   // over the left scale
  t.Wheel(150, 290, 120);  // over the bottom scale
  t.chart->SetWheelZoom(false);
  t.Wheel(150, 168, 120);
  t.chart->SetWheelZoom(true);
  t.chart->OnMouseWheel = [](TObject*, TShiftState, int32_t, TPoint, bool& handled) {
    handled = true;
  };
  t.Wheel(150, 168, 120);
  t.ExpectRanges(0, 0, 340, 252);
  EXPECT_EQ(t.events, 0);

  t.chart->OnMouseWheel = nullptr;
  t.chart->SetMinRangeX(300);
  t.chart->SetMinRangeY(220);
  // A notch would give x 272 wide and y 201.6 tall, which is below 300 and 220, so nothing
  // changes.
  t.Wheel(150, 168, 120);  // would go below both minimum ranges
  t.ExpectRanges(0, 0, 340, 252);
  EXPECT_EQ(t.events, 0);
}

// ---- smoothing --------------------------------------------------------------------

// The colours of a bitmap.
std::set<TColor> Colours(TBitmap& b) {
  // Collects the distinct colours of every pixel.
  std::set<TColor> s;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) s.insert(b.Canvas().Pixels(x, y));
  return s;
}

TEST(ChartSmoothing, AntialiasedBlendsSlantedLinesAndOffRestoresExactPixels) {
  ChartOnForm t;
  TRIdidi& c = *t.chart;
  c.SetRange(0, 0, 10, 10);
  c.SetCaption("Smooth");
  c.SetDataColor(clBlue);
  c.MoveTo(0, 0);
  c.DrawTo(10, 7);
  c.Ellipse(5, 5, 3, 2);
  c.MarkAt(2, 8, 3);
  c.Paint();
  TBitmap exact;
  // Keeps the exact picture so the later smoothed and restored pictures can be compared with it
  // pixel by pixel.
  exact.Assign(c.Picture());
  const std::set<TColor> exactData = Colours(c.DataBitmap());
  EXPECT_LE(exactData.size(), 4u) << "background, line, fill and outline only";

  c.SetAntialiased(true);
  c.Paint();
  const std::set<TColor> smoothData = Colours(c.DataBitmap());
  EXPECT_GT(smoothData.size(), exactData.size() + 5) << "blended edge pixels";
  int changed = 0;
  for (int y = 0; y < exact.Height(); ++y)
    for (int x = 0; x < exact.Width(); ++x)
      changed += exact.Canvas().Pixels(x, y) != c.Picture().Canvas().Pixels(x, y);
  EXPECT_GT(changed, 0);
  // The exported bitmap is smoothed like the screen.
  TBitmap copy;
  c.CopyToBitmap(&copy, false);
  EXPECT_GT(Colours(copy).size(), Colours(exact).size());

  c.SetAntialiased(false);
  // Switching smoothing off must reproduce every pixel of the exact picture.
  c.Paint();
  for (int y = 0; y < exact.Height(); ++y)
    for (int x = 0; x < exact.Width(); ++x)
      ASSERT_EQ(exact.Canvas().Pixels(x, y), c.Picture().Canvas().Pixels(x, y)) << x << "," << y;
}

// ---- tick texts and rims ------------------------------------------------------------

TEST(ChartTicks, LogarithmicTextsNeverShowADecadeAsZero) {
  struct Case {
    double value;
    int32_t decimals;
    const char* want;
  } cases[] = {
      {1000, 1, "1000.0"},    {1, 1, "1.0"},        {0.1, 1, "0.1"},       {0.01, 1, "0.01"},
      {0.001, 1, "0.001"},    {0.02, 1, "0.02"},    {0.0001, 1, "0.0001"}, {0.5, 2, "0.50"},
      {0.005, 0, "0.005"},    {1e-5, 1, "1.0E-05"}, {1e6, 1, "1.0E+06"},   {1e14, 0, "1.0E+14"},
      {0.001, -1, "1.0E-03"},
  };
  // As the cases show, small decades keep enough digits to stay non-zero. Negative decimals, and
  // values as small as 1e-5 or as large as 1e6, are written as a mantissa with one decimal and an
  // exponent. Each text must also read back within 1% of its value.
  for (const Case& k : cases) {
    std::string s = LogTickText(k.value, k.decimals);
    EXPECT_EQ(s, k.want) << k.value << " with " << k.decimals;
    EXPECT_NEAR(std::stod(s), k.value, 0.01 * k.value) << "the text reads as the value";
  }
}

// A chart whose y scale texts are "-1.0E-09" and the like.
struct WideTexts : ChartOnForm {
  WideTexts() {
    // The ordinate spans -1e-9..1e-9, and decimals of -1 make the tick texts exponent form. Only
    // the scale is drawn in clBlack, so Ink counts scale ink.
    chart->SetRange(0, -1e-9, 10, 1e-9);
    chart->SetDecPlaceY(-1);
    chart->SetColor(clBtnFace);
    chart->SetWindColor(clWhite);
    chart->SetScaleColor(clBlack);
  }
  // Dark pixels in the columns x0..x1-1 of the control's picture.
  int Ink(int x0, int x1, int y0 = 0, int y1 = -1) {
    TCanvas& p = chart->Picture().Canvas();
    // A negative y1 stands for the full control height.
    if (y1 < 0) y1 = chart->Height();
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += p.Pixels(x, y) == clBlack;
    return n;
  }
};

TEST(ChartRims, AutoRimsMakeRoomForTickTextsAndTheSetRimsReturn) {
  WideTexts t;
  TRIdidi& c = *t.chart;
  c.Paint();
  // With the set rim of 50, the texts are wider than the rim minus its 8-pixel gap, so they reach
  // column 0.
  ASSERT_EQ(c.LRim(), 50);
  const int textWidth = c.Canvas().TextWidth("-1.0E-09");
  ASSERT_GT(textWidth, 50 - 8) << "the fixture's texts must not fit the documented rim";
  EXPECT_GT(t.Ink(0, 1), 0) << "texts run into the control's edge";

  c.SetAutoRims(true);
  c.Paint();
  EXPECT_GE(c.LRim(), textWidth + 8);
  EXPECT_EQ(t.Ink(0, 2), 0) << "nothing is cut at the left edge";
  EXPECT_GT(t.Ink(2, c.LRim() - 8), 0) << "the texts are there";
  double x, y;
  // The left rim pixel maps to x = 0, the low end of the range, so the data area starts at the rim
  // actually used.
  c.M2R(c.LRim(), 100, x, y);
  EXPECT_NEAR(x, 0, 1e-12) << "the data area starts at the rim in use";

  // With auto rims on, a set rim that is already wide enough is kept; turning them off returns to
  // the set rim of 50.
  c.SetLRim(120);  // wider than needed: kept
  c.Paint();
  EXPECT_EQ(c.LRim(), 120);
  c.SetLRim(50);
  c.SetAutoRims(false);
  c.Paint();
  EXPECT_EQ(c.LRim(), 50);
  EXPECT_GT(t.Ink(0, 1), 0);
}

TEST(ChartRims, AutoRimsFitTallFontsAndTheAbscissaTitle) {
  WideTexts t;
  TRIdidi& c = *t.chart;
  c.SetRange(0, 0, 10, 10);
  c.SetDecPlaceY(1);
  // A 22-pixel font and two axis titles need more room than the default bottom rim of 32 and top
  // rim of 16.
  c.Font().SetHeight(-22);
  c.SetIdAbscissa("time in seconds");
  c.SetIdOrdinate("volts");
  c.SetAutoRims(true);
  c.Paint();
  EXPECT_GT(c.BRim(), 32);
  EXPECT_GT(c.TRim(), 16);
  const int H = c.Height();
  // The two outer rows at the bottom and at the top must stay free of ink, while the texts below
  // the axis must still show.
  EXPECT_EQ(t.Ink(0, c.Width(), H - 2, H), 0) << "the title ends above the bottom edge";
  EXPECT_EQ(t.Ink(0, c.Width(), 0, 2), 0) << "the ordinate title starts below the top edge";
  EXPECT_GT(t.Ink(0, c.Width(), H - c.BRim() + 8, H), 0) << "texts below the axis";
}

}  // namespace
}  // namespace vrx::chart
