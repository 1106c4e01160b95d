// Pictures and decoration: an image that shows a bitmap and a bevel that
// draws a raised or lowered frame or line.
#pragma once

#include <memory>
#include <string>

#include "vrx/Export.h"
#include "vrx/host/Controls.h"

VRX_API_BEGIN

namespace vrx {

// Shows a bitmap: at its own size from the top-left corner, centred with
// Center, scaled to the control with Stretch, and with Stretch and
// Proportional scaled to fit without distortion (never enlarged).
class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;

  // Change the picture's pixels, then Invalidate; or use SetBitmap. (Picture(), as on
  // every control, is what the control shows.)
  TBitmap& Bitmap() { return *picture_; }
  void SetBitmap(const TBitmap& v);
  // Loads a bitmap file; the file's loading error (EInOutError) passes on
  // and leaves the picture as it was.
  void LoadFromFile(const std::string& FileName);
  void Clear();

  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);
  bool Center() const { return center_; }
  void SetCenter(bool v);
  bool Proportional() const { return proportional_; }
  void SetProportional(bool v);
  // Where the picture lands in the control.
  TRect DestRect() const;

 protected:
  void Paint() override;

 private:
  std::unique_ptr<TBitmap> picture_;
  bool stretch_ = false, center_ = false, proportional_ = false;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// A frame or line with a 3-D look: Raised has its light edge top and left,
// Lowered the other way round; bsFrame is an etched double line.
class TBevel : public TGraphicControl {
 public:
  explicit TBevel(TComponent* AOwner);

  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape v);
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle v);

 protected:
  void Paint() override;

 private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};

}  // namespace vrx

VRX_API_END
