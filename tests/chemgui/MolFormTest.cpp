// The molecular formula control: parsing with its limits, text forms and
// weights, the formula search against a plain enumeration, its work bound,
// and the pixels of isotope masses, counts, alignment and transparency.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ChemGuiTestUtil.h"
#include "vrx/chem/Elements.h"
#include "vrx/chem/gui/MolForm.h"

namespace vrx::chem {
namespace {

using Form = testing::OnForm<TMolForm>;

struct Part {
  int z, weight, count;
  bool operator==(const Part&) const = default;
};
std::vector<Part> Entries(const TMolForm& f) {
  std::vector<Part> v;
  for (int i = 1; i <= f.NumAtoms(); ++i) v.push_back({f.AtNum(i), f.AtWgt(i), f.AtCnt(i)});
  return v;
}

// Each case runs on a fresh control, so entries left by an earlier case cannot leak in. The
// entries are checked even when reading stops early, which shows that the parts read before the
// stop are kept: for "C6 Xx2 O" the C6 stays.
TEST(MolFormParse, TextsToEntries) {
  struct Case {
    std::string text;
    std::vector<Part> entries;
    bool whole;  // ReadFromString took all of it
  };
  const Case cases[] = {
      {"C6 H12 O6", {{6, 12, 6}, {1, 1, 12}, {8, 16, 6}}, true},
      {"CO2", {{27, 59, 2}}, true},  // consecutive letters form one symbol
      {"D2O", {{1, 2, 2}, {8, 16, 1}}, true},
      {"13C H4", {{6, 13, 1}, {1, 1, 4}}, true},
      {"c6h6", {{6, 12, 6}, {1, 1, 6}}, true},
      {"C 6, 13 C.Cl", {{6, 12, 6}, {6, 13, 1}, {17, 35, 1}}, true},
      {"H2O,", {{1, 1, 2}, {8, 16, 1}}, true},
      {"", {}, true},
      {"C6 Xx2 O", {{6, 12, 6}}, false},  // reading stops at an unknown symbol
      {"12 13C", {}, false},              // a mass, then a digit: no symbol
      {"C255 H", {{6, 12, 255}, {1, 1, 1}}, true},
      {"H2 C256", {{1, 1, 2}}, false},  // a count must fit its byte
      {"C99999999999999999999", {}, false},
      {"999C", {{6, 999, 1}}, true},
      {"1000C", {}, false},
      {"C 1000", {}, false},  // a digit after the blank is still the count
      {"Fm Md", {{100, 257, 1}, {101, 257, 1}}, true},  // masses above 255 kept whole
      {"C0 H4", {{1, 1, 4}}, true},                     // empty parts left out
  };
  for (const Case& c : cases) {
    Form f;
    EXPECT_EQ(f.ctl->ReadFromString(c.text), c.whole) << c.text;
    EXPECT_EQ(Entries(*f.ctl), c.entries) << c.text;
  }
  // The property keeps parts with a count of 0, and the text as given.
  Form f;
  f.ctl->SetMolFormula("C0 H4");
  EXPECT_EQ(Entries(*f.ctl), (std::vector<Part>{{6, 12, 0}, {1, 1, 4}}));
  EXPECT_EQ(f.ctl->FormulaText(), "C0 H4");
  // MolFormula writes only the nonzero entries, each as mass, symbol and count with a trailing
  // blank, so the zero-count carbon is missing here while FormulaText returns the input unchanged.
  EXPECT_EQ(f.ctl->MolFormula(), "1H4 ");
}

// The text holds 25 parts, C1 to C25. Only the first 20 become entries, so entry 20 holds count 20
// and index 21 reads 0. ReadFromString reports false for the same text because it could not take
// all of it, and it still leaves 20 entries.
TEST(MolFormParse, CutAtTwentyEntries) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += "C" + std::to_string(i + 1) + " ";
  Form f;
  f.ctl->SetMolFormula(text);
  EXPECT_EQ(f.ctl->NumAtoms(), 20);
  EXPECT_EQ(f.ctl->AtCnt(20), 20);
  EXPECT_EQ(f.ctl->AtCnt(21), 0);
  EXPECT_FALSE(f.ctl->ReadFromString(text));
  EXPECT_EQ(f.ctl->NumAtoms(), 20);
}

TEST(MolFormParse, ScanLeavesPositionOnTheEndingCharacter) {
  const std::string s = "C6 13C, D2";
  // Positions count from 1. After each part, pos is left on the character that ended it: "C6"
  // stops at 3, the blank after it.
  int32_t pos = 1, count = 0, weight = 0, z = 0;
  ASSERT_TRUE(ScanNextFormPart(s, pos, count, weight, z));
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(count, 6);
  ASSERT_TRUE(ScanNextFormPart(s, pos, count, weight, z));
  EXPECT_EQ(pos, 9);  // the comma and blank ended nothing; 'D' did
  EXPECT_EQ(weight, 13);
  EXPECT_EQ(count, 1);
  ASSERT_TRUE(ScanNextFormPart(s, pos, count, weight, z));
  // The string has 10 characters, so 11 is one past its end, and the next call finds no part.
  EXPECT_EQ(pos, 11);
  EXPECT_EQ(z, 1);
  EXPECT_EQ(weight, 2);
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(ScanNextFormPart(s, pos, count, weight, z));
  pos = -5;
  EXPECT_TRUE(ScanNextFormPart(s, pos, count, weight, z)) << "a position below 1 reads from 1";
}

TEST(MolFormText, ElementTextsAndWeights) {
  struct Case {
    int z, weight, mode, count;
    std::string text;
  };
  const Case cases[] = {
      {6, 12, 0, 1, "C"},      {6, 13, 1, 1, "13C"}, {1, 2, 1, 2, "2D2"}, {1, 2, 0, 1, "D"},
      {17, 37, 1, 3, "37Cl3"}, {0, 12, 1, 1, ""},    {104, 1, 1, 1, ""},  {6, 12, 1, 0, ""},
  };
  for (const Case& c : cases) {
    // t starts as "x", so the checks show that ChemElem replaces the string rather than appending
    // to it. Mode 1 puts the mass in front of the symbol and mode 0 does not, so deuterium is "D"
    // in mode 0 but "2D2" in mode 1. Element 0, element 104 and count 0 all give an empty text.
    std::string t = "x";
    ChemElem(c.z, c.weight, t, c.mode, c.count);
    EXPECT_EQ(t, c.text);
  }
  Form f;
  EXPECT_EQ(f.ctl->MolFormula(), "1H2 16O ") << "water at creation";
  f.ctl->SetMolFormula("C6 H12 O6");
  EXPECT_EQ(f.ctl->MolFormula(), "12C6 1H12 16O6 ");
  EXPECT_EQ(f.ctl->AsString(0), "C6 H12 O6 ");
  // The nominal weight sums integer masses times counts: 6*12 + 12*1 + 6*16 = 72 + 12 + 96 = 180.
  EXPECT_EQ(f.ctl->NominalMolWgt(), 180);
  EXPECT_NEAR(f.ctl->ChemMolWgt(), 6 * 12.01115 + 12 * 1.00797 + 6 * 15.9994, 1e-9);
  f.ctl->SetMolFormula("13C D4");
  // Each entry's own mass counts here: 13 + 4*2 = 21. The chemical weight on the next line uses
  // the average weights of carbon and hydrogen instead.
  EXPECT_EQ(f.ctl->NominalMolWgt(), 21);
  EXPECT_NEAR(f.ctl->ChemMolWgt(), 12.01115 + 4 * 1.00797, 1e-9) << "isotopes not weighed";

  // The isotope form reads back to the same entries, also when a count of
  // 1 is followed by a mass.
  for (const char* text : {"C O", "13C O2 H", "C6 H12 O6", "D H O", "35Cl 37Cl"}) {
    // Each text is parsed, its isotope form is parsed again, and both must give the same entries.
    // "35Cl 37Cl" checks that two entries of one element with different masses stay apart.
    f.ctl->SetMolFormula(text);
    const auto entries = Entries(*f.ctl);
    f.ctl->SetMolFormula(f.ctl->MolFormula());
    EXPECT_EQ(Entries(*f.ctl), entries) << text << " as " << f.ctl->MolFormula();
  }
  f.ctl->SetMolFormula("C O");
  // Carbon's count of 1 is written out here, but the final oxygen's is not. AsString, on the next
  // line, drops both.
  EXPECT_EQ(f.ctl->MolFormula(), "12C1 16O ");
  EXPECT_EQ(f.ctl->AsString(0), "C O ");

  f.ctl->Clear();
  EXPECT_EQ(f.ctl->NumAtoms(), 0);
  EXPECT_EQ(f.ctl->MolFormula(), "");
  f.ctl->SetNumAtoms(21);
  f.ctl->SetNumAtoms(0);
  EXPECT_EQ(f.ctl->NumAtoms(), 0);
  f.ctl->SetNumAtoms(2);
  f.ctl->SetAtNum(1, 6);
  f.ctl->SetAtNum(2, 104);
  f.ctl->SetAtWgt(1, 1000);
  f.ctl->SetAtCnt(1, 256);
  f.ctl->SetAtCnt(3, 5);
  // None of the out-of-range values took effect: element 104, mass 1000, count 256 and index 3
  // past NumAtoms 2. Entry 1 therefore holds carbon with mass 0 and count 0, and entry 2 stays
  // empty.
  EXPECT_EQ(Entries(*f.ctl), (std::vector<Part>{{6, 0, 0}, {0, 0, 0}}));
}

// Ranges in the search's own record: elements with least and greatest counts.
struct Range {
  int z, lo, hi;
};
// Slot 1 of the record holds the least counts. Slot 2 holds the element numbers, integer masses
// and greatest counts, and only slot 2 gets NumAtoms. Element indices start at 1, like the
// control's entries. Every value is narrowed to uint8_t, so ranges must stay within 0..255.
TFormulaRect3 MakeRange(const std::vector<Range>& r) {
  TFormulaRect3 rr;
  rr[2].NumAtoms = int32_t(r.size());
  for (size_t k = 0; k < r.size(); ++k) {
    rr[1].AtCnt[int(k) + 1] = uint8_t(r[k].lo);
    rr[2].AtNum[int(k) + 1] = uint8_t(r[k].z);
    rr[2].AtWgt[int(k) + 1] = uint8_t(IntAtWeight(r[k].z));
    rr[2].AtCnt[int(k) + 1] = uint8_t(r[k].hi);
  }
  return rr;
}

// Every accepted candidate in the order of the search, by plain enumeration.
std::vector<std::vector<int>> Enumerate(const std::vector<Range>& r, double mass, double tol,
                                        bool exact, bool valence) {
  // Counters start at each greatest count and count down like an odometer, the last element moving
  // fastest. That is the order in which the search is expected to report its matches.
  std::vector<std::vector<int>> out;
  std::vector<int> c(r.size());
  for (size_t k = 0; k < r.size(); ++k) c[k] = r[k].hi;
  while (true) {
    double sum = 0;
    int hx = 0, carbon = 0, nitrogen = 0;
    for (size_t k = 0; k < r.size(); ++k) {
      sum += (exact ? ExactAtWeight(r[k].z) : IntAtWeight(r[k].z)) * c[k];
      if (r[k].z == 1 || r[k].z == 9 || r[k].z == 17 || r[k].z == 35 || r[k].z == 53) hx += c[k];
      if (r[k].z == 6) carbon += c[k];
      if (r[k].z == 7) nitrogen += c[k];
    }
    // Exact mode needs |sum - mass| < tol. Nominal mode needs the integer sum to equal the target
    // rounded to the nearest integer, so 180.4 looks for 180.
    bool ok = exact ? std::fabs(sum - mass) < tol : sum == std::nearbyint(mass);
    // hx counts hydrogen and halogens (atomic numbers 1, 9, 17, 35, 53). For example, C6 with 15
    // of them fails, since 15 > 2*6 + 0 + 2 = 14.
    if (ok && valence) ok = hx <= 2 * carbon + nitrogen + 2;
    if (ok) out.push_back(c);
    // The last counter is decremented. One that drops below its least count is reset to its
    // greatest, and the borrow moves one element left. When the first counter wraps too, k ends at
    // -1 and every combination has been seen.
    int k = int(r.size()) - 1;
    for (; k >= 0; --k) {
      if (--c[size_t(k)] >= r[size_t(k)].lo) break;
      c[size_t(k)] = r[size_t(k)].hi;
    }
    if (k < 0) return out;
  }
}

// Collects every match until the control returns false. Each match must list one entry per range
// element, zero counts included, and the search must end complete rather than be cut short by the
// step bound.
std::vector<std::vector<int>> Search(TMolForm& f, const std::vector<Range>& r, double mass,
                                     double tol, bool exact, bool valence) {
  f.InitFindFormula(mass, tol, MakeRange(r));
  std::vector<std::vector<int>> out;
  while (exact ? f.FindFormulaExactMass(valence) : f.FindFormulaNominalMass(valence)) {
    EXPECT_EQ(f.NumAtoms(), int(r.size()));
    std::vector<int> c;
    for (int i = 1; i <= f.NumAtoms(); ++i) c.push_back(f.AtCnt(i));
    out.push_back(c);
  }
  EXPECT_FALSE(f.LastSearchIncomplete());
  return out;
}

TEST(MolFormSearch, WaterFirstFromTheTop) {
  Form f;
  // Counting down from H4 and O2, H2O (2 + 16 = 18) is the first sum of 18 and the only one, so
  // the second call fails.
  f.ctl->InitFindFormula(18, 0, MakeRange({{1, 0, 4}, {8, 0, 2}}));
  ASSERT_TRUE(f.ctl->FindFormulaNominalMass(true));
  EXPECT_EQ(Entries(*f.ctl), (std::vector<Part>{{1, 1, 2}, {8, 16, 1}}));
  EXPECT_FALSE(f.ctl->FindFormulaNominalMass(true));
  EXPECT_FALSE(f.ctl->FindFormulaNominalMass(true)) << "an ended search stays ended";

  // A match keeps its zero counts as entries; the text leaves them out.
  f.ctl->InitFindFormula(16, 0, MakeRange({{6, 0, 1}, {1, 0, 4}, {8, 0, 1}}));
  // From the top, C1 H4 O1 gives 28, and the next candidate, C1 H4 O0, gives 16, so it is the
  // first match.
  ASSERT_TRUE(f.ctl->FindFormulaNominalMass(false));
  EXPECT_EQ(Entries(*f.ctl), (std::vector<Part>{{6, 12, 1}, {1, 1, 4}, {8, 16, 0}}));
  EXPECT_EQ(f.ctl->AsString(0), "C H4 ");
}

TEST(MolFormSearch, SameMatchesInSameOrderAsPlainEnumeration) {
  const std::vector<Range> r = {{6, 0, 15}, {1, 0, 25}, {7, 0, 4}, {8, 0, 6}, {17, 0, 1}};
  struct Case {
    double mass, tol;
    bool exact, valence;
  };
  // The ranges reach at most 15*12 + 25 + 4*14 + 6*16 + 35 = 392, so a target of 1e6 leaves both
  // lists empty.
  const Case cases[] = {
      {194.080376, 0.005, true, false},  // caffeine
      {194.080376, 0.02, true, true},   {180, 0, false, false},  {180.4, 0, false, true},
      {30.0106, 0.001, true, false},    {1e6, 0.5, true, false},  // out of reach
  };
  for (const Case& c : cases) {
    Form f;
    const auto want = Enumerate(r, c.mass, c.tol, c.exact, c.valence);
    EXPECT_EQ(Search(*f.ctl, r, c.mass, c.tol, c.exact, c.valence), want) << c.mass;
    // The reference must contain C8H10N4O2, so the comparison covers a known match and not two
    // empty lists.
    if (c.mass == 194.080376 && !c.valence) {
      EXPECT_NE(std::find(want.begin(), want.end(), std::vector<int>{8, 10, 4, 2, 0}), want.end());
    }
  }
}

TEST(MolFormSearch, EmptyAndUnreachableRanges) {
  Form f;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double mass, tol;
    std::vector<Range> r;
  };
  const Case cases[] = {
      {18, 0.1, {}},                          // no elements
      {18, 0.1, {{1, 3, 2}, {8, 0, 2}}},      // least count above greatest
      {nan, 0.1, {{1, 0, 4}}},                // no target
      {18.0106, -1, {{1, 0, 4}, {8, 0, 2}}},  // no tolerance
  };
  for (const Case& c : cases) {
    // N2 is set before each case, so the last check shows that a search finding nothing leaves the
    // entries as they were.
    f.ctl->SetMolFormula("N2");
    f.ctl->InitFindFormula(c.mass, c.tol, MakeRange(c.r));
    EXPECT_FALSE(f.ctl->FindFormulaExactMass(false));
    EXPECT_FALSE(f.ctl->LastSearchIncomplete());
    EXPECT_EQ(f.ctl->MolFormula(), "14N2 ") << "the formula stays";
  }
}

