// ReadFromClearTextFile on arbitrary bytes: never a crash, never a table beyond its limits.
#include "chem_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vrx::TTextFile f = vrx::chem::fuzz::Open(data, size);
  vrx::chem::TCTab t;
  const bool ok = t.ReadFromClearTextFile(f);
  vrx::chem::fuzz::CheckTable(t);
  // What was read in full is written and read back in full.
  if (ok && t.NAtoms() > 0) {
    vrx::TTextFile out;
    out.AssignText();
    out.Rewrite();
    t.WriteToClearTextFile(out);
    vrx::TTextFile back = vrx::TTextFile::FromText(out.Text());
    vrx::chem::TCTab u;
    if (!u.ReadFromClearTextFile(back) || u.NAtoms() != t.NAtoms()) std::abort();
  }
  return 0;
}
