// The molecular formula control: parsing, text forms, weights, drawing and
// the bounded formula search.
#include "vrx/chem/gui/MolForm.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "vrx/chem/Elements.h"

namespace vrx::chem {

namespace {

// Atomic numbers that the valence test and the deuterium rule compare against; kMaxCount is the
// largest value an entry's 8-bit count field holds.
constexpr int32_t kH = 1, kC = 6, kN = 7, kF = 9, kCl = 17, kBr = 35, kI = 53;
constexpr int32_t kMaxCount = 255;
// Digits beyond this are still read but no longer change the value, so that
// no run of digits can overflow; anything this large is refused anyway.
constexpr int64_t kDigitCap = 1'000'000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// Appends one decimal digit and saturates at kDigitCap: 999999 followed by '9' gives min(9999999,
// 1000000) = 1000000, which is still above every limit, so the part is refused.
int64_t AddDigit(int64_t v, char c) {
  return std::min(v * 10 + (c - '0'), kDigitCap);
}

// Compares the upper-cased letters with every element symbol from 1 to MaxElement, each
// upper-cased too, so case is ignored; letters that run together are matched as one symbol.
// Returns 0 for empty text, for four kept letters, or when nothing matches.
int32_t LookUpSymbol(const std::string& upper) {
  if (upper.empty() || upper.size() > 3) return 0;
  if (upper == "D") return kH;
  for (int32_t z = 1; z <= MaxElement; ++z) {
    std::string s = CElemSymb(z);
    for (char& c : s) c = Upper(c);
    if (s == upper) return z;
  }
  return 0;
}

// True when nothing from 1-based pos on is a letter or digit. Parse uses this to tell a text that
// ran out from one that stopped at an unreadable part.
bool OnlySeparators(const std::string& s, int32_t pos) {
  for (size_t i = static_cast<size_t>(std::max(pos, 1) - 1); i < s.size(); ++i)
    if (IsDigit(s[i]) || IsLetter(s[i])) return false;
  return true;
}

}  // namespace

bool ScanNextFormPart(const std::string& Text, int32_t& Pos, int32_t& Count, int32_t& Weight,
                      int32_t& AtNum) {
  // States are: before the part, in the mass digits, in separators after the mass, in the symbol
  // letters, in separators after the symbol, and in the count digits. "C6 H12" gives C with 6 and
  // stops on the blank. "13C H4" gives 13C with count 1, because a letter after the symbol's
  // separators ends the part. "C 6" still reads 6 as the count.
  enum State { Start, InMass, AfterMass, InSymbol, AfterSymbol, InCount };
  State st = Start;
  // -1 marks a mass or count that was not given.
  int64_t mass = -1, count = -1;
  std::string symbol;  // upper case; only its length matters beyond 3 letters
  if (Pos < 1) Pos = 1;
  size_t i = static_cast<size_t>(Pos) - 1;
  auto letter = [&](char c) {
    // Keeping a fourth letter is enough to make LookUpSymbol refuse a symbol that is too long.
    if (symbol.size() < 4) symbol += Upper(c);
  };
  bool ended = false;
  for (; i < Text.size() && !ended; ++i) {
    const char c = Text[i];
    const bool digit = IsDigit(c), alpha = IsLetter(c);
    switch (st) {
      case Start:
        if (digit) {
          mass = c - '0';
          st = InMass;
        } else if (alpha) {
          letter(c);
          st = InSymbol;
        }
        break;
      case InMass:
        if (digit) {
          mass = AddDigit(mass, c);
        } else if (alpha) {
          letter(c);
          st = InSymbol;
        } else {
          st = AfterMass;
        }
        break;
      case AfterMass:
        if (alpha) {
          letter(c);
          st = InSymbol;
        } else if (digit) {
          ended = true;
        }
        break;
      case InSymbol:
        if (alpha) {
          letter(c);
        } else if (digit) {
          count = c - '0';
          st = InCount;
        } else {
          st = AfterSymbol;
        }
        break;
      case AfterSymbol:
        if (digit) {
          count = c - '0';
          st = InCount;
        } else if (alpha) {
          ended = true;
        }
        break;
      case InCount:
        if (digit)
          count = AddDigit(count, c);
        else
          ended = true;
        break;
    }
    // Breaking here skips the loop's ++i. The ending character is therefore not consumed, and the
    // next call starts on it.
    if (ended) break;
  }
  // Pos is returned 1-based and clamped so it fits in int32_t.
  Pos = static_cast<int32_t>(std::min<size_t>(i, INT32_MAX - 1)) + 1;
  const int32_t z = LookUpSymbol(symbol);
  // This is also the result at the end of the text, where no letters are left; Parse then decides
  // with OnlySeparators.
  if (z == 0) return false;
  // An entry holds a mass number up to 999 and a count up to 255; a larger
  // one would be stored wrapped, so the part is refused.
  if (mass > TMolForm::MaxWeight || count > kMaxCount) return false;
  AtNum = z;
  // A given mass wins ("13C" gives 13). A bare "D" gives 2; otherwise the element's nominal mass
  // is used.
  Weight = mass >= 0 ? static_cast<int32_t>(mass) : (symbol == "D" ? 2 : IntAtWeight(z));
  Count = count >= 0 ? static_cast<int32_t>(count) : 1;
  return true;
}

// For example, AtNum 6, Weight 13 and Count 2 give "13C2" in mode 1 and "C2" otherwise. Hydrogen
// of mass 2 is "D" in both modes, so mode 1 writes "2D".
void ChemElem(int32_t AtNum, int32_t Weight, std::string& Text, int32_t Mode, int32_t Count) {
  Text.clear();
  if (AtNum < 1 || AtNum > MaxElement || Count < 1) return;
  const std::string S = AtNum == kH && Weight == 2 ? "D" : CElemSymb(AtNum);
  const std::string C = Count > 1 ? std::to_string(Count) : "";
  Text = Mode == 1 ? std::to_string(Weight) + S + C : S + C;
}

// ---- properties ----------------------------------------------------------------

TMolForm::TMolForm(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 120, 28);
  text_ = "H2O";
  // Parsing here makes the entries agree with the default text from the start.
  Parse(text_, false);
}

