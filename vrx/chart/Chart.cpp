// TRIdidi: construction, appearance properties, painting and registration.
#include "vrx/chart/Chart.h"

#include "vrx/chart/ItemList_internal.h"

namespace vrx::chart {

TRIdidi::TRIdidi(TComponent* AOwner)
    : TGraphicControl(AOwner),
      list_(std::make_shared<detail::ItemList>()),
      dataBmp_(std::make_unique<TBitmap>()),
      chartBmp_(std::make_unique<TBitmap>()),
      overlayBmp_(std::make_unique<TBitmap>()),
      imageBmp_(std::make_unique<TBitmap>(10, 10)),
      bakGndImg_(std::make_unique<TBakGndImg>()),
      dtxFormat_(std::make_unique<TDTLabel>()),
      dtyFormat_(std::make_unique<TDTLabel>()) {
  classVisible_.fill(true);
  bakGndImg_->OnChange = [this](TObject* s) { StyleChanged(s); };
  dtxFormat_->OnChange = [this](TObject* s) { StyleChanged(s); };
  dtyFormat_->OnChange = [this](TObject* s) { StyleChanged(s); };
  CreateInteraction();
  // A chart made in code is never given stored ranges, so it starts with
  // the 0..10 ranges a designer would give it, at a usable size.
  SetBounds(Left(), Top(), 400, 300);
  ZoomStateOnStack();
}

TRIdidi::~TRIdidi() {
  ReleaseDataShares();
}

void TRIdidi::Loaded() {
  TGraphicControl::Loaded();
  AdjustScaling();
  Repaint();
}

void TRIdidi::SetAntialiased(bool v) {
  if (v == antialiased_) return;
  antialiased_ = v;
  // The scales and the items are smoothed; the overlay (crosshairs) and the
  // rubber band on the control stay exact.
  chartBmp_->Canvas().SetAntialias(v);
  dataBmp_->Canvas().SetAntialias(v);
  ApplyRedrawRule();
}

void TRIdidi::ApplyRedrawRule() {
  if (autoRedraw_ || Designing()) Repaint();
}

void TRIdidi::StyleChanged(TObject*) {
  ApplyRedrawRule();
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
  // Not skipped for an unchanged kind: choosing ftTime again resets the
  // decimals.
  xLabelType_ = v;
  if (v == ftTime) decPlaceX_ = 4;
  if (v == ftDateTime && logScaleX_) {  // a date axis is never logarithmic
    logScaleX_ = false;
    AdjustScaling();
  }
  ApplyRedrawRule();
}

void TRIdidi::SetYLabelType(FigType v) {
  // Not skipped for an unchanged kind: choosing ftTime again resets the
  // decimals.
  yLabelType_ = v;
  if (v == ftTime) decPlaceY_ = 4;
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
