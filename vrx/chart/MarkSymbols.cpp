/*
 * Draws a chart mark symbol centred on a point. DrawMarkSymbol refuses types outside 0..255 and
 * types 40..47. It swaps in a solid pen and calls DrawSymbol, then restores the caller's pen
 * style. DrawSymbol colours pen and brush, then takes one of three paths: types from 48 are
 * printed as one character; pattern types use the bit tables, as pixels on raster canvases or as
 * lines through PatternAsLines elsewhere; all other types are canvas shapes. Hollow clears the
 * brush, and every path leaves the brush solid.
 */
#include "vrx/chart/MarkSymbols.h"

#include <string>

namespace vrx::chart {

namespace {

// Rows top to bottom; bit 6 is the leftmost column (x - 3), bit 0 the rightmost.
constexpr uint8_t kPlus1[7] = {0b0000000, 0b0000000, 0b0001000, 0b0011100,
                               0b0001000, 0b0000000, 0b0000000};
constexpr uint8_t kPlus2[7] = {0b0000000, 0b0001000, 0b0001000, 0b0111110,
                               0b0001000, 0b0001000, 0b0000000};
constexpr uint8_t kPlus3[7] = {0b0001000, 0b0001000, 0b0001000, 0b1111111,
                               0b0001000, 0b0001000, 0b0001000};
constexpr uint8_t kCross1[7] = {0b0000000, 0b0000000, 0b0010100, 0b0001000,
                                0b0010100, 0b0000000, 0b0000000};
constexpr uint8_t kCross2[7] = {0b0000000, 0b0100010, 0b0010100, 0b0001000,
                                0b0010100, 0b0100010, 0b0000000};
constexpr uint8_t kCross3[7] = {0b1000001, 0b0100010, 0b0010100, 0b0001000,
                                0b0010100, 0b0100010, 0b1000001};
constexpr uint8_t kChecker[7] = {0b1010101, 0b0101010, 0b1010101, 0b0101010,
                                 0b1010101, 0b0101010, 0b1010101};
constexpr uint8_t kBoldCross[7] = {0b1100011, 0b1110111, 0b0111110, 0b0011100,
                                   0b0111110, 0b1110111, 0b1100011};

void Line(TCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

void Hollow(TCanvas& c, bool hollow) {
  if (hollow) c.Brush().SetStyle(bsClear);
}

// Line form of the pattern types. The arm length a for plus shapes is type + 1, so type 1 gives 2
// and type 3 gives 4. For crosses it is type - 2, so type 4 gives 2 and type 6 gives 4. Type 25
// draws three parallel diagonals in each direction.
void PatternAsLines(TCanvas& c, int32_t x, int32_t y, int32_t type) {
  if (type >= 1 && type <= 3) {
    int32_t a = type + 1;
    Line(c, x - a, y, x + a, y);
    Line(c, x, y - a, x, y + a);
  } else if (type >= 4 && type <= 6) {
    int32_t a = type - 2;
    Line(c, x - a, y - a, x + a, y + a);
    Line(c, x - a, y + a, x + a, y - a);
  } else if (type == 18) {
    for (int32_t j = -3; j <= 3; ++j)
      for (int32_t i = -3; i <= 3; ++i)
        if (((i + j) & 1) == 0) Line(c, x + i, y + j, x + i + 1, y + j);  // one pixel
  } else if (type == 25) {
    Line(c, x - 3, y - 3, x + 3, y + 3);
    Line(c, x - 3, y - 2, x + 2, y + 3);
    Line(c, x - 2, y - 3, x + 3, y + 2);
    Line(c, x - 3, y + 3, x + 3, y - 3);
    Line(c, x - 3, y + 2, x + 2, y - 3);
    Line(c, x - 2, y + 3, x + 3, y - 2);
  }
}

}  // namespace

// Returns a table for exactly the types PatternAsLines handles, so any non-null pattern also has a
// line form.
const uint8_t* MarkPattern(int32_t markType) {
  switch (markType) {
    case 1:
      return kPlus1;
    case 2:
      return kPlus2;
    case 3:
      return kPlus3;
    case 4:
      return kCross1;
    case 5:
      return kCross2;
    case 6:
      return kCross3;
    case 18:
      return kChecker;
    case 25:
      return kBoldCross;
    default:
      return nullptr;
  }
}

namespace {
void DrawSymbol(TCanvas& c, int32_t x, int32_t y, int32_t type, TColor col);
}

void DrawMarkSymbol(TCanvas& c, int32_t x, int32_t y, int32_t type, TColor col) {
  // Checked here rather than in DrawSymbol, so that a refused type leaves the pen untouched.
  if (type < 0 || type > 255 || (type >= 40 && type <= 47)) return;
  // A mark after a dashed line must not inherit its dashes; the caller's
  // style comes back so that its own record of the pen stays true.
  const TPenStyle style = c.Pen().Style();
  c.Pen().SetStyle(psSolid);
  DrawSymbol(c, x, y, type, col);
  c.Pen().SetStyle(style);
}

namespace {
void DrawSymbol(TCanvas& c, int32_t x, int32_t y, int32_t type, TColor col) {
  c.Pen().SetColor(col);
  c.Brush().SetColor(col);
  // Types 48..255 become that character, centred by taking off half its text width and height. The
  // brush is cleared only while the text is drawn, so no background box is painted.
  if (type >= 48) {
    std::string ch(1, static_cast<char>(type));
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(col);
    c.TextOut(x - c.TextWidth(ch) / 2, y - c.TextHeight(ch) / 2, ch);
    c.Brush().SetStyle(bsSolid);
    return;
  }
  if (const uint8_t* rows = MarkPattern(type)) {
    if (!c.IsRaster()) return PatternAsLines(c, x, y, type);
    for (int32_t r = 0; r < 7; ++r)
      for (int32_t k = 0; k < 7; ++k)
        if (rows[r] & (1u << k)) c.SetPixels(x + 3 - k, y - 3 + r, col);
    return;
  }
  switch (type) {
    case 0:
      c.SetPixels(x, y, col);
      break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: {
      // Types 7 and 10 give r = 1, and types 9 and 12 give r = 3. Types 10..12 are the hollow
      // versions of 7..9. The right and bottom edges get one more than left and top.
      int32_t r = (type - 7) % 3 + 1;
      Hollow(c, type >= 10);
      c.Rectangle(x - r, y - r, x + r + 1, y + r + 1);
      break;
    }
    case 13:
    case 14:
    case 15: {
      // Filled diamonds with half-diagonal 1, 2 or 3 for types 13..15.
      int32_t r = type - 12;
      c.Polygon({{x - r, y}, {x, y + r}, {x + r, y}, {x, y - r}});
      break;
    }
    case 16:
      Hollow(c, true);
      // Type 16 is a hollow circle of radius 2 and type 17 one of radius 3. Types 24 and 26 are
      // filled versions of these, and 27/28 use bounds one pixel smaller on the right and bottom.
      c.Ellipse(x - 2, y - 2, x + 3, y + 3);
      break;
    case 17:
      Hollow(c, true);
      c.Ellipse(x - 3, y - 3, x + 4, y + 4);
      break;
    case 19:
      Hollow(c, true);
      c.Polygon({{x - 3, y}, {x, y + 3}, {x + 3, y}, {x, y - 3}});
      break;
    case 20:
    case 21: {
      int32_t a = type == 20 ? 3 : 4;
      // Both arms start at the point and run towards larger y. The arms are 3 long for type 20 and
      // 4 for type 21.
      Line(c, x, y, x - a, y + a);
      Line(c, x, y, x + a, y + a);
      break;
    }
    case 22:
    case 23: {
      int32_t a = type == 22 ? 3 : 4;
      Line(c, x, y, x - a, y - a);
      Line(c, x, y, x + a, y - a);
      break;
    }
    case 24:
      c.Ellipse(x - 3, y - 3, x + 4, y + 4);
      break;
    case 26:
      c.Ellipse(x - 2, y - 2, x + 3, y + 3);
      break;
    case 27:
      Hollow(c, true);
      c.Ellipse(x - 2, y - 2, x + 2, y + 2);
      break;
    case 28:
      c.Ellipse(x - 2, y - 2, x + 2, y + 2);
      break;
    case 29:
    case 30:
    case 31:
    case 32: {
      // Types 29 and 31 use r = 2, while 30 and 32 use r = 3. Only 31 and 32 are hollow.
      int32_t r = (type == 29 || type == 31) ? 2 : 3;
      Hollow(c, type >= 31);
      c.Polygon({{x - r, y}, {x, y + r}, {x + r, y}});
      break;
    }
    case 33:
    case 34:
      // The odd type of each pair is hollow and the even type filled; 35/36 follow the same rule
      // with the triangle flipped.
      Hollow(c, type == 33);
      c.Polygon({{x - 4, y - 3}, {x, y + 4}, {x + 4, y - 3}});
      break;
    case 35:
    case 36:
      Hollow(c, type == 35);
      c.Polygon({{x - 4, y + 3}, {x, y - 4}, {x + 4, y + 3}});
      break;
    case 37:
      Line(c, x - 3, y, x + 4, y);
      Line(c, x, y, x, y - 8);
      break;
    case 38:
      Line(c, x - 3, y - 2, x + 4, y - 2);
      Line(c, x - 3, y + 2, x + 4, y + 2);
      Line(c, x, y - 2, x, y + 2);
      break;
    case 39:
      Hollow(c, true);
      c.Ellipse(x - 3, y - 3, x + 4, y + 4);
      Line(c, x - 3, y, x + 4, y);
      Line(c, x, y - 3, x, y + 4);
      break;
    default:
      break;
  }
  // Undoes any clearing done by Hollow. The pattern path returns earlier but never changes the
  // brush style.
  c.Brush().SetStyle(bsSolid);
}

}  // namespace

}  // namespace vrx::chart
