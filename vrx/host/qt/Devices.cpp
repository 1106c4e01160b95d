// The canvas devices on Qt: a painter for curves, text and images on any
// paint device, exact integer code for lines and rectangles on raster
// images, and the metafile recorder with its replay.
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPainterPath>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "vrx/host/qt/CanvasDevice.h"
#include "vrx/host/qt/Text_internal.h"

namespace vrx::detail {

// ---- shared helpers ---------------------------------------------------------

QColor ToQColor(TColor c) {
  TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQRgb(QRgb rgb) {
  return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

static QRgb ToQRgb(TColor c) {
  TColor rgb = ColorToRGB(c);
  return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QFont ToQFont(const TFontData& f) {
  QFont q(ToQString(f.Name));
  int px = std::abs(f.Height);
  // A positive height counts the cell, which is about a fifth taller than the characters.
  if (f.Height > 0) px = std::max(1, (px * 4 + 2) / 5);
  q.setPixelSize(std::max(px, 1));
  q.setBold(f.Style.Contains(fsBold));
  q.setItalic(f.Style.Contains(fsItalic));
  q.setUnderline(f.Style.Contains(fsUnderline));
  q.setStrikeOut(f.Style.Contains(fsStrikeOut));
  q.setHintingPreference(QFont::PreferFullHinting);
  q.setStyleStrategy(QFont::NoAntialias);
  return q;
}

QPainter::CompositionMode ToCompositionMode(TPenMode mode) {
  switch (mode) {
    case pmBlack:
      return QPainter::RasterOp_ClearDestination;
    case pmWhite:
      return QPainter::RasterOp_SetDestination;
    case pmNot:
      return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
      return QPainter::RasterOp_NotSource;
    case pmMergePenNot:
      return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot:
      return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen:
      return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen:
      return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge:
      return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge:
      return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask:
      return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask:
      return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor:
      return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
      return QPainter::RasterOp_NotSourceXorDestination;
    default:
      return QPainter::CompositionMode_SourceOver;
  }
}

static Qt::PenStyle ToQtPenStyle(TPenStyle s) {
  switch (s) {
    case psDash:
      return Qt::DashLine;
    case psDot:
      return Qt::DotLine;
    case psDashDot:
      return Qt::DashDotLine;
    case psDashDotDot:
      return Qt::DashDotDotLine;
    case psClear:
      return Qt::NoPen;
    default:
      return Qt::SolidLine;
  }
}

static Qt::BrushStyle ToQtBrushStyle(TBrushStyle s) {
  switch (s) {
    case bsClear:
      return Qt::NoBrush;
    case bsHorizontal:
      return Qt::HorPattern;
    case bsVertical:
      return Qt::VerPattern;
    case bsFDiagonal:
      return Qt::FDiagPattern;
    case bsBDiagonal:
      return Qt::BDiagPattern;
    case bsCross:
      return Qt::CrossPattern;
    case bsDiagCross:
      return Qt::DiagCrossPattern;
    default:
      return Qt::SolidPattern;
  }
}

static QRect ToQRect(const TRect& r) {
  return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Whether a primitive is drawn with smooth edges: asked for by the canvas or
// the whole device, and never for the combining pen modes on raster images,
// whose blended edge pixels could not be undone by drawing again.
static bool Smooth(const TPaintState& st, bool raster, bool antialias) {
  return (antialias || st.Antialias) && (!raster || st.Pen.Mode == pmCopy);
}

void ApplyPaintState(QPainter& p, const TPaintState& st, bool raster, bool antialias) {
  antialias = Smooth(st, raster, antialias);
  p.setRenderHint(QPainter::Antialiasing, antialias);
  p.setRenderHint(QPainter::TextAntialiasing, antialias);
  p.setRenderHint(QPainter::SmoothPixmapTransform, antialias);
  p.resetTransform();
  if (st.Clipping)
    p.setClipRect(ToQRect(st.ClipRect));
  else
    p.setClipping(false);
  p.setTransform(QTransform(st.Map.ScaleX, 0, 0, st.Map.ScaleY, st.Map.OffsetX, st.Map.OffsetY));
  if (raster) p.setCompositionMode(ToCompositionMode(st.Pen.Mode));
  QPen pen(ToQColor(st.Pen.Color));
  pen.setStyle(ToQtPenStyle(st.Pen.Style));
  if (st.Pen.Width <= 1 && st.Map.IsIdentity()) {
    pen.setWidth(0);  // cosmetic: exactly one pixel
    pen.setCapStyle(Qt::FlatCap);
  } else {
    pen.setWidth(std::max(st.Pen.Width, 1));
    pen.setCapStyle(Qt::RoundCap);
  }
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(QBrush(ToQColor(st.Brush.Color), ToQtBrushStyle(st.Brush.Style)));
  p.setBackgroundMode(Qt::TransparentMode);
}

static bool PenVisible(const TPaintState& st) {
  return st.Pen.Style != psClear && st.Pen.Mode != pmNop;
}

// A smooth pen on integer coordinates would straddle two pixel rows; half a
// device pixel puts its centre on the pixels the exact code sets, so that
// straight lines stay sharp and every outline keeps its place.
static void CentrePenOnPixels(QPainter& p, bool raster) {
  if (raster && p.testRenderHint(QPainter::Antialiasing))
    p.setTransform(p.transform() * QTransform::fromTranslate(0.5, 0.5));
}

// ---- generic device ---------------------------------------------------------

// Controls measure the same few texts again and again (axis labels, cell
// texts, element symbols), and each measurement looks the font up and
// shapes the text anew: that was most of the time some controls took to
// paint. Each thread keeps its recent answers. Fonts added to or removed
// from the application can change what a family name stands for, so any
// such change forgets them all.
namespace {

std::atomic<uint64_t> fontsGeneration{0};
std::atomic<QCoreApplication*> fontsWatched{nullptr};

uint64_t FontsGeneration() {
  QCoreApplication* app = QCoreApplication::instance();
  if (fontsWatched.load(std::memory_order_acquire) != app) {
    static std::mutex m;
    std::lock_guard lock(m);
    if (fontsWatched.load(std::memory_order_relaxed) != app) {
      if (auto* gui = qobject_cast<QGuiApplication*>(app)) {
        QObject::connect(gui, &QGuiApplication::fontDatabaseChanged,
                         [] { fontsGeneration.fetch_add(1); });
        // Another application may follow at the same address.
        QObject::connect(gui, &QObject::destroyed, [] {
          fontsWatched.store(nullptr);
          fontsGeneration.fetch_add(1);
        });
      }
      fontsGeneration.fetch_add(1);
      fontsWatched.store(app, std::memory_order_release);
    }
  }
  return fontsGeneration.load(std::memory_order_acquire);
}

// What of a font the measurement depends on, then the text.
std::string ExtentKey(const TFontData& f, const std::string& text) {
  std::string key;
  key.reserve(2 * sizeof(int32_t) + 1 + f.Name.size() + text.size());
  const int32_t nameSize = static_cast<int32_t>(f.Name.size());
  key.append(reinterpret_cast<const char*>(&f.Height), sizeof f.Height);
  key.append(reinterpret_cast<const char*>(&nameSize), sizeof nameSize);
  key.push_back(static_cast<char>(f.Style.Contains(fsBold) | f.Style.Contains(fsItalic) << 1 |
                                  f.Style.Contains(fsUnderline) << 2 |
                                  f.Style.Contains(fsStrikeOut) << 3));
  key.append(f.Name).append(text);
  return key;
}

}  // namespace

TSize CanvasDevice::TextExtent(const TFontData& font, const std::string& text) {
  EnsureQtApplication();
  struct Memory {
    uint64_t generation = 0;
    std::unordered_map<std::string, TSize> sizes;
  };
  thread_local Memory memory;
  // Labels are short; long texts are measured each time, which keeps the
  // memory to about a megabyte a thread.
  constexpr size_t kMaxRemembered = 4096, kMaxTextRemembered = 200;
  const auto measure = [&] {
    QFontMetrics fm(ToQFont(font));
    return TSize{fm.horizontalAdvance(ToQString(text)), fm.height()};
  };
  if (text.size() > kMaxTextRemembered || font.Name.size() > kMaxTextRemembered) return measure();
  const uint64_t generation = FontsGeneration();
  if (memory.generation != generation || memory.sizes.size() >= kMaxRemembered) {
    memory.sizes.clear();
    memory.generation = generation;
  }
  std::string key = ExtentKey(font, text);
  if (auto it = memory.sizes.find(key); it != memory.sizes.end()) return it->second;
  const TSize size = measure();
  memory.sizes.emplace(std::move(key), size);
  return size;
}

static TCanvasMap Compose(const TCanvasMap& first, const TCanvasMap& then) {
  return {first.ScaleX * then.ScaleX, first.ScaleY * then.ScaleY,
          first.OffsetX * then.ScaleX + then.OffsetX, first.OffsetY * then.ScaleY + then.OffsetY};
}

static TRect MapRect(const TCanvasMap& m, const TRect& r) {
  auto x = [&](double v) { return static_cast<int32_t>(std::lround(v * m.ScaleX + m.OffsetX)); };
  auto y = [&](double v) { return static_cast<int32_t>(std::lround(v * m.ScaleY + m.OffsetY)); };
  return NormalizeRect({x(r.Left), y(r.Top), x(r.Right), y(r.Bottom)});
}

void CanvasDevice::Picture(const TPaintState& st, const TRect& dest, const TMetafile& mf) {
  if (mf.Width() <= 0 || mf.Height() <= 0) return;
  // metafile units -> the target's logical units -> its device
  TCanvasMap frame{double(dest.Width()) / mf.Width(), double(dest.Height()) / mf.Height(),
                   double(dest.Left), double(dest.Top)};
  TCanvasMap outer = Compose(frame, st.Map);
  for (const MetaRecord& rec : mf.Data().records) {
    TPaintState s = rec.state;
    s.Map = Compose(rec.state.Map, outer);
    if (rec.state.Clipping) {
      s.ClipRect = MapRect(outer, rec.state.ClipRect);
      if (st.Clipping) s.ClipRect = IntersectRect(s.ClipRect, st.ClipRect);
    } else {
      s.Clipping = st.Clipping;
      s.ClipRect = st.ClipRect;
    }
    switch (rec.op) {
      case MetaRecord::kPolyline:
        Polyline(s, rec.points);
        break;
      case MetaRecord::kShape:
        Shape(s, rec.shape);
        break;
      case MetaRecord::kFillRect:
        FillRect(s, rec.rect);
        break;
      case MetaRecord::kText:
        Text(s, rec.points.front(), rec.text);
        break;
      case MetaRecord::kImage:
        Image(s, rec.rect, *rec.image, rec.src);
        break;
    }
  }
}

// ---- painter device ---------------------------------------------------------

void PainterDevice::Polyline(const TPaintState& st, std::span<const TPoint> pts) {
  if (!PenVisible(st) || pts.size() < 2) return;
  WithPainter(st, [&](QPainter& p) {
    QPolygon poly;
    poly.reserve(static_cast<int>(pts.size()));
    for (TPoint pt : pts) poly << QPoint(pt.X, pt.Y);
    CentrePenOnPixels(p, IsRaster());
    p.drawPolyline(poly);
  });
}

static double AngleDeg(const TRect& r, TPoint p) {
  double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  return std::atan2(-(p.Y - cy), p.X - cx) * 180.0 / M_PI;
}

void PainterDevice::Shape(const TPaintState& st, const ShapeArgs& s) {
  WithPainter(st, [&](QPainter& p) {
    const bool pen = PenVisible(st);
    if (!pen) p.setPen(Qt::NoPen);
    if (pen) CentrePenOnPixels(p, IsRaster());
    if (st.Brush.Style == bsClear) p.setBrush(Qt::NoBrush);
    // With an outline the shape covers R minus its right and bottom edge.
    QRect r = pen ? QRect(s.R.Left, s.R.Top, s.R.Width() - 1, s.R.Height() - 1) : ToQRect(s.R);
    switch (s.Kind) {
      case ShapeKind::Rectangle:
        p.drawRect(r);
        break;
      case ShapeKind::RoundRect:
        p.drawRoundedRect(r, s.A.X / 2.0, s.A.Y / 2.0);
        break;
      case ShapeKind::Ellipse:
        p.drawEllipse(r);
        break;
      case ShapeKind::Polygon: {
        QPolygon poly;
        for (TPoint pt : s.Points) poly << QPoint(pt.X, pt.Y);
        p.drawPolygon(poly, Qt::OddEvenFill);
        break;
      }
      case ShapeKind::Arc:
      case ShapeKind::Pie:
      case ShapeKind::Chord: {
        double a1 = AngleDeg(s.R, s.A), a2 = AngleDeg(s.R, s.B);
        double span = a2 - a1;
        while (span <= 0) span += 360;
        int start = static_cast<int>(std::lround(a1 * 16)),
            len = static_cast<int>(std::lround(span * 16));
        if (s.Kind == ShapeKind::Arc)
          p.drawArc(r, start, len);
        else if (s.Kind == ShapeKind::Pie)
          p.drawPie(r, start, len);
        else
          p.drawChord(r, start, len);
        break;
      }
    }
  });
}

void PainterDevice::FillRect(const TPaintState& st, const TRect& r) {
  if (r.IsEmpty() || st.Brush.Style == bsClear) return;
  WithPainter(st, [&](QPainter& p) {
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillRect(ToQRect(r), p.brush());
  });
}

void PainterDevice::Text(const TPaintState& st, TPoint at, const std::string& text) {
  if (text.empty()) return;
  WithPainter(st, [&](QPainter& p) {
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QFont f = ToQFont(st.Font);
    if (antialias || st.Antialias) f.setStyleStrategy(QFont::PreferDefault);
    // Vector pages place glyphs by their true advances: advances snapped to
    // screen pixels would leave visible gaps between letters on paper.
    if (!IsRaster()) f.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(f);
    QFontMetrics fm(f);
    QString s = ToQString(text);
    p.translate(at.X, at.Y);
    if (st.Font.Orientation != 0) p.rotate(-st.Font.Orientation / 10.0);
    if (st.Brush.Style == bsSolid)
      p.fillRect(QRect(0, 0, fm.horizontalAdvance(s), fm.height()), ToQColor(st.Brush.Color));
    p.setPen(ToQColor(st.Font.Color));
    p.drawText(QPoint(0, fm.ascent()), s);
  });
}

void PainterDevice::SetPixel(int32_t x, int32_t y, TColor c) {
  TPaintState st;
  st.Brush.Color = c;
  FillRect(st, {x, y, x + 1, y + 1});
}

void PainterDevice::Image(const TPaintState& st, const TRect& dest, const QImage& image,
                          const TRect& src) {
  if (image.isNull() || dest.Width() == 0 || dest.Height() == 0) return;
  WithPainter(st, [&](QPainter& p) {
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // src is logical; a high-resolution image holds more pixels per unit.
    const qreal r = image.devicePixelRatio();
    const QRectF from(src.Left * r, src.Top * r, src.Width() * r, src.Height() * r);
    p.drawImage(QRectF(ToQRect(NormalizeRect(dest))), image, from);
  });
}

// ---- document device --------------------------------------------------------

DocumentDevice::DocumentDevice(QPaintDevice* device, int32_t width, int32_t height, int32_t ppi)
    : width_(width), height_(height), ppi_(ppi) {
  painter_.begin(device);
}

DocumentDevice::~DocumentDevice() {
  Finish();
}

void DocumentDevice::Finish() {
  if (painter_.isActive()) painter_.end();
}

void DocumentDevice::WithPainter(const TPaintState& st, const std::function<void(QPainter&)>& f) {
  if (!painter_.isActive()) return;
  painter_.save();
  ApplyPaintState(painter_, st, false, antialias);
  // Pictures in documents keep every pixel: no lossy compression of bitmaps.
  painter_.setRenderHint(QPainter::LosslessImageRendering, true);
  f(painter_);
  painter_.restore();
}

// ---- raster device ----------------------------------------------------------

void RasterDevice::WithPainter(const TPaintState& st, const std::function<void(QPainter&)>& f) {
  if (data_.image.isNull()) return;
  {
    QPainter p(&data_.image);
    ApplyPaintState(p, st, true, antialias);
    f(p);
  }
  Touched();
}

bool RasterDevice::Exact(const TPaintState& st) const {
  return st.Map.IsIdentity() && st.Pen.Width <= 1 && !Smooth(st, true, antialias);
}

TRect RasterDevice::DeviceClip(const TPaintState& st) const {
  TRect all{0, 0, data_.Width(), data_.Height()};
  return st.Clipping ? IntersectRect(all, st.ClipRect) : all;
}

static inline QRgb Combine(QRgb pen, QRgb dst, TPenMode mode) {
  uint32_t P = pen & 0xFFFFFF, D = dst & 0xFFFFFF, R;
  switch (mode) {
    case pmBlack:
      R = 0;
      break;
    case pmWhite:
      R = 0xFFFFFF;
      break;
    case pmNop:
      R = D;
      break;
    case pmNot:
      R = ~D;
      break;
    case pmNotCopy:
      R = ~P;
      break;
    case pmMergePenNot:
      R = P | ~D;
      break;
    case pmMaskPenNot:
      R = P & ~D;
      break;
    case pmMergeNotPen:
      R = ~P | D;
      break;
    case pmMaskNotPen:
      R = ~P & D;
      break;
    case pmMerge:
      R = P | D;
      break;
    case pmNotMerge:
      R = ~(P | D);
      break;
    case pmMask:
      R = P & D;
      break;
    case pmNotMask:
      R = ~(P & D);
      break;
    case pmXor:
      R = P ^ D;
      break;
    case pmNotXor:
      R = ~(P ^ D);
      break;
    default:
      R = P;
      break;
  }
  return 0xFF000000u | (R & 0xFFFFFF);
}

void RasterDevice::Plot(int32_t x, int32_t y, uint32_t pen, TPenMode mode, const TRect& clip) {
  if (x < clip.Left || x >= clip.Right || y < clip.Top || y >= clip.Bottom) return;
  const int32_t s = data_.Scale;
  for (int32_t dy = 0; dy < s; ++dy) {
    QRgb* px = reinterpret_cast<QRgb*>(data_.image.scanLine(y * s + dy)) + x * s;
    for (int32_t dx = 0; dx < s; ++dx) px[dx] = Combine(pen, px[dx], mode);
  }
}

void RasterDevice::Span(int32_t x1, int32_t x2, int32_t y, uint32_t color, TPenMode mode,
                        const TRect& clip) {
  if (y < clip.Top || y >= clip.Bottom) return;
  x1 = std::max(x1, clip.Left);
  x2 = std::min(x2, clip.Right);
  if (x1 >= x2) return;
  const int32_t s = data_.Scale;
  for (int32_t dy = 0; dy < s; ++dy) {
    QRgb* row = reinterpret_cast<QRgb*>(data_.image.scanLine(y * s + dy));
    if (mode == pmCopy) {
      std::fill(row + x1 * s, row + x2 * s, 0xFF000000u | color);
    } else {
      for (int32_t x = x1 * s; x < x2 * s; ++x) row[x] = Combine(color, row[x], mode);
    }
  }
}

// Dash patterns in pixels, on and off alternately.
static const std::vector<int>& PatternOf(TPenStyle s) {
  static const std::vector<int> none, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6},
      dashDotDot{9, 3, 3, 3, 3, 3};
  switch (s) {
    case psDash:
      return dash;
    case psDot:
      return dot;
    case psDashDot:
      return dashDot;
    case psDashDotDot:
      return dashDotDot;
    default:
      return none;
  }
}

static bool PatternOn(const std::vector<int>& pattern, int64_t at) {
  if (pattern.empty()) return true;
  int period = 0;
  for (int v : pattern) period += v;
  int pos = static_cast<int>(at % period);
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pos < pattern[i]) return i % 2 == 0;
    pos -= pattern[i];
  }
  return true;
}

// Bresenham in 64 bits (the clamped coordinates of callers can be far
// apart); the end point itself is left out. The walk steps along the major
// axis every time (its error term stays within half the minor extent of the
// threshold), so it takes exactly that many steps, and the minor axis steps
// too when twice the error term (negated for steep segments, so that one
// test serves both) is at most the threshold. With g, that term less the
// threshold and one, the sign bit decides: g stays in [-2 minor, 2 major -
// 2 minor), so the minor steps before step k are
// ceil((2 minor k - major + 1) / (2 major)). That gives the steps inside a
// clip rectangle directly, and the state at the first of them, so a line
// that reaches far beyond the clip costs only its visible pixels.
class LineSteps {
 public:
  LineSteps(TPoint a, TPoint b) {
    const int64_t dx = std::llabs(int64_t{b.X} - a.X), dy = std::llabs(int64_t{b.Y} - a.Y);
    xMajor_ = dx >= dy;
    major_ = xMajor_ ? dx : dy;
    minor_ = xMajor_ ? dy : dx;
    const int64_t sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
    sMajor_ = xMajor_ ? sx : sy;
    sMinor_ = xMajor_ ? sy : sx;
    aMajor_ = xMajor_ ? a.X : a.Y;
    aMinor_ = xMajor_ ? a.Y : a.X;
  }

  int64_t Steps() const { return major_; }

  // The steps [first, last) whose pixels lie inside clip (first >= last
  // when none does).
  std::pair<int64_t, int64_t> Inside(const TRect& clip) const {
    if (major_ == 0) return {0, 0};  // a point: the walk has no steps
    const auto [majLo, majHi] =
        Along(xMajor_ ? clip.Left : clip.Top, xMajor_ ? clip.Right : clip.Bottom, aMajor_, sMajor_);
    const auto [minLo, minHi] =
        Along(xMajor_ ? clip.Top : clip.Left, xMajor_ ? clip.Bottom : clip.Right, aMinor_, sMinor_);
    // The common cases, a segment inside and one beside the clip, need no
    // division (the minor steps run from 0 to the minor extent).
    if (majLo <= 0 && majHi >= major_ && minLo <= 0 && minHi > minor_) return {0, major_};
    if (majHi <= 0 || majLo >= major_ || minHi <= 0 || minLo > minor_) return {0, 0};
    const int64_t first = std::max({int64_t{0}, majLo, FirstWith(minLo)});
    const int64_t last = std::min({major_, majHi, FirstWith(minHi)});
    return {first, last};
  }

  // Calls visit(x, y, k) for the steps k in [first, last).
  template <class Visit>
  void Walk(int64_t first, int64_t last, Visit visit) const {
    if (first >= last) return;
    const int64_t m = MinorSteps(first);
    int64_t maj = aMajor_ + sMajor_ * first, min = aMinor_ + sMinor_ * m, g = ErrorAt(first, m);
    const int64_t gMajor = -2 * minor_, gMinor = 2 * major_;
    for (int64_t k = first; k < last; ++k) {
      if (xMajor_)
        visit(maj, min, k);
      else
        visit(min, maj, k);
      const int64_t both = g >> 63;  // all ones when the minor axis steps too
      g += gMajor + (gMinor & both);
      maj += sMajor_;
      min += sMinor_ & both;
    }
  }

  // The pixel at step k and the walk's g there.
  std::pair<TPoint, int64_t> State(int64_t k) const {
    const int64_t m = MinorSteps(k);
    const int64_t maj = aMajor_ + sMajor_ * k, min = aMinor_ + sMinor_ * m;
    const TPoint at = xMajor_ ? TPoint{static_cast<int32_t>(maj), static_cast<int32_t>(min)}
                              : TPoint{static_cast<int32_t>(min), static_cast<int32_t>(maj)};
    return {at, ErrorAt(k, m)};
  }
  int64_t Major() const { return major_; }
  int64_t Minor() const { return minor_; }
  // How far a step along each axis moves a pixel's index in an image with
  // this stride: {major, minor}.
  std::pair<int64_t, int64_t> IndexSteps(qsizetype stride) const {
    const int64_t rows = stride;
    return xMajor_ ? std::pair{sMajor_, sMinor_ * rows} : std::pair{sMajor_ * rows, sMinor_};
  }

 private:
  // The steps (or minor steps) n for which start + sign * n lies in [lo, hi).
  static std::pair<int64_t, int64_t> Along(int64_t lo, int64_t hi, int64_t start, int64_t sign) {
    return sign > 0 ? std::pair{lo - start, hi - start} : std::pair{start - hi + 1, start - lo + 1};
  }
  int64_t MinorSteps(int64_t k) const {
    if (major_ == 0) return 0;
    if (major_ < kSmall && k < kSmall) {  // the usual sizes, in 64 bits
      const int64_t num = 2 * minor_ * k - major_ + 1, den = 2 * major_;
      return num <= 0 ? 0 : (num + den - 1) / den;
    }
    const __int128 num = __int128{2} * minor_ * k - major_ + 1, den = __int128{2} * major_;
    return num <= 0 ? 0 : static_cast<int64_t>((num + den - 1) / den);
  }
  // The first step at which MinorSteps reaches m (never, past the end, when
  // the line has no minor extent).
  int64_t FirstWith(int64_t m) const {
    if (m <= 0) return 0;
    if (minor_ == 0) return major_;
    if (major_ < kSmall && m < kSmall)
      return std::min((2 * major_ * m - major_ - 1) / (2 * minor_) + 1, major_);
    const __int128 k = (__int128{2} * major_ * m - major_ - 1) / (__int128{2} * minor_) + 1;
    return static_cast<int64_t>(std::min<__int128>(k, major_));
  }

  // g at step k, where m minor steps have been taken.
  int64_t ErrorAt(int64_t k, int64_t m) const {
    const __int128 g0 = major_ - 2 * minor_ - 1;
    return static_cast<int64_t>(g0 - __int128{2} * minor_ * k + __int128{2} * major_ * m);
  }

  // Below this, the products above fit in 64 bits.
  static constexpr int64_t kSmall = int64_t{1} << 30;

  bool xMajor_;
  int64_t major_, minor_, sMajor_, sMinor_, aMajor_, aMinor_;
};

// Calls visit(x, y, k) for the pixels of the walk from a to b that lie
// inside clip, k being the pixel's step along the whole walk; returns the
// number of steps of the whole walk.
template <class Visit>
static int64_t WalkLine(TPoint a, TPoint b, const TRect& clip, Visit visit) {
  const LineSteps line(a, b);
  const auto [first, last] = line.Inside(clip);
  line.Walk(first, last, visit);
  return line.Steps();
}

// Steps [first, last) of a walk whose pixels all lie inside the image, set
// with no test per pixel, the decisions of the walk without a branch (which
// way a line of any slope steps next is not predictable) and in a short
// chain of dependent operations.
struct InsideWalk {
  int64_t i, g, gMajor, gMinor, iMajor, iMinor, steps;  // i: the pixel's index in the image

  InsideWalk(qsizetype stride, const LineSteps& line, int64_t first, int64_t last) {
    const auto [at, g0] = line.State(first);
    i = at.Y * stride + at.X;
    g = g0;
    gMajor = -2 * line.Minor();
    gMinor = 2 * line.Major();
    std::tie(iMajor, iMinor) = line.IndexSteps(stride);
    steps = std::max<int64_t>(last - first, 0);
  }
  // The index moves on past the last pixel, maybe off the image; it is
  // never used there.
  void Step(QRgb* bits, QRgb c) {
    bits[i] = c;
    const int64_t minor = g >> 63;  // all ones when both axes step
    g += gMajor + (gMinor & minor);
    i += iMajor + (iMinor & minor);
  }
};

// The walk of a segment whose ends lie inside the image, packed into one
// word: the error term g in the upper half, the pixel's index in the image
// in the lower (inside an image below 2^32 pixels and 2^29 on a side both
// fit), so that the sign of the word is the sign of g. A step is one shift,
// one mask and two additions on that word, with few registers per walk.
struct PackedWalk {
  int64_t s, dMajor, dMinor, steps;

  PackedWalk(qsizetype stride, TPoint a, TPoint b) {
    const LineSteps line(a, b);
    const int64_t major = line.Major(), minor = line.Minor();
    const auto [iMajor, iMinor] = line.IndexSteps(stride);
    // Multiplying by 2^32 puts a term in the upper half; a negative pixel
    // step borrows from it, which the same sum in the word undoes.
    constexpr int64_t kHigh = int64_t{1} << 32;
    s = (major - 2 * minor - 1) * kHigh + (a.Y * stride + a.X);
    dMajor = -2 * minor * kHigh + iMajor;
    dMinor = 2 * major * kHigh + iMinor;
    steps = major;
  }
  void Step(QRgb* bits, QRgb c) {
    bits[static_cast<uint32_t>(s)] = c;
    s += dMajor + (dMinor & (s >> 63));  // the minor step too while g < 0
  }
};

// Whether PackedWalk can stand for the walks in this image.
static bool Packable(qsizetype stride, int64_t height) {
  return stride < (int64_t{1} << 29) && height < (int64_t{1} << 29) &&
         stride * height < (int64_t{1} << 32);
}

// Two segments whose ends lie inside the image, walked side by side: their
// steps are independent, so each hides the latency of the other's
// decisions. A function of its own, so that the walks live in registers.
[[gnu::noinline]] static void SolidLinesInside(QRgb* bits, qsizetype stride, QRgb c, TPoint a,
                                               TPoint b, TPoint a2, TPoint b2) {
  PackedWalk u(stride, a, b), v(stride, a2, b2);
  const int64_t both = std::min(u.steps, v.steps);
  for (int64_t k = 0; k < both; ++k) {
    u.Step(bits, c);
    v.Step(bits, c);
  }
  for (int64_t k = both; k < u.steps; ++k) u.Step(bits, c);
  for (int64_t k = both; k < v.steps; ++k) v.Step(bits, c);
}

void RasterDevice::Line(TPoint a, TPoint b, const TPaintState& st, const TRect& clip,
                        int64_t& patternPos) {
  const QRgb pen = ToQRgb(st.Pen.Color);
  const auto& pattern = PatternOf(st.Pen.Style);
  const LineSteps line(a, b);
  const auto [first, last] = line.Inside(clip);
  const int64_t pos = patternPos;
  patternPos += line.Steps();
  if (first >= last) return;
  if (pattern.empty() && st.Pen.Mode == pmCopy && data_.Scale == 1) {
    // Solid copy, the common case: the image is reached once, not per pixel.
    QRgb* bits = reinterpret_cast<QRgb*>(data_.image.bits());
    const qsizetype stride = data_.image.bytesPerLine() / qsizetype{sizeof(QRgb)};
    InsideWalk w(stride, line, first, last);
    const QRgb c = Combine(pen, 0, pmCopy);
    for (int64_t k = 0; k < w.steps; ++k) w.Step(bits, c);
    return;
  }
  line.Walk(first, last, [&](int64_t x, int64_t y, int64_t k) {
    if (PatternOn(pattern, pos + k))
      Plot(static_cast<int32_t>(x), static_cast<int32_t>(y), pen, st.Pen.Mode, clip);
  });
}

void RasterDevice::Polyline(const TPaintState& st, std::span<const TPoint> pts) {
  if (!PenVisible(st) || pts.size() < 2 || data_.image.isNull()) return;
  const bool thin = st.Map.IsIdentity() && st.Pen.Width <= 1;
  if (!thin) return PainterDevice::Polyline(st, pts);
  TRect clip = DeviceClip(st);
  if (clip.IsEmpty()) return;
  // Smoothed, a line made only of horizontal and vertical pieces has no
  // edges to smooth and keeps its exact pixels (grids, ticks, frames); any
  // other goes to the painter whole, in one call however long it is.
  if (!Exact(st)) {
    for (size_t i = 1; i < pts.size(); ++i)
      if (pts[i - 1].X != pts[i].X && pts[i - 1].Y != pts[i].Y)
        return PainterDevice::Polyline(st, pts);
  }
  int64_t patternPos = 0;
  if (PatternOf(st.Pen.Style).empty() && st.Pen.Mode == pmCopy && data_.Scale == 1) {
    // Solid copy, the common case: the image and the colour are reached once
    // for the whole line, and segments inside the clip skip its tests.
    QRgb* bits = reinterpret_cast<QRgb*>(data_.image.bits());
    const qsizetype stride = data_.image.bytesPerLine() / qsizetype{sizeof(QRgb)};
    const QRgb c = Combine(ToQRgb(st.Pen.Color), 0, pmCopy);
    // Every pixel gets the same colour, so the order of the segments does
    // not matter: their visible parts are walked in pairs.
    const bool packable = Packable(stride, data_.image.height());
    TPoint held[2];
    bool holding = false;
    for (size_t i = 1; i < pts.size(); ++i) {
      const TPoint a = pts[i - 1], b = pts[i];
      if (!packable || !clip.Contains(a) || !clip.Contains(b)) {
        Line(a, b, st, clip, patternPos);
      } else if (!holding) {
        held[0] = a;
        held[1] = b;
        holding = true;
      } else {
        SolidLinesInside(bits, stride, c, held[0], held[1], a, b);
        holding = false;
      }
    }
    if (holding) SolidLinesInside(bits, stride, c, held[0], held[1], held[1], held[1]);
  } else {
    for (size_t i = 1; i < pts.size(); ++i) Line(pts[i - 1], pts[i], st, clip, patternPos);
  }
  Touched();
}

// An aliased polygon: the inside is filled by scan lines, the outline is drawn
// edge by edge with the line code, so every vertex is set
// (each edge starts at one). A mask keeps xor modes from touching a pixel twice.
void RasterDevice::ExactPolygon(const TPaintState& st, const std::vector<TPoint>& pts) {
  TRect clip = DeviceClip(st);
  if (clip.IsEmpty() || pts.size() < 2 || st.Pen.Mode == pmNop) return;
  int64_t l = pts[0].X, t = pts[0].Y, r = l, b = t;
  for (TPoint p : pts) {
    l = std::min<int64_t>(l, p.X);
    r = std::max<int64_t>(r, p.X);
    t = std::min<int64_t>(t, p.Y);
    b = std::max<int64_t>(b, p.Y);
  }
  const TRect box =
      IntersectRect(clip, {static_cast<int32_t>(l), static_cast<int32_t>(t),
                           static_cast<int32_t>(std::min<int64_t>(r + 1, INT32_MAX)),
                           static_cast<int32_t>(std::min<int64_t>(b + 1, INT32_MAX))});
  if (box.IsEmpty()) return;
  constexpr uchar kInside = 1, kOutline = 2;
  QImage mask(box.Width(), box.Height(), QImage::Format_Grayscale8);
  if (mask.isNull()) return;
  mask.fill(0);
  if (st.Brush.Style == bsSolid) {
    // Even-odd scan lines through the pixel centres, with the same rounding on
    // both sides, so mirror-image shapes fill as mirror images.
    std::vector<double> xs;
    for (int32_t y = box.Top; y < box.Bottom; ++y) {
      xs.clear();
      for (size_t i = 0; i < pts.size(); ++i) {
        TPoint a = pts[i], b = pts[(i + 1) % pts.size()];
        if (a.Y == b.Y || y < std::min(a.Y, b.Y) || y >= std::max(a.Y, b.Y)) continue;
        xs.push_back(a.X + (double(y) - a.Y) * (double(b.X) - a.X) / (double(b.Y) - a.Y));
      }
      std::sort(xs.begin(), xs.end());
      uchar* m = mask.scanLine(y - box.Top);
      for (size_t k = 0; k + 1 < xs.size(); k += 2) {
        double from = std::max<double>(std::ceil(xs[k]), box.Left);
        double to = std::min<double>(std::floor(xs[k + 1]), box.Right - 1);
        for (int64_t x = static_cast<int64_t>(from); x <= static_cast<int64_t>(to); ++x)
          m[x - box.Left] = kInside;
      }
    }
  }
  if (PenVisible(st)) {
    const auto& pattern = PatternOf(st.Pen.Style);
    int64_t pos = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
      const TPoint a = pts[i], b = pts[(i + 1) % pts.size()];
      pos += WalkLine(a, b, box, [&](int64_t x, int64_t y, int64_t k) {
        if (PatternOn(pattern, pos + k))
          mask.scanLine(static_cast<int>(y - box.Top))[x - box.Left] = kOutline;
      });
    }
  }
  const QRgb pen = ToQRgb(st.Pen.Color), brush = ToQRgb(st.Brush.Color);
  const int32_t sc = data_.Scale;  // device pixels per logical pixel
  for (int32_t y = box.Top; y < box.Bottom; ++y) {
    const uchar* m = mask.constScanLine(y - box.Top);
    for (int32_t dy = 0; dy < sc; ++dy) {
      QRgb* row = reinterpret_cast<QRgb*>(data_.image.scanLine(y * sc + dy));
      for (int32_t x = box.Left; x < box.Right; ++x) {
        const uchar v = m[x - box.Left];
        if (!v) continue;
        for (int32_t dx = 0; dx < sc; ++dx) {
          QRgb& px = row[x * sc + dx];
          px = Combine(v == kOutline ? pen : brush, px, st.Pen.Mode);
        }
      }
    }
  }
  Touched();
}

void RasterDevice::Shape(const TPaintState& st, const ShapeArgs& s) {
  if (data_.image.isNull()) return;
  bool simpleBrush = st.Brush.Style == bsSolid || st.Brush.Style == bsClear;
  if (s.Kind == ShapeKind::Polygon && Exact(st) && simpleBrush) return ExactPolygon(st, s.Points);
  // Axis-parallel boxes have no edges to smooth: they stay exact.
  const bool exactBox = st.Map.IsIdentity() && st.Pen.Width <= 1;
  if (s.Kind != ShapeKind::Rectangle || !exactBox || !simpleBrush)
    return PainterDevice::Shape(st, s);
  TRect clip = DeviceClip(st);
  if (clip.IsEmpty() || s.R.IsEmpty()) return;
  struct Notify {  // every way out of the exact path has drawn
    RasterDevice* d;
    ~Notify() { d->Touched(); }
  } notify{this};
  const bool pen = PenVisible(st);
  if (st.Pen.Mode == pmNop) return;
  if (st.Brush.Style == bsSolid) {
    TRect in = pen ? TRect{s.R.Left + 1, s.R.Top + 1, s.R.Right - 1, s.R.Bottom - 1} : s.R;
    QRgb c = ToQRgb(st.Brush.Color);
    // the fill combines like the pen does (xor rubber boxes)
    TPenMode mode = st.Pen.Mode;
    const int32_t top = std::max(in.Top, clip.Top), bottom = std::min(in.Bottom, clip.Bottom);
    for (int32_t y = top; y < bottom; ++y) Span(in.Left, in.Right, y, c, mode, clip);
  }
  if (pen) {
    const TRect& r = s.R;
    // In 64 bits: a box may reach across the whole coordinate range.
    const bool oneWide = int64_t{r.Right} - r.Left == 1, oneHigh = int64_t{r.Bottom} - r.Top == 1;
    if (oneWide || oneHigh) {
      // a degenerate box is one line; draw each pixel once
      TPaintState one = st;
      int64_t pos = 0;
      TPoint end = oneWide ? TPoint{r.Left, r.Bottom} : TPoint{r.Right, r.Top};
      Line({r.Left, r.Top}, end, one, clip, pos);
      return;
    }
    int64_t pos = 0;
    TPoint p1{r.Left, r.Top}, p2{r.Right - 1, r.Top}, p3{r.Right - 1, r.Bottom - 1},
        p4{r.Left, r.Bottom - 1};
    Line(p1, p2, st, clip, pos);
    Line(p2, p3, st, clip, pos);
    Line(p3, p4, st, clip, pos);
    Line(p4, p1, st, clip, pos);
  }
}

void RasterDevice::FillRect(const TPaintState& st, const TRect& r) {
  if (data_.image.isNull() || st.Brush.Style == bsClear) return;
  if (!st.Map.IsIdentity() || st.Brush.Style != bsSolid) return PainterDevice::FillRect(st, r);
  TRect clip = DeviceClip(st);
  QRgb c = ToQRgb(st.Brush.Color);
  const int32_t top = std::max(r.Top, clip.Top), bottom = std::min(r.Bottom, clip.Bottom);
  for (int32_t y = top; y < bottom; ++y) Span(r.Left, r.Right, y, c, pmCopy, clip);
  Touched();
}

TColor RasterDevice::GetPixel(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= data_.Width() || y >= data_.Height()) return clNone;
  const int32_t s = data_.Scale;
  return FromQRgb(reinterpret_cast<const QRgb*>(data_.image.constScanLine(y * s))[x * s]);
}

