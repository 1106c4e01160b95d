/*
 * Drawing tools (pen, brush, font) hold plain data and call Changed only when a setter or Assign
 * really alters it. A canvas keeps those tools, a clip rectangle and a logical-to-device mapping,
 * and hands each drawing call to its CanvasDevice with a State() snapshot. A TBitmap owns its
 * pixel data and a canvas whose RasterDevice draws into that data. A TMetafileCanvas records into
 * the metafile's shared records, and its destructor sizes the metafile from them when no size was
 * set. Drawing a metafile goes to the device's Picture call, and SaveToSvg replays it onto a
 * DocumentDevice that writes SVG.
 */
#include "vrx/host/Graphics.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetrics>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "vrx/host/SafeFile.h"
#include "vrx/host/System.h"
#include "vrx/host/qt/CanvasDevice.h"
#include "vrx/host/qt/FileNames_internal.h"

namespace vrx {

using detail::CanvasDevice;
using detail::ShapeArgs;
using detail::ShapeKind;

// ---- pen, brush, font -------------------------------------------------------

// Takes the values of a tool of the same class; false for any other class.
template <class Tool, class Data, class Notify>
static bool CopyToolData(const TPersistent& Source, Data& mine, Notify changed) {
  // The cast yields null for a tool of any other class, base classes included, so the copy happens
  // only between tools of the same kind.
  auto* src = dynamic_cast<const Tool*>(&Source);
  if (!src) return false;
  // Data is compared first so that assigning an equal tool fires no Changed notification and so
  // causes no needless repaint.
  if (!(mine == src->Data())) {
    mine = src->Data();
    changed();
  }
  return true;
}

void TPen::Assign(const TPersistent& Source) {
  // Other sources fall back to the base class Assign.
  if (!CopyToolData<TPen>(Source, d_, [this] { Changed(); })) TPersistent::Assign(Source);
}

void TBrush::SetColor(TColor v) {
  // On a clear brush the early return is skipped even when the colour is unchanged. For example, a
  // clear brush that is already red given SetColor(red) still becomes bsSolid and fires Changed.
  if (d_.Color == v && d_.Style != bsClear) return;
  d_.Color = v;
  if (d_.Style == bsClear) d_.Style = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle v) {
  if (d_.Style == v) return;
  d_.Style = v;
  Changed();
}

void TBrush::Assign(const TPersistent& Source) {
  if (!CopyToolData<TBrush>(Source, d_, [this] { Changed(); })) TPersistent::Assign(Source);
}

void TFont::SetName(const std::string& v) {
  if (d_.Name == v) return;
  d_.Name = v;
  Changed();
}

// Size in points is derived from the stored Height, where a negative Height is the character
// height in pixels. Height -16 at 96 per inch gives -MulDiv(-16, 72, 96) = 12 points. A
// non-positive PixelsPerInch counts as 96.
int32_t TFont::Size() const {
  return -MulDiv(d_.Height, 72, d_.PixelsPerInch > 0 ? d_.PixelsPerInch : 96);
}

void TFont::SetSize(int32_t points) {
  // This is the inverse of Size: 12 points at 96 per inch becomes a Height of -16.
  SetHeight(-MulDiv(points, d_.PixelsPerInch, 72));
}

void TFont::SetHeight(int32_t v) {
  if (d_.Height == v) return;
  d_.Height = v;
  Changed();
}

void TFont::SetStyle(TFontStyles v) {
  if (d_.Style == v) return;
  d_.Style = v;
  Changed();
}

void TFont::SetColor(TColor v) {
  if (d_.Color == v) return;
  d_.Color = v;
  Changed();
}

void TFont::SetPixelsPerInch(int32_t v) {
  // The point size is kept across the change. Size is read under the old density, then Height is
  // rebuilt for the new one: Height -16 at 96 (12 points) set to 144 becomes -24. Non-positive
  // densities are ignored.
  if (v <= 0 || d_.PixelsPerInch == v) return;
  int32_t size = Size();
  d_.PixelsPerInch = v;
  d_.Height = -MulDiv(size, v, 72);
  Changed();
}

void TFont::SetOrientation(int32_t tenthsOfDegree) {
  if (d_.Orientation == tenthsOfDegree) return;
  d_.Orientation = tenthsOfDegree;
  Changed();
}

void TFont::Assign(const TPersistent& Source) {
  if (!CopyToolData<TFont>(Source, d_, [this] { Changed(); })) TPersistent::Assign(Source);
}

// ---- canvas -----------------------------------------------------------------

TCanvas::TCanvas() = default;
TCanvas::TCanvas(std::shared_ptr<CanvasDevice> device) : device_(std::move(device)) {}
TCanvas::~TCanvas() = default;

void TCanvas::SetDevice(std::shared_ptr<CanvasDevice> device) {
  device_ = std::move(device);
}

// This snapshot is handed to the device with each call. The clip rectangle is kept in logical
// units and is converted here. It is normalized because a negative scale swaps the corners, so
// that with ScaleX -1 the mapped Left lies right of the mapped Right.
TPaintState TCanvas::State() const {
  TPaintState st;
  st.Pen = pen_.Data();
  st.Brush = brush_.Data();
  st.Font = font_.Data();
  st.Map = map_;
  st.Antialias = antialias_;
  st.Clipping = clipping_;
  if (clipping_) {
    TPoint a = ToDevice({clip_.Left, clip_.Top}), b = ToDevice({clip_.Right, clip_.Bottom});
    st.ClipRect = NormalizeRect({a.X, a.Y, b.X, b.Y});
  }
  return st;
}

// The mapping is p·Scale + Offset, rounded by lround. With ScaleX 2 and OffsetX 10, x 3 maps to
// 16.
TPoint TCanvas::ToDevice(TPoint p) const {
  return {static_cast<int32_t>(std::lround(p.X * map_.ScaleX + map_.OffsetX)),
          static_cast<int32_t>(std::lround(p.Y * map_.ScaleY + map_.OffsetY))};
}

// The points go to the device in logical units alongside State(), whose Map carries the mapping.
// The pen position advances even when there is no device.
void TCanvas::LineTo(int32_t x, int32_t y) {
  const TPoint line[2] = {penPos_, {x, y}};
  if (device_) device_->Polyline(State(), line);
  penPos_ = line[1];
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  // A list of fewer than two points draws nothing.
  if (device_ && points.size() >= 2) device_->Polyline(State(), points);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  // As with Polyline, a single point or an empty list draws nothing.
  if (!device_ || points.size() < 2) return;
  ShapeArgs s;
  s.Kind = ShapeKind::Polygon;
  s.Points = points;
  device_->Shape(State(), s);
}

void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!device_) return;
  ShapeArgs s;
  s.Kind = ShapeKind::Rectangle;
  // Normalizing lets the corners come in either order.
  s.R = NormalizeRect({x1, y1, x2, y2});
  device_->Shape(State(), s);
}

