// ReadConnTabBody on arbitrary bytes: never a crash, never a table beyond its limits.
#include "chem_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vrx::TTextFile f = vrx::chem::fuzz::Open(data, size);
  vrx::chem::TCTab t;
  t.ReadConnTabBody(f);
  vrx::chem::fuzz::CheckTable(t);
  return 0;
}