// A transparent control only invalidates, so that the parent is painted under it first. Otherwise
// it paints only when visible or at design time.
void TMolForm::Redraw() {
  if (transparent_) {
    Invalidate();
    return;
  }
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  Repaint();
}

// Values ordered after taCenter are ignored.
void TMolForm::SetAlignment(TAlignment v) {
  if (v <= taCenter) Set(alignment_, v);
}
// Unlike the Set-based setters, these two repaint even when the value is unchanged.
void TMolForm::SetColorBkg(TColor v) {
  colorBkg_ = v;
  Repaint();
}
void TMolForm::SetColorTxt(TColor v) {
  colorTxt_ = v;
  Repaint();
}
void TMolForm::SetIsotopeVis(TIsotVisib v) {
  if (v <= ivAlways) Set(isotopeVis_, v);
}
void TMolForm::SetShowAsText(bool v) {
  Set(showAsText_, v);
}
void TMolForm::SetTransparent(bool v) {
  Set(transparent_, v);
}
void TMolForm::SetUseDeuterium(bool v) {
  Set(useDeuterium_, v);
}

// The text is kept as given even when parsing stops early, so FormulaText can show it as typed.
void TMolForm::SetMolFormula(const std::string& v) {
  text_ = v;
  Parse(v, false);
  Redraw();
}

// Clears every entry, then appends one entry per part. Each successful scan consumes at least one
// letter, so Pos always advances and the loop ends.
bool TMolForm::Parse(const std::string& text, bool skipEmpty) {
  numAtoms_ = 0;
  for (Entry& e : entries_) e = Entry{};
  int32_t pos = 1;
  while (true) {
    const int32_t from = pos;
    int32_t count = 0, weight = 0, z = 0;
    if (!ScanNextFormPart(text, pos, count, weight, z)) return OnlySeparators(text, from);
    if (skipEmpty && count < 1) continue;
    if (numAtoms_ == MaxEntries) return false;  // a 21st part: cut off
    entries_[numAtoms_++] = {static_cast<uint8_t>(z), static_cast<uint16_t>(weight),
                             static_cast<uint8_t>(count)};
  }
}

// The entries are replaced even when only part of the text was read; FormulaText is left as it
// was.
bool TMolForm::ReadFromString(const std::string& Text) {
  const bool whole = Parse(Text, true);
  Redraw();
  return whole;
}

