// The display list of TRIdidi: adding, querying, re-classing, removing,
// searching and rescaling items.
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "vrx/chart/Chart.h"
#include "vrx/chart/ItemList_internal.h"

namespace vrx::chart {

namespace {

// Whether an item of kind k is picked by the selector s.
inline bool Matches(ItemType s, uint8_t k) {
  return s == tkEverything || (s == tkNotMoveTo && k != tkMoveTo) || s == k;
}

// Kinds whose x2, y2 hold a second point.
inline bool HasEndPoint(uint8_t k) {
  return k == tkLine || k == tkRect || k == tkRectFrame || k == tk3DBar;
}

}  // namespace

// ---- adding -------------------------------------------------------------------

void TRIdidi::SetItemAttributes(TDrawCan& item) const {
  item.Color = dataColor_;
  item.PenStyle = static_cast<uint8_t>(penStyle_);
  item.Tag = dataTag_;
  item.LineWidth = lineWidth_;
  item.ClassNum = classDefault_;
}

TDrawCan* TRIdidi::BeginItem(ItemType kind) {
  TDrawCan* it = list_->Append();
  it->ElemType = kind;
  SetItemAttributes(*it);
  ++list_->itemCount[kind];
  return it;
}

void TRIdidi::AddPointItem(ItemType kind, double x, double y) {
  TDrawCan* it = BeginItem(kind);
  it->x1 = x;
  it->y1 = y;
  if (useDataOf_ || userCount_ != 0) AdjustCanInfoOfSharedCharts();
}

void TRIdidi::MoveTo(double x, double y) {
  AddPointItem(tkMoveTo, x, y);
}
void TRIdidi::DrawTo(double x, double y) {
  AddPointItem(tkLineto, x, y);
}
void TRIdidi::MoveToRelPix(int32_t dx, int32_t dy) {
  AddPointItem(tkMoveRelPix, dx, dy);
}
void TRIdidi::DrawToRelPix(int32_t dx, int32_t dy) {
  AddPointItem(tkLineRelPix, dx, dy);
}

void TRIdidi::MarkAt(double x, double y, uint8_t mark) {
  TDrawCan* it = BeginItem(tkMarkAt);
  it->x1 = x;
  it->y1 = y;
  it->MarkType = mark;
  AdjustCanInfoOfSharedCharts();
}

void TRIdidi::Line(double x1, double y1, double x2, double y2) {
  TDrawCan* it = BeginItem(tkLine);
  it->x1 = x1;
  it->y1 = y1;
  it->x2 = x2;
  it->y2 = y2;
  AdjustCanInfoOfSharedCharts();
}

void TRIdidi::Rectangle(double x1, double y1, double x2, double y2) {
  TDrawCan* it = BeginItem(tkRect);
  it->x1 = x1;
  it->y1 = y1;
  it->x2 = x2;
  it->y2 = y2;
  it->FillColor = fillColor_;
  it->Transp = transparentFill_ ? 1 : 0;
  AdjustCanInfoOfSharedCharts();
}

void TRIdidi::Ellipse(double xc, double yc, double ax, double ay) {
  TDrawCan* it = BeginItem(tkEllipse);
  it->x1 = xc;
  it->y1 = yc;
  it->x2 = ax;
  it->y2 = ay;
  it->FillColor = fillColor_;
  it->Transp = transparentFill_ ? 1 : 0;
  AdjustCanInfoOfSharedCharts();
}

void TRIdidi::RectFrame(double x1, double y1, double x2, double y2, TRFrameStyle style,
                        TColor shadow, TColor hilite) {
  TDrawCan* it = BeginItem(tkRectFrame);
  it->x1 = x1;
  it->y1 = y1;
  it->x2 = x2;
  it->y2 = y2;
  it->LineWidth = 1;  // frames are drawn with one-pixel lines
  it->FillColor = fillColor_;
  it->FrameType = style;
  it->ShadowCol = shadow;
  it->HiliteCol = hilite;
  AdjustCanInfoOfSharedCharts();
}

void TRIdidi::Bar3D(double x1, double y1, double x2, double y2, int32_t depth, int32_t angle) {
  TDrawCan* it = BeginItem(tk3DBar);
  it->x1 = x1;
  it->y1 = y1;
  it->x2 = x2;
  it->y2 = y2;
  it->FillColor = fillColor_;
  it->Depth = depth;
  it->Angle = angle < 0 ? 0 : (angle > 180 ? 180 : angle);
  AdjustCanInfoOfSharedCharts();
}

void TRIdidi::Text(double x, double y, int32_t size, const std::string& txt) {
  TDrawCan* it = BeginItem(tkText);
  it->x1 = x;
  it->y1 = y;
  it->SetText(txt);
  it->SetTextSize(size);
  AdjustCanInfoOfSharedCharts();
}

void TRIdidi::AddSeries(std::span<const double> x, std::span<const double> y, TSeriesMode mode,
                        uint8_t mark) {
  if (x.size() != y.size())
    throw EListError("AddSeries: " + std::to_string(x.size()) + " x values but " +
                     std::to_string(y.size()) + " y values");
  if (x.empty()) return;
  const uint64_t perPoint = mode == smLinesAndMarks ? 2 : 1;
  // References are 32-bit, so no list holds 2^32 records.
  if (x.size() >= (uint64_t{1} << 31)) throw EOutOfMemory();
  const uint64_t total = x.size() * perPoint;
  detail::ItemList& L = *list_;

  // Every record is taken before the list changes: the old sentinel becomes
  // the first item and the fresh records the rest and the new sentinel. A
  // failure gives the records taken so far back.
  struct Run {
    TDrawCan* rec;
    uint32_t ref, count;
  };
  std::vector<Run> runs;
  try {
    runs.reserve(total / (uint32_t{1} << detail::kSlotBits) + 4);
    for (uint64_t left = total; left > 0;) {
      // Room first, so that a run once allocated is always recorded and freed on failure.
      if (runs.size() == runs.capacity()) runs.reserve(2 * runs.capacity());
      Run r;
      r.rec = L.pool.AllocateRun(static_cast<uint32_t>(std::min<uint64_t>(left, UINT32_MAX)), r.ref,
                                 r.count);
      runs.push_back(r);
      left -= r.count;
    }
  } catch (...) {
    for (const Run& r : runs)
      for (uint32_t i = 0; i < r.count; ++i) L.pool.Free(r.rec + i, r.ref + i);
    throw EOutOfMemory();
  }

  TDrawCan proto;
  std::memset(static_cast<void*>(&proto), 0, sizeof proto);
  SetItemAttributes(proto);

  // The record being written and its reference; each is linked to the next
  // slot before that one is written. The fresh records are written whole,
  // once, so they go to memory past the caches (every record is five
  // 16-byte-aligned stores, as the pool guarantees); only the old sentinel,
  // the first, is written in place.
  TDrawCan* cur = L.tail;
  uint32_t curRef = L.tailRef, prevRef = cur->PrevRef;
  size_t run = 0;
  TDrawCan* next = runs[0].rec;
  uint32_t nextRef = runs[0].ref, leftInRun = runs[0].count;
  // A record in place: the old sentinel, and every record where there is
  // no streaming store.
  auto write = [&](uint8_t kind, double px, double py, uint8_t mk) {
    TDrawCan r = proto;
    r.ElemType = static_cast<ItemType>(kind);
    r.MarkType = mk;
    r.x1 = px;
    r.y1 = py;
    r.PrevRef = prevRef;
    r.NextRef = nextRef;
    *cur = r;
  };
#ifdef __SSE2__
  __m128i lane1Tail, lane2[kItemKindCount];
  {
    alignas(16) unsigned char b[sizeof(TDrawCan)];
    std::memcpy(b, &proto, sizeof proto);
    lane1Tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + 24));
    for (uint8_t k : {tkMoveTo, tkLineto, tkMarkAt}) {
      b[offsetof(TDrawCan, ElemType)] = k;
      b[offsetof(TDrawCan, MarkType)] = k == tkMarkAt ? mark : 0;
      lane2[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(b + 32));
    }
  }
  const __m128i zero = _mm_setzero_si128();
  bool first = true;
