/*
 * Holds a connection table: up to MaxAtoms numbered atoms, each with element, isotope weight,
 * flag, attribute bits, charge, coordinates and a 1-based list of bonded atom numbers with bond
 * types. A bond is stored as an entry in an atom's own list. EnterConn writes one side only, while
 * MakeConnection and MakeSymmetricConnections write both. Editing keeps atom numbers dense:
 * DeleteAtom moves the last atom into the gap and renumbers every reference to it. The perception
 * routines derive hydrogen counts, formula, weight and group counts from the lists, and the
 * per-atom setters report each edit through Changed to the optional OnChange callback.
 */
#include "vrx/chem/ConnectionTable.h"

#include <cmath>
#include <vector>

#include "vrx/chem/Elements.h"
#include "vrx/datastruct/StringRoutines.h"
#include "vrx/math/ArraySort.h"
#include "vrx/math/Matrix.h"
#include "vrx/math/Multivariate.h"

namespace vrx::chem {

void ClearCTElem(CTElem& e) {
  e = CTElem{};
}

namespace {

// Atomic numbers of the elements the perception code tests by name.
constexpr uint8_t kH = 1, kC = 6, kN = 7, kO = 8, kP = 15, kS = 16, kCl = 17, kBr = 35, kI = 53;

// Standard valences for implicit hydrogens; elements not listed have 0.
int32_t StdValence(uint8_t z) {
  switch (z) {
    case 1:   // H
    case 9:   // F
    case 17:  // Cl
    case 35:  // Br
    case 53:  // I
      return 1;
    case 5:   // B
    case 7:   // N
    case 15:  // P
      return 3;
    case 6:   // C
    case 14:  // Si
    case 32:  // Ge
      return 4;
    case 8:   // O
    case 16:  // S
      return 2;
    default:
      return 0;
  }
}

// Element index used by the fragment codes: H, B, C, N, O, F, Si, P, S, Cl,
// As, Br, Sn, I give 1..14; -1 for any other element.
int32_t FragElemIndex(uint8_t z) {
  static constexpr uint8_t kList[14] = {1, 5, 6, 7, 8, 9, 14, 15, 16, 17, 33, 35, 50, 53};
  for (int32_t k = 0; k < 14; ++k)
    if (kList[k] == z) return k + 1;
  return -1;
}

// Counts every non-zero entry of the whole list, not just those before the first empty slot.
// Nearly every degree test in this file goes through it.
int32_t CountSlots(const CTElem& e) {
  int32_t c = 0;
  for (uint8_t n : e.ConnTo)
    if (n != 0) ++c;
  return c;
}

// Only ASCII letters are folded, so two names that differ only in non-ASCII case still count as
// different.
bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t k = 0; k < a.size(); ++k)
    if (low(a[k]) != low(b[k])) return false;
  return true;
}

// Copies an entry's contents but not the display word, which stays with
// the slot it belongs to.
void CopyKeepingDisplay(CTElem& dst, const CTElem& src) {
  const uint32_t disp = dst.DispInfo;
  dst = src;
  dst.DispInfo = disp;
}

}  // namespace

TCTab::TCTab() = default;

void TCTab::Changed() {
  if (OnChange) OnChange(this);
}

std::string TCTab::GetCASNr() const {
  return FormatCASNr(casNr_);
}

void TCTab::SetCASNr(const std::string& Value) {
  int32_t n = casNr_;
  // When the text does not convert, the stored number stays as it was, but listeners are still
  // notified.
  if (ConvertStrToCASNr(datastruct::StripLTBlanks(Value), n)) casNr_ = n;
  Changed();
}

bool TCTab::CheckCASNr(int32_t n) {
  return chem::CheckCASNr(n);
}

// ---- atom access ----

uint8_t TCTab::GetAtNum(int32_t i) const {
  // Each getter returns 0 (or an empty entry) for an atom number outside the table, so callers can
  // probe freely.
  return Valid(i) ? At(i).AtNum : 0;
}
uint8_t TCTab::GetAtWeight(int32_t i) const {
  return Valid(i) ? At(i).AtWeight : 0;
}
uint8_t TCTab::GetAtFlag(int32_t i) const {
  return Valid(i) ? At(i).AtFlag : 0;
}
uint8_t TCTab::GetAttrib(int32_t i) const {
  return Valid(i) ? At(i).Attrib : 0;
}
int8_t TCTab::GetCharge(int32_t i) const {
  return Valid(i) ? At(i).Charge : 0;
}
uint8_t TCTab::GetConnTo(int32_t i, int32_t slot) const {
  return (Valid(i) && slot >= 1 && slot <= MaxConn) ? At(i).ConnTo[slot] : 0;
}
uint8_t TCTab::GetTypConn(int32_t i, int32_t slot) const {
  return (Valid(i) && slot >= 1 && slot <= MaxConn) ? At(i).TypConn[slot] : 0;
}
double TCTab::GetCoords(int32_t i, int32_t axis) const {
  return (Valid(i) && axis >= 1 && axis <= 3) ? At(i).Coords[axis] : 0.0;
}
CTElem TCTab::GetAtomEntries(int32_t i) const {
  return Valid(i) ? At(i) : CTElem{};
}

