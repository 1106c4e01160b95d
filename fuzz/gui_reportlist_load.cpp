// Report list files: any bytes are read as one list after another, with and
// without an id. A read that fails must leave the list exactly as it was; a
// read that succeeds must give a consistent list that paints and survives
// its own save and load unchanged.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "vrx/grids/ReportListView.h"

using vrx::TTextFile;
using vrx::grids::TReportListView;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string Written(TReportListView& v, const std::string& id) {
  TTextFile f;
  f.AssignText();
  f.Rewrite();
  v.WriteToOpenXMLFile(f, true, id);
  return f.Text();
}

// Whether the input asks for a list beyond limit rows or columns: a number
// above limit after ix or iy (in any case, past blanks, quotes, '=', '>'
// and a sign), or in the text of numcols or numrows. That text may spell
// blanks and digits as character references (&#10;22211 is 22211), so all
// its digits up to the first character that can be neither count as one
// number: an estimate on the large side. A few bytes can ask for a list of
// tens of millions of cells, which takes seconds per input under the
// sanitizers; the size limits themselves are checked by the unit tests, so
// inputs like that are left out here. Numbers anywhere else (texts, names)
// still count.
bool AsksForALargeList(const uint8_t* data, size_t size, uint64_t limit) {
  auto lower = [&](size_t i) { return static_cast<char>(std::tolower(data[i])); };
  for (std::string_view key : {"numcols", "numrows", "ix", "iy"}) {
    for (size_t at = 0; at + key.size() <= size; ++at) {
      size_t k = 0;
      while (k < key.size() && lower(at + k) == key[k]) ++k;
      if (k < key.size()) continue;
      size_t i = at + key.size();
      uint64_t v = 0;
      if (key.starts_with("num")) {
        // The reader takes the text after the tag, whatever the tag holds
        // after its name (even zero bytes), so skip to its end.
        while (i < size && data[i] != '>') ++i;
        for (++i; i < size && data[i] != 0 &&
                  (std::isxdigit(data[i]) || std::strchr(" \t\r\n+-&#;xX", data[i]) != nullptr);
             ++i)
          if (std::isdigit(data[i]) && (v = v * 10 + (data[i] - '0')) > limit) return true;
        continue;
      }
      while (i < size && data[i] != 0 && std::strchr(" \t\r\n=\"'>+", data[i]) != nullptr) ++i;
      for (; i < size && data[i] >= '0' && data[i] <= '9'; ++i)
        if ((v = v * 10 + (data[i] - '0')) > limit) return true;
    }
  }
  return false;
}

void CheckShape(TReportListView& v) {
  Check(v.NrOfColumns() >= 1 && v.NrOfRows() >= 1);
  Check(v.ColCount() == v.NrOfColumns() && v.RowCount() == v.NrOfRows() + 1);
  Check(v.Strings().NrCols() == v.NrOfColumns() && v.Strings().NrRows() == v.NrOfRows());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (AsksForALargeList(data, size, 300)) return -1;  // not kept in the corpus
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  static const char* const ids[] = {"", "alpha", "beta", "T"};
  const std::string id = ids[size > 0 ? data[0] % 4 : 0];

  // A list with a check-box column, so that a failed read has something to keep.
  auto v = std::make_unique<TReportListView>(nullptr);
  v->SetBounds(0, 0, 160, 120);  // every paint path, few pixels to fill
  v->SetNrCols(3);
  v->SetElem(1, 1, "kept");
  v->SetCheckedCol(2, true);
  v->SetElem(2, 2, "box");
  v->SetElemChecked(2, 2, true);
  v->SetRowSelect(2, true);

  TTextFile in = TTextFile::FromText(bytes);
  // The list only changes when a read succeeds, so its text is written once
  // per change: a few bytes can declare a list of millions of cells, and
  // writing those again for every read made the target crawl.
  std::string before = Written(*v, id);
  for (int i = 0; i < 16; ++i) {
    const bool ok = v->ReadFromOpenXMLFile(in, i == 0 ? id : std::string());
    CheckShape(*v);
    if (!ok) {
      Check(!v->LoadError().empty());
      Check(Written(*v, id) == before);
      break;
    }
    Check(v->LoadError().empty());
    v->Repaint();
    before = Written(*v, id);
    TReportListView again(nullptr);
    TTextFile back = TTextFile::FromText(before);
    Check(again.ReadFromOpenXMLFile(back, id));
    CheckShape(again);
    Check(Written(again, id) == before);
  }
  return 0;
}
