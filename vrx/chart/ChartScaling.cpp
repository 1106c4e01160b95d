// Coordinates of TRIdidi: the data area, the mapping between real-world
// values and pixels, the range operations and the zoom history.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "vrx/chart/Chart.h"
#include "vrx/chart/ItemList_internal.h"
#include "vrx/host/Forms.h"

namespace vrx::chart {

TRIdidi::Geometry TRIdidi::Area() const {
  Geometry g;
  g.width = Width();
  g.height = Height();
  g.left = lRim_;
  g.top = tRim_;
  g.right = g.width - rRim_ - shadowWidth_;
  g.bottom = g.height - bRim_ - shadowWidth_;
  g.wx = g.right - g.left;
  g.wy = g.bottom - g.top;
  g.hx = g.wx + 1;
  g.hy = g.wy + 1;
  return g;
}

namespace {

constexpr long double kLogMin = RcLogMinimum;
using detail::ToPixel;

// A range is wide enough when its width reaches the minimum, allowing for
// the rounding of bounds that were computed as centre +- half the minimum.
bool WideEnough(long double lo, long double hi, long double minimum) {
  long double w = std::fabs(hi - lo);
  if (!std::isfinite(w)) return false;
  long double slack = 8 * LDBL_EPSILON * std::max(std::fabs(lo), std::fabs(hi));
  return w >= minimum - slack;
}

// Scale and offset that put lo on pixel a and hi on pixel b; false when the
// range gives no usable mapping (zero width, or non-positive on a log axis).
bool AxisMap(bool log, long double lo, long double hi, long double a, long double b,
             long double& scale, long double& offset) {
  if (log) {
    if (!(lo > kLogMin) || !(hi > kLogMin)) return false;
    lo = std::log(lo);
    hi = std::log(hi);
  }
  long double d = hi - lo;
  if (d == 0 || !std::isfinite(d)) return false;
  scale = (b - a) / d;
  offset = (a * hi - b * lo) / d;
  return std::isfinite(scale) && std::isfinite(offset);
}

}  // namespace

void TRIdidi::AdjustScaling() {
  if (Loading()) return;
  Geometry g = Area();
  // x: LoX on the left edge, HiX on the right edge of the data area.
  if (g.wx <= 0 || !AxisMap(logScaleX_, rangeLoX_, rangeHiX_, static_cast<long double>(g.left),
                            static_cast<long double>(g.right), xScale_, xOffset_)) {
    xScale_ = 0;
    xOffset_ = g.width / 2.0L;
  }
  // y: LoY on the bottom edge, HiY on the top edge.
  if (g.wy < 1 || !AxisMap(logScaleY_, rangeLoY_, rangeHiY_, static_cast<long double>(g.bottom),
                           static_cast<long double>(g.top), yScale_, yOffset_)) {
    yScale_ = 0;
    yOffset_ = g.height / 2.0L;
  }
}

void TRIdidi::R2M(double x, double y, int32_t& xm, int32_t& ym) const {
  if (xScale_ == 0) {
    xm = ToPixel(xOffset_);
  } else if (!logScaleX_) {
    xm = ToPixel(xScale_ * x + xOffset_);
  } else if (x > RcLogMinimum) {
    xm = ToPixel(xScale_ * std::log(static_cast<long double>(x)) + xOffset_);
  } else {
    xm = rangeLoX_ <= rangeHiX_ ? 0 : Width();
  }
  if (yScale_ == 0) {
    ym = ToPixel(yOffset_);
  } else if (!logScaleY_) {
    ym = ToPixel(yScale_ * y + yOffset_);
  } else if (y > RcLogMinimum) {
    ym = ToPixel(yScale_ * std::log(static_cast<long double>(y)) + yOffset_);
  } else {
    ym = rangeLoY_ <= rangeHiY_ ? Height() : 0;
  }
}

void TRIdidi::M2R(int32_t xm, int32_t ym, double& x, double& y) const {
  // An axis without extent maps every pixel to the middle of its range.
  auto middle = [](bool log, long double lo, long double hi) -> double {
    if (log && lo > 0 && hi > 0) return static_cast<double>(std::sqrt(lo) * std::sqrt(hi));
    return static_cast<double>((lo + hi) / 2);
  };
  if (xScale_ == 0) {
    x = middle(logScaleX_, rangeLoX_, rangeHiX_);
  } else {
    long double v = (xm - xOffset_) / xScale_;
    x = static_cast<double>(logScaleX_ ? std::exp(v) : v);
  }
  if (yScale_ == 0) {
    y = middle(logScaleY_, rangeLoY_, rangeHiY_);
  } else {
    long double v = (ym - yOffset_) / yScale_;
    y = static_cast<double>(logScaleY_ ? std::exp(v) : v);
  }
}

// ---- isometric rule -----------------------------------------------------------

bool TRIdidi::IsoSpanY(long double spanX, long double& spanY) const {
  Geometry g = Area();
  if (g.hx <= 0 || g.hy <= 0 || aspectX_ <= 0) return false;
  long double s = spanX * g.hy / g.hx * aspectY_ / aspectX_;
  if (!std::isfinite(s)) return false;
  spanY = s;
  return true;
}

void TRIdidi::RecomputeIsoHiY() {
  long double span;
  if (!IsoSpanY(rangeHiX_ - rangeLoX_, span)) return;
  long double hi = rangeLoY_ + span;
  if (logScaleY_ && !(hi >= kLogMin)) return;
  rangeHiY_ = hi;
}

// ---- ranges -------------------------------------------------------------------

void TRIdidi::ForceRange(long double LoX, long double LoY, long double HiX, long double HiY,
                         bool PushOnStack, bool Confine) {
  if (Confine && (confLoX_ != 0 || confLoY_ != 0 || confHiX_ != 0 || confHiY_ != 0)) {
    long double dx = HiX - LoX, dy = HiY - LoY;
    bool panX = mouseAction_ == maPan || mouseAction_ == maPanHoriz;
    bool panY = mouseAction_ == maPan || mouseAction_ == maPanVert;
    auto clip = [](long double& lo, long double& hi, long double cLo, long double cHi,
                   long double d, bool pan) {
      if (lo < cLo) {
        lo = cLo;
        if (pan) hi = lo + d;
      }
      if (lo > cHi) {
        lo = cHi;
        if (pan) hi = lo + d;
      }
      if (hi < cLo) {
        hi = cLo;
        if (pan) lo = hi - d;
      }
      if (hi > cHi) {
        hi = cHi;
        if (pan) lo = hi - d;
      }
    };
    clip(LoX, HiX, confLoX_, confHiX_, dx, panX);
    clip(LoY, HiY, confLoY_, confHiY_, dy, panY);
  }
  // Each side is taken only when it is wide enough; on a logarithmic axis a
  // non-positive bound is refused on its own, and the side is refused when
  // what remains would be too narrow.
  auto side = [](bool log, long double lo, long double hi, long double minimum, long double& rLo,
                 long double& rHi) {
    if (!std::isfinite(lo) || !std::isfinite(hi) || !WideEnough(lo, hi, minimum)) return false;
    long double newLo = rLo, newHi = rHi;
    if (log) {
      if (lo >= kLogMin) newLo = lo;
      if (hi >= kLogMin) newHi = hi;
      if (!WideEnough(newLo, newHi, minimum)) return false;
    } else {
      newLo = lo;
      newHi = hi;
    }
    rLo = newLo;
    rHi = newHi;
    return true;
  };
  bool changedX = side(logScaleX_, LoX, HiX, minRangeX_, rangeLoX_, rangeHiX_);
  bool changedY = side(logScaleY_, LoY, HiY, minRangeY_, rangeLoY_, rangeHiY_);
  if (PushOnStack && (changedX || changedY)) ZoomStateOnStack();
  AdjustScaling();
}

void TRIdidi::SetRange(long double LoX, long double LoY, long double HiX, long double HiY) {
  if (LoX == HiX) {
    LoX -= minRangeX_ / 2;
    HiX += minRangeX_ / 2;
  }
  if (LoY == HiY) {
    LoY -= minRangeY_ / 2;
    HiY += minRangeY_ / 2;
  }
  long double span;
  if (isometric_ && IsoSpanY(HiX - LoX, span)) HiY = LoY + span;
  ForceRange(LoX, LoY, HiX, HiY, true, false);
  ApplyRedrawRule();
}

void TRIdidi::AutoRange(double Margin) {
  double lx, ly, hx, hy;
  LLCalcExtents(list_->head, Margin, lx, ly, hx, hy);
  long double hiY = hy, span;
  if (isometric_ && IsoSpanY(static_cast<long double>(hx) - lx, span)) hiY = ly + span;
  ForceRange(lx, ly, hx, hiY, true, false);
  ApplyRedrawRule();
}

void TRIdidi::LLCalcExtents(const TDrawCan* start, double Margin, double& LoX, double& LoY,
                            double& HiX, double& HiY) const {
  double lx = RcMaxDouble, ly = RcMaxDouble, hx = -RcMaxDouble, hy = -RcMaxDouble;
  bool any = false;
  auto take = [&](double x, double y) {
    if (x < lx) lx = x;
    if (x > hx) hx = x;
    if (y < ly) ly = y;
    if (y > hy) hy = y;
    any = true;
  };
  for (const TDrawCan* p = start; p && p->ElemType != tkNone; p = p->Next()) {
    uint8_t k = p->ElemType;
    if (k != tkMoveRelPix && k != tkLineRelPix) take(p->x1, p->y1);
    if (k == tkLine || k == tkRect || k == tkRectFrame || k == tk3DBar) {
      take(p->x2, p->y2);
    } else if (k == tkEllipse) {
      take(p->x1 - p->x2, p->y1 - p->y2);
      take(p->x1 + p->x2, p->y1 + p->y2);
    }
  }
  // Only records with a point count: a list of pixel moves alone has no
  // extent, and widening the start values would overflow.
  if (!any) {
    lx = ly = hx = hy = 0;
  } else {
    double m = Margin / 100;
    auto widen = [m](bool log, double& lo, double& hi) {
      if (log && lo > RcLogMinimum && hi > RcLogMinimum) {
        double L = std::log(hi / lo);
        hi = lo * std::exp((m + 1) * L);
        lo = lo * std::exp(-L * m);
      } else {
        double d = (hi - lo) * m;
        lo -= d;
        hi += d;
      }
    };
    widen(logScaleX_, lx, hx);
    widen(logScaleY_, ly, hy);
  }
  if (lx == hx) {
    lx -= 1;
    hx += 1;
  }
  if (ly == hy) {
    ly -= 1;
    hy += 1;
  }
  LoX = lx;
  LoY = ly;
  HiX = hx;
  HiY = hy;
}

void TRIdidi::FindMinMax(double LoX, double LoY, double HiX, double HiY, double& MinX, double& MinY,
                         double& MaxX, double& MaxY) const {
  MinX = MinY = RcMaxDouble;
  MaxX = MaxY = -RcMaxDouble;
  auto take = [&](double x, double y) {
    if (!(LoX < x && x < HiX && LoY < y && y < HiY)) return;
    MinX = std::min(MinX, x);
    MaxX = std::max(MaxX, x);
    MinY = std::min(MinY, y);
    MaxY = std::max(MaxY, y);
  };
  for (const TDrawCan* p = list_->head; p->ElemType != tkNone; p = p->Next()) {
    uint8_t k = p->ElemType;
    if (k != tkMoveRelPix && k != tkLineRelPix) take(p->x1, p->y1);
    if (k == tkLine || k == tkRect || k == tkRectFrame || k == tk3DBar) take(p->x2, p->y2);
  }
}

void TRIdidi::ConfineZoomRange(double LoX, double LoY, double HiX, double HiY) {
  confLoX_ = LoX;
  confLoY_ = LoY;
  confHiX_ = HiX;
  confHiY_ = HiY;
}

// ---- range properties -----------------------------------------------------------

namespace {

// A new low end of an axis; a range narrower than the minimum moves the high
// end along. False (nothing changed) when a log axis cannot take the value.
bool StoreLowBound(long double& lo, long double& hi, long double minRange, bool log,
                   long double v) {
  if (log && v < kLogMin) return false;
  lo = v;
  if (std::fabs(hi - v) < minRange) hi = v + minRange;
  return true;
}

// The same for the high end; the low end moves down when the range would be
// too narrow.
bool StoreHighBound(long double& lo, long double& hi, long double minRange, bool log,
                    long double v) {
  const bool narrow = std::fabs(v - lo) < minRange;
  if (log && (narrow ? v - minRange : v) < kLogMin) return false;
  hi = v;
  if (narrow) lo = v - minRange;
  return true;
}

}  // namespace

void TRIdidi::SetRangeLoX(long double v) {
  if (!std::isfinite(v)) return;
  if (StoreLowBound(rangeLoX_, rangeHiX_, minRangeX_, logScaleX_, v)) {
    // RangeHiY is recomputed here rather than through its setter, which
    // would record a second, intermediate state in the zoom history and
    // paint twice.
    if (isometric_) RecomputeIsoHiY();
    ZoomStateOnStack();
  }
  AdjustScaling();
  ApplyRedrawRule();
}

void TRIdidi::SetRangeHiX(long double v) {
  if (!std::isfinite(v)) return;
  if (StoreHighBound(rangeLoX_, rangeHiX_, minRangeX_, logScaleX_, v)) {
    if (isometric_) RecomputeIsoHiY();
    ZoomStateOnStack();
  }
  AdjustScaling();
  ApplyRedrawRule();
}

void TRIdidi::SetRangeLoY(long double v) {
  if (!std::isfinite(v)) return;
  if (StoreLowBound(rangeLoY_, rangeHiY_, minRangeY_, logScaleY_, v)) {
    if (isometric_) RecomputeIsoHiY();
    ZoomStateOnStack();
  }
  AdjustScaling();
  ApplyRedrawRule();
}

void TRIdidi::SetRangeHiY(long double v) {
  if (!std::isfinite(v)) return;
  if (StoreHighBound(rangeLoY_, rangeHiY_, minRangeY_, logScaleY_, v)) {
    long double span;
    if (isometric_ && IsoSpanY(rangeHiX_ - rangeLoX_, span)) {
      long double lo = rangeHiY_ - span;
      if (!logScaleY_ || lo >= kLogMin) rangeLoY_ = lo;
    }
    ZoomStateOnStack();
  }
  AdjustScaling();
  ApplyRedrawRule();
}

namespace {

// Widens lo..hi about its middle to width w, keeping its direction; on a
// logarithmic axis the low end stays put when the middle rule would make it
// non-positive.
void WidenAbout(bool log, long double& lo, long double& hi, long double w) {
  bool down = lo > hi;
  long double a = std::min(lo, hi), c = (lo + hi) / 2;
  long double newA = c - w / 2, newB = c + w / 2;
  if (log && newA < kLogMin) {
    newA = a;
    newB = a + w;
  }
  lo = down ? newB : newA;
  hi = down ? newA : newB;
}

}  // namespace

void TRIdidi::SetMinRangeX(double v) {
  if (!(v > RcLogMinimum) || !std::isfinite(v)) return;
  minRangeX_ = v;
  if (std::fabs(rangeHiX_ - rangeLoX_) < v) {
    WidenAbout(logScaleX_, rangeLoX_, rangeHiX_, v);
    if (isometric_) RecomputeIsoHiY();
    ZoomStateOnStack();
    AdjustScaling();
    ApplyRedrawRule();
  }
}

void TRIdidi::SetMinRangeY(double v) {
  if (!(v > RcLogMinimum) || !std::isfinite(v)) return;
  minRangeY_ = v;
  if (std::fabs(rangeHiY_ - rangeLoY_) < v) {
    WidenAbout(logScaleY_, rangeLoY_, rangeHiY_, v);
    if (isometric_) RecomputeIsoHiY();
    ZoomStateOnStack();
    AdjustScaling();
    ApplyRedrawRule();
  }
}

namespace {
// A positive range for a log axis asked for while the range reaches zero or
// below: three decades below the upper end when that is positive, else 1..10.
void PositiveRange(long double& lo, long double& hi) {
  if (lo >= kLogMin && hi >= kLogMin) return;
  const long double top = std::max(lo, hi);
  if (top >= kLogMin * 1000) {
    lo = top / 1000;
    hi = top;
  } else {
    lo = 1;
    hi = 10;
  }
}
}  // namespace

bool TRIdidi::SetLogScaleX(bool v) {
  if (v == logScaleX_) return true;
  if (v && xLabelType_ == ftDateTime) return false;
  if (v && (rangeLoX_ < kLogMin || rangeHiX_ < kLogMin)) {
    long double lo = rangeLoX_, hi = rangeHiX_;
    PositiveRange(lo, hi);
    logScaleX_ = true;  // so that the new range is taken as a log range
    ForceRange(lo, rangeLoY_, hi, rangeHiY_, true, false);
    // The zoom limits may refuse the positive range: then no log axis.
    if (rangeLoX_ < kLogMin || rangeHiX_ < kLogMin) {
      logScaleX_ = false;
      return false;
    }
  }
  logScaleX_ = v;
  AdjustScaling();
  ApplyRedrawRule();
  return true;
}

bool TRIdidi::SetLogScaleY(bool v) {
  if (v == logScaleY_) return true;
  if (v && yLabelType_ == ftDateTime) return false;
  if (v && (rangeLoY_ < kLogMin || rangeHiY_ < kLogMin)) {
    long double lo = rangeLoY_, hi = rangeHiY_;
    PositiveRange(lo, hi);
    logScaleY_ = true;
    ForceRange(rangeLoX_, lo, rangeHiX_, hi, true, false);
    // The zoom limits may refuse the positive range: then no log axis.
    if (rangeLoY_ < kLogMin || rangeHiY_ < kLogMin) {
      logScaleY_ = false;
      return false;
    }
  }
  logScaleY_ = v;
  AdjustScaling();
  ApplyRedrawRule();
  return true;
}

void TRIdidi::SetIsometric(bool v) {
  // Setting it when it is already on re-applies the rule, e.g. after a
  // ForceRange, which does not keep the y range isometric.
  isometric_ = v;
  if (!v) return;
  RecomputeIsoHiY();
  ZoomStateOnStack();
  AdjustScaling();
  ApplyRedrawRule();
}

// ---- rims and size ----------------------------------------------------------------

namespace {
// Rims beyond this leave no data area on any sensible control and would
// only inflate sizes (and overflow them). A negative rim is allowed: it
// puts the data area's edge outside the control.
constexpr int32_t kMaxRim = 16384;
int32_t ClampRim(int32_t v) {
  return std::clamp(v, -kMaxRim, kMaxRim);
}

// The pixel ratio the control's picture has, or will have once it is
// painted. Asking the picture itself would make it, and a chart that is
// built, loaded and exported without being shown needs no screen bitmap.
int32_t PictureRatio(const TControl& c) {
  const TForm* f = GetParentForm(&c);
  return f && f->Surface() ? f->Surface()->BackingRatio() : 1;
}
}  // namespace

void TRIdidi::SizeDataBitmap() {
  Geometry g = Area();
  int64_t w = std::clamp<int64_t>(g.hx, 0, std::max<int64_t>(g.width, 0) + 1);
  int64_t h = std::clamp<int64_t>(g.hy, 0, std::max<int64_t>(g.height, 0) + 1);
  dataBmp_->SetPixelRatio(PictureRatio(*this));  // sharp on high-DPI screens
  if (dataBmp_->Width() != w || dataBmp_->Height() != h)
    dataBmp_->SetSize(static_cast<int32_t>(w), static_cast<int32_t>(h));
}

void TRIdidi::SetLRim(int32_t v) {
  v = ClampRim(v);
  if (v == lRim_ && v == setRims_[0]) return;
  setRims_[0] = v;
  lRim_ = v;
  SizeDataBitmap();
  if (isometric_) RecomputeIsoHiY();
  AdjustScaling();
  ApplyRedrawRule();
}

void TRIdidi::SetRRim(int32_t v) {
  v = ClampRim(v);
  if (v == rRim_ && v == setRims_[1]) return;
  setRims_[1] = v;
  rRim_ = v;
  SizeDataBitmap();
  if (isometric_) RecomputeIsoHiY();
  AdjustScaling();
  ApplyRedrawRule();
}

void TRIdidi::SetTRim(int32_t v) {
  v = ClampRim(v);
  if (v == tRim_ && v == setRims_[2]) return;
  setRims_[2] = v;
  tRim_ = v;
  SizeDataBitmap();
  if (isometric_) RecomputeIsoHiY();
  AdjustScaling();
  ApplyRedrawRule();
}

void TRIdidi::SetBRim(int32_t v) {
  v = ClampRim(v);
  if (v == bRim_ && v == setRims_[3]) return;
  setRims_[3] = v;
  bRim_ = v;
  SizeDataBitmap();
  if (isometric_) RecomputeIsoHiY();
  AdjustScaling();
  ApplyRedrawRule();
}

void TRIdidi::SetShadowWidth(int32_t v) {
  v = std::clamp(v, 0, 32);
  if (v == shadowWidth_) return;
  shadowWidth_ = v;
  SizeDataBitmap();
  // The shadow shrinks the data area like a rim does, so an isometric y
  // range has to follow it as well.
  if (isometric_) RecomputeIsoHiY();
  AdjustScaling();
  ApplyRedrawRule();
}

void TRIdidi::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  int64_t minW = std::min<int64_t>(int64_t{lRim_} + rRim_ + 50, kMax);
  int64_t minH = std::min<int64_t>(int64_t{tRim_} + bRim_ + 10, kMax);
  if (AWidth < minW) AWidth = static_cast<int32_t>(minW);
  if (AHeight < minH) AHeight = static_cast<int32_t>(minH);
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The isometric y range follows the size the control now has.
  if (isometric_) RecomputeIsoHiY();
  SizeDataBitmap();
  AdjustScaling();
}

// ---- zoom history -------------------------------------------------------------------

void TRIdidi::ZoomStateOnStack() {
  if (Loading()) return;
  zoomSlots_[zoomIndex_ - 1] = {rangeLoX_, rangeLoY_, rangeHiX_, rangeHiY_};
  zoomIndex_ = zoomIndex_ % 8 + 1;
}

void TRIdidi::ZoomHistory(int32_t n) {
  if (n < -7 || n > 0) return;
  int32_t k = n + zoomIndex_ - 1;
  if (k < 1) k += 8;
  const auto& s = zoomSlots_[k - 1];
  if (s[0] == 0 && s[1] == 0 && s[2] == 0 && s[3] == 0) return;  // never written
  ForceRange(s[0], s[1], s[2], s[3], false, false);
  Repaint();
}

void TRIdidi::ClearZoomHistory() {
  zoomIndex_ = 1;
  ZoomStateOnStack();
}

}  // namespace vrx::chart
