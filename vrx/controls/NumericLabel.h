// A numeric label: one number in a framed value box, formatted by a display
// type, with optional texts to the left and right of the box (a name and a
// unit, say). A value that does not fit shows the overflow indicator.
#pragma once

#include <cstdint>
#include <string>

#include "vrx/Export.h"
#include "vrx/controls/ControlTypes.h"
#include "vrx/host/Controls.h"

VRX_API_BEGIN

namespace vrx::controls {

// How the value is written (P = Precision):
//   dtFloat    printf "%.Pg"        dtFixP    "%.Pf"        dtExp   "%.Pe"
//   dtHex      the lowest 32 bits in at least P (1..8) lower-case hex digits
//   dtZeroInt  the rounded value with at least P digits, zero-padded
//   dtInt      the rounded value          dtDateTime  FormatDateTime(DTFormat)
enum TDisplay : uint8_t { dtFloat, dtFixP, dtExp, dtHex, dtZeroInt, dtInt, dtDateTime };

// Every setter stores the value and repaints (by Invalidate).
class TNumLab : public vrx::TGraphicControl {
 public:
  explicit TNumLab(vrx::TComponent* AOwner);

  // Side texts and the overflow indicator hold at most this many characters.
  static constexpr size_t kLabelLength = 50;

  double Value() const { return value_; }
  void SetValue(double v);
  TDisplay DisplayType() const { return displayType_; }
  void SetDisplayType(TDisplay v);
  // Digits parameter of the display type.
  int32_t Precision() const { return precision_; }
  void SetPrecision(int32_t v);
  // Pattern for dtDateTime, as FormatDateTime reads it.
  const std::string& DTFormat() const { return dtFormat_; }
  void SetDTFormat(const std::string& v);
  // ',' as the decimal separator (not for dtHex and dtDateTime).
  bool Comma() const { return comma_; }
  void SetComma(bool v);
  // "+" before positive values (not for dtHex and dtDateTime).
  bool ForcePlusSign() const { return forcePlusSign_; }
  void SetForcePlusSign(bool v);
  // Shows the box without a value.
  bool Empty() const { return empty_; }
  void SetEmpty(bool v);
  // Shown instead of a value that cannot be written (out of the type's
  // range, not finite, or wider than the box).
  const std::string& OverflowIndicator() const { return overflowIndicator_; }
  void SetOverflowIndicator(const std::string& v);
  // x of the value box's left edge, and its inner width.
  int32_t LeftSpace() const { return leftSpace_; }
  void SetLeftSpace(int32_t v);
  int32_t LabelWidth() const { return labelWidth_; }
  void SetLabelWidth(int32_t v);
  const std::string& LeftText() const { return leftText_; }
  void SetLeftText(const std::string& v);
  const std::string& RightText() const { return rightText_; }
  void SetRightText(const std::string& v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  TAlignment LeftTextAlignment() const { return leftTextAlignment_; }
  void SetLeftTextAlignment(TAlignment v);
  TAlignment RightTextAlignment() const { return rightTextAlignment_; }
  void SetRightTextAlignment(TAlignment v);
  TColor ColorLabBakG() const { return colorLabBakG_; }
  void SetColorLabBakG(TColor v);
  TColor ColorLabText() const { return colorLabText_; }
  void SetColorLabText(TColor v);
  TColor ColorOutBakG() const { return colorOutBakG_; }
  void SetColorOutBakG(TColor v);
  TColor ColorOutText() const { return colorOutText_; }
  void SetColorOutText(TColor v);
  TColorScheme ColorScheme() const { return colorScheme_; }
  void SetColorScheme(TColorScheme v);
  TFrameStyle FrameStyle() const { return frameStyle_; }
  void SetFrameStyle(TFrameStyle v);

  // The text the value box shows: empty when Empty, the overflow indicator
  // when the value cannot be shown or is wider than LabelWidth - 6 pixels
  // in the control's font.
  std::string ValueText();

  // Draws the label at the size of the control onto any canvas.
  void DrawTo(vrx::TCanvas& canvas);

 protected:
  void Paint() override;

 private:
  // The formatted value before the width check; false when it cannot be shown.
  bool FormatValue(std::string& out) const;
  std::string ValueText(vrx::TCanvas& canvas);
  template <class T>
  void Set(T& field, T v) {
    field = v;
    Invalidate();
  }

  double value_ = 0;
  TDisplay displayType_ = dtFixP;
  int32_t precision_ = 2;
  std::string dtFormat_ = "mmm-dd, yyyy";
  bool comma_ = false, forcePlusSign_ = false, empty_ = false;
  std::string overflowIndicator_ = "*********";
  int32_t leftSpace_ = 35, labelWidth_ = 80;
  std::string leftText_, rightText_;
  TAlignment alignment_ = taCenter, leftTextAlignment_ = taRightJustify,
             rightTextAlignment_ = taLeftJustify;
  TColor colorLabBakG_ = clSilver, colorLabText_ = clBlack;
  TColor colorOutBakG_ = clSilver, colorOutText_ = clBlack;
  TColorScheme colorScheme_ = csBWG;
  TFrameStyle frameStyle_ = fsLowered;
};

// Registers TNumLab on the palette page "VRX".
void RegisterNumericLabel();

}  // namespace vrx::controls

VRX_API_END
