// The scales of TRIdidi along the bottom and the left edge of the data
// area, the recorded tick positions, and the grid under the items.
#include <algorithm>
#include <cmath>

#include "vrx/chart/Chart.h"
#include "vrx/chart/ChartScales.h"
#include "vrx/chart/ItemList_internal.h"
#include "vrx/host/Utf8.h"

namespace vrx::chart {

namespace {

// Tick lengths in pixels: major and minor marks hang 7 and 4 below the x axis and 6 and 4 left of
// the y axis. Texts on the y scale stand kMajorY + 2 = 8 pixels left of the axis, just past a
// major mark.
constexpr int32_t kMajorX = 7, kMinorX = 4, kMajorY = 6, kMinorY = 4;

// Passes to Utf8Cut with the limits the setters below use: 15 for scale inscriptions and 50 for
// axis names.
std::string Cut(const std::string& s, size_t n) {
  return Utf8Cut(s, n);
}

// Narrows a 64-bit pixel value to ±30000 before the int32 cast, so a value far outside the ranges
// cannot wrap around; e.g. 5,000,000,000 becomes 30000 and -40000 becomes -30000.
int32_t ClampPix(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, -30000, 30000));
}

}  // namespace

// ---- recorded ticks -----------------------------------------------------------------

void TRIdidi::RecordTickX(double v) {
  // Once kMaxTickPos ticks are stored, further ones are dropped and the count stays at the cap.
  // FitRims resets both counts after each measuring round.
  if (tickCountX_ < kMaxTickPos) tickPosX_[tickCountX_++] = v;
}

void TRIdidi::RecordTickY(double v) {
  if (tickCountY_ < kMaxTickPos) tickPosY_[tickCountY_++] = v;
}

// The index is 1-based. Any index outside 1..count, including 0 and negatives, yields 0, which
// looks the same as a real tick at 0.
double TRIdidi::GetTickPosX(int32_t i) const {
  return i >= 1 && i <= tickCountX_ ? tickPosX_[i - 1] : 0;
}

double TRIdidi::GetTickPosY(int32_t i) const {
  return i >= 1 && i <= tickCountY_ ? tickPosY_[i - 1] : 0;
}

// ---- texts and fitted rims ------------------------------------------------------------

void TRIdidi::NoteText(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Needs textBounds_ non-null. The first text sets the box; e.g. x=10, y=20, w=30, h=12 gives
  // {10,20,40,32}. Later texts widen it to the union.
  TRect& b = *textBounds_;
  if (b.IsEmpty()) {
    b = {x, y, x + w, y + h};
  } else {
    b = {std::min(b.Left, x), std::min(b.Top, y), std::max(b.Right, x + w),
         std::max(b.Bottom, y + h)};
  }
}

void TRIdidi::ScaleText(TCanvas& c, int32_t x, int32_t y, const std::string& s) {
  // In measuring mode a non-empty text is only measured and noted, never drawn; otherwise it goes
  // to the canvas.
  if (textBounds_ && !s.empty()) {
    TSize e = c.TextExtent(s);
    NoteText(x, y, e.cx, e.cy);
    return;
  }
  c.TextOut(x, y, s);
}

void TRIdidi::UseRims(const std::array<int32_t, 4>& rims) {
  // An unchanged set of rims returns at once, so the data bitmap is not resized and the scaling is
  // not redone.
  if (rims == std::array<int32_t, 4>{lRim_, rRim_, tRim_, bRim_}) return;
  lRim_ = rims[0];
  rRim_ = rims[1];
  tRim_ = rims[2];
  bRim_ = rims[3];
  // The data bitmap takes its new size first. The isometric top (only when isometric_ is set) and
  // then AdjustScaling are worked out after it.
  SizeDataBitmap();
  if (isometric_) RecomputeIsoHiY();
  AdjustScaling();
}

