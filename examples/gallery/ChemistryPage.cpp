// Chemistry: structure diagrams of a few molecules in each display mode,
// with own label colours and attributes, and formula controls with isotope
// masses, deuterium, a transparent one and the result of a mass search.
// Moving the pointer over a diagram names the atom nearest to it.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Gallery.h"
#include "vrx/chem/Elements.h"
#include "vrx/chem/gui/ChemGraph.h"
#include "vrx/chem/gui/MolForm.h"
#include "vrx/host/TextFile.h"

using namespace vrx;
using namespace vrx::chem;

namespace {

// Two rows of 200-pixel diagrams, the status line at 458, and formulas down to 624 + 28 = 652,
// within the 660 height.
constexpr int kPageW = 900, kPageH = 660;

// Molecules as MDL molfiles (2D coordinates from a layout program).
const char* const kBenzene = R"mol(benzene


  6  6  0  0  0  0  0  0  0  0999 V2000
   -0.8660   -0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.7321   -0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.7321    1.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.8660    1.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.0000    1.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
  1  6  2  0  0  0  0
  1  2  1  0  0  0  0
  2  3  2  0  0  0  0
  3  4  1  0  0  0  0
  4  5  2  0  0  0  0
  5  6  1  0  0  0  0
M  END
)mol";

// The counts line declares 14 atoms and 15 bonds.
const char* const kCaffeine = R"mol(caffeine


 14 15  0  0  0  0  0  0  0  0999 V2000
   -2.1261   -2.7601    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.8171   -1.8090    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
   -2.4049   -1.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.8171   -0.1910    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
   -0.8660   -0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.8660   -1.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.0000   -2.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.0000   -3.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    0.8660   -1.5000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
    1.7321   -2.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.8660   -0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.7321    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    0.0000    0.0000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
    0.0000    1.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0  0  0  0
  2  6  1  0  0  0  0
  2  3  1  0  0  0  0
  3  4  2  0  0  0  0
  4  5  1  0  0  0  0
  5 13  1  0  0  0  0
  5  6  2  0  0  0  0
  6  7  1  0  0  0  0
  7  8  2  0  0  0  0
  7  9  1  0  0  0  0
  9 10  1  0  0  0  0
  9 11  1  0  0  0  0
 11 12  2  0  0  0  0
 11 13  1  0  0  0  0
 13 14  1  0  0  0  0
M  END
)mol";

// Atom 1 is N with charge code 3 and atom 5 is O with code 5; Load turns these into +1 and −1. The
// page colours those same atoms 1 and 5.
const char* const kGlycineZwitterion = R"mol(glycine_zwitterion


  5  4  0  0  0  0  0  0  0  0999 V2000
    1.7321    1.0000    0.0000 N   0  3  0  0  0  0  0  0  0  0  0  0
    0.8660    1.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.0000    1.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.8660    1.5000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
   -0.0000   -0.0000    0.0000 O   0  5  0  0  0  0  0  0  0  0  0  0
  1  2  1  0  0  0  0
  2  3  1  0  0  0  0
  3  4  2  0  0  0  0
  3  5  1  0  0  0  0
M  CHG  2   1   1   5  -1
M  END
)mol";

// Ten atoms, all carbon, shown with their numbers on the page.
const char* const kNaphthalene = R"mol(naphthalene


 10 11  0  0  0  0  0  0  0  0999 V2000
    0.8660   -0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.8660   -1.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.0000   -2.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.8660   -1.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.7321   -2.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -2.5981   -1.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -2.5981   -0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.7321    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.8660   -0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.0000   -0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
  1 10  2  0  0  0  0
  1  2  1  0  0  0  0
  2  3  2  0  0  0  0
  3  4  1  0  0  0  0
  4  9  2  0  0  0  0
  4  5  1  0  0  0  0
  5  6  2  0  0  0  0
  6  7  1  0  0  0  0
  7  8  2  0  0  0  0
  8  9  1  0  0  0  0
  9 10  1  0  0  0  0
M  END
)mol";