// Raising the count exposes the stored entries beyond the old count as they stand.
void TMolForm::SetNumAtoms(int32_t v) {
  if (v >= 1 && v <= MaxEntries) numAtoms_ = v;
}
int32_t TMolForm::AtNum(int32_t i) const {
  return i >= 1 && i <= numAtoms_ ? entries_[i - 1].atNum : 0;
}
void TMolForm::SetAtNum(int32_t i, int32_t v) {
  if (i >= 1 && i <= numAtoms_ && v >= 1 && v <= MaxElement)
    entries_[i - 1].atNum = static_cast<uint8_t>(v);
}
int32_t TMolForm::AtWgt(int32_t i) const {
  return i >= 1 && i <= numAtoms_ ? entries_[i - 1].weight : 0;
}
void TMolForm::SetAtWgt(int32_t i, int32_t v) {
  if (i >= 1 && i <= numAtoms_ && v >= 0 && v <= MaxWeight)
    entries_[i - 1].weight = static_cast<uint16_t>(v);
}
int32_t TMolForm::AtCnt(int32_t i) const {
  return i >= 1 && i <= numAtoms_ ? entries_[i - 1].count : 0;
}
void TMolForm::SetAtCnt(int32_t i, int32_t v) {
  if (i >= 1 && i <= numAtoms_ && v >= 0 && v <= kMaxCount)
    entries_[i - 1].count = static_cast<uint8_t>(v);
}

// In mode 1 with 12C and 16O, both with count 1: s becomes "12C ", then a "1" goes before its
// trailing blank to give "12C1 ", then "12C1 16O ". The last part needs no "1" because nothing
// follows it. Mode 0 parts start with letters, so no count is ever added there.
std::string TMolForm::AsString(int32_t Mode) const {
  std::string s, part;
  bool countPending = false;
  for (int32_t i = 0; i < numAtoms_; ++i) {
    ChemElem(entries_[i].atNum, entries_[i].weight, part, Mode, entries_[i].count);
    if (part.empty()) continue;
    // In the isotope form every part starts with a digit, which after a
    // blank would be read as the count of the part before: a count of 1
    // is then written out, so that the text reads back as it was.
    if (countPending) s.insert(s.size() - 1, "1");
    s += part + " ";
    countPending = Mode == 1 && entries_[i].count == 1;
  }
  return s;
}

// The isotope mass is ignored here, so 13C weighs as ordinary carbon.
double TMolForm::ChemMolWgt() const {
  double w = 0;
  for (int32_t i = 0; i < numAtoms_; ++i) w += ChemAtWeight(entries_[i].atNum) * entries_[i].count;
  return w;
}

int32_t TMolForm::NominalMolWgt() const {
  int32_t w = 0;
  // The mass is widened before multiplying; at most 20 x 999 x 255 fits in int32_t.
  for (int32_t i = 0; i < numAtoms_; ++i) w += int32_t{entries_[i].weight} * entries_[i].count;
  return w;
}

void TMolForm::Clear() {
  text_.clear();
  numAtoms_ = 0;
  for (Entry& e : entries_) e = Entry{};
  Redraw();
}

void TMolForm::ShowIt() {
  Redraw();
}

void TMolForm::Assign(const TPersistent& Source) {
  const auto* src = dynamic_cast<const TMolForm*>(&Source);
  if (!src) {
    TGraphicControl::Assign(Source);
    return;
  }
  // Self-assignment returns early, before anything is copied or redrawn.
  if (src == this) return;
  alignment_ = src->alignment_;
  colorBkg_ = src->colorBkg_;
  colorTxt_ = src->colorTxt_;
  numAtoms_ = src->numAtoms_;
  std::copy(std::begin(src->entries_), std::end(src->entries_), std::begin(entries_));
  text_ = src->text_;
  useDeuterium_ = src->useDeuterium_;
  showAsText_ = src->showAsText_;
  transparent_ = src->transparent_;
  isotopeVis_ = src->isotopeVis_;
  mass_ = src->mass_;
  tolerance_ = src->tolerance_;
  range_ = src->range_;
  // Copying work_ and searchOver_ lets the copy continue the same search.
  std::copy(std::begin(src->work_), std::end(src->work_), std::begin(work_));
  searchOver_ = src->searchOver_;
  Redraw();
}

void TMolForm::AssignTo(TPersistent& Dest) const {
  if (auto* d = dynamic_cast<TMolForm*>(&Dest)) {
    d->Assign(*this);
    return;
  }
  throw EConvertError("Cannot assign a formula to this object");
}

// ---- formula search ------------------------------------------------------------

void TMolForm::InitFindFormula(double Mass, double Tolerance, const TFormulaRect3& Range) {
  mass_ = Mass;
  tolerance_ = Tolerance;
  range_ = Range;
  const int32_t n = std::clamp(Range[2].NumAtoms, 0, MaxEntries);
  range_[2].NumAtoms = n;
  range_[1].NumAtoms = n;
  incomplete_ = false;
  lastSteps_ = 0;
  // No candidates at all: no elements, a range whose least count lies above
  // its greatest, or a target that no sum can meet.
  searchOver_ = n == 0 || !std::isfinite(Mass) || !std::isfinite(Tolerance);
  // The walk starts at the greatest counts. A least count above its greatest leaves nothing to
  // search.
  for (int32_t k = 1; k <= n; ++k) {
    work_[k - 1] = range_[2].AtCnt[k];
    if (range_[1].AtCnt[k] > range_[2].AtCnt[k]) searchOver_ = true;
  }
}

