#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "vrx/chart/ItemList_internal.h"
#include "vrx/host/SysUtils.h"
#include "vrx/host/Utf8.h"

namespace vrx::chart {

namespace detail {

TDrawCan* ItemChunkTable[kMaxChunks];

namespace {

constexpr uint32_t kFirstChunkRecords = 64;
constexpr uint32_t kMaxChunkRecords = uint32_t{1} << kSlotBits;

std::atomic<int> failChunks{0};

// Chunk numbers in use; 0 is never handed out so that reference 0 means nil.
struct ChunkNumbers {
  std::mutex lock;
  std::vector<uint32_t> freed;
  uint32_t next = 1;

  uint32_t Take(TDrawCan* chunk) {
    std::lock_guard<std::mutex> g(lock);
    uint32_t n;
    if (!freed.empty()) {
      n = freed.back();
      freed.pop_back();
    } else if (next < kMaxChunks) {
      n = next++;
    } else {
      return 0;
    }
    ItemChunkTable[n] = chunk;
    return n;
  }
  void Give(uint32_t n) {
    std::lock_guard<std::mutex> g(lock);
    ItemChunkTable[n] = nullptr;
    freed.push_back(n);
  }
};

ChunkNumbers& Numbers() {
  static ChunkNumbers* numbers = new ChunkNumbers;  // outlives every chart
  return *numbers;
}

// Every record starts on a 16-byte boundary, so that whole records can be
// written with aligned 16-byte stores: chunks come from the C heap (aligned
// for any type) or from mappings (page-aligned), and records are 80 bytes.
static_assert(sizeof(TDrawCan) % 16 == 0 && alignof(std::max_align_t) >= 16);

size_t ChunkBytes(uint32_t records) {
  return size_t{records} * sizeof(TDrawCan);
}

// Full-size chunks (10 MiB, five 2 MiB pages) get mappings of their own,
// aligned so that the kernel can back them with huge pages: filling fresh
// memory then costs five traps per chunk instead of 2560, and the kernel
// zeroes whole 2 MiB pages at once. Where huge pages are not available the
// pages are populated in one request, which still saves the traps. Smaller
// chunks come from the C heap.
//
// A chart that is destroyed gives its full-size chunks to a small
// process-wide stock that the next chart takes them from, as the C heap does
// for smaller blocks: a new chart then writes into memory that is already
// paged in. Stocked chunks are marked as free to the kernel, which takes
// their pages back when memory runs short (a later write simply finds fresh
// zeroed pages); nothing is copied and no thread is involved.
#if defined(__linux__)
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kMaxSpareChunks = 8;  // 80 MiB, a million records

struct SpareChunks {
  std::mutex lock;
  void* chunk[kMaxSpareChunks];
  size_t count = 0;
};

SpareChunks& Spares() {
  static SpareChunks* spares = new SpareChunks;  // outlives every chart
  return *spares;
}

void* MapFullChunk(size_t bytes) {
  const size_t span = bytes + kHugePage;
  void* m = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return nullptr;
  const auto lo = reinterpret_cast<uintptr_t>(m);
  const uintptr_t at = (lo + kHugePage - 1) & ~(kHugePage - 1);
  if (at > lo) munmap(m, at - lo);
  if (lo + span > at + bytes) munmap(reinterpret_cast<void*>(at + bytes), lo + span - (at + bytes));
  void* mem = reinterpret_cast<void*>(at);
#ifdef MADV_HUGEPAGE
  madvise(mem, bytes, MADV_HUGEPAGE);  // advice only: may be refused
#endif
#ifdef MADV_POPULATE_WRITE
  madvise(mem, bytes, MADV_POPULATE_WRITE);  // older kernels refuse it: pages then fault in
#endif
  return mem;
}

void* AllocChunkMemory(uint32_t records) {
  const size_t bytes = ChunkBytes(records);
  if (records != kMaxChunkRecords) return std::malloc(bytes);
  {
    SpareChunks& s = Spares();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.count > 0) return s.chunk[--s.count];
  }
  return MapFullChunk(bytes);
}

void FreeChunkMemory(void* mem, uint32_t records) {
  if (records != kMaxChunkRecords) {
    std::free(mem);
    return;
  }
  if (!mem) return;
  const size_t bytes = ChunkBytes(records);
  {
    SpareChunks& s = Spares();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.count < kMaxSpareChunks) {
#ifdef MADV_FREE
      madvise(mem, bytes, MADV_FREE);
#endif
      s.chunk[s.count++] = mem;
      return;
    }
  }
  munmap(mem, bytes);
}
#else
void* AllocChunkMemory(uint32_t records) {
  return std::malloc(ChunkBytes(records));
}

void FreeChunkMemory(void* mem, uint32_t) {
  std::free(mem);
}
#endif

}  // namespace

void FailChunkAllocations(int n) {
  failChunks = n;
}