void TCanvas::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  if (!device_) return;
  ShapeArgs s;
  s.Kind = ShapeKind::RoundRect;
  s.R = NormalizeRect({x1, y1, x2, y2});
  // A carries the size of the corner ellipse, (x3, y3).
  s.A = {x3, y3};
  device_->Shape(State(), s);
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!device_) return;
  ShapeArgs s;
  s.Kind = ShapeKind::Ellipse;
  s.R = NormalizeRect({x1, y1, x2, y2});
  device_->Shape(State(), s);
}

// Arc, Pie and Chord share this packing. The bounding box is normalized, and A and B are the two
// radial points, which pass to the device unchanged.
static ShapeArgs RadialShape(ShapeKind kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
  ShapeArgs s;
  s.Kind = kind;
  s.R = NormalizeRect({x1, y1, x2, y2});
  s.A = {x3, y3};
  s.B = {x4, y4};
  return s;
}

void TCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                  int32_t x4, int32_t y4) {
  if (device_) device_->Shape(State(), RadialShape(ShapeKind::Arc, x1, y1, x2, y2, x3, y3, x4, y4));
}

void TCanvas::Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                  int32_t x4, int32_t y4) {
  if (device_) device_->Shape(State(), RadialShape(ShapeKind::Pie, x1, y1, x2, y2, x3, y3, x4, y4));
}

void TCanvas::Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                    int32_t x4, int32_t y4) {
  if (device_)
    device_->Shape(State(), RadialShape(ShapeKind::Chord, x1, y1, x2, y2, x3, y3, x4, y4));
}

void TCanvas::FillRect(const TRect& r) {
  // A clear brush fills nothing.
  if (device_ && brush_.Style() != bsClear) device_->FillRect(State(), NormalizeRect(r));
}

