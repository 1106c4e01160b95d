#include <gtest/gtest.h>

#include <cmath>

#include "ChartTestUtil.h"

namespace vrx::chart {
namespace {

using testing::ChartOnForm;

// Default chart: 400 x 300, rims 50/10/16/32, so the data area runs from
// x 50 to 390 and from y 16 (top) to 268 (bottom).
struct Px {
  int32_t x, y;
  bool operator==(const Px&) const = default;
};
Px Map(const TRIdidi& c, double x, double y) {
  Px p;
  c.R2M(x, y, p.x, p.y);
  return p;
}
void ExpectRanges(const TRIdidi& c, long double lx, long double ly, long double hx,
                  long double hy) {
  EXPECT_DOUBLE_EQ(double(c.RangeLoX()), double(lx));
  EXPECT_DOUBLE_EQ(double(c.RangeLoY()), double(ly));
  EXPECT_DOUBLE_EQ(double(c.RangeHiX()), double(hx));
  EXPECT_DOUBLE_EQ(double(c.RangeHiY()), double(hy));
}

TEST(Mapping, RangeEdgesFallOnTheDataAreaEdges) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  EXPECT_EQ(Map(c, 0, 0), (Px{50, 268}));
  EXPECT_EQ(Map(c, 10, 10), (Px{390, 16}));
  c.SetShadowWidth(40);  // clamped to 32, shrinks the area right and below
  EXPECT_EQ(c.ShadowWidth(), 32);
  EXPECT_EQ(Map(c, 10, 0), (Px{358, 236}));
  c.SetShadowWidth(-3);
  EXPECT_EQ(c.ShadowWidth(), 0);
  c.SetLRim(20);
  c.SetTRim(0);
  EXPECT_EQ(Map(c, 0, 10), (Px{20, 0}));
  c.SetLRim(-10);  // the data area may start outside the control
  c.SetTRim(-5);
  EXPECT_EQ(c.LRim(), -10);
  EXPECT_EQ(c.TRim(), -5);
  EXPECT_EQ(Map(c, 0, 10), (Px{-10, -5}));
  EXPECT_EQ(c.DataBitmap().Width(), 401);
  c.Repaint();
  EXPECT_EQ(c.Picture().Canvas().Pixels(0, 0), clWhite) << "the data area covers the corner";
}

TEST(Mapping, RoundsHalfToEvenAndClampsTo32Bits) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetRange(0, 0, 340, 252);  // one pixel per unit
  EXPECT_EQ(Map(c, 0.5, 0).x, 50);
  EXPECT_EQ(Map(c, 1.5, 0).x, 52);
  EXPECT_EQ(Map(c, 2.5, 0).x, 52);
  EXPECT_EQ(Map(c, 1e300, -1e300), (Px{2147483647, 2147483647}));
  EXPECT_EQ(Map(c, -1e300, 1e300), (Px{-2147483647, -2147483647}));
  EXPECT_EQ(Map(c, INFINITY, NAN).x, 2147483647);
}

// M2R then R2M returns the pixel, on every kind of axis.
TEST(Mapping, RoundTripsOnLinearLogAndMirroredAxes) {
  struct Case {
    const char* name;
    long double lx, ly, hx, hy;
    bool logX, logY;
  };
  const Case cases[] = {
      {"linear", -3, 2, 7, 9, false, false},
      {"mirrored", 10, 5, -10, -5, false, false},
      {"log", 0.01, 1, 1000, 1e6, true, true},
      {"log mirrored", 1e5, 1e3, 1e-3, 2, true, true},
      {"narrow", 1, 1, 1 + 1e-6, 1 + 1e-6, false, false},
  };
  for (const Case& k : cases) {
    ChartOnForm f;
    TRIdidi& c = *f.chart;
    c.SetLogScaleX(false);
    c.SetRange(k.lx, k.ly, k.hx, k.hy);
    c.SetLogScaleX(k.logX);
    c.SetLogScaleY(k.logY);
    ASSERT_EQ(c.LogScaleX(), k.logX) << k.name;
    Px lo = Map(c, double(k.lx), double(k.ly)), hi = Map(c, double(k.hx), double(k.hy));
    EXPECT_EQ(lo, (Px{50, 268})) << k.name;
    EXPECT_EQ(hi, (Px{390, 16})) << k.name;
    for (int xm = 40; xm <= 400; xm += 7) {
      for (int ym = 10; ym <= 280; ym += 9) {
        double x, y;
        c.M2R(xm, ym, x, y);
        ASSERT_EQ(Map(c, x, y), (Px{xm, ym})) << k.name << " at " << xm << "," << ym;
      }
    }
  }
}

