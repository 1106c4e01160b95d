// The rotatable 3D scatter view: a display list of marks, moves and lines in
// real-world coordinates, mapped onto an integer model space (MakeVisible)
// and from there to pixels by an integer rotation matrix, a zoom divisor and
// a centre point. Drawn with an optional shaded bounding box and axes; the
// mouse rotates, zooms and pans the view.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vrx/host/Controls.h"

namespace vrx::rot3d {

// Kinds of items. tkNone marks the sentinel; tkEverything only selects items
// in searches and is never stored.
enum ItemType : uint8_t {
  tkNone = 0,
  tkMarkAt = 1,
  tkLineto = 2,
  tkLine = 3,
  tkMoveto = 4,
  tkEverything = 5
};

// What dragging with the mouse does.
enum MouseActMode : uint8_t { maNone, maRotate, maZoom, maRotAndZoom, maPan };
enum TBoundingBox : uint8_t { bbNone, bbFrame, bbFaces };
enum TColorScheme : uint8_t { csBWG, csSystem };
enum TFrameStyle : uint8_t { fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved };

// Axis names hold at most this many characters; longer ones are cut.
constexpr size_t kMaxAxName = 25;
// The largest double, the start value of minimum searches.
constexpr double RcMaxDouble = 1.7e308;
// Pixel coordinates of data points are clamped to +-kPixelClamp.
constexpr int32_t kPixelClamp = 30000;

// One item of the display list. Records belong to the view; the application
// walks them by Next from GetFirstItemLL until ElemType is tkNone.
struct TDrawCan {
  TDrawCan* Next;
  double x1, y1, z1;  // the point; the start of a tkLine
  TColor Color;       // DataColor when the item was added
  int32_t Tag;        // DataTag when the item was added
  ItemType ElemType;  // tkNone in the sentinel
  uint8_t MarkType;   // symbol of a tkMarkAt
  double x2, y2, z2;  // the end of a tkLine
};

namespace detail {
class ItemPool;
}  // namespace detail

class TRot3D : public vrx::TGraphicControl {
 public:
  explicit TRot3D(TComponent* AOwner);
  ~TRot3D() override;

  // ---- adding items (no repaint; call MakeVisible when the data are in) ----
  void MarkAt(double x, double y, double z, uint8_t Mark);
  void Moveto(double x, double y, double z);
  void Drawto(double x, double y, double z);
  void Line(double x1, double y1, double z1, double x2, double y2, double z2);

  // ---- the list ---------------------------------------------------------------
  // Empties the list and the point arrays and clears the off-screen bitmap;
  // the control itself is not repainted.
  void Clear();
  void RemoveFirstItem();
  void RemoveLastItem();
  // The head; the sentinel when the list is empty.
  TDrawCan* GetFirstItemLL() const { return head_; }
  ItemType GetTypeOfFirstItem() const;
  ItemType GetTypeOfLastItem() const;
  // A copy of the record; a record of kind tkNone when Item is not one of
  // this view's records.
  TDrawCan GetItemParams(const TDrawCan* Item) const;
  // Copies everything but Next into a real item of this view, when
  // Params.ElemType is a storable kind.
  void SetItemParams(TDrawCan* Item, const TDrawCan& Params);
  // Items in the list (the sentinel not counted).
  int32_t ItemCount() const { return itemCount_; }

  // ---- model ------------------------------------------------------------------
  virtual void CalcRotMatrix();
  void SetViewAngles(double x, double y, double z);
  void SetOrigins(double x, double y, double z);
  void SetScaleFactors(double x, double y, double z);
  // Rebuilds the point arrays from the list and repaints.
  void MakeVisible();
  void SetCubeCorners();
  // The nearest item to (x, y, z) in real-world space, by its first point.
  TDrawCan* FindNearestItemReal(double x, double y, double z, ItemType ItemID, double& Dist) const;
  // The item whose projected point lies nearest to the pixel (mx, my).
  TDrawCan* FindNearestItemScreen(int32_t mx, int32_t my, ItemType ItemID, double& Dist) const;
  // The pixel of a model point under the current view, unclamped.
  void Project(int32_t x, int32_t y, int32_t z, int64_t& sx, int64_t& sy) const;