void RasterDevice::SetPixel(int32_t x, int32_t y, TColor c) {
  if (x < 0 || y < 0 || x >= data_.Width() || y >= data_.Height()) return;
  const int32_t s = data_.Scale;
  for (int32_t dy = 0; dy < s; ++dy)
    std::fill_n(reinterpret_cast<QRgb*>(data_.image.scanLine(y * s + dy)) + x * s, s, ToQRgb(c));
  Touched();
}

void RasterDevice::StampPixels(TPoint origin, const TPoint* offsets, size_t count, TColor c) {
  if (count == 0 || data_.image.isNull()) return;
  const int64_t w = data_.Width(), h = data_.Height();
  const int32_t s = data_.Scale;
  const qsizetype stride = data_.image.bytesPerLine() / qsizetype{sizeof(QRgb)};
  QRgb* bits = reinterpret_cast<QRgb*>(data_.image.bits());  // detaches once, not per pixel
  const QRgb rgb = ToQRgb(c);
  for (size_t i = 0; i < count; ++i) {
    const int64_t x = int64_t{origin.X} + offsets[i].X, y = int64_t{origin.Y} + offsets[i].Y;
    if (x < 0 || y < 0 || x >= w || y >= h) continue;
    if (s == 1) {
      bits[y * stride + x] = rgb;
      continue;
    }
    // A logical pixel covers s x s device pixels on a high-resolution bitmap.
    for (int32_t dy = 0; dy < s; ++dy) std::fill_n(bits + (y * s + dy) * stride + x * s, s, rgb);
  }
  Touched();
}