bool TMolForm::FindFormulaNominalMass(bool CheckValence) {
  return Find(false, CheckValence);
}

bool TMolForm::FindFormulaExactMass(bool CheckValence) {
  return Find(true, CheckValence);
}

bool TMolForm::Find(bool exact, bool checkValence) {
  incomplete_ = false;
  lastSteps_ = 0;
  if (searchOver_) return false;
  const int32_t n = range_[2].NumAtoms;
  // minSuffix[k] and maxSuffix[k] are the least and greatest mass that elements k..n-1 can add.
  // For C (12) 0..2 and H (1) 0..4, maxSuffix[0] = 28 and maxSuffix[1] = 4.
  double m[MaxEntries], minSuffix[MaxEntries + 1], maxSuffix[MaxEntries + 1];
  int32_t lo[MaxEntries], hi[MaxEntries];
  for (int32_t k = 0; k < n; ++k) {
    m[k] = exact ? ExactAtWeight(range_[2].AtNum[k + 1]) : range_[2].AtWgt[k + 1];
    lo[k] = range_[1].AtCnt[k + 1];
    hi[k] = range_[2].AtCnt[k + 1];
  }
  minSuffix[n] = maxSuffix[n] = 0;
  for (int32_t k = n - 1; k >= 0; --k) {
    minSuffix[k] = minSuffix[k + 1] + m[k] * lo[k];
    maxSuffix[k] = maxSuffix[k + 1] + m[k] * hi[k];
  }
  // Bounds of an acceptable sum; the slack keeps rounding in the sums from
  // skipping a candidate that the exact test below would take.
  const double target = exact ? mass_ : std::nearbyint(mass_);
  const double low = exact ? mass_ - tolerance_ : target,
               high = exact ? mass_ + tolerance_ : target;
  // Nominal sums are whole numbers, so a slack of 0.5 cannot admit a wrong integer.
  const double slack = exact ? 1e-9 * std::max(1.0, std::fabs(mass_)) : 0.5;
  // A negative tolerance makes low exceed high, which ends the search.
  if (low > high) {
    searchOver_ = true;
    return false;
  }
  // One step down, like an odometer, the last element counting fastest.
  auto step = [&] {
    for (int32_t k = n - 1; k >= 0; --k) {
      if (--work_[k] >= lo[k]) return;
      work_[k] = hi[k];
    }
    searchOver_ = true;
  };
  int64_t steps = 0;
  while (!searchOver_) {
    // work_ is left untouched, so the next call resumes at the same candidate.
    if (steps == MaxSearchSteps) {
      incomplete_ = true;
      lastSteps_ = steps;
      return false;
    }
    ++steps;
    // The first element whose counts so far leave the target out of reach
    // whatever the later elements do: everything below it is skipped.
    double sum = 0;
    // Target 14 with C 0..2 and H 0..4: {2,4} has 24 > 14.5 after C, so the search cuts there,
    // sets H to 0 and steps to {1,4}. That sum of 16 is cut at H, {1,3} is cut too, and {1,2}
    // (CH2) is accepted.
    int32_t cut = -1;
    for (int32_t k = 0; k < n; ++k) {
      sum += m[k] * work_[k];
      if (sum + minSuffix[k + 1] > high + slack || sum + maxSuffix[k + 1] < low - slack) {
        cut = k;
        break;
      }
    }
    if (cut >= 0) {
      for (int32_t k = cut + 1; k < n; ++k) work_[k] = lo[k];
      step();
      continue;
    }
    // The exact test needs a difference strictly below Tolerance. Whole-number masses sum exactly
    // in double, so equality works for the nominal test.
    bool accepted = exact ? std::fabs(sum - mass_) < tolerance_ : sum == target;
    if (accepted && checkValence) {
      int64_t halogenH = 0, c = 0, nitrogen = 0;
      for (int32_t k = 0; k < n; ++k) {
        const int32_t z = range_[2].AtNum[k + 1];
        if (z == kH || z == kF || z == kCl || z == kBr || z == kI) halogenH += work_[k];
        if (z == kC) c += work_[k];
        if (z == kN) nitrogen += work_[k];
      }
      // CH4 passes (4 <= 2 + 0 + 2); CH5 does not.
      accepted = halogenH <= 2 * c + nitrogen + 2;
    }
    if (accepted) {
      // Every element of the range becomes an entry, zero counts included. The weight is the
      // range's nominal mass even in an exact search.
      numAtoms_ = n;
      for (int32_t k = 0; k < n; ++k)
        entries_[k] = {range_[2].AtNum[k + 1], range_[2].AtWgt[k + 1],
                       static_cast<uint8_t>(work_[k])};
    }
    // Stepping before returning makes the next call start after this match.
    step();
    if (accepted) {
      lastSteps_ = steps;
      Redraw();
      return true;
    }
  }
  lastSteps_ = steps;
  return false;
}

