// The connection table of one molecule of at most 63 atoms: per atom its
// element, isotope mass, charge, flags, up to ten neighbours with their bond
// types and three coordinates; editing, geometry, perception (rings,
// topology attributes, implicit hydrogens, formula and weight, functional
// groups, substructure search).
//
// Atoms are numbered from 1; neighbour number 0 means "no atom". A bond
// between a and b is held twice, as b in a's list and a in b's list.
//
// Capacities are fixed: 63 atoms, 10 neighbours per atom, 100 rings per ring
// list, 20 formula entries. Nothing a caller or a file passes in can make
// the table write outside them:
// - atom numbers outside 1..NAtoms are ignored by setters (which then fire
//   no OnChange either) and answered with 0 by getters;
// - a neighbour number above 63 is refused wherever it could enter a list
//   (SetConnTo, SetAtomEntries, EnterConn and everything built on it);
// - an atom is never bonded to itself (MakeConnection returns false);
// - a ring list that is full takes no further ring;
// - the ring search and the substructure search run within a fixed work
//   budget, so that even graphs far denser than any molecule are answered
//   promptly; LastSearchIncomplete tells when a budget ran out.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "vrx/Export.h"
#include "vrx/host/Classes.h"
#include "vrx/host/TextFile.h"

VRX_API_BEGIN

namespace vrx::chem {

inline constexpr int32_t MaxAtoms = 63;
inline constexpr int32_t MaxConn = 10;
inline constexpr int32_t MaxRings = 100;
inline constexpr int32_t MaxFormulaEntries = 20;
inline constexpr int32_t MaxProps = 20;

// A fixed array addressed from 1 to N, as atoms, slots and rings are.
template <class T, int32_t N>
struct Array1 {
  std::array<T, N> items{};
  T& operator[](int32_t i) { return items[static_cast<size_t>(i - 1)]; }
  const T& operator[](int32_t i) const { return items[static_cast<size_t>(i - 1)]; }
  static constexpr int32_t Size() { return N; }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
  bool operator==(const Array1&) const = default;
};

// One atom entry.
struct CTElem {
  uint8_t AtNum = 0;     // atomic number, 0 = unset
  uint8_t AtWeight = 0;  // isotope mass number, 0 = unset
  uint8_t AtFlag = 0;    // free for the application; fragment joining keys on it
  uint8_t Attrib = 0;    // topology bits of CalcAttributes, 0 = not computed
  int8_t Charge = 0;
  Array1<uint8_t, MaxConn> ConnTo;   // neighbours; used slots first, 0 ends the list
  Array1<uint8_t, MaxConn> TypConn;  // 1 single, 2 double, 3 triple, 4 aromatic
  Array1<float, 3> Coords;           // x, y, z
  // Display word of the structure diagram: bits 0-25 own colour, bits
  // 28-30 a visual attribute, bit 31 set = no own colour.
  uint32_t DispInfo = 0x80000000u;
};

// Every field 0, DispInfo bit 31 alone.
void ClearCTElem(CTElem& e);

enum CoordUnitType { cuUnknown, cuPixel, cuNanoM, cuPicoM, cuAngstrom };

// Kinds of fragments counted by FragmentCount.
enum FrgType : uint8_t {
  NSglBnd,
  NCCSgl,
  NDblBnd,
  NCCDbl,
  NTrplBnd,
  NCCTrpl,
  NAroBnd,
  NBranch,
  XCnt,
  COOH,
  COO,
  NO2,
  AnyCO,
  AroCl,
  AroBr,
  AnyOH,
  PhOH,
  NH2,
  NHR,
  NR2,
  NCON,
  CN,
  CONR2,
  CHO,
  COX,
  AnySO,
  OCH3,
  NO,
  NNH2
};

// A molecular formula: NumAtoms entries of atomic number, isotope mass
// number and count.
struct TFormulaRec {
  int32_t NumAtoms = 0;
  Array1<uint8_t, MaxFormulaEntries> AtNum;
  Array1<uint8_t, MaxFormulaEntries> AtWgt;
  Array1<uint8_t, MaxFormulaEntries> AtCnt;
};

struct RingType {
  uint8_t Size = 0;
  Array1<uint8_t, MaxAtoms> Atoms;  // atom numbers in ring order
};

struct RingListType {
  int32_t NRings = 0;
  Array1<RingType, MaxRings> Ring;
};

struct AtListType {
  int32_t NAtoms = 0;
  Array1<int32_t, MaxAtoms> Atoms;
};

// A named property value; an empty name marks a free entry.
struct TPropItem {
  std::string Name;  // at most 15 characters
  double Value = 0;
};
using TPropRec = Array1<TPropItem, MaxProps>;

// True when all atoms of Ring occur together in one ring of Rings (a subset
// test, not an equality test).
bool RingInRingList(const RingType& Ring, const RingListType& Rings);

class TCTab : public TObject {
 public:
  TCTab();