void TCTab::SetAtNum(int32_t i, uint8_t value) {
  if (!Valid(i)) return;
  // An atomic number outside 1..MaxElement leaves the atom unchanged, but Changed still fires.
  if (value >= 1 && value <= MaxElement) At(i).AtNum = value;
  Changed();
}
void TCTab::SetAtWeight(int32_t i, uint8_t value) {
  if (!Valid(i)) return;
  At(i).AtWeight = value;
  Changed();
}
void TCTab::SetAtFlag(int32_t i, uint8_t value) {
  if (!Valid(i)) return;
  At(i).AtFlag = value;
  Changed();
}
void TCTab::SetAttrib(int32_t i, uint8_t value) {
  if (!Valid(i)) return;
  At(i).Attrib = value;
  Changed();
}
void TCTab::SetCharge(int32_t i, int8_t value) {
  if (!Valid(i)) return;
  At(i).Charge = value;
  Changed();
}
void TCTab::SetConnTo(int32_t i, int32_t slot, uint8_t value) {
  if (!Valid(i)) return;
  // Writes one side of a bond only; the partner atom's list is not touched.
  if (slot >= 1 && slot <= MaxConn && value <= MaxAtoms) At(i).ConnTo[slot] = value;
  Changed();
}
void TCTab::SetTypConn(int32_t i, int32_t slot, uint8_t value) {
  if (!Valid(i)) return;
  if (slot >= 1 && slot <= MaxConn) At(i).TypConn[slot] = value;
  Changed();
}
void TCTab::SetCoords(int32_t i, int32_t axis, float value) {
  if (!Valid(i)) return;
  if (axis >= 1 && axis <= 3) At(i).Coords[axis] = value;
  Changed();
}
void TCTab::SetAtomEntries(int32_t i, const CTElem& entry) {
  if (!Valid(i)) return;
  CTElem& e = At(i);
  e = entry;
  // Slots naming an atom beyond MaxAtoms are emptied, type included, so later code indexing the
  // table by these numbers stays in range.
  for (int32_t s = 1; s <= MaxConn; ++s)
    if (e.ConnTo[s] > MaxAtoms) e.ConnTo[s] = e.TypConn[s] = 0;
  Changed();
}

// ---- counting and queries ----

int32_t TCTab::GetNBonds(int32_t i) const {
  return Valid(i) ? CountSlots(At(i)) : 0;
}

// Ties go to the lowest-numbered atom because the test is strict. If no atom has any bond, 0 is
// returned and AtomNo is left untouched.
int32_t TCTab::MaxNBonds(int32_t& AtomNo) const {
  int32_t best = 0;
  for (int32_t i = 1; i <= nAtoms_; ++i) {
    const int32_t c = CountSlots(At(i));
    if (c > best) {
      best = c;
      AtomNo = i;
    }
  }
  return best;
}

int32_t TCTab::CheckConnect(int32_t a, int32_t b) const {
  // Reads only a's side. It returns the bond type of the first slot naming b, or 0 if a does not
  // list b.
  if (!Valid(a) || b < 1) return 0;
  const CTElem& e = At(a);
  for (int32_t s = 1; s <= MaxConn; ++s)
    if (e.ConnTo[s] == b) return e.TypConn[s];
  return 0;
}

int32_t TCTab::AtomCount(int32_t element) const {
  int32_t c = 0;
  for (int32_t i = 1; i <= nAtoms_; ++i)
    if (At(i).AtNum == element) ++c;
  return c;
}

bool TCTab::ContainsUnconnectedAtom() const {
  for (int32_t i = 1; i <= nAtoms_; ++i)
    if (CountSlots(At(i)) == 0) return true;
  return false;
}

// Counts list entries halved, so each bond must appear on both sides. For benzene: 12 entries give
// 6 bonds, and 6 - 6 + 1 = 1 ring.
int32_t TCTab::RingsInMolecule() const {
  int32_t sum = 0;
  for (int32_t i = 1; i <= nAtoms_; ++i) sum += CountSlots(At(i));
  return sum / 2 - nAtoms_ + 1;
}

bool TCTab::GetCoordsPresent() const {
  for (int32_t i = 1; i <= nAtoms_; ++i)
    for (float c : At(i).Coords)
      if (c != 0) return true;
  return false;
}

void TCTab::SetCoordsPresent(bool Value) {
  // Passing true does nothing; only false clears every coordinate.
  if (Value) return;
  for (int32_t i = 1; i <= nAtoms_; ++i) At(i).Coords = {};
  Changed();
}

// Returns one bit per kind of difference: 1 atom count, 2 name, 4 unit, 8 CAS number, then
// 16..8192 for the per-atom fields. All MaxAtoms slots are compared, including those beyond the
// atom count.
uint16_t TCTab::CompareWith(const TCTab& Other) const {
  uint16_t m = 0;
  if (nAtoms_ != Other.nAtoms_) m |= 1;
  if (!SameTextIgnoringCase(molName_, Other.molName_)) m |= 2;
  if (coordUnit_ != Other.coordUnit_) m |= 4;
  if (casNr_ != Other.casNr_) m |= 8;
  for (int32_t i = 1; i <= MaxAtoms; ++i) {
    const CTElem& a = At(i);
    const CTElem& b = Other.At(i);
    if (a.AtNum != b.AtNum) m |= 16;
    if (a.AtWeight != b.AtWeight) m |= 32;
    if (a.AtFlag != b.AtFlag) m |= 64;
    if (a.Attrib != b.Attrib) m |= 128;
    if (a.Charge != b.Charge) m |= 256;
    if (a.Coords[1] != b.Coords[1]) m |= 512;
    if (a.Coords[2] != b.Coords[2]) m |= 1024;
    if (a.Coords[3] != b.Coords[3]) m |= 2048;
    if (a.ConnTo != b.ConnTo) m |= 4096;
    if (a.TypConn != b.TypConn) m |= 8192;
  }
  return m;
}

