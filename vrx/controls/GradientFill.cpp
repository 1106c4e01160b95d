// The gradient fill: colour steps and the eight patterns.
#include "vrx/controls/GradientFill.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "vrx/host/System.h"

namespace vrx::controls {

namespace {

// Far beyond any drawable size, and small enough that sums with a centre
// coordinate stay within an Integer.
constexpr double kCoordLimit = 1 << 28;

int32_t RoundEven(double v) {
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), -kCoordLimit, kCoordLimit));
}

void Band(TCanvas& c, TColor color, const TRect& r) {
  c.Brush().SetColor(color);
  c.FillRect(r);
}

void PenAndBrush(TCanvas& c, TColor color) {
  c.Pen().SetColor(color);
  c.Brush().SetColor(color);
}

void HLine(TCanvas& c, TColor color, int32_t w, int32_t y) {
  c.Pen().SetColor(color);
  c.MoveTo(0, y);
  c.LineTo(w, y);
}

}  // namespace

TGradFill::TGradFill(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 121, 121);
}

void TGradFill::SetColorFlipped(bool v) {
  colorFlipped_ = v;
  std::swap(colorFirst_, colorLast_);
  Invalidate();
}

void TGradFill::SetColorFirst(TColor v) {
  colorFirst_ = v;
  Invalidate();
}

void TGradFill::SetColorLast(TColor v) {
  colorLast_ = v;
  Invalidate();
}

void TGradFill::SetFillType(TGradType v) {
  if (v == fillType_ || v > gtDiagGrid) return;
  fillType_ = v;
  Invalidate();
}

void TGradFill::SetNrColors(int32_t v) {
  nrColors_ = std::clamp(v, 1, 255);
  Invalidate();
}

TColor TGradFill::StepColor(int32_t j, int32_t d) const {
  const TColor first = ColorToRGB(colorFirst_);
  // With no steps to divide into there is only the first colour; dividing
  // by zero would give every channel one below it, or wrap a zero channel.
  if (d == 0) return first;
  const TColor last = ColorToRGB(colorLast_);
  auto channel = [&](int shift) -> TColor {
    const int32_t c0 = static_cast<int32_t>((first >> shift) & 0xFF);
    const int32_t c1 = static_cast<int32_t>((last >> shift) & 0xFF);
    const int32_t v = (c0 + MulDiv(j, c1 - c0, d)) % 256;
    return static_cast<TColor>(v < 0 ? v + 256 : v) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

void TGradFill::Paint() {
  const int32_t w = Width(), h = Height();
  TCanvas& canvas = Canvas();
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetMode(pmCopy);
  if (w <= 0 || h <= 0) return;
  TBitmap bitmap(w, h);
  DrawTo(bitmap.Canvas());
  canvas.Draw(0, 0, bitmap);
}

void TGradFill::DrawTo(TCanvas& c) {
  const int32_t w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  const int32_t n = nrColors_;
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  c.Pen().SetWidth(1);
  c.Brush().SetStyle(bsSolid);
  switch (fillType_) {
    case gtHoriz:
    case gtVert:
    case gtMidBandHoriz:
    case gtMidBandVert: {
      const bool horiz = fillType_ == gtHoriz || fillType_ == gtMidBandHoriz;
      const bool mid = fillType_ == gtMidBandHoriz || fillType_ == gtMidBandVert;
      const int32_t half = n / 2;
      for (int32_t i = 0; i < n; ++i) {
        TRect r{0, 0, w, h};
        if (horiz) {
          r.Top = MulDiv(i, h, n);
          r.Bottom = MulDiv(i + 1, h, n);
        } else {
          r.Left = MulDiv(i, w, n);
          r.Right = MulDiv(i + 1, w, n);
        }
        TColor color;
        if (mid)
          color = i > half ? StepColor(n - i - 1, half) : StepColor(i, half);
        else
          color = n > 1 ? StepColor(i, n) : ColorToRGB(colorFirst_);
        Band(c, color, r);
      }
      break;
    }
    case gtEllipticFull:
    case gtEllipticFit: {
      const int32_t cx = w / 2, cy = h / 2;
      int32_t rx = cx, ry = cy;
      if (fillType_ == gtEllipticFit) {
        PenAndBrush(c, ColorToRGB(colorLast_));
        c.Rectangle(0, 0, w, h);
      } else {
        rx = RoundEven(std::numbers::sqrt2 * cx) + 1;
        ry = RoundEven(std::numbers::sqrt2 * cy) + 1;
        // The outermost ellipse covers the corners only roughly on tiny
        // areas; start from its colour so that no pixel is left unpainted.
        Band(c, StepColor(n - 1, n), {0, 0, w, h});
      }
      for (int32_t i = n - 1; i >= 0; --i) {
        PenAndBrush(c, StepColor(i, n));
        // A single step is the outermost ellipse itself.
        const int32_t ex = n > 1 ? MulDiv(i, rx, n - 1) : rx;
        const int32_t ey = n > 1 ? MulDiv(i, ry, n - 1) : ry;
        c.Ellipse(cx - ex, cy - ey, cx + ex, cy + ey);
      }
      break;
    }
    case gtRadial: {
      const int32_t cx = w / 2, cy = h / 2;
      const double radius = RoundEven(0.5 * std::hypot(double(w), double(h)));
      const double step = std::numbers::pi / n;
      if (n == 1) {
        // One sector on each side: the whole area in the first colour.
        Band(c, StepColor(0, 1), {0, 0, w, h});
        break;
      }
      // The sectors are triangles; their outer corners go out far enough
      // that each outer edge clears the circle through the area's corners.
      // With few colours the triangles would otherwise leave the corners
      // unpainted. The edges between sectors stay where they are.
      const double reach = radius / std::cos(step / 2);
      for (int32_t i = 0; i < n; ++i) {
        PenAndBrush(c, StepColor(i, n));
        const double a = step * i, b = step * (i + 1);
        const int32_t x1 = RoundEven(std::sin(a) * reach), y1 = cy + RoundEven(std::cos(a) * reach);
        const int32_t x2 = RoundEven(std::sin(b) * reach), y2 = cy + RoundEven(std::cos(b) * reach);
        c.Polygon({{cx, cy}, {cx + x1, y1}, {cx + x2, y2}});
        c.Polygon({{cx, cy}, {cx - x1, y1}, {cx - x2, y2}});
      }
      break;
    }
    case gtDiagGrid: {
      Band(c, ColorToRGB(colorFirst_), {0, 0, w, h / 2});
      Band(c, ColorToRGB(colorLast_), {0, h / 2, w, h});
      int32_t q = h / 4;
      for (int32_t i = 0; i <= q; ++i) HLine(c, StepColor(i, q), w, 2 * i);
      for (int32_t i = 0; i <= q; ++i) HLine(c, StepColor(i, q), w, 2 * i + 2 * q - 1);
      q = w / 2;
      for (int32_t i = 0; i <= q; ++i) {
        c.Pen().SetColor(StepColor(i, q));
        c.MoveTo(2 * i, 0);
        c.LineTo(2 * i, h);
      }
      break;
    }
  }
}

void RegisterGradientFill() {
  vrx::RegisterComponents("VRX", {vrx::ComponentClass<TGradFill>("TGradFill")});
}

}  // namespace vrx::controls