bool TRIdidi::FitRims() {
  // Returns false when fitting is off, and otherwise whether the rims differ from those held on
  // entry. Each round starts from the rims of the previous round, and there are at most two
  // rounds.
  if (!autoRims_) return false;
  const std::array<int32_t, 4> before{lRim_, rRim_, tRim_, bRim_};
  // W and H leave out the shadow strip, so texts must stay kMargin pixels inside the visible
  // chart.
  const int32_t W = Width() - shadowWidth_, H = Height() - shadowWidth_;
  constexpr int32_t kMargin = 2;
  std::array<int32_t, 4> rims = setRims_;
  UseRims(rims);
  // The scales are laid out without drawing, their texts measured, and the
  // rims widened by what sticks out; a second round settles the texts of
  // the narrower data area.
  TBitmap scratch(1, 1);
  TCanvas& c = scratch.Canvas();
  c.Font().Assign(Font());
  for (int round = 0; round < 2; ++round) {
    TRect box{0, 0, 0, 0};
    // textBounds_ points at the local box only for this round and is cleared below, so later
    // drawing paints again.
    textBounds_ = &box;
    const std::string& caption = Caption();
    // The caption is noted right-aligned to the right rim, with its bottom on the top rim, so a
    // caption wider than the area grows the left rim and a tall one grows the top rim.
    if (!caption.empty())
      NoteText(W - rRim_ - c.TextWidth(caption), tRim_ - c.TextHeight(caption),
               c.TextWidth(caption), c.TextHeight(caption));
    if (xLabelType_ != ftNoScales) DrawXAxis(c);
    if (yLabelType_ != ftNoScales) ShowYaxInternal(c, lRim_);
    textBounds_ = nullptr;
    // Ticks recorded while measuring are dropped, so the real drawing records them afresh.
    tickCountX_ = tickCountY_ = 0;
    if (box.IsEmpty()) break;
    std::array<int32_t, 4> grown = rims;
    // Each rim grows by the overhang past kMargin; e.g. box.Left = -5 gives lRim_ + 7, and
    // box.Right = W + 3 gives rRim_ + 5.
    if (box.Left < kMargin) grown[0] = lRim_ + (kMargin - box.Left);
    if (box.Right > W - kMargin) grown[1] = rRim_ + (box.Right - (W - kMargin));
    if (box.Top < kMargin) grown[2] = tRim_ + (kMargin - box.Top);
    if (box.Bottom > H - kMargin) grown[3] = bRim_ + (box.Bottom - (H - kMargin));
    // Caps every rim at 10000. If nothing grew, the fitted rims are final.
    for (int32_t& r : grown) r = std::min(r, 10000);
    if (grown == rims) break;
    rims = grown;
    UseRims(rims);
  }
  return before != std::array<int32_t, 4>{lRim_, rRim_, tRim_, bRim_};
}

void TRIdidi::SetAutoRims(bool v) {
  if (v == autoRims_) return;
  autoRims_ = v;
  // Switching off goes back to setRims_ at once. Switching on only sets the flag before
  // ApplyRedrawRule.
  if (!v) UseRims(setRims_);
  ApplyRedrawRule();
}

// ---- x scale ------------------------------------------------------------------------