TEST(MolFormSearch, WorkPerCallIsBounded) {
  // Even masses only and an odd target: no match, and no partial sum shows
  // it, so nothing can be skipped.
  Form f;
  // The ranges allow 256^4, about 4.3e9, candidates. The call stops after exactly MaxSearchSteps
  // steps and marks the search incomplete instead of reporting no match.
  const std::vector<Range> r = {{6, 0, 255}, {8, 0, 255}, {16, 0, 255}, {14, 0, 255}};
  f.ctl->InitFindFormula(4001, 0, MakeRange(r));
  EXPECT_FALSE(f.ctl->FindFormulaNominalMass(false));
  EXPECT_TRUE(f.ctl->LastSearchIncomplete());
  EXPECT_EQ(f.ctl->LastSearchSteps(), TMolForm::MaxSearchSteps);
}

TEST(MolFormCopy, AssignTakesEntriesSettingsAndSearch) {
  Form a, b;
  const std::vector<Range> r = {{6, 0, 15}, {1, 0, 25}, {7, 0, 4}, {8, 0, 6}};
  a.ctl->SetIsotopeVis(ivAlways);
  a.ctl->SetAlignment(taLeftJustify);
  a.ctl->SetColorTxt(clRed);
  a.ctl->InitFindFormula(194.080376, 0.01, MakeRange(r));
  ASSERT_TRUE(a.ctl->FindFormulaExactMass(false));
  // Assign copies the entries, isotope visibility, alignment, text colour and the running search,
  // so both controls then go on to the same next match.
  b.ctl->Assign(*a.ctl);
  EXPECT_EQ(b.ctl->MolFormula(), a.ctl->MolFormula());
  EXPECT_EQ(b.ctl->IsotopeVis(), ivAlways);
  EXPECT_EQ(b.ctl->Alignment(), taLeftJustify);
  EXPECT_EQ(b.ctl->ColorTxt(), clRed);
  // Both go on with the same next match.
  ASSERT_TRUE(a.ctl->FindFormulaExactMass(false));
  ASSERT_TRUE(b.ctl->FindFormulaExactMass(false));
  EXPECT_EQ(b.ctl->MolFormula(), a.ctl->MolFormula());

  Form c;
  a.ctl->AssignTo(*c.ctl);
  EXPECT_EQ(c.ctl->MolFormula(), a.ctl->MolFormula());
  TFont font;
  // A font is refused both as the target of AssignTo and as the source of Assign.
  EXPECT_THROW(a.ctl->AssignTo(font), EConvertError);
  EXPECT_THROW(a.ctl->Assign(font), EConvertError);
}