#endif
  auto put = [&](uint8_t kind, double px, double py, uint8_t mk) {
#ifdef __SSE2__
    if (first) {
      write(kind, px, py, mk);
      first = false;
    } else {
      auto* d = reinterpret_cast<__m128i*>(cur);
      const __m128i links = _mm_cvtsi32_si128(static_cast<int32_t>(nextRef));
      const __m128i lane0 = _mm_unpacklo_epi64(
          _mm_unpacklo_epi32(links, _mm_cvtsi32_si128(static_cast<int32_t>(prevRef))),
          _mm_castpd_si128(_mm_set_sd(px)));
      const __m128i lane1 = _mm_unpacklo_epi64(_mm_castpd_si128(_mm_set_sd(py)), lane1Tail);
      _mm_stream_si128(d, lane0);
      _mm_stream_si128(d + 1, lane1);
      _mm_stream_si128(d + 2, lane2[kind]);
      _mm_stream_si128(d + 3, zero);
      _mm_stream_si128(d + 4, zero);
    }
#else
    write(kind, px, py, mk);
#endif
    prevRef = curRef;
    cur = next;
    curRef = nextRef;
    if (--leftInRun == 0 && ++run < runs.size()) {
      next = runs[run].rec;
      nextRef = runs[run].ref;
      leftInRun = runs[run].count;
    } else {
      ++next;
      ++nextRef;
    }
  };
  const size_t n = x.size();
  const double* xs = x.data();
  const double* ys = y.data();
  switch (mode) {
    case smLines:
      put(tkMoveTo, xs[0], ys[0], 0);
      for (size_t i = 1; i < n; ++i) put(tkLineto, xs[i], ys[i], 0);
      ++L.itemCount[tkMoveTo];
      L.itemCount[tkLineto] += static_cast<int32_t>(n - 1);
      break;
    case smMarks:
      for (size_t i = 0; i < n; ++i) put(tkMarkAt, xs[i], ys[i], mark);
      L.itemCount[tkMarkAt] += static_cast<int32_t>(n);
      break;
    case smLinesAndMarks:
      put(tkMoveTo, xs[0], ys[0], 0);
      put(tkMarkAt, xs[0], ys[0], mark);
      for (size_t i = 1; i < n; ++i) {
        put(tkLineto, xs[i], ys[i], 0);
        put(tkMarkAt, xs[i], ys[i], mark);
      }
      ++L.itemCount[tkMoveTo];
      L.itemCount[tkLineto] += static_cast<int32_t>(n - 1);
      L.itemCount[tkMarkAt] += static_cast<int32_t>(n);
      break;
  }
