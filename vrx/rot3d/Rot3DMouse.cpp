// Mouse control of TRot3D: rotation, zoom and pan while a button is held,
// measured from where the mouse last moved with no button held; the wheel
// zooms.
#include <algorithm>
#include <cmath>

#include "vrx/rot3d/Rot3D.h"

namespace vrx::rot3d {

void TRot3D::MouseMove(vrx::TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  const bool left = Shift.Contains(ssLeft), right = Shift.Contains(ssRight);
  if (!left && !right) {
    anchorX_ = X;
    anchorY_ = Y;
    savedCentX_ = centX_;
    savedCentY_ = centY_;
    savedMagnification_ = 2000.0 / zoomDivisor_;
    savedAngleX_ = viewAngle_[0];
    savedAngleY_ = viewAngle_[1];
  }
  const int32_t W = Width(), H = Height();
  // A control without area has no scale for the movement.
  if (W <= 0 || H <= 0) return;
  const bool inside = X >= 0 && X <= W && Y >= 0 && Y <= H;
  if (!inside) return;

  auto zoom = [&] {
    double delta = (5.0 - 0.1) * (double(anchorY_) - Y) / H;
    if (savedMagnification_ + delta > 5.0) delta = 5.0 - savedMagnification_;
    if (savedMagnification_ + delta < 0.1) delta = 0.1 - savedMagnification_;
    zoomDivisor_ = static_cast<int32_t>(std::nearbyint(2000 / (savedMagnification_ + delta)));
    Repaint();
  };
  auto turn = [&](double ax, double ay) {
    viewAngle_ = {ax, ay, 90};
    CalcRotMatrix();
    Repaint();
  };
  switch (mouseAction_) {
    case maRotate:
      if (left)
        turn(double(int64_t{anchorX_} - X) * 360 / W + savedAngleX_,
             double(int64_t{H} - anchorY_ + Y) * 360 / H + savedAngleY_);
      break;
    case maZoom:
      if (left) zoom();
      break;
    case maPan:
      if (left) {
        // Not clamped to the control, but kept in range of the centre's type.
        centX_ = static_cast<int32_t>(
            std::clamp<int64_t>(savedCentX_ + (int64_t{X} - anchorX_), INT32_MIN, INT32_MAX));
        centY_ = static_cast<int32_t>(
            std::clamp<int64_t>(savedCentY_ + (int64_t{Y} - anchorY_), INT32_MIN, INT32_MAX));
        Repaint();
      }
      break;
    case maRotAndZoom:
      if (left) turn(double(X) * 360 / W - 180, double(int64_t{H} - Y) * 360 / H);
      if (right) zoom();
      break;
    case maNone:
      break;
  }
}

bool TRot3D::DoMouseWheel(vrx::TShiftState Shift, int32_t WheelDelta, vrx::TPoint MousePos) {
  if (TGraphicControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!wheelZoom_ || WheelDelta == 0) return false;
  // A notch is 120; finer wheels give fractions of the step.
  SetMagnification(Magnification() * std::pow(1.1, WheelDelta / 120.0));
  // A zoom drag that starts later measures from the new magnification.
  savedMagnification_ = Magnification();
  return true;
}

}  // namespace vrx::rot3d