TEST(Mapping, NonPositiveValuesOnALogAxisGoToTheLowEdge) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetRange(1, 1, 100, 100);
  c.SetLogScaleX(true);
  c.SetLogScaleY(true);
  EXPECT_EQ(Map(c, 0, -5), (Px{0, 300}));
  EXPECT_EQ(Map(c, 1e-100, 1e-100), (Px{0, 300}));
  EXPECT_EQ(Map(c, 10, 10), (Px{220, 142}));
  c.SetRange(100, 100, 1, 1);  // descending
  EXPECT_EQ(Map(c, 0, 0), (Px{400, 0}));
}

// A log axis asked for while the range reaches zero is not ignored: the range
// moves to three decades below its top (1..10 when nothing is positive), so
// the call order does not matter; a date/time axis refuses and says so.
TEST(Ranges, LogScaleOnANonPositiveRangePicksAPositiveOne) {
  struct Case {
    long double lo, hi, wantLo, wantHi;
  } cases[] = {{0, 10, 0.01L, 10}, {-5, 2000, 2, 2000}, {-8, -1, 1, 10}, {10, 0, 0.01L, 10}};
  for (const Case& k : cases) {
    ChartOnForm f;
    TRIdidi& c = *f.chart;
    c.SetRange(k.lo, 1, k.hi, 100);
    EXPECT_TRUE(c.SetLogScaleX(true)) << double(k.lo);
    EXPECT_TRUE(c.LogScaleX());
    EXPECT_NEAR(double(std::min(c.RangeLoX(), c.RangeHiX())), double(k.wantLo), 1e-12);
    EXPECT_NEAR(double(std::max(c.RangeLoX(), c.RangeHiX())), double(k.wantHi), 1e-9);
    EXPECT_DOUBLE_EQ(double(c.RangeLoY()), 1) << "the other axis keeps its range";
  }
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  EXPECT_TRUE(c.SetLogScaleY(true));  // the default range 0..10
  EXPECT_EQ(Map(c, 0, 10).y, 16);
  EXPECT_EQ(Map(c, 0, 0.01).y, 268);
  c.SetYLabelType(ftDateTime);
  EXPECT_FALSE(c.LogScaleY());
  EXPECT_FALSE(c.SetLogScaleY(true));
  EXPECT_FALSE(c.LogScaleY());
  // A minimum range wider than the positive part refuses the move: no log axis.
  c.SetMinRangeX(100);
  c.SetRange(-50, 1, 50, 100);
  EXPECT_FALSE(c.SetLogScaleX(true));
  EXPECT_FALSE(c.LogScaleX());
}

TEST(Mapping, ZeroSizeDataAreaPutsEveryPointInTheMiddle) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetLRim(200);
  c.SetRRim(200);  // width stays 400: no data area left in x
  c.SetTRim(150);
  c.SetBRim(150);
  EXPECT_EQ(c.Width(), 400);
  for (double v : {-1e9, 0.0, 3.0, 1e9}) EXPECT_EQ(Map(c, v, v), (Px{200, 150}));
  double x, y;
  c.M2R(0, 0, x, y);
  EXPECT_DOUBLE_EQ(x, 5);
  EXPECT_DOUBLE_EQ(y, 5);
  c.SetIsometric(true);  // no size to be isometric to: the range stays
  EXPECT_DOUBLE_EQ(double(c.RangeHiY()), 10);
}