// Draws a one-unit border in the brush colour as four fills. The top and bottom span the full
// width, and the sides lie between them so that no corner is filled twice. For (0,0,4,3) this
// gives (0,0,4,1), (0,2,4,3), (0,1,1,2) and (3,1,4,2). The copied state forces bsSolid so that a
// hatched brush still frames solidly.
void TCanvas::FrameRect(const TRect& r0) {
  TRect r = NormalizeRect(r0);
  if (!device_ || r.IsEmpty() || brush_.Style() == bsClear) return;
  TPaintState st = State();
  st.Brush.Style = bsSolid;
  device_->FillRect(st, {r.Left, r.Top, r.Right, r.Top + 1});
  device_->FillRect(st, {r.Left, r.Bottom - 1, r.Right, r.Bottom});
  device_->FillRect(st, {r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1});
  device_->FillRect(st, {r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1});
}

// The pen ends at the right end of the text, measured with TextWidth, and this happens even
// without a device.
void TCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  if (device_) device_->Text(State(), {x, y}, text);
  penPos_ = {x + TextWidth(text), y};
}

// The clip applies to this call's state copy only, and the canvas clip is unchanged. r is mapped
// to device units and intersected with any clip already set. An empty result draws nothing. The
// text origin (x, y) stays in logical units.
void TCanvas::TextRect(const TRect& r, int32_t x, int32_t y, const std::string& text) {
  if (!device_) return;
  TPaintState st = State();
  TPoint a = ToDevice({r.Left, r.Top}), b = ToDevice({r.Right, r.Bottom});
  TRect dr = NormalizeRect({a.X, a.Y, b.X, b.Y});
  st.ClipRect = st.Clipping ? IntersectRect(st.ClipRect, dr) : dr;
  st.Clipping = true;
  if (st.ClipRect.IsEmpty()) return;
  device_->Text(st, {x, y}, text);
}

// With no device, the text is measured by a temporary RecordingDevice built with no records and a
// size of 0×0, after the Qt application has been ensured.
TSize TCanvas::TextExtent(const std::string& text) {
  if (device_) return device_->TextExtent(font_.Data(), text);
  detail::EnsureQtApplication();
  detail::RecordingDevice probe(nullptr, 0, 0);
  return probe.TextExtent(font_.Data(), text);
}
int32_t TCanvas::TextWidth(const std::string& text) {
  return TextExtent(text).cx;
}
int32_t TCanvas::TextHeight(const std::string& text) {
  return TextExtent(text).cy;
}

// Draws at the graphic's own size by way of StretchDraw.
void TCanvas::Draw(int32_t x, int32_t y, const TGraphic& graphic) {
  StretchDraw(Bounds(x, y, graphic.Width(), graphic.Height()), graphic);
}

// Bitmaps go to the device as images with their whole pixel area as the source, and metafiles go
// as pictures. Any other TGraphic class, and any empty graphic, draws nothing.
void TCanvas::StretchDraw(const TRect& r, const TGraphic& graphic) {
  if (!device_ || graphic.Empty()) return;
  if (auto* bmp = dynamic_cast<const TBitmap*>(&graphic)) {
    device_->Image(State(), r, bmp->Data().image, {0, 0, bmp->Width(), bmp->Height()});
  } else if (auto* mf = dynamic_cast<const TMetafile*>(&graphic)) {
    device_->Picture(State(), r, *mf);
  }
}

// Only a source canvas on a RasterDevice can be copied from. sourceRect is passed to Copy without
// the source canvas's mapping, while dest is given to the device as usual. A null copy ends the
// call.
void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  if (!device_) return;
  auto* raster = dynamic_cast<detail::RasterDevice*>(source.device_.get());
  if (!raster) return;
  TRect s = NormalizeRect(sourceRect);
  // A copy of the source area, so that overlapping copies within one canvas work.
  QImage part = raster->Copy(s);
  if (part.isNull()) return;
  device_->Image(State(), dest, part, {0, 0, s.Width(), s.Height()});
}

// Returns clNone when there is no device; otherwise the point is read at its mapped position.
TColor TCanvas::Pixels(int32_t x, int32_t y) {
  if (!device_) return clNone;
  TPoint p = ToDevice({x, y});
  return device_->GetPixel(p.X, p.Y);
}

