// The device side of the canvas: a small interface that each device
// implements (raster image, Qt paint device, metafile recorder). TCanvas
// turns its calls into these primitives; everything else is built on them.
#pragma once

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vrx/host/Graphics.h"

class QPaintDevice;

namespace vrx::detail {

enum class ShapeKind { Rectangle, RoundRect, Ellipse, Polygon, Arc, Pie, Chord };

// Geometry of one closed or curved shape in logical coordinates.
struct ShapeArgs {
  ShapeKind Kind = ShapeKind::Rectangle;
  TRect R;                     // bounding rectangle (all but Polygon)
  std::vector<TPoint> Points;  // Polygon
  TPoint A, B;                 // Arc/Pie/Chord radial points; RoundRect corner size in A
};

// origin + offset, false when that lies beyond the 32-bit plane (where no
// pixel is visible), so far-off origins cannot overflow.
inline bool OffsetPixel(TPoint origin, TPoint offset, TPoint& at) {
  const int64_t x = int64_t{origin.X} + offset.X, y = int64_t{origin.Y} + offset.Y;
  if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return false;
  at = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
  return true;
}

// Calls set(x, y) for the pixels of the runs placed at origin that lie in
// [x0, x1) x [y0, y1), in 64 bits: runs far off that box (a caller's bad
// data) neither overflow nor walk billions of invisible pixels.
template <class Set>
void ForEachRunPixel(TPoint origin, const TPixelRun* runs, size_t runCount, int64_t x0, int64_t y0,
                     int64_t x1, int64_t y1, Set set) {
  for (size_t r = 0; r < runCount; ++r) {
    const int64_t y = int64_t{origin.Y} + runs[r].DY;
    if (y < y0 || y >= y1) continue;
    const int64_t from = std::max(int64_t{origin.X} + runs[r].DX0, x0);
    const int64_t to = std::min(int64_t{origin.X} + runs[r].DX1, x1);
    for (int64_t x = from; x < to; ++x) set(static_cast<int32_t>(x), static_cast<int32_t>(y));
  }
}

class CanvasDevice {
 public:
  virtual ~CanvasDevice() = default;
  virtual bool IsRaster() const { return false; }
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual int32_t PixelsPerInch() const { return 96; }

  // All coordinates are logical; the state's map takes them to the device.
  virtual void Polyline(const TPaintState& st, std::span<const TPoint> pts) = 0;
  virtual void Shape(const TPaintState& st, const ShapeArgs& shape) = 0;
  virtual void FillRect(const TPaintState& st, const TRect& r) = 0;
  virtual void Text(const TPaintState& st, TPoint p, const std::string& text) = 0;
  virtual TSize TextExtent(const TFontData& font, const std::string& text);
  virtual void Image(const TPaintState& st, const TRect& dest, const QImage& image,
                     const TRect& src) = 0;
  virtual void Picture(const TPaintState& st, const TRect& dest, const TMetafile& mf);
  virtual TColor GetPixel(int32_t x, int32_t y) { return clNone; }
  virtual void SetPixel(int32_t x, int32_t y, TColor c) {}
  // Device pixels origin + offsets[i] in colour c (an RGB value).
  virtual void StampPixels(TPoint origin, const TPoint* offsets, size_t count, TColor c) {
    TPoint p;
    for (size_t i = 0; i < count; ++i)
      if (OffsetPixel(origin, offsets[i], p)) SetPixel(p.X, p.Y, c);
  }
  // Device pixels of the runs at each origin in its colour (any TColor).
  virtual void StampRuns(const TPoint* origins, const TColor* colors, size_t n,
                         const TPixelRun* runs, size_t runCount) {
    for (size_t i = 0; i < n; ++i) {
      const TColor c = ColorToRGB(colors[i]);
      ForEachRunPixel(origins[i], runs, runCount, 0, 0, Width(), Height(),
                      [&](int32_t x, int32_t y) { SetPixel(x, y, c); });
    }
  }
};

// Shared helpers of the Qt devices.
QColor ToQColor(TColor c);
TColor FromQRgb(QRgb rgb);
QFont ToQFont(const TFontData& f);
QPainter::CompositionMode ToCompositionMode(TPenMode mode);
void ApplyPaintState(QPainter& p, const TPaintState& st, bool raster, bool antialias);

// Draws through a QPainter on any Qt paint device.
class PainterDevice : public CanvasDevice {
 public:
  void Polyline(const TPaintState& st, std::span<const TPoint> pts) override;
  void Shape(const TPaintState& st, const ShapeArgs& shape) override;
  void FillRect(const TPaintState& st, const TRect& r) override;
  void Text(const TPaintState& st, TPoint p, const std::string& text) override;
  void Image(const TPaintState& st, const TRect& dest, const QImage& image,
             const TRect& src) override;
  // Vector devices draw a written pixel as a one-pixel square.
  void SetPixel(int32_t x, int32_t y, TColor c) override;
  bool antialias = false;

