// Reads SD records from arbitrary bytes until the end: every record keeps
// the table within its limits, and every record moves the reader on.
#include "chem_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vrx::TTextFile f = vrx::chem::fuzz::Open(data, size);
  vrx::chem::TCTab t;
  vrx::chem::TPropRec props;
  size_t records = 0;
  while (!f.Eof()) {
    if (++records > size + 1) std::abort();  // a record that consumed nothing
    t.ReadFromMDLSDFile(f, props);
    vrx::chem::fuzz::CheckTable(t);
    for (const auto& p : props)
      if (p.Name.size() > 15) std::abort();
  }
  return 0;
}
