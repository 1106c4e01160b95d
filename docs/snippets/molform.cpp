/*
 * Shows three molecular formulas in a large font, each beside a label with the weight read back
 * from its control.
 */
#include <cstdio>

#include "Pictures.h"
#include "vrx/chem/gui/MolForm.h"
#include "vrx/host/StdCtrls.h"

namespace {

void Build(vrx::TForm& form) {
  //! [example]
  using namespace vrx::chem;
  const char* formulas[] = {"C8 H10 N4 O2", "13C6 H6", "D2O"};
  for (int i = 0; i < 3; ++i) {
    auto* f = new TMolForm(&form);
    f->SetParent(&form);
    f->Font().SetSize(14);
    f->SetBounds(10, 10 + 40 * i, 200, 34);
    f->SetMolFormula(formulas[i]);  // subscripts and isotope masses are drawn
  }
  //! [example]
  for (int i = 0; i < 3; ++i) {
    // Indices 0 to 2 are the three formula controls, since each label is appended after them.
    auto* f = dynamic_cast<TMolForm*>(form.Controls(i));
    auto* w = new vrx::TLabel(&form);
    w->SetParent(&form);
    w->SetBounds(220, 18 + 40 * i, 180, 20);
    char text[64];
    std::snprintf(text, sizeof text, "weight %.3f", f->ChemMolWgt());
    w->SetCaption(text);
  }
}

pictures::Registrar reg({"molform", 380, 130, Build});

}  // namespace