void TCanvas::SetPixels(int32_t x, int32_t y, TColor color) {
  if (!device_) return;
  TPoint p = ToDevice({x, y});
  // The clip test is made in device units, against the ClipRect from State(). ColorToRGB resolves
  // the colour before the device sees it.
  if (clipping_ && !State().ClipRect.Contains(p)) return;
  device_->SetPixel(p.X, p.Y, ColorToRGB(color));
}

// The device's bulk stamp is used only with no clip and an identity mapping. Otherwise each offset
// goes through OffsetPixel and SetPixels, so mapping and clipping apply per pixel. Offsets for
// which OffsetPixel reports false are skipped.
void TCanvas::StampPixels(TPoint origin, const TPoint* offsets, size_t count, TColor color) {
  if (!device_) return;
  if (clipping_ || !map_.IsIdentity()) {
    TPoint p;
    for (size_t i = 0; i < count; ++i)
      if (detail::OffsetPixel(origin, offsets[i], p)) SetPixels(p.X, p.Y, color);
    return;
  }
  device_->StampPixels(origin, offsets, count, ColorToRGB(color));
}

void TCanvas::StampRuns(const TPoint* origins, const TColor* colors, size_t n,
                        const TPixelRun* runs, size_t runCount) {
  if (!device_) return;
  if (clipping_ || !map_.IsIdentity()) {
    // Pixel by pixel through the mapping and clip, over the logical
    // coordinates that can reach the device (a pixel wider, for rounding).
    auto reach = [](double scale, double offset, int32_t extent, int64_t& lo, int64_t& hi) {
      constexpr double kMin = INT32_MIN, kEnd = double(INT32_MAX) + 1;  // the 32-bit plane
      lo = static_cast<int64_t>(kMin);
      hi = static_cast<int64_t>(kEnd);
      // A zero, infinite or NaN scale, or a non-finite offset, keeps the whole 32-bit plane as the
      // range.
      if (!(std::fabs(scale) > 0) || !std::isfinite(scale) || !std::isfinite(offset)) return;
      // The logical span that maps onto device pixels 0 through extent is widened by one on each
      // side. With scale 2, offset 10 and extent 100, a is -5 and b is 45, so lo becomes -6 and hi
      // becomes 46.
      const double a = -offset / scale, b = (extent - offset) / scale;
      lo = static_cast<int64_t>(std::clamp(std::floor(std::min(a, b)) - 1, kMin, kEnd));
      hi = static_cast<int64_t>(std::clamp(std::ceil(std::max(a, b)) + 1, kMin, kEnd));
    };
    int64_t x0, x1, y0, y1;
    reach(map_.ScaleX, map_.OffsetX, device_->Width(), x0, x1);
    reach(map_.ScaleY, map_.OffsetY, device_->Height(), y0, y1);
    for (size_t i = 0; i < n; ++i)
      detail::ForEachRunPixel(origins[i], runs, runCount, x0, y0, x1, y1,
                              [&](int32_t x, int32_t y) { SetPixels(x, y, colors[i]); });
    return;
  }
  device_->StampRuns(origins, colors, n, runs, runCount);
}

// The clip is kept in logical units, replaces any earlier clip rather than narrowing it, and is
// mapped to device units only in State().
void TCanvas::SetClipRect(const TRect& r) {
  clipping_ = true;
  clip_ = NormalizeRect(r);
}
void TCanvas::ClearClipRect() {
  clipping_ = false;
}
// With no clip set, the whole device is returned, mapped back through the inverse of ToDevice.
// With ScaleX 2, OffsetX 10 and a width of 100, the result runs from -5 to 45. With no device the
// result is an empty rectangle.
TRect TCanvas::ClipRect() const {
  if (clipping_) return clip_;
  if (!device_) return {};
  // the whole device, in logical coordinates
  return NormalizeRect(
      {static_cast<int32_t>(std::lround(-map_.OffsetX / map_.ScaleX)),
       static_cast<int32_t>(std::lround(-map_.OffsetY / map_.ScaleY)),
       static_cast<int32_t>(std::lround((device_->Width() - map_.OffsetX) / map_.ScaleX)),
       static_cast<int32_t>(std::lround((device_->Height() - map_.OffsetY) / map_.ScaleY))});
}

