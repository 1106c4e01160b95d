// The molecular formula: up to 20 entries of element, isotope mass number
// and count, read from text ("C6 H12 O6", "13C H4", "D2O"), drawn with
// subscript counts and superscript isotope masses, weighed, and found by a
// search over element count ranges for a given mass.
#pragma once

#include <cstdint>
#include <string>

#include "vrx/Export.h"
#include "vrx/chem/ConnectionTable.h"
#include "vrx/controls/ControlTypes.h"
#include "vrx/host/Controls.h"

VRX_API_BEGIN

namespace vrx::chem {

using controls::taCenter;
using controls::taLeftJustify;
using controls::TAlignment;
using controls::taRightJustify;

// When an isotope mass is written before its symbol: never, only when it
// differs from the element's nominal mass, always.
enum TIsotVisib : uint8_t { ivNone, ivSpecial, ivAlways };

// Element count ranges of a formula search: Range[1].AtCnt[k] is the least
// count of element k; Range[2] holds the elements (AtNum), their nominal
// masses (AtWgt) and the greatest counts (AtCnt); Range[2].NumAtoms is the
// number of elements.
using TFormulaRect3 = Array1<TFormulaRec, 2>;

// One part of a formula text from Pos (1-based) on: an optional isotope
// mass, a symbol (letters in either case; "D" is hydrogen of mass 2) and an
// optional count, separated by nothing or by blanks, commas or full stops
// (any other character that is not a letter or digit counts as a
// separator). Pos is left on the character that ended the part. False when
// the part has no symbol, an unknown one, or a mass or count beyond what an
// entry holds (mass 999, count 255). Weight is the given mass or the
// element's nominal mass; Count the given count or 1.
bool ScanNextFormPart(const std::string& Text, int32_t& Pos, int32_t& Count, int32_t& Weight,
                      int32_t& AtNum);

// The text of one entry: mode 1 writes the mass before the symbol; "D" for
// hydrogen of mass 2; the count after it when above 1. Empty for an atomic
// number outside 1..103 or a count below 1.
void ChemElem(int32_t AtNum, int32_t Weight, std::string& Text, int32_t Mode, int32_t Count);

// Redraw rule of the setters: a changed value repaints at once, or, with
// Transparent, invalidates so the parent is drawn under the control first.
class TMolForm : public vrx::TGraphicControl {
 public:
  static constexpr int32_t MaxEntries = MaxFormulaEntries;
  static constexpr int32_t MaxWeight = 999;

  explicit TMolForm(vrx::TComponent* AOwner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  // Both always repaint.
  TColor ColorBkg() const { return colorBkg_; }
  void SetColorBkg(TColor v);
  TColor ColorTxt() const { return colorTxt_; }
  void SetColorTxt(TColor v);
  TIsotVisib IsotopeVis() const { return isotopeVis_; }
  void SetIsotopeVis(TIsotVisib v);
  // Reading gives AsString(1); writing parses the text (see ScanNextFormPart)
  // up to its first part that cannot be read, at most 20 entries.
  std::string MolFormula() const { return AsString(1); }
  void SetMolFormula(const std::string& v);
  // The text given last to MolFormula, drawn as it stands.
  const std::string& FormulaText() const { return text_; }
  bool ShowAsText() const { return showAsText_; }
  void SetShowAsText(bool v);
  // Only the text is drawn; what the parent shows stays around it.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  // Hydrogen of mass 2 is written "D".
  bool UseDeuterium() const { return useDeuterium_; }
  void SetUseDeuterium(bool v);

  // Entries 1..NumAtoms; reads outside give 0, writes outside are ignored.
  // None of these repaint.
  int32_t NumAtoms() const { return numAtoms_; }
  void SetNumAtoms(int32_t v);  // 1..20 only
  int32_t AtNum(int32_t i) const;
  void SetAtNum(int32_t i, int32_t v);  // 1..103 only
  int32_t AtWgt(int32_t i) const;
  void SetAtWgt(int32_t i, int32_t v);  // 0..999 only
  int32_t AtCnt(int32_t i) const;
  void SetAtCnt(int32_t i, int32_t v);  // 0..255 only

  // Parses like MolFormula without keeping the text; parts with a count
  // below 1 are left out. True when the whole text was read.
  bool ReadFromString(const std::string& Text);
  // The entries with a count of 1 or more, each as ChemElem text followed by
  // a blank. In mode 1 a count of 1 is written out when another part
  // follows ("12C1 16O "), so that the text reads back to the same entries.
  std::string AsString(int32_t Mode) const;
  // Sum of chemical weight x count (isotopes not taken into account).
  double ChemMolWgt() const;
  // Sum of mass number x count.
  int32_t NominalMolWgt() const;
  void Clear();
  void ShowIt();

  // Copies another formula control's settings, entries and search state
  // (not the font) and redraws.
  void Assign(const vrx::TPersistent& Source) override;
  void AssignTo(vrx::TPersistent& Dest) const;

  // Formula search. InitFindFormula keeps the target and the ranges and
  // starts at the greatest counts; each Find call walks the candidates in
  // descending order (the last element counting fastest) and stops at the
  // next one whose mass matches: the nominal mass equal to round(Mass), or
  // the exact mass within Tolerance. With CheckValence a candidate also
  // needs H + F + Cl + Br + I <= 2 C + N + 2. A match becomes the formula
  // (zero counts included) and is drawn; false when no candidate is left.
  // Ranges whose counts cannot meet the mass are skipped whole, and one
  // call examines at most MaxSearchSteps candidates and skipped ranges:
  // then it returns false with LastSearchIncomplete() true, and the next
  // call goes on from there.
  static constexpr int64_t MaxSearchSteps = 20'000'000;
  void InitFindFormula(double Mass, double Tolerance, const TFormulaRect3& Range);
  bool FindFormulaNominalMass(bool CheckValence);
  bool FindFormulaExactMass(bool CheckValence);
  bool LastSearchIncomplete() const { return incomplete_; }
  // Candidates and skipped ranges examined by the last Find call.
  int64_t LastSearchSteps() const { return lastSteps_; }

  // Draws the formula at the size of the control onto any canvas.
  void DrawTo(vrx::TCanvas& canvas);

 protected:
  void Paint() override;

 private:
  struct Entry {
    uint8_t atNum = 0;
    uint16_t weight = 0;
    uint8_t count = 0;
    bool operator==(const Entry&) const = default;
  };
  template <class T>
  void Set(T& field, T v) {
    if (field == v) return;
    field = v;
    Redraw();
  }
  void Redraw();
  bool Parse(const std::string& text, bool skipEmpty);
  bool Find(bool exact, bool checkValence);
  int32_t SmallFontSize();

  TAlignment alignment_ = taCenter;
  TColor colorBkg_ = 0xC0C0C0, colorTxt_ = 0x000000;
  TIsotVisib isotopeVis_ = ivSpecial;
  bool showAsText_ = false, transparent_ = false, useDeuterium_ = true;
  std::string text_;
  int32_t numAtoms_ = 0;
  Entry entries_[MaxEntries];

  // search state
  double mass_ = 0, tolerance_ = 0.05;
  TFormulaRect3 range_;
  int32_t work_[MaxEntries] = {};
  bool searchOver_ = true, incomplete_ = false;
  int64_t lastSteps_ = 0;
};

// Registers TMolForm on the palette page "VRX".
void RegisterMolForm();

}  // namespace vrx::chem

VRX_API_END