  // ---- model state (read-only views of the internals) -------------------------
  const std::array<int32_t, 9>& RotMat() const { return rotMat_; }
  int32_t ZoomDivisor() const { return zoomDivisor_; }
  int32_t BoxHalfSize() const { return boxHalfSize_; }
  const std::array<std::array<int32_t, 3>, 8>& CubeCorners() const { return cubeCorners_; }
  TColor ColorPalette(int32_t i) const { return i >= 0 && i < 32 ? palette_[i] : 0; }
  // The point arrays, from 1 to PointCount; 0 or null outside.
  int32_t PointCount() const { return static_cast<int32_t>(px_.size() - first_); }
  int32_t PointX(int32_t i) const { return InPoints(i) ? px_[first_ + i - 1] : 0; }
  int32_t PointY(int32_t i) const { return InPoints(i) ? py_[first_ + i - 1] : 0; }
  int32_t PointZ(int32_t i) const { return InPoints(i) ? pz_[first_ + i - 1] : 0; }
  uint8_t PointCode(int32_t i) const { return InPoints(i) ? pcode_[first_ + i - 1] : 0; }
  uint8_t PointMark(int32_t i) const { return InPoints(i) ? pmark_[first_ + i - 1] : 0; }
  TDrawCan* PointItem(int32_t i) const { return InPoints(i) ? pitem_[first_ + i - 1] : nullptr; }

  // ---- published properties ---------------------------------------------------
  int32_t CentX() const { return centX_; }
  void SetCentX(int32_t v);
  int32_t CentY() const { return centY_; }
  void SetCentY(int32_t v);
  TColor ColorFrame() const { return colorFrame_; }
  void SetColorFrame(TColor v);
  TColor ColorIdidi() const { return colorIdidi_; }
  void SetColorIdidi(TColor v);
  TColorScheme ColorScheme() const { return colorScheme_; }
  void SetColorScheme(TColorScheme v);
  TColor ColorCubeFrame() const { return colorCubeFrame_; }
  void SetColorCubeFrame(TColor v);
  TColor ColorCubeHidLin() const { return colorCubeHidLin_; }
  void SetColorCubeHidLin(TColor v);
  TColor ColorCubeFaceLow() const { return colorCubeFaceLow_; }
  void SetColorCubeFaceLow(TColor v);
  TColor ColorCubeFaceHigh() const { return colorCubeFaceHigh_; }
  void SetColorCubeFaceHigh(TColor v);
  bool IsoMetric() const { return isoMetric_; }
  void SetIsoMetric(bool v);
  bool AutoOrigin() const { return autoOrigin_; }
  void SetAutoOrigin(bool v);
  bool AutoScale() const { return autoScale_; }
  void SetAutoScale(bool v);
  TFrameStyle FrameStyle() const { return frameStyle_; }
  void SetFrameStyle(TFrameStyle v);
  // 2000 / ZoomDivisor; written values are clamped to 0.1 .. 5.0.
  double Magnification() const { return 2000.0 / zoomDivisor_; }
  void SetMagnification(double v);
  MouseActMode MouseAction() const { return mouseAction_; }
  void SetMouseAction(MouseActMode v) { mouseAction_ = v; }
  // The mouse wheel zooms: each notch away from the user magnifies by a
  // tenth, towards the user shrinks likewise. On by default.
  bool WheelZoom() const { return wheelZoom_; }
  void SetWheelZoom(bool v) { wheelZoom_ = v; }
  // Smooth edges for the box, axes, marks and texts; off by default, so the
  // pixels stay exact.
  bool Antialiased() const { return antialiased_; }
  void SetAntialiased(bool v);
  TBoundingBox BoundBoxStyle() const { return boundBoxStyle_; }
  void SetBoundBoxStyle(TBoundingBox v);
  int32_t BoundBoxSize() const { return 2 * boxHalfSize_; }
  void SetBoundBoxSize(int32_t v);
  int32_t AxSize() const { return axSize_; }
  void SetAxSize(int32_t v);
  const std::string& AxNameX() const { return axName_[0]; }
  const std::string& AxNameY() const { return axName_[1]; }
  const std::string& AxNameZ() const { return axName_[2]; }
  void SetAxNameX(const std::string& v) { SetAxName(0, v); }
  void SetAxNameY(const std::string& v) { SetAxName(1, v); }
  void SetAxNameZ(const std::string& v) { SetAxName(2, v); }
  bool ShowAxes() const { return showAxes_; }
  void SetShowAxes(bool v);
  vrx::TFontStyles TextFontStyle() const { return textFontStyle_; }
  void SetTextFontStyle(vrx::TFontStyles v);
  uint8_t TextMarkSize() const { return textMarkSize_; }
  void SetTextMarkSize(uint8_t v);
  double ViewAngleX() const { return viewAngle_[0]; }
  double ViewAngleY() const { return viewAngle_[1]; }
  double ViewAngleZ() const { return viewAngle_[2]; }
  void SetViewAngleX(double v) { SetViewAngle(0, v); }
  void SetViewAngleY(double v) { SetViewAngle(1, v); }
  void SetViewAngleZ(double v) { SetViewAngle(2, v); }
  double OriginX() const { return origin_[0]; }
  double OriginY() const { return origin_[1]; }
  double OriginZ() const { return origin_[2]; }
  void SetOriginX(double v) { SetOrigin(0, v); }
  void SetOriginY(double v) { SetOrigin(1, v); }
  void SetOriginZ(double v) { SetOrigin(2, v); }

