// Table editor readers on arbitrary bytes: the whole import, the block read
// at offsets taken from the first bytes, the header read of a file, the name
// reader and the extraction of numbers from clipboard text. Nothing may
// crash or allocate what the bytes cannot back, and a table that imported
// cleanly must survive its own export and import unchanged.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "vrx/grids/NTabEd.h"

using namespace vrx::grids;

namespace {

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckSame(const TNTabEd& a, const TNTabEd& b) {
  Check(a.NrOfColumns() == b.NrOfColumns() && a.NrOfRows() == b.NrOfRows());
  // an empty comment is written as the exporter's line
  Check(b.Comment() == (a.Comment().empty() ? "Exported by NTabED component: fuzz" : a.Comment()));
  for (int32_t c = 1; c <= a.NrOfColumns(); ++c) Check(Trimmed(a.GetColName(c)) == b.GetColName(c));
  for (int32_t r = 1; r <= a.NrOfRows(); ++r) {
    Check(Trimmed(a.GetRowName(r)) == b.GetRowName(r));
    Check(a.GetRowAttrib(r) == b.GetRowAttrib(r));
    for (int32_t c = 1; c <= a.NrOfColumns(); ++c) {
      const double x = a.GetElem(c, r), y = b.GetElem(c, r);
      Check(x == y || (std::isnan(x) && std::isnan(y)));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  TNTabEd whole(nullptr);
  const int32_t result = whole.ImportASCText(bytes);
  Check(result <= 0 && result >= ntBadValue);
  Check(whole.NrOfColumns() >= 1 && whole.NrOfRows() >= 1);
  Check(whole.DataMatrix().NrOfColumns() == whole.NrOfColumns());
  Check(whole.DataMatrix().NrOfRows() == whole.NrOfRows());
  if (result == ntOK) {
    TNTabEd again(nullptr);
    Check(again.ImportASCText(whole.ExportASCText("fuzz", 17)) == ntOK);
    CheckSame(whole, again);
  }

  // block reads anywhere, including far off the table
  const int32_t col = size > 0 ? static_cast<int8_t>(data[0]) : 1;
  const int32_t row = size > 1 ? static_cast<int8_t>(data[1]) * 16777216 : 1;
  TNTabEd block(nullptr);
  block.Redimension(4, 5);
  block.ReadFromASCText(bytes, col, 1, true);
  block.ReadFromASCText(bytes, 1, row, false);
  Check(block.NrOfColumns() == 4 && block.NrOfRows() == 5);

  // the header through a file, as applications call it
  static const std::string path = vrx::fuzz::ScratchPath("ntabed.asc");
  vrx::fuzz::WriteScratch(path, data, size);
  std::string comment;
  int32_t nc = 0, nr = 0;
  bool ra = false, cn = false, rn = false;
  const int32_t head = block.ReadHeaderOfASCFile(path, comment, nc, nr, ra, cn, rn);
  Check(head <= 0 && head >= ntBadFlags);
  if (head == ntOK) Check(nc >= 1 && nr >= 1);

  // every byte through the name reader
  std::string name;
  for (char ch : bytes) block.ParseVarName(ch, name);

  // clipboard text into a selection that starts inside the table
  block.SetSelection({2 + (size > 2 ? data[2] % 4 : 0), 1 + (size > 3 ? data[3] % 5 : 0), 2, 1});
  block.ExtractNumbersFromText(bytes);
  return 0;
}