// ---- editing ----

void TCTab::Clear() {
  nAtoms_ = 0;
  molName_.clear();
  casNr_ = 0;
  coordUnit_ = cuUnknown;
  for (CTElem& e : atoms_) ClearCTElem(e);
}

void TCTab::ClearAttributes() {
  for (int32_t i = 1; i <= nAtoms_; ++i) At(i).Attrib = 0;
}

bool TCTab::AddAtom(const CTElem& entry) {
  // The new atom's bonds go only onto its own list through EnterConn. Self-bonds, numbers beyond
  // MaxAtoms and entries past a full list are dropped.
  if (nAtoms_ >= MaxAtoms) return false;
  ++nAtoms_;
  CTElem& e = At(nAtoms_);
  e.AtNum = entry.AtNum;
  e.AtWeight = entry.AtWeight;
  e.AtFlag = entry.AtFlag;
  e.Attrib = entry.Attrib;
  e.Charge = entry.Charge;
  e.Coords = entry.Coords;
  e.ConnTo = {};
  e.TypConn = {};
  for (int32_t s = 1; s <= MaxConn; ++s)
    if (entry.ConnTo[s] != 0) EnterConn(nAtoms_, entry.ConnTo[s], entry.TypConn[s]);
  return true;
}

void TCTab::EnterConn(int32_t a, int32_t b, uint8_t type) {
  // If b is already listed, only its bond type is rewritten, so no duplicate entry arises. If the
  // list is full, the call does nothing.
  if (!Valid(a) || b < 1 || b > MaxAtoms || a == b) return;
  CTElem& e = At(a);
  for (int32_t s = 1; s <= MaxConn; ++s)
    if (e.ConnTo[s] == b) {
      e.TypConn[s] = type;
      return;
    }
  for (int32_t s = 1; s <= MaxConn; ++s)
    if (e.ConnTo[s] == 0) {
      e.ConnTo[s] = static_cast<uint8_t>(b);
      e.TypConn[s] = type;
      return;
    }
}

namespace {

// Removes the first slot holding n and moves the later slots up.
bool RemoveNeighbour(CTElem& e, int32_t n) {
  for (int32_t s = 1; s <= MaxConn; ++s) {
    if (e.ConnTo[s] != n) continue;
    for (int32_t t = s; t < MaxConn; ++t) {
      e.ConnTo[t] = e.ConnTo[t + 1];
      e.TypConn[t] = e.TypConn[t + 1];
    }
    e.ConnTo[MaxConn] = e.TypConn[MaxConn] = 0;
    return true;
  }
  return false;
}

}  // namespace

bool TCTab::MakeConnection(int32_t a, int32_t b, uint8_t type) {
  if (!Valid(a) || !Valid(b) || a == b) return false;
  // A type of 0 means removal. The result is true if either side held the bond, so a one-sided
  // entry is also cleaned up.
  if (type != 0) {
    EnterConn(a, b, type);
    EnterConn(b, a, type);
    return true;
  }
  const bool ra = RemoveNeighbour(At(a), b);
  const bool rb = RemoveNeighbour(At(b), a);
  return ra || rb;
}

// When both atoms already list a pair, EnterConn only rewrites the type. The lower-numbered atom
// is processed first, so its type ends up on both sides.
void TCTab::MakeSymmetricConnections() {
  for (int32_t i = 1; i <= nAtoms_; ++i)
    for (int32_t s = 1; s <= MaxConn; ++s) {
      const uint8_t j = At(i).ConnTo[s];
      if (j != 0) EnterConn(j, i, At(i).TypConn[s]);
    }
}

// Drops repeated neighbours (keeping the first) and moves used slots first.
void TCTab::CompactList(CTElem& e) {
  CTElem out = e;
  out.ConnTo = {};
  out.TypConn = {};
  int32_t k = 0;
  for (int32_t s = 1; s <= MaxConn; ++s) {
    const uint8_t n = e.ConnTo[s];
    if (n == 0) continue;
    bool seen = false;
    for (int32_t t = 1; t <= k; ++t) seen = seen || out.ConnTo[t] == n;
    if (seen) continue;
    ++k;
    out.ConnTo[k] = n;
    out.TypConn[k] = e.TypConn[s];
  }
  e.ConnTo = out.ConnTo;
  e.TypConn = out.TypConn;
}

