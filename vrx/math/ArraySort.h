// Sorting and insertion on a caller's plain array of numbers whose element
// type is given at run time, and the event type with which vector and matrix
// sorts report their exchanges. Arrays are addressed from 1 (element 1 is the
// first in memory).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "vrx/host/Classes.h"

namespace vrx::math {

// Element type codes. rnum, dnum and snum are 8-byte doubles (snum values
// pass through single precision when moved in or stored); inum and lnum are
// 32-bit integers; Bool and strg are not handled (the functions do nothing).
enum VarType { rnum, dnum, snum, inum, lnum, Bool, strg };

// Reports one exchange of a sort: ExchgWhat 0 for vectors, 1 for exchanged
// matrix columns, 2 for exchanged rows.
using TSortExchgEvent = std::function<void(TObject* Sender, uint8_t ExchgWhat, int32_t index1,
                                           int32_t index2, int32_t first, int32_t last)>;

using TMathFeedBackProc = void (*)(int32_t);

// Progress of long sorts: SortArray counts its passes in ProcStat and, when
// MathFeedBackProc is set, calls it with ProcStat after every pass. Both are
// atomic because the numeric routines may run on several threads at once;
// report progress through ReportProgress.
inline std::atomic<int32_t> ProcStat{0};
inline std::atomic<TMathFeedBackProc> MathFeedBackProc{nullptr};

// Increments ProcStat and calls MathFeedBackProc, when set, with the new count.
inline void ReportProgress() {
  const int32_t count = ++ProcStat;
  if (const TMathFeedBackProc f = MathFeedBackProc.load()) f(count);
}

// Comb sort in place (shrink factor 1.3); equal elements are never exchanged.
// For snum the element that moves to the higher index is rounded to single
// precision. Nothing happens for n <= 1 or types Bool and strg.
void SortArray(void* arr, int32_t n, VarType type, bool ascending);

// Elements pos..n-1 move up by one (element n is lost) and a[pos] := *value,
// for 1 <= pos <= n. For snum `value` points to a float, otherwise to an
// element of the array's own width.
void InsertIntoArray(void* arr, int32_t n, VarType type, const void* value, int32_t pos);

// Inserts *value at its place in an array sorted in the given direction,
// keeping the length (the last element drops out). Returns the index used,
// or 0 when the value falls beyond the last place, equals the element at its
// place while duplicates are not allowed, or the type is not handled.
int32_t SortIntoArray(void* arr, int32_t n, VarType type, const void* value, bool ascending,
                      bool allowDuplicates);

}  // namespace vrx::math
