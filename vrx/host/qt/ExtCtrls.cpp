// Images and bevels, drawn through the host canvas.
#include "vrx/host/ExtCtrls.h"

#include <algorithm>

namespace vrx {

// ---- TImage -------------------------------------------------------------------

TImage::TImage(TComponent* AOwner)
    : TGraphicControl(AOwner), picture_(std::make_unique<TBitmap>()) {
  // Default size 105 by 105 until the owner sets bounds.
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

void TImage::SetBitmap(const TBitmap& v) {
  // The picture is copied into the existing bitmap, so picture_ keeps pointing at the same object.
  picture_->Assign(v);
  Invalidate();
}

void TImage::LoadFromFile(const std::string& FileName) {
  // Into a fresh bitmap first, so a failed load leaves the old picture.
  TBitmap loaded;
  loaded.LoadFromFile(FileName);
  SetBitmap(loaded);
}

void TImage::Clear() {
  // A zero-sized picture makes DestRect empty, so Paint then draws only the background.
  picture_->SetSize(0, 0);
  Invalidate();
}

void TImage::SetStretch(bool v) {
  // Setters return early on an unchanged value so no needless repaint is queued.
  if (stretch_ == v) return;
  stretch_ = v;
  Invalidate();
}
void TImage::SetCenter(bool v) {
  if (center_ == v) return;
  center_ = v;
  Invalidate();
}
void TImage::SetProportional(bool v) {
  if (proportional_ == v) return;
  proportional_ = v;
  Invalidate();
}

// Proportional stretching only ever shrinks: a picture that already fits keeps its natural size.
// Example: a 400x200 picture in a 100x100 control gives 400*100 > 200*100, so h = 200*100/400 = 50
// and w = 100; with center_ the rect is (0,25,100,75).
TRect TImage::DestRect() const {
  int64_t w = picture_->Width(), h = picture_->Height();
  const int64_t cw = Width(), ch = Height();
  if (w <= 0 || h <= 0) return {};
  // Plain stretch ignores the aspect ratio and fills the whole client area.
  if (stretch_ && !proportional_) return ClientRect();
  if (stretch_ && (w > cw || h > ch)) {
    // Fit the longer side; widened arithmetic keeps large pictures exact.
    if (w * ch > h * cw) {
      // The floor of one pixel keeps a very thin picture from vanishing.
      h = std::max<int64_t>(1, h * cw / w);
      w = cw;
    } else {
      w = std::max<int64_t>(1, w * ch / h);
      h = ch;
    }
  }
  int64_t x = 0, y = 0;
  // Without centring the picture sits at the top-left. A picture wider than the control gives a
  // negative offset: w=200 and cw=100 give x=-50, cropping both sides equally.
  if (center_) {
    x = (cw - w) / 2;
    y = (ch - h) / 2;
  }
  return {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + w),
          static_cast<int32_t>(y + h)};
}

void TImage::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  TRect d = DestRect();
  if (!d.IsEmpty()) {
    // At natural size Draw is used, so no scaling is applied.
    if (d.Width() == picture_->Width() && d.Height() == picture_->Height())
      c.Draw(d.Left, d.Top, *picture_);
    else
      c.StretchDraw(d, *picture_);
  }
  // OnPaint runs last, so user drawing lands on top of the picture.
  if (OnPaint) OnPaint(this);
}

// ---- TBevel -------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Default size 50 by 50.
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape v) {
  if (shape_ == v) return;
  shape_ = v;
  Invalidate();
}
void TBevel::SetStyle(TBevelStyle v) {
  if (style_ == v) return;
  style_ = v;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  c.Pen().SetWidth(1);
  // light: the edge that faces the light (top, left when raised)
  TColor light = style_ == bsRaised ? clBtnHighlight : clBtnShadow;
  TColor dark = style_ == bsRaised ? clBtnShadow : clBtnHighlight;
  // R and B are the last pixel column and row.
  const int32_t R = Width() - 1, B = Height() - 1;
  auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor col) {
    c.Pen().SetColor(col);
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
    c.SetPixels(x2, y2, col);  // LineTo leaves out the end pixel
  };
  // With no width or height only the background is filled, and OnPaint is not called.
  if (Width() <= 0 || Height() <= 0) return;
  switch (shape_) {
    case bsBox:
      // The top and left lines own the corner at (0,0); the dark lines start at 1 so they do not
      // overdraw it.
      line(0, 0, R, 0, light);
      line(0, 0, 0, B, light);
      line(1, B, R, B, dark);
      line(R, 1, R, B, dark);
      break;
    case bsFrame:
      // two nested boxes, the outer one in the light's colour, the inner in the other
      line(0, 0, R - 1, 0, light);
      line(0, 0, 0, B - 1, light);
      line(0, B - 1, R - 1, B - 1, light);
      line(R - 1, 0, R - 1, B - 1, light);
      line(1, 1, R - 2, 1, dark);
      line(1, 1, 1, B - 2, dark);
      line(0, B, R, B, dark);
      line(R, 0, R, B, dark);
      break;
    case bsTopLine:
      line(0, 0, R, 0, light);
      // A one-pixel-high bevel gets only the light line.
      if (B >= 1) line(0, 1, R, 1, dark);
      break;
    case bsBottomLine:
      if (B >= 1) line(0, B - 1, R, B - 1, light);
      line(0, B, R, B, dark);
      break;
    case bsLeftLine:
      line(0, 0, 0, B, light);
      // A one-pixel-wide bevel gets only the light line.
      if (R >= 1) line(1, 0, 1, B, dark);
      break;
    case bsRightLine:
      if (R >= 1) line(R - 1, 0, R - 1, B, light);
      line(R, 0, R, B, dark);
      break;
    // A spacer draws only its background.
    case bsSpacer:
      break;
  }
  if (OnPaint) OnPaint(this);
}

}  // namespace vrx