TEST(Ranges, SetRangeWidensAnEmptyRangeByTheMinimum) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetRange(5, 5, 5, 5);
  EXPECT_NEAR(double(c.RangeLoX()), 5 - 5e-11, 1e-15);
  EXPECT_NEAR(double(c.RangeHiX()), 5 + 5e-11, 1e-15);
  EXPECT_NEAR(double(c.RangeLoY()), 5 - 5e-11, 1e-15);
  EXPECT_NEAR(double(c.RangeHiY()), 5 + 5e-11, 1e-15);
}

TEST(Ranges, ForceRangeRefusesNarrowSidesAndNonPositiveLogBounds) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.ForceRange(0, 0, 1e-12, 1, false, false);
  ExpectRanges(c, 0, 0, 10, 1);
  c.ForceRange(NAN, 0, 1, INFINITY, false, false);
  ExpectRanges(c, 0, 0, 10, 1);

  c.SetRange(1, 0, 10, 1);
  c.SetLogScaleX(true);
  c.ForceRange(-1, 0, 100, 1, false, false);
  ExpectRanges(c, 1, 0, 100, 1);
  // Keeping the old low bound would leave a range of no width: refused.
  c.ForceRange(-5, 0, 1, 1, false, false);
  ExpectRanges(c, 1, 0, 100, 1);
}

TEST(Ranges, ConfinementKeepsThePanWidthAndShrinksAZoom) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.ConfineZoomRange(0, 0, 100, 50);
  c.SetMouseAction(maPan);
  c.ForceRange(-10, 45, 20, 65, false, true);
  ExpectRanges(c, 0, 30, 30, 50);
  c.SetMouseAction(maPanHoriz);  // y is not panned here, so it is cut
  c.ForceRange(90, 45, 120, 65, false, true);
  ExpectRanges(c, 70, 45, 100, 50);
  c.SetMouseAction(maZoomWind);
  c.ForceRange(-10, -5, 120, 20, false, true);
  ExpectRanges(c, 0, 0, 100, 20);
  c.ForceRange(-10, -5, 120, 20, false, false);  // not confined
  ExpectRanges(c, -10, -5, 120, 20);
  c.ConfineZoomRange(0, 0, 0, 0);
  c.ForceRange(-20, -5, 120, 20, false, true);
  ExpectRanges(c, -20, -5, 120, 20);
}

TEST(Ranges, AutoRangeFromTheItemExtents) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.AutoRange(0);  // nothing to measure
  ExpectRanges(c, -1, -1, 1, 1);
  c.MarkAt(3, 4, 1);
  c.AutoRange(0);
  ExpectRanges(c, 2, 3, 4, 5);
  c.ClearGraf();
  c.MoveTo(0, 5);
  c.DrawTo(100, 15);
  c.DrawToRelPix(5000, 5000);  // pixel offsets have no extent
  c.AutoRange(10);
  ExpectRanges(c, -10, 4, 110, 16);
  c.Ellipse(50, 10, 80, 20);  // counts as its bounding box
  c.AutoRange(0);
  ExpectRanges(c, -30, -10, 130, 30);
  c.ClearGraf();
  c.DrawToRelPix(1, 1);
  c.AutoRange(5);
  ExpectRanges(c, -1, -1, 1, 1);
}

TEST(Ranges, AutoRangeWidensSymmetricallyInLogSpace) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetRange(1, 1, 10, 10);
  c.SetLogScaleX(true);
  c.MarkAt(10, 1, 0);
  c.MarkAt(1000, 3, 0);
  c.AutoRange(50);  // two decades, widened by one decade on each side
  EXPECT_NEAR(double(c.RangeLoX()), 1, 1e-12);
  EXPECT_NEAR(double(c.RangeHiX()), 10000, 1e-8);
  ExpectRanges(c, c.RangeLoX(), 0, c.RangeHiX(), 4);
}

