// The meter: range rules and the limit watch with its events, loading, the
// redraw rule, and the dial's pixels (geometry of each layout, value
// angles, ticks, bands, needle and shadow, rims, lamps and frames).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "ControlsTestUtil.h"
#include "vrx/controls/Meter.h"

namespace vrx::controls {
namespace {

// Converts the degree angles used by the dial tests to the radians that std::cos and std::sin
// take.
constexpr double kPi = 3.14159265358979323846;

// Counts how often each of the meter's three limit-watch events fires; Counts returns them in the
// order over, under, normal, so tests can compare the whole history with one vector literal.
struct EventLog {
  int over = 0, under = 0, normal = 0;
  void Attach(TMeter& m) {
    m.OnOverFlow = [this](TObject*) { ++over; };
    m.OnUnderFlow = [this](TObject*) { ++under; };
    m.OnNormalRange = [this](TObject*) { ++normal; };
  }
  std::vector<int> Counts() const { return {over, under, normal}; }
};

// Puts a TMeter on a form, binds m to the form's control and attaches the event log in the
// constructor, so every event fired by a test's first setter is already counted.
struct MeterFixture : testing::OnForm<TMeter> {
  TMeter& m = *ctl;
  EventLog log;
  MeterFixture() { log.Attach(m); }
  // Default size 297 x 209 with rims 8/10/10: the pivot is at x 148.
  static constexpr int CX = 148;
  // Repaints the control so that At reads the current drawing; after it NeedsPaint is false, which
  // the redraw test relies on.
  void Paint() { m.Repaint(); }
  // A pixel on the ray at `deg` degrees at distance rho from the pivot (CX, cy).
  TPoint Ray(int cy, double rho, double deg) {
    // Angles run counter-clockwise from the positive x axis; screen y grows downwards, so the sine
    // is subtracted. Example: cy 191, rho 130, deg 90 gives the pixel (148, 61), straight above
    // the pivot.
    const double a = deg * kPi / 180;
    return {CX + int(std::lround(rho * std::cos(a))), cy - int(std::lround(rho * std::sin(a)))};
  }
};

// ---- range rules and limit watch ------------------------------------------------

TEST(MeterRange, MinAndMaxPushTheOtherEndAndPullValueAndThresholdsAlong) {
  // Raising the minimum to 5, above the maximum 1, pushes the maximum to 6 and pulls the value and
  // both thresholds up to 5.
  MeterFixture t;
  t.m.SetMeterMinValue(5);
  EXPECT_EQ(t.m.MeterMaxValue(), 6);
  EXPECT_EQ(t.m.Value(), 5);
  EXPECT_EQ(t.m.ThresholdLow(), 5);
  EXPECT_EQ(t.m.ThresholdHigh(), 5);

  // The mirror case: a maximum of -3 below the minimum 5 pushes the minimum down to -4 and pulls
  // everything else down to -3.
  t.m.SetMeterMaxValue(-3);
  EXPECT_EQ(t.m.MeterMinValue(), -4);
  EXPECT_EQ(t.m.Value(), -3);
  EXPECT_EQ(t.m.ThresholdLow(), -3);
  EXPECT_EQ(t.m.ThresholdHigh(), -3);
  EXPECT_EQ(t.log.Counts(), (std::vector<int>{0, 0, 0})) << "range changes fire no event";

  // A wider range leaves what lies inside it alone.
  t.m.SetMeterMinValue(-10);
  t.m.SetMeterMaxValue(10);
  EXPECT_EQ(t.m.Value(), -3);
  EXPECT_EQ(t.m.ThresholdHigh(), -3);
}

// At 1e20 a step of one is lost in rounding, so only a strict comparison shows whether the ends
// stayed apart.
TEST(MeterRange, EndsStayApartWhereAddingOneIsBelowTheResolution) {
  // 1e20 + 1 is 1e20 in doubles: the maximum must still move above.
  MeterFixture t;
  t.m.SetMeterMinValue(1e20);
  EXPECT_GT(t.m.MeterMaxValue(), t.m.MeterMinValue());
  t.m.SetMeterMaxValue(-1e20);
  EXPECT_LT(t.m.MeterMinValue(), t.m.MeterMaxValue());
  // Near the largest double the pushed maximum must still be greater and must not overflow to
  // infinity.
  t.m.SetMeterMinValue(1.7e308);
  EXPECT_GT(t.m.MeterMaxValue(), t.m.MeterMinValue());
  EXPECT_TRUE(std::isfinite(t.m.MeterMaxValue()));
  // Zero lies below the new minimum, so the stored value is clamped up to it.
  t.m.SetValue(0);
  EXPECT_EQ(t.m.Value(), t.m.MeterMinValue());
  t.Paint();  // the value-to-angle division must stay finite
}

TEST(MeterLimitWatch, EventsFollowEveryAcceptedChange) {
  MeterFixture t;
  struct Step {
    double set, stored;
    std::vector<int> counts;  // over, under, normal so far
  };
  // Each row sets a value and gives the value stored after clamping and the running event counts.
  // A repeated value fires nothing, -5 is clamped to 0 and fires under again, and 2 and 1 both end
  // at the top and fire over.
  const Step steps[] = {
      {0.5, 0.5, {0, 0, 1}}, {0.5, 0.5, {0, 0, 1}},  // the same value fires nothing
      {0, 0, {0, 1, 1}},                             // 0 <= ThresholdLow
      {2, 1, {1, 1, 1}},                             // clamped to 1 >= ThresholdHigh
      {0.7, 0.7, {1, 1, 2}}, {-5, 0, {1, 2, 2}},    {1, 1, {2, 2, 2}},
  };
  for (const Step& s : steps) {
    t.m.SetValue(s.set);
    EXPECT_EQ(t.m.Value(), s.stored) << s.set;
    EXPECT_EQ(t.log.Counts(), s.counts) << s.set;
  }
  // Not a number is no value: nothing is stored or fired.
  t.m.SetValue(std::nan(""));
  EXPECT_EQ(t.m.Value(), 1);
  EXPECT_EQ(t.log.Counts(), (std::vector<int>{2, 2, 2}));
  t.m.SetValue(std::numeric_limits<double>::infinity());
  EXPECT_EQ(t.m.Value(), 1);
}

TEST(MeterLimitWatch, ThresholdsAreClampedPushEachOtherAndFireTheirSide) {
  MeterFixture t;
  t.m.SetValue(0.6);
  // The value 0.6 stays put; moving the high threshold under it fires over.
  t.m.SetThresholdHigh(0.5);
  EXPECT_EQ(t.log.over, 1) << "the value 0.6 is now at or above the high threshold";
  // A low threshold above the high one pushes the high threshold up to 0.8, and 0.6 now lies at or
  // below the low side.
  t.m.SetThresholdLow(0.8);
  EXPECT_EQ(t.m.ThresholdHigh(), 0.8) << "the high threshold moves along";
  EXPECT_EQ(t.log.under, 1) << "0.6 <= 0.8";
  // The reverse push: the low threshold is pulled down to 0.2, and 0.6 is at or above the high
  // threshold 0.2 again.
  t.m.SetThresholdHigh(0.2);
  EXPECT_EQ(t.m.ThresholdLow(), 0.2);
  EXPECT_EQ(t.log.over, 2);
  // Out-of-range thresholds are clamped into the default range 0..1; with the value between 0 and
  // 1, neither fires an event.
  t.m.SetThresholdLow(-7);
  EXPECT_EQ(t.m.ThresholdLow(), 0) << "clamped into the range";
  t.m.SetThresholdHigh(9);
  EXPECT_EQ(t.m.ThresholdHigh(), 1);
  EXPECT_EQ(t.log.over, 2) << "0.6 is below the new high threshold";
  EXPECT_EQ(t.log.under, 1) << "0.6 is above the new low threshold";
}

TEST(MeterLimitWatch, LampsShowTheFlagsOnlyWhenSwitchedOn) {
  MeterFixture t;
  // Lamps: high at (W - RimSide - 18, RimTop + 8), low at (RimSide + 8, RimTop + 8).
  auto high = [&] { return t.At(297 - 10 - 18 + 5, 8 + 8 + 5); };
  auto low = [&] { return t.At(10 + 8 + 5, 8 + 8 + 5); };
  t.m.SetValue(0.5);
  t.Paint();
  EXPECT_EQ(high(), clGray);
  EXPECT_EQ(low(), clGray);
  t.m.SetValue(3);
  t.Paint();
  EXPECT_EQ(high(), clRed);
  EXPECT_EQ(low(), clGray);
  // The high lamp's top-left corner itself, (269, 16), is part of the outline.
  EXPECT_EQ(t.At(297 - 28, 16), clBlack) << "outlined black";
  t.m.SetValue(-3);
  // The active colour is set after the value and shown by the next Paint, so a lit lamp's colour
  // is read at drawing time.
  t.m.SetLimWatchActColor(clBlue);
  t.Paint();
  EXPECT_EQ(high(), clGray);
  EXPECT_EQ(low(), clBlue);
  t.m.SetLimWatchLowOn(false);
  t.m.SetLimWatchHighOn(false);
  t.Paint();
  EXPECT_EQ(low(), clWhite) << "the dial shows where the lamp was";
  EXPECT_EQ(high(), clWhite);
  EXPECT_EQ(t.log.under, 1) << "events fire whether the lamps are on or not";
}

// While loading, setters store values as they arrive without clamping or firing. When loading
// ends, the value 50 is pulled into 10..20, giving 20, still without events, and the control is
// marked for a repaint.
TEST(MeterLoading, SettersOnlyStoreAndLoadedPullsTheValueIntoTheRange) {
  MeterFixture t;
  LoadComponent(t.m, [&] {
    t.m.SetValue(50);
    t.m.SetMeterMaxValue(20);
    t.m.SetThresholdHigh(15);
    t.m.SetMeterMinValue(10);
    t.m.SetThresholdLow(12);
    EXPECT_EQ(t.m.Value(), 50);
    EXPECT_EQ(t.m.MeterMinValue(), 10);
  });
  EXPECT_EQ(t.m.Value(), 20);
  EXPECT_EQ(t.m.MeterMaxValue(), 20);
  EXPECT_EQ(t.m.ThresholdLow(), 12);
  EXPECT_EQ(t.m.ThresholdHigh(), 15);
  EXPECT_EQ(t.log.Counts(), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(t.m.NeedsPaint());

  MeterFixture u;
  LoadComponent(u.m, [&] {
    // Equal ends from a stream are pushed apart once loading ends.
    u.m.SetMeterMinValue(5);  // a stream whose ends arrive out of order
    u.m.SetMeterMaxValue(5);
  });
  EXPECT_LT(u.m.MeterMinValue(), u.m.MeterMaxValue());
}

TEST(MeterRedraw, ChangesRepaintUnchangedValuesDoNot) {
  MeterFixture t;
  t.Paint();
  ASSERT_FALSE(t.m.NeedsPaint());
  // Each of these four calls restates the current value, so none of them marks the control for
  // painting; RimTop 9 differs from the default 8 and does.
  t.m.SetColorScale(t.m.ColorScale());
  t.m.SetMeterLayout(mlCirc90);
  t.m.SetValue(0);
  t.m.NeedleLayout().SetHeadSize(20);
  EXPECT_FALSE(t.m.NeedsPaint());
  t.m.SetRimTop(9);
  EXPECT_TRUE(t.m.NeedsPaint());
  t.Paint();
  t.m.NeedleLayout().SetThickness(4);
  EXPECT_TRUE(t.m.NeedsPaint()) << "the needle layout's OnChange repaints";
  t.Paint();
  t.m.FontCaption().SetSize(20);
  EXPECT_TRUE(t.m.NeedsPaint());
  t.Paint();
  // The bands are off by default, so this sets the same value again and still marks a repaint; the
  // caption "V" below is also the default and repaints too.
  t.m.SetScaleBkVisible(false);
  EXPECT_TRUE(t.m.NeedsPaint()) << "the band setters repaint always";
  t.Paint();
  t.m.SetCaption("V");
  EXPECT_TRUE(t.m.NeedsPaint());
}

TEST(MeterProperties, DefaultsClampsAndCaption) {
  MeterFixture t;
  EXPECT_EQ(t.m.Width(), 297);
  EXPECT_EQ(t.m.Height(), 209);
  EXPECT_EQ(t.m.Caption(), "V");
  EXPECT_EQ(t.m.FontCaption().Data(), t.m.Font().Data());
  // The number of tick intervals is clamped to 2..21, decimal places to 0..4, band width to 0..100
  // with NaN taken as 0, and the needle head angle to 0..180.
  t.m.SetMeterNrTicks(1);
  EXPECT_EQ(t.m.MeterNrTicks(), 2);
  t.m.SetMeterNrTicks(99);
  EXPECT_EQ(t.m.MeterNrTicks(), 21);
  t.m.SetMeterDecPlaces(-2);
  EXPECT_EQ(t.m.MeterDecPlaces(), 0);
  t.m.SetMeterDecPlaces(7);
  EXPECT_EQ(t.m.MeterDecPlaces(), 4);
  t.m.SetScaleBkWidth(130);
  EXPECT_EQ(t.m.ScaleBkWidth(), 100);
  t.m.SetScaleBkWidth(-1);
  EXPECT_EQ(t.m.ScaleBkWidth(), 0);
  t.m.SetScaleBkWidth(std::nan(""));
  EXPECT_EQ(t.m.ScaleBkWidth(), 0);
  t.m.NeedleLayout().SetHeadAngle(200);
  EXPECT_EQ(t.m.NeedleLayout().HeadAngle(), 180);
  t.m.NeedleLayout().SetHeadAngle(-5);
  EXPECT_EQ(t.m.NeedleLayout().HeadAngle(), 0);
  // The caption is cut to its first word.
  t.m.SetCaption("Millivolts per metre");
  EXPECT_EQ(t.m.Caption(), "Millivolts");
}

TEST(MeterProperties, CalcMPicksDecimalsFromTheRangeOnlyForMinusTwo) {
  struct Case {
    int32_t dp;
    double a, b;
    int32_t m;
  };
  // Only dp -2 derives decimals from the range b - a, for example 0..0.5 gives 2, 0..500 gives 0
  // and 0..0.001 gives 5; huge, tiny, empty or NaN ranges give -1, and any other dp, such as 3, is
  // returned as it is.
  const Case cases[] = {{-2, 0, 0.5, 2},          {-2, 0, 500, 0}, {-2, 0, 5e6, -1},
                        {-2, 0, 1e-5, -1},        {-2, 0, 100, 0}, {-2, 0, 99, 0},
                        {-2, 0, 0.001, 5},        {-2, 3, 3, -1},  {3, 0, 1, 3},
                        {-2, 0, std::nan(""), -1}};
  for (const Case& c : cases)
    EXPECT_EQ(TMeter::CalcM(c.dp, c.a, c.b), c.m) << c.dp << " " << c.a << ".." << c.b;
}

TEST(MeterNeedleLayout, AssignCopiesEveryFieldAndNotifiesOnce) {
  // Every field of a is set away from its default, so a field that Assign skips shows up as a
  // mismatch in b.
  TNeedleLayout a, b;
  a.SetHeadSize(11);
  a.SetHeadAngle(45);
  a.SetHeadMidLeng(13);
  a.SetAnchorSize(7);
  a.SetAnchorCovered(false);
  a.SetThickness(3);
  a.SetColorBody(clRed);
  a.SetColorOutline(clBlue);
  a.SetShadowDx(2);
  a.SetShadowDy(-4);
  a.SetShadowColor(clGreen);
  int changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  b.Assign(a);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.HeadSize(), 11);
  EXPECT_EQ(b.HeadAngle(), 45);
  EXPECT_EQ(b.HeadMidLeng(), 13);
  EXPECT_EQ(b.AnchorSize(), 7);
  EXPECT_FALSE(b.AnchorCovered());
  EXPECT_EQ(b.Thickness(), 3);
  EXPECT_EQ(b.ColorBody(), clRed);
  EXPECT_EQ(b.ColorOutline(), clBlue);
  EXPECT_EQ(b.ShadowDx(), 2);
  EXPECT_EQ(b.ShadowDy(), -4);
  EXPECT_EQ(b.ShadowColor(), clGreen);

  MeterFixture t;
  t.Paint();
  // Setting the meter's layout copies the values in and marks the meter for a repaint.
  t.m.SetNeedleLayout(a);
  EXPECT_EQ(t.m.NeedleLayout().ColorBody(), clRed);
  EXPECT_TRUE(t.m.NeedsPaint());
  TFont f;
  // Assigning from an unrelated type such as a font throws EConvertError.
  EXPECT_THROW(b.Assign(f), EConvertError);
}

// ---- the dial --------------------------------------------------------------------

// Pivot row and scale radius of each layout at the default size and rims.
struct LayoutCase {
  // The sweep in degrees, the pivot row and the scale radius, all at the default size with rims
  // 8/10/10; the pivot's column is always 148.
  TMeterLayout layout;
  double sweep;
  int cy;
  double r;
};
const LayoutCase kLayouts[] = {
    {mlCirc90, 90, 191, 175},           {mlCirc120, 120, 191, 130.5 * 1.1547},
    {mlCirc180, 180, 191, 130},         {mlCirc270, 270, 119, 175 / 1.7071},
    {mlCirc300, 300, 110, 175 / 1.866}, {mlCirc360, 360, 104, 87.5}};

TEST(MeterDial, EachLayoutPlacesPivotAndScaleArc) {
  for (const LayoutCase& lc : kLayouts) {
    MeterFixture t;
    t.m.SetMeterLayout(lc.layout);
    t.m.SetMeterShortTicks(false);
    t.m.NeedleLayout().SetAnchorCovered(false);
    t.m.SetCaption("");
    t.m.SetValue(0);  // the needle out of the way of the top of the arc
    t.Paint();
    // The top of the arc: the first scale pixel from the top in the pivot's column.
    int top = -1;
    // The scan starts below the top rim at row 8 and stops at the first navy pixel in the pivot's
    // column, the top of the arc. It must lie within 1.5 pixels of cy - r, with white two rows
    // above.
    for (int y = 8; y < lc.cy && top < 0; ++y)
      if (t.At(t.CX, y) == clNavy) top = y;
    EXPECT_NEAR(top, lc.cy - lc.r, 1.5) << "layout " << int(lc.layout);
    EXPECT_EQ(t.At(t.CX, top - 2), clWhite) << "layout " << int(lc.layout);
    // Both ends of the scale carry a long tick on the arc.
    const double aMin = 90 + lc.sweep / 2, aMax = 90 - lc.sweep / 2;
    for (double a : {aMin, aMax}) {
      TPoint p = t.Ray(lc.cy, lc.r - 4, a);
      EXPECT_TRUE(t.Near(p.X, p.Y, clNavy)) << "layout " << int(lc.layout) << " at " << a;
    }
  }
}

TEST(MeterDial, NeedlePointsAtTheValueAngle) {
  for (const LayoutCase& lc : kLayouts) {
    for (double v : {0.0, 0.25, 1.0}) {
      MeterFixture t;
      t.m.SetMeterLayout(lc.layout);
      t.m.NeedleLayout().SetColorOutline(clRed);
      t.m.SetValue(v);
      t.Paint();
      // The value runs clockwise from the minimum end: a = 90 + sweep/2 - v * sweep. For mlCirc90
      // and v 0.25 this gives 135 - 22.5 = 112.5 degrees. The red outline is probed at 0.6 R, and
      // 40 degrees further on nothing red may be near.
      const double a = 90 + lc.sweep / 2 - v * lc.sweep;
      TPoint on = t.Ray(lc.cy, 0.6 * lc.r, a);
      EXPECT_TRUE(t.Near(on.X, on.Y, clRed)) << "layout " << int(lc.layout) << " value " << v;
      TPoint off = t.Ray(lc.cy, 0.6 * lc.r, a + 40);
      EXPECT_FALSE(t.Near(off.X, off.Y, clRed)) << "layout " << int(lc.layout) << " value " << v;
    }
  }
}

TEST(MeterDial, ThickNeedleAndItsShadowOnTheOppositeSideOfTheOffset) {
  MeterFixture t;
  t.m.SetMeterLayout(mlCirc180);  // pivot (148, 191), R 130; 0.5 points straight up
  t.m.SetValue(0.5);
  t.m.NeedleLayout().SetThickness(10);
  t.m.NeedleLayout().SetColorBody(clYellow);
  t.m.NeedleLayout().SetShadowDx(8);
  t.m.NeedleLayout().SetShadowColor(clPurple);
  t.Paint();
  // Halfway up the needle, 65 pixels above the pivot; the 10-pixel-wide body covers x 146..150.
  const int y = 191 - 65;
  EXPECT_EQ(t.At(148, y), clYellow);
  EXPECT_EQ(t.At(146, y), clYellow);
  EXPECT_EQ(t.At(150, y), clYellow);
  // A ShadowDx of 8 moves the shadow left, so 136 is purple while the mirror point 160 is bare
  // dial.
  EXPECT_EQ(t.At(148 - 8 - 4, y), clPurple) << "the shadow is moved by -ShadowDx";
  EXPECT_EQ(t.At(148 + 8 + 4, y), clWhite);
}

TEST(MeterDial, LongAndShortTicks) {
  // 0..12 with 3 intervals: ticks every 2, so 6 is a long tick straight up.
  MeterFixture t;
  t.m.SetMeterLayout(mlCirc180);
  t.m.SetMeterScaleLine(false);
  t.m.SetMeterMaxValue(12);
  t.m.SetValue(0);
  t.m.SetCaption("");
  t.Paint();
  // With the scale line off, row 67 (6 pixels inside the arc at 61) can only be navy through the
  // tick, and row 60 above the arc stays white.
  EXPECT_EQ(t.At(148, 191 - 130 + 6), clNavy) << "a long tick reaches 8 pixels in";
  EXPECT_EQ(t.At(148, 191 - 130 - 1), clWhite);

  // 0..1 with 3 intervals: ticks every 0.2 in quarters, so 0.5 is a short tick.
  MeterFixture u;
  u.m.SetMeterLayout(mlCirc180);
  u.m.SetMeterScaleLine(false);
  u.m.SetCaption("");
  u.Paint();
  // A short tick covers row 63, 2 pixels inside the arc, but not row 67, and disappears entirely
  // when short ticks are switched off.
  EXPECT_EQ(u.At(148, 191 - 130 + 2), clNavy) << "a short tick reaches 4 pixels in";
  EXPECT_EQ(u.At(148, 191 - 130 + 6), clWhite);
  u.m.SetMeterShortTicks(false);
  u.Paint();
  EXPECT_EQ(u.At(148, 191 - 130 + 2), clWhite);
}

TEST(MeterDial, RangeBandsLieOutsideTheScaleAndWidthLeavesTheCentre) {
  MeterFixture t;
  t.m.SetMeterLayout(mlCirc180);
  t.m.SetThresholdLow(0.3);
  t.m.SetThresholdHigh(0.7);
  t.m.SetValue(0.5);
  t.m.SetColorSclBkNorm(clTeal);
  t.m.SetScaleBkWidth(20);
  t.Paint();
  // Nothing is drawn until the bands are switched on.
  TPoint lowAt = t.Ray(191, 132, 180 - 0.15 * 180);
  EXPECT_EQ(t.At(lowAt.X, lowAt.Y), clWhite);
  t.m.SetScaleBkVisible(true);
  t.Paint();
  struct Probe {
    double value;
    TColor color;
  };
  for (Probe p : {Probe{0.15, clLime}, Probe{0.4, clTeal}, Probe{0.85, clRed}}) {
    const double a = 180 - p.value * 180;
    TPoint outer = t.Ray(191, 132, a);  // between the arc (130) and the band's edge (134)
    EXPECT_EQ(t.At(outer.X, outer.Y), p.color) << p.value;
    // A 20 % band width covers only 26 of the 130 pixels inward, so 0.75 R (97.5) lies inside the
    // bare centre.
    TPoint inner = t.Ray(191, 0.75 * 130, a);
    EXPECT_EQ(t.At(inner.X, inner.Y), clWhite) << p.value << ": only 20 % of R are banded";
  }
}

TEST(MeterDial, RimsAndFrames) {
  struct Case {
    TFrameStyle style;
    TColorScheme scheme;
    TColor left, left1, right, right1;  // pixels at x 0, 1, W-1, W-2 halfway down
  };
  // System colours are resolved to RGB because the pixels read back hold plain colours.
  const TColor cover = clSilver, sysS = ColorToRGB(clBtnShadow), sysL = ColorToRGB(clBtnHighlight);
  const Case cases[] = {
      {fsNone, csBWG, cover, cover, cover, cover},
      {fsSimple, csBWG, clWhite, cover, clWhite, cover},
      {fsLowered, csBWG, clGray, cover, clWhite, cover},
      {fsRaised, csBWG, clWhite, cover, clGray, cover},
      {fsEmbossed, csBWG, clWhite, clGray, clGray, clWhite},
      {fsEngraved, csBWG, clGray, clWhite, clWhite, clGray},
      {fsRaised, csSystem, sysL, cover, sysS, cover},
  };
  for (const Case& c : cases) {
    MeterFixture t;
    t.m.SetFrameStyle(c.style);
    t.m.SetColorScheme(c.scheme);
    t.m.SetColorBakG(clWhite);
    t.Paint();
    // Row 100 is halfway down; the side rims cover x 0..9 and x 287..296, the top rim rows 0..7,
    // and the bottom rim starts at row 199 = 209 - 10.
    const int y = 100, W = 297;
    EXPECT_EQ(t.At(0, y), c.left) << int(c.style);
    EXPECT_EQ(t.At(1, y), c.left1) << int(c.style);
    EXPECT_EQ(t.At(W - 1, y), c.right) << int(c.style);
    EXPECT_EQ(t.At(W - 2, y), c.right1) << int(c.style);
    EXPECT_EQ(t.At(9, y), cover) << "the side rim is 10 wide";
    EXPECT_EQ(t.At(10, y), clWhite);
    EXPECT_EQ(t.At(100, 7), cover) << "the top rim is 8 high";
    EXPECT_EQ(t.At(100, 8), clWhite);
    EXPECT_EQ(t.At(100, 199), cover) << "the bottom rim is 10 high";
  }
}

TEST(MeterDial, PivotCoverHalfDiscWithPostOrFullDisc) {
  MeterFixture t;
  t.m.SetColorCover(clMaroon);
  t.m.SetMeterLayout(mlCirc180);
  t.Paint();
  // On mlCirc180 the pivot cover is a half disc reaching at least 12 pixels above the pivot, plus
  // a post down to the bottom rim that the check at (158, 195) finds; an uncovered anchor drops
  // the post.
  EXPECT_EQ(t.At(148, 191 - 12), clMaroon);
  EXPECT_EQ(t.At(148 + 10, 195), clMaroon) << "the post down to the bottom rim";
  t.m.NeedleLayout().SetAnchorCovered(false);
  t.Paint();
  EXPECT_NE(t.At(148 + 10, 195), clMaroon);

  MeterFixture u;
  u.m.SetColorCover(clMaroon);
  u.m.SetMeterLayout(mlCirc270);  // pivot (148, 119)
  u.Paint();
  // On mlCirc270 the cover is a full disc around (148, 119), and 40 pixels below it the dial is
  // bare.
  EXPECT_EQ(u.At(148 + 12, 119), clMaroon);
  EXPECT_EQ(u.At(148 + 10, 119 + 40), clWhite) << "a full disc, no post";
}

TEST(MeterDial, DrawsOnAVectorCanvasAsOnTheScreen) {
  MeterFixture t;
  t.m.SetValue(2);  // the high lamp lit
  t.m.SetScaleBkVisible(true);
  TMetafile mf;
  mf.SetWidth(297);
  mf.SetHeight(209);
  {
    TMetafileCanvas mc(mf);
    t.m.DrawTo(mc);
  }
  TBitmap replay(297, 209);
  mf.Play(replay.Canvas(), {0, 0, 297, 209});
  t.Paint();
  // Probes: the side rim, the high lamp, the low lamp and the dial above the pivot; the replay
  // must match the screen at each.
  for (TPoint p : {TPoint{5, 100}, TPoint{297 - 23, 21}, TPoint{23, 21}, TPoint{148, 50}}) {
    EXPECT_EQ(ColorToRGB(replay.Canvas().Pixels(p.X, p.Y)), t.At(p.X, p.Y)) << p.X << "," << p.Y;
  }
  EXPECT_EQ(t.At(297 - 23, 21), clRed);
}

TEST(MeterRobustness, AbsurdSettingsPaintWithoutHarm) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  MeterFixture t;
  // Non-finite ends are ignored, so the range stays at its default 0..1, and a NaN threshold stays
  // 0.
  t.m.SetMeterMinValue(-inf);
  t.m.SetMeterMaxValue(nan);
  EXPECT_EQ(t.m.MeterMinValue(), 0) << "not finite: ignored";
  EXPECT_EQ(t.m.MeterMaxValue(), 1);
  t.m.SetThresholdLow(nan);
  EXPECT_EQ(t.m.ThresholdLow(), 0);

