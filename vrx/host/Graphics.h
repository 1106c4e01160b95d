// Pens, brushes, fonts, the canvas, and the pictures that own one: raster
// bitmaps and vector metafiles. One canvas API draws on every device; the
// devices themselves live in vrx/host/qt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vrx/Export.h"
#include "vrx/host/Classes.h"
#include "vrx/host/Colors.h"
#include "vrx/host/Types.h"

VRX_API_BEGIN

namespace vrx {

namespace detail {
class CanvasDevice;
struct MetafileData;
struct BitmapData;
}  // namespace detail

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// How the pen combines with what is already there (P pen, D destination).
enum TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,          // not D
  pmCopy,         // P
  pmNotCopy,      // not P
  pmMergePenNot,  // P or not D
  pmMaskPenNot,   // P and not D
  pmMergeNotPen,  // not P or D
  pmMaskNotPen,   // not P and D
  pmMerge,        // P or D
  pmNotMerge,     // not (P or D)
  pmMask,         // P and D
  pmNotMask,      // not (P and D)
  pmXor,          // P xor D
  pmNotXor        // not (P xor D)
};
enum TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

// Plain values of the drawing tools, as a device sees them.
struct TPenData {
  TColor Color = clBlack;
  TPenStyle Style = psSolid;
  int32_t Width = 1;
  TPenMode Mode = pmCopy;
  bool operator==(const TPenData&) const = default;
};
struct TBrushData {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  bool operator==(const TBrushData&) const = default;
};
struct TFontData {
  std::string Name = "DejaVu Sans";
  int32_t Height = -11;  // negative: character height in pixels; positive: cell height
  TFontStyles Style;
  TColor Color = clBlack;
  int32_t PixelsPerInch = 96;
  int32_t Orientation = 0;  // tenths of a degree, counter-clockwise
  bool operator==(const TFontData&) const = default;
};

class TPen : public TPersistent {
 public:
  TColor Color() const { return d_.Color; }
  void SetColor(TColor v) { SetField(d_.Color, v); }
  TPenStyle Style() const { return d_.Style; }
  void SetStyle(TPenStyle v) { SetField(d_.Style, v); }
  int32_t Width() const { return d_.Width; }
  void SetWidth(int32_t v) { SetField(d_.Width, v < 0 ? 0 : v); }
  TPenMode Mode() const { return d_.Mode; }
  void SetMode(TPenMode v) { SetField(d_.Mode, v); }
  const TPenData& Data() const { return d_; }
  void Assign(const TPersistent& Source) override;

 private:
  TPenData d_;
};

class TBrush : public TPersistent {
 public:
  TColor Color() const { return d_.Color; }
  // Choosing a colour makes a clear brush solid again.
  void SetColor(TColor v);
  TBrushStyle Style() const { return d_.Style; }
  void SetStyle(TBrushStyle v);
  const TBrushData& Data() const { return d_; }
  void Assign(const TPersistent& Source) override;

 private:
  TBrushData d_;
};

class TFont : public TPersistent {
 public:
  const std::string& Name() const { return d_.Name; }
  void SetName(const std::string& v);
  // Size in points; Height in pixels (negative: without internal leading).
  int32_t Size() const;
  void SetSize(int32_t points);
  int32_t Height() const { return d_.Height; }
  void SetHeight(int32_t v);
  TFontStyles Style() const { return d_.Style; }
  void SetStyle(TFontStyles v);
  TColor Color() const { return d_.Color; }
  void SetColor(TColor v);
  int32_t PixelsPerInch() const { return d_.PixelsPerInch; }
  // Keeps the point size: the pixel height follows the new resolution.
  void SetPixelsPerInch(int32_t v);
  int32_t Orientation() const { return d_.Orientation; }
  void SetOrientation(int32_t tenthsOfDegree);
  const TFontData& Data() const { return d_; }
  void Assign(const TPersistent& Source) override;

 private:
  TFontData d_;
};

class TCanvas;
class TGraphic;
class TBitmap;
class TMetafile;

// Affine map from logical to device coordinates: device = logical * scale + offset.
struct TCanvasMap {
  double ScaleX = 1, ScaleY = 1, OffsetX = 0, OffsetY = 0;
  bool IsIdentity() const { return ScaleX == 1 && ScaleY == 1 && OffsetX == 0 && OffsetY == 0; }
  bool operator==(const TCanvasMap&) const = default;
};

// What a device needs to draw one primitive.
struct TPaintState {
  TPenData Pen;
  TBrushData Brush;
  TFontData Font;
  bool Clipping = false;
  TRect ClipRect;  // device coordinates
  TCanvasMap Map;
  // Smooth edges for lines, curves, polygons and text; copy-mode pens only,
  // since the combining pen modes (xor rubber bands) must stay exact.
  bool Antialias = false;
};