void TRIdidi::DrawXAxis(TCanvas& c) {
  const Geometry g = Area();
  // The baseline is the bottom of the data area. Ticks hang down from it, and texts start 7 pixels
  // below it.
  const int32_t yb = ClampPix(g.bottom);
  const int32_t rightLimit = Width() - shadowWidth_;
  const long double lo = rangeLoX_, hi = rangeHiX_;
  // The count is clamped to 2..20 here, even though SetMinTickX allows only 2..10.
  const int32_t minTick = std::clamp(minTickX_, 2, 20);
  // Maps a value to a pixel column through R2M at the lowest y; only the x result is used.
  auto px = [&](double v) {
    int32_t xm, ym;
    R2M(v, static_cast<double>(rangeLoY_), xm, ym);
    return ClampPix(xm);
  };
  auto tick = [&](double v, int32_t len) {
    int32_t x = px(v);
    c.MoveTo(x, yb);
    c.LineTo(x, yb + len);
  };
  auto text = [&](double v, const std::string& s, int32_t below) {
    if (s.empty()) return;
    int32_t w = c.TextWidth(s);
    int32_t x = px(v) - w / 2;
    // Fitted rims make room for the text where it would stand unshifted.
    if (textBounds_) NoteText(x, yb + below, w, c.TextHeight(s));
    // Only an overhang past the right edge is shifted back. The shifted position is noted again by
    // ScaleText, so both positions count when rims are fitted.
    if (x + w > rightLimit) x = rightLimit - w;
    ScaleText(c, x, yb + below, s);
  };
  // n is the 1-based count of labelled ticks, and it picks the nth piece of userTickTextX_.
  // ftNoFigs gives no text at all.
  auto numeric = [&](double v, int32_t n, int32_t decimals) {
    if (xLabelType_ == ftNoFigs) return std::string();
    if (xLabelType_ == ftUserText) return ExtractUserText(userTickTextX_, n);
    return AddScaleInscription(NumericTickText(v, lo, hi, decimals), scaleInscriptX_);
  };

  if (xLabelType_ == ftDateTime) {
    DTResolution res = DateTimeResolution(lo, hi, minTick);
    // For a bad or sub-second range, no ticks are drawn. A message is centred 7 pixels below the
    // area instead.
    if (res == drInvalid || res == drBelowSecond) {
      std::string msg =
          res == drInvalid ? "invalid DateTime scale" : "DateTime range is below 1 second";
      int32_t mid = static_cast<int32_t>((g.left + g.right) / 2);
      ScaleText(c, mid - c.TextWidth(msg) / 2, yb + 7, msg);
    } else {
      for (const DTTick& t : DateTimeTicks(lo, hi, minTick, *dtxFormat_)) {
        RecordTickX(t.value);
        tick(t.value, kMajorX);
        text(t.value, t.text, 7);
        if (!t.dateText.empty())
          text(t.value, t.dateText, 7 + c.TextHeight(t.text.empty() ? "T" : t.text));
      }
    }
  } else if (xLabelType_ == ftTime && TimeScaleStep(lo, hi, minTick) != 0) {
    double step = TimeScaleStep(lo, hi, minTick);
    for (double v : TimeScaleTicks(lo, hi, minTick)) {
      RecordTickX(v);
      tick(v, kMajorX);
      text(v, TimeTickText(v, step, *dtxFormat_), 7);
    }
  } else if (logScaleX_ && LogScaleDrawable(lo, hi)) {
    int32_t dec = TickDecimals(lo, hi, true, decPlaceX_);
    int32_t n = 0;
    for (const LogTick& t : LogTicks(lo, hi, minTick, shortTicksX_)) {
      // With short ticks, minor positions are recorded too, so GridPositionsX gets them. Only
      // major ticks are labelled and advance n.
      if (shortTicksX_ || t.major) RecordTickX(t.value);
      tick(t.value, t.major ? kMajorX : kMinorX);
      if (!t.major) continue;
      ++n;
      if (xLabelType_ == ftNoFigs || xLabelType_ == ftUserText)
        text(t.value, numeric(t.value, n, dec), 7);
      else
        text(t.value, AddScaleInscription(LogTickText(t.value, dec), scaleInscriptX_), 7);
    }
  } else {
    int32_t dec = TickDecimals(lo, hi, false, decPlaceX_);
    // The minor ticks are drawn first, without text, and when they are on, they are the recorded
    // ones in place of the majors.
    if (shortTicksX_) {
      for (double v : LinearMinorTicks(lo, hi, minTick)) {
        RecordTickX(v);
        tick(v, kMinorX);
      }
    }
    int32_t n = 0;
    for (double v : LinearMajorTicks(lo, hi, minTick)) {
      if (!shortTicksX_) RecordTickX(v);
      tick(v, kMajorX);
      text(v, numeric(v, ++n, dec), 7);
    }
  }
  if (!idAbscissa_.empty()) {
    // The axis name is centred between the left and right rims. It sits at the bottom of the data
    // area plus 7 + h, one text row below the tick texts.
    int32_t w = c.TextWidth(idAbscissa_), h = c.TextHeight(idAbscissa_);
    ScaleText(c, (lRim_ + Width() - rRim_ - shadowWidth_ - w) / 2,
              Height() - bRim_ - shadowWidth_ + 7 + h, idAbscissa_);
  }
}