  // ---- public state -------------------------------------------------------------
  double GetScaleFactX() const { return scaleFact_[0]; }
  double GetScaleFactY() const { return scaleFact_[1]; }
  double GetScaleFactZ() const { return scaleFact_[2]; }
  void SetScaleFactX(double v) { SetScaleFact(0, v); }
  void SetScaleFactY(double v) { SetScaleFact(1, v); }
  void SetScaleFactZ(double v) { SetScaleFact(2, v); }
  TColor DataColor() const { return dataColor_; }
  void SetDataCol(TColor v) { dataColor_ = v; }
  int32_t DataTag() const { return dataTag_; }
  void SetDataTag(int32_t v) { dataTag_ = v; }
  TColor ShadowColor() const { return shadowColor_; }
  TColor HighlightColor() const { return highlightColor_; }

  // ---- drawing ------------------------------------------------------------------
  // Composes the picture and shows it. Changes of the view repaint through
  // Repaint, which calls Paint at once and tells a window to show it.
  void Paint() override;
  // Sizes the off-screen bitmap to the control and fills Canvas with the
  // background (white in black-and-white).
  void InitGraf(TCanvas& Canvas, bool BlackWhite);
  // Box, axes, data and axis names.
  void ConstructDataBmp(TCanvas& Canvas, bool BlackWhite);
  // The frame round the picture.
  void ConstructFrame(TCanvas& Canvas);
  // The picture the last Paint composed.
  TBitmap& Bitmap() { return *bmp_; }

  // ---- copies of the picture ------------------------------------------------------
  void CopyToClipboard();
  // Saves as <dir of FName>/<name of FName before its first '.'>.bmp.
  void CopyToBMP(const std::string& FName);
  // A vector copy under the same name ending in ".svg": the library's
  // metafiles are SVG, and the extension says so.
  void CopyToWMF(const std::string& FName);
  void CopyToClipboardWMF();
  // Prints one page where a screen inch is ScaleF inches; ScaleF must be
  // positive (others print nothing).
  void Printit(double ScaleF, bool BlackWhite);

  // The file name CopyToBMP and CopyToWMF write for FName.
  static std::string ExportFileName(const std::string& FName, const std::string& Ext);

