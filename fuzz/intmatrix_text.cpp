// TIntMatrix::LoadFromFile on arbitrary bytes, with and without adjusting
// the size, into a dense and a sparse matrix. The first byte picks the
// dense shape. A load must never write outside the matrix nor allocate what
// the data cannot back.
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "vrx/math/IntMatrix.h"

using namespace vrx::math;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t nc = 1 + data[0] % 5, nr = 1 + (data[0] >> 4) % 5;
  static const std::string path = vrx::fuzz::ScratchPath("intmat.txt");
  vrx::fuzz::WriteScratch(path, data + 1, size - 1);
  for (bool adjust : {false, true}) {
    TIntMatrix dense(nc, nr);
    dense.LoadFromFile(path, adjust);
    if (dense.NrOfColumns() < 1 || dense.NrOfRows() < 1) __builtin_trap();
    TIntMatrix sparse(4);
    sparse.LoadFromFile(path, adjust);
    // Entries are only made from values the file holds.
    if (sparse.NrOfEntries() > static_cast<int32_t>(size)) __builtin_trap();
  }
  return 0;
}