// ---- drawing -------------------------------------------------------------------

int32_t TMolForm::SmallFontSize() {
  // Font size 10 gives lround(8) + 1 = 9.
  return static_cast<int32_t>(std::lround(Font().Size() * 0.8)) + 1;
}

void TMolForm::Paint() {
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  // The height follows the font: twice an "M" of the small size.
  TCanvas& probe = Canvas();
  probe.Font().Assign(Font());
  probe.Font().SetSize(SmallFontSize());
  const int32_t h = 2 * probe.TextHeight("M");
  // The height is set only when it differs from the current one.
  if (h > 0 && h != Height()) SetHeight(h);
  DrawTo(Canvas());
}

void TMolForm::DrawTo(TCanvas& c) {
  const int32_t W = Width(), H = Height();
  if (W <= 0 || H <= 0) return;
  const int32_t small = SmallFontSize();
  c.Pen().SetMode(pmCopy);
  c.Pen().SetStyle(psSolid);
  if (!transparent_) {
    c.Brush().SetColor(colorBkg_);
    c.FillRect({0, 0, W, H});
  } else if (c.IsRaster() && Parent()) {
    // What the parent shows under the control (drawn first when it is
    // due); only the text goes on top.
    Parent()->Update();
    c.CopyRect({0, 0, W, H}, Parent()->Picture().Canvas(), {Left(), Top(), Left() + W, Top() + H});
  }
  c.Brush().SetStyle(bsClear);

  struct Piece {
    std::string text;
    bool small;
    int32_t y;
  };
  std::vector<Piece> pieces;
  if (showAsText_) {
    pieces.push_back({text_, false, H / 5});
  } else {
    for (int32_t i = 0; i < numAtoms_; ++i) {
      const Entry& e = entries_[i];
      // Entries with a zero count stay in the formula but are not drawn.
      if (e.count == 0) continue;
      std::string symbol;
      // "D" already stands for the isotope, so no mass is drawn before it.
      if (useDeuterium_ && e.atNum == kH && e.weight == 2) {
        symbol = "D";
      } else {
        symbol = CElemSymb(e.atNum);
        const bool special = e.weight != IntAtWeight(e.atNum);
        // With ivSpecial, 13C differs from carbon's nominal mass, so a small "13" is drawn at the
        // top before "C".
        if (isotopeVis_ == ivAlways || (isotopeVis_ == ivSpecial && special))
          pieces.push_back({std::to_string(e.weight), true, 0});
      }
      pieces.push_back({symbol, false, H / 5});
      if (e.count > 1) pieces.push_back({std::to_string(e.count), true, H / 4 + small});
    }
  }
  auto useFont = [&](bool isSmall) {
    c.Font().Assign(Font());
    c.Font().SetColor(colorTxt_);
    if (isSmall) c.Font().SetSize(small);
  };
  // The total starts at 1 to match the one-pixel left margin that x starts with.
  int64_t drawn = 1;
  for (const Piece& p : pieces) {
    useFont(p.small);
    drawn += c.TextWidth(p.text);
  }
  int64_t x = 1;
  // With width 120 and 61 pixels of text, centring gives x = 1 + 29 = 30.
  if (alignment_ == taRightJustify)
    x += W - drawn;
  else if (alignment_ == taCenter)
    x += (W - drawn) / 2;
  for (const Piece& p : pieces) {
    useFont(p.small);
    // Clamping keeps the coordinate within int32_t range, however wide the text is.
    c.TextOut(static_cast<int32_t>(std::clamp<int64_t>(x, -(1 << 22), 1 << 22)), p.y, p.text);
    x += c.TextWidth(p.text);
  }
}

// Makes TMolForm available on the "VRX" palette page.
void RegisterMolForm() {
  vrx::RegisterComponents("VRX", {vrx::ComponentClass<TMolForm>("TMolForm")});
}

}  // namespace vrx::chem