 protected:
  void MouseMove(vrx::TShiftState Shift, int32_t X, int32_t Y) override;
  bool DoMouseWheel(vrx::TShiftState Shift, int32_t WheelDelta, vrx::TPoint MousePos) override;
  void Loaded() override;
  // Keeps the picture where it was relative to the middle of the control.
  void Resize() override;

  // Direct access for derived views that compute their own matrix.
  std::array<int32_t, 9> rotMat_{};

 private:
  bool InPoints(int32_t i) const { return i >= 1 && i <= PointCount(); }
  bool Loading() const { return ComponentState().Contains(csLoading); }
  TDrawCan* Append(ItemType kind);
  bool OwnsRecord(const TDrawCan* p) const;
  void DropPointsOf(const TDrawCan* item, bool atFront);
  void ClearPoints();
  void SetAxName(int k, const std::string& v);
  void SetViewAngle(int k, double v);
  void SetOrigin(int k, double v);
  void SetScaleFact(int k, double v);
  template <class T>
  void Store(T& field, T v) {
    if (field == v) return;
    field = v;
    Repaint();
  }
  void SetCharMarkFont(TCanvas& c, TColor col) const;
  void DrawData(TCanvas& c, bool BlackWhite);
  void RenderOn(TCanvas& c, bool BlackWhite);
  void RenderMetafile(TMetafile& mf);

  // The list.
  std::unique_ptr<detail::ItemPool> pool_;
  TDrawCan* head_ = nullptr;
  TDrawCan* tail_ = nullptr;
  TDrawCan* last_ = nullptr;  // the item before the sentinel
  int32_t itemCount_ = 0;

  // The point arrays: entries first_.. are points 1..PointCount (removing
  // the first item moves first_ on instead of shifting the arrays).
  std::vector<int32_t> px_, py_, pz_;
  std::vector<uint8_t> pcode_, pmark_;
  std::vector<TDrawCan*> pitem_;
  size_t first_ = 0;

  std::array<TColor, 32> palette_{};
  int32_t zoomDivisor_ = 3000;
  int32_t boxHalfSize_ = 400;
  std::array<std::array<int32_t, 3>, 8> cubeCorners_{};
  std::unique_ptr<TBitmap> bmp_;

  int32_t centX_ = 0, centY_ = 0;
  TColor colorFrame_ = clBlack, colorIdidi_ = clWhite;
  TColorScheme colorScheme_ = csSystem;
  TColor shadowColor_ = clBtnShadow, highlightColor_ = clBtnHighlight;
  TColor colorCubeFrame_ = 0x404040, colorCubeHidLin_ = 0xB0B0B0;
  TColor colorCubeFaceLow_ = 0xC0C0C0, colorCubeFaceHigh_ = 0xEEEEEE;
  bool isoMetric_ = false, autoOrigin_ = true, autoScale_ = true;
  TFrameStyle frameStyle_ = fsLowered;
  MouseActMode mouseAction_ = maRotate;
  bool wheelZoom_ = true, antialiased_ = false;
  TBoundingBox boundBoxStyle_ = bbFaces;
  int32_t axSize_ = 900;
  std::array<std::string, 3> axName_{"X", "Y", "Z"};
  bool showAxes_ = true;
  vrx::TFontStyles textFontStyle_;
  uint8_t textMarkSize_ = 8;
  std::array<double, 3> viewAngle_{60, 45, 15};
  std::array<double, 3> origin_{0, 0, 0};
  std::array<double, 3> scaleFact_{1, 1, 1};
  TColor dataColor_ = clBlack;
  int32_t dataTag_ = 0;

  // Mouse drag state: where the mouse last moved with no button held.
  int32_t anchorX_ = 0, anchorY_ = 0;
  int64_t savedCentX_ = 0, savedCentY_ = 0;
  double savedMagnification_ = 2000.0 / 3000, savedAngleX_ = 60, savedAngleY_ = 45;
  int32_t lastWidth_ = 0, lastHeight_ = 0;
};

// Puts TRot3D on the palette page "VRX".
void RegisterRot3D();

}  // namespace vrx::rot3d