// Deleting k joins its neighbours to each other. Example: chain 1-2-3, delete 2: atom 1 gains 3
// and atom 3 gains 1. Atom 3 then moves to number 2, leaving the bond 1-2.
void TCTab::DeleteAtom(int32_t k) {
  if (!Valid(k)) return;
  const CTElem gone = At(k);
  for (int32_t i = 1; i <= nAtoms_; ++i) {
    if (i == k) continue;
    CTElem& e = At(i);
    bool held = false;
    for (int32_t s = 1; s <= MaxConn; ++s)
      if (e.ConnTo[s] == k) {
        e.ConnTo[s] = e.TypConn[s] = 0;
        held = true;
      }
    if (!held) continue;
    // The former neighbour takes over k's other bonds, in k's slot order,
    // as far as its list has room.
    for (int32_t s = 1; s <= MaxConn; ++s) {
      const uint8_t j = gone.ConnTo[s];
      if (j == 0 || j == i || j == k) continue;
      for (int32_t t = 1; t <= MaxConn; ++t)
        if (e.ConnTo[t] == 0) {
          e.ConnTo[t] = j;
          e.TypConn[t] = gone.TypConn[s];
          break;
        }
    }
  }
  const int32_t last = nAtoms_;
  if (k != last) {
    // Moving the last atom into slot k keeps the numbers dense. Every remaining list is then
    // rewritten from the old last number to k.
    CopyKeepingDisplay(At(k), At(last));
    for (int32_t i = 1; i < last; ++i)
      for (uint8_t& n : At(i).ConnTo)
        if (n == last) n = static_cast<uint8_t>(k);
  }
  ClearCTElem(At(last));
  --nAtoms_;
  // Takeovers can create duplicate entries and holes; compacting removes the duplicates and closes
  // the gaps.
  for (int32_t i = 1; i <= nAtoms_; ++i) CompactList(At(i));
}

void TCTab::RemoveHydrogen() {
  int32_t i = 1;
  while (i <= nAtoms_) {
    if (At(i).AtNum == kH)
      DeleteAtom(i);  // the last atom now stands at i and is examined next
    else
      ++i;
  }
}

// Repeatedly deletes atoms with exactly one bond until none is left, so chains and side branches
// are removed and only rings and the links between them remain. A plain chain shrinks to one atom,
// which the last line then removes.
void TCTab::StripfromChains() {
  bool deleted;
  do {
    deleted = false;
    int32_t i = 1;
    while (i <= nAtoms_) {
      // DeleteAtom places the former last atom at i, so i is not advanced and that atom is
      // examined next.
      if (CountSlots(At(i)) == 1) {
        DeleteAtom(i);
        deleted = true;
      } else {
        ++i;
      }
    }
  } while (deleted);
  if (nAtoms_ == 1) DeleteAtom(1);
}

int32_t TCTab::FindNextEndAtom(int32_t start) const {
  for (int32_t i = start < 1 ? 1 : start; i <= nAtoms_; ++i)
    if (CountSlots(At(i)) == 1) return i;
  return 0;
}

// Display words stay with their own slots, and all MaxAtoms slots are copied. Changed fires even
// when a table is copied onto itself.
void TCTab::CopyFrom(const TCTab& Source) {
  if (&Source != this) {
    nAtoms_ = Source.nAtoms_;
    molName_ = Source.molName_;
    coordUnit_ = Source.coordUnit_;
    casNr_ = Source.casNr_;
    for (int32_t i = 1; i <= MaxAtoms; ++i) CopyKeepingDisplay(At(i), Source.At(i));
  }
  Changed();
}

bool TCTab::JoinFragment(const TCTab& Frag) {
  // Frag may be this table; work from a copy of its atoms.
  const Array1<CTElem, MaxAtoms> fatoms = Frag.atoms_;
  const int32_t fn = Frag.nAtoms_;
  // Target number of each fragment atom: a flagged atom stands for the
  // highest-numbered atom here with the same flag; the others are new.
  std::array<int32_t, MaxAtoms + 1> target{};
  // Every lookup happens before any change. Each early false return therefore leaves the table
  // exactly as it was.
  int32_t next = nAtoms_;
  for (int32_t f = 1; f <= fn; ++f) {
    const uint8_t flag = fatoms[f].AtFlag;
    if (flag == 0) {
      target[f] = ++next;
      continue;
    }
    for (int32_t i = nAtoms_; i >= 1 && target[f] == 0; --i)
      if (At(i).AtFlag == flag) target[f] = i;
    if (target[f] == 0) return false;  // a key without a partner: no place for the atom
  }
  if (next > MaxAtoms) return false;
  for (int32_t f = 1; f <= fn; ++f) {
    CTElem e = fatoms[f];
    for (int32_t s = 1; s <= MaxConn; ++s) {
      const uint8_t n = e.ConnTo[s];
      // A fragment bond to a number outside the fragment is dropped along with its type.
      e.ConnTo[s] = (n >= 1 && n <= fn) ? static_cast<uint8_t>(target[n]) : 0;
      if (e.ConnTo[s] == 0) e.TypConn[s] = 0;
    }
    const int32_t t = target[f];
    // An existing partner atom takes the fragment atom's element, weight and charge but keeps its
    // own flag and attribute. Its bonds are merged in, not replaced.
    if (t <= nAtoms_) {
      CTElem& d = At(t);
      d.AtNum = e.AtNum;
      d.AtWeight = e.AtWeight;
      d.Charge = e.Charge;
      for (int32_t s = 1; s <= MaxConn; ++s)
        if (e.ConnTo[s] != 0) EnterConn(t, e.ConnTo[s], e.TypConn[s]);
    } else {
      AddAtom(e);
    }
  }
  return true;
}

