// TMatrix readers on arbitrary bytes: the binary stream (with and without
// adjusting the size) and the text file. The first byte picks the target's
// starting shape; a load must never write outside the matrix nor allocate
// what the data cannot back.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "fuzz_files.h"
#include "vrx/math/Matrix.h"

using namespace vrx::math;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t nc = 1 + data[0] % 5, nr = 1 + (data[0] >> 4) % 5;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  for (bool adjust : {false, true}) {
    TMatrix m(nc, nr);
    std::istringstream in(bytes, std::ios::binary);
    m.LoadFromStream(&in, adjust);
    if (m.NrOfColumns() < 1 || m.NrOfRows() < 1) __builtin_trap();
  }
  static const std::string path = vrx::fuzz::ScratchPath("matrix.txt");
  vrx::fuzz::WriteScratch(path, data + 1, size - 1);
  for (bool adjust : {false, true}) {
    TMatrix m(nc, nr);
    m.LoadFromFile(path, adjust);
  }
  return 0;
}