namespace {

// Sets n >= 1 pixels from p on: the short runs of marks take one or two
// (overlapping) 16-byte stores instead of a store per pixel.
inline void FillRun(QRgb* p, int64_t n, QRgb rgb) {
#ifdef __SSE2__
  if (n >= 4) {
    const __m128i v = _mm_set1_epi32(static_cast<int>(rgb));
    QRgb* last = p + n - 4;
    for (; p < last; p += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(last), v);
    return;
  }
#endif
  for (int64_t k = 0; k < n; ++k) p[k] = rgb;
}

}  // namespace

void RasterDevice::StampRuns(const TPoint* origins, const TColor* colors, size_t n,
                             const TPixelRun* runs, size_t runCount) {
  if (n == 0 || runCount == 0 || data_.image.isNull()) return;
  const int64_t w = data_.Width(), h = data_.Height();
  const int32_t s = data_.Scale;
  const qsizetype stride = data_.image.bytesPerLine() / qsizetype{sizeof(QRgb)};
  QRgb* bits = reinterpret_cast<QRgb*>(data_.image.bits());  // detaches once
  // The stamp's bounds: a stamp wholly inside the image needs no test per run.
  int64_t left = runs[0].DX0, right = runs[0].DX1, top = runs[0].DY,
          bottom = int64_t{runs[0].DY} + 1;
  for (size_t r = 1; r < runCount; ++r) {
    left = std::min<int64_t>(left, runs[r].DX0);
    right = std::max<int64_t>(right, runs[r].DX1);
    top = std::min<int64_t>(top, runs[r].DY);
    bottom = std::max<int64_t>(bottom, int64_t{runs[r].DY} + 1);
  }
  auto inside = [&](int64_t ox, int64_t oy) {
    return ox + left >= 0 && ox + right <= w && oy + top >= 0 && oy + bottom <= h;
  };
  auto fill = [&](QRgb rgb, int64_t y, int64_t x0, int64_t x1) {
    // A logical pixel covers s x s device pixels on a high-resolution bitmap.
    for (int32_t dy = 0; dy < s; ++dy)
      FillRun(bits + (y * s + dy) * stride + x0 * s, (x1 - x0) * s, rgb);
  };
  TColor colour = colors[0];
  QRgb rgb = ToQRgb(colour);
  for (size_t i = 0; i < n; ++i) {
    if (colors[i] != colour) {
      colour = colors[i];
      rgb = ToQRgb(colour);
    }
    const int64_t ox = origins[i].X, oy = origins[i].Y;
    if (inside(ox, oy)) {
      for (size_t r = 0; r < runCount; ++r)
        fill(rgb, oy + runs[r].DY, ox + runs[r].DX0, ox + runs[r].DX1);
      continue;
    }
    for (size_t r = 0; r < runCount; ++r) {
      const int64_t y = oy + runs[r].DY;
      const int64_t x0 = std::max<int64_t>(ox + runs[r].DX0, 0);
      const int64_t x1 = std::min<int64_t>(ox + runs[r].DX1, w);
      if (y >= 0 && y < h && x0 < x1) fill(rgb, y, x0, x1);
    }
  }
  Touched();
}