#ifdef __SSE2__
  _mm_sfence();  // the streamed records are in place before anyone reads them
#endif
  // cur is now the last fresh record: the new sentinel.
  std::memset(static_cast<void*>(cur), 0, sizeof(TDrawCan));
  cur->PrevRef = prevRef;
  L.tail = cur;
  L.tailRef = curRef;
  AdjustCanInfoOfSharedCharts();
}

// ---- queries ----------------------------------------------------------------

int32_t TRIdidi::GetItemCount(ItemType kind) const {
  unsigned k = static_cast<unsigned>(kind) % 128;
  return k < kItemKindCount ? list_->itemCount[k] : 0;
}

TDrawCan* TRIdidi::GetFirstItemLL() const {
  return list_->head;
}

TDrawCan* TRIdidi::GetLastItemLL() const {
  return list_->tail->Prev();
}

ItemType TRIdidi::GetTypeOfFirstItem() const {
  return list_->head == list_->tail ? tkNone : list_->head->ElemType;
}

ItemType TRIdidi::GetTypeOfLastItem() const {
  const TDrawCan* last = GetLastItemLL();
  return last ? last->ElemType : tkNone;
}

void TRIdidi::GetItemParams(const TDrawCan* item, TDrawCan& params) const {
  if (item) std::memcpy(static_cast<void*>(&params), item, sizeof(TDrawCan));
}

void TRIdidi::SetItemParams(TDrawCan* item, const TDrawCan& params) {
  // The sentinel must stay a sentinel, and only storable kinds have a count.
  if (!item || item == list_->tail || !detail::StorableKind(params.ElemType)) return;
  uint8_t old = item->ElemType;
  if (old < kItemKindCount) --list_->itemCount[old];
  constexpr size_t kLinks = offsetof(TDrawCan, x1);
  std::memcpy(reinterpret_cast<unsigned char*>(item) + kLinks,
              reinterpret_cast<const unsigned char*>(&params) + kLinks, sizeof(TDrawCan) - kLinks);
  ++list_->itemCount[params.ElemType];
  AdjustCanInfoOfSharedCharts();
}

// ---- classes ------------------------------------------------------------------

void TRIdidi::SetClassDefault(uint8_t v) {
  if (v != 255) classDefault_ = v;
}

void TRIdidi::SetClassVisib(uint8_t cls, bool visible) {
  if (classVisible_[cls] == visible) return;
  classVisible_[cls] = visible;
  Repaint();
}

void TRIdidi::NewColorOfClassItems(TColor color, uint8_t cls) {
  for (TDrawCan* p = list_->head; p->ElemType != tkNone; p = p->Next())
    if (cls == 255 || p->ClassNum == cls) p->Color = color;
}

int32_t TRIdidi::RemoveItemsByClass(uint8_t cls) {
  int32_t n = 0;
  for (TDrawCan* p = list_->head; p->ElemType != tkNone;) {
    TDrawCan* next = p->Next();
    if (p->ClassNum == cls) {
      list_->Remove(p);
      ++n;
    }
    p = next;
  }
  AdjustCanInfoOfSharedCharts();
  return n;
}

// ---- removal ------------------------------------------------------------------

void TRIdidi::RemoveItem(TDrawCan* item) {
  // Only live records of this list are touched (found through the pool's
  // chunks, not by walking the list); the sentinel is never removed.
  if (item && item != list_->tail && list_->pool.Holds(item)) list_->Remove(item);
  AdjustCanInfoOfSharedCharts();
}

void TRIdidi::RemoveLastItem() {
  if (TDrawCan* last = GetLastItemLL()) list_->Remove(last);
  AdjustCanInfoOfSharedCharts();
}