// Appends a copy of Frag with numbers shifted past the current atoms, then adds a single bond
// (type 1) from each old flagged atom to every new atom with the same flag. AddAtom keeps the
// flags of the new atoms.
bool TCTab::LinkFragment(const TCTab& Frag) {
  const int32_t old = nAtoms_;
  const int32_t fn = Frag.nAtoms_;
  if (old + fn > MaxAtoms) return false;
  const Array1<CTElem, MaxAtoms> src = Frag.atoms_;  // Frag may be this table
  for (int32_t f = 1; f <= fn; ++f) {
    CTElem e = src[f];
    for (int32_t s = 1; s <= MaxConn; ++s) {
      const uint8_t n = e.ConnTo[s];
      // Unlike JoinFragment, bond types of dropped entries are kept here. AddAtom ignores them
      // because the number is 0.
      e.ConnTo[s] = (n >= 1 && n <= fn) ? static_cast<uint8_t>(n + old) : 0;
    }
    AddAtom(e);
  }
  for (int32_t i = 1; i <= old; ++i) {
    const uint8_t flag = At(i).AtFlag;
    if (flag == 0) continue;
    for (int32_t j = old + 1; j <= nAtoms_; ++j)
      if (At(j).AtFlag == flag) MakeConnection(i, j, 1);
  }
  return true;
}

// ---- geometry ----

void TCTab::CalcMolCenter(double& x, double& y, double& z) const {
  x = y = z = 0;
  if (nAtoms_ == 0) return;
  for (int32_t i = 1; i <= nAtoms_; ++i) {
    x += At(i).Coords[1];
    y += At(i).Coords[2];
    z += At(i).Coords[3];
  }
  x /= nAtoms_;
  y /= nAtoms_;
  z /= nAtoms_;
}

double TCTab::CalcMolExtents(double& MinX, double& MinY, double& MaxX, double& MaxY,
                             double& CenterX, double& CenterY) const {
  // With fewer than two atoms, a fixed default box of 1..10000 by 1..7000 is returned, together
  // with a bond length of 0.
  if (nAtoms_ <= 1) {
    MinX = 1;
    MaxX = 10000;
    MinY = 1;
    MaxY = 7000;
    CenterX = 5000;
    CenterY = 3500;
    return 0;
  }
  MinX = 10000;
  MinY = 7000;
  MaxX = MaxY = 0;
  double sx = 0, sy = 0, len = 0;
  int32_t entries = 0;
  for (int32_t i = 1; i <= nAtoms_; ++i) {
    const CTElem& e = At(i);
    const double x = e.Coords[1], y = e.Coords[2];
    if (x < MinX) MinX = x;
    if (x > MaxX) MaxX = x;
    if (y < MinY) MinY = y;
    if (y > MaxY) MaxY = y;
    sx += x;
    sy += y;
    for (uint8_t n : e.ConnTo) {
      if (n == 0) continue;
      len += std::hypot(x - At(n).Coords[1], y - At(n).Coords[2]);
      ++entries;
    }
  }
  CenterX = sx / nAtoms_;
  CenterY = sy / nAtoms_;
  // The mean length is taken over list entries. A two-sided bond counts twice, which does not
  // change the mean.
  return entries > 0 ? len / entries : 0;
}

int32_t TCTab::FindAtomInBox(double x, double y, double z, double dx, double dy, double dz) const {
  // Searching from the highest number down makes the most recently added atom win when several
  // fall inside the box. The result is -1 if none does.
  for (int32_t i = nAtoms_; i >= 1; --i) {
    const CTElem& e = At(i);
    if (std::fabs(x - e.Coords[1]) <= dx && std::fabs(y - e.Coords[2]) <= dy &&
        std::fabs(z - e.Coords[3]) <= dz)
      return i;
  }
  return -1;
}

void TCTab::FindClosestAtom(double x, double y, double z, int32_t& AtomNo, double& Dist) const {
  // On an empty table AtomNo stays 0 and Dist stays near the largest double. Ties keep the
  // lower-numbered atom.
  AtomNo = 0;
  Dist = 1.7e308;
  for (int32_t i = 1; i <= nAtoms_; ++i) {
    const CTElem& e = At(i);
    const double d =
        std::sqrt((x - e.Coords[1]) * (x - e.Coords[1]) + (y - e.Coords[2]) * (y - e.Coords[2]) +
                  (z - e.Coords[3]) * (z - e.Coords[3]));
    if (d < Dist) {
      Dist = d;
      AtomNo = i;
    }
  }
}