// Ink columns and rows of the text colour.
struct Ink {
  // The box starts inverted, so the first ink pixel sets both ends of each axis. With no ink, n
  // stays 0.
  int n = 0, x1 = 1 << 30, x2 = -1, y1 = 1 << 30, y2 = -1;
};
Ink InkOf(Form& f, TColor c = clBlack) {
  Ink k;
  for (int y = 0; y < f.ctl->Height(); ++y)
    for (int x = 0; x < f.ctl->Width(); ++x)
      if (f.At(x, y) == ColorToRGB(c)) {
        ++k.n;
        k.x1 = std::min(k.x1, x);
        k.x2 = std::max(k.x2, x);
        k.y1 = std::min(k.y1, y);
        k.y2 = std::max(k.y2, y);
      }
  return k;
}

// Left justification keeps the start of the text fixed, so the rightmost ink column x2 grows with
// the drawn width and can be compared between formulas.
Ink Drawn(const std::string& formula, TIsotVisib vis, bool deuterium = true) {
  Form f;
  f.ctl->SetAlignment(taLeftJustify);
  f.ctl->SetIsotopeVis(vis);
  f.ctl->SetUseDeuterium(deuterium);
  f.ctl->SetMolFormula(formula);
  f.ctl->Repaint();
  return InkOf(f);
}

