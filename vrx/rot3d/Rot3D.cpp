// TRot3D: construction, published properties and registration.
#include "vrx/rot3d/Rot3D.h"

#include <algorithm>
#include <cmath>

#include "vrx/host/Utf8.h"
#include "vrx/rot3d/ItemPool_internal.h"

namespace vrx::rot3d {

namespace {
// The first 16 entries of the 32-entry palette; the constructor copies them in, and entries 16 to
// 31 stay 0.
constexpr TColor kStandardColors[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                        0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                        0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
}  // namespace

TRot3D::TRot3D(TComponent* AOwner)
    : TGraphicControl(AOwner), pool_(std::make_unique<detail::ItemPool>()) {
  // The list starts as one zeroed record, so of kind tkNone, with head and tail both on it: even
  // an empty list has a sentinel for walks to stop on.
  head_ = tail_ = pool_->Allocate();
  bmp_ = std::make_unique<TBitmap>();
  std::copy(std::begin(kStandardColors), std::end(kStandardColors), palette_.begin());
  // The default size must come first: the centre and the remembered size below are taken from it,
  // so a new view is centred at (225, 150).
  SetBounds(Left(), Top(), 450, 300);
  centX_ = Width() / 2;
  centY_ = Height() / 2;
  lastWidth_ = Width();
  lastHeight_ = Height();
  SetCubeCorners();
  CalcRotMatrix();
}

TRot3D::~TRot3D() = default;

// After streaming, the loaded size becomes the base for the next Resize, and the matrix is rebuilt
// from the loaded angles.
void TRot3D::Loaded() {
  TGraphicControl::Loaded();
  lastWidth_ = Width();
  lastHeight_ = Height();
  CalcRotMatrix();
  Repaint();
}

void TRot3D::Resize() {
  TGraphicControl::Resize();
  // While loading, the stored centre arrives with the stored size.
  if (!Loading()) {
    // The centre moves by half the change in size, in 64 bits so that the sum cannot overflow:
    // widening from 450 to 500 moves 225 to 250. Shrinking by one pixel gives -1 / 2 = 0, so odd
    // changes lose half a pixel.
    int64_t cx = centX_ + (int64_t{Width()} - lastWidth_) / 2;
    int64_t cy = centY_ + (int64_t{Height()} - lastHeight_) / 2;
    centX_ = static_cast<int32_t>(std::clamp<int64_t>(cx, INT32_MIN, INT32_MAX));
    centY_ = static_cast<int32_t>(std::clamp<int64_t>(cy, INT32_MIN, INT32_MAX));
  }
  lastWidth_ = Width();
  lastHeight_ = Height();
}

// ---- properties -------------------------------------------------------------

void TRot3D::SetCentX(int32_t v) {
  // The upper bound is kept at least 0 so that clamp always gets lo <= hi, even for a control with
  // a negative width.
  Store(centX_, std::clamp(v, 0, std::max(Width(), 0)));
}

void TRot3D::SetCentY(int32_t v) {
  Store(centY_, std::clamp(v, 0, std::max(Height(), 0)));
}

void TRot3D::SetColorFrame(TColor v) {
  colorFrame_ = v;
  Repaint();
}

void TRot3D::SetColorIdidi(TColor v) {
  colorIdidi_ = v;
  Repaint();
}

void TRot3D::SetColorScheme(TColorScheme v) {
  if (v == colorScheme_) return;
  colorScheme_ = v;
  // Black-and-white uses fixed grey and white; the system scheme uses the button colours.
  if (v == csBWG) {
    shadowColor_ = 0x808080;
    highlightColor_ = 0xFFFFFF;
  } else {
    shadowColor_ = clBtnShadow;
    highlightColor_ = clBtnHighlight;
  }
  Repaint();
}

void TRot3D::SetColorCubeFrame(TColor v) {
  colorCubeFrame_ = v;
  Repaint();
}

void TRot3D::SetColorCubeHidLin(TColor v) {
  colorCubeHidLin_ = v;
  Repaint();
}

void TRot3D::SetColorCubeFaceLow(TColor v) {
  colorCubeFaceLow_ = v;
  Repaint();
}

void TRot3D::SetColorCubeFaceHigh(TColor v) {
  colorCubeFaceHigh_ = v;
  Repaint();
}

void TRot3D::SetIsoMetric(bool v) {
  if (v == isoMetric_) return;
  isoMetric_ = v;
  MakeVisible();
}

void TRot3D::SetAutoOrigin(bool v) {
  if (v == autoOrigin_) return;
  autoOrigin_ = v;
  MakeVisible();
}

void TRot3D::SetAutoScale(bool v) {
  if (v == autoScale_) return;
  autoScale_ = v;
  MakeVisible();
}

void TRot3D::SetFrameStyle(TFrameStyle v) {
  Store(frameStyle_, v);
}

void TRot3D::SetMagnification(double v) {
  // A NaN would pass through std::clamp unchanged; an infinity clamps to 0.1 or 5.0.
  if (std::isnan(v)) return;  // no value to clamp
  v = std::clamp(v, 0.1, 5.0);
  // The divisor stays in 400..20000: 1.0 gives 2000, 5.0 gives 400 and 0.1 gives 20000. Rounding
  // means 3.0 gives 667, which reads back as about 2.9985.
  zoomDivisor_ = static_cast<int32_t>(std::nearbyint(2000.0 / v));
  Repaint();
}

void TRot3D::SetAntialiased(bool v) {
  if (v == antialiased_) return;
  antialiased_ = v;
  bmp_->Canvas().SetAntialias(v);
  Repaint();
}

void TRot3D::SetBoundBoxStyle(TBoundingBox v) {
  Store(boundBoxStyle_, v);
}

void TRot3D::SetBoundBoxSize(int32_t v) {
  // Odd sizes round down: 801 gives a half size of 400 and reads back as 800. Negative sizes
  // become 0.
  if (int64_t{v} == 2 * int64_t{boxHalfSize_}) return;
  boxHalfSize_ = std::clamp(v, 0, 2000) / 2;
  SetCubeCorners();
  Repaint();
}

void TRot3D::SetAxSize(int32_t v) {
  if (v == axSize_) return;
  axSize_ = std::clamp(v, 0, 2000);
  Repaint();
}

void TRot3D::SetAxName(int k, const std::string& v) {
  // The name is cut to kMaxAxName characters before it is compared, so a long name whose cut form
  // equals the current name does not repaint.
  std::string cut = Utf8Cut(v, kMaxAxName);
  if (cut == axName_[k]) return;
  axName_[k] = std::move(cut);
  Repaint();
}

void TRot3D::SetShowAxes(bool v) {
  Store(showAxes_, v);
}

void TRot3D::SetTextFontStyle(vrx::TFontStyles v) {
  textFontStyle_ = v;
  Repaint();
}

void TRot3D::SetTextMarkSize(uint8_t v) {
  textMarkSize_ = v;
  Repaint();
}

// An angle that is not finite has no rotation; it is refused.
void TRot3D::SetViewAngle(int k, double v) {
  if (v == viewAngle_[k] || !std::isfinite(v)) return;
  viewAngle_[k] = v;
  CalcRotMatrix();
  Repaint();
}

void TRot3D::SetViewAngles(double x, double y, double z) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
  // Setting all three angles costs one matrix rebuild and one repaint, where three single-angle
  // setters would cost three of each.
  if (x == viewAngle_[0] && y == viewAngle_[1] && z == viewAngle_[2]) return;
  viewAngle_ = {x, y, z};
  CalcRotMatrix();
  Repaint();
}

void TRot3D::SetOrigin(int k, double v) {
  Store(origin_[k], v);
}

void TRot3D::SetOrigins(double x, double y, double z) {
  if (x == origin_[0] && y == origin_[1] && z == origin_[2]) return;
  origin_ = {x, y, z};
  Repaint();
}

void TRot3D::SetScaleFact(int k, double v) {
  Store(scaleFact_[k], v);
}

void TRot3D::SetScaleFactors(double x, double y, double z) {
  if (x == scaleFact_[0] && y == scaleFact_[1] && z == scaleFact_[2]) return;
  scaleFact_ = {x, y, z};
  Repaint();
}

void RegisterRot3D() {
  vrx::RegisterComponents("VRX", {vrx::ComponentClass<TRot3D>("TRot3D")});
}

}  // namespace vrx::rot3d
