// Colours: 0x00BBGGRR values, or a system colour code with the high bit set
// that ColorToRGB resolves through the system colour table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vrx/Export.h"

VRX_API_BEGIN

namespace vrx {

using TColor = uint32_t;

constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
  return TColor{r} | (TColor{g} << 8) | (TColor{b} << 16);
}
constexpr uint8_t GetRValue(TColor c) {
  return c & 0xFF;
}
constexpr uint8_t GetGValue(TColor c) {
  return (c >> 8) & 0xFF;
}
constexpr uint8_t GetBValue(TColor c) {
  return (c >> 16) & 0xFF;
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = clSilver;
constexpr TColor clDkGray = clGray;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colours: the high bit set, the low byte indexes the system table.
constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr int kSystemColorCount = 21;

// The RGB value of a colour; system colours come from the system table.
TColor ColorToRGB(TColor color);
// Changes one entry of the system colour table (a theme); ignored outside 0..20.
void SetSystemColor(TColor systemColor, TColor rgb);

// "clRed", "clBtnFace", ... for named colours, otherwise "$00BBGGRR".
std::string ColorToString(TColor color);
// The name of a colour, when it has one.
std::optional<std::string> ColorToIdent(TColor color);
// Accepts a colour name (any case) or a number ("$FF", "255").
std::optional<TColor> IdentToColor(const std::string& ident);

}  // namespace vrx

VRX_API_END
