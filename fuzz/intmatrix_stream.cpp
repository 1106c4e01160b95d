// TIntMatrix::LoadFromStream on arbitrary bytes, with and without adjusting
// the size, into a dense and a sparse matrix. The first byte picks the
// dense shape. A load must never write outside the matrix nor allocate what
// the data cannot back.
#include <cstdint>
#include <sstream>
#include <string>

#include "vrx/math/IntMatrix.h"

using namespace vrx::math;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t nc = 1 + data[0] % 5, nr = 1 + (data[0] >> 4) % 5;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  for (bool adjust : {false, true}) {
    TIntMatrix dense(nc, nr);
    std::istringstream in(bytes, std::ios::binary);
    dense.LoadFromStream(&in, adjust);
    if (dense.NrOfColumns() < 1 || dense.NrOfRows() < 1) __builtin_trap();
    TIntMatrix sparse(2);
    std::istringstream in2(bytes, std::ios::binary);
    sparse.LoadFromStream(&in2, adjust);
    if (sparse.NrOfEntries() > static_cast<int32_t>(size / 4)) __builtin_trap();
  }
  return 0;
}
