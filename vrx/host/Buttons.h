// Speed buttons: flat-to-the-toolbar push buttons that take the mouse but not
// the keyboard focus, with a caption, a glyph or both.
#pragma once

#include <memory>
#include <string>

#include "vrx/Export.h"
#include "vrx/host/Controls.h"

VRX_API_BEGIN

namespace vrx {

// Looks pressed while the left button is held down over it; a release over
// it runs Click (OnClick). The glyph is drawn left of the caption (centred
// alone without one), leaving out the pixels of its bottom-left colour.
class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  // Change the glyph's pixels, then Invalidate; or assign one with SetGlyph.
  TBitmap& Glyph() { return *glyph_; }
  void SetGlyph(const TBitmap& v);
  // True while a press that started on the button is held over it.
  bool Pressed() const { return pressed_; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

 private:
  void SetPressed(bool v);
  std::unique_ptr<TBitmap> glyph_;
  bool pressed_ = false, tracking_ = false;
};

}  // namespace vrx

VRX_API_END
