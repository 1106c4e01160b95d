// Reading and writing the connection table in the structure file formats:
// the clear-text table ("/CONTAB" and the older "CTABG"), the MDL
// connection-table block, molfile and SD record, and MolConnX lists.
//
// Readers take whatever a file holds. Counts, atom numbers, bond types and
// numbers that do not fit their fields make the result false and are never
// stored; a read that fails part-way keeps what it had read.
#include <charconv>
#include <cmath>
#include <ctime>
#include <string>
#include <string_view>

#include "vrx/chem/ConnectionTable.h"
#include "vrx/chem/Elements.h"
#include "vrx/datastruct/StringRoutines.h"
#include "vrx/host/SysUtils.h"
#include "vrx/math/NumText.h"

namespace vrx::chem {

namespace {

// Coordinates beyond this are taken for garbage: no drawing or scaling
// needs them, and their differences must stay finite.
constexpr double kMaxCoord = 1e15;

std::string RightInt(int64_t v, size_t width) {
  std::string s = std::to_string(v);
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// Header texts are single lines; a line break inside would shift the file.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// Columns from..from+len-1 (counted from 1) of a line, blanks stripped.
std::string_view Columns(const std::string& line, size_t from, size_t len) {
  if (from > line.size()) return {};
  std::string_view v(line);
  v = v.substr(from - 1, len);
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

// A blank field reads as 0; anything but a whole integer is refused.
bool FieldInt(std::string_view t, int32_t& v) {
  v = 0;
  if (t.empty()) return true;
  if (t.front() == '+') t.remove_prefix(1);
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) {
    v = 0;
    return false;
  }
  return true;
}

bool FieldReal(std::string_view t, double& v) {
  v = 0;
  if (t.empty()) return true;
  if (t.front() == '+') t.remove_prefix(1);
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v) ||
      std::fabs(v) > kMaxCoord) {
    v = 0;
    return false;
  }
  return true;
}

bool InRange(int32_t v, int32_t lo, int32_t hi) {
  return v >= lo && v <= hi;
}

// Free-format reads that answer false instead of raising.
template <class T>
bool ReadNum(TTextFile& F, T& v) {
  try {
    F.Read(v);
    return true;
  } catch (const EInOutError&) {
    return false;
  }
}

bool ReadCoord(TTextFile& F, double& v) {
  if (!ReadNum(F, v)) return false;
  if (std::fabs(v) > kMaxCoord) {
    v = 0;
    return false;
  }
  return true;
}

// Skips to a "/" and takes what follows up to and including the next blank
// (at most 8 characters kept), until that keyword contains `key`.
bool SeekKeyword(TTextFile& F, std::string_view key) {
  char c;
  while (!F.Eof()) {
    F.Read(c);
    if (c != '/') continue;
    std::string kw;
    while (!F.Eof()) {
      F.Read(c);
      if (kw.size() < 8) kw += c;
      if (c == ' ') break;
    }
    if (kw.find(key) != std::string::npos) return true;
  }
  return false;
}

std::string UpperTrim(const std::string& s) {
  std::string t = datastruct::StripLTBlanks(s);
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return t;
}

constexpr const char* kPropNames[MaxProps] = {
    "MELTP", "BOILP", "DENSI", "REFRX", "LGKOC", "ACCOF", "WAALA", "WAALB", "WSOLU", "DHF0",
    "DFF0",  "LOGKF", "ENTR0", "LOGHY", "DIPOL", "HEATV", "MOLVL", "RETIX", "CRITT", "POLAR"};

}  // namespace

// ---- clear-text tables ----

