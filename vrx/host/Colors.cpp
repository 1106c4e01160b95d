/*
 * Converts colours between stored values, RGB and text. A system colour (high bit set) is looked
 * up by its low byte in a 21-entry table guarded by a mutex, since SetSystemColor can rewrite
 * entries while ColorToRGB reads them; any other value keeps its low 24 bits. Names come from one
 * table used in both directions and searched front to back, so for each value the first matching
 * entry supplies its name.
 */
#include "vrx/host/Colors.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace vrx {

namespace {

// A light desktop theme; fixed so that headless rendering is repeatable.
std::array<TColor, kSystemColorCount> g_system = {
    0xC8C8C8,  // clScrollBar
    0x808000,  // clBackground
    0x800000,  // clActiveCaption
    0x808080,  // clInactiveCaption
    0xC0C0C0,  // clMenu
    0xFFFFFF,  // clWindow
    0x000000,  // clWindowFrame
    0x000000,  // clMenuText
    0x000000,  // clWindowText
    0xFFFFFF,  // clCaptionText
    0xC0C0C0,  // clActiveBorder
    0xC0C0C0,  // clInactiveBorder
    0x808080,  // clAppWorkSpace
    0x800000,  // clHighlight
    0xFFFFFF,  // clHighlightText
    0xC0C0C0,  // clBtnFace
    0x808080,  // clBtnShadow
    0x808080,  // clGrayText
    0x000000,  // clBtnText
    0xC0C0C0,  // clInactiveCaptionText
    0xFFFFFF,  // clBtnHighlight
};
// Held by ColorToRGB and SetSystemColor around every access to g_system.
std::mutex g_systemLock;

struct Named {
  TColor color;
  const char* name;
};
// Both lookups scan this in order; clLtGray and clDkGray have the same values as clSilver and
// clGray, so ColorToIdent(clLtGray) gives "clSilver".
constexpr Named kNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

// Matches only when every character agrees ignoring case and both strings end together, so "clred"
// equals "clRed" but "clRe" and "clRedX" do not.
bool EqualNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && b[i] == 0;
}

}  // namespace

TColor ColorToRGB(TColor color) {
  if (color & clSystemColor) {
    std::lock_guard<std::mutex> guard(g_systemLock);
    // The modulo keeps any low byte inside the table: clBtnFace (low byte 15) gives 0xC0C0C0, and
    // a low byte of 32 wraps to entry 11.
    return g_system[(color & 0xFF) % kSystemColorCount];
  }
  // Non-system values lose their top byte, so clNone (0x1FFFFFFF) becomes 0xFFFFFF and clDefault
  // becomes 0.
  return color & 0x00FFFFFF;
}

void SetSystemColor(TColor systemColor, TColor rgb) {
  // Unlike ColorToRGB this rejects an out-of-range index instead of wrapping it, and it drops the
  // top byte of rgb.
  if (!(systemColor & clSystemColor) || (systemColor & 0xFF) >= kSystemColorCount) return;
  std::lock_guard<std::mutex> guard(g_systemLock);
  g_system[systemColor & 0xFF] = rgb & 0x00FFFFFF;
}

std::optional<std::string> ColorToIdent(TColor color) {
  for (const Named& n : kNames)
    if (n.color == color) return std::string(n.name);
  return std::nullopt;
}

std::string ColorToString(TColor color) {
  if (auto name = ColorToIdent(color)) return *name;
  char buf[16];
  // Eight upper-case hex digits after '$': RGB(1, 2, 3) gives "$00030201", 10 characters with room
  // to spare in buf.
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(color));
  return buf;
}

std::optional<TColor> IdentToColor(const std::string& ident) {
  for (const Named& n : kNames)
    if (EqualNoCase(ident, n.name)) return n.color;
  if (ident.empty()) return std::nullopt;
  const char* s = ident.c_str();
  int base = 10;
  // '$' and '0x' both switch to hex, so "$FF", "0xff" and "255" all give 255.
  if (*s == '$') {
    ++s;
    base = 16;
  } else if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s += 2;
    base = 16;
  }
  // A bare prefix such as "$" leaves no digits to parse.
  if (!*s) return std::nullopt;
  char* end = nullptr;
  long long v = std::strtoll(s, &end, base);
  // Trailing characters reject the text; negatives down to INT32_MIN are accepted and wrap, so
  // "-1" gives 0xFFFFFFFF; a value too large for long long saturates and fails the upper bound.
  if (*end || v < INT32_MIN || v > UINT32_MAX) return std::nullopt;
  return static_cast<TColor>(v);
}

}  // namespace vrx