TEST(Ranges, FindMinMaxCountsPointsStrictlyInside) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  double a, b, x, y;
  c.FindMinMax(0, 0, 10, 10, a, b, x, y);
  EXPECT_EQ(a, RcMaxDouble);
  EXPECT_EQ(y, -RcMaxDouble);
  c.MarkAt(0, 5, 1);          // on the border: out
  c.Line(2, 3, 8, 12);        // end point outside
  c.Rectangle(20, 20, 4, 7);  // end point inside
  c.Ellipse(5, 5, 100, 100);  // centre counts, half axes do not
  c.MoveToRelPix(1, 1);
  c.FindMinMax(0, 0, 10, 10, a, b, x, y);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 7);
}

TEST(Ranges, BoundSettersKeepTheMinimumWidth) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetRangeLoX(10);  // as wide as HiX: HiX moves up by the minimum
  ExpectRanges(c, 10, 0, 10 + 1e-10, 10);
  c.SetRangeHiX(20);
  c.SetRangeHiY(0);
  ExpectRanges(c, 10, -1e-10, 20, 0);
  c.SetRangeLoY(-4);
  ExpectRanges(c, 10, -4, 20, 0);

  c.SetRangeLoX(1);
  c.SetLogScaleX(true);
  c.SetRangeLoX(-5);  // refused on a log axis
  c.SetRangeLoX(NAN);
  EXPECT_DOUBLE_EQ(double(c.RangeLoX()), 1);
  c.SetRangeLoX(0.5);
  EXPECT_DOUBLE_EQ(double(c.RangeLoX()), 0.5);
}

TEST(Ranges, MinRangeWidensANarrowerRangeAboutItsMiddle) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetMinRangeX(1e-101);  // not above 1e-100: ignored
  EXPECT_EQ(c.MinRangeX(), 1e-10);
  c.SetRange(4, 0, 6, 10);
  c.SetMinRangeX(1);
  ExpectRanges(c, 4, 0, 6, 10);
  c.SetMinRangeX(4);
  ExpectRanges(c, 3, 0, 7, 10);
  c.SetRange(7, 0, 3, 10);
  c.SetMinRangeX(8);  // a descending range stays descending
  ExpectRanges(c, 9, 0, 1, 10);
  c.SetMinRangeY(20);
  ExpectRanges(c, 9, -5, 1, 15);
  c.ForceRange(0, 0, 5, 5, false, false);  // narrower than the minima now
  ExpectRanges(c, 9, -5, 1, 15);
}

TEST(Ranges, LogScaleNeedsPositiveBoundsAndNoDateAxis) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetRange(1, 1, 10, 10);
  c.SetXLabelType(ftDateTime);
  c.SetLogScaleX(true);
  EXPECT_FALSE(c.LogScaleX());
  c.SetXLabelType(ftNum);
  c.SetLogScaleX(true);
  EXPECT_TRUE(c.LogScaleX());
  c.SetXLabelType(ftDateTime);
  EXPECT_FALSE(c.LogScaleX());
  c.SetLogScaleY(true);
  EXPECT_TRUE(c.LogScaleY());
  c.SetLogScaleY(false);
  EXPECT_FALSE(c.LogScaleY());
}

TEST(Ranges, IsometricYFollowsXAndTheSize) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetIsometric(true);  // data area 341 x 253 pixels
  EXPECT_NEAR(double(c.RangeHiY()), 10.0 * 253 / 341, 1e-12);
  c.SetRange(0, 2, 34.1, 0);
  ExpectRanges(c, 0, 2, 34.1, 2 + 25.3);
  c.SetRangeHiX(68.2);
  EXPECT_NEAR(double(c.RangeHiY()), 2 + 50.6, 1e-9);
  c.SetRangeHiY(102.6);
  EXPECT_NEAR(double(c.RangeLoY()), 52, 1e-9);
  c.SetBounds(0, 0, 740, 300);  // 681 pixels wide now
  EXPECT_NEAR(double(c.RangeHiY() - c.RangeLoY()), 68.2 * 253 / 681, 1e-9);
  c.SetLRim(390);  // back to 341 wide
  EXPECT_NEAR(double(c.RangeHiY() - c.RangeLoY()), 68.2 * 253 / 341, 1e-9);
  c.SetIsometric(false);
  c.SetRangeHiY(1000);
  EXPECT_DOUBLE_EQ(double(c.RangeHiY()), 1000);
}