void TCTab::WriteToClearTextFile(TTextFile& F) const {
  if (nAtoms_ == 0) return;
  const std::string name = OneLine(molName_);
  const int64_t c = name.empty() ? 0 : (static_cast<int64_t>(name.size()) - 1) / 70 + 1;
  std::string line = "/CONTAB " + RightInt(2 * nAtoms_ + c, 4) + " " + RightInt(nAtoms_, 4);
  F.Write(line);
  F.WriteLn();
  for (size_t p = 0; p < name.size(); p += 70) {
    F.Write(" " + name.substr(p, 70));
    F.WriteLn();
  }
  for (int32_t i = 1; i <= nAtoms_; ++i) {
    const CTElem& e = At(i);
    line = " " + RightInt(i, 3) + " " + RightInt(e.AtNum, 3) + " " + RightInt(e.AtWeight, 3) + " " +
           RightInt(e.Attrib, 3) + " " + RightInt(e.Charge, 2);
    for (float v : e.Coords) line += " " + math::MakeEFormat(v, 12, 5);
    F.Write(line);
    F.WriteLn();
    std::string nb, ty;
    int32_t n = 0;
    for (int32_t s = 1; s <= MaxConn; ++s) {
      if (e.ConnTo[s] == 0) continue;
      ++n;
      nb += " " + RightInt(e.ConnTo[s], 2);
      ty += " " + RightInt(e.TypConn[s], 1);
    }
    F.Write(" " + RightInt(n, 2) + nb + ty);
    F.WriteLn();
  }
}

bool TCTab::ReadFromClearTextFile(TTextFile& F) {
  SeekKeyword(F, "CONTAB");
  return ReadConnTabBody(F);
}

bool TCTab::ReadFromClearTextFileCTABG(TTextFile& F) {
  SeekKeyword(F, "CTABG");
  return ReadClearTextBody(F, true);
}

bool TCTab::ReadConnTabBody(TTextFile& F) {
  return ReadClearTextBody(F, false);
}

bool TCTab::ReadClearTextBody(TTextFile& F, bool ctabg) {
  if (F.Eof()) return false;
  int32_t lines = 0, count = 0;
  if (!ReadNum(F, lines) || !ReadNum(F, count)) return false;
  F.ReadLn();
  if (lines <= 0) return false;
  Clear();
  bool ok = true;
  const int64_t comments = static_cast<int64_t>(lines) - (ctabg ? 1 : 2) * int64_t{count};
  for (int64_t k = 0; k < comments && !F.Eof(); ++k) {
    const std::string s = F.ReadLine();
    if (!s.empty()) molName_ += s.substr(1);
  }
  // Atoms are read until the count or the first record that does not make
  // sense; what follows such a record cannot be trusted to line up.
  for (int64_t a = 0; a < count; ++a) {
    int32_t number = 0, atNum = 0, atWeight = 0, attrib = 0, charge = 0, n = 0;
    double xyz[3] = {0, 0, 0};
    if (!ctabg && !ReadNum(F, number)) return false;
    if (!ReadNum(F, atNum) || !ReadNum(F, atWeight) || !ReadNum(F, attrib) || !ReadNum(F, charge) ||
        !ReadCoord(F, xyz[0]) || !ReadCoord(F, xyz[1]) || (!ctabg && !ReadCoord(F, xyz[2])))
      return false;
    if (!InRange(atNum, 0, 255) || !InRange(atWeight, 0, 255) || !InRange(attrib, 0, 255) ||
        !InRange(charge, -128, 127))
      return false;
    if (ctabg) {
      n = 8;
    } else if (!ReadNum(F, n) || !InRange(n, 0, MaxConn)) {
      return false;  // more neighbours than an atom can hold
    }
    int32_t nb[8 > MaxConn ? 8 : MaxConn] = {}, ty[8 > MaxConn ? 8 : MaxConn] = {};
    for (int32_t k = 0; k < n; ++k)
      if (!ReadNum(F, nb[k])) return false;
    for (int32_t k = 0; k < n; ++k)
      if (!ReadNum(F, ty[k]) || !InRange(ty[k], 0, 255)) return false;
    CTElem e;
    e.AtNum = static_cast<uint8_t>(atNum);
    e.AtWeight = static_cast<uint8_t>(atWeight);
    e.Attrib = static_cast<uint8_t>(attrib);
    e.Charge = static_cast<int8_t>(charge);
    for (int32_t k = 0; k < 3; ++k) e.Coords[k + 1] = static_cast<float>(xyz[k]);
    int32_t slot = 0;
    for (int32_t k = 0; k < n; ++k) {
      if (nb[k] == 0 && ctabg) continue;  // an unused place of the fixed eight
      if (!InRange(nb[k], 1, MaxAtoms)) {
        ok = false;  // a neighbour no table can hold
        continue;
      }
      ++slot;
      e.ConnTo[slot] = static_cast<uint8_t>(nb[k]);
      e.TypConn[slot] = static_cast<uint8_t>(ty[k]);
    }
    if (!AddAtom(e)) ok = false;
  }
  return ok;
}

