// The analog meter: range rules, limit watch and the dial drawing.
#include "vrx/controls/Meter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "vrx/host/Utf8.h"
#include "vrx/math/NumText.h"
#include "vrx/math/ScaleMath.h"

namespace vrx::controls {

namespace {

// Both ends of the scale range are clamped to plus or minus this value by CutRange before they are
// stored.
constexpr double kMaxRange = 1.7E308;
// Coordinates are kept far inside the 32-bit range, so that absurd needle
// or rim sizes still give drawable shapes.
constexpr long double kCoordLimit = 1 << 22;
// Enough for 21 intervals with 5 subdivisions each; only a range at the
// resolution limit of doubles could ask for more.
constexpr int kMaxTickSteps = 1000;

// Turns a computed coordinate into a pixel: NaN gives 0, anything else is clamped to ±kCoordLimit
// (4194304) and rounded to nearest, so 1e30 becomes 4194304 rather than an overflowing cast.
int32_t Px(long double v) {
  if (std::isnan(v)) return 0;
  v = std::clamp(v, -kCoordLimit, kCoordLimit);
  return static_cast<int32_t>(std::nearbyint(v));
}

// Angle and At work in degrees; this converts them to radians for the trigonometric calls.
constexpr long double kDegToRad = 3.14159265358979323846264338327950288L / 180;

// Pivot, scale radius and sweep of a dial of W x H pixels.
struct Dial {
  // The defaults give Angle a nonzero divisor; DrawTo overwrites every field before use.
  int32_t CX = 0, CY = 0;
  long double R = 0;
  long double Sweep = 90;
  long double Min = 0, Max = 1;

