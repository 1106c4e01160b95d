// The storage behind the 3D view's display list: records handed out from
// chunks that double in size up to a fixed maximum, with freed records kept
// on a free list. Appending costs no heap call per item, and emptying the
// list frees a few dozen chunks instead of a million records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "vrx/rot3d/Rot3D.h"

namespace vrx::rot3d::detail {

class ItemPool {
 public:
  ItemPool() = default;
  ItemPool(const ItemPool&) = delete;
  ItemPool& operator=(const ItemPool&) = delete;

  // A zeroed record; throws EOutOfMemory when no memory is left.
  TDrawCan* Allocate() {
    TDrawCan* rec;
    if (free_) {
      rec = free_;
      free_ = rec->Next;
    } else {
      if (used_ == capacity_) NewChunk();
      rec = cur_ + used_;
      ++used_;
    }
    *rec = TDrawCan{};
    return rec;
  }
  // Gives a record back; it reads as tkNone until it is handed out again.
  void Free(TDrawCan* rec) {
    rec->ElemType = tkNone;
    rec->Next = free_;
    free_ = rec;
  }
  // Whether p is the address of a record slot that was handed out at some
  // time (live, sentinel or freed).
  bool Contains(const TDrawCan* p) const;
  // Frees every chunk.
  void ReleaseAll() {
    chunks_.clear();
    cur_ = nullptr;
    free_ = nullptr;
    used_ = capacity_ = 0;
  }

 private:
  void NewChunk();
  struct Chunk {
    std::unique_ptr<TDrawCan[]> records;
    size_t size;
  };
  std::vector<Chunk> chunks_;
  TDrawCan* cur_ = nullptr;  // the chunk being filled
  TDrawCan* free_ = nullptr;
  size_t used_ = 0, capacity_ = 0;
};

}  // namespace vrx::rot3d::detail