TEST(MolFormPaint, IsotopeMassesAndDeuterium) {
  const int plain = Drawn("12C", ivSpecial).x2;
  EXPECT_GT(Drawn("13C", ivSpecial).x2, plain + 4) << "a mass that differs is shown";
  EXPECT_EQ(Drawn("13C", ivNone).x2, plain);
  // ivAlways shows 12 even for plain carbon. "12" and "13" are both two digits, so the widths
  // match.
  EXPECT_EQ(Drawn("12C", ivAlways).x2, Drawn("13C", ivSpecial).x2);
  // A smaller y1 means the topmost ink is higher, since y grows downward.
  EXPECT_LT(Drawn("13C", ivSpecial).y1, Drawn("12C", ivSpecial).y1) << "raised";

  const Ink d = Drawn("D2O", ivSpecial);
  EXPECT_EQ(d.x2, Drawn("D2O", ivNone).x2) << "D carries no mass";
  EXPECT_GT(Drawn("D2O", ivSpecial, false).x2, d.x2) << "as hydrogen 2 it does";
  EXPECT_GT(Drawn("C6", ivNone).y2, Drawn("C", ivNone).y2) << "counts are lowered";
}

TEST(MolFormPaint, HeightFollowsFontAndAlignmentPlacesText) {
  Form f;
  f.ctl->SetMolFormula("C6H12O6");
  // Height 28 is asked for, but the next checks show the control sets its own height from the
  // font.
  f.ctl->SetBounds(0, 0, 200, 28);
  f.ctl->Repaint();
  TBitmap probe(10, 10);
  probe.Canvas().Font().Assign(f.ctl->Font());
  // The probe repeats the expected rule: the height is twice the height of "M" in a font of size
  // round(0.8 * size) + 1. A size of 10 gives 9.
  probe.Canvas().Font().SetSize(int(std::lround(f.ctl->Font().Size() * 0.8)) + 1);
  EXPECT_EQ(f.ctl->Height(), 2 * probe.Canvas().TextHeight("M"));

  f.ctl->SetAlignment(taLeftJustify);
  const Ink left = InkOf(f);
  EXPECT_LE(left.x1, 3);
  f.ctl->SetAlignment(taRightJustify);
  const Ink right = InkOf(f);
  EXPECT_GE(right.x2, 196);
  // The ink keeps the same width, so right alignment only shifts the text.
  EXPECT_EQ(right.x2 - right.x1, left.x2 - left.x1);
  f.ctl->SetAlignment(taCenter);
  const Ink centre = InkOf(f);
  EXPECT_NEAR(centre.x1, 200 - centre.x2, 3);
  // Every pixel is either the background colour that registration reports as the default or black
  // ink, so together they fill 200 times the height.
  EXPECT_EQ(f.Count(0xC0C0C0) + centre.n, 200 * f.ctl->Height()) << "text on the background";

  f.ctl->SetShowAsText(true);
  f.ctl->SetMolFormula("any text 123");
  EXPECT_GT(InkOf(f).n, 30);
}