QImage RasterDevice::Copy(const TRect& r) const {
  TRect c = IntersectRect(r, {0, 0, data_.Width(), data_.Height()});
  if (c.IsEmpty()) return QImage();
  const int32_t s = data_.Scale;
  QImage out;
  if (c == r) {
    out = data_.image.copy(r.Left * s, r.Top * s, r.Width() * s, r.Height() * s);
  } else {
    // parts outside the image read as white
    out = QImage(r.Width() * s, r.Height() * s, QImage::Format_RGB32);
    out.fill(0xFFFFFFFF);
    for (int32_t y = c.Top * s; y < c.Bottom * s; ++y)
      std::copy_n(reinterpret_cast<const QRgb*>(data_.image.constScanLine(y)) + c.Left * s,
                  c.Width() * s,
                  reinterpret_cast<QRgb*>(out.scanLine(y - r.Top * s)) + (c.Left - r.Left) * s);
  }
  out.setDevicePixelRatio(s);
  return out;
}

// ---- recording device -------------------------------------------------------

void RecordingDevice::Polyline(const TPaintState& st, std::span<const TPoint> pts) {
  MetaRecord r{MetaRecord::kPolyline, st, {pts.begin(), pts.end()}, {}, {}, {}, {}, {}};
  data_->records.push_back(std::move(r));
}