// ---- y scale ------------------------------------------------------------------------

void TRIdidi::ShowYaxInternal(TCanvas& c, int32_t XPos) {
  // XPos is the pixel column of the axis; tick marks run left from it.
  const long double lo = rangeLoY_, hi = rangeHiY_;
  const int32_t minTick = std::clamp(minTickY_, 2, 20);
  auto py = [&](double v) {
    int32_t xm, ym;
    R2M(static_cast<double>(rangeLoX_), v, xm, ym);
    return ClampPix(ym);
  };
  auto tick = [&](double v, int32_t len) {
    int32_t y = py(v);
    c.MoveTo(XPos, y);
    c.LineTo(XPos - len, y);
  };
  // Right-aligned `gap` pixels left of the axis column, centred on the tick.
  auto text = [&](double v, const std::string& s, int32_t gap) {
    if (s.empty()) return;
    int32_t w = c.TextWidth(s), h = c.TextHeight(s);
    ScaleText(c, XPos - gap - w, py(v) - h / 2, s);
  };
  auto numeric = [&](double v, int32_t n, int32_t decimals) {
    if (yLabelType_ == ftNoFigs) return std::string();
    if (yLabelType_ == ftUserText) return ExtractUserText(userTickTextY_, n);
    return AddScaleInscription(NumericTickText(v, lo, hi, decimals), scaleInscriptY_);
  };

  if (yLabelType_ == ftDateTime) {
    DTResolution res = DateTimeResolution(lo, hi, minTick);
    if (res == drInvalid || res == drBelowSecond) {
      // The message words are stacked one text height apart around the middle of the range. The
      // first word stands one row above the mid line: i = 0 at ym - h, i = 1 at ym.
      const int32_t h = c.TextHeight("T");
      const int32_t ym = py(static_cast<double>((lo + hi) / 2));
      std::vector<std::string> words =
          res == drInvalid ? std::vector<std::string>{"invalid", "DateTime", "scale"}
                           : std::vector<std::string>{"DateTime", "range is", "below 1", "second"};
      for (size_t i = 0; i < words.size(); ++i)
        ScaleText(c, XPos - 2 - c.TextWidth(words[i]), ym + (static_cast<int32_t>(i) - 1) * h,
                  words[i]);
    } else {
      for (const DTTick& t : DateTimeTicks(lo, hi, minTick, *dtyFormat_)) {
        RecordTickY(t.value);
        tick(t.value, kMajorY);
        text(t.value, t.text, 8);
        if (!t.dateText.empty()) {
          int32_t h = c.TextHeight(t.dateText);
          // The date sits above the time text: its top is 3 * (h / 2) above the tick; e.g. h = 13
          // puts it 18 pixels up, while the time text starts 6 up.
          ScaleText(c, XPos - 8 - c.TextWidth(t.dateText), py(t.value) - 3 * (h / 2), t.dateText);
        }
      }
    }
  } else if (yLabelType_ == ftTime && TimeScaleStep(lo, hi, minTick) != 0) {
    double step = TimeScaleStep(lo, hi, minTick);
    for (double v : TimeScaleTicks(lo, hi, minTick)) {
      RecordTickY(v);
      tick(v, kMajorY);
      text(v, TimeTickText(v, step, *dtyFormat_), kMajorY + 2);
    }
  } else if (logScaleY_ && LogScaleDrawable(lo, hi)) {
    int32_t dec = TickDecimals(lo, hi, true, decPlaceY_);
    int32_t n = 0;
    for (const LogTick& t : LogTicks(lo, hi, minTick, shortTicksY_)) {
      if (shortTicksY_ || t.major) RecordTickY(t.value);
      tick(t.value, t.major ? kMajorY : kMinorY);
      if (!t.major) continue;
      ++n;
      if (yLabelType_ == ftNoFigs || yLabelType_ == ftUserText)
        text(t.value, numeric(t.value, n, dec), kMajorY + 2);
      else
        text(t.value, AddScaleInscription(LogTickText(t.value, dec), scaleInscriptY_), kMajorY + 2);
    }
  } else {
    // The linear y scale draws no minor ticks; shortTicksY_ is read only in the log branch above.
    int32_t dec = TickDecimals(lo, hi, false, decPlaceY_);
    int32_t n = 0;
    for (double v : LinearMajorTicks(lo, hi, minTick)) {
      RecordTickY(v);
      tick(v, kMajorY);
      text(v, numeric(v, ++n, dec), kMajorY + 2);
    }
  }
  // The ordinate name starts at the axis column and ends on the top rim.
  if (!idOrdinate_.empty()) ScaleText(c, XPos, tRim_ - c.TextHeight(idOrdinate_), idOrdinate_);
}

