// A numeric input field: a single-line edit that accepts only text forming a
// number of a chosen input format within a range. Every change of the text
// is checked at once; a change that would make it invalid is undone, so the
// field always holds the last valid text.
#pragma once

#include <cstdint>
#include <string>

#include "vrx/Export.h"
#include "vrx/host/StdCtrls.h"

VRX_API_BEGIN

namespace vrx::controls {

// itExp: a real number, exponent allowed; itFloat: without exponent; itInt:
// a decimal Integer; itHex, itOct, itBin: an Integer's bit pattern, with an
// optional "$", "&" or "%" in front; itDynamic: "$", "%" or "&" in front
// selects hexadecimal, binary or octal, anything else itExp.
enum TInFormat : uint8_t { itExp, itFloat, itInt, itHex, itOct, itBin, itDynamic };

// The characters accepted as decimal separator.
enum TDecPSep : uint8_t { dsDot, dsComma, dsBoth };

class TNumIO : public vrx::TCustomEdit {
 public:
  // The range is -1.7E308..1.7E308 when created in a designer, 0..0
  // otherwise (only 0 is accepted until the range is set).
  explicit TNumIO(vrx::TComponent* AOwner);

  // The setters below forget the last valid text and check the current
  // one again: text that is no longer valid is cleared.
  TInFormat InputFormat() const { return inputFormat_; }
  void SetInputFormat(TInFormat v);
  // Setting one end beyond the other swaps them. NaN is ignored.
  double RangeLow() const { return rangeLow_; }
  void SetRangeLow(double v);
  double RangeHigh() const { return rangeHigh_; }
  void SetRangeHigh(double v);
  TDecPSep DecPlaceSep() const { return decPlaceSep_; }
  void SetDecPlaceSep(TDecPSep v);
  // Beep when an input is rejected.
  bool Beep() const { return beep_; }
  void SetBeep(bool v) { beep_ = v; }

  // Checks Text under the current format and separator rule (not the range)
  // and converts it; Value is 0 when it is invalid. The empty text is valid
  // (0), and so are texts still being typed: a lone sign, a lone "$", "%"
  // or "&", and an exponent without digits ("1e", "1e-"). Leading blanks
  // are ignored; any other blank makes the text invalid. Integer formats
  // reject what does not fit 32 bits.
  bool ConvertNumString(const std::string& Text, double& Value) const;

  // Writes the value in the field's format: itExp and itDynamic in
  // scientific form with six significant digits, itFloat with 8 decimals,
  // itInt rounded, itHex/itOct/itBin as 8 digits of the lowest 32, 24 or 8
  // bits. A value outside the range leaves the text as it was.
  void SetLabValue(double Value);
  // The value of the current text (0 for an empty one).
  double GetLabValue() const;

  // Copy input format, beep flag, range and separator rule from or to
  // another input field; the text is checked again under them.
  void Assign(const vrx::TPersistent& Source) override;
  void AssignTo(vrx::TPersistent& Dest) const;

 protected:
  // The validity check, run after every change of the text.
  void Change() override;
  void Loaded() override;

 private:
  void Validate(bool beepOnReject);
  void Recheck();

  std::string lastValid_;
  TInFormat inputFormat_ = itDynamic;
  double rangeLow_ = 0, rangeHigh_ = 0;
  TDecPSep decPlaceSep_ = dsDot;
  bool beep_ = false, restoring_ = false;
};

// Registers TNumIO on the palette page "VRX".
void RegisterNumericInput();

}  // namespace vrx::controls

VRX_API_END