void RecordingDevice::Shape(const TPaintState& st, const ShapeArgs& shape) {
  MetaRecord r{MetaRecord::kShape, st, {}, shape, {}, {}, {}, {}};
  data_->records.push_back(std::move(r));
}

void RecordingDevice::FillRect(const TPaintState& st, const TRect& rect) {
  MetaRecord r{MetaRecord::kFillRect, st, {}, {}, rect, {}, {}, {}};
  data_->records.push_back(std::move(r));
}

void RecordingDevice::SetPixel(int32_t x, int32_t y, TColor c) {
  TPaintState st;
  st.Brush.Color = c;
  MetaRecord r{MetaRecord::kFillRect, st, {}, {}, {x, y, x + 1, y + 1}, {}, {}, {}};
  data_->records.push_back(std::move(r));
}

void RecordingDevice::Text(const TPaintState& st, TPoint p, const std::string& text) {
  TSize ext = TextExtent(st.Font, text);
  MetaRecord r{MetaRecord::kText, st, {p}, {}, Bounds(p.X, p.Y, ext.cx, ext.cy), {}, text, {}};
  data_->records.push_back(std::move(r));
}

void RecordingDevice::Image(const TPaintState& st, const TRect& dest, const QImage& image,
                            const TRect& src) {
  MetaRecord r{MetaRecord::kImage, st, {}, {}, dest, src, {}, std::make_shared<QImage>(image)};
  data_->records.push_back(std::move(r));
}

// ---- application ------------------------------------------------------------

void EnsureQtApplication() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Headless sessions often have no runtime folder; give Qt a private one.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    QByteArray dir =
        QDir::tempPath().toLocal8Bit() + "/vrx-runtime-" + QByteArray::number(getuid());
    if (mkdir(dir.constData(), 0700) == 0 || errno == EEXIST) qputenv("XDG_RUNTIME_DIR", dir);
  }
  static int argc = 1;
  static char name[] = "vrx";
  static char* argv[] = {name, nullptr};
  // Lives for the rest of the program, like the application object of a GUI program.
  new QApplication(argc, argv);
}

}  // namespace vrx::detail