// Atom 4 is the one nitrogen. The page finds it by atomic number 7, not by index.
const char* const kPyridine = R"mol(pyridine


  6  6  0  0  0  0  0  0  0  0999 V2000
   -0.8660   -0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.7321   -0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.7321    1.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -0.8660    1.5000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
   -0.0000    1.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
  1  6  2  0  0  0  0
  1  2  1  0  0  0  0
  2  3  2  0  0  0  0
  3  4  1  0  0  0  0
  4  5  2  0  0  0  0
  5  6  1  0  0  0  0
M  END
)mol";

// Atom 4, the oxygen with charge code 5, is the one Load turns into −1. The sodium ion is placed
// next to it and added as atom 5.
const char* const kAcetate = R"mol(acetate


  4  3  0  0  0  0  0  0  0  0999 V2000
    1.7321   -0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.8660    0.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.8660    1.5000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
   -0.0000   -0.0000    0.0000 O   0  5  0  0  0  0  0  0  0  0  0  0
  1  2  1  0  0  0  0
  2  3  2  0  0  0  0
  2  4  1  0  0  0  0
M  CHG  1   4  -1
M  END
)mol";

// Captions are bold unless asked otherwise.
vrx::TLabel* Head(TWinControl& parent, int x, int y, int w, const std::string& text,
                  bool bold = true) {
  return gallery::AddText(parent, x, y, w, text, bold);
}

// Reads a molfile and turns the file's charge codes (stored as read) into charges.
void Load(TCTab& t, const char* molfile) {
  TTextFile f = TTextFile::FromText(molfile);
  t.ReadFromMDLMolFile(f);
  for (int32_t i = 1; i <= t.NAtoms(); ++i) {
    const int code = t.GetCharge(i);
    if (code >= 1 && code <= 7) t.SetCharge(i, static_cast<int8_t>(4 - code));
  }
}

// Each diagram is 290 × 200. It reports the nearest atom through the shared status label, which
// the handler captures.
TChemGraph* AddGraph(TWinControl& parent, int x, int y, const char* molfile, TCGDispMode mode,
                     vrx::TLabel* status) {
  auto* g = new TChemGraph(&parent);
  g->SetParent(&parent);
  g->SetBounds(x, y, 290, 200);
  Load(g->Structure(), molfile);
  g->SetDisplayMode(mode);
  g->SetAntialiased(true);
  g->OnMoveOverStruct = [g, status](TObject*, int32_t atom, double dist, TShiftState, double,
                                    double) {
    // An atom index below 1 means no atom was found, and the status keeps its last text.
    if (atom < 1) return;
    const TCTab& t = g->Structure();
    char text[160];
    // The 160-byte buffer cuts overlong text instead of overflowing.
    std::snprintf(text, sizeof text, "%s: nearest atom %d (%s), %.2f units from the pointer",
                  t.MolName().c_str(), atom, CElemSymb(t.GetAtNum(atom)).c_str(), dist);
    status->SetCaption(text);
  };
  return g;
}

TMolForm* AddFormula(TWinControl& parent, int x, int y, const std::string& formula,
                     const std::string& caption) {
  // A 170 × 28 formula control in a 12-point font, with its caption 178 pixels to its right and 4
  // lower.
  auto* f = new TMolForm(&parent);
  f->SetParent(&parent);
  f->Font().SetSize(12);
  f->SetBounds(x, y, 170, 28);
  f->SetMolFormula(formula);
  Head(parent, x + 178, y + 4, 260, caption, false);
  return f;
}

