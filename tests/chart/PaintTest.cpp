// Pixels of the painted chart: every item kind, marks, shadow, classes,
// incremental drawing, black-and-white output, the background image, the
// grid and the lossless reduction of line points.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "ChartTestUtil.h"
#include "vrx/chart/ChartScales.h"
#include "vrx/chart/MarkSymbols.h"

namespace vrx::chart {
namespace {

using testing::ChartOnForm;

// Default chart: 400 x 300, rims 50/10/16/32, so the data area is 341 x 253
// pixels from (50, 16). With the ranges 0..340 and 0..252 one real unit is
// one pixel and real (x, y) lands on data pixel (x, 252 - y).
struct PixelChart : ChartOnForm {
  // The range spans 340 units over 341 pixel columns and 252 units over 253 rows, so each unit is
  // exactly one pixel; At and Real below rely on this mapping.
  PixelChart() {
    chart->SetRange(0, 0, 340, 252);
    chart->SetXLabelType(ftNoScales);
    chart->SetYLabelType(ftNoScales);
  }
  // Pixel of the control at data pixel (dx, dy).
  TColor At(int dx, int dy) { return chart->Picture().Canvas().Pixels(50 + dx, 16 + dy); }
  // Pixel of the control at real (x, y).
  TColor Real(int x, int y) { return At(x, 252 - y); }
};

// A MoveTo/DrawTo polyline from x 10 to x 40 should colour columns 10 through 39 and leave the end
// pixel at 40 untouched.
TEST(ChartPaint, DataAreaAndLinesLandWhereTheRangesSay) {
  PixelChart t;
  t.chart->SetDataColor(clRed);
  t.chart->MoveTo(10, 10);
  t.chart->DrawTo(40, 10);
  t.chart->ShowGraf();
  for (int x = 10; x < 40; ++x) EXPECT_EQ(t.Real(x, 10), clRed) << x;
  EXPECT_EQ(t.Real(40, 10), clWhite) << "the last point of a polyline is left out";
  EXPECT_EQ(t.Real(9, 10), clWhite);
  // Columns 0 and 340 of the data area are its left and right border, so they stay black even
  // though the red line never reaches them.
  EXPECT_EQ(t.At(0, 100), clBlack) << "data-area border in ScaleColor";
  EXPECT_EQ(t.At(340, 100), clBlack);
}

// Line items leave out their end pixel, as polylines do, while DrawToRelPix includes it.
// Rectangles include both corners, and a degenerate line or rectangle still paints one pixel.
TEST(ChartPaint, LineRectEllipseAndPixelItems) {
  PixelChart t;
  TRIdidi& c = *t.chart;
  c.SetDataColor(clRed);
  c.SetFillColor(clBlue);
  c.Line(10, 200, 30, 200);
  c.Line(60, 200, 60, 200);         // a point
  c.Rectangle(10, 10, 20, 20);      // corners inside
  c.Rectangle(100, 100, 100, 100);  // one pixel in the item colour
  c.SetTransparentFill(true);
  c.Rectangle(200, 10, 220, 30);
  c.SetTransparentFill(false);
  // Ellipse takes a centre and two half axes, so this one spans x 90..110 on row y 50, with column
  // 89 to its left and column 111 to its right left white.
  c.Ellipse(100, 50, 10, 5);
  c.MoveTo(150, 150);
  c.DrawToRelPix(10, 0);
  c.ShowGraf();
  for (int x = 10; x < 30; ++x) EXPECT_EQ(t.Real(x, 200), clRed);
  EXPECT_EQ(t.Real(30, 200), clWhite);
  EXPECT_EQ(t.Real(60, 200), clRed);
  EXPECT_EQ(t.Real(10, 10), clRed);
  EXPECT_EQ(t.Real(20, 20), clRed);
  EXPECT_EQ(t.Real(15, 15), clBlue);
  EXPECT_EQ(t.Real(21, 15), clWhite);
  EXPECT_EQ(t.Real(100, 100), clRed);
  EXPECT_EQ(t.Real(101, 100), clWhite);
  EXPECT_EQ(t.Real(200, 20), clRed);
  EXPECT_EQ(t.Real(210, 20), clWhite) << "transparent interior";
  EXPECT_EQ(t.Real(100, 50), clBlue);
  EXPECT_EQ(t.Real(90, 50), clRed) << "leftmost pixel of the ellipse";
  EXPECT_EQ(t.Real(89, 50), clWhite);
  EXPECT_EQ(t.Real(111, 50), clWhite);
  for (int x = 150; x <= 160; ++x) EXPECT_EQ(t.Real(x, 150), clRed) << "end pixel included";
  EXPECT_EQ(t.Real(161, 150), clWhite);
}

// Points far outside the range are clamped during mapping, both for a Line item and for a
// MoveTo/DrawTo pair. The segment must still cross the whole data area instead of vanishing.
TEST(ChartPaint, FarAwayPointsAreClampedAndStillDrawTowardsTheClamp) {
  PixelChart t;
  t.chart->SetDataColor(clRed);
  t.chart->Line(-1e12, 100, 1e12, 100);
  t.chart->MoveTo(-1e300, 50);
  t.chart->DrawTo(1e300, 50);
  t.chart->ShowGraf();
  // The samples cover the left edge, the middle and the right edge of the data area.
  for (int x : {1, 170, 339}) {
    EXPECT_EQ(t.Real(x, 100), clRed) << x;
    EXPECT_EQ(t.Real(x, 50), clRed) << x;
  }
}

TEST(ChartPaint, RectFrameStyles) {
  struct Case {
    TRFrameStyle style;
    TColor left, top, right, bottom;
  };
  // The two colours are passed to RectFrame in this order and only need to be distinct from each
  // other and from the silver fill.
  const TColor S = clMaroon, H = clYellow;
  // Frame from x 10..30, y 10..20: left column 10, right 30, top row y 20, bottom y 10.
  for (const Case& k : {Case{rbLowered, S, S, H, H}, Case{rbRaised, H, H, S, S}}) {
    PixelChart t;
    t.chart->SetFillColor(clSilver);
    t.chart->RectFrame(10, 10, 30, 20, k.style, S, H);
    t.chart->ShowGraf();
    EXPECT_EQ(t.Real(10, 15), k.left) << k.style;
    EXPECT_EQ(t.Real(20, 20), k.top) << k.style;
    EXPECT_EQ(t.Real(30, 15), k.right) << k.style;
    EXPECT_EQ(t.Real(20, 10), k.bottom) << k.style;
    EXPECT_EQ(t.Real(20, 15), clSilver) << k.style;
  }
  // Embossed and engraved frames draw two outlines, one inset by a pixel, with the colour order
  // swapped between the two styles.
  for (TRFrameStyle st : {rbEmbossed, rbEngraved}) {
    PixelChart t;
    t.chart->SetFillColor(clSilver);
    t.chart->RectFrame(10, 10, 30, 20, st, S, H);
    t.chart->ShowGraf();
    TColor first = st == rbEmbossed ? S : H, second = st == rbEmbossed ? H : S;
    // First path one pixel in from the left and top; second on the outer edge.
    EXPECT_EQ(t.Real(11, 15), first) << st;
    EXPECT_EQ(t.Real(20, 19), first) << st;
    EXPECT_EQ(t.Real(10, 15), second) << st;
    EXPECT_EQ(t.Real(20, 20), second) << st;
  }
}

// The front face covers x 100..120 and y 50..100. An angle below 90 degrees should put the side
// face to the right (sample x 124) and an angle above it to the left (sample x 96). Both angles
// show a top face above y 100.
TEST(ChartPaint, Bar3DFacesFollowTheAngle) {
  for (int angle : {45, 135}) {
    PixelChart t;
    t.chart->SetDataColor(clBlack);
    t.chart->SetFillColor(clLime);
    t.chart->Bar3D(100, 50, 120, 100, 10, angle);
    t.chart->ShowGraf();
    EXPECT_EQ(t.Real(110, 75), clLime) << "front face";
    bool right = angle < 90;
    EXPECT_EQ(t.Real(124, 75), right ? clLime : clWhite) << angle;
    EXPECT_EQ(t.Real(96, 75), right ? clWhite : clLime) << angle;
    EXPECT_EQ(t.Real(110, 104), clLime) << "top face";
  }
}

// Every mark code 0..47 is compared pixel by pixel, over a 21 x 21 window, with DrawMarkSymbol
// painted alone into a white reference bitmap.
TEST(ChartPaint, MarksMatchTheSymbolDrawnAlone) {
  for (int m = 0; m < 48; ++m) {
    PixelChart t;
    t.chart->SetDataColor(clRed);
    t.chart->MarkAt(100, 100, static_cast<uint8_t>(m));
    t.chart->ShowGraf();
    TBitmap ref(21, 21);
    ref.Canvas().Brush().SetColor(clWhite);
    ref.Canvas().FillRect({0, 0, 21, 21});
    DrawMarkSymbol(ref.Canvas(), 10, 10, m, clRed);
    int drawn = 0;
    for (int j = -10; j <= 10; ++j)
      for (int i = -10; i <= 10; ++i) {
        // Real y grows upwards while bitmap rows grow downwards, hence 100 - j. Any non-red pixel
        // is folded to white so that only the red ink is compared.
        TColor got = t.Real(100 + i, 100 - j) == clRed ? clRed : clWhite;
        ASSERT_EQ(got, ref.Canvas().Pixels(10 + i, 10 + j))
            << "mark " << m << " at " << i << "," << j;
        drawn += got == clRed;
      }
    // Codes 40..47 are expected to draw nothing, and codes below 40 must leave at least one red
    // pixel.
    if (m >= 40) {
      EXPECT_EQ(drawn, 0) << m;
    } else {
      EXPECT_GT(drawn, 0) << m;
    }
  }
  PixelChart t;
  t.chart->SetDataColor(clRed);
  // A code of 48 or above, here the character 'A', is drawn as text rather than as a symbol, so
  // only the presence of ink is checked.
  t.chart->MarkAt(100, 100, 'A');
  t.chart->ShowGraf();
  int drawn = 0;
  for (int j = -10; j <= 10; ++j)
    for (int i = -10; i <= 10; ++i) drawn += t.Real(100 + i, 100 + j) == clRed;
  EXPECT_GT(drawn, 0) << "the character A";
}

// The 20-character string is cut to 15 and drawn at size 10 with its anchor at real (170, 100),
// which is data row 152.
TEST(ChartPaint, TextAlignmentAnchorsTheText) {
  for (TAlignment a : {taLeftJustify, taCenter, taRightJustify}) {
    PixelChart t;
    t.chart->SetTextAlignment(a);
    t.chart->SetDataColor(clRed);
    t.chart->Text(170, 100, 10, "WWWWWWWWWWWWWWWWWWWW");  // cut to 15 characters
    t.chart->ShowGraf();
    // lo, hi, top and bottom collect the bounding box of every red pixel in the data area.
    int lo = 1000, hi = -1, top = 1000, bottom = -1;
    for (int dy = 0; dy < 253; ++dy)
      for (int dx = 0; dx < 341; ++dx)
        if (t.At(dx, dy) == clRed) {
          lo = std::min(lo, dx);
          hi = std::max(hi, dx);
          top = std::min(top, dy);
          bottom = std::max(bottom, dy);
        }
    ASSERT_GE(hi, 0) << a;
    // The expected width and height come from measuring the same 15 characters on a canvas set to
    // the chart's font at size 10.
    TCanvas& cv = t.chart->DataBitmap().Canvas();
    cv.Font().Assign(t.chart->Font());
    cv.Font().SetSize(10);
    int w = cv.TextWidth("WWWWWWWWWWWWWWW"), h = cv.TextHeight("WWWWWWWWWWWWWWW");
    // The left edge is the anchor for left justification, half the width to the left of it for
    // centring, and a full width to the left for right justification.
    int left = a == taLeftJustify ? 170 : (a == taCenter ? 170 - w / 2 : 170 - w);
    // The few pixels of slack allow for side bearings, since the ink starts slightly inside the
    // text cell and ends slightly short of it.
    EXPECT_GE(lo, left) << a;
    EXPECT_LE(lo, left + 3) << a;
    EXPECT_LE(hi, left + w) << a;
    EXPECT_GE(hi, left + w - 4) << a;
    // Vertically the text cell is centred on the anchor row, so all ink must lie in rows 152 - h/2
    // up to but not including 152 - h/2 + h.
    EXPECT_GE(top, 152 - h / 2) << a;
    EXPECT_LT(bottom, 152 - h / 2 + h) << a;
  }
}

// The size of a text item is the font size it is drawn in, a negative one
// being a pixel height as with the host's fonts.
TEST(ChartPaint, TextItemsUseTheirOwnSize) {
  // The lambda returns the inked height in rows of "HH" drawn at the given size, on a fresh chart
  // each time.
  auto inkHeight = [](int32_t size) {
    PixelChart t;
    t.chart->SetDataColor(clRed);
    t.chart->Text(170, 126, size, "HH");
    t.chart->ShowGraf();
    int top = 1000, bottom = -1;
    for (int dy = 0; dy < 253; ++dy)
      for (int dx = 0; dx < 341; ++dx)
        if (t.At(dx, dy) == clRed) {
          top = std::min(top, dy);
          bottom = std::max(bottom, dy);
        }
    return bottom - top + 1;
  };
  // Size 8 is a font size, while -60 and -90 are pixel heights. The ordering checks that each item
  // is drawn at its own size and not at the chart font's.
  const int small = inkHeight(8), big = inkHeight(-60), bigger = inkHeight(-90);
  EXPECT_GT(small, 2);
  EXPECT_GT(big, 2 * small);
  EXPECT_GT(bigger, big);
}

// This uses a plain ChartOnForm because the shadow is painted on the whole control picture, not
// just the data area. W and H are the control size and S the shadow width.
TEST(ChartPaint, ShadowGeometryOfBothStyles) {
  for (TShadowStyle st : {ssFlying, ssBox}) {
    ChartOnForm f;
    TRIdidi& c = *f.chart;
    c.SetWindColor(clGreen);
    c.SetShadowColor(clRed);
    c.SetShadowBakColor(clBlue);
    c.SetShadowStyle(st);
    c.SetShadowWidth(8);
    c.Repaint();
    TCanvas& p = c.Picture().Canvas();
    const int W = c.Width(), H = c.Height(), S = 8;
    // The shadow colour fills the bottom and right faces, the shadow background fills the
    // uncovered corner, an outline is drawn in black, and the plate itself keeps the wind colour.
    EXPECT_EQ(p.Pixels(W - 3, 2), clBlue) << "free corner, top right";
    EXPECT_EQ(p.Pixels(W / 2, H - 3), clRed) << "bottom face";
    EXPECT_EQ(p.Pixels(W - 3, H / 2), clRed) << "right face";
    EXPECT_EQ(p.Pixels(W / 2, H - S), clBlack) << "outline";
    EXPECT_EQ(p.Pixels(0, H / 2), clBlack);
    EXPECT_EQ(p.Pixels(W - S, 5), clBlack);
    EXPECT_EQ(p.Pixels(5, 5), clGreen);
    // Near the bottom-left corner the box reaches diagonally to the corner,
    // the flying plate leaves it to the shadow background.
    EXPECT_EQ(p.Pixels(4, H - S + 2), st == ssBox ? clRed : clBlue) << st;
  }
  // With no shadow width set, the control's edge pixels show the wind colour directly.
  ChartOnForm f;
  f.chart->SetWindColor(clGreen);
  f.chart->Repaint();
  EXPECT_EQ(f.chart->Picture().Canvas().Pixels(0, 0), clGreen) << "no outline without shadow";
  EXPECT_EQ(f.chart->Picture().Canvas().Pixels(f.chart->Width() - 1, 5), clGreen);
}

// The first line goes to class 1 and the second to class 0. Hiding class 1 removes its line from
// the picture, but it remains stored and is counted by GetItemCount.
TEST(ChartPaint, HiddenClassesAreNotDrawnButKept) {
  PixelChart t;
  t.chart->SetDataColor(clRed);
  t.chart->SetClassDefault(1);
  t.chart->Line(10, 10, 50, 10);
  t.chart->SetClassDefault(0);
  t.chart->Line(10, 20, 50, 20);
  t.chart->SetClassVisib(1, false);
  t.chart->ShowGraf();
  EXPECT_EQ(t.Real(20, 10), clWhite);
  EXPECT_EQ(t.Real(20, 20), clRed);
  EXPECT_EQ(t.chart->GetItemCount(tkLine), 2);
  t.chart->SetClassVisib(1, true);
  t.chart->ShowGraf();
  EXPECT_EQ(t.Real(20, 10), clRed);
}

// The DrawTo appended after ShowGraf continues the polyline from (50, 10). ShowGrafNewOnly must
// draw just that segment on top of the existing picture.
TEST(ChartPaint, ShowGrafNewOnlyDrawsOnlyNewItemsFromThePreviousEnd) {
  PixelChart t;
  TRIdidi& c = *t.chart;
  c.SetDataColor(clRed);
  c.MoveTo(10, 10);
  c.DrawTo(50, 10);
  c.ShowGraf();
  c.DrawTo(50, 60);  // appended: continues from (50, 10)
  c.ShowGrafNewOnly();
  // The new segment starts at (50, 10), so its first pixel is red as well.
  EXPECT_EQ(t.Real(50, 30), clRed);
  EXPECT_EQ(t.Real(50, 10), clRed);
  EXPECT_EQ(t.Real(30, 35), clWhite) << "no line from the corner of the data area";
  // Recolouring old items and asking again draws nothing.
  c.NewColorOfClassItems(clBlue, 255);
  c.ShowGrafNewOnly();
  // Recoloured old items do not count as new, so they keep their red pixels until a full ShowGraf
  // redraws everything in blue.
  EXPECT_EQ(t.Real(30, 10), clRed);
  EXPECT_EQ(t.Real(50, 30), clRed);
  c.ShowGraf();
  EXPECT_EQ(t.Real(30, 10), clBlue);
}

// With the black-and-white flag set, ConstructDataBmp paints outlines and marks black and fills
// grey (0xC0C0C0), whatever their own colours are.
TEST(ChartPaint, BlackWhiteDrawsItemsBlackAndFillsGrey) {
  PixelChart t;
  t.chart->SetDataColor(clRed);
  t.chart->SetFillColor(clBlue);
  t.chart->Rectangle(10, 10, 30, 30);
  t.chart->MarkAt(100, 100, 9);
  t.chart->ShowGraf();
  TBitmap out(341, 253);
  out.Canvas().Brush().SetColor(clWhite);
  out.Canvas().FillRect({0, 0, 341, 253});
  t.chart->ConstructDataBmp(out.Canvas(), 0, 0, true, t.chart->GetFirstItemLL());
  // With zero offsets, real (x, y) lands on canvas (x, 252 - y). So (10, 242) is the rectangle
  // corner, (20, 232) its interior and (100, 152) the mark centre.
  EXPECT_EQ(out.Canvas().Pixels(10, 242), clBlack);
  EXPECT_EQ(out.Canvas().Pixels(20, 232), TColor{0xC0C0C0});
  EXPECT_EQ(out.Canvas().Pixels(100, 152), clBlack);
}

TEST(ChartPaint, OffsetsPlaceTheItemsOnAFullSizeCanvas) {
  PixelChart t;
  t.chart->SetDataColor(clRed);
  t.chart->MarkAt(100, 100, 0);
  t.chart->ShowGraf();
  TBitmap out(400, 300);
  // Offsets 50 and 16 shift the data-area origin, so real (100, 100) lands at (50 + 100, 16 + 252
  // - 100) = (150, 168).
  t.chart->ConstructDataBmp(out.Canvas(), 50, 16, false, t.chart->GetFirstItemLL());
  EXPECT_EQ(out.Canvas().Pixels(150, 168), clRed);
}

// The image is built pixel by pixel from the callback and saved under the system temporary
// directory; the full path is returned.
std::string WriteImage(const char* name, int w, int h, TColor (*colour)(int, int)) {
  TBitmap bmp(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp.Canvas().SetPixels(x, y, colour(x, y));
  auto path = std::filesystem::temp_directory_path() / name;
  bmp.SaveToFile(path.string());
  return path.string();
}

TEST(ChartPaint, BackgroundImageFillModes) {
  // Red depends on the column (10, 50, 90) and green on the row (20, 100), so each of the six
  // pixels has its own colour.
  std::string file = WriteImage("vrx-chart-test-bkg.bmp", 3, 2, [](int x, int y) -> TColor {
    return RGB(static_cast<uint8_t>(10 + 40 * x), static_cast<uint8_t>(20 + 80 * y), 200);
  });
  {
    PixelChart t;
    // IncludePath must be set before SetName, otherwise only the file name would be stored.
    t.chart->BackGroundImg().SetIncludePath(true);
    t.chart->BackGroundImg().SetName(file);
    t.chart->BackGroundImg().SetFillMode(bfTile);
    t.chart->Repaint();
    // Tiling repeats the image from the data-area origin, so data pixel (dx, dy) shows image pixel
    // (dx % 3, dy % 2). For example, (339, 251) shows image pixel (0, 1), which is RGB(10, 100,
    // 200).
    for (int dy = 0; dy < 6; ++dy)
      for (int dx = 0; dx < 9; ++dx)
        EXPECT_EQ(t.At(dx, dy), RGB(10 + 40 * (dx % 3), 20 + 80 * (dy % 2), 200)) << dx << dy;
    EXPECT_EQ(t.At(339, 251), RGB(10 + 40 * (339 % 3), 20 + 80 * (251 % 2), 200));
  }
  {
    PixelChart t;
    t.chart->BackGroundImg().SetIncludePath(true);
    t.chart->BackGroundImg().SetName(file);
    t.chart->BackGroundImg().SetFillMode(bfSimple);
    t.chart->Repaint();
    // In simple mode the image is drawn once at the top left, so (2, 1) is its last pixel and
    // everything beside it keeps the chart colour.
    EXPECT_EQ(t.At(2, 1), RGB(90, 100, 200));
    EXPECT_EQ(t.At(5, 5), clWhite) << "plain background beside the image";
  }
  {
    PixelChart t;
    t.chart->BackGroundImg().SetIncludePath(true);
    t.chart->BackGroundImg().SetName(file);
    t.chart->Repaint();  // stretched: the corners keep the corner colours
    EXPECT_EQ(t.At(1, 1), RGB(10, 20, 200));
    EXPECT_EQ(t.At(339, 251), RGB(90, 100, 200));
  }
  std::filesystem::remove(file);
  // A file that cannot be loaded clears the stored name, and the data area is painted as if no
  // image were set, with the black border still in place.
  PixelChart t;
  t.chart->BackGroundImg().SetIncludePath(true);
  t.chart->BackGroundImg().SetName("/nonexistent/dir/none.bmp");
  t.chart->Repaint();
  EXPECT_EQ(t.chart->BackGroundImg().Name(), "") << "a missing image is dropped";
  EXPECT_EQ(t.At(5, 5), clWhite);
  EXPECT_EQ(t.At(0, 5), clBlack);
}

// Without IncludePath, SetName keeps only the file name. Switching IncludePath off afterwards also
// strips a stored path.
TEST(ChartPaint, BackgroundNameKeepsOnlyTheFileUnlessPathIncluded) {
  TBakGndImg img;
  img.SetName("/a/b/c.bmp");
  EXPECT_EQ(img.Name(), "c.bmp");
  img.SetIncludePath(true);
  img.SetName("/a/b/c.bmp");
  EXPECT_EQ(img.Name(), "/a/b/c.bmp");
  img.SetIncludePath(false);
  EXPECT_EQ(img.Name(), "c.bmp");
}

TEST(ChartPaint, GridLinesAndPoints) {
  {
    PixelChart t;
    // Vertical grid lines fall on multiples of GridDx, here at real x 100 and 200, across the
    // whole height, and nothing is drawn between them.
    t.chart->SetGridStyle(gsVertLines);
    t.chart->SetGridColor(clRed);
    t.chart->SetGridDx(100);
    t.chart->Repaint();
    for (int y : {10, 100, 200}) {
      EXPECT_EQ(t.Real(100, y), clRed);
      EXPECT_EQ(t.Real(200, y), clRed);
      EXPECT_EQ(t.Real(150, y), clWhite);
    }
  }
  {
    PixelChart t;
    // Grid points are single pixels at each crossing of the x and y multiples; the neighbouring
    // pixels stay white.
    t.chart->SetGridStyle(gsPoints);
    t.chart->SetGridColor(clRed);
    t.chart->SetGridDx(100);
    t.chart->SetGridDy(50);
    t.chart->Repaint();
    EXPECT_EQ(t.Real(100, 50), clRed);
    EXPECT_EQ(t.Real(200, 150), clRed);
    EXPECT_EQ(t.Real(101, 50), clWhite);
    EXPECT_EQ(t.Real(100, 51), clWhite);
  }
}

// Random walks with many points per pixel column, broken up by moves and
// colour changes, must give the same pixels with and without reduction.
TEST(ChartPaint, ColumnReductionKeepsEveryPixel) {
  // Seeds 1 to 3 take small steps, giving many points per column. Seed 4 takes large steps, giving
  // long vertical jumps inside columns.
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    auto render = [&](bool reduce) {
      // The generator is reseeded inside the lambda, so the plain and the reduced render receive
      // identical point sequences.
      std::mt19937 rng(seed);
      std::normal_distribution<double> step(0, seed == 4 ? 40.0 : 1.5);
      std::uniform_real_distribution<double> u(0, 1);
      ChartOnForm f;
      f.chart->SetXLabelType(ftNoScales);
      f.chart->SetYLabelType(ftNoScales);
      f.chart->SetColumnReduction(reduce);
      // 40000 points over x 0..1 give about 117 points per pixel column. Values beyond ±80 are
      // halved, which keeps y near the ±60 range while still letting it leave the data area.
      f.chart->SetRange(0, -60, 1, 60);
      double y = 0;
      const int n = 40000;
      f.chart->MoveTo(0, 0);
      for (int i = 1; i <= n; ++i) {
        y += step(rng);
        if (y > 80 || y < -80) y *= 0.5;
        double x = static_cast<double>(i) / n;
        double c = u(rng);
        // About one point in 2000 becomes a move and about one in 2000 toggles the colour. These
        // breaks test that reduction never merges points across them.
        if (c < 0.0005) {
          f.chart->MoveTo(x, y);
        } else {
          if (c < 0.001) f.chart->SetDataColor(f.chart->DataColor() == clBlack ? clRed : clBlack);
          f.chart->DrawTo(x, y);
        }
      }
      f.chart->ShowGraf();
      TBitmap& b = f.chart->DataBitmap();
      std::vector<TColor> px;
      for (int yy = 0; yy < b.Height(); ++yy)
        for (int xx = 0; xx < b.Width(); ++xx) px.push_back(b.Canvas().Pixels(xx, yy));
      return px;
    };
    // The two data bitmaps are compared pixel by pixel, and any difference counts.
    std::vector<TColor> plain = render(false), reduced = render(true);
    ASSERT_EQ(plain.size(), reduced.size());
    size_t diff = 0;
    for (size_t i = 0; i < plain.size(); ++i) diff += plain[i] != reduced[i];
    EXPECT_EQ(diff, 0u) << "seed " << seed;
  }
}

// Runs in one pixel column that end the line, where the end pixel the line
// leaves out decides what the reduced points must do: every run of up to
// six points over four rows, and a few longer ones.
TEST(ChartPaint, ColumnReductionAtTheEndOfALine) {
  // Two longer hand-picked runs come first. Then every sequence of rows 0..3 with length 1 to 6 is
  // added, 5460 runs in all.
  std::vector<std::vector<int>> runs = {{1, 4, 2, 4, 0, 4, 3}, {4, 0, 2, 0, 4, 0, 0, 2}};
  for (int len = 1; len <= 6; ++len) {
    int count = 1;
    for (int i = 0; i < len; ++i) count *= 4;
    for (int code = 0; code < count; ++code) {
      std::vector<int> ys;
      // Each code is read as base-4 digits, lowest first; for example, code 6 with length 2 gives
      // the rows {2, 1}.
      for (int i = 0, c = code; i < len; ++i, c /= 4) ys.push_back(c % 4);
      runs.push_back(ys);
    }
  }
  // Both charts are reused for every run. The reduced one keeps its default setting, while the
  // plain one has reduction switched off.
  PixelChart reduced, plain;
  plain.chart->SetColumnReduction(false);
  auto render = [](PixelChart& t, const std::vector<int>& ys) {
    t.chart->ClearGraf();
    t.chart->SetDataColor(clRed);
    // The segment from x 90 leads into the run, and x advances by only 0.1 per point to keep the
    // run packed near column 100. The final MoveTo ends the line, so the last run point is the end
    // pixel the polyline leaves out.
    t.chart->MoveTo(90, 100);
    for (size_t i = 0; i < ys.size(); ++i) t.chart->DrawTo(100 + 0.1 * i, 100 + ys[i]);
    t.chart->MoveTo(0, 0);
    t.chart->ShowGraf();
    std::string col;
    // Column 100 from real y 90 to 110 is encoded as '#' for red and '.' otherwise, so a failure
    // shows which rows differ.
    for (int y = 90; y <= 110; ++y) col += t.Real(100, y) == clRed ? '#' : '.';
    return col;
  };
  for (const auto& ys : runs) {
    std::string name;
    for (int y : ys) name += std::to_string(y);
    // The run's digits name it, and ASSERT stops at the first differing run.
    ASSERT_EQ(render(reduced, ys), render(plain, ys)) << name;
  }
}

}  // namespace
}  // namespace vrx::chart