// ---- MDL connection table block, molfile, SD record ----

void TCTab::WriteToMDLCTabFile(TTextFile& F) const {
  // The count is that of the bond lines below, so that the block stays
  // readable even when a list holds a bond on one side only.
  int32_t bonds = 0;
  for (int32_t i = 1; i <= nAtoms_; ++i)
    for (uint8_t j : At(i).ConnTo)
      if (j > i && j <= nAtoms_) ++bonds;
  std::string line = RightInt(nAtoms_, 3) + RightInt(bonds, 3) + "  0  0";
  for (int k = 0; k < 8; ++k) line += "  0";
  F.Write(line + "     ");
  F.WriteLn();
  char buf[64];
  for (int32_t i = 1; i <= nAtoms_; ++i) {
    const CTElem& e = At(i);
    std::snprintf(buf, sizeof buf, "%10.4f%10.4f%10.4f ", e.Coords[1] / 1000.0,
                  e.Coords[2] / 1000.0, e.Coords[3] / 1000.0);
    F.Write(std::string(buf) + datastruct::LeftString(CElemSymb(e.AtNum), 3) + " 0" +
            RightInt(e.Charge, 3) + "  0");
    F.WriteLn();
  }
  for (int32_t i = 1; i <= nAtoms_; ++i) {
    const CTElem& e = At(i);
    for (int32_t s = 1; s <= MaxConn; ++s) {
      const uint8_t j = e.ConnTo[s];
      if (j <= i || j > nAtoms_) continue;
      F.Write(RightInt(i, 3) + RightInt(j, 3) + RightInt(e.TypConn[s], 3));
      F.WriteLn();
    }
  }
}

// Maps the file's coordinates onto integers: the scale is the larger of
// 800 / x extent and 600 / y extent, lowered where a value would pass 32767.
void TCTab::StoreMDLCoords(const double (*xyz)[3]) {
  double lo[3] = {1e10, 1e10, 1e10}, hi[3] = {-1e10, -1e10, -1e10};
  for (int32_t i = 1; i <= nAtoms_; ++i)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::fmin(lo[k], xyz[i][k]);
      hi[k] = std::fmax(hi[k], xyz[i][k]);
    }
  double scale = 0;
  if (hi[0] - lo[0] > 1e-6) scale = 800 / (hi[0] - lo[0]);
  if (hi[1] - lo[1] > 1e-6 && 600 / (hi[1] - lo[1]) > scale) scale = 600 / (hi[1] - lo[1]);
  for (int32_t i = 1; i <= nAtoms_; ++i)
    for (int k = 0; k < 3; ++k)
      if ((xyz[i][k] - lo[k]) * scale > 32767) scale = 32767 / (xyz[i][k] - lo[k]);
  for (int32_t i = 1; i <= nAtoms_; ++i)
    for (int k = 0; k < 3; ++k)
      At(i).Coords[k + 1] = static_cast<float>(std::nearbyint((xyz[i][k] - lo[k]) * scale));
}

namespace {

// Counts line: atoms in columns 1-3, bonds in 4-6.
bool ParseCounts(const std::string& line, int32_t& atoms, int32_t& bonds) {
  return FieldInt(Columns(line, 1, 3), atoms) && FieldInt(Columns(line, 4, 3), bonds) &&
         InRange(atoms, 1, MaxAtoms) && bonds >= 0;
}

}  // namespace

