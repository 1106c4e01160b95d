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

size_t ChunkBytes(uint32_t records) {
  return size_t{records} * sizeof(TDrawCan);
}

// The kernel's first touch of fresh memory (a fault, a zeroed page and its
// bookkeeping per 4 KiB) costs about as much as filling the records, so a
// growing list has its next chunk paged in on another core. The pager works
// from the end of the chunk towards its start and stops when the filling
// thread enters the chunk, which then faults in the rest itself: neither ever
// waits for the other. Populating never changes a page's contents, which
// makes it safe beside the filling thread's writes. (Transparent huge pages
// were tried too: faster on a quiet machine, but the kernel's compaction
// stalled appends for seconds at a time.)
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
constexpr bool kCanPageIn = true;

// Full-size chunks are mapped directly: the C heap would serve them from its
// break, and moving the break waits for the pager's hold on the address space.
// Each ends in an inaccessible guard page, so that the kernel never merges a
// new chunk's mapping into the one being filled: the merge would hold up every
// page fault of the filling thread until it is done.
constexpr size_t kGuardBytes = 4096;

void* AllocChunkMemory(uint32_t records) {
  size_t bytes = ChunkBytes(records);
  if (records != kMaxChunkRecords) return std::malloc(bytes);
  void* mem = mmap(nullptr, bytes + kGuardBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) return nullptr;
  if (mprotect(mem, bytes, PROT_READ | PROT_WRITE) != 0) {
    munmap(mem, bytes + kGuardBytes);
    return nullptr;
  }
  return mem;
}

void FreeChunkMemory(void* mem, uint32_t records) {
  if (records != kMaxChunkRecords)
    std::free(mem);
  else if (mem)
    munmap(mem, ChunkBytes(records) + kGuardBytes);
}

void PageIn(void* mem, size_t bytes, const std::atomic<bool>& stop) {
  constexpr uintptr_t kPage = 4096, kSegment = 64 * kPage;
  uintptr_t first = (reinterpret_cast<uintptr_t>(mem) + kPage - 1) & ~(kPage - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(mem) + bytes) & ~(kPage - 1);
  for (uintptr_t hi = end; hi > first && !stop.load(std::memory_order_relaxed);) {
    uintptr_t lo = hi - first > kSegment ? hi - kSegment : first;
    // A kernel without the request leaves the faults to the filling thread.
    if (madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_POPULATE_WRITE) != 0) return;
    hi = lo;
  }
}
#else
constexpr bool kCanPageIn = false;

void* AllocChunkMemory(uint32_t records) {
  return std::malloc(ChunkBytes(records));
}

void FreeChunkMemory(void* mem, uint32_t) {
  std::free(mem);
}

void PageIn(void*, size_t, const std::atomic<bool>&) {}
#endif

}  // namespace

void FailChunkAllocations(int n) {
  failChunks = n;
}

void ItemPool::NewChunk() {
  uint32_t records =
      capacity_ == 0 ? kFirstChunkRecords : std::min(capacity_ * 2, kMaxChunkRecords);
  size_t bytes = ChunkBytes(records);
  if (failChunks.load() > 0) {
    --failChunks;
    throw EOutOfMemory();
  }
  bool full = records == kMaxChunkRecords;
  void* mem = full ? TakeSpare() : nullptr;
  bool fromSpare = mem != nullptr;
  if (!mem) mem = AllocChunkMemory(records);
  if (!mem) throw EOutOfMemory();
  auto dropOnFailure = [&] {
    if (!fromSpare) FreeChunkMemory(mem, records);  // a spare stays for the next attempt
  };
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
  if (fromSpare) {
    // The filling thread faults in whatever the pager has not reached; the
    // pager moves on to the next spare.
    spare_ = nullptr;
    spareStop_->store(true, std::memory_order_relaxed);
    if (pagingChunk_.valid()) pagingChunk_.get();  // the previous chunk's, long done
    pagingChunk_ = std::move(pagingSpare_);
  }
  chunk_ = chunk;
  chunkBase_ = number << kSlotBits;
  used_ = 0;
  capacity_ = records;
  reservedBytes_ += bytes;
  if (full && kCanPageIn) StartSpare();
}

// The pager maps the spare itself (so the filling thread never waits for the
// address space while pages are being populated) and hands it over at once.
void ItemPool::StartSpare() {
  try {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::promise<void*> mapped;
    std::future<void*> mem = mapped.get_future();
    pagingSpare_ = std::async(std::launch::async, [mapped = std::move(mapped), stop]() mutable {
      void* p = AllocChunkMemory(kMaxChunkRecords);
      mapped.set_value(p);
      if (p) PageIn(p, ChunkBytes(kMaxChunkRecords), *stop);
    });
    spareMem_ = std::move(mem);
    spareStop_ = std::move(stop);
  } catch (...) {
    // No thread to spare: the next chunk is allocated when it is needed.
  }
}

void* ItemPool::TakeSpare() {
  if (spareMem_.valid()) spare_ = spareMem_.get();
  return spare_;
}

bool ItemPool::Holds(const TDrawCan* p) const {
  auto at = reinterpret_cast<uintptr_t>(p);
  for (const Chunk& c : chunks_) {
    auto base = reinterpret_cast<uintptr_t>(ItemChunkTable[c.number]);
    if (at < base) continue;
    uintptr_t offset = at - base;
    size_t slot = offset / sizeof(TDrawCan);
    if (offset % sizeof(TDrawCan) != 0 || slot >= c.records) continue;
    // Slots past the fill mark of the current chunk were never handed out.
    if (ItemChunkTable[c.number] == chunk_ && slot >= used_) return false;
    return p->ElemType != tkNone;  // records given back are marked tkNone
  }
  return false;
}

void ItemPool::ReleaseAll() {
  if (spareStop_) spareStop_->store(true, std::memory_order_relaxed);
  void* spare = TakeSpare();
  if (pagingChunk_.valid()) pagingChunk_.get();
  if (pagingSpare_.valid()) pagingSpare_.get();
  FreeChunkMemory(spare, kMaxChunkRecords);
  spare_ = nullptr;
  for (const Chunk& c : chunks_) {
    FreeChunkMemory(ItemChunkTable[c.number], c.records);
    Numbers().Give(c.number);
  }
  chunks_.clear();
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