  // Angle of value v in degrees, counter-clockwise from the positive x axis.
  long double Angle(long double v) const {
    // Min lands at 90 + Sweep/2 and Max at 90 - Sweep/2, so the scale is symmetric about straight
    // up; with Sweep 180, Min 0 and Max 10, value 0 gives 180 (left), 5 gives 90 (up) and 10 gives
    // 0 (right).
    return 90 + Sweep / 2 - (v - Min) / (Max - Min) * Sweep;
  }
  // The sine is subtracted because screen y grows downward: with the pivot at (100,100), rho 50
  // and angle 90 the point is (100,50).
  TPoint At(long double rho, long double angleDeg) const {
    const long double a = angleDeg * kDegToRad;
    return {CX + Px(rho * std::cos(a)), CY - Px(rho * std::sin(a))};
  }
};

// Layout to sweep in degrees; a value outside the listed layouts falls through to 90.
long double SweepOf(TMeterLayout l) {
  switch (l) {
    case mlCirc90:
      return 90;
    case mlCirc120:
      return 120;
    case mlCirc180:
      return 180;
    case mlCirc270:
      return 270;
    case mlCirc300:
      return 300;
    case mlCirc360:
      return 360;
  }
  return 90;
}

double CutRange(double v) {
  return std::clamp(v, -kMaxRange, kMaxRange);
}

// v + step, or the next double beyond v when the step is below its resolution,
// so that the two ends of the range never coincide.
double Beyond(double v, double step) {
  // When step is below v's resolution (v = 1e20, step 1 gives r == v), nextafter moves to the
  // adjacent double in the step's direction instead.
  double r = v + step;
  if (r == v)
    r = std::nextafter(v, step > 0 ? std::numeric_limits<double>::infinity()
                                   : -std::numeric_limits<double>::infinity());
  return r;
}

void Line(TCanvas& c, TPoint a, TPoint b) {
  c.MoveTo(a.X, a.Y);
  c.LineTo(b.X, b.Y);
}

}  // namespace

// ---- TNeedleLayout ------------------------------------------------------------

void TNeedleLayout::SetHeadAngle(int32_t v) {
  // The head opening is kept within 0..180 degrees; 200 is stored as 180.
  SetField(headAngle_, std::clamp(v, 0, 180));
}

// Another TNeedleLayout is copied field by field and Changed is called once at the end; any other
// source goes to TPersistent::Assign, and assigning an object to itself does nothing.
void TNeedleLayout::Assign(const TPersistent& Source) {
  const auto* src = dynamic_cast<const TNeedleLayout*>(&Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  headSize_ = src->headSize_;
  headAngle_ = src->headAngle_;
  headMidLeng_ = src->headMidLeng_;
  anchorSize_ = src->anchorSize_;
  anchorCovered_ = src->anchorCovered_;
  thickness_ = src->thickness_;
  colorBody_ = src->colorBody_;
  colorOutline_ = src->colorOutline_;
  shadowDx_ = src->shadowDx_;
  shadowDy_ = src->shadowDy_;
  shadowColor_ = src->shadowColor_;
  Changed();
}

// ---- TMeter: properties ----------------------------------------------------------

TMeter::TMeter(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Goes through TControl::SetCaption directly, so TMeter::SetCaption's cutting and Invalidate are
  // not involved here.
  TControl::SetCaption("V");
  fontCaption_.Assign(Font());
  // Changes to the caption font or the needle layout repaint the meter.
  fontCaption_.OnChange = [this](TObject*) { Invalidate(); };
  needle_.OnChange = [this](TObject*) { Invalidate(); };
  SetBounds(0, 0, 297, 209);
}

// The handlers capture this, so they are cleared before the members that own them are destroyed.
TMeter::~TMeter() {
  fontCaption_.OnChange = nullptr;
  needle_.OnChange = nullptr;
}

// While csLoading is set, the setters store raw values without checks or events; Loaded puts the
// range in order afterwards.
bool TMeter::Loading() const {
  return ComponentState().Contains(csLoading);
}

// After clamping to min..max, exactly one event fires: overflow when value >= ThresholdHigh, else
// underflow when value <= ThresholdLow, else normal range. With range 0..100 and thresholds 20/80,
// 150 becomes 100 and fires OnOverFlow.
void TMeter::SetValue(double v) {
  if (std::isnan(v)) return;
  if (Loading()) {
    value_ = v;
    return;
  }
  if (v == value_) return;
  if (v > max_) v = max_;
  if (v < min_) v = min_;
  value_ = v;
  overflow_ = underflow_ = false;
  if (value_ >= thrHigh_) {
    overflow_ = true;
    DoOverFlowEvent();
  } else if (value_ <= thrLow_) {
    underflow_ = true;
    DoUnderFlowEvent();
  } else {
    DoNormalRangeEvent();
  }
  Invalidate();
}

// Infinite and NaN ends are ignored. A new minimum at or above max pushes max to min + 1 (or the
// next double), and value and both thresholds are raised to at least the new minimum; the flow
// flags and events are not updated. Example: range 0..10, min set to 20 gives max 21.
void TMeter::SetMeterMinValue(double v) {
  if (!std::isfinite(v)) return;
  v = CutRange(v);
  if (Loading()) {
    min_ = v;
    return;
  }
  if (v == min_) return;
  min_ = v;
  if (max_ <= v) max_ = Beyond(v, 1.0);
  value_ = std::max(value_, v);
  thrLow_ = std::max(thrLow_, v);
  thrHigh_ = std::max(thrHigh_, v);
  Invalidate();
}

// Mirror of SetMeterMinValue: with range 0..10, max set to -5 gives min -6, and value and
// thresholds are lowered to at most -5.
void TMeter::SetMeterMaxValue(double v) {
  if (!std::isfinite(v)) return;
  v = CutRange(v);
  if (Loading()) {
    max_ = v;
    return;
  }
  if (v == max_) return;
  max_ = v;
  if (min_ >= v) min_ = Beyond(v, -1.0);
  value_ = std::min(value_, v);
  thrLow_ = std::min(thrLow_, v);
  thrHigh_ = std::min(thrHigh_, v);
  Invalidate();
}

// The threshold is clamped into the range and drags ThresholdHigh up with it if it passes it. Only
// the underflow flag is re-evaluated, firing OnUnderFlow when value <= the new low; the overflow
// flag and OnNormalRange are untouched.
void TMeter::SetThresholdLow(double v) {
  if (std::isnan(v)) return;
  if (Loading()) {
    thrLow_ = v;
    return;
  }
  if (v == thrLow_) return;
  thrLow_ = std::clamp(v, min_, max_);
  if (thrLow_ > thrHigh_) thrHigh_ = thrLow_;
  underflow_ = false;
  if (value_ <= thrLow_) {
    underflow_ = true;
    DoUnderFlowEvent();
  }
  Invalidate();
}

// Mirror of SetThresholdLow: clamped into the range, drags ThresholdLow down if needed, and
// re-evaluates only the overflow flag and OnOverFlow.
void TMeter::SetThresholdHigh(double v) {
  if (std::isnan(v)) return;
  if (Loading()) {
    thrHigh_ = v;
    return;
  }
  if (v == thrHigh_) return;
  thrHigh_ = std::clamp(v, min_, max_);
  if (thrHigh_ < thrLow_) thrLow_ = thrHigh_;
  overflow_ = false;
  if (value_ >= thrHigh_) {
    overflow_ = true;
    DoOverFlowEvent();
  }
  Invalidate();
}

void TMeter::Loaded() {
  TGraphicControl::Loaded();
  // A stream may bring ends that are not in order; the dial needs min < max.
  if (!(min_ < max_)) max_ = Beyond(min_, 1.0);
  // Thresholds keep their streamed values and no flow flags or events are set here.
  value_ = std::clamp(value_, min_, max_);
  Invalidate();
}

void TMeter::SetMeterLayout(TMeterLayout v) {
  // Values beyond mlCirc360 are ignored.
  if (v > mlCirc360) return;
  Set(layout_, v);
}
void TMeter::SetMeterNrTicks(int32_t v) {
  // The long-tick count is kept within 2..21; CalcScalePars receives it as is.
  Set(nrTicks_, std::clamp(v, 2, 21));
}
void TMeter::SetMeterDecPlaces(int32_t v) {
  // Kept within 0..4 and passed on to CalcM.
  Set(decPlaces_, std::clamp(v, 0, 4));
}
void TMeter::SetMeterShortTicks(bool v) {
  Set(shortTicks_, v);
}
void TMeter::SetMeterScaleLine(bool v) {
  Set(scaleLine_, v);
}
void TMeter::SetScaleBkVisible(bool v) {
  scaleBkVisible_ = v;
  Invalidate();
}
void TMeter::SetScaleBkWidth(double v) {
  // Percentage of the radius that the band ring covers; NaN leaves the width unchanged.
  if (!std::isnan(v)) scaleBkWidth_ = std::clamp(v, 0.0, 100.0);
  Invalidate();
}
void TMeter::SetColorSclBkLow(TColor v) {
  Set(colorSclBkLow_, v);
}
void TMeter::SetColorSclBkNorm(TColor v) {
  Set(colorSclBkNorm_, v);
}
void TMeter::SetColorSclBkHigh(TColor v) {
  Set(colorSclBkHigh_, v);
}
void TMeter::SetColorScale(TColor v) {
  Set(colorScale_, v);
}
void TMeter::SetColorBakG(TColor v) {
  Set(colorBakG_, v);
}
void TMeter::SetColorCover(TColor v) {
  Set(colorCover_, v);
}
void TMeter::SetColorScheme(TColorScheme v) {
  if (v > csSystem) return;
  Set(colorScheme_, v);
}
void TMeter::SetFrameStyle(TFrameStyle v) {
  if (v > fsEngraved) return;
  Set(frameStyle_, v);
}
void TMeter::SetRimTop(int32_t v) {
  Set(rimTop_, v);
}
void TMeter::SetRimSide(int32_t v) {
  Set(rimSide_, v);
}
void TMeter::SetRimBottom(int32_t v) {
  Set(rimBottom_, v);
}
void TMeter::SetCaption(const std::string& v) {
  // The stored caption is cut to kCaptionLength by Utf8Cut.
  TControl::SetCaption(Utf8Cut(v, kCaptionLength));
  Invalidate();
}
void TMeter::SetLimWatchHighOn(bool v) {
  Set(limHighOn_, v);
}
void TMeter::SetLimWatchLowOn(bool v) {
  Set(limLowOn_, v);
}
void TMeter::SetLimWatchActColor(TColor v) {
  Set(limActColor_, v);
}
void TMeter::SetLimWatchPsvColor(TColor v) {
  Set(limPsvColor_, v);
}

void TMeter::DoOverFlowEvent() {
  // Each event is raised only when a handler is assigned.
  if (OnOverFlow) OnOverFlow(this);
}
void TMeter::DoUnderFlowEvent() {
  if (OnUnderFlow) OnUnderFlow(this);
}
void TMeter::DoNormalRangeEvent() {
  if (OnNormalRange) OnNormalRange(this);
}

int32_t TMeter::CalcM(int32_t DecPlaces, double A, double B) {
  // -2 asks for a choice from the span; any other value is returned unchanged. Spans that are NaN,
  // at least 1e6 or at most 1e-4 give -1; spans of 100 or more give 0; otherwise 2 -
  // round(ln(r)/2.5): span 10 gives 1, span 1 gives 2, span 0.01 gives 4, span 50 gives 0.
  if (DecPlaces != -2) return DecPlaces;
  const double r = std::fabs(A - B);
  if (std::isnan(r) || r >= 1e6 || r <= 1e-4) return -1;
  if (r >= 100) return 0;
  return 2 - static_cast<int32_t>(std::nearbyint(std::log(r) / 2.5));
}

// ---- TMeter: drawing ---------------------------------------------------------------

void TMeter::Paint() {
  DrawTo(Canvas());
}

// Layers are painted in order, each over the previous: background, bands, scale, ticks, caption
// and needle, then rims over all of them, the pivot cover, lamps and the frame last.
void TMeter::DrawTo(TCanvas& c) {
  const int32_t W = Width(), H = Height();
  if (W <= 0 || H <= 0) return;
  TAntialiasScope smooth(c, antialiased_);

  Dial d;
  d.Sweep = SweepOf(layout_);
  d.Min = min_;
  d.Max = max_;
  d.CX = W / 2;
  const long double rimT = rimTop_, rimS = rimSide_, rimB = rimBottom_;
  const long double halfW = W / 2.0L;
  // For mlCirc90, mlCirc120 and mlCirc180 the pivot sits 8 px above the bottom rim; the other
  // layouts hang the circle from the top rim, pivot R below it. With 297x209 pixels, all rims 0
  // and mlCirc180, R = min(140, 193) = 140 and CY = 201.
  switch (layout_) {
    case mlCirc90:
    case mlCirc120: {
      // f is greater than 1, so the half-width limit allows a radius wider than the half-width.
      const long double f = layout_ == mlCirc90 ? 1.414L : 1.1547L;
      d.CY = Px(H - rimB - 8);
      d.R = std::min(H - rimB - rimT - 16, (halfW - rimS - 8) * f);
      break;
    }
    case mlCirc180:
      d.CY = Px(H - rimB - 8);
      d.R = std::min<long double>(W / 2 - rimS - 8, H - rimT - rimB - 16);
      break;
    default: {
      const long double f = layout_ == mlCirc270 ? 1.7071L : (layout_ == mlCirc300 ? 1.866L : 2.0L);
      d.R = std::min<long double>(W / 2 - rimS - 8, (H - rimT - rimB - 16) / f);
      d.CY = Px(rimT + 8 + d.R);
      break;
    }
  }
  const long double R = d.R;
  // A control too small for a scale still shows its rims, lamps and frame.
  const bool dial = R >= 1 && d.Max > d.Min;

  // 1. background
  c.Font().Assign(Font());
  // Pen and brush both take the background colour, so the rectangle fills the whole area with no
  // border.
  c.Pen().SetStyle(psSolid);
  c.Pen().SetWidth(1);
  c.Pen().SetMode(pmCopy);
  c.Pen().SetColor(colorBakG_);
  c.Brush().SetColor(colorBakG_);
  c.Rectangle(0, 0, W, H);

  if (dial) {
    // 2. range bands
    if (scaleBkVisible_) {
      // Each band is a pie 4 px beyond the scale radius between the angles of its ends; the
      // background disc drawn after it leaves only a ring.
      const int32_t r1 = Px(R + 4);
      struct Band {
        long double lo, hi;
        TColor color;
      };
      const Band bands[] = {{d.Min, thrLow_, colorSclBkLow_},
                            {thrLow_, thrHigh_, colorSclBkNorm_},
                            {thrHigh_, d.Max, colorSclBkHigh_}};
      for (const Band& b : bands) {
        const long double aHi = d.Angle(b.hi), aLo = d.Angle(b.lo);
        // Bands narrower than 1e-6 radians, such as an empty band when a threshold equals an end,
        // are skipped; a NaN angle also fails the test.
        if (!(std::fabs(aLo - aHi) * kDegToRad > 1e-6L)) continue;
        const TPoint p1 = d.At(R, aHi), p2 = d.At(R, aLo);
        c.Pen().SetColor(b.color);
        c.Brush().SetColor(b.color);
        c.Pie(d.CX - r1, d.CY - r1, d.CX + r1 + 1, d.CY + r1 + 1, p1.X, p1.Y, p2.X, p2.Y);
      }
      // With R = 140 and ScaleBkWidth 20, r2 = 112, leaving the ring from 112 to 144 pixels.
      const int32_t r2 = Px((100 - scaleBkWidth_) * R / 100);
      c.Pen().SetColor(colorBakG_);
      c.Brush().SetColor(colorBakG_);
      c.Ellipse(d.CX - r2, d.CY - r2, d.CX + r2 + 1, d.CY + r2 + 1);
    }

    // 3. scale arc
    c.Pen().SetColor(colorScale_);
    // A clear brush keeps the arc and the later text from filling their backgrounds.
    c.Brush().SetStyle(bsClear);
    if (scaleLine_) {
      const int32_t r = Px(R);
      const TPoint pMax = d.At(R, d.Angle(d.Max)), pMin = d.At(R, d.Angle(d.Min));
      c.Arc(d.CX - r, d.CY - r, d.CX + r + 1, d.CY + r + 1, pMax.X, pMax.Y, pMin.X, pMin.Y);
    }

    // 4. tick layout
    double first = 0, dist = 0;
    uint16_t subdiv = 1;
    math::CalcScalePars(nrTicks_, min_, max_, first, dist, subdiv);
    // sd is the short-tick spacing; dividing by at least 1 keeps a subdiv of 0 from dividing by
    // zero.
    const long double F = first, D = dist, sd = D / std::max<uint16_t>(subdiv, 1);
    if (std::isfinite(F) && std::isfinite(D) && D > 0) {
      // 5. short ticks
      if (shortTicks_) {
        // Short ticks start one long interval below first and step by sd, skipping positions that
        // land on long ticks and those below Min; the loop ends once the next position passes Max
        // by more than 0.1% of sd, or after kMaxTickSteps. With first 0, dist 10 and subdiv 5:
        // ticks at 2, 4, 6, 8, while 0 and 10 are skipped.
        for (int k = 0; k < kMaxTickSteps; ++k) {
          const long double t = F - D + k * sd;
          const long double q = (t - F) / D;
          if (std::fabs(q - std::nearbyint(q)) > 1e-5L && t >= d.Min) {
            const long double a = d.Angle(t);
            Line(c, d.At(R, a), d.At(R - 4, a));
          }
          if (F - D + (k + 1) * sd - d.Max > 0.001L * sd) break;
        }
      }

      // 6. long ticks and numbers
      const int32_t m = CalcM(decPlaces_, max_, min_);
      // The label of max_ sets the label margin: half its width (or height) plus 15 px inside the
      // scale radius.
      const std::string widest = math::strf(max_, 1, m);
      const long double ox = c.TextWidth(widest) / 2.0L + 15, oy = c.TextHeight(widest) / 2.0L + 15;
      c.Brush().SetStyle(bsClear);
      // Long ticks are 8 px long, twice the short ones, and are labelled from first upward until
      // the next would pass Max.
      for (int k = 0; k < kMaxTickSteps; ++k) {
        long double t = F + k * D;
        // A tick that should be 0 but carries rounding noise would read "-0.0".
        if (std::fabs(t) < 1e-9L * D) t = 0;
        const long double a = d.Angle(t);
        Line(c, d.At(R, a), d.At(R - 8, a));
        const std::string s = math::strf(static_cast<double>(t), 1, m);
        const long double ar = a * kDegToRad;
        // The label centre lies R - ox inward horizontally and R - oy vertically along the tick's
        // direction.
        const int32_t x = d.CX + Px((R - ox) * std::cos(ar));
        const int32_t y = d.CY - Px((R - oy) * std::sin(ar));
        c.TextOut(x - c.TextWidth(s) / 2, y - c.TextHeight(s) / 2, s);
        if (F + (k + 1) * D - d.Max > 0.001L * D) break;
      }
    }

    // 7. caption
    c.Font().Assign(fontCaption_);
    c.Brush().SetStyle(bsClear);
    // Cut again at drawing time and centred a third of the radius above the pivot.
    const std::string caption = Utf8Cut(Caption(), kCaptionLength);
    c.TextOut(d.CX - c.TextWidth(caption) / 2, d.CY - Px(R / 3) - c.TextHeight(caption) / 2,
              caption);

    // 8. needle
    const TNeedleLayout& n = needle_;
    // a is the needle direction and h the full head opening, both in radians; the tip stays 4 px
    // inside the scale radius.
    const long double a = d.Angle(value_) * kDegToRad, h = n.HeadAngle() * kDegToRad;
    const long double Rn = R - 4, th = n.Thickness() / 2.0L;
    const long double tx = d.CX + Px(Rn * std::cos(a)), ty = d.CY - Px(Rn * std::sin(a));
    const long double s = th * std::sin(a), co = th * std::cos(a);
    const long double hs = n.HeadSize(), hm = n.HeadMidLeng();
    // Seven corners: two barbs HeadSize back from the tip at ±h/2 around the tip, then a strip
    // Thickness wide (offsets s and co across the needle) from HeadMidLeng behind the tip down to
    // the pivot.
    const std::vector<TPoint> needle = {
        {Px(tx - hs * std::cos(a + h / 2)), Px(ty + hs * std::sin(a + h / 2))},
        {Px(tx), Px(ty)},
        {Px(tx - hs * std::cos(a - h / 2)), Px(ty + hs * std::sin(a - h / 2))},
        {Px(tx - s - hm * std::cos(a)), Px(ty - co + hm * std::sin(a))},
        {Px(d.CX - s), Px(d.CY - co)},
        {Px(d.CX + s), Px(d.CY + co)},
        {Px(tx + s - hm * std::cos(a)), Px(ty + co + hm * std::sin(a))}};
    // The shadow is the needle shifted by minus ShadowDx and ShadowDy and drawn first, so the
    // needle covers it.
    if (n.ShadowDx() != 0 || n.ShadowDy() != 0) {
      std::vector<TPoint> shadow = needle;
      for (TPoint& p : shadow) {
        p.X = Px(static_cast<long double>(p.X) - n.ShadowDx());
        p.Y = Px(static_cast<long double>(p.Y) - n.ShadowDy());
      }
      c.Pen().SetColor(n.ShadowColor());
      c.Brush().SetColor(n.ShadowColor());
      c.Polygon(shadow);
    }
    c.Pen().SetColor(n.ColorOutline());
    c.Brush().SetColor(n.ColorBody());
    c.Polygon(needle);
  }

  // 9. rims (a negative width leaves its strip out)
  const int32_t rs = std::clamp(rimSide_, 0, W), rt = std::clamp(rimTop_, 0, H),
                rb = std::clamp(rimBottom_, 0, H);
  // Rims are painted after the needle and ticks, so anything reaching into a rim is hidden.
  c.Pen().SetColor(colorCover_);
  c.Brush().SetColor(colorCover_);
  c.FillRect({0, 0, rs, H});
  c.FillRect({W - rs, 0, W, H});
  c.FillRect({0, 0, W, rt});
  c.FillRect({0, H - rb, W, H});

  // 10. pivot cover
  if (needle_.AnchorCovered()) {
    // Anchor size is kept within 0..kCoordLimit.
    const int32_t an = std::clamp(needle_.AnchorSize(), 0, static_cast<int32_t>(kCoordLimit));
    const int32_t cx = d.CX, cy = d.CY;
    const int32_t x1 = Px(static_cast<long double>(cx) - an),
                  x2 = Px(static_cast<long double>(cx) + an),
                  y1 = Px(static_cast<long double>(cy) - an),
                  y2 = Px(static_cast<long double>(cy) + an);
    // Points on the cover's circle at 45 and 225 degrees split its light
    // upper-left half from its shaded lower-right half.
    const long double diag = an * 0.7071067811865476L;
    const TPoint ne{Px(cx + diag), Px(cy - diag)}, sw{Px(cx - diag), Px(cy + diag)};
    c.Pen().SetColor(colorCover_);
    c.Brush().SetColor(colorCover_);
    // For mlCirc180 and the layouts declared before it, the cover is a pie between the points
    // level with the pivot plus a rectangle down to the bottom rim, lit white on the left and grey
    // on the right.
    if (layout_ <= mlCirc180) {
      const int32_t bottom = H - rb;
      c.Pie(x1, y1, x2 + 1, y2 + 1, x2, cy, x1, cy);
      if (bottom > cy) c.FillRect({x1, cy, x2 + 1, bottom});
      c.Brush().SetStyle(bsClear);
      c.Pen().SetColor(clWhite);
      c.Arc(x1, y1, x2 + 1, y2 + 1, ne.X, ne.Y, x1, cy);
      Line(c, {x1, cy}, {x1, bottom});
      c.Pen().SetColor(clGray);
      c.Arc(x1, y1, x2 + 1, y2 + 1, x2, cy, ne.X, ne.Y);
      Line(c, {x2, cy}, {x2, bottom});
    } else {
      // For the other layouts the cover is a full disc whose two halves are split at ne and sw.
      c.Ellipse(x1, y1, x2 + 1, y2 + 1);
      c.Brush().SetStyle(bsClear);
      c.Pen().SetColor(clWhite);
      c.Arc(x1, y1, x2 + 1, y2 + 1, ne.X, ne.Y, sw.X, sw.Y);
      c.Pen().SetColor(clGray);
      c.Arc(x1, y1, x2 + 1, y2 + 1, sw.X, sw.Y, ne.X, ne.Y);
    }
  }

  // 11. limit lamps
  auto lamp = [&c](int32_t x1, int32_t y1, bool active, TColor act, TColor psv) {
    // A 10x10 square with a black outline, filled with the active or passive colour, then inset
    // white and silver lines along the bottom and right edges and grey lines along the left and
    // top.
    const int32_t x2 = x1 + 10, y2 = y1 + 10;
    c.Pen().SetColor(clBlack);
    c.Brush().SetColor(active ? act : psv);
    c.Rectangle(x1, y1, x2, y2);
    c.Pen().SetColor(clWhite);
    c.MoveTo(x1 + 1, y2 - 1);
    c.LineTo(x2 - 1, y2 - 1);
    c.LineTo(x2 - 1, y1);
    c.Pen().SetColor(clSilver);
    c.MoveTo(x1 + 2, y2 - 2);
    c.LineTo(x2 - 2, y2 - 2);
    c.LineTo(x2 - 2, y1 + 1);
    c.Pen().SetColor(clGray);
    c.MoveTo(x1 + 1, y2 - 2);
    c.LineTo(x1 + 1, y1 + 1);
    c.LineTo(x2 - 1, y1 + 1);
  };
  // Lamps sit 8 px below the top rim: the high lamp ends 8 px inside the right rim, the low lamp
  // starts 8 px inside the left rim.
  const int32_t lampY = Px(static_cast<long double>(rimTop_) + 8);
  if (limHighOn_)
    lamp(Px(static_cast<long double>(W) - rimSide_ - 18), lampY, overflow_, limActColor_,
         limPsvColor_);
  if (limLowOn_)
    lamp(Px(static_cast<long double>(rimSide_) + 8), lampY, underflow_, limActColor_, limPsvColor_);

  // 12. frame
  const TColor S = SchemeShadowColor(colorScheme_), L = SchemeHighlightColor(colorScheme_);
  // fsSimple outlines in the background colour; fsLowered draws shadow top-left and highlight
  // bottom-right, and fsRaised the reverse; fsEmbossed and fsEngraved draw two nested outlines
  // with the colours swapped.
  switch (frameStyle_) {
    case fsNone:
      break;
    case fsSimple:
      c.Pen().SetColor(colorBakG_);
      c.MoveTo(0, H - 1);
      c.LineTo(0, 0);
      c.LineTo(W - 1, 0);
      c.LineTo(W - 1, H - 1);
      c.LineTo(0, H - 1);
      break;
    case fsLowered:
    case fsRaised:
      c.Pen().SetColor(frameStyle_ == fsLowered ? S : L);
      c.MoveTo(0, H - 1);
      c.LineTo(0, 0);
      c.LineTo(W - 1, 0);
      c.Pen().SetColor(frameStyle_ == fsLowered ? L : S);
      c.LineTo(W - 1, H - 1);
      c.LineTo(0, H - 1);
      break;
    case fsEmbossed:
    case fsEngraved: {
      const TColor outer = frameStyle_ == fsEmbossed ? L : S;
      const TColor inner = frameStyle_ == fsEmbossed ? S : L;
      c.Pen().SetColor(outer);
      c.MoveTo(0, 0);
      c.LineTo(W - 2, 0);
      c.LineTo(W - 2, H - 2);
      c.LineTo(0, H - 2);
      c.LineTo(0, 0);
      c.Pen().SetColor(inner);
      c.MoveTo(1, H - 3);
      c.LineTo(1, 1);
      c.LineTo(W - 2, 1);
      c.MoveTo(1, H - 1);
      c.LineTo(W - 1, H - 1);
      c.LineTo(W - 1, 0);
      break;
    }
  }
}

void RegisterMeter() {
  vrx::RegisterComponents("VRX", {vrx::ComponentClass<TMeter>("TMeter")});
}

}  // namespace vrx::controls