bool TCTab::ReadFromMDLCTabFile(TTextFile& F) {
  int32_t atoms = 0, bonds = 0;
  if (!ParseCounts(F.ReadLine(), atoms, bonds)) return false;
  Clear();
  nAtoms_ = atoms;
  bool ok = true;
  double xyz[MaxAtoms + 1][3] = {};
  int32_t a = 0;
  for (; a < atoms && !F.Eof(); ++a) {
    const std::string line = F.ReadLine();
    double* c = xyz[a + 1];
    int32_t diff = 0, charge = 0;
    ok &= FieldReal(Columns(line, 1, 10), c[0]);
    ok &= FieldReal(Columns(line, 11, 10), c[1]);
    ok &= FieldReal(Columns(line, 21, 10), c[2]);
    ok &= FieldInt(Columns(line, 35, 2), diff);
    ok &= FieldInt(Columns(line, 37, 3), charge);
    CTElem& e = At(a + 1);
    e.AtNum = static_cast<uint8_t>(AtomicNumber(std::string(Columns(line, 32, 3))));
    const int32_t mass = IntAtWeight(e.AtNum) + diff;
    if (InRange(mass, 0, 255)) {
      e.AtWeight = static_cast<uint8_t>(mass);
    } else {
      ok = false;
      e.AtWeight = static_cast<uint8_t>(IntAtWeight(e.AtNum));
    }
    if (InRange(charge, -128, 127))
      e.Charge = static_cast<int8_t>(charge);
    else
      ok = false;
  }
  int32_t b = 0;
  for (; b < bonds && !F.Eof(); ++b) {
    const std::string line = F.ReadLine();
    int32_t first = 0, second = 0, type = 0;
    if (!FieldInt(Columns(line, 1, 3), first) || !FieldInt(Columns(line, 4, 3), second) ||
        !FieldInt(Columns(line, 7, 3), type) || !InRange(first, 1, atoms) ||
        !InRange(second, 1, atoms) || first == second) {
      ok = false;  // a bond between atoms the block does not have
      continue;
    }
    if (type > 4 || type < 0) {
      ok = false;
      type = 1;
    }
    EnterConn(first, second, static_cast<uint8_t>(type));
  }
  // A block cut short is no complete molecule; its bonds stay as read.
  if (a < atoms || b < bonds) return false;
  MakeSymmetricConnections();
  StoreMDLCoords(xyz);
  return ok;
}

void TCTab::WriteToMDLMolFile(TTextFile& F, const std::string& Initials,
                              const std::string& ProgName, int32_t RegNo,
                              const std::string& Comment) const {
  const std::string name = OneLine(molName_);
  F.Write(name.size() > 80 ? ".!/" + name.substr(0, 77) : name);
  F.WriteLn();
  std::string ini = OneLine(Initials).substr(0, 2);
  ini.resize(2, ' ');
  char stamp[16] = "";
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (localtime_r(&now, &tm)) std::strftime(stamp, sizeof stamp, "%m%d%y%H%M", &tm);
  F.Write(ini + datastruct::LeftString(OneLine(ProgName), 8) + datastruct::LeftString(stamp, 10) +
          "2D" + " 1" + "   1.00000" + "     0.00000" + RightInt(RegNo, 6));
  F.WriteLn();
  F.Write(datastruct::LeftString(OneLine(Comment), 80));
  F.WriteLn();
  WriteToMDLCTabFile(F);
}

bool TCTab::ReadFromMDLMolFile(TTextFile& F) {
  const std::string name = F.ReadLine();
  F.ReadLine();
  F.ReadLine();
  const bool ok = ReadFromMDLCTabFile(F);
  molName_ = name;
  return ok;
}