void BuildChemistryPage(TWinControl& page) {
  // Created first so every diagram's handler can capture it. It sits at y = 458, just under the
  // second row, which ends at 250 + 200 = 450.
  vrx::TLabel* status = Head(page, 5, 458, 890, "Move the pointer over a structure.", false);

  Head(page, 5, 4, 290, "Benzene, skeleton");
  AddGraph(page, 5, 22, kBenzene, dmSkeleton, status)->SetMaxBondLeng(45);

  Head(page, 303, 4, 290, "Caffeine, hetero atoms");
  TChemGraph* caffeine = AddGraph(page, 303, 22, kCaffeine, dmHeteroOnly, status);
  caffeine->SetFrameStyle(fsLowered);
  caffeine->SetColorBkg(clWhite);
  caffeine->SetMaxBondLeng(40);

  Head(page, 601, 4, 290, "Glycine zwitterion, all atoms");
  TChemGraph* glycine = AddGraph(page, 601, 22, kGlycineZwitterion, dmAllAtoms, status);
  glycine->SetColorScheme(csSystem);
  glycine->SetFrameStyle(fsEngraved);
  glycine->SetMaxBondLeng(50);
  glycine->SetAtColor(1, clBlue);
  glycine->SetAtColor(5, clRed);

  Head(page, 5, 232, 290, "Naphthalene, atom numbers");
  TChemGraph* naphthalene = AddGraph(page, 5, 250, kNaphthalene, dmNumbers, status);
  naphthalene->SetFrameStyle(fsEmbossed);
  naphthalene->SetColorStructure(clBlack);
  naphthalene->SetColorBkg(RGB(250, 246, 230));

  Head(page, 303, 232, 290, "Pyridine, bold inverse nitrogen");
  TChemGraph* pyridine = AddGraph(page, 303, 250, kPyridine, dmHeteroOnly, status);
  pyridine->SetFrameStyle(fsSimple);
  pyridine->SetMaxBondLeng(40);
  // Walks the atoms from 1 and styles each atom of atomic number 7, combining the two visual flags
  // with |.
  for (int32_t i = 1; i <= pyridine->Structure().NAtoms(); ++i) {
    if (pyridine->Structure().GetAtNum(i) != 7) continue;
    pyridine->SetAtColor(i, clTeal);
    pyridine->SetVisAttrib(i, vaBold | vaInverse);
  }

  // A salt: the sodium ion is an atom without bonds, labelled in every mode.
  Head(page, 601, 232, 290, "Sodium acetate, skeleton: ions labelled");
  TChemGraph* acetate = AddGraph(page, 601, 250, kAcetate, dmSkeleton, status);
  CTElem sodium;
  sodium.AtNum = 11;
  sodium.AtWeight = 23;
  sodium.Charge = 1;
  // beside the charged oxygen, a bond length and a half away
  const TCTab& ac = acetate->Structure();
  // Atom 4 is at (0, 0) and atom 2 at (0.866, 0.5), so the bond is 1.0. The sodium goes to (−1.5,
  // 0), level with the oxygen. Coords and GetCoords index x and y from 1.
  const double bond =
      std::hypot(ac.GetCoords(2, 1) - ac.GetCoords(4, 1), ac.GetCoords(2, 2) - ac.GetCoords(4, 2));
  sodium.Coords[1] = static_cast<float>(ac.GetCoords(4, 1) - 1.5 * bond);
  sodium.Coords[2] = static_cast<float>(ac.GetCoords(4, 2));
  // Appended after the four acetate atoms, so the ion becomes atom 5, the index coloured purple
  // below.
  acetate->Structure().AddAtom(sodium);
  acetate->Structure().SetMolName("sodium acetate");
  acetate->SetMaxBondLeng(45);
  acetate->SetAtColor(4, clRed);
  acetate->SetAtColor(5, clPurple);

  // Formulas.
  Head(page, 5, 484, 400, "Molecular formulas");
  TFormulaRec rec;
  std::string text;
  // Each element becomes its symbol, its count and a space, in the order of rec, from index 1. If
  // the calculation fails, the text stays empty.
  if (caffeine->Structure().CalcMolecularFormula(rec))
    for (int32_t k = 1; k <= rec.NumAtoms; ++k)
      text += CElemSymb(rec.AtNum[k]) + std::to_string(rec.AtCnt[k]) + " ";
  TMolForm* fromTable = AddFormula(page, 5, 504, text, "caffeine, from its structure");
  char weights[80];
  // Both weights come from the formula control after it has parsed the text built above.
  std::snprintf(weights, sizeof weights, "weight %.3f, nominal %d", fromTable->ChemMolWgt(),
                fromTable->NominalMolWgt());
  // Placed 20 pixels under the caption at 508.
  Head(page, 183, 20 + 504, 260, weights, false);

  AddFormula(page, 5, 544, "13C6 H6", "benzene of carbon 13");
  TMolForm* always = AddFormula(page, 5, 584, "12C1 13C H4 O2", "every mass shown");
  always->SetIsotopeVis(ivAlways);
  always->SetAlignment(taLeftJustify);
  always->SetColorTxt(clNavy);

  AddFormula(page, 455, 504, "D2O", "heavy water, as D");
  TMolForm* h2 = AddFormula(page, 455, 544, "D2O", "the same, as hydrogen 2");
  // The same text, drawn once with D and once as hydrogen 2.
  h2->SetUseDeuterium(false);
  TMolForm* clear = AddFormula(page, 455, 584, "C6 H12 O6", "transparent over the page");
  clear->SetTransparent(true);
  clear->SetColorTxt(clMaroon);

  // The first formula with the exact mass of caffeine within 0.005 that
  // passes the valence check.
  TMolForm* found = AddFormula(page, 5, 624, "", "first match of mass 194.0804 +- 0.005");
  // Only entry 2 of the range is filled. It holds four elements by atomic number (6, 1, 7, 8),
  // their integer weights, and the counts 30, 60, 5 and 10.
  TFormulaRect3 range;
  const int z[] = {6, 1, 7, 8}, hi[] = {30, 60, 5, 10};
  range[2].NumAtoms = 4;
  for (int k = 1; k <= 4; ++k) {
    range[2].AtNum[k] = static_cast<uint8_t>(z[k - 1]);
    range[2].AtWgt[k] = static_cast<uint8_t>(IntAtWeight(z[k - 1]));
    range[2].AtCnt[k] = static_cast<uint8_t>(hi[k - 1]);
  }
  // Searches for the given mass ± 0.005 within the range, and the control shows the result.
  found->InitFindFormula(194.080376, 0.005, range);
  found->FindFormulaExactMass(true);
  found->SetColorBkg(RGB(220, 235, 255));

  TMolForm* typed = AddFormula(page, 455, 624, "C6H12O6 (as typed)", "shown as text");
  // Shows the string as typed, without parsing it as a formula.
  typed->SetShowAsText(true);
  typed->SetAlignment(taLeftJustify);
}