TEST(MolFormPaint, TransparentShowsTheParentAroundTheText) {
  Form f;
  f.form.SetBounds(0, 0, 300, 100);
  f.form.SetColor(clYellow);
  f.ctl->SetBounds(20, 10, 120, 28);
  f.ctl->SetColorTxt(clBlue);
  f.ctl->SetTransparent(true);
  // The count is taken before the change, so the next check can show that no paint happened.
  const int paints = f.ctl->paints;
  f.ctl->SetMolFormula("C6 H6");
  EXPECT_EQ(f.ctl->paints, paints) << "transparent: invalidated, not painted at once";
  EXPECT_TRUE(f.ctl->NeedsPaint());
  TBitmap shot;
  f.form.PaintFormTo(shot);
  const int h = f.ctl->Height();
  // The control is 120 wide. Each of its pixels is the parent's yellow or the blue text, and none
  // is the control's own background.
  EXPECT_EQ(f.Count(clYellow) + f.Count(clBlue), 120 * h);
  EXPECT_GT(f.Count(clBlue), 20);
  EXPECT_EQ(f.Count(0xC0C0C0), 0);

  // Painted at once (a colour) before the parent was ever drawn: the
  // parent is drawn first, so its colour shows, not a blank bitmap.
  Form g;
  g.form.SetBounds(0, 0, 300, 100);
  g.form.SetColor(clYellow);
  g.ctl->SetTransparent(true);
  g.ctl->SetColorTxt(clBlue);
  // g's control was never resized, so 120 is the default width that the registration test also
  // checks.
  EXPECT_EQ(g.Count(clYellow) + g.Count(clBlue), 120 * g.ctl->Height());

  f.ctl->SetTransparent(false);
  f.form.PaintFormTo(shot);
  // Once opaque, the control covers the parent, and no yellow remains inside it.
  EXPECT_EQ(f.Count(clYellow), 0);
  const int before = f.ctl->paints;
  f.ctl->SetColorTxt(clBlue);
  EXPECT_EQ(f.ctl->paints, before + 1) << "colours always repaint";
  f.ctl->SetIsotopeVis(ivSpecial);
  EXPECT_EQ(f.ctl->paints, before + 1) << "an unchanged value does not";
}