void TCTab::RotateWithPCA() {
  // Principal components of the x and y coordinates (z is zeroed so it takes
  // no part); the shared eigen result store holds the axes afterwards.
  math::TMatrix m(3, nAtoms_ > 0 ? nAtoms_ : 1);
  // Matrix rows are the three axes and columns are the atoms.
  for (int32_t j = 1; j <= nAtoms_; ++j) {
    for (int32_t k = 1; k <= 3; ++k) m.SetVal(k, j, At(j).Coords[k]);
    m.SetVal(3, j, 0);
  }
  // When there are no atoms or the components cannot be found, the coordinates are left unchanged.
  if (nAtoms_ < 1 || !math::CalcPrincComp(&m, 1, 3, 1, nAtoms_, 1)) return;
  for (int32_t j = 1; j <= nAtoms_; ++j) {
    CTElem& e = At(j);
    for (int32_t k = 1; k <= 3; ++k) {
      double sum = 0;
      for (int32_t r = 1; r <= 3; ++r) sum += math::GetEigenResult(k, r) * m.GetVal(r, j);
      // Rotated coordinates are rounded to whole numbers before being stored.
      e.Coords[k] = static_cast<float>(std::nearbyint(sum));
    }
  }
}

// ---- perception ----

int32_t TCTab::NrHAtoms(int32_t i) const {
  // Returns implicit hydrogens plus explicit H neighbours plus charge. For example, carbon with
  // two single bonds gives 4 - 2 = 2.
  if (!Valid(i)) return 0;
  const CTElem& e = At(i);
  if (e.AtNum == kH) return 0;
  int32_t h = 0, s = 0, a = 0;
  for (int32_t k = 1; k <= MaxConn; ++k) {
    const uint8_t n = e.ConnTo[k];
    if (n == 0) continue;
    if (At(n).AtNum == kH) ++h;
    const uint8_t t = e.TypConn[k];
    // Any aromatic bond counts as order 1 and adds a single extra unit through a. Carbon with two
    // aromatic bonds and one single bond gets 4 - 1 - 3 = 0.
    if (t == 4) {
      s += 1;
      a = 1;
    } else {
      s += t;
    }
  }
  const int32_t v = StdValence(e.AtNum);
  if (v > a + s) return v - a - s + h + e.Charge;
  if (e.AtNum == kN) {
    for (int32_t k = 1; k <= MaxConn; ++k) {
      const uint8_t n = e.ConnTo[k];
      // Nitrogen triple-bonded to a carbon that has no other bond returns -1.
      if (n != 0 && e.TypConn[k] == 3 && At(n).AtNum == kC && CountSlots(At(n)) == 1) return -1;
    }
  }
  // Phosphorus with bond orders summing to 4 gets one extra hydrogen on top of its explicit ones.
  if (e.AtNum == kP && s == 4) return h + 1;
  return h;
}

// Explicit H atoms return 0 themselves but are counted through their heavy neighbours' h. Each one
// is therefore counted once, and the weight and formula below skip H atoms.
int32_t TCTab::CalcMissingH() const {
  int32_t sum = 0;
  for (int32_t i = 1; i <= nAtoms_; ++i) sum += NrHAtoms(i);
  return sum;
}

double TCTab::CalcChemMolWeight() const {
  double w = CalcMissingH() * ChemAtWeight(kH);
  for (int32_t i = 1; i <= nAtoms_; ++i)
    if (At(i).AtNum != kH) w += ChemAtWeight(At(i).AtNum);
  return w;
}

bool TCTab::CalcMolecularFormula(TFormulaRec& Formula) const {
  struct Entry {
    uint8_t el, iso;
    int32_t count;
  };
  Entry work[MaxFormulaEntries];
  int32_t nw = 0;
  const int32_t missing = CalcMissingH();
  // The guard keeps the hydrogen count within the byte it is later stored in.
  if (missing > 255) return false;  // the count is a byte
  if (missing > 0) work[nw++] = {kH, 1, missing};
  for (int32_t i = 1; i <= nAtoms_; ++i) {
    const CTElem& e = At(i);
    if (e.AtNum == kH) continue;
    int32_t k = 0;
    while (k < nw && !(work[k].el == e.AtNum && work[k].iso == e.AtWeight)) ++k;
    if (k == nw) {
      if (nw == MaxFormulaEntries) return false;
      work[nw++] = {e.AtNum, e.AtWeight, 0};
    }
    ++work[k].count;
  }
  // Output order: C, H, N, O, S, P, F, Cl, Br, I, then any other element in the order it first
  // appeared.
  static constexpr uint8_t kOrder[10] = {kC, kH, kN, kO, kS, kP, 9, kCl, kBr, kI};
  Formula.NumAtoms = 0;
  auto put = [&](const Entry& w) {
    ++Formula.NumAtoms;
    Formula.AtNum[Formula.NumAtoms] = w.el;
    Formula.AtWgt[Formula.NumAtoms] = w.iso;
    Formula.AtCnt[Formula.NumAtoms] = static_cast<uint8_t>(w.count);
  };
  for (uint8_t el : kOrder)
    for (int32_t k = 0; k < nw; ++k)
      if (work[k].el == el) put(work[k]);
  for (int32_t k = 0; k < nw; ++k) {
    bool ordered = false;
    for (uint8_t el : kOrder) ordered = ordered || work[k].el == el;
    if (!ordered) put(work[k]);
  }
  return true;
}