void TCanvas::SetWindowExt(int32_t cx, int32_t cy) {
  // Zero extents are ignored, so UpdateMap never divides by zero.
  if (cx == 0 || cy == 0) return;
  winExtX_ = cx;
  winExtY_ = cy;
  UpdateMap();
}
void TCanvas::SetWindowOrg(int32_t x, int32_t y) {
  winOrgX_ = x;
  winOrgY_ = y;
  UpdateMap();
}
void TCanvas::SetViewportExt(int32_t cx, int32_t cy) {
  if (cx == 0 || cy == 0) return;
  vpExtX_ = cx;
  vpExtY_ = cy;
  UpdateMap();
}
void TCanvas::SetViewportOrg(int32_t x, int32_t y) {
  vpOrgX_ = x;
  vpOrgY_ = y;
  UpdateMap();
}
// Restores the identity mapping: scale 1 and offset 0.
void TCanvas::ResetMapping() {
  winOrgX_ = winOrgY_ = vpOrgX_ = vpOrgY_ = 0;
  winExtX_ = winExtY_ = vpExtX_ = vpExtY_ = 1;
  UpdateMap();
}
// Scale is the viewport extent over the window extent, and the offset makes the window origin land
// on the viewport origin. Take a window origin of (10, 0), both extents of 1, a viewport extent of
// 2 and a viewport origin of (0, 0). This gives ScaleX 2 and OffsetX -20, so logical x 10 maps to
// device x 0.
void TCanvas::UpdateMap() {
  map_.ScaleX = double(vpExtX_) / winExtX_;
  map_.ScaleY = double(vpExtY_) / winExtY_;
  map_.OffsetX = vpOrgX_ - winOrgX_ * map_.ScaleX;
  map_.OffsetY = vpOrgY_ - winOrgY_ * map_.ScaleY;
}

bool TCanvas::IsRaster() const {
  return device_ && device_->IsRaster();
}
int32_t TCanvas::DeviceWidth() const {
  return device_ ? device_->Width() : 0;
}
int32_t TCanvas::DeviceHeight() const {
  return device_ ? device_->Height() : 0;
}
int32_t TCanvas::DevicePixelsPerInch() const {
  // Reports 96 per inch when there is no device.
  return device_ ? device_->PixelsPerInch() : 96;
}

// ---- bitmap -----------------------------------------------------------------

TBitmap::TBitmap() : TBitmap(0, 0) {}

// data_ is built first because the RasterDevice is constructed over *data_. The Qt application is
// ensured before any image is made.
TBitmap::TBitmap(int32_t width, int32_t height) : data_(std::make_unique<detail::BitmapData>()) {
  detail::EnsureQtApplication();
  canvas_ = std::make_unique<TCanvas>(std::make_shared<detail::RasterDevice>(*data_));
  SetSize(width, height);
}

TBitmap::~TBitmap() = default;

int32_t TBitmap::Width() const {
  return data_->Width();
}
int32_t TBitmap::Height() const {
  return data_->Height();
}

// A white image of the logical size at the given scale, holding what fits of old.
static QImage Reallocate(const QImage& old, int32_t width, int32_t height, int32_t scale) {
  // A zero width or height yields a null image.
  if (width == 0 || height == 0) return QImage();
  // Scaled sides above 1<<20 pixels throw when scale > 1. At scale 1, an allocation that Qt cannot
  // make shows up as a null image below and throws as well.
  if (scale > 1 && (int64_t{width} * scale > 1 << 20 || int64_t{height} * scale > 1 << 20))
    throw EOutOfMemory();
  QImage next(width * scale, height * scale, QImage::Format_RGB32);
  if (next.isNull()) throw EOutOfMemory();
  // With the device pixel ratio set, painters work in logical pixels. A 100×50 bitmap at scale 2
  // holds 200×100 real pixels.
  next.setDevicePixelRatio(scale);
  next.fill(0xFFFFFFFF);
  if (!old.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, old);
  }
  return next;
}

void TBitmap::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Negative sizes become 0. The image is rebuilt when the size changes, and also when a nonzero
  // size is asked for but no image exists yet.
  if (width == Width() && height == Height() && !(width && data_->image.isNull())) return;
  data_->image = Reallocate(data_->image, width, height, data_->Scale);
}

int32_t TBitmap::PixelRatio() const {
  return data_->Scale;
}

