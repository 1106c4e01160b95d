/*
 * Places four gradient fills side by side at a 130-pixel pitch, one per fill type, all from navy
 * to a light blue.
 */
#include "Pictures.h"
#include "vrx/controls/GradientFill.h"

namespace {

void Build(vrx::TForm& form) {
  //! [example]
  using namespace vrx::controls;
  const TGradType types[] = {gtHoriz, gtVert, gtRadial, gtDiagGrid};
  for (int i = 0; i < 4; ++i) {
    auto* fill = new TGradFill(&form);
    fill->SetParent(&form);
    fill->SetBounds(10 + 130 * i, 10, 120, 100);
    fill->SetFillType(types[i]);
    fill->SetColorFirst(vrx::clNavy);
    fill->SetColorLast(vrx::RGB(0x98, 0xD8, 0xF0));
    // Only the gtVert panel uses 6 steps.
    fill->SetNrColors(i == 1 ? 6 : 32);  // visible steps
  }
  //! [example]
}

pictures::Registrar reg({"gradfill", 530, 120, Build});

}  // namespace
