/*
 * Shows one labelled number in four display types, one row each, 32 pixels apart.
 */
#include "Pictures.h"
#include "vrx/controls/NumericLabel.h"

namespace {

void Build(vrx::TForm& form) {
  //! [example]
  using namespace vrx::controls;
  const TDisplay types[] = {dtFixP, dtFloat, dtExp, dtHex};
  const char* names[] = {"Fixed point", "Float", "Exponent", "Hex"};
  for (int i = 0; i < 4; ++i) {
    auto* label = new TNumLab(&form);
    label->SetParent(&form);
    label->SetBounds(10, 10 + 32 * i, 300, 26);
    label->SetLeftSpace(100);  // room for the text on the left
    label->SetLabelWidth(130);
    label->SetLeftText(names[i]);
    // The hex row gets no unit, precision 8 and the integer 48879; the others show 1234.5678 V
    // with precision 4.
    label->SetRightText(i == 3 ? "" : "V");
    label->SetDisplayType(types[i]);
    label->SetPrecision(i == 3 ? 8 : 4);
    label->SetFrameStyle(fsLowered);
    label->SetValue(i == 3 ? 48879 : 1234.5678);
  }
  //! [example]
}

pictures::Registrar reg({"numlab", 320, 145, Build});

}  // namespace
