// Speed buttons, drawn through the host canvas.
#include "vrx/host/Buttons.h"

#include <algorithm>

#include "vrx/host/qt/Widgets_internal.h"

namespace vrx {

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), glyph_(std::make_unique<TBitmap>()) {
  // The button owns its glyph; a new button is 23 by 22 pixels until it is given other bounds.
  SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(const TBitmap& v) {
  // The glyph is copied through Assign, so the caller keeps its own bitmap.
  glyph_->Assign(v);
  Invalidate();
}

void TSpeedButton::SetPressed(bool v) {
  if (pressed_ == v) return;
  pressed_ = v;
  Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Only a left press on an enabled button starts tracking; the base handler runs after the state
  // is updated.
  if (Button == mbLeft && Enabled()) {
    tracking_ = true;
    SetPressed(true);
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  // Dragging off the button lets it spring up; back over it, it is down again.
  if (tracking_) SetPressed(ClientRect().Contains({X, Y}));
  TGraphicControl::MouseMove(Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    // Any left release ends tracking and lifts the button, whether or not the pointer is still
    // over it.
    tracking_ = false;
    SetPressed(false);
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  detail::DrawRaisedButton(c, r, pressed_);
  const int32_t shift = pressed_ ? 1 : 0, spacing = 4;
  c.Font().Assign(Font());
  if (!Enabled()) c.Font().SetColor(clGrayText);
  const std::string& text = Caption();
  int32_t gw = glyph_->Empty() ? 0 : glyph_->Width(), gh = glyph_->Empty() ? 0 : glyph_->Height();
  int32_t tw = text.empty() ? 0 : c.TextWidth(text), th = c.TextHeight("Wg");
  int32_t total = gw + tw + (gw > 0 && tw > 0 ? spacing : 0);
  // Glyph, gap and caption are centred as one block: a 16-pixel glyph and a 30-pixel caption on a
  // 100-pixel button start at x = 25, or 26 when pressed.
  int32_t x = (Width() - total) / 2 + shift;
  if (gw > 0) {
    int32_t gy = (Height() - gh) / 2 + shift;
    detail::DrawTransparent(c, {x, gy, x + gw, gy + gh}, *glyph_);
    x += gw + spacing;
  }
  if (tw > 0) {
    c.Brush().SetStyle(bsClear);
    // The clip rectangle is inset by 2 pixels, and max keeps it from turning inside out on a
    // button narrower than 4 pixels.
    c.TextRect({2, 2, std::max(2, Width() - 2), std::max(2, Height() - 2)}, x,
               (Height() - th) / 2 + shift, text);
    c.Brush().SetStyle(bsSolid);
  }
  if (OnPaint) OnPaint(this);
}

}  // namespace vrx
