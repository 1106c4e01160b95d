// Draws the structure in a molfile with its molecular formula and weight,
// and saves the picture:  molfile_view [structure.mol] [molfile_view.png]
#include <cstdio>
#include <exception>
#include <string>

#include "vrx/chem/ConnectionTable.h"
#include "vrx/chem/Elements.h"
#include "vrx/chem/gui/ChemGraph.h"
#include "vrx/chem/gui/MolForm.h"
#include "vrx/host/Forms.h"
#include "vrx/host/TextFile.h"

using namespace vrx;
using namespace vrx::chem;

int main(int argc, char** argv) {
  // The default path is formed by literal concatenation with the VRX_EXAMPLE_DATA macro.
  const std::string in = argc > 1 ? argv[1] : VRX_EXAMPLE_DATA "/caffeine.mol";
  const std::string out = argc > 2 ? argv[2] : "molfile_view.png";
  try {
    TForm form(nullptr);
    form.SetBounds(0, 0, 420, 360);
    form.SetColor(clWhite);

    auto* diagram = new TChemGraph(&form);
    diagram->SetParent(&form);
    diagram->SetBounds(10, 10, 400, 290);
    diagram->SetColorBkg(clWhite);
    diagram->SetFrameStyle(fsLowered);
    diagram->SetDisplayMode(dmHeteroOnly);

    TTextFile file(in);
    file.Reset();  // raises EInOutError naming the file when it cannot be read
    TCTab& structure = diagram->Structure();
    // A failed read and a structure with no atoms both end with status 1.
    if (!structure.ReadFromMDLMolFile(file) || structure.NAtoms() == 0) {
      std::fprintf(stderr, "molfile_view: \"%s\" holds no structure this reader understands\n",
                   in.c_str());
      return 1;
    }
    // Molfiles store charges as codes 1..7 for +3..-3.
    for (int32_t i = 1; i <= structure.NAtoms(); ++i) {
      const int code = structure.GetCharge(i);
      // Code c becomes charge 4 - c, so 1 gives +3, 4 gives 0 and 7 gives -3. Codes outside 1..7,
      // 0 among them, are left as stored.
      if (code >= 1 && code <= 7) structure.SetCharge(i, static_cast<int8_t>(4 - code));
    }
    // Repaints so the diagram shows the converted charges.
    diagram->Invalidate();

    // The formula from the structure, hydrogens included.
    TFormulaRec rec;
    std::string text;
    // Atoms are numbered from 1; each element is written as symbol and count separated by spaces,
    // so 6 C and 6 H give "C6 H6". If the calculation fails the text stays empty.
    if (structure.CalcMolecularFormula(rec))
      for (int32_t k = 1; k <= rec.NumAtoms; ++k)
        text += (text.empty() ? "" : " ") + CElemSymb(rec.AtNum[k]) + std::to_string(rec.AtCnt[k]);
    auto* formula = new TMolForm(&form);
    formula->SetParent(&form);
    formula->Font().SetSize(14);
    formula->SetBounds(10, 310, 400, 36);
    formula->SetColorBkg(clWhite);
    formula->SetMolFormula(text);

    form.Show();
    TBitmap shot;
    form.PaintFormTo(shot);
    shot.SaveToFile(out);
    std::printf("%s: %s, %d atoms, formula %s, weight %.3f -> %s\n", in.c_str(),
                structure.MolName().c_str(), structure.NAtoms(), text.c_str(),
                formula->ChemMolWgt(), out.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "molfile_view: %s\n", e.what());
    return 1;
  }
}
