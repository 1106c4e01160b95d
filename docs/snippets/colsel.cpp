#include "Pictures.h"
#include "vrx/controls/ColourSelector.h"

namespace {

void Build(vrx::TForm& form) {
  //! [example]
  using namespace vrx::controls;
  auto* colours = new TColSel(&form);
  colours->SetParent(&form);
  colours->SetBounds(10, 10, 200, 24);
  colours->LoadColors();  // the standard colour list
  colours->SetSelColor(vrx::clTeal);
  colours->OnChange = [colours](vrx::TObject*) {
    vrx::TColor chosen = colours->SelColor();  // react to the user's choice
    (void)chosen;
  };
  //! [example]
}

pictures::Registrar reg({"colsel", 220, 44, Build});

}  // namespace