TEST(Ranges, SetBoundsKeepsAMinimumSize) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetBounds(3, 4, 20, 5);
  EXPECT_EQ(c.Width(), 110);
  EXPECT_EQ(c.Height(), 58);
  EXPECT_EQ(c.Left(), 3);
  c.SetLRim(2000000000);  // rims are kept within reason
  c.SetWidth(10);
  EXPECT_EQ(c.Width(), c.LRim() + c.RRim() + 50);
  EXPECT_EQ(Map(c, 10, 10).x, c.Width() - c.RRim());
}

TEST(ZoomHistory, KeepsTheLastEightStates) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.ClearZoomHistory();  // state 1: 0..10
  for (int i = 2; i <= 9; ++i) c.SetRange(i, 0, i + 10, 10);
  c.ZoomHistory(0);
  ExpectRanges(c, 9, 0, 19, 10);
  c.ZoomHistory(-7);
  ExpectRanges(c, 2, 0, 12, 10);
  c.ZoomHistory(-7);  // the index does not move
  ExpectRanges(c, 2, 0, 12, 10);
  c.ZoomHistory(-1);
  ExpectRanges(c, 8, 0, 18, 10);
  c.ZoomHistory(1);
  c.ZoomHistory(-8);
  ExpectRanges(c, 8, 0, 18, 10);
}

TEST(ZoomHistory, UnwrittenSlotsAreSkippedAndClearingRestarts) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetRange(1, 1, 2, 2);
  c.ZoomHistory(-1);  // the state recorded at creation
  ExpectRanges(c, 0, 0, 10, 10);
  c.ZoomHistory(-2);  // never written
  ExpectRanges(c, 0, 0, 10, 10);
  c.ForceRange(3, 3, 4, 4, false, false);
  c.ClearZoomHistory();  // slot 1 := 3..4, the next state goes to slot 2
  c.ZoomHistory(-1);     // slot 8, never written
  ExpectRanges(c, 3, 3, 4, 4);
  c.ZoomHistory(-7);  // slot 2 still holds what it had before the clearing
  ExpectRanges(c, 1, 1, 2, 2);
  c.ZoomHistory(0);
  ExpectRanges(c, 3, 3, 4, 4);
}

TEST(ZoomHistory, SettersAndForceRangeRecord) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetRangeLoX(1);
  c.SetRangeHiY(5);
  c.ForceRange(2, 2, 3, 3, true, false);
  c.ForceRange(7, 7, 8, 8, false, false);         // not recorded
  c.ForceRange(0, 0, 1e-20, 1e-20, true, false);  // refused: not recorded
  c.ZoomHistory(0);
  ExpectRanges(c, 2, 2, 3, 3);
  c.ZoomHistory(-1);
  ExpectRanges(c, 1, 0, 10, 5);
  c.ZoomHistory(-2);
  ExpectRanges(c, 1, 0, 10, 10);
}

// A bound set to the value it already has is still a range change: it is
// recorded and painted like any other.
TEST(ZoomHistory, SettingABoundToItsOwnValueRecordsAndPaints) {
  ChartOnForm f;
  testing::CountingChart& c = *f.chart;
  c.SetRange(1, 1, 2, 2);
  c.paints = 0;
  c.SetRangeLoX(1);
  c.SetRangeHiX(2);
  c.SetRangeLoY(1);
  c.SetRangeHiY(2);
  EXPECT_EQ(c.paints, 4);
  for (int n = -1; n >= -4; --n) {
    c.ZoomHistory(n);
    ExpectRanges(c, 1, 1, 2, 2);
  }
  c.ZoomHistory(-5);
  ExpectRanges(c, 0, 0, 10, 10);
}