// ---- grid ---------------------------------------------------------------------------

std::vector<double> TRIdidi::GridPositionsX() const {
  Geometry g = Area();
  // Caps the grid at twice the data size in pixels, with a floor of 100 and a ceiling of 100000
  // lines.
  int32_t maxLines = static_cast<int32_t>(std::clamp<int64_t>(2 * g.hx, 100, 100000));
  // Only the recorded ticks are passed on, so this list is empty until a scale has been drawn.
  std::vector<double> ticks(tickPosX_.begin(), tickPosX_.begin() + tickCountX_);
  return GridPositions(rangeLoX_, rangeHiX_, gridDx_, logScaleX_, minTickX_, ticks, maxLines);
}

std::vector<double> TRIdidi::GridPositionsY() const {
  Geometry g = Area();
  int32_t maxLines = static_cast<int32_t>(std::clamp<int64_t>(2 * g.hy, 100, 100000));
  std::vector<double> ticks(tickPosY_.begin(), tickPosY_.begin() + tickCountY_);
  return GridPositions(rangeLoY_, rangeHiY_, gridDy_, logScaleY_, minTickY_, ticks, maxLines);
}

// XOff and YOff place the top-left of the data area on c; dx and dy shift R2M's chart positions
// from the rims to that origin.
void TRIdidi::DrawGrid(TCanvas& c, int32_t XOff, int32_t YOff) {
  const Geometry g = Area();
  // Lines span the data area, with its size clamped to 0..30000 pixels.
  const int32_t w = static_cast<int32_t>(std::clamp<int64_t>(g.hx, 0, 30000));
  const int32_t h = static_cast<int32_t>(std::clamp<int64_t>(g.hy, 0, 30000));
  const int64_t dx = int64_t{XOff} - lRim_, dy = int64_t{YOff} - tRim_;
  std::vector<int32_t> xs, ys;
  for (double v : GridPositionsX()) {
    int32_t xm, ym;
    R2M(v, static_cast<double>(rangeLoY_), xm, ym);
    xs.push_back(ClampPix(xm + dx));
  }
  for (double v : GridPositionsY()) {
    int32_t xm, ym;
    R2M(static_cast<double>(rangeLoX_), v, xm, ym);
    ys.push_back(ClampPix(ym + dy));
  }
  c.Pen().SetWidth(1);
  c.Pen().SetMode(pmCopy);
  c.Pen().SetColor(gridColor_);
  const bool dotted =
      gridStyle_ == gsHorizDotLines || gridStyle_ == gsVertDotLines || gridStyle_ == gsDotLines;
  c.Pen().SetStyle(dotted ? psDot : psSolid);
  // Points: one pixel at every crossing of an x and a y position, set directly on raster canvases
  // and as a 1x1 fill elsewhere.
  if (gridStyle_ == gsPoints) {
    const bool raster = c.IsRaster();
    c.Brush().SetColor(gridColor_);
    for (int32_t x : xs)
      for (int32_t y : ys) {
        if (raster)
          c.SetPixels(x, y, gridColor_);
        else
          c.FillRect({x, y, x + 1, y + 1});
      }
    return;
  }
  // A style named in neither list draws no lines.
  const bool vert = gridStyle_ == gsVertLines || gridStyle_ == gsLines ||
                    gridStyle_ == gsVertDotLines || gridStyle_ == gsDotLines;
  const bool horiz = gridStyle_ == gsHorizLines || gridStyle_ == gsLines ||
                     gridStyle_ == gsHorizDotLines || gridStyle_ == gsDotLines;
  if (vert)
    for (int32_t x : xs) {
      c.MoveTo(x, YOff);
      c.LineTo(x, YOff + h);
    }
  if (horiz)
    for (int32_t y : ys) {
      c.MoveTo(XOff, y);
      c.LineTo(XOff + w, y);
    }
}

