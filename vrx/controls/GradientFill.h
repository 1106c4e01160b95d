// A gradient fill: a decorative background that fills its whole area with
// colour steps between two colours, in one of eight patterns.
#pragma once

#include <cstdint>

#include "vrx/Export.h"
#include "vrx/host/Controls.h"

VRX_API_BEGIN

namespace vrx::controls {

// gtHoriz: horizontal bands from ColorFirst at the top; gtVert: vertical
// bands from the left; gtEllipticFull: ellipses out to the corners;
// gtEllipticFit: ellipses inside the area on ColorLast; gtMidBandHoriz and
// gtMidBandVert: bands with ColorFirst at both edges and ColorLast in the
// middle; gtRadial: sectors from straight down round to straight up on
// both sides; gtDiagGrid: a grid of lines in two halves.
enum TGradType : uint8_t {
  gtHoriz,
  gtVert,
  gtEllipticFull,
  gtEllipticFit,
  gtMidBandHoriz,
  gtMidBandVert,
  gtRadial,
  gtDiagGrid
};

// Every setter repaints (by Invalidate).
class TGradFill : public vrx::TGraphicControl {
 public:
  explicit TGradFill(vrx::TComponent* AOwner);

  // Every assignment exchanges ColorFirst and ColorLast, whether the flag
  // changes or not; so a stored flag followed by the stored colours loads
  // the colours as they were saved.
  bool ColorFlipped() const { return colorFlipped_; }
  void SetColorFlipped(bool v);
  TColor ColorFirst() const { return colorFirst_; }
  void SetColorFirst(TColor v);
  TColor ColorLast() const { return colorLast_; }
  void SetColorLast(TColor v);
  TGradType FillType() const { return fillType_; }
  void SetFillType(TGradType v);
  // Number of colour steps, kept within 1..255.
  int32_t NrColors() const { return nrColors_; }
  void SetNrColors(int32_t v);

  // Step j of d between ColorFirst and ColorLast, as an RGB value: each
  // channel moves by j/d of its difference, rounded. A division into no
  // steps (d = 0) gives ColorFirst.
  TColor StepColor(int32_t j, int32_t d) const;

  // Draws the fill at the size of the control onto any canvas.
  void DrawTo(vrx::TCanvas& canvas);

 protected:
  void Paint() override;

 private:
  bool colorFlipped_ = false;
  TColor colorFirst_ = 0x000080, colorLast_ = 0x00FFFF;
  TGradType fillType_ = gtHoriz;
  int32_t nrColors_ = 16;
};

// Registers TGradFill on the palette page "VRX".
void RegisterGradientFill();

}  // namespace vrx::controls

VRX_API_END