void TRIdidi::RemoveFirstItem() {
  if (list_->head != list_->tail) list_->Remove(list_->head);
  AdjustCanInfoOfSharedCharts();
}

void TRIdidi::ClearGraf() {
  InitGraf(dataBmp_->Canvas(), 0, 0);
  if (list_.use_count() == 1) {
    // Nobody else holds the list: it is emptied in place and keeps its
    // memory, so refilling it costs no fresh pages.
    list_->Clear();
  } else {
    // The new list is complete before the old one goes, so a failed
    // allocation leaves the old list in place.
    list_ = std::make_shared<detail::ItemList>();
  }
  AdjustCanInfoOfSharedCharts();
}

// ---- selection and search ---------------------------------------------------

void TRIdidi::MarkAllItems(ItemType kind, uint8_t cls) {
  if (cls == 255 || kind == tkNone) return;
  for (TDrawCan* p = list_->head; p->ElemType != tkNone; p = p->Next())
    if (Matches(kind, p->ElemType)) p->ClassNum = cls;
}

int32_t TRIdidi::MarkItemsInWindow(double x1, double y1, double x2, double y2, ItemType kind,
                                   uint8_t cls) {
  if (cls == 255 || kind == tkNone) return 0;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int32_t n = 0;
  for (TDrawCan* p = list_->head; p->ElemType != tkNone; p = p->Next()) {
    if (Matches(kind, p->ElemType) && p->x1 >= x1 && p->x1 <= x2 && p->y1 >= y1 && p->y1 <= y2) {
      p->ClassNum = cls;
      ++n;
    }
  }
  return n;
}

TDrawCan* TRIdidi::FindNearestItemReal(double mx, double my, ItemType kind, uint8_t cls,
                                       double& dist) const {
  double best = RcMaxDouble;
  TDrawCan* found = nullptr;
  if (kind != tkNone) {
    for (TDrawCan* p = list_->head; p->ElemType != tkNone; p = p->Next()) {
      if (!Matches(kind, p->ElemType) || (cls < 255 && p->ClassNum != cls)) continue;
      double dx = p->x1 - mx, dy = p->y1 - my;
      double d2 = dx * dx + dy * dy;
      if (d2 < best) {
        best = d2;
        found = p;
      }
    }
  }
  dist = std::sqrt(best);
  return found;
}

TDrawCan* TRIdidi::FindNearestItemScreen(double mx, double my, ItemType kind, uint8_t cls,
                                         double& dist) const {
  // Pixel coordinates are clamped to 32 bits, so a square fits 64 bits and
  // the sum of two needs a wider type.
  using Wide = unsigned __int128;
  Wide best = ~Wide{0};
  TDrawCan* found = nullptr;
  if (kind != tkNone) {
    int32_t qx, qy;
    R2M(mx, my, qx, qy);
    for (TDrawCan* p = list_->head; p->ElemType != tkNone; p = p->Next()) {
      if (!Matches(kind, p->ElemType) || (cls < 255 && p->ClassNum != cls)) continue;
      int32_t px, py;
      R2M(p->x1, p->y1, px, py);
      int64_t dx = int64_t{px} - qx, dy = int64_t{py} - qy;
      Wide d2 = Wide(uint64_t(dx * dx)) + Wide(uint64_t(dy * dy));
      if (d2 < best) {
        best = d2;
        found = p;
      }
    }
  }
  dist = found ? std::sqrt(static_cast<double>(best)) : std::sqrt(RcMaxDouble);
  return found;
}

// ---- rescaling ------------------------------------------------------------------

void TRIdidi::ScaleItem(TDrawCan* item, double kx, double ox, double ky, double oy) {
  if (!item || item->ElemType == tkNone) return;
  item->x1 = kx * item->x1 + ox;
  item->y1 = ky * item->y1 + oy;
  if (HasEndPoint(item->ElemType)) {
    item->x2 = kx * item->x2 + ox;
    item->y2 = ky * item->y2 + oy;
  } else if (item->ElemType == tkEllipse) {
    // Half axes are lengths: they follow the factor, not the offset.
    item->x2 = std::fabs(kx) * item->x2;
    item->y2 = std::fabs(ky) * item->y2;
  }
}

void TRIdidi::ScaleAllItems(double kx, double ox, double ky, double oy) {
  for (TDrawCan* p = list_->head; p->ElemType != tkNone; p = p->Next())
    ScaleItem(p, kx, ox, ky, oy);
}

void TRIdidi::ScaleSelectedItems(double kx, double ox, double ky, double oy, uint8_t cls) {
  for (TDrawCan* p = list_->head; p->ElemType != tkNone; p = p->Next())
    if (p->ClassNum == cls) ScaleItem(p, kx, ox, ky, oy);
}

}  // namespace vrx::chart