// Pixels DX0..DX1-1 of row DY of a pixel stamp, relative to its origin.
struct TPixelRun {
  int32_t DY, DX0, DX1;
};

// Pixel conventions: integer pixels, origin top-left, y down. Rectangle and
// Ellipse (x1, y1, x2, y2) cover x1..x2-1 x y1..y2-1; LineTo leaves out its
// end pixel; TextOut puts the text cell's top-left corner at (x, y).
class TCanvas : public TPersistent {
 public:
  TCanvas();
  explicit TCanvas(std::shared_ptr<detail::CanvasDevice> device);
  ~TCanvas() override;

  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }
  TFont& Font() { return font_; }

  TPoint PenPos() const { return penPos_; }
  void SetPenPos(TPoint p) { penPos_ = p; }
  void MoveTo(int32_t x, int32_t y) { penPos_ = {x, y}; }
  void LineTo(int32_t x, int32_t y);
  void Polyline(const std::vector<TPoint>& points);
  void Polygon(const std::vector<TPoint>& points);
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  // Counter-clockwise from the ray towards (x3, y3) to the ray towards (x4, y4).
  void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
           int32_t y4);
  void Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
           int32_t y4);
  void Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4);
  // Fills with the brush only; the pen is not used.
  void FillRect(const TRect& r);
  // A one-pixel frame in the brush colour.
  void FrameRect(const TRect& r);

  void TextOut(int32_t x, int32_t y, const std::string& text);
  // Draws text clipped to r.
  void TextRect(const TRect& r, int32_t x, int32_t y, const std::string& text);
  int32_t TextWidth(const std::string& text);
  int32_t TextHeight(const std::string& text);
  TSize TextExtent(const std::string& text);

  void Draw(int32_t x, int32_t y, const TGraphic& graphic);
  void StretchDraw(const TRect& r, const TGraphic& graphic);
  // Copies the source rectangle of a raster canvas, scaled to dest.
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);

  // Pixel access: raster devices only (others read clNone and ignore writes).
  TColor Pixels(int32_t x, int32_t y);
  void SetPixels(int32_t x, int32_t y, TColor color);
  // The pixels origin + offsets[i], all in one colour, as that many
  // SetPixels calls set them; one call for a whole pixel stamp.
  void StampPixels(TPoint origin, const TPoint* offsets, size_t count, TColor color);
  // One stamp, given as runs of pixels, at origins[i] in colors[i] for each
  // i in turn, setting the pixels that SetPixels calls would set; one call
  // for many marks of one symbol.
  void StampRuns(const TPoint* origins, const TColor* colors, size_t n, const TPixelRun* runs,
                 size_t runCount);

  // Clipping to a rectangle in logical coordinates.
  void SetClipRect(const TRect& r);
  void ClearClipRect();
  bool Clipping() const { return clipping_; }
  TRect ClipRect() const;

  // Printing map: device = (logical - windowOrg) * viewportExt / windowExt + viewportOrg.
  void SetWindowExt(int32_t cx, int32_t cy);
  void SetWindowOrg(int32_t x, int32_t y);
  void SetViewportExt(int32_t cx, int32_t cy);
  void SetViewportOrg(int32_t x, int32_t y);
  void ResetMapping();
  TCanvasMap Map() const { return map_; }
  TPoint ViewportOrg() const { return {vpOrgX_, vpOrgY_}; }

  // Device facts: pixels per inch and the drawable size.
  bool IsRaster() const;
  int32_t DeviceWidth() const;
  int32_t DeviceHeight() const;
  int32_t DevicePixelsPerInch() const;

  // Antialiasing of lines, curves, polygons and text; off by default so
  // pixels are exact. Rectangles, fills and the combining pen modes stay exact.
  bool Antialias() const { return antialias_; }
  void SetAntialias(bool v) { antialias_ = v; }

  TPaintState State() const;
  detail::CanvasDevice* Device() const { return device_.get(); }
  void SetDevice(std::shared_ptr<detail::CanvasDevice> device);
  const std::shared_ptr<detail::CanvasDevice>& SharedDevice() const { return device_; }

 private:
  void UpdateMap();
  TPoint ToDevice(TPoint p) const;
  TPen pen_;
  TBrush brush_;
  TFont font_;
  TPoint penPos_;
  bool clipping_ = false;
  TRect clip_;
  bool antialias_ = false;
  int32_t winOrgX_ = 0, winOrgY_ = 0, winExtX_ = 1, winExtY_ = 1;
  int32_t vpOrgX_ = 0, vpOrgY_ = 0, vpExtX_ = 1, vpExtY_ = 1;
  TCanvasMap map_;
  std::shared_ptr<detail::CanvasDevice> device_;
};