  TNotifyEvent OnChange;
  // Calls OnChange with the table as sender when one is assigned.
  void Changed();

  int32_t NAtoms() const { return nAtoms_; }
  const std::string& MolName() const { return molName_; }
  void SetMolName(const std::string& Value) { molName_ = Value; }
  CoordUnitType CoordUnit() const { return coordUnit_; }
  void SetCoordUnit(CoordUnitType Value) { coordUnit_ = Value; }
  // The registry number as an integer (0 = none).
  int32_t CASNr() const { return casNr_; }
  // The registry number as text, "nnn-nn-n".
  std::string GetCASNr() const;
  // Parses the text like ConvertStrToCASNr and keeps the number only when
  // its check digit is right; fires OnChange either way.
  void SetCASNr(const std::string& Value);
  static bool CheckCASNr(int32_t n);

  // ---- atom access (i outside 1..NAtoms: getters 0, setters do nothing
  // and stay silent; any other setter call notifies) ----
  uint8_t GetAtNum(int32_t i) const;
  uint8_t GetAtWeight(int32_t i) const;
  uint8_t GetAtFlag(int32_t i) const;
  uint8_t GetAttrib(int32_t i) const;
  int8_t GetCharge(int32_t i) const;
  uint8_t GetConnTo(int32_t i, int32_t slot) const;
  uint8_t GetTypConn(int32_t i, int32_t slot) const;
  double GetCoords(int32_t i, int32_t axis) const;
  CTElem GetAtomEntries(int32_t i) const;
  // Stores only atomic numbers 1..103.
  void SetAtNum(int32_t i, uint8_t value);
  void SetAtWeight(int32_t i, uint8_t value);
  void SetAtFlag(int32_t i, uint8_t value);
  void SetAttrib(int32_t i, uint8_t value);
  void SetCharge(int32_t i, int8_t value);
  // No symmetric update; a neighbour number above 63 is refused.
  void SetConnTo(int32_t i, int32_t slot, uint8_t value);
  void SetTypConn(int32_t i, int32_t slot, uint8_t value);
  void SetCoords(int32_t i, int32_t axis, float value);
  // Replaces the whole entry, DispInfo included; slots naming a neighbour
  // above 63 are emptied.
  void SetAtomEntries(int32_t i, const CTElem& entry);

  // ---- counting and queries ----
  int32_t GetNBonds(int32_t i) const;
  // The largest neighbour count; AtomNo receives the first atom having it
  // (unchanged when no atom has a neighbour).
  int32_t MaxNBonds(int32_t& AtomNo) const;
  int32_t CheckConnect(int32_t a, int32_t b) const;
  int32_t AtomCount(int32_t element) const;
  bool ContainsUnconnectedAtom() const;
  // Bonds - atoms + 1 (bonds = half the sum of the neighbour counts).
  int32_t RingsInMolecule() const;
  bool GetCoordsPresent() const;
  // false: every coordinate becomes 0; true: nothing.
  void SetCoordsPresent(bool Value);
  // Mask of differences, 0 when equal: 1 atom count, 2 name (ignoring
  // case), 4 coordinate unit, 8 CAS number, then over all 63 entries 16
  // AtNum, 32 AtWeight, 64 AtFlag, 128 Attrib, 256 Charge, 512 x, 1024 y,
  // 2048 z, 4096 any neighbour, 8192 any bond type.
  uint16_t CompareWith(const TCTab& Other) const;

  // ---- editing ----
  void Clear();
  void ClearAttributes();
  // Appends an atom (false when 63 are held) and enters its neighbours
  // into its own list only.
  bool AddAtom(const CTElem& entry);
  // b into a's list with the type (replaced when b is there already). Does
  // nothing for a outside 1..NAtoms, b outside 1..63, a = b, or a full list.
  void EnterConn(int32_t a, int32_t b, uint8_t type);
  // Type > 0 bonds a and b both ways; type 0 removes their bond (true when
  // there was one). False for atoms outside 1..NAtoms or a = b.
  bool MakeConnection(int32_t a, int32_t b, uint8_t type);
  void MakeSymmetricConnections();
  // Removes atom k, joining its former neighbours to each other with the
  // bond types k had to them; the last atom takes number k.
  void DeleteAtom(int32_t k);
  void RemoveHydrogen();
  // Strips chains down to the ring systems and the links between them.
  void StripfromChains();
  int32_t FindNextEndAtom(int32_t start) const;
  void CopyFrom(const TCTab& Source);
  // Merges Frag, its atoms with a non-zero AtFlag standing for the atom of
  // this table with the same flag. False, and nothing changes, when such a
  // flag matches no atom or the new atoms would exceed 63.
  bool JoinFragment(const TCTab& Frag);
  // Appends Frag and bonds old and new atoms that share a non-zero AtFlag.
  // False, and nothing changes, when the sum would exceed 63.
  bool LinkFragment(const TCTab& Frag);