// ---- properties ---------------------------------------------------------------------

void TRIdidi::SetMinTickX(int32_t v) {
  // Out-of-range values are clamped to 2..10, not refused. A redraw happens only on a change.
  v = std::clamp(v, 2, 10);
  if (v == minTickX_) return;
  minTickX_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetMinTickY(int32_t v) {
  v = std::clamp(v, 2, 10);
  if (v == minTickY_) return;
  minTickY_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetDecPlaceX(int32_t v) {
  // Clamped to -3..12. TickDecimals receives the value.
  v = std::clamp(v, -3, 12);
  if (v == decPlaceX_) return;
  decPlaceX_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetDecPlaceY(int32_t v) {
  v = std::clamp(v, -3, 12);
  if (v == decPlaceY_) return;
  decPlaceY_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetShortTicksX(bool v) {
  if (v == shortTicksX_) return;
  shortTicksX_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetShortTicksY(bool v) {
  if (v == shortTicksY_) return;
  shortTicksY_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetScaleInscriptX(const std::string& v) {
  // No check for equality here, so every call redraws.
  scaleInscriptX_ = Cut(v, 15);
  ApplyRedrawRule();
}

void TRIdidi::SetScaleInscriptY(const std::string& v) {
  scaleInscriptY_ = Cut(v, 15);
  ApplyRedrawRule();
}

void TRIdidi::SetIdAbscissa(const std::string& v) {
  idAbscissa_ = Cut(v, 50);
  ApplyRedrawRule();
}

void TRIdidi::SetIdOrdinate(const std::string& v) {
  idOrdinate_ = Cut(v, 50);
  ApplyRedrawRule();
}

void TRIdidi::SetUserTickTextX(const std::string& v) {
  // Kept uncut; ExtractUserText picks the pieces per tick.
  userTickTextX_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetUserTickTextY(const std::string& v) {
  userTickTextY_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetGridStyle(GridStyleType v) {
  if (v == gridStyle_) return;
  gridStyle_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetGridDx(double v) {
  // NaN fails v >= -3, so NaN, infinities and values below -3 are ignored.
  if (!(v >= -3) || !std::isfinite(v) || v == gridDx_) return;
  gridDx_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetGridDy(double v) {
  if (!(v >= -3) || !std::isfinite(v) || v == gridDy_) return;
  gridDy_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetGridColor(TColor v) {
  if (v == gridColor_) return;
  gridColor_ = v;
  ApplyRedrawRule();
}

}  // namespace vrx::chart
