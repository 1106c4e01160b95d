// The numeric label: the value text by display type, and the drawing of the
// side texts and the framed value box.
#include "vrx/controls/NumericLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vrx/host/DateUtils.h"
#include "vrx/host/Utf8.h"

namespace vrx::controls {

namespace {

// Enough digits for any double in fixed notation; a larger precision only
// asks for more zeros, which no box could show.
constexpr int32_t kMaxPrintedPrecision = 400;
// Bound for drawing coordinates: sums of two Integer fields are formed in 64 bits and cut to
// ±4194304 before they reach the canvas, so they cannot wrap around.
constexpr int64_t kCoordLimit = 1 << 22;

// Clamps, e.g. a LeftSpace of 2147483647 plus a LabelWidth of 100 plus 2 gives 4194304.
int32_t Coord(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit));
}

template <class... Args>
std::string Printf(const char* format, Args... args) {
  // The first call only measures; the buffer gets one extra byte for the terminating zero, which
  // the resize drops again. A failing or empty format gives an empty string.
  int n = std::snprintf(nullptr, 0, format, args...);
  if (n <= 0) return {};
  std::string s(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), format, args...);
  s.resize(static_cast<size_t>(n));
  return s;
}

// The value rounded to an Integer, or false when that does not fit.
bool RoundToInteger(double v, int32_t& out) {
  const double r = std::nearbyint(v);
  // The negated test also rejects NaN, and the check comes before the cast, since converting an
  // out-of-range double to int32_t is undefined. E.g. 2147483647.6 rounds to 2147483648 and fails.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
  out = static_cast<int32_t>(r);
  return true;
}

}  // namespace

TNumLab::TNumLab(TComponent* AOwner) : TGraphicControl(AOwner) {
  // The default size is 160 by 28 pixels.
  SetBounds(0, 0, 160, 28);
}

void TNumLab::SetValue(double v) {
  Set(value_, v);
}
void TNumLab::SetDisplayType(TDisplay v) {
  // Values past dtDateTime are ignored; the same pattern below relies on the order of each enum.
  if (v <= dtDateTime) Set(displayType_, v);
}
void TNumLab::SetPrecision(int32_t v) {
  Set(precision_, v);
}
void TNumLab::SetDTFormat(const std::string& v) {
  Set(dtFormat_, v);
}
void TNumLab::SetComma(bool v) {
  Set(comma_, v);
}
void TNumLab::SetForcePlusSign(bool v) {
  Set(forcePlusSign_, v);
}
void TNumLab::SetEmpty(bool v) {
  Set(empty_, v);
}
void TNumLab::SetOverflowIndicator(const std::string& v) {
  // The text is cut before the comparison in Set, so a longer text whose first kLabelLength
  // characters match the current one causes no repaint.
  Set(overflowIndicator_, Utf8Cut(v, kLabelLength));
}
void TNumLab::SetLeftSpace(int32_t v) {
  Set(leftSpace_, v);
}
void TNumLab::SetLabelWidth(int32_t v) {
  Set(labelWidth_, v);
}
void TNumLab::SetLeftText(const std::string& v) {
  Set(leftText_, Utf8Cut(v, kLabelLength));
}
void TNumLab::SetRightText(const std::string& v) {
  Set(rightText_, Utf8Cut(v, kLabelLength));
}
void TNumLab::SetAlignment(TAlignment v) {
  if (v <= taCenter) Set(alignment_, v);
}
void TNumLab::SetLeftTextAlignment(TAlignment v) {
  if (v <= taCenter) Set(leftTextAlignment_, v);
}
void TNumLab::SetRightTextAlignment(TAlignment v) {
  if (v <= taCenter) Set(rightTextAlignment_, v);
}
void TNumLab::SetColorLabBakG(TColor v) {
  Set(colorLabBakG_, v);
}
void TNumLab::SetColorLabText(TColor v) {
  Set(colorLabText_, v);
}
void TNumLab::SetColorOutBakG(TColor v) {
  Set(colorOutBakG_, v);
}
void TNumLab::SetColorOutText(TColor v) {
  Set(colorOutText_, v);
}
void TNumLab::SetColorScheme(TColorScheme v) {
  if (v <= csSystem) Set(colorScheme_, v);
}
void TNumLab::SetFrameStyle(TFrameStyle v) {
  if (v <= fsEngraved) Set(frameStyle_, v);
}