void ItemPool::NewChunk() {
  if (!chunks_.empty() && current_ + 1 < chunks_.size()) {
    // A chunk kept by Recycle.
    const Chunk& c = chunks_[++current_];
    chunk_ = ItemChunkTable[c.number];
    chunkBase_ = c.number << kSlotBits;
    used_ = 0;
    capacity_ = c.records;
    return;
  }
  uint32_t records =
      capacity_ == 0 ? kFirstChunkRecords : std::min(capacity_ * 2, kMaxChunkRecords);
  size_t bytes = ChunkBytes(records);
  if (failChunks.load() > 0) {
    --failChunks;
    throw EOutOfMemory();
  }
  void* mem = AllocChunkMemory(records);
  if (!mem) throw EOutOfMemory();
  auto dropOnFailure = [&] { FreeChunkMemory(mem, records); };
  auto* chunk = static_cast<TDrawCan*>(mem);
  uint32_t number = Numbers().Take(chunk);
  if (number == 0) {
    dropOnFailure();
    throw EOutOfMemory();
  }
  try {
    chunks_.push_back({number, records});
  } catch (...) {
    Numbers().Give(number);
    dropOnFailure();
    throw EOutOfMemory();
  }
  current_ = chunks_.size() - 1;
  chunk_ = chunk;
  chunkBase_ = number << kSlotBits;
  used_ = 0;
  capacity_ = records;
  reservedBytes_ += bytes;
}

void ItemPool::Recycle() {
  freeRef_ = 0;
  if (chunks_.empty()) return;
  current_ = 0;
  chunk_ = ItemChunkTable[chunks_[0].number];
  chunkBase_ = chunks_[0].number << kSlotBits;
  used_ = 0;
  capacity_ = chunks_[0].records;
}

bool ItemPool::Holds(const TDrawCan* p) const {
  auto at = reinterpret_cast<uintptr_t>(p);
  for (size_t i = 0; i < chunks_.size() && i <= current_; ++i) {
    const Chunk& c = chunks_[i];
    auto base = reinterpret_cast<uintptr_t>(ItemChunkTable[c.number]);
    if (at < base) continue;
    uintptr_t offset = at - base;
    size_t slot = offset / sizeof(TDrawCan);
    if (offset % sizeof(TDrawCan) != 0 || slot >= c.records) continue;
    // Slots past the fill mark of the current chunk were never handed out.
    if (i == current_ && slot >= used_) return false;
    return p->ElemType != tkNone;  // records given back are marked tkNone
  }
  return false;
}

void ItemPool::ReleaseAll() {
  for (const Chunk& c : chunks_) {
    FreeChunkMemory(ItemChunkTable[c.number], c.records);
    Numbers().Give(c.number);
  }
  chunks_.clear();
  current_ = 0;
  chunk_ = nullptr;
  chunkBase_ = 0;
  used_ = capacity_ = 0;
  freeRef_ = 0;
  reservedBytes_ = 0;
}

ItemList::ItemList() {
  uint32_t ref;
  head = tail = firstUndrawn = pool.Allocate(ref);
  headRef = tailRef = ref;
  itemCount[tkNone] = 1;
}

void ItemList::Clear() {
  pool.Recycle();
  uint32_t ref;
  head = tail = firstUndrawn = pool.Allocate(ref);
  headRef = tailRef = ref;
  itemCount = {};
  itemCount[tkNone] = 1;
}

void ItemList::Remove(TDrawCan* item) {
  uint32_t ref = RefOf(item);
  TDrawCan* prev = item->Prev();
  TDrawCan* next = item->Next();  // a real item always has a successor
  if (prev) {
    prev->NextRef = item->NextRef;
  } else {
    head = next;
    headRef = item->NextRef;
  }
  next->PrevRef = item->PrevRef;
  if (firstUndrawn == item) firstUndrawn = next;
  uint8_t kind = item->ElemType;
  if (kind < kItemKindCount) --itemCount[kind];
  pool.Free(item, ref);
}

}  // namespace detail

// ---- TDrawCan --------------------------------------------------------------

namespace {
constexpr size_t kTextOffset = 41;
constexpr size_t kTextSizeOffset = 60;
constexpr size_t kMaxText = 15;
}  // namespace

std::string TDrawCan::Text() const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(this);
  size_t n = std::min<size_t>(bytes[kTextOffset], kMaxText);
  return std::string(reinterpret_cast<const char*>(bytes + kTextOffset + 1), n);
}

void TDrawCan::SetText(std::string_view text) {
  auto* bytes = reinterpret_cast<unsigned char*>(this);
  size_t n = Utf8CutLength(text, kMaxText);
  bytes[kTextOffset] = static_cast<unsigned char>(n);
  std::memset(bytes + kTextOffset + 1, 0, kMaxText);
  std::memcpy(bytes + kTextOffset + 1, text.data(), n);
}

int32_t TDrawCan::TextSize() const {
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(this) + kTextSizeOffset, sizeof v);
  return v;
}

void TDrawCan::SetTextSize(int32_t size) {
  std::memcpy(reinterpret_cast<unsigned char*>(this) + kTextSizeOffset, &size, sizeof size);
}

}  // namespace vrx::chart