 protected:
  // Runs f with a painter prepared for st.
  virtual void WithPainter(const TPaintState& st, const std::function<void(QPainter&)>& f) = 0;
};

// A painter that stays open for a whole document (SVG, PDF, printer page).
class DocumentDevice : public PainterDevice {
 public:
  DocumentDevice(QPaintDevice* device, int32_t width, int32_t height, int32_t ppi);
  ~DocumentDevice() override;
  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  int32_t PixelsPerInch() const override { return ppi_; }
  void Finish();
  QPainter& Painter() { return painter_; }

 protected:
  void WithPainter(const TPaintState& st, const std::function<void(QPainter&)>& f) override;

 private:
  QPainter painter_;
  int32_t width_, height_, ppi_;
};

struct BitmapData {
  // Format_RGB32, Scale x Scale device pixels per logical pixel; the
  // image's device pixel ratio says the same to painters.
  QImage image;
  int32_t Scale = 1;
  int32_t Width() const { return image.width() / Scale; }
  int32_t Height() const { return image.height() / Scale; }
  // Called after every drawing primitive; a control's picture uses it to
  // tell its window that pixels changed.
  std::function<void()> Drawn;
};

// A raster image: exact pixel code for lines, rectangles and pixels, the
// painter for curves, text and images.
class RasterDevice : public PainterDevice {
 public:
  explicit RasterDevice(BitmapData& data) : data_(data) {}
  bool IsRaster() const override { return true; }
  // Logical pixels; the exact code below fills Scale x Scale blocks.
  int32_t Width() const override { return data_.Width(); }
  int32_t Height() const override { return data_.Height(); }
  void Polyline(const TPaintState& st, std::span<const TPoint> pts) override;
  void Shape(const TPaintState& st, const ShapeArgs& shape) override;
  void FillRect(const TPaintState& st, const TRect& r) override;
  TColor GetPixel(int32_t x, int32_t y) override;
  void SetPixel(int32_t x, int32_t y, TColor c) override;
  void StampPixels(TPoint origin, const TPoint* offsets, size_t count, TColor c) override;
  void StampRuns(const TPoint* origins, const TColor* colors, size_t n, const TPixelRun* runs,
                 size_t runCount) override;
  // A copy of an area, clipped to the image; null when nothing is left.
  // A copy of an area (logical), clipped to the image; null when nothing is
  // left. At the bitmap's scale, with the matching device pixel ratio.
  QImage Copy(const TRect& r) const;

 protected:
  void WithPainter(const TPaintState& st, const std::function<void(QPainter&)>& f) override;

 private:
  bool Exact(const TPaintState& st) const;
  void Plot(int32_t x, int32_t y, uint32_t pen, TPenMode mode, const TRect& clip);
  void Line(TPoint a, TPoint b, const TPaintState& st, const TRect& clip, int64_t& patternPos);
  void ExactPolygon(const TPaintState& st, const std::vector<TPoint>& pts);
  void Span(int32_t x1, int32_t x2, int32_t y, uint32_t color, TPenMode mode, const TRect& clip);
  TRect DeviceClip(const TPaintState& st) const;
  void Touched() {
    if (data_.Drawn) data_.Drawn();
  }
  BitmapData& data_;
};

// One recorded primitive of a metafile.
struct MetaRecord {
  enum Op { kPolyline, kShape, kFillRect, kText, kImage } op;
  TPaintState state;
  std::vector<TPoint> points;
  ShapeArgs shape;
  TRect rect, src;
  std::string text;
  std::shared_ptr<const QImage> image;
};

struct MetafileData {
  std::vector<MetaRecord> records;
};

class RecordingDevice : public CanvasDevice {
 public:
  RecordingDevice(std::shared_ptr<MetafileData> data, int32_t width, int32_t height)
      : data_(std::move(data)), width_(width), height_(height) {}
  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  void Polyline(const TPaintState& st, std::span<const TPoint> pts) override;
  void Shape(const TPaintState& st, const ShapeArgs& shape) override;
  void FillRect(const TPaintState& st, const TRect& r) override;
  void Text(const TPaintState& st, TPoint p, const std::string& text) override;
  void Image(const TPaintState& st, const TRect& dest, const QImage& image,
             const TRect& src) override;
  void SetPixel(int32_t x, int32_t y, TColor c) override;

 private:
  std::shared_ptr<MetafileData> data_;
  int32_t width_, height_;
};

// Makes sure a Qt application object exists (fonts need one); headless
// programs get the offscreen platform.
void EnsureQtApplication();

}  // namespace vrx::detail