  // The widest range there is, with every band and tick.
  t.m.SetMeterMinValue(-1.79e308);
  t.m.SetMeterMaxValue(1.79e308);
  EXPECT_EQ(t.m.MeterMinValue(), -1.7e308);
  EXPECT_EQ(t.m.MeterMaxValue(), 1.7e308);
  t.m.SetScaleBkVisible(true);
  t.m.SetScaleBkWidth(50);
  t.m.SetValue(1e300);
  for (auto l : {mlCirc90, mlCirc360}) {
    t.m.SetMeterLayout(l);
    t.Paint();
  }

  // Needle, rims and sizes far beyond the control.
  TNeedleLayout& n = t.m.NeedleLayout();
  // Extreme needle and rim values must paint without failure. RimTop is set back to 8 before each
  // size, from an empty 0 x 0 control to a narrow 40 x 3000 one.
  n.SetHeadSize(INT32_MAX);
  n.SetHeadMidLeng(INT32_MIN);
  n.SetThickness(INT32_MAX);
  n.SetAnchorSize(INT32_MAX);
  n.SetShadowDx(INT32_MIN);
  n.SetShadowDy(INT32_MAX);
  t.m.SetRimTop(INT32_MAX);
  t.m.SetRimSide(INT32_MIN);
  t.m.SetRimBottom(INT32_MIN);
  t.Paint();
  for (auto size : {TSize{0, 0}, TSize{1, 1}, TSize{40, 3000}}) {
    t.m.SetBounds(0, 0, size.cx, size.cy);
    t.m.SetRimTop(8);
    t.Paint();
  }
  // The value 1e300 lies within the clamped range and survives every layout, rim and size change
  // unchanged.
  EXPECT_EQ(t.m.Value(), 1e300);
}

TEST(MeterRegistration, RegistersOnTheVRXPage) {
  // Registration must make TMeter creatable by name and list it on the VRX page.
  RegisterMeter();
  auto cls = FindComponentClass("TMeter");
  ASSERT_TRUE(cls.has_value());
  TForm form(nullptr);
  auto made = cls->Create(&form);
  EXPECT_NE(dynamic_cast<TMeter*>(made.get()), nullptr);
  bool onPage = false;
  for (const auto& e : RegisteredComponents())
    onPage |= e.Class.Name == "TMeter" && e.Page == "VRX";
  EXPECT_TRUE(onPage);
}

}  // namespace
}  // namespace vrx::controls

namespace vrx::controls {
namespace {

TEST(MeterPaint, AntialiasedBlendsDialAndNeedleAndOffIsExact) {
  MeterFixture f;
  f.m.SetValue(0.37);
  // Paints, then reads every pixel row by row, so two snapshots can be compared whole.
  auto snapshot = [&] {
    f.Paint();
    std::vector<TColor> px;
    for (int y = 0; y < f.m.Height(); ++y)
      for (int x = 0; x < f.m.Width(); ++x) px.push_back(f.At(x, y));
    return px;
  };
  const std::vector<TColor> exact = snapshot();
  f.m.SetAntialiased(true);
  const std::vector<TColor> smooth = snapshot();
  const std::set<TColor> exactColours(exact.begin(), exact.end());
  int blended = 0;
  // Counts pixels whose colour never occurs in the exact drawing; antialiased edges must produce
  // more than 20 of them, and switching it off restores every pixel exactly.
  for (TColor c : smooth) blended += !exactColours.count(c);
  EXPECT_GT(blended, 20) << "edge pixels in colours the exact drawing never uses";
  f.m.SetAntialiased(false);
  EXPECT_EQ(snapshot(), exact);
}

}  // namespace
}  // namespace vrx::controls