// Sets a canvas's antialiasing for a scope and puts the old setting back,
// for controls that draw smoothed on canvases they are handed.
class TAntialiasScope {
 public:
  TAntialiasScope(TCanvas& canvas, bool on) : canvas_(canvas), old_(canvas.Antialias()) {
    canvas.SetAntialias(on);
  }
  ~TAntialiasScope() { canvas_.SetAntialias(old_); }
  TAntialiasScope(const TAntialiasScope&) = delete;
  TAntialiasScope& operator=(const TAntialiasScope&) = delete;

 private:
  TCanvas& canvas_;
  bool old_;
};

// A picture that can be drawn on a canvas.
class TGraphic : public TPersistent {
 public:
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }
};

enum TPixelFormat { pf24bit, pf32bit };

// A raster picture: 24-bit colour in memory, with its own canvas.
class TBitmap : public TGraphic {
 public:
  TBitmap();
  TBitmap(int32_t width, int32_t height);
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int32_t Width() const override;
  int32_t Height() const override;
  void SetWidth(int32_t w) { SetSize(w, Height()); }
  void SetHeight(int32_t h) { SetSize(Width(), h); }
  // Keeps the pixels that still fit; new pixels are white.
  void SetSize(int32_t width, int32_t height);
  // Device pixels per logical pixel (1 to 8). Width, Height, drawing and
  // Pixels stay logical; at 2 every logical pixel is 2 x 2 stored pixels,
  // and text and curves are drawn at that finer resolution (backing
  // bitmaps of controls on high-DPI screens). Changing it keeps the picture,
  // scaled.
  int32_t PixelRatio() const;
  void SetPixelRatio(int32_t ratio);
  TCanvas& Canvas();
  void Assign(const TPersistent& Source) override;

  // Files: the format follows the extension (.bmp, .png, .jpg); throws
  // EInOutError when the file cannot be written or read. A save replaces
  // the file whole (vrx/host/SafeFile.h): after a failed one the old file
  // is as it was. File names are bytes and are used as they are.
  void SaveToFile(const std::string& fileName) const;
  void LoadFromFile(const std::string& fileName);
  // BMP bytes in memory (the clipboard and stream formats).
  std::vector<uint8_t> SaveToBytes(const std::string& format = "BMP") const;
  bool LoadFromBytes(const std::vector<uint8_t>& bytes);

  detail::BitmapData& Data() const { return *data_; }

 private:
  std::unique_ptr<detail::BitmapData> data_;
  std::unique_ptr<TCanvas> canvas_;
};

// A recorded vector picture. Draw on it through a TMetafileCanvas; replay it
// onto any canvas with Draw/StretchDraw; save it as SVG, WMF, EMF or PDF.
class TMetafile : public TGraphic {
 public:
  TMetafile();
  ~TMetafile() override;
  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  void SetWidth(int32_t w) { width_ = w; }
  void SetHeight(int32_t h) { height_ = h; }
  bool Empty() const override;
  void Clear();
  void Assign(const TPersistent& Source) override;
  // The format follows the extension: .svg, .wmf (placeable Windows
  // metafile), .emf (enhanced metafile) or .pdf (one page of the frame's
  // size); any other name throws EInOutError naming the file and the reason.
  void SaveToFile(const std::string& fileName) const;
  std::string SaveToSvg() const;
  std::vector<uint8_t> SaveToWmf() const;
  std::vector<uint8_t> SaveToEmf() const;
  std::vector<uint8_t> SaveToPdf() const;
  // format is "svg", "wmf", "emf" or "pdf" (any case); others throw EInOutError.
  std::vector<uint8_t> SaveToBytes(const std::string& format) const;
  // The format SaveToFile chooses for a name ("svg", "wmf", "emf", "pdf"),
  // empty when the extension names none of them.
  static std::string FileFormat(const std::string& fileName);
  // Replays onto canvas, mapping the metafile's frame to r.
  void Play(TCanvas& canvas, const TRect& r) const;
  int32_t RecordCount() const;

  detail::MetafileData& Data() const { return *data_; }

 private:
  friend class TMetafileCanvas;
  int32_t width_ = 0, height_ = 0;
  std::shared_ptr<detail::MetafileData> data_;
};

// A canvas that records into a metafile until it is destroyed.
class TMetafileCanvas : public TCanvas {
 public:
  explicit TMetafileCanvas(TMetafile& metafile);
  // A metafile without a size gets the extent of what was drawn.
  ~TMetafileCanvas() override;

 private:
  TMetafile& metafile_;
};

}  // namespace vrx

VRX_API_END