bool TNumLab::FormatValue(std::string& s) const {
  const double v = value_;
  if (!std::isfinite(v)) return false;
  // A negative Precision reads as 0; the width of 1 in the formats below never pads.
  const int32_t P = std::clamp(precision_, 0, kMaxPrintedPrecision);
  int32_t n = 0;
  switch (displayType_) {
    case dtFloat:
      s = Printf("%*.*g", 1, P, v);
      break;
    case dtFixP:
      s = Printf("%*.*f", 1, P, v);
      break;
    case dtExp:
      s = Printf("%*.*e", 1, P, v);
      break;
    case dtHex: {
      // At least one digit: a precision of 0 would print nothing for 0.
      const int32_t p = std::clamp(precision_, 1, 8);
      if (!RoundToInteger(v, n)) return false;
      s = Printf("%*.*x", 1, p, static_cast<unsigned>(static_cast<uint32_t>(n)));
      // %x pads to at least p digits but never cuts, so only the lowest p digits are kept: 0x12345
      // with p = 3 gives "345", and -1 gives "ffffffff" with p = 8.
      if (s.size() > static_cast<size_t>(p)) s.erase(0, s.size() - static_cast<size_t>(p));
      return true;
    }
    case dtZeroInt:
      if (!RoundToInteger(v, n)) return false;
      // "%.0d" prints nothing for 0, hence at least one digit; 42 with P = 5 gives "00042", -42
      // gives "-00042".
      s = Printf("%*.*d", 1, std::max(P, 1), n);
      break;
    case dtInt:
      // The value is rounded by printf and is not limited to 32 bits.
      s = Printf("%*.*f", 1, 0, v);
      break;
    case dtDateTime:
      try {
        // A value outside the calendar throws, which is shown as the overflow indicator. Date
        // texts skip the separator and sign handling below.
        s = FormatDateTime(dtFormat_, v);
      } catch (const Exception&) {
        return false;  // outside the calendar
      }
      return true;
  }
  // The separator is forced either way, whatever character printf used.
  if (comma_)
    std::replace(s.begin(), s.end(), '.', ',');
  else
    std::replace(s.begin(), s.end(), ',', '.');
  // Zero and negative values get no plus.
  if (forcePlusSign_ && v > 0) s.insert(s.begin(), '+');
  return true;
}

std::string TNumLab::ValueText(TCanvas& c) {
  // Empty shows nothing at all, not even the overflow indicator.
  if (empty_) return {};
  std::string s;
  if (!FormatValue(s)) return overflowIndicator_;
  c.Font().Assign(Font());
  // The text must fit LabelWidth minus 6 pixels, measured in the drawing font; e.g. with
  // LabelWidth 100 a text 95 pixels wide shows the indicator.
  if (int64_t{c.TextWidth(s)} > int64_t{labelWidth_} - 6) return overflowIndicator_;
  return s;
}

std::string TNumLab::ValueText() {
  return ValueText(Canvas());
}

void TNumLab::Paint() {
  DrawTo(Canvas());
}

