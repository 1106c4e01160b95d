#include "Pictures.h"
#include "vrx/controls/NumericInput.h"
#include "vrx/host/StdCtrls.h"

namespace {

void Build(vrx::TForm& form) {
  //! [example]
  using namespace vrx::controls;
  auto* input = new TNumIO(&form);
  input->SetParent(&form);
  input->SetBounds(10, 10, 180, 26);
  input->SetInputFormat(itFloat);  // accepts only what parses as a number
  input->SetRangeLow(0);
  input->SetRangeHigh(500);
  input->SetLabValue(273.15);

  auto* hex = new TNumIO(&form);
  hex->SetParent(&form);
  hex->SetBounds(10, 46, 180, 26);
  hex->SetInputFormat(itHex);
  hex->SetRangeLow(0);
  hex->SetRangeHigh(65535);
  hex->SetLabValue(0xBEEF);

  // A typed text is checked against the format before it is used.
  double value = 0;
  bool ok = input->ConvertNumString("150.5", value);  // true, value 150.5
  //! [example]
  auto* note = new vrx::TLabel(&form);
  note->SetParent(&form);
  note->SetBounds(200, 14, 200, 20);
  note->SetCaption(ok ? "\"150.5\" reads as " + std::to_string(value).substr(0, 5) : "refused");
}

pictures::Registrar reg({"numio", 400, 82, Build});

}  // namespace
