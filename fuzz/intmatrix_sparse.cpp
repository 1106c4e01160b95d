// TIntMatrix::LoadSparseMat on arbitrary bytes, into an empty sparse matrix
// and into a small dense one. The first byte picks the dense shape. A load
// must never write outside the dense store, and the sparse list must stay
// sorted with every entry at a valid position (any extent costs nothing to
// hold in sparse form).
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "vrx/math/IntMatrix.h"

using namespace vrx::math;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t nc = 1 + data[0] % 5, nr = 1 + (data[0] >> 4) % 5;
  static const std::string path = vrx::fuzz::ScratchPath("sparse.txt");
  vrx::fuzz::WriteScratch(path, data + 1, size - 1);
  TIntMatrix sparse(1 + data[0] % 3);
  sparse.LoadSparseMat(path);
  for (int32_t i = 1; i <= sparse.NrOfEntries(); ++i) {
    const TSparseEntry e = sparse.Entry(i);
    if (e.Column < 1 || e.Row < 1 || sparse.GetVal(e.Column, e.Row) != e.Value) __builtin_trap();
    if (i > 1) {
      const TSparseEntry p = sparse.Entry(i - 1);
      if (p.Column > e.Column || (p.Column == e.Column && p.Row >= e.Row)) __builtin_trap();
    }
  }
  TIntMatrix dense(nc, nr);
  dense.LoadSparseMat(path);
  if (dense.NrOfColumns() != nc || dense.NrOfRows() != nr) __builtin_trap();
  return 0;
}
