// TRIdidi: construction, appearance properties, painting and registration.
#include "vrx/chart/Chart.h"

#include "vrx/chart/ItemList_internal.h"

namespace vrx::chart {

TRIdidi::TRIdidi(TComponent* AOwner)
    : TGraphicControl(AOwner),
      list_(std::make_unique<detail::ItemList>()),
      dataBmp_(std::make_unique<TBitmap>()) {
  classVisible_.fill(true);
  // A chart made in code is never given stored ranges, so it starts with
  // the 0..10 ranges a designer would give it, at a usable size.
  SetBounds(Left(), Top(), 400, 300);
  ZoomStateOnStack();
}

TRIdidi::~TRIdidi() = default;

void TRIdidi::Loaded() {
  TGraphicControl::Loaded();
  AdjustScaling();
  Repaint();
}

void TRIdidi::ApplyRedrawRule() {
  if (autoRedraw_ || Designing()) Repaint();
}

void TRIdidi::StyleChanged(TObject*) {
  ApplyRedrawRule();
}

void TRIdidi::InitGraf(TCanvas& canvas, int32_t X, int32_t Y) {
  SizeDataBitmap();
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetMode(pmCopy);
  canvas.Pen().SetWidth(1);
  canvas.Brush().SetColor(chartColor_);
  canvas.Pen().SetColor(scaleColor_);
  canvas.Rectangle(X, Y, X + dataBmp_->Width(), Y + dataBmp_->Height());
}

void TRIdidi::Paint() {
  if (!Visible() && !Designing()) return;
  if (Loading()) return;
  TCanvas& c = Canvas();
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  c.Pen().SetWidth(1);
  c.Pen().SetColor(windColor_);
  c.Brush().SetColor(windColor_);
  c.Rectangle(0, 0, Width(), Height());
  AdjustScaling();
  InitGraf(dataBmp_->Canvas(), 0, 0);
  c.Draw(lRim_, tRim_, *dataBmp_);
}

void TRIdidi::SetWindColor(TColor v) {
  if (v == windColor_) return;
  windColor_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetChartColor(TColor v) {
  if (v == chartColor_) return;
  chartColor_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetScaleColor(TColor v) {
  if (v == scaleColor_) return;
  scaleColor_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetXLabelType(FigType v) {
  if (v == xLabelType_) return;
  xLabelType_ = v;
  if (v == ftDateTime && logScaleX_) {  // a date axis is never logarithmic
    logScaleX_ = false;
    AdjustScaling();
  }
  ApplyRedrawRule();
}

void TRIdidi::SetYLabelType(FigType v) {
  if (v == yLabelType_) return;
  yLabelType_ = v;
  if (v == ftDateTime && logScaleY_) {
    logScaleY_ = false;
    AdjustScaling();
  }
  ApplyRedrawRule();
}

void RegisterChart() {
  vrx::RegisterComponents("VRX", {vrx::ComponentClass<TRIdidi>("TRIdidi")});
}

}  // namespace vrx::chart