// The same page on a vector canvas: diagrams and formulas draw themselves
// there, captions are copied as pictures.
void DrawChemistryPage(TCanvas& c) {
  // Builds a fresh copy of the page on a temporary form, then visits its controls in creation
  // order. Each is drawn at its own offset: diagrams and formulas as vectors, everything else as
  // its painted picture.
  TForm form(nullptr);
  form.SetBounds(0, 0, kPageW, kPageH);
  BuildChemistryPage(form);
  c.Brush().SetColor(clBtnFace);
  c.FillRect({0, 0, kPageW, kPageH});
  for (int i = 0; i < form.ControlCount(); ++i) {
    TControl* ctl = form.Controls(i);
    c.SetViewportOrg(ctl->Left(), ctl->Top());
    if (auto* g = dynamic_cast<TChemGraph*>(ctl)) {
      g->DrawTo(c);
    } else if (auto* f = dynamic_cast<TMolForm*>(ctl)) {
      // The formula is repainted before drawing so that its height is settled.
      ctl->Repaint();  // settles the height
      f->DrawTo(c);
    } else {
      ctl->Repaint();
      c.Draw(0, 0, ctl->Picture());
    }
  }
  // Resets the origin so that callers get the canvas back unshifted.
  c.SetViewportOrg(0, 0);
}

gallery::Registrar registrar({"chemistry", "Structure diagrams and molecular formulas", kPageW,
                              kPageH, BuildChemistryPage, DrawChemistryPage});

}  // namespace