bool TCTab::ReadFromMDLSDFile(TTextFile& F, TPropRec& Props) {
  const std::string name = F.ReadLine();
  F.ReadLine();
  F.ReadLine();
  bool ok = true;
  int32_t atoms = 0, bonds = 0;
  if (ParseCounts(F.ReadLine(), atoms, bonds)) {
    Clear();
    molName_ = name;
    nAtoms_ = atoms;
    double xyz[MaxAtoms + 1][3] = {};
    bool cut = false;  // the file ended inside the blocks
    for (int32_t a = 1; a <= atoms && !cut; ++a) {
      if (F.SeekEof()) {
        cut = true;
        break;
      }
      int32_t diff = 0, charge = 0;
      std::string sym;
      bool good = ReadCoord(F, xyz[a][0]) && ReadCoord(F, xyz[a][1]) && ReadCoord(F, xyz[a][2]);
      for (int k = 0; good && k < 3; ++k) {
        char c;
        F.Read(c);
        sym += c;
      }
      good = good && ReadNum(F, diff) && ReadNum(F, charge);
      F.ReadLn();
      CTElem& e = At(a);
      e.AtNum = static_cast<uint8_t>(AtomicNumber(datastruct::StripLTBlanks(sym)));
      const int32_t mass = IntAtWeight(e.AtNum) + diff;
      good = good && InRange(mass, 0, 255) && InRange(charge, -128, 127);
      e.AtWeight = static_cast<uint8_t>(good ? mass : IntAtWeight(e.AtNum));
      e.Charge = static_cast<int8_t>(good ? charge : 0);
      ok &= good;
    }
    for (int32_t b = 1; b <= bonds && !cut; ++b) {
      if (F.SeekEof()) {
        cut = true;
        break;
      }
      int32_t first = 0, second = 0, type = 0;
      const bool good = ReadNum(F, first) && ReadNum(F, second) && ReadNum(F, type);
      F.ReadLn();
      if (!good || !InRange(first, 1, atoms) || !InRange(second, 1, atoms) || first == second) {
        ok = false;
        continue;
      }
      if (type > 4 || type < 0) {
        ok = false;
        type = 1;
      }
      EnterConn(first, second, static_cast<uint8_t>(type));
    }
    if (cut) return false;
    // Also a record that ends right after its bonds is completed: without
    // it, bonds would be held on one side only.
    MakeSymmetricConnections();
    StoreMDLCoords(xyz);
  } else {
    ok = false;  // the blocks are passed over as data lines below
  }

  for (TPropItem& p : Props) p = TPropItem{};
  while (!F.Eof()) {
    const std::string t = UpperTrim(F.ReadLine());
    if (t == "$$$$") break;
    if (t == "> <CAS_RN>" || t == "> <CASREGNR>") {
      if (!F.Eof()) SetCASNr(F.ReadLine());
      continue;
    }
    for (const char* pname : kPropNames) {
      if (t != std::string("> <") + pname + ">") continue;
      double v = 0;
      const std::string value = datastruct::StripLTBlanks(F.Eof() ? std::string() : F.ReadLine());
      const std::string_view first = std::string_view(value).substr(0, value.find(' '));
      if (!first.empty() && FieldReal(first, v)) {
        for (TPropItem& p : Props)
          if (p.Name.empty()) {
            p.Name = pname;
            p.Value = v;
            break;
          }
      }
      break;
    }
  }
  return ok;
}

// ---- MolConnX ----

void TCTab::WriteToMolConnXFile(int32_t MolNo, TTextFile& F) const {
  const std::string name = OneLine(molName_);
  F.Write(std::to_string(MolNo) +
          (name.empty() ? std::string(",NoName") : "," + datastruct::LeftString(name, 60)));
  F.WriteLn();
  for (int32_t i = 1; i <= nAtoms_; ++i) {
    const CTElem& e = At(i);
    std::string line =
        std::to_string(i) + "," + std::to_string(NrHAtoms(i)) + "," + CElemSymb(e.AtNum);
    for (uint8_t n : e.ConnTo)
      if (n != 0) line += "," + std::to_string(n);
    F.Write(line);
    F.WriteLn();
  }
  F.Write("-1");
  F.WriteLn();
}

}  // namespace vrx::chem