// Packs an atom and its neighbours into one integer. The atom's own index sits in bits 0..3, and
// each neighbour group (bond type mod 4, plus 4 times the element index) takes 6 bits from bit 4
// up. Example: carbon (3) with a single bond to O (5): 1 + 20 = 21, and 3 + (21 << 4) = 339.
int32_t TCTab::FragmentCode(int32_t i, int32_t& Outer) const {
  Outer = 0;
  if (!Valid(i)) return -1;
  const CTElem& e = At(i);
  const int32_t own = FragElemIndex(e.AtNum);
  if (own < 0) return -1;
  // More than four bonds is refused with -2, since only four neighbour groups fit. Any unlisted
  // element gives -1.
  if (CountSlots(e) > 4) return -2;
  int32_t vals[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int32_t nn = 0;
  for (int32_t k = 1; k <= MaxConn; ++k) {
    const uint8_t n = e.ConnTo[k];
    if (n == 0) continue;
    const int32_t ix = FragElemIndex(At(n).AtNum);
    if (ix < 0) return -1;
    vals[nn++] = (e.TypConn[k] % 4) + 4 * ix;
    // Outer sums the neighbours' other bonds, that is, the atoms two steps away.
    Outer += CountSlots(At(n)) - 1;
  }
  math::SortArray(vals, 8, math::inum, false);
  int32_t code = own;
  for (int32_t k = 1; k <= nn; ++k) code += vals[k - 1] << (6 * k - 2);
  return code;
}

std::string TCTab::FragmentStr(int32_t code) {
  if (code < 0) return "ERROR";
  static constexpr const char* kSym[16] = {"",  "H", "B",  "C",  "N",  "O",  "F", "Si",
                                           "P", "S", "Cl", "As", "Br", "Sn", "I", "RR"};
  // Aromatic type 4 gives 0 after mod 4, which is why index 0 prints "4".
  static constexpr const char* kBond[4] = {"4", "1", "2", "3"};
  std::string s = kSym[code & 15];
  for (int32_t k = 0; k < 4; ++k) {
    // Reverses FragmentCode: 339 gives "C", then group 21 gives bond "1" and element "O", so the
    // result is "C1O".
    const int32_t g = (code >> (4 + 6 * k)) & 63;
    if (g == 0) continue;
    s += kBond[g & 3];
    s += kSym[g >> 2];
  }
  return s;
}

int32_t TCTab::FragmentCount(int32_t kind) const {
  if (kind < 0 || kind > NNH2) return 0;
  auto el = [&](int32_t n) { return At(n).AtNum; };
  auto deg = [&](int32_t n) { return CountSlots(At(n)); };
  // Calls f(neighbour, bond type) for each neighbour of atom i.
  auto each = [&](int32_t i, auto&& f) {
    const CTElem& e = At(i);
    for (int32_t k = 1; k <= MaxConn; ++k)
      if (e.ConnTo[k] != 0)
        f(static_cast<int32_t>(e.ConnTo[k]), static_cast<int32_t>(e.TypConn[k]));
  };
  auto countNb = [&](int32_t i, auto&& pred) {
    int32_t c = 0;
    each(i, [&](int32_t n, int32_t t) {
      if (pred(n, t)) ++c;
    });
    return c;
  };
  auto hasAromatic = [&](int32_t i) {
    return countNb(i, [](int32_t, int32_t t) { return t == 4; }) > 0;
  };
  auto dblO = [&](int32_t i) {
    return countNb(i, [&](int32_t n, int32_t t) { return t == 2 && el(n) == kO; });
  };

  int32_t c = 0;
  auto bondsOfType = [&](int32_t type, bool ccOnly) {
    int32_t entries = 0;
    for (int32_t i = 1; i <= nAtoms_; ++i)
      if (!ccOnly || el(i) == kC)
        entries +=
            countNb(i, [&](int32_t n, int32_t t) { return t == type && (!ccOnly || el(n) == kC); });
    // Each bond is seen from both ends, so the entries are halved. Ethene C=C lists type 2 twice,
    // which gives 1.
    return entries / 2;
  };
  switch (kind) {
    case NSglBnd:
      return bondsOfType(1, false);
    case NDblBnd:
      return bondsOfType(2, false);
    case NTrplBnd:
      return bondsOfType(3, false);
    case NAroBnd:
      return bondsOfType(4, false);
    case NCCSgl:
      return bondsOfType(1, true);
    case NCCDbl:
      return bondsOfType(2, true);
    case NCCTrpl:
      return bondsOfType(3, true);
    default:
      break;
  }
  for (int32_t i = 1; i <= nAtoms_; ++i) {
    const uint8_t z = el(i);
    const int32_t d = deg(i);
    bool hit = false;
    switch (kind) {
      case NBranch:
        hit = d > 2;
        break;
      case XCnt:
        hit = z == kCl || z == kBr;
        break;
      case COOH:
      case COO:
        hit = z == kC && d == 3 && dblO(i) > 0 &&
              countNb(i, [&](int32_t n, int32_t t) {
                return t == 1 && el(n) == kO && (kind == COOH ? deg(n) == 1 : deg(n) > 1);
              }) > 0;
        break;
      case NO2: {
        if (z != kN || d != 3) break;
        const int32_t dbl = dblO(i);
        const int32_t sgl = countNb(i, [&](int32_t n, int32_t t) { return t == 1 && el(n) == kO; });
        // A nitro nitrogen qualifies with two double-bonded oxygens, or with one double and one
        // single oxygen when the charge field is 3.
        hit = dbl >= 2 || (dbl == 1 && sgl >= 1 && At(i).Charge == 3);
        break;
      }
      case AnyCO:
        hit = z == kC && d <= 3 && dblO(i) > 0;
        break;
      case AroCl:
      case AroBr:
        hit = z == (kind == AroCl ? kCl : kBr) &&
              countNb(i, [&](int32_t n, int32_t) { return hasAromatic(n); }) > 0;
        break;
      case AnyOH:
      case PhOH:
        if (z != kO || d != 1) break;
        each(i, [&](int32_t n, int32_t t) {
          if (t == 1 && (kind == AnyOH || (el(n) == kC && hasAromatic(n)))) hit = true;
        });
        break;
      case NH2:
      case NHR:
      case NR2: {
        if (z != kN) break;
        bool amide = false;
        const int32_t sgl = countNb(i, [&](int32_t n, int32_t t) {
          if (t != 1 || el(n) == kN) return false;
          // A single-bonded carbon neighbour carrying a double-bonded oxygen marks the nitrogen as
          // an amide and excludes it. Single bonds to other nitrogens are not counted.
          if (el(n) == kC && dblO(n) > 0) amide = true;
          return true;
        });
        hit = !amide && sgl == (kind == NH2 ? 1 : kind == NHR ? 2 : 3);
        break;
      }
      case NCON:
      case CONR2: {
        if (z != kC || d != 3 || dblO(i) == 0) break;
        const int32_t nN = countNb(i, [&](int32_t n, int32_t t) { return t == 1 && el(n) == kN; });
        hit = nN == (kind == NCON ? 2 : 1);
        break;
      }
      case CN:
        hit = z == kC && d == 2 &&
              countNb(i, [&](int32_t n, int32_t t) { return t == 3 && el(n) == kN; }) > 0;
        break;
      case CHO:
        // Only the first two slots are checked for a pair of double bonds, so this relies on the
        // entries being compacted to the front.
        hit = z == kC && d <= 2 && dblO(i) > 0 && !(At(i).TypConn[1] == 2 && At(i).TypConn[2] == 2);
        break;
      case COX:
        hit = z == kC && d <= 3 && dblO(i) > 0 && countNb(i, [&](int32_t n, int32_t) {
                                                    return el(n) == kCl || el(n) == kBr ||
                                                           el(n) == kI;
                                                  }) > 0;
        break;
      case AnySO:
        hit = z == kS && d <= 3 && dblO(i) > 0;
        break;
      case OCH3:
        hit = z == kO && d == 2 &&
              countNb(i, [&](int32_t n, int32_t) { return el(n) == kC && deg(n) == 1; }) > 0;
        break;
      case NO:
        hit = z == kN && d == 2 && dblO(i) > 0;
        break;
      case NNH2:
        hit = z == kN && d == 2 && countNb(i, [&](int32_t n, int32_t t) {
                                     return t == 1 && el(n) == kN && deg(n) == 1;
                                   }) > 0;
        break;
      default:
        break;
    }
    if (hit) ++c;
  }
  return c;
}

bool TCTab::SumForContained(const TCTab& Sub) const {
  // A quick rejection test used before substructure search: the fragment can fit only if it has no
  // more atoms of any element than this table.
  if (Sub.nAtoms_ > nAtoms_) return false;
  // Tallied over every atomic number a byte can hold, so no element is
  // ever left out of the comparison.
  std::array<int32_t, 256> here{}, there{};
  for (int32_t i = 1; i <= nAtoms_; ++i) ++here[At(i).AtNum];
  for (int32_t i = 1; i <= Sub.nAtoms_; ++i) ++there[Sub.At(i).AtNum];
  for (size_t z = 0; z < 256; ++z)
    if (there[z] > here[z]) return false;
  return true;
}

void TCTab::MatchAtomTemplate(int8_t Element, int8_t Bonds,
                              const Array1<uint8_t, MaxConn>& Template, AtListType& List) const {
  // The template is a multiset of bond types: an atom passes when each
  // non-zero entry can be paired with a bond of that type of its own, no
  // bond serving two entries.
  std::array<int32_t, 256> need{};
  for (uint8_t t : Template)
    if (t != 0) ++need[t];
  List.NAtoms = 0;
  for (int32_t i = 1; i <= nAtoms_; ++i) {
    const CTElem& e = At(i);
    // A positive Element requires that element, a negative one excludes it, and 0 accepts any.
    // Bonds works the same way on the slot count.
    if (Element > 0 && e.AtNum != Element) continue;
    if (Element < 0 && e.AtNum == -Element) continue;
    const int32_t d = CountSlots(e);
    if (Bonds > 0 && d != Bonds) continue;
    if (Bonds < 0 && d == -Bonds) continue;
    std::array<int32_t, 256> have{};
    for (int32_t k = 1; k <= MaxConn; ++k)
      if (e.ConnTo[k] != 0) ++have[e.TypConn[k]];
    bool ok = true;
    // Template {1,1,2} needs two single bonds and one double bond. An atom with 1,1,1,2 passes;
    // one with 1,2,2 fails. Type 0 entries are never required.
    for (size_t t = 1; t < 256 && ok; ++t) ok = have[t] >= need[t];
    if (!ok) continue;
    ++List.NAtoms;
    List.Atoms[List.NAtoms] = i;
  }
}

}  // namespace vrx::chem
