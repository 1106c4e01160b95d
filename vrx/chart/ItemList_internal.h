// The storage behind the chart's display list: a pool that hands out zeroed
// 80-byte records from growing chunks (no heap call per item, freeing is one
// pass over the chunks), and the list bookkeeping that uses it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vrx/Export.h"
#include "vrx/chart/Chart.h"

// Exported from the shared library for the tests and benchmarks only;
// not installed, not part of the API.
VRX_API_BEGIN

namespace vrx::chart {
// The data area in control pixels; 64-bit so that no rim setting overflows.
struct TRIdidi::Geometry {
  int64_t width, height;
  int64_t left, top, right, bottom;  // right and bottom are inside the area
  int64_t wx, wy;                    // right - left, bottom - top
  int64_t hx, hy;                    // size in pixels: wx + 1, wy + 1
};

}  // namespace vrx::chart

namespace vrx::chart::detail {

// A pixel coordinate: clamped to 32 bits and rounded half to even (the
// default rounding). Adding and taking away 1.5 * 2^63 rounds an extended
// value of this size to an integer in one step, without a library call. A
// value that is not a number goes far outside, where nothing visible is drawn.
inline int32_t ToPixel(long double p) {
  constexpr long double kLimit = 2147483647.0L;
  constexpr long double kMagic = 0x1.8p63L;
  if (!(p > -kLimit)) return -2147483647;
  if (p > kLimit) p = kLimit;
  long double r = (p + kMagic) - kMagic;
  return static_cast<int32_t>(r);
}

// Kinds a record may hold; the selectors and the sentinel's kind are not.
inline bool StorableKind(uint8_t k) {
  return (k >= tkMarkAt && k <= tkEllipse) || k == tkMoveRelPix || k == tkLineRelPix;
}

class ItemPool {
 public:
  ItemPool() = default;
  ItemPool(const ItemPool&) = delete;
  ItemPool& operator=(const ItemPool&) = delete;
  ~ItemPool() { ReleaseAll(); }

  // A zeroed record and its reference; throws EOutOfMemory when no memory or
  // no chunk number is left.
  TDrawCan* Allocate(uint32_t& ref) {
    TDrawCan* rec;
    if (freeRef_) {
      ref = freeRef_;
      rec = ResolveItem(ref);
      freeRef_ = rec->NextRef;
    } else {
      if (used_ == capacity_) NewChunk();
      ref = chunkBase_ + used_;
      rec = chunk_ + used_;
      ++used_;
      // Lists are filled in order: asking for the records a little ahead
      // hides the wait for their memory (a prefetch never faults).
      // The address is formed as an integer: it may lie past the chunk.
      __builtin_prefetch(
          reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(rec) + 16 * sizeof(TDrawCan)),
          1);
    }
    std::memset(static_cast<void*>(rec), 0, sizeof(TDrawCan));
    return rec;
  }
  // Up to n fresh slots in a row from the chunk being filled (a new chunk
  // when it is full), for bulk appends: the records are not zeroed, and
  // ref is the reference of the first. Never takes records from the free
  // list, so consecutive slots have consecutive references.
  TDrawCan* AllocateRun(uint32_t n, uint32_t& ref, uint32_t& got) {
    if (used_ == capacity_) NewChunk();
    got = std::min(n, capacity_ - used_);
    ref = chunkBase_ + used_;
    TDrawCan* rec = chunk_ + used_;
    used_ += got;
    return rec;
  }
  // Gives a record back for reuse.
  void Free(TDrawCan* rec, uint32_t ref) {
    rec->ElemType = tkNone;
    rec->NextRef = freeRef_;
    freeRef_ = ref;
  }
  // Whether p is a record handed out by this pool and not given back.
  bool Holds(const TDrawCan* p) const;
  // Frees every chunk at once.
  void ReleaseAll();
  // Forgets every record but keeps the chunks, to be filled again from the
  // first: a list that is emptied and refilled (the usual live display)
  // then writes into memory that is already paged in.
  void Recycle();
  // Bytes held by the chunks.
  size_t ReservedBytes() const { return reservedBytes_; }

 private:
  void NewChunk();
  struct Chunk {
    uint32_t number, records;
  };
  std::vector<Chunk> chunks_;  // owned; those after the current one are empty
  size_t current_ = 0;         // index of the chunk being filled
  TDrawCan* chunk_ = nullptr;  // the chunk being filled
  uint32_t chunkBase_ = 0;     // reference of its first slot
  uint32_t used_ = 0, capacity_ = 0;
  uint32_t freeRef_ = 0;
  size_t reservedBytes_ = 0;
};

// Makes the next n chunk allocations fail as if memory were exhausted; lets
// tests check that the list survives an allocation failure.
void FailChunkAllocations(int n);

// A display list: records from head to the sentinel tail, the first record
// not yet drawn and the per-kind counts.
struct ItemList {
  ItemList();
  ItemPool pool;
  TDrawCan* head = nullptr;
  TDrawCan* tail = nullptr;
  TDrawCan* firstUndrawn = nullptr;
  uint32_t headRef = 0, tailRef = 0;
  std::array<int32_t, kItemKindCount> itemCount{};

  // The reference of a record of this list.
  uint32_t RefOf(const TDrawCan* rec) const {
    return rec->PrevRef ? rec->Prev()->NextRef : headRef;
  }
  // Links a fresh sentinel behind the tail and returns the old one, to be
  // filled as the new item. The sentinel is allocated first, so a failure
  // leaves the list as it was.
  TDrawCan* Append() {
    uint32_t ref;
    TDrawCan* s = pool.Allocate(ref);
    TDrawCan* item = tail;
    s->PrevRef = tailRef;
    item->NextRef = ref;
    tail = s;
    tailRef = ref;
    return item;
  }
  // Unlinks and frees a real item (never the sentinel).
  void Remove(TDrawCan* item);
  // Empties the list, keeping its memory for the items to come.
  void Clear();
};

}  // namespace vrx::chart::detail

VRX_API_END