TEST(MolFormPaint, ZeroSizeAndNoEntries) {
  Form f;
  f.ctl->SetBounds(0, 0, 0, 0);
  f.ctl->SetMolFormula("C6H6");
  f.ctl->Repaint();
  TBitmap b(50, 50);
  f.ctl->DrawTo(b.Canvas());
  EXPECT_EQ(ColorToRGB(b.Canvas().Pixels(10, 10)), ColorToRGB(clWhite)) << "nothing drawn";
  // After the resize, Clear leaves no entries, so the repaint draws no ink at all.
  f.ctl->SetBounds(0, 0, 80, 28);
  f.ctl->Clear();
  f.ctl->Repaint();
  EXPECT_EQ(InkOf(f).n, 0);
}

TEST(MolFormRegistration, OnPaletteVRX) {
  RegisterMolForm();
  // The registry is searched by class name. The object created must be a TMolForm, and its
  // defaults are checked.
  auto cls = FindComponentClass("TMolForm");
  ASSERT_TRUE(cls.has_value());
  TForm form(nullptr);
  auto made = cls->Create(&form);
  auto* m = dynamic_cast<TMolForm*>(made.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Width(), 120);
  EXPECT_EQ(m->Height(), 28);
  EXPECT_EQ(m->ColorBkg(), 0xC0C0C0u);
  EXPECT_EQ(m->IsotopeVis(), ivSpecial);
  EXPECT_TRUE(m->UseDeuterium());
  EXPECT_EQ(m->Alignment(), taCenter);
}

}  // namespace
}  // namespace vrx::chem