void TNumLab::DrawTo(TCanvas& c) {
  const int32_t W = Width(), H = Height();
  if (W <= 0 || H <= 0) return;
  // Computed before drawing, because ValueText assigns the canvas font.
  const std::string text = ValueText(c);

  c.Pen().SetStyle(psSolid);
  c.Pen().SetWidth(1);
  c.Pen().SetMode(pmCopy);
  c.Brush().SetColor(colorOutBakG_);
  c.FillRect({0, 0, W, H});

  // Side texts, vertically centred in the control.
  const int32_t X = Coord(leftSpace_);
  // The right edge of the value box; the box spans X..R.
  const int32_t R = Coord(int64_t{leftSpace_} + labelWidth_ + 2);
  c.Font().Assign(Font());
  c.Font().SetColor(colorOutText_);
  c.Brush().SetStyle(bsClear);
  auto side = [&](const std::string& s, int64_t from, int64_t to, TAlignment a) {
    if (s.empty()) return;
    const int64_t tw = c.TextWidth(s);
    int64_t x = from;
    if (a == taRightJustify)
      x = to - tw;
    else if (a == taCenter)
      x = from + (to - from - tw) / 2;
    // Left, right or centred between from and to, and vertically centred in the control.
    c.TextOut(Coord(x), (H - c.TextHeight(s)) / 2, s);
  };
  // The left text ends 8 pixels before the box, the right text starts 5 pixels after R and runs to
  // the control's edge.
  side(leftText_, 0, int64_t{leftSpace_} - 8, leftTextAlignment_);
  side(rightText_, int64_t{leftSpace_} + labelWidth_ + 7, W, rightTextAlignment_);

  // The value box and its frame.
  const TColor D = clBlack, S = SchemeShadowColor(colorScheme_),
               L = SchemeHighlightColor(colorScheme_);
  c.Brush().SetColor(colorLabBakG_);
  // Draws the first colour on the left and top edges just inside the rectangle, the second on the
  // bottom and right edges; lowered puts the dark one top-left, raised the light one.
  auto polylines = [&](TColor first, TColor second) {
    c.Pen().SetColor(first);
    c.MoveTo(X + 1, H - 3);
    c.LineTo(X + 1, 1);
    c.LineTo(R - 1, 1);
    c.Pen().SetColor(second);
    c.MoveTo(X + 1, H - 1);
    c.LineTo(R, H - 1);
    c.LineTo(R, 0);
  };
  switch (frameStyle_) {
    case fsNone:
    case fsSimple:
      // With fsNone the outline takes the box colour, so the box is filled but shows no frame.
      c.Pen().SetColor(frameStyle_ == fsNone ? colorLabBakG_ : S);
      c.Rectangle(X, 0, R, H);
      break;
    case fsLowered:
    case fsRaised:
      c.Pen().SetColor(S);
      // H - 1 leaves the last row for the bottom line of the polylines.
      c.Rectangle(X, 0, R, H - 1);
      if (frameStyle_ == fsLowered)
        polylines(D, L);
      else
        polylines(L, D);
      break;
    case fsEmbossed:
      c.Pen().SetColor(L);
      c.Rectangle(X, 0, R, H - 1);
      polylines(S, S);
      break;
    case fsEngraved:
      c.Pen().SetColor(S);
      c.Rectangle(X, 0, R, H - 1);
      polylines(L, L);
      break;
  }

  // The value, clipped to the inside of the box.
  if (text.empty()) return;
  c.Font().SetColor(colorLabText_);
  c.Brush().SetStyle(bsClear);
  const int64_t tw = c.TextWidth(text);
  int64_t x;
  switch (alignment_) {
    case taLeftJustify:
      x = int64_t{leftSpace_} + 4;
      break;
    case taRightJustify:
      x = int64_t{leftSpace_} + labelWidth_ - 2 - tw;
      break;
    default:
      // Centred in the box: LeftSpace 10, LabelWidth 100 and a text 40 wide give x = 42.
      x = int64_t{leftSpace_} + 2 + (int64_t{labelWidth_} - tw) / 2;
      break;
  }
  // The clip rectangle keeps the text off the frame, also when it starts left of the box.
  c.TextRect({X + 2, 2, R - 1, H - 2}, Coord(x), (H - c.TextHeight(text)) / 2, text);
}

void RegisterNumericLabel() {
  vrx::RegisterComponents("VRX", {vrx::ComponentClass<TNumLab>("TNumLab")});
}

}  // namespace vrx::controls
