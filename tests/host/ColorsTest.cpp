/*
 * Tests colour conversion. System colours, flagged by clSystemColor, resolve through a table that
 * SetSystemColor can change, while plain colours keep only their low 24 bits. Colours also convert
 * to and from names, $-prefixed hex and decimal text.
 */
#include "vrx/host/Colors.h"

#include <gtest/gtest.h>

namespace vrx {
namespace {

TEST(Colors, SystemColorsResolveThroughTheTable) {
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
  EXPECT_EQ(ColorToRGB(0x01123456), 0x123456u) << "only the low 24 bits of plain colours";
  EXPECT_EQ(ColorToRGB(clBtnShadow), 0x808080u);
  EXPECT_EQ(ColorToRGB(clBtnHighlight), 0xFFFFFFu);
  TColor old = ColorToRGB(clBtnFace);
  SetSystemColor(clBtnFace, 0x123456);
  EXPECT_EQ(ColorToRGB(clBtnFace), 0x123456u);
  // Puts the original value back so later reads see the default again.
  SetSystemColor(clBtnFace, old);
  SetSystemColor(clSystemColor | 99, 0);  // outside the table: ignored
  // Setting index 99 is ignored, and reading it wraps to 99 % kSystemColorCount.
  EXPECT_EQ(ColorToRGB(clSystemColor | 99), ColorToRGB(clSystemColor | (99 % kSystemColorCount)));
}

TEST(Colors, NamesRoundTrip) {
  struct Case {
    TColor color;
    const char* name;
  } cases[] = {{clBlack, "clBlack"},     {clMaroon, "clMaroon"},
               {clWhite, "clWhite"},     {clScrollBar, "clScrollBar"},
               {clBtnFace, "clBtnFace"}, {clBtnHighlight, "clBtnHighlight"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToString(c.color), c.name);
    EXPECT_EQ(IdentToColor(c.name), c.color);
  }
  // RGB(1, 2, 3) prints as $00030201, so red sits in the low byte and blue in the third.
  EXPECT_EQ(ColorToString(RGB(1, 2, 3)), "$00030201");
  EXPECT_EQ(IdentToColor("CLRED"), clRed);
  EXPECT_EQ(IdentToColor("$00030201"), RGB(1, 2, 3));
  EXPECT_EQ(IdentToColor("255"), clRed);
  EXPECT_FALSE(IdentToColor("clNoSuchColour").has_value());
  EXPECT_FALSE(IdentToColor("$").has_value());
  EXPECT_FALSE(IdentToColor("12x").has_value());
}

}  // namespace
}  // namespace vrx
