// Shared by the structure-file fuzz targets: the text as an in-memory file
// and the invariants every read must leave in the table.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "vrx/chem/ConnectionTable.h"
#include "vrx/host/TextFile.h"

namespace vrx::chem::fuzz {

inline TTextFile Open(const uint8_t* data, size_t size) {
  return TTextFile::FromText(std::string(reinterpret_cast<const char*>(data), size));
}

inline void CheckTable(const TCTab& t) {
  if (t.NAtoms() < 0 || t.NAtoms() > MaxAtoms) std::abort();
  for (int32_t i = 1; i <= t.NAtoms(); ++i)
    for (int32_t s = 1; s <= MaxConn; ++s)
      if (t.GetConnTo(i, s) > MaxAtoms || t.GetConnTo(i, s) == i) std::abort();
  // Perception on whatever was read must stay within the table too.
  RingListType rings;
  TCTab copy;
  copy.CopyFrom(t);
  if (copy.FindSSSR(rings) > MaxRings) std::abort();
  TFormulaRec f;
  copy.CalcMolecularFormula(f);
  if (f.NumAtoms > MaxFormulaEntries) std::abort();
}

}  // namespace vrx::chem::fuzz