  // ---- geometry ----
  void CalcMolCenter(double& x, double& y, double& z) const;
  double CalcMolExtents(double& MinX, double& MinY, double& MaxX, double& MaxY, double& CenterX,
                        double& CenterY) const;
  int32_t FindAtomInBox(double x, double y, double z, double dx, double dy, double dz) const;
  void FindClosestAtom(double x, double y, double z, int32_t& AtomNo, double& Dist) const;
  // Turns the x-y projection of the molecule onto its principal axes (the
  // major axis becomes x); coordinates are rounded to integers and z
  // becomes 0. Nothing happens with fewer than two atoms.
  void RotateWithPCA();

  // ---- perception ----
  int32_t NrHAtoms(int32_t i) const;
  int32_t CalcMissingH() const;
  double CalcChemMolWeight() const;
  // False, Formula untouched, when more than 20 entries would be needed or
  // the hydrogen count does not fit its byte.
  bool CalcMolecularFormula(TFormulaRec& Formula) const;
  int32_t FragmentCode(int32_t i, int32_t& Outer) const;
  static std::string FragmentStr(int32_t code);
  int32_t FragmentCount(int32_t kind) const;
  bool SumForContained(const TCTab& Sub) const;
  void MatchAtomTemplate(int8_t Element, int8_t Bonds, const Array1<uint8_t, MaxConn>& Template,
                         AtListType& List) const;
  bool SearchSubStruc(const TCTab& Sub, Array1<uint8_t, MaxAtoms>& Hit, bool CompareBonds) const;

  // ---- rings (these leave AtFlag 0 on every atom) ----
  int32_t FindShortestRings(uint16_t StartAtom, RingListType& Rings);
  int32_t FindSSSR(RingListType& Rings);
  int32_t CalcAttributes();

  // ---- structure files (the file is open and positioned where the
  // structure begins; readers never raise, they answer false) ----
  // Clear-text table with the keyword "/CONTAB"; nothing for an empty table.
  void WriteToClearTextFile(TTextFile& F) const;
  bool ReadFromClearTextFile(TTextFile& F);
  // The older clear-text variant with the keyword "CTABG" after a "/".
  bool ReadFromClearTextFileCTABG(TTextFile& F);
  // The body of a "/CONTAB" table whose keyword has been consumed.
  bool ReadConnTabBody(TTextFile& F);
  // MDL connection table block: counts line, atom block, bond block.
  void WriteToMDLCTabFile(TTextFile& F) const;
  bool ReadFromMDLCTabFile(TTextFile& F);
  // MDL molfile: three header lines and the block.
  void WriteToMDLMolFile(TTextFile& F, const std::string& Initials, const std::string& ProgName,
                         int32_t RegNo, const std::string& Comment) const;
  bool ReadFromMDLMolFile(TTextFile& F);
  // One record of an SD file up to its "$$$$" line, with the CAS number
  // and the named property values among its data items.
  bool ReadFromMDLSDFile(TTextFile& F, TPropRec& Props);
  // Comma-separated neighbour list.
  void WriteToMolConnXFile(int32_t MolNo, TTextFile& F) const;

  // True when the last ring or substructure search stopped at its work
  // budget (graphs far denser than molecules); its answer is then partial.
  bool LastSearchIncomplete() const { return searchIncomplete_; }

 private:
  bool Valid(int32_t i) const { return i >= 1 && i <= nAtoms_; }
  CTElem& At(int32_t i) { return atoms_[i]; }
  const CTElem& At(int32_t i) const { return atoms_[i]; }
  void CompactList(CTElem& e);
  int32_t ShortestRingsBounded(int32_t S, RingListType& Rings, int64_t& budget);
  bool ReadClearTextBody(TTextFile& F, bool ctabg);
  void StoreMDLCoords(const double (*xyz)[3]);

  int32_t nAtoms_ = 0;
  std::string molName_;
  int32_t casNr_ = 0;
  CoordUnitType coordUnit_ = cuUnknown;
  Array1<CTElem, MaxAtoms> atoms_;
  mutable bool searchIncomplete_ = false;
};

}  // namespace vrx::chem

VRX_API_END
