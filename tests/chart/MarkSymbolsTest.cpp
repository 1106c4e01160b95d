/*
 * Tests for DrawMarkSymbol and MarkPattern. Draw paints a mark at the centre of a white 21x21
 * bitmap and returns the 11x11 neighbourhood as rows of '#' and '.', and Count counts the '#'
 * pixels. Pattern marks are checked bit by bit against their 7-row patterns. The other tests check
 * square extents, line marks, triangle symmetry, that the caller's pen and brush survive the
 * drawing, and that a metafile canvas receives lines.
 */
#include "vrx/chart/MarkSymbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vrx::chart {
namespace {

// The 11x11 neighbourhood of (10, 10) after drawing a mark, as text rows.
std::vector<std::string> Draw(int type) {
  TBitmap bmp(21, 21);
  bmp.Canvas().Brush().SetColor(clWhite);
  bmp.Canvas().FillRect({0, 0, 21, 21});
  DrawMarkSymbol(bmp.Canvas(), 10, 10, type, clRed);
  std::vector<std::string> rows;
  // Rows and columns 5..15 put the mark's centre at rows[5][5].
  for (int y = 5; y <= 15; ++y) {
    std::string row;
    for (int x = 5; x <= 15; ++x) row += bmp.Canvas().Pixels(x, y) == clRed ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

int Count(const std::vector<std::string>& rows) {
  int n = 0;
  for (const auto& r : rows)
    for (char ch : r) n += ch == '#';
  return n;
}

TEST(MarkSymbols, PatternMarksMatchTheirBitsExactly) {
  for (int type : {1, 2, 3, 4, 5, 6, 18, 25}) {
    const uint8_t* pattern = MarkPattern(type);
    ASSERT_NE(pattern, nullptr);
    auto rows = Draw(type);
    for (int r = 0; r < 7; ++r)
      for (int col = 0; col < 7; ++col) {
        // Bit 6 is the leftmost column, and pattern row r lands at rows[r + 2] because the 7x7
        // block is centred on the 11x11 view.
        bool expected = pattern[r] & (1 << (6 - col));
        EXPECT_EQ(rows[r + 2][col + 2] == '#', expected)
            << "type " << type << " at " << col << "," << r;
      }
    // The first row, y = 5, lies above the 7x7 block, which spans y = 7..13.
    EXPECT_EQ(rows[0], "...........");
  }
  EXPECT_EQ(Count(Draw(3)), 13);   // the 7-pixel plus
  EXPECT_EQ(Count(Draw(6)), 13);   // the full diagonals
  EXPECT_EQ(Count(Draw(18)), 25);  // i + j even on 7x7
}

TEST(MarkSymbols, SquaresCoverTheirStatedExtents) {
  struct Case {
    int type, half, count;
  } cases[] = {{0, 0, 1}, {7, 1, 9}, {8, 2, 25}, {9, 3, 49}, {10, 1, 8}, {11, 2, 16}, {12, 3, 24}};
  for (const Case& c : cases) {
    auto rows = Draw(c.type);
    EXPECT_EQ(Count(rows), c.count) << c.type;
    EXPECT_EQ(rows[5 - c.half][5 - c.half], '#') << c.type;
    EXPECT_EQ(rows[5 + c.half][5 + c.half], '#') << c.type;
  }
}

TEST(MarkSymbols, LineMarksAndEmptyTypes) {
  auto t = Draw(37);  // inverted T: x-3..x+3 on y, x on y-7..y
  EXPECT_EQ(t[5], "..#######..");
  EXPECT_EQ(t[0][5], '#');
  // The stem ends at y, so the pixel just below it stays clear.
  EXPECT_EQ(t[6][5], '.');
  // Types 45 and 40 draw nothing.
  EXPECT_EQ(Count(Draw(45)), 0);
  EXPECT_EQ(Count(Draw(40)), 0);
  EXPECT_GT(Count(Draw(65)), 3);  // the letter A
  auto caret = Draw(20);
  EXPECT_EQ(caret[5][5], '#');
  EXPECT_EQ(caret[7][3], '#');
  EXPECT_EQ(caret[8][2], '.');  // the end pixels are left out
}

TEST(MarkSymbols, TrianglesAreSymmetric) {
  // Corners at x-4 and x+4: both reach 4 pixels, hollow or filled.
  for (int type : {31, 32, 33, 34, 35, 36}) {
    auto rows = Draw(type);
    for (int r = 0; r < 11; ++r)
      for (int col = 0; col < 11; ++col)
        EXPECT_EQ(rows[r][col], rows[r][10 - col]) << "type " << type << " row " << r;
  }
  EXPECT_EQ(Draw(35)[8], ".#########.");  // the base y+3 from x-4 to x+4
  EXPECT_EQ(Draw(33)[2], ".#########.");  // the top y-3
}

// The dashed line lies on row 20, which the count skips, so only the mark's pixels are counted;
// the counts match the solid squares above.
TEST(MarkSymbols, AlwaysDrawnWithASolidPen) {
  struct Case {
    int type, count;
  } cases[] = {{9, 49}, {10, 8}, {11, 16}, {12, 24}};
  for (const Case& c : cases) {
    TBitmap bmp(21, 21);
    TCanvas& cv = bmp.Canvas();
    cv.Pen().SetStyle(psDash);
    cv.MoveTo(0, 20);
    cv.LineTo(20, 20);
    DrawMarkSymbol(cv, 10, 10, c.type, clRed);
    int n = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 21; ++x) n += cv.Pixels(x, y) == clRed;
    EXPECT_EQ(n, c.count) << c.type;
    EXPECT_EQ(cv.Pen().Style(), psDash) << "the caller's pen comes back";
  }
}

TEST(MarkSymbols, HollowMarksLeaveTheBrushSolid) {
  TBitmap bmp(21, 21);
  DrawMarkSymbol(bmp.Canvas(), 10, 10, 17, clBlue);
  EXPECT_EQ(bmp.Canvas().Brush().Style(), bsSolid);
  // The centre keeps the bitmap's white, and only the outline is blue.
  EXPECT_EQ(bmp.Canvas().Pixels(10, 10), clWhite);  // hollow inside
  EXPECT_EQ(bmp.Canvas().Pixels(7, 10), clBlue);
}

TEST(MarkSymbols, VectorCanvasDrawsPatternMarksWithLines) {
  TMetafile mf;
  mf.SetWidth(21);
  mf.SetHeight(21);
  {
    TMetafileCanvas mc(mf);
    DrawMarkSymbol(mc, 10, 10, 3, clRed);
  }
  EXPECT_GT(mf.RecordCount(), 0);
  // A plus drawn pixel by pixel would take 13 records.
  EXPECT_LT(mf.RecordCount(), 13);  // lines, not 13 pixels
}

}  // namespace
}  // namespace vrx::chart