TEST(Ranges, SwitchingIsometricOnAgainReappliesTheRule) {
  ChartOnForm f;
  testing::CountingChart& c = *f.chart;
  c.SetIsometric(true);  // data area 341 x 253 pixels
  c.ForceRange(0, 0, 34.1, 100, false, false);
  c.paints = 0;
  c.SetIsometric(true);
  ExpectRanges(c, 0, 0, 34.1, 25.3);
  EXPECT_EQ(c.paints, 1);
  c.ZoomHistory(0);
  ExpectRanges(c, 0, 0, 34.1, 25.3);
}

TEST(RedrawRule, SettersPaintWhenAutoRedrawOrDesigning) {
  ChartOnForm f;
  testing::CountingChart& c = *f.chart;
  c.paints = 0;
  c.SetRange(0, 0, 5, 5);
  c.SetChartColor(clYellow);
  EXPECT_EQ(c.paints, 2);
  c.ForceRange(0, 0, 6, 6, true, false);
  c.ConfineZoomRange(0, 0, 1, 1);
  EXPECT_EQ(c.paints, 2) << "ForceRange does not paint";

  c.SetAutoRedraw(false);
  c.SetRangeLoX(1);
  c.SetLRim(40);
  c.AutoRange(0);
  EXPECT_EQ(c.paints, 2);
  c.ZoomHistory(-1);
  EXPECT_EQ(c.paints, 3) << "going back in the history always paints";
  c.SetDesigning(true);
  c.SetRangeHiX(50);
  EXPECT_EQ(c.paints, 4);
}

TEST(Loading, MappingAndHistoryWaitForLoaded) {
  ChartOnForm f;
  testing::CountingChart& c = *f.chart;
  LoadComponent(c, [&] {
    c.SetRangeHiX(20);
    c.SetRangeLoY(-10);
    c.SetChartColor(clYellow);
    EXPECT_EQ(Map(c, 10, 0), (Px{390, 268})) << "no new mapping while loading";
  });
  EXPECT_EQ(Map(c, 20, -10), (Px{390, 268}));
  EXPECT_EQ(c.Picture().Canvas().Pixels(200, 100), clYellow) << "Loaded paints";
  c.ZoomHistory(0);  // only the state from creation was recorded
  ExpectRanges(c, 0, 0, 10, 10);
}

TEST(Paint, FillsTheBackgroundAndTheDataArea) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetWindColor(clSilver);
  c.SetChartColor(clYellow);
  c.SetScaleColor(clBlue);
  TCanvas& pic = c.Picture().Canvas();
  EXPECT_EQ(pic.Pixels(5, 5), clSilver);
  EXPECT_EQ(pic.Pixels(50, 16), clBlue);    // border of the data area
  EXPECT_EQ(pic.Pixels(390, 268), clBlue);  // its far corner is inside the area
  EXPECT_EQ(pic.Pixels(200, 100), clYellow);
  EXPECT_EQ(pic.Pixels(391, 100), clSilver);
  EXPECT_EQ(c.DataBitmap().Width(), 341);
  EXPECT_EQ(c.DataBitmap().Height(), 253);
}

TEST(Registration, RegisterChartPutsTRIdidiOnThePalette) {
  RegisterChart();
  auto cls = FindComponentClass("TRIdidi");
  ASSERT_TRUE(cls.has_value());
  TForm form(nullptr);
  auto made = cls->Create(&form);
  EXPECT_NE(dynamic_cast<TRIdidi*>(made.get()), nullptr);
  bool onPage = false;
  for (const auto& r : RegisteredComponents())
    onPage |= r.Page == "VRX" && r.Class.Name == "TRIdidi";
  EXPECT_TRUE(onPage);
}

}  // namespace
}  // namespace vrx::chart
