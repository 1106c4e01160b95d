// TRot3D's display list: the record pool, adding items, removal and access.
#include <algorithm>
#include <new>

#include "vrx/host/SysUtils.h"
#include "vrx/rot3d/ItemPool_internal.h"
#include "vrx/rot3d/Rot3D.h"

namespace vrx::rot3d {

namespace detail {

namespace {
constexpr size_t kFirstChunk = 64;
constexpr size_t kMaxChunk = size_t{1} << 16;
}  // namespace

void ItemPool::NewChunk() {
  size_t n = capacity_ == 0 ? kFirstChunk : std::min(capacity_ * 2, kMaxChunk);
  // Default-initialised: Allocate clears each record as it hands it out, so
  // the chunk's pages are first touched in order, one at a time.
  std::unique_ptr<TDrawCan[]> mem(new (std::nothrow) TDrawCan[n]);
  if (!mem) throw EOutOfMemory();
  chunks_.reserve(chunks_.size() + 1);
  cur_ = mem.get();
  chunks_.push_back({std::move(mem), n});
  used_ = 0;
  capacity_ = n;
}

bool ItemPool::Contains(const TDrawCan* p) const {
  auto at = reinterpret_cast<uintptr_t>(p);
  for (size_t k = 0; k < chunks_.size(); ++k) {
    auto base = reinterpret_cast<uintptr_t>(chunks_[k].records.get());
    if (at < base) continue;
    uintptr_t offset = at - base;
    size_t slot = offset / sizeof(TDrawCan);
    if (offset % sizeof(TDrawCan) != 0 || slot >= chunks_[k].size) continue;
    // Slots of the last chunk beyond its fill mark were never handed out.
    return k + 1 < chunks_.size() || slot < used_;
  }
  return false;
}

}  // namespace detail

namespace {
bool StorableKind(uint8_t kind) {
  return kind == tkMarkAt || kind == tkLineto || kind == tkLine || kind == tkMoveto;
}
}  // namespace

// The new sentinel is allocated first, so a failed allocation leaves the
// list as it was.
TDrawCan* TRot3D::Append(ItemType kind) {
  TDrawCan* s = pool_->Allocate();
  TDrawCan* item = tail_;
  item->Next = s;
  item->Color = dataColor_;
  item->Tag = dataTag_;
  item->ElemType = kind;
  tail_ = s;
  last_ = item;
  ++itemCount_;
  return item;
}

void TRot3D::MarkAt(double x, double y, double z, uint8_t Mark) {
  TDrawCan* p = Append(tkMarkAt);
  p->x1 = x;
  p->y1 = y;
  p->z1 = z;
  p->MarkType = Mark;
}

void TRot3D::Moveto(double x, double y, double z) {
  TDrawCan* p = Append(tkMoveto);
  p->x1 = x;
  p->y1 = y;
  p->z1 = z;
}

void TRot3D::Drawto(double x, double y, double z) {
  TDrawCan* p = Append(tkLineto);
  p->x1 = x;
  p->y1 = y;
  p->z1 = z;
}

void TRot3D::Line(double x1, double y1, double z1, double x2, double y2, double z2) {
  TDrawCan* p = Append(tkLine);
  p->x1 = x1;
  p->y1 = y1;
  p->z1 = z1;
  p->x2 = x2;
  p->y2 = y2;
  p->z2 = z2;
}

void TRot3D::Clear() {
  InitGraf(bmp_->Canvas(), false);
  ClearPoints();
  pool_->ReleaseAll();
  head_ = tail_ = pool_->Allocate();
  last_ = nullptr;
  itemCount_ = 0;
}

// Points of a removed item leave the arrays with it, so that nothing can
// hand out a freed record; the points of the other items stay as drawn.
void TRot3D::DropPointsOf(const TDrawCan* item, bool atFront) {
  if (atFront) {
    while (first_ < pitem_.size() && pitem_[first_] == item) ++first_;
    return;
  }
  while (pitem_.size() > first_ && pitem_.back() == item) {
    px_.pop_back();
    py_.pop_back();
    pz_.pop_back();
    pcode_.pop_back();
    pmark_.pop_back();
    pitem_.pop_back();
  }
}

void TRot3D::RemoveFirstItem() {
  if (head_ == tail_) return;
  TDrawCan* old = head_;
  head_ = old->Next;
  if (last_ == old) last_ = nullptr;
  DropPointsOf(old, true);
  pool_->Free(old);
  --itemCount_;
}

void TRot3D::RemoveLastItem() {
  if (head_ == tail_) return;
  TDrawCan* last = last_;
  DropPointsOf(last, false);
  pool_->Free(tail_);
  last->Next = nullptr;
  last->ElemType = tkNone;
  tail_ = last;
  --itemCount_;
  // A singly linked list: the item before the new sentinel takes a walk.
  last_ = nullptr;
  if (head_ != tail_)
    for (last_ = head_; last_->Next != tail_;) last_ = last_->Next;
}

ItemType TRot3D::GetTypeOfFirstItem() const {
  return head_->ElemType;
}

ItemType TRot3D::GetTypeOfLastItem() const {
  return last_ ? last_->ElemType : tkNone;
}

bool TRot3D::OwnsRecord(const TDrawCan* p) const {
  return p && pool_->Contains(p);
}

TDrawCan TRot3D::GetItemParams(const TDrawCan* Item) const {
  if (!OwnsRecord(Item)) return TDrawCan{};
  return *Item;
}

void TRot3D::SetItemParams(TDrawCan* Item, const TDrawCan& Params) {
  // Freed records and the sentinel read tkNone; overwriting the sentinel
  // would leave the list without its end.
  if (!StorableKind(Params.ElemType) || !OwnsRecord(Item) || Item == tail_ ||
      Item->ElemType == tkNone)
    return;
  TDrawCan* next = Item->Next;
  *Item = Params;
  Item->Next = next;
}

}  // namespace vrx::rot3d
