#include "vrx/controls/Meter.h"
#include "Pictures.h"

namespace {

void Build(vrx::TForm& form) {
  //! [example]
  using namespace vrx::controls;
  auto* meter = new TMeter(&form);  // the form owns and frees it
  meter->SetParent(&form);
  meter->SetBounds(10, 10, 300, 210);
  meter->SetMeterLayout(mlCirc270);
  meter->SetCaption("kPa");
  meter->SetMeterMaxValue(100);
  meter->SetThresholdLow(20);  // the scale shows bands below and above these
  meter->SetThresholdHigh(80);
  meter->SetScaleBkVisible(true);
  meter->SetScaleBkWidth(18);
  meter->SetMeterNrTicks(5);
  meter->SetMeterDecPlaces(0);
  meter->SetValue(63.5);
  //! [example]
}

pictures::Registrar reg({"meter", 320, 230, Build});

}  // namespace
