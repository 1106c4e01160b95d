// A script of string-array operations with arbitrary indices, texts and
// sizes: nothing may crash, and the sort order must stay a permutation.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vrx/datastruct/StringArray.h"

using vrx::datastruct::EVRXDStructError;
using vrx::datastruct::TStringArray;

namespace {

// Reader hands out the fuzz input as a stream of bytes. Once they run out, Byte keeps returning 0
// without moving, so every later Index or Text still yields a value, and the target's loop ends
// when n reaches 0.
struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  // Small values mostly, with the extremes now and then.
  int32_t Index() {
    // The top three bits pick the kind of index: 0 gives -1, 1 gives INT32_MAX, and 2 gives
    // INT32_MIN plus the low five bits. Three to seven give the low five bits minus 2, a value in
    // -2..29. For example, 0x45 gives INT32_MIN + 5, and 0x61 (class 3, low bits 1) gives -1.
    uint8_t b = Byte();
    switch (b >> 5) {
      case 0:
        return -1;
      case 1:
        return INT32_MAX;
      case 2:
        return INT32_MIN + (b & 31);
      default:
        return (b & 31) - 2;
    }
  }
  std::string Text() {
    // The length is one byte, so a text has at most 255 characters. The loop also stops when the
    // input ends, so a text can be shorter than its length byte says.
    size_t len = Byte();
    std::string s;
    for (size_t i = 0; i < len && n > 0; ++i) s.push_back(static_cast<char>(Byte()));
    return s;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  TStringArray* a = nullptr;
  try {
    // The first byte is taken mod 6, the second becomes 1..8, and the third argument is an Index
    // that may be extreme. A refusal here ends the run with nothing to check.
    a = new TStringArray(in.Byte() % 6, 1 + in.Byte() % 8, in.Index());
  } catch (const EVRXDStructError&) {
    return 0;
  }
  // col and row only receive FindCell and FindCellInSortedColumn results. They are reused across
  // rounds and never checked.
  int32_t col = 0, row = 0;
  // Each round takes at least its opcode byte, so the number of rounds is bounded by the input
  // length.
  while (in.n > 0) {
    // Impossible sizes are refused with the host's allocation failure.
    try {
      // Any EVRXDStructError escaping these operations is uncaught and ends the run as a crash.
      // The one exception is GetAsNumber, whose own case swallows it.
      switch (in.Byte() % 20) {
        case 0:
          a->SetString(in.Index(), in.Index(), in.Text());
          break;
        case 1:
          (void)a->GetString(in.Index(), in.Index());
          break;
        case 2:
          try {
            (void)a->GetAsNumber(in.Index(), in.Index());
          } catch (const EVRXDStructError&) {
          }
          break;
        case 3:
          a->Fill(in.Text());
          break;
        case 4:
          a->Clear();
          break;
        case 5:
          a->GarbageCollection();
          break;
        case 6:
          a->Resize(in.Index(), in.Index());
          break;
        case 7:
          a->AddRow();
          break;
        case 8:
          a->InsertRow(in.Index());
          break;
        case 9:
          a->RemoveRow(in.Index());
          break;
        case 10:
          (void)a->RowEmpty(in.Index());
          break;
        case 11:
          (void)a->ColumnEmpty(in.Index());
          break;
        case 12:
          a->Sort(in.Index(), in.Byte() & 1);
          break;
        case 13:
          a->UnSort();
          break;
        case 14:
          a->SetRowAttrib(in.Index(), in.Byte());
          break;
        case 15:
          a->SetColAttrib(in.Index(), in.Byte());
          break;
        case 16: {
          std::string t = in.Text();
          (void)a->FindCell(t, in.Byte() & 1, in.Index(), in.Index(), in.Index(), in.Index(), col,
                            row);
          break;
        }
        case 17: {
          std::string t = in.Text();
          (void)a->FindCellInSortedColumn(t, in.Byte() & 1, in.Index(), in.Index(), in.Index(),
                                          in.Byte() & 1, row);
          break;
        }
        case 18:
          a->SetAllocRowsBy(in.Index());
          break;
        default:
          (void)a->RowAttrib(in.Index());
          break;
      }
    } catch (const vrx::EOutOfMemory&) {
    }
    // The row count is cut back to 64 after each round, so the check below and later operations
    // stay small.
    if (a->NrRows() > 64) a->SetNrRows(64);  // keep runs quick
    // Slot 0 is never used, because sort positions run from 1 to NrRows.
    std::vector<bool> seen(static_cast<size_t>(a->NrRows()) + 1);
    for (int32_t r = 1; r <= a->NrRows(); ++r) {
      int32_t p = a->GetSortOrder(r);
      // The sort order must map rows 1..N onto 1..N without repeats. With N = 3, orders 2,3,1
      // pass; 2,2,1 aborts at the second 2.
      if (p < 1 || p > a->NrRows() || seen[p]) std::abort();
      seen[p] = true;
    }
  }
  delete a;
  return 0;
}
