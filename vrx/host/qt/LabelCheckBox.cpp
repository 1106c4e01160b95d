// Labels and check boxes, drawn through the host canvas.
#include <algorithm>

#include "vrx/host/Forms.h"
#include "vrx/host/StdCtrls.h"
#include "vrx/host/qt/Widgets_internal.h"

namespace vrx {

namespace {

TSize MeasureText(TFont& font, const std::string& text) {
  TBitmap scratch(1, 1);
  scratch.Canvas().Font().Assign(font);
  // An empty caption still has the height of a line.
  TSize s = scratch.Canvas().TextExtent(text.empty() ? std::string("Wg") : text);
  if (text.empty()) s.cx = 0;
  return s;
}

}  // namespace

// ---- TLabel -------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 17);
  AdjustSize();
}

void TLabel::SetCaption(const std::string& v) {
  TControl::SetCaption(v);
  AdjustSize();
}

void TLabel::SetAutoSize(bool v) {
  if (autoSize_ == v) return;
  autoSize_ = v;
  AdjustSize();
}

void TLabel::FontChanged() {
  AdjustSize();
  Invalidate();
}

void TLabel::AdjustSize() {
  if (!autoSize_) return;
  TSize s = MeasureText(Font(), Caption());
  SetBounds(Left(), Top(), s.cx, s.cy);
}

void TLabel::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  c.Font().Assign(Font());
  if (!Enabled()) c.Font().SetColor(clGrayText);
  c.Brush().SetStyle(bsClear);
  c.TextRect(ClientRect(), 0, 0, Caption());
  c.Brush().SetStyle(bsSolid);
  if (OnPaint) OnPaint(this);
}

// ---- TCheckBox ----------------------------------------------------------------

namespace {
constexpr int32_t kBoxSize = 13, kBoxGap = 4;
}

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetChecked(bool v) {
  if (checked_ == v) return;
  checked_ = v;
  Invalidate();
}

void TCheckBox::Click() {
  SetChecked(!checked_);
  TWinControl::Click();
}

void TCheckBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE && Enabled()) {
    Key = 0;  // handled: the form's other key handlers need not see it
    Click();
  }
}

void TCheckBox::DoEnter() {
  Invalidate();
  TWinControl::DoEnter();
}
void TCheckBox::DoExit() {
  Invalidate();
  TWinControl::DoExit();
}

void TCheckBox::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  int32_t top = std::max(0, (Height() - kBoxSize) / 2);
  TRect box{0, top, kBoxSize, top + kBoxSize};
  c.Brush().SetColor(Enabled() ? clWindow : clBtnFace);
  c.FillRect(box);
  detail::DrawSunkenEdge(c, box);
  if (checked_) {
    // A tick of three-pixel-thick strokes inside the box.
    c.Pen().SetStyle(psSolid);
    c.Pen().SetMode(pmCopy);
    c.Pen().SetWidth(1);
    c.Pen().SetColor(Enabled() ? clWindowText : clGrayText);
    int32_t x = box.Left + 3, y = box.Top + 5;
    for (int32_t k = 0; k < 3; ++k) {
      c.MoveTo(x, y + k);
      c.LineTo(x + 2, y + 2 + k);
      c.LineTo(x + 7, y - 3 + k);
    }
  }
  c.Font().Assign(Font());
  if (!Enabled()) c.Font().SetColor(clGrayText);
  c.Brush().SetStyle(bsClear);
  int32_t tx = kBoxSize + kBoxGap, th = c.TextHeight("Wg");
  int32_t ty = (Height() - th) / 2;
  c.TextRect({tx, 0, Width(), Height()}, tx, ty, Caption());
  c.Brush().SetStyle(bsSolid);
  if (Focused() && !Caption().empty()) {
    int32_t tw = c.TextWidth(Caption());
    detail::DrawFocusFrame(c, {tx - 1, std::max(0, ty - 1), std::min(Width(), tx + tw + 1),
                               std::min(Height(), ty + th + 1)});
  }
  if (OnPaint) OnPaint(this);
}

}  // namespace vrx
