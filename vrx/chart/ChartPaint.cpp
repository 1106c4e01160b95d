// Painting of TRIdidi: the full, data and overlay bitmaps, the chart
// background with its 3-D shadow and caption, the data-area background with
// its image, and the drawing of every item kind.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <vector>

#include "vrx/chart/Chart.h"
#include "vrx/chart/ItemList_internal.h"
#include "vrx/chart/MarkSymbols.h"
#include "vrx/chart/PixelMap_internal.h"
#include "vrx/host/Forms.h"
#include "vrx/host/Printers.h"
#include "vrx/host/SysUtils.h"

namespace vrx::chart {

// ---- sub-objects ------------------------------------------------------------------

namespace {

std::string FileNamePart(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void TBakGndImg::SetName(const std::string& v) {
  name_ = includePath_ ? v : FileNamePart(v);
  Changed();
}

void TBakGndImg::SetIncludePath(bool v) {
  includePath_ = v;
  if (!v) name_ = FileNamePart(name_);
  Changed();
}

void TBakGndImg::SetFillMode(TBkgFill v) {
  fillMode_ = v;
  Changed();
}

void TBakGndImg::Assign(const vrx::TPersistent& Source) {
  if (auto* s = dynamic_cast<const TBakGndImg*>(&Source)) {
    name_ = s->name_;
    includePath_ = s->includePath_;
    fillMode_ = s->fillMode_;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TDTLabel::Assign(const vrx::TPersistent& Source) {
  if (auto* s = dynamic_cast<const TDTLabel*>(&Source)) {
    timeFormat_ = s->timeFormat_;
    dateSeparator_ = s->dateSeparator_;
    timeSeparator_ = s->timeSeparator_;
    yearLength_ = s->yearLength_;
    monthName_ = s->monthName_;
    dateOrder_ = s->dateOrder_;
    dateForTime_ = s->dateForTime_;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// ---- helpers ------------------------------------------------------------------------

namespace {

constexpr int32_t kClamp = 30000;
constexpr int32_t kMaxTextSize = 1000;

int32_t Clamp(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, -kClamp, kClamp));
}

// A line point mapped in extended precision, as R2M does on linear axes;
// kept out of line so that the loop around it stays free of x87 code.
[[gnu::noinline]] TPoint MapExtended(long double sx, long double ox, long double sy, long double oy,
                                     int64_t dx, int64_t dy, double x, double y) {
  return TPoint{Clamp(detail::ToPixel(sx * x + ox) + dx), Clamp(detail::ToPixel(sy * y + oy) + dy)};
}

// Eight bytes of a record from offset at. Two such words hold every field
// that decides how a line point is drawn: LineWidth, ClassNum and ElemType
// (from offset 36), and Color with PenStyle (from offset 24).
constexpr size_t kKindWordAt = offsetof(TDrawCan, LineWidth);
constexpr uint64_t kKindMask = 0x000000FF0000FFFFull;
constexpr size_t kPenWordAt = offsetof(TDrawCan, Color);
constexpr uint64_t kPenMask = 0x000000FFFFFFFFFFull;
constexpr uint64_t kPenStyleMask = 0x000000FF00000000ull;
static_assert(offsetof(TDrawCan, ClassNum) == kKindWordAt + 1 &&
              offsetof(TDrawCan, ElemType) == kKindWordAt + 4);
static_assert(offsetof(TDrawCan, PenStyle) == kPenWordAt + 4);

inline uint64_t Word(const TDrawCan* p, size_t at) {
  uint64_t w;
  std::memcpy(&w, reinterpret_cast<const unsigned char*>(p) + at, sizeof w);
  return w;
}

bool IsPrinterCanvas(const TCanvas& canvas) {
  return &canvas == &vrx::Printer().Canvas();
}

// One pixel; on devices without pixel access (metafiles, printers) a
// one-pixel square stands in for it.
void PutPixel(TCanvas& c, int32_t x, int32_t y, TColor col) {
  if (c.IsRaster()) {
    c.SetPixels(x, y, col);
    return;
  }
  TBrushData keep = c.Brush().Data();
  c.Brush().SetColor(col);
  c.FillRect({x, y, x + 1, y + 1});
  c.Brush().SetColor(keep.Color);
  c.Brush().SetStyle(keep.Style);
}

void Path(TCanvas& c, std::initializer_list<TPoint> pts) {
  auto it = pts.begin();
  c.MoveTo(it->X, it->Y);
  for (++it; it != pts.end(); ++it) c.LineTo(it->X, it->Y);
}

// What decides how a line point is drawn, read as two masked words of its
// record: its kind, class and width, and its pen (in black and white, where
// every colour is drawn black, only the pen's style).
class LineKey {
 public:
  LineKey(const TDrawCan* p, bool blackWhite)
      : penMask_(blackWhite ? kPenStyleMask : kPenMask),
        kind_(Word(p, kKindWordAt) & kKindMask),
        pen_(Word(p, kPenWordAt) & penMask_) {}

  bool Matches(const TDrawCan* q) const {
    return (((Word(q, kKindWordAt) & kKindMask) ^ kind_) |
            ((Word(q, kPenWordAt) & penMask_) ^ pen_)) == 0;
  }

 private:
  uint64_t penMask_, kind_, pen_;
};

// Line points on linear axes: mapped in doubles where that provably gives
// R2M's pixel, and with R2M's own arithmetic elsewhere.
class LinearMap {
 public:
  LinearMap(long double sx, long double ox, long double sy, long double oy, int64_t dx, int64_t dy)
      : fast_(sx, ox, sy, oy, dx, dy, kClamp),
        sx_(sx),
        ox_(ox),
        sy_(sy),
        oy_(oy),
        dx_(dx),
        dy_(dy) {}

  TPoint operator()(const TDrawCan* p) const {
    TPoint q;
    if (fast_.Map(&p->x1, q.X, q.Y)) [[likely]]
      return q;
    return MapExtended(sx_, ox_, sy_, oy_, dx_, dy_, p->x1, p->y1);
  }

 private:
  detail::PixelMap fast_;
  long double sx_, ox_, sy_, oy_;
  int64_t dx_, dy_;
};

// Consecutive line points, drawn as polylines of at most 200 points. Where
// the pen draws exact one-pixel solid lines on a bitmap, a run of points in
// one pixel column is reduced to its first point, its extremes in the order
// they came and its last point: the pixels each line leaves out at its end
// are accounted for, so the picture is the same as with every point.
class LineBatch {
 public:
  static constexpr size_t kMaxPoints = 200;

  LineBatch(TCanvas& canvas, TPoint& remembered, bool reductionAllowed)
      : c_(canvas), remembered_(remembered), allowed_(reductionAllowed) {
    buf_.reserve(kMaxPoints);
  }

  bool Empty() const { return buf_.empty() && !run_; }

  void Add(TPoint p) {
    if (Empty()) {
      reduce_ = allowed_ && c_.IsRaster() && !c_.Antialias() && c_.Map().IsIdentity() &&
                c_.Pen().Width() <= 1 && c_.Pen().Style() == psSolid && c_.Pen().Mode() == pmCopy;
      Take(remembered_);
    }
    Take(p);
  }

  // Goes on from item last (already added) through the items that follow
  // while key matches them, adding map(item) for each; returns the last
  // item taken. The pixel column being gathered is a local copy here, which
  // the compiler keeps in registers, since nearly every point falls into it.
  template <class Map>
  TDrawCan* AddWhile(TDrawCan* last, const LineKey key, const Map map) {
    uint32_t ref = last->NextRef;
    TDrawCan* q = detail::ResolveItem(ref);
    if (!reduce_ || !run_) {
      for (; key.Matches(q); Advance(q, ref)) {
        Take(map(q));
        last = q;
      }
      return last;
    }
    Column col = col_;
    for (; key.Matches(q); Advance(q, ref)) {
      const TPoint p = map(q);
      last = q;
      if (p.X == col.x) [[likely]] {
        col.Gather(p.Y);
      } else {
        col_ = col;
        NextColumn(p);
        col = col_;
      }
    }
    col_ = col;
    return last;
  }

  void Flush() {
    if (Empty()) return;
    EmitRun();
    if (buf_.size() >= 2) c_.Polyline(buf_);
    TPoint last = buf_.back();
    c_.MoveTo(last.X, last.Y);
    remembered_ = last;
    buf_.clear();
  }

 private:
  // The points of one pixel column, by their rows: the first and last, the
  // extremes with where they were first reached, and where the block of
  // points equal to the last began, which decides whether the last is drawn.
  struct Column {
    int32_t x = 0, n = 0, first = 0, lo = 0, hi = 0, last = 0, loAt = 0, hiAt = 0, runAt = 0;

    void Start(TPoint p) {
      x = p.X;
      first = lo = hi = last = p.Y;
      n = loAt = hiAt = runAt = 0;
    }
    void Gather(int32_t y) {
      ++n;
      runAt = y != last ? n : runAt;
      if (y < lo) {
        lo = y;
        loAt = n;
      }
      if (y > hi) {
        hi = y;
        hiAt = n;
      }
      last = y;
    }
    // Whether the lines through the points leave out the last one: it is
    // reached only at the very end, beyond every point before its block.
    bool EndLeftOut() const {
      return runAt == 0 || (last == hi && hiAt >= runAt) || (last == lo && loAt >= runAt);
    }
  };

  // Ends the pending column and starts the next with p; kept out of the
  // loop above, which only takes the column's fields from col_ and back.
  [[gnu::noinline]] void NextColumn(TPoint p) { Take(p); }

  void Take(TPoint p) {
    if (!reduce_) return Push(p);
    if (run_ && p.X == col_.x) return col_.Gather(p.Y);
    EmitRun();
    run_ = true;
    col_.Start(p);
  }

  void EmitRun() {
    if (!run_) return;
    run_ = false;
    const Column& c = col_;
    int32_t seq[6] = {};
    int k = 0;
    auto add = [&](int32_t y) {
      if (k == 0 || seq[k - 1] != y) seq[k++] = y;
    };
    add(c.first);
    if (c.loAt <= c.hiAt) {
      add(c.lo);
      add(c.hi);
    } else {
      add(c.hi);
      add(c.lo);
    }
    add(c.last);
    // The same test on the reduced points: is the last beyond everything
    // before it?
    int32_t rLo = seq[0], rHi = seq[0];
    for (int i = 0; i + 1 < k; ++i) {
      rLo = std::min(rLo, seq[i]);
      rHi = std::max(rHi, seq[i]);
    }
    const bool reducedOut = k == 1 || c.last < rLo || c.last > rHi;
    if (reducedOut && !c.EndLeftOut()) {
      // Step back to the other extreme and return, so the end is covered.
      seq[k++] = c.last == c.hi ? c.lo : c.hi;
      seq[k++] = c.last;
    }
    for (int i = 0; i < k; ++i) Push({c.x, seq[i]});
  }

  // Steps from record q (reference ref) to the next one. Records added in
  // order lie side by side in a chunk; when the link says so, the record
  // beside q is taken without looking up the link's chunk, which keeps that
  // lookup off the chain of loads from one record to the next.
  static void Advance(TDrawCan*& q, uint32_t& ref) {
    const uint32_t next = q->NextRef;
    if (__builtin_expect(next == ref + 1 && (next & detail::kSlotMask) != 0, 1))
      ++q;
    else
      q = detail::ResolveItem(next);
    ref = next;
  }

  void Push(TPoint p) {
    buf_.push_back(p);
    if (buf_.size() == kMaxPoints) {
      c_.Polyline(buf_);
      buf_.clear();
      buf_.push_back(p);
    }
  }

  TCanvas& c_;
  TPoint& remembered_;
  bool allowed_, reduce_ = false;
  std::vector<TPoint> buf_;
  bool run_ = false;  // whether col_ holds a pending column
  Column col_;
};

}  // namespace

void TRIdidi::PrinterFont(TCanvas& canvas) {
  if (!IsPrinterCanvas(canvas)) return;
  // The page is mapped from screen pixels, so the font is measured in screen
  // pixels too: measuring it at the printer's resolution would scale the
  // text twice and break the layout that the tick and caption positions
  // were computed for.
  TFont& f = canvas.Font();
  int32_t size = f.Size();
  f.SetPixelsPerInch(vrx::Screen().PixelsPerInch());
  f.SetSize(size);
}

// ---- pipeline -----------------------------------------------------------------------

void TRIdidi::Paint() {
  if (!Visible() && !Designing()) return;
  if (Loading()) return;
  ConstructChartBmp(chartBmp_->Canvas());
  InitGraf(dataBmp_->Canvas(), 0, 0);
  ConstructDataBmp(dataBmp_->Canvas(), 0, 0, false, list_->head);
  chartBmp_->Canvas().Draw(lRim_, tRim_, *dataBmp_);
  DrawFinish(0, 0, *chartBmp_);
}

void TRIdidi::ShowGraf() {
  if (Visible()) {
    list_->firstUndrawn = list_->tail;
    AdjustCanInfoOfSharedCharts();
    if (autoRedraw_) {
      AdjustScaling();
      InitGraf(dataBmp_->Canvas(), 0, 0);
      ConstructDataBmp(dataBmp_->Canvas(), 0, 0, false, list_->head);
      DrawFinish(lRim_, tRim_, *dataBmp_);
    } else {
      Paint();
    }
  }
  NotifySharingCharts();
}

void TRIdidi::ShowGrafNewOnly() {
  if (!Visible()) return;
  ConstructDataBmp(dataBmp_->Canvas(), 0, 0, false, list_->firstUndrawn);
  DrawFinish(lRim_, tRim_, *dataBmp_);
  list_->firstUndrawn = list_->tail;
  AdjustCanInfoOfSharedCharts();
}

void TRIdidi::DrawFinish(int32_t X, int32_t Y, TBitmap& Bmp) {
  // A rubber band in progress is drawn in xor on the control: taken off
  // before the new picture and put back on it.
  const bool band = bandShown_;
  if (band) ToggleBand();
  if (!OverlayActive()) {
    Canvas().Draw(X, Y, Bmp);
  } else {
    overlayBmp_->SetPixelRatio(Bmp.PixelRatio());
    overlayBmp_->SetSize(Bmp.Width(), Bmp.Height());
    overlayBmp_->Canvas().Draw(0, 0, Bmp);
    DrawOverlay(overlayBmp_->Canvas(), X, Y);
    Canvas().Draw(X, Y, *overlayBmp_);
  }
  if (band) ToggleBand();
}

// ---- chart bitmap -----------------------------------------------------------------

void TRIdidi::ConstructChartBmp(TCanvas& c) {
  FitRims();
  tickCountX_ = tickCountY_ = 0;
  chartBmp_->SetPixelRatio(Picture().PixelRatio());  // sharp on high-DPI screens
  if (chartBmp_->Width() != Width() || chartBmp_->Height() != Height())
    chartBmp_->SetSize(Width(), Height());
  const int32_t W = Width(), H = Height(), S = shadowWidth_;
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  c.Pen().SetWidth(1);
  c.Pen().SetColor(windColor_);
  c.Brush().SetColor(windColor_);
  c.Rectangle(0, 0, W, H);
  if (S > 0) {
    c.Pen().SetColor(shadowBakColor_);
    c.Brush().SetColor(shadowBakColor_);
    c.Rectangle(W - S, 0, W, S);
    c.Rectangle(0, H - S, S, H);
    c.Brush().SetColor(shadowColor_);
    int32_t e;
    if (shadowStyle_ == ssFlying) {
      c.Pen().SetColor(shadowColor_);
      e = S - 1;
    } else {
      c.Pen().SetColor(clBlack);
      e = 0;
    }
    c.Polygon({{e, H - S}, {S - 1, H - 1}, {W - 1, H - 1}, {W - S, H - S}});
    c.Polygon({{W - S, H - S}, {W - 1, H - 1}, {W - 1, S - 1}, {W - S, e}});
    c.Pen().SetColor(clBlack);
    Path(c, {{0, 0}, {0, H - S}, {W - S, H - S}, {W - S, 0}, {0, 0}});
  }
  c.Pen().SetColor(scaleColor_);
  c.Brush().SetStyle(bsClear);
  c.Font().Assign(Font());
  PrinterFont(c);
  const std::string& caption = Caption();
  if (!caption.empty())
    c.TextOut(W - rRim_ - S - c.TextWidth(caption), tRim_ - c.TextHeight(caption), caption);
  AdjustScaling();
  if (xLabelType_ != ftNoScales) DrawXAxis(c);
  if (yLabelType_ != ftNoScales) ShowYaxInternal(c, lRim_);
  c.Brush().SetStyle(bsSolid);
}

// ---- data bitmap ------------------------------------------------------------------

void TRIdidi::InitGraf(TCanvas& c, int32_t X, int32_t Y) {
  SizeDataBitmap();
  if (IsPrinterCanvas(c) && dataBmp_->Width() > 0 && dataBmp_->Height() > 0)
    dataBmp_->SetSize(dataBmp_->Width() - 1, dataBmp_->Height() - 1);
  const int32_t w = dataBmp_->Width(), h = dataBmp_->Height();
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  c.Pen().SetWidth(1);
  c.Brush().SetColor(chartColor_);
  c.Pen().SetColor(scaleColor_);
  auto plain = [&](int32_t x, int32_t y) { c.Rectangle(x, y, x + w, y + h); };
  if (bakGndImg_->name_.empty()) {
    plain(X, Y);
    return;
  }
  bool loaded = true;
  try {
    imageBmp_->LoadFromFile(bakGndImg_->name_);
  } catch (const vrx::Exception&) {
    loaded = false;
  }
  if (!loaded || imageBmp_->Empty()) {
    plain(X, Y);
    // Dropped without a message, and without a repaint of its own.
    bakGndImg_->name_.clear();
    return;
  }
  const int32_t iw = imageBmp_->Width(), ih = imageBmp_->Height();
  switch (bakGndImg_->fillMode_) {
    case bfSimple:
      plain(0, 0);
      c.Draw(0, 0, *imageBmp_);
      break;
    case bfStretch:
      c.StretchDraw({0, 0, w, h}, *imageBmp_);
      break;
    case bfTile: {
      int32_t nx = w > 0 ? (w - 1) / iw + 1 : 0, ny = h > 0 ? (h - 1) / ih + 1 : 0;
      for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i) c.Draw(i * iw, j * ih, *imageBmp_);
      break;
    }
  }
}

void TRIdidi::ConstructDataBmp(TCanvas& c, int32_t XOff, int32_t YOff, bool BlackWhite,
                               TDrawCan* Start) {
  if (!Start) Start = list_->head;
  const bool fromHead = Start == list_->head;
  if (gridStyle_ != gsNone && fromHead) DrawGrid(c, XOff, YOff);
  c.Pen().SetWidth(lineWidth_);
  c.Pen().SetMode(pmCopy);
  // Items appended after an earlier drawing on the data bitmap go on from
  // where that drawing left the pen.
  TPoint remembered{XOff, YOff};
  const bool onDataBmp = &c == &dataBmp_->Canvas() && XOff == 0 && YOff == 0;
  if (!fromHead && onDataBmp) remembered = dataPenPos_;
  c.MoveTo(remembered.X, remembered.Y);
  c.Pen().SetColor(chartColor_);
  c.Brush().SetColor(chartColor_);
  c.Font().Assign(Font());
  c.Font().SetColor(chartColor_);
  c.Pen().SetStyle(psSolid);
  PrinterFont(c);
  const int32_t baseFontSize = c.Font().Size();

  const int64_t dx = int64_t{XOff} - lRim_, dy = int64_t{YOff} - tRim_;
  auto map = [&](double x, double y) {
    int32_t xm, ym;
    R2M(x, y, xm, ym);
    return TPoint{Clamp(xm + dx), Clamp(ym + dy)};
  };
  const bool linear = !logScaleX_ && !logScaleY_ && xScale_ != 0 && yScale_ != 0;
  const LinearMap mapLinear(xScale_, xOffset_, yScale_, yOffset_, dx, dy);
  auto setPen = [&](TColor col, uint8_t style) {
    c.Pen().SetColor(col);
    c.Pen().SetStyle(style <= psInsideFrame ? static_cast<TPenStyle>(style) : psSolid);
  };
  LineBatch lines(c, remembered, columnReduction_);

  for (TDrawCan* p = Start; p && p->ElemType != tkNone; p = p->Next()) {
    if (!classVisible_[p->ClassNum]) continue;
    const TColor col = BlackWhite ? clBlack : p->Color;
    if (p->LineWidth != c.Pen().Width()) {
      lines.Flush();
      c.Pen().SetWidth(p->LineWidth);
    }
    const uint8_t kind = p->ElemType;
    if (kind == tkLineto) {
      if (col != c.Pen().Color() || p->PenStyle != c.Pen().Style()) {
        lines.Flush();
        setPen(col, p->PenStyle);
      }
      lines.Add(linear ? mapLinear(p) : map(p->x1, p->y1));
      // The items that follow with the same kind, class, width and pen go
      // straight into the batch.
      const LineKey key(p, BlackWhite);
      if (linear)
        p = lines.AddWhile(p, key, mapLinear);
      else
        p = lines.AddWhile(p, key, [&](const TDrawCan* q) { return map(q->x1, q->y1); });
      continue;
    }
    lines.Flush();
    switch (kind) {
      case tkMoveTo: {
        TPoint q = map(p->x1, p->y1);
        c.MoveTo(q.X, q.Y);
        remembered = q;
        break;
      }
      case tkMoveRelPix:
      case tkLineRelPix: {
        TPoint pos = c.PenPos();
        // An offset that is not a number (a damaged list file) moves nowhere.
        auto offset = [](double v) { return v == v ? std::llround(std::clamp(v, -1e9, 1e9)) : 0; };
        TPoint q{Clamp(pos.X + offset(p->x1)), Clamp(pos.Y + offset(p->y1))};
        if (kind == tkMoveRelPix) {
          c.MoveTo(q.X, q.Y);
          remembered = q;
        } else {
          setPen(col, p->PenStyle);
          c.LineTo(q.X, q.Y);
          c.MoveTo(q.X, q.Y);
          PutPixel(c, q.X, q.Y, col);
        }
        break;
      }
      case tkLine: {
        setPen(col, p->PenStyle);
        TPoint a = map(p->x1, p->y1), b = map(p->x2, p->y2);
        if (a.X == b.X && a.Y == b.Y) {
          PutPixel(c, a.X, a.Y, col);
        } else {
          c.MoveTo(a.X, a.Y);
          c.LineTo(b.X, b.Y);
        }
        break;
      }
      case tkRect:
      case tkEllipse: {
        setPen(col, p->PenStyle);
        c.Brush().SetColor(BlackWhite ? TColor{0xC0C0C0} : p->FillColor);
        c.Brush().SetStyle(p->Transp ? bsClear : bsSolid);
        TPoint a, b;
        if (kind == tkRect) {
          a = map(p->x1, p->y1);
          b = map(p->x2, p->y2);
        } else {
          a = map(p->x1 - p->x2, p->y1 + p->y2);
          b = map(p->x1 + p->x2, p->y1 - p->y2);
        }
        if (a.X == b.X && a.Y == b.Y) {
          PutPixel(c, a.X, a.Y, col);
        } else {
          (a.X > b.X ? a.X : b.X) += 1;
          (a.Y > b.Y ? a.Y : b.Y) += 1;
          if (kind == tkRect)
            c.Rectangle(a.X, a.Y, b.X, b.Y);
          else
            c.Ellipse(a.X, a.Y, b.X, b.Y);
        }
        c.Brush().SetStyle(bsSolid);
        break;
      }
      case tkRectFrame: {
        const TColor f = BlackWhite ? TColor{0xC0C0C0} : p->FillColor;
        setPen(f, p->PenStyle);
        c.Brush().SetColor(f);
        TPoint a = map(p->x1, p->y1), b = map(p->x2, p->y2);
        const int32_t L = std::min(a.X, b.X), R = std::max(a.X, b.X);
        const int32_t T = std::min(a.Y, b.Y), B = std::max(a.Y, b.Y);
        if (L == R && T == B) {
          PutPixel(c, L, T, f);
          break;
        }
        c.Rectangle(L, B, R, T);
        TColor first = p->ShadowCol, second = p->HiliteCol;
        switch (p->FrameType) {
          case rbRaised:
            std::swap(first, second);
            [[fallthrough]];
          case rbLowered:
            c.Pen().SetColor(first);
            Path(c, {{L, B}, {L, T}, {R, T}});
            c.Pen().SetColor(second);
            c.LineTo(R, B);
            c.LineTo(L, B);
            break;
          case rbEngraved:
            std::swap(first, second);
            [[fallthrough]];
          case rbEmbossed:
          default:
            c.Pen().SetColor(first);
            Path(c, {{L + 1, B}, {L + 1, T + 1}, {R, T + 1}, {R, B}, {L + 1, B}});
            c.Pen().SetColor(second);
            Path(c, {{L, B - 1}, {L, T}, {R - 1, T}, {R - 1, B - 1}, {L, B - 1}});
            break;
        }
        break;
      }
      case tk3DBar: {
        setPen(col, p->PenStyle);
        c.Brush().SetColor(BlackWhite ? TColor{0xC0C0C0} : p->FillColor);
        c.Brush().SetStyle(bsSolid);
        TPoint a = map(p->x1, p->y1), b = map(p->x2, p->y2);
        int32_t x1 = std::min(a.X, b.X), x2 = std::max(a.X, b.X);
        const int32_t y1 = std::min(a.Y, b.Y), y2 = std::max(a.Y, b.Y);
        const int32_t angle = std::clamp(p->Angle, 0, 180);
        const double rad = angle * std::numbers::pi / 180;
        const int32_t depth = std::clamp(p->Depth, -kClamp, kClamp);
        const int32_t ddx = static_cast<int32_t>(std::lround(std::cos(rad) * depth));
        const int32_t ddy = -static_cast<int32_t>(std::lround(std::sin(rad) * depth));
        const int32_t fx1 = x1, fx2 = x2;
        if (angle > 90) std::swap(x1, x2);
        c.Polygon({{x1, y1}, {x1 + ddx, y1 + ddy}, {x2 + ddx, y1 + ddy}, {x2, y1}});
        c.Polygon({{x2 + ddx, y1 + ddy}, {x2, y1}, {x2, y2}, {x2 + ddx, y2 + ddy}});
        c.Rectangle(fx1, y1, fx2 + 1, y2 + 1);
        break;
      }
      case tkText: {
        const std::string s = p->Text();
        c.Font().SetColor(col);
        c.Font().SetStyle(textFontStyle_);
        // A negative size is a pixel height, as with the host's fonts; a size
        // beyond any sensible font (a damaged list file) would make the host
        // render enormous glyphs, so it falls back to the chart's font.
        const int32_t size = p->TextSize();
        c.Font().SetSize(size >= -kMaxTextSize && size <= kMaxTextSize ? size : baseFontSize);
        PrinterFont(c);
        c.Brush().SetColor(textBkColor_);
        c.Brush().SetStyle(textBkStyle_ == tbClear ? bsClear : bsSolid);
        const int32_t w = c.TextWidth(s), h = c.TextHeight(s);
        TPoint q = map(p->x1, p->y1);
        int32_t x = q.X;
        if (textAlignment_ == taRightJustify)
          x = q.X - w;
        else if (textAlignment_ == taCenter)
          x = q.X - w / 2;
        c.TextOut(x, q.Y - h / 2, s);
        c.Brush().SetStyle(bsSolid);
        break;
      }
      case tkMarkAt: {
        TPoint q = map(p->x1, p->y1);
        DrawMarkSymbol(c, q.X, q.Y, p->MarkType, col);
        break;
      }
      default:
        break;
    }
  }
  lines.Flush();
  if (onDataBmp) dataPenPos_ = c.PenPos();
  DrawTextLabels(c, XOff, YOff, BlackWhite);
}

// ---- properties ---------------------------------------------------------------------

void TRIdidi::SetShadowStyle(TShadowStyle v) {
  if (v == shadowStyle_) return;
  shadowStyle_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetShadowColor(TColor v) {
  if (v == shadowColor_) return;
  shadowColor_ = v;
  ApplyRedrawRule();
}

void TRIdidi::SetShadowBakColor(TColor v) {
  if (v == shadowBakColor_) return;
  shadowBakColor_ = v;
  ApplyRedrawRule();
}

}  // namespace vrx::chart