void TBitmap::SetPixelRatio(int32_t ratio) {
  // The ratio is clamped to 1 through 8. The logical size stays the same while the pixel buffer is
  // rebuilt at the new density, and the old content is redrawn into it.
  ratio = std::clamp(ratio, 1, 8);
  if (ratio == data_->Scale) return;
  const int32_t w = Width(), h = Height();
  data_->Scale = ratio;
  data_->image = Reallocate(data_->image, w, h, ratio);
}

TCanvas& TBitmap::Canvas() {
  return *canvas_;
}

void TBitmap::Assign(const TPersistent& Source) {
  auto* src = dynamic_cast<const TBitmap*>(&Source);
  if (!src) return TPersistent::Assign(Source);
  // copy() gives this bitmap its own pixels, so drawing on either bitmap afterwards leaves the
  // other untouched.
  data_->image = src->data_->image.copy();
  data_->Scale = src->data_->Scale;
  Changed();
}

// The image format an extension names, or null when it names none that is written.
static const char* FormatOf(const std::string& ext) {
  if (ext == "bmp") return "BMP";
  if (ext == "png") return "PNG";
  if (ext == "jpg" || ext == "jpeg") return "JPG";
  return nullptr;
}

// Encoded in memory, then saved safely under the name's own bytes: a failed
// write leaves the old file, and names that are not UTF-8 are kept as they are.
void TBitmap::SaveToFile(const std::string& fileName) const {
  const std::string ext = detail::FileExtension(fileName);
  const char* format = FormatOf(ext);
  // Writing BMP bytes under a name that promises another format misleads
  // every program that opens the file later.
  if (!format)
    throw EInOutError("Cannot write image file " + fileName + ": " +
                          (ext.empty() ? std::string("the name has no extension")
                                       : "bitmaps are not written as ." + ext) +
                          " (use .bmp, .png or .jpg)",
                      5);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  // The quality is JPEG's; for PNG the same number would choose zlib level 0,
  // files several times larger than they need to be.
  const int quality = std::string_view(format) == "JPG" ? 95 : -1;
  // A bitmap drawn at a pixel ratio above 1 says so in its file: its pixels
  // are that much denser than 96 per inch, so programs that honour the
  // density place it at its size in logical pixels.
  QImage image = data_->image;
  if (data_->Scale > 1) {
    // 96 dots per inch is about 3779.5 per metre, so scale 2 writes 7559.
    const int dotsPerMeter = qRound(96 / 0.0254 * data_->Scale);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
  }
  // An empty bitmap has a null image and cannot be saved, so it throws.
  if (image.isNull() || !image.save(&buf, format, quality))
    throw EInOutError("Cannot write image file " + fileName, 5);
  std::string why;
  if (!SaveFileSafely(fileName, std::string_view(bytes.constData(), size_t(bytes.size())), &why))
    throw EInOutError("Cannot write image file " + fileName + ": " + why, 101);
}

void TBitmap::LoadFromFile(const std::string& fileName) {
  std::string bytes;
  QImage img;
  // The file is read whole. Anything larger than INT32_MAX bytes is refused because loadFromData
  // takes an int length. The format is detected from the content. On failure the old image stays.
  if (!ReadFileBytes(fileName, bytes) || bytes.size() > size_t(INT32_MAX) ||
      !img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size())))
    throw EInOutError("Cannot read image file " + fileName, 2);
  // Loaded images are normalized to RGB32 at ratio 1, whatever their stored density.
  data_->image = img.convertToFormat(QImage::Format_RGB32);
  data_->image.setDevicePixelRatio(1);
  data_->Scale = 1;
  Changed();
}

std::vector<uint8_t> TBitmap::SaveToBytes(const std::string& format) const {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  // An empty bitmap, or a save that fails, yields an empty or partial byte list with no error. The
  // format string goes straight to Qt.
  if (!data_->image.isNull()) data_->image.save(&buf, format.c_str());
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// This is the non-throwing counterpart of LoadFromFile: it returns false and leaves the old image
// when the data cannot be decoded.
bool TBitmap::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  QImage img;
  if (!img.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return false;
  data_->image = img.convertToFormat(QImage::Format_RGB32);
  data_->image.setDevicePixelRatio(1);
  data_->Scale = 1;
  Changed();
  return true;
}

// ---- metafile ---------------------------------------------------------------

TMetafile::TMetafile() : data_(std::make_shared<detail::MetafileData>()) {}
TMetafile::~TMetafile() = default;

bool TMetafile::Empty() const {
  // Emptiness depends only on the records, not on the stored width and height.
  return data_->records.empty();
}
void TMetafile::Clear() {
  data_->records.clear();
  // Clearing the size as well lets the next TMetafileCanvas compute the size again from what it
  // records.
  width_ = height_ = 0;
}
int32_t TMetafile::RecordCount() const {
  return static_cast<int32_t>(data_->records.size());
}

void TMetafile::Assign(const TPersistent& Source) {
  auto* src = dynamic_cast<const TMetafile*>(&Source);
  if (!src) return TPersistent::Assign(Source);
  *data_ = *src->data_;
  width_ = src->width_;
  height_ = src->height_;
  Changed();
}

void TMetafile::Play(TCanvas& canvas, const TRect& r) const {
  // Playback goes through StretchDraw, and so reaches the device's Picture call.
  canvas.StretchDraw(r, *this);
}

std::string TMetafile::SaveToSvg() const {
  detail::EnsureQtApplication();
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  QSvgGenerator gen;
  gen.setOutputDevice(&buf);
  // Width and height are raised to at least 1, so a metafile of size 0 still yields a well-formed
  // SVG of 1×1.
  gen.setSize(QSize(std::max(width_, 1), std::max(height_, 1)));
  gen.setViewBox(QRect(0, 0, std::max(width_, 1), std::max(height_, 1)));
  gen.setResolution(96);
  {
    auto dev = std::make_shared<detail::DocumentDevice>(&gen, width_, height_, 96);
    TCanvas c(dev);
    c.Draw(0, 0, *this);
    dev->Finish();
  }
  // The buffer is read only after Finish and after the device and canvas have gone out of scope.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void TMetafile::SaveToFile(const std::string& fileName) const {
  const std::string format = FileFormat(fileName);
  // An empty format means the extension names no metafile format, and nothing is written.
  if (format.empty())
    throw EInOutError("Cannot write metafile " + fileName +
                          ": the extension names no metafile format (use .svg, .wmf, .emf or .pdf)",
                      5);
  const std::vector<uint8_t> bytes = SaveToBytes(format);
  std::string why;
  if (!SaveFileSafely(fileName,
                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                      &why))
    throw EInOutError("Cannot write file " + fileName + ": " + why, 101);
}

// The recording device shares the metafile's record data and takes its current width and height.
TMetafileCanvas::TMetafileCanvas(TMetafile& metafile)
    : TCanvas(std::make_shared<detail::RecordingDevice>(metafile.data_, metafile.width_,
                                                        metafile.height_)),
      metafile_(metafile) {
  // Starting a canvas discards earlier records, so each canvas records a fresh picture while
  // keeping the size.
  metafile.data_->records.clear();
}

TMetafileCanvas::~TMetafileCanvas() {
  // A size already set on both axes is kept.
  if (metafile_.width_ > 0 && metafile_.height_ > 0) return;
  int32_t right = 0, bottom = 0;
  // Each point is mapped with its own record's mapping, and ceil + 1 includes the farthest pixel:
  // device x 9.2 gives 11. Only right and bottom grow; negative coordinates do not enlarge the
  // size.
  auto grow = [&](const TPaintState& st, TPoint p) {
    right =
        std::max(right, static_cast<int32_t>(std::ceil(p.X * st.Map.ScaleX + st.Map.OffsetX)) + 1);
    bottom =
        std::max(bottom, static_cast<int32_t>(std::ceil(p.Y * st.Map.ScaleY + st.Map.OffsetY)) + 1);
  };
  for (const detail::MetaRecord& r : metafile_.data_->records) {
    for (TPoint p : r.points) grow(r.state, p);
    for (TPoint p : r.shape.Points) grow(r.state, p);
    grow(r.state, {r.shape.R.Right, r.shape.R.Bottom});
    grow(r.state, {r.rect.Right, r.rect.Bottom});
  }
  // Only a dimension that is not positive is replaced, so a size fixed on one axis survives.
  if (metafile_.width_ <= 0) metafile_.width_ = right;
  if (metafile_.height_ <= 0) metafile_.height_ = bottom;
}

}  // namespace vrx
