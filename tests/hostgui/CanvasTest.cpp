/*
 * Tests TCanvas drawing on TBitmap, TMetafile recording and picture files by drawing on small
 * bitmaps and inspecting their pixels. Sheet supplies the 20 by 20 drawing surface with Count and
 * Extent to measure what was drawn; tests that want a fill set the brush colour, and the red, blue
 * and yellow fills show that doing so turns the fill back on after the sheet's clear brush. The
 * rules checked are exclusive right and bottom edges, clipping, logical-to-device mapping,
 * antialiasing that leaves straight edges and xor exact, and file formats chosen by extension.
 * TempDir gives the file tests a directory under the temp path that is removed afterwards.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/Faults.h"
#include "vrx/host/Graphics.h"

namespace vrx {
namespace {

// A white bitmap with a black one-pixel pen and a clear brush.
struct Sheet {
  // bmp must stay declared before c: members are initialised in declaration order, and c binds to
  // the canvas that bmp returns.
  TBitmap bmp{20, 20};
  TCanvas& c = bmp.Canvas();
  // Fills every pixel white with the brush, then clears the brush so shapes drawn later leave
  // their interiors white.
  Sheet() {
    c.Brush().SetColor(clWhite);
    c.FillRect({0, 0, 20, 20});
    c.Brush().SetStyle(bsClear);
  }
  int Count(TColor color) {
    int n = 0;
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x) n += c.Pixels(x, y) == color;
    return n;
  }
  // Bounding box of every pixel of the colour, with right and bottom one past the last pixel; it
  // starts inverted at {1000, 1000, -1, -1}, and that is what comes back when no pixel matches.
  TRect Extent(TColor color) {
    TRect r{1000, 1000, -1, -1};
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x)
        if (c.Pixels(x, y) == color)
          r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
               std::max(r.Bottom, y + 1)};
    return r;
  }
};

TEST(Canvas, LineToLeavesOutTheEndPixel) {
  Sheet s;
  // The segment from (2, 3) to (9, 3) sets x = 2 through 8, seven pixels, so the extent's
  // exclusive right edge 9 is the end point itself.
  s.c.MoveTo(2, 3);
  s.c.LineTo(9, 3);
  EXPECT_EQ(s.Extent(clBlack), (TRect{2, 3, 9, 4}));
  EXPECT_EQ(s.c.PenPos(), Point(9, 3));
  s.c.LineTo(9, 10);  // continues: the corner pixel is drawn once, by this segment
  // The second segment sets (9, 3) through (9, 9), seven more pixels, none shared with the first.
  EXPECT_EQ(s.Count(clBlack), 7 + 7);
  EXPECT_EQ(s.c.Pixels(9, 10), clWhite);
}

TEST(Canvas, RectangleAndEllipseCoverRightAndBottomExclusive) {
  Sheet s;
  s.c.Brush().SetColor(clRed);
  // The outline covers x 2 to 11 and y 3 to 8; the fill lies one pixel inside it, x 3 to 10 and y
  // 4 to 7.
  s.c.Rectangle(2, 3, 12, 9);
  EXPECT_EQ(s.Extent(clBlack), (TRect{2, 3, 12, 9}));
  EXPECT_EQ(s.Extent(clRed), (TRect{3, 4, 11, 8}));

  Sheet e;
  e.c.Brush().SetColor(clRed);
  e.c.Ellipse(2, 3, 12, 9);
  EXPECT_EQ(e.Extent(clBlack), (TRect{2, 3, 12, 9}));
  EXPECT_GT(e.Count(clRed), 10);
  EXPECT_EQ(e.c.Pixels(2, 3), clWhite);  // corners stay outside the ellipse
}

TEST(Canvas, PolygonFillsAndOutlines) {
  Sheet s;
  s.c.Brush().SetColor(clBlue);
  // (1, 8) lies on the left edge and takes the pen; (8, 8) is inside and takes the blue brush.
  s.c.Polygon({{1, 1}, {15, 1}, {15, 15}, {1, 15}});
  EXPECT_EQ(s.c.Pixels(8, 8), clBlue);
  EXPECT_EQ(s.c.Pixels(1, 8), clBlack);
  EXPECT_EQ(s.c.Pixels(17, 8), clWhite);
}

// Coordinates near the ends of the integer range: only the visible part
// costs anything, so these return at once.
TEST(Canvas, ShapesReachingFarOutsideDrawTheirVisiblePart) {
  Sheet s;
  s.c.Brush().SetColor(clBlue);
  // The x spread of 4000000000 exceeds the int32_t range, yet at y = 10 the triangle's edges lie
  // near x = ±1000000000, so (10, 10) must come out filled, while the apex at y = 15 leaves (10,
  // 17) outside.
  s.c.Polygon({{-2000000000, 5}, {2000000000, 5}, {0, 15}});
  EXPECT_EQ(s.c.Pixels(10, 10), clBlue);
  EXPECT_EQ(s.c.Pixels(10, 17), clWhite);
  s.c.MoveTo(-2000000000, 2);
  s.c.LineTo(2000000000, 2);
  EXPECT_EQ(s.c.Pixels(10, 2), clBlack);
}

TEST(Canvas, OutlinePolygonsSetEveryVertex) {
  // Outlines with a clear brush, including the triangle whose last vertex
  // used to stay unset and a concave shape.
  const std::vector<std::vector<TPoint>> shapes = {
      {{4, 13}, {8, 6}, {12, 13}},
      {{4, 6}, {8, 13}, {12, 6}},
      {{2, 2}, {17, 2}, {10, 9}, {17, 17}, {2, 17}},
  };
  for (const auto& pts : shapes) {
    Sheet s;
    s.c.Polygon(pts);
    // Every vertex must carry the pen colour, and the outline's horizontal extent must run exactly
    // from the leftmost to the rightmost vertex.
    for (TPoint p : pts) EXPECT_EQ(s.c.Pixels(p.X, p.Y), clBlack) << p.X << "," << p.Y;
    TRect ext = s.Extent(clBlack);
    int l = 99, r = -1;
    for (TPoint p : pts) l = std::min(l, p.X), r = std::max(r, p.X);
    EXPECT_EQ(ext.Left, l);
    EXPECT_EQ(ext.Right, r + 1);
  }
  // Drawn twice in xor mode with a fill, every pixel comes back: the fill
  // and the outline never touch a pixel twice.
  Sheet s;
  s.c.Pen().SetMode(pmXor);
  s.c.Pen().SetColor(clRed);
  s.c.Brush().SetColor(clBlue);
  s.c.Polygon(shapes[2]);
  // Of the 20 × 20 = 400 pixels, some but not all differ from white after the first polygon; after
  // the second every pixel is white again.
  EXPECT_GT(s.Count(clWhite), 0);
  EXPECT_LT(s.Count(clWhite), 400);
  s.c.Polygon(shapes[2]);
  EXPECT_EQ(s.Count(clWhite), 400);
}

TEST(Canvas, XorDrawnTwiceRestores) {
  Sheet s;
  s.c.Brush().SetColor(clYellow);
  s.c.Ellipse(0, 0, 20, 20);  // something under the rubber band
  // before is a copy of the sheet made with Draw and serves as the reference for every pixel.
  TBitmap before(20, 20);
  before.Canvas().Draw(0, 0, s.bmp);
  s.c.Pen().SetMode(pmXor);
  s.c.Pen().SetColor(clWhite);
  s.c.Brush().SetStyle(bsClear);
  for (int round = 0; round < 2; ++round) {
    s.c.Rectangle(3, 4, 17, 15);
    s.c.MoveTo(0, 19);
    s.c.LineTo(19, 0);
    s.c.Ellipse(5, 5, 14, 12);
    // Only after the first round must the rectangle's corner (3, 4) differ; the second round xors
    // the same shapes again and must undo them.
    if (round == 0) {
      EXPECT_NE(s.c.Pixels(3, 4), before.Canvas().Pixels(3, 4));
    }
  }
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(s.c.Pixels(x, y), before.Canvas().Pixels(x, y)) << x << "," << y;
}

// Pixels that are neither of the two colours drawn with.
static int Intermediate(Sheet& s, TColor a, TColor b) {
  // Total minus the two colour counts; the two colours must differ, or pixels would be subtracted
  // twice.
  return s.bmp.Width() * s.bmp.Height() - s.Count(a) - s.Count(b);
}

TEST(Canvas, AntialiasSmoothsSlantedEdgesOnly) {
  // Every check runs with antialiasing off and on: off must give only pure black and white, on
  // must give blended pixels on slanted lines, curves and text.
  for (bool aa : {false, true}) {
    SCOPED_TRACE(aa);
    Sheet diag;
    diag.c.SetAntialias(aa);
    diag.c.MoveTo(1, 2);
    diag.c.LineTo(18, 11);
    EXPECT_EQ(Intermediate(diag, clBlack, clWhite) > 0, aa);

    Sheet curve;
    curve.c.SetAntialias(aa);
    curve.c.Ellipse(2, 2, 18, 16);
    curve.c.Polygon({{1, 18}, {10, 1}, {18, 18}});
    EXPECT_EQ(Intermediate(curve, clBlack, clWhite) > 0, aa);

    Sheet text;
    text.c.SetAntialias(aa);
    text.c.Font().SetHeight(-14);
    text.c.TextOut(1, 1, "&Os");
    EXPECT_GT(text.Count(clBlack), 0);
    EXPECT_EQ(Intermediate(text, clBlack, clWhite) > 0, aa);

    // Straight lines and boxes keep their exact pixels, so grids, frames and
    // ticks do not blur or move.
    Sheet straight;
    straight.c.SetAntialias(aa);
    straight.c.MoveTo(2, 5);
    straight.c.LineTo(17, 5);
    straight.c.MoveTo(9, 7);
    straight.c.LineTo(9, 19);
    straight.c.Rectangle(11, 8, 18, 15);
    EXPECT_EQ(Intermediate(straight, clBlack, clWhite), 0);
    // 15 pixels from x 2 to 16, 12 from y 7 to 18, and the 7 × 7 rectangle outline of 2·7 + 2·5 =
    // 24; the three do not overlap.
    EXPECT_EQ(straight.Count(clBlack), 15 + 12 + 24);
    EXPECT_EQ(straight.c.Pixels(2, 5), clBlack);
    EXPECT_EQ(straight.c.Pixels(16, 5), clBlack);
    EXPECT_EQ(straight.c.Pixels(9, 18), clBlack);
  }
}

// Antialiasing is on, yet xoring each shape twice must restore the picture pixel for pixel, so xor
// drawing does not blend partial coverage.
TEST(Canvas, AntialiasLeavesXorExact) {
  Sheet s;
  s.c.Brush().SetColor(clYellow);
  s.c.Ellipse(0, 0, 20, 20);
  TBitmap before(20, 20);
  before.Canvas().Draw(0, 0, s.bmp);
  s.c.SetAntialias(true);
  s.c.Pen().SetMode(pmXor);
  s.c.Pen().SetColor(clWhite);
  s.c.Brush().SetStyle(bsClear);
  for (int round = 0; round < 2; ++round) {
    s.c.MoveTo(0, 19);
    s.c.LineTo(19, 3);
    s.c.Ellipse(5, 5, 14, 12);
    s.c.Polygon({{2, 2}, {17, 6}, {8, 17}});
  }
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(s.c.Pixels(x, y), before.Canvas().Pixels(x, y)) << x << "," << y;
}

TEST(Canvas, PenStylesLeaveGapsAndClearDrawsNothing) {
  // Each dashed style must set more than 40 and fewer than 180 of the line's 200 pixels, which
  // rules out both a solid line and no line.
  for (TPenStyle style : {psDash, psDot, psDashDot, psDashDotDot}) {
    TBitmap bmp(200, 3);
    bmp.Canvas().Pen().SetStyle(style);
    bmp.Canvas().MoveTo(0, 1);
    bmp.Canvas().LineTo(200, 1);
    int black = 0;
    for (int x = 0; x < 200; ++x) black += bmp.Canvas().Pixels(x, 1) == clBlack;
    EXPECT_GT(black, 40) << style;
    EXPECT_LT(black, 180) << style;
  }
  Sheet s;
  s.c.Pen().SetStyle(psClear);
  s.c.MoveTo(0, 0);
  s.c.LineTo(19, 19);
  EXPECT_EQ(s.Count(clBlack), 0);
}

TEST(Canvas, PixelsReadWriteAndIgnoreOutside) {
  Sheet s;
  s.c.SetPixels(4, 5, clTeal);
  EXPECT_EQ(s.c.Pixels(4, 5), clTeal);
  // Writes outside the 20 × 20 bitmap are dropped, and a read outside returns clNone.
  s.c.SetPixels(-1, 5, clRed);
  s.c.SetPixels(20, 5, clRed);
  EXPECT_EQ(s.Count(clRed), 0);
  EXPECT_EQ(s.c.Pixels(25, 25), clNone);
  s.c.SetPixels(0, 0, clBtnFace);  // system colours resolve on writing
  EXPECT_EQ(s.c.Pixels(0, 0), ColorToRGB(clBtnFace));
}

TEST(Canvas, CopyRectAndStretchDrawScale) {
  // The fresh source bitmap is white; its left two columns become red.
  TBitmap src(4, 4);
  src.Canvas().Brush().SetColor(clRed);
  src.Canvas().FillRect({0, 0, 2, 4});
  Sheet s;
  s.c.CopyRect({10, 10, 18, 18}, src.Canvas(), {0, 0, 4, 4});  // 2x enlargement
  // Red source columns 0 and 1 double to destination columns 10 through 13.
  EXPECT_EQ(s.Extent(clRed), (TRect{10, 10, 14, 18}));
  Sheet t;
  // StretchDraw maps the whole 4 × 4 source onto 8 × 2, doubling x and halving y, so red covers x
  // 0 to 3.
  t.c.StretchDraw({0, 0, 8, 2}, src);
  EXPECT_EQ(t.Extent(clRed), (TRect{0, 0, 4, 2}));
}

TEST(Canvas, ClipRectConfinesDrawing) {
  Sheet s;
  // Both the fill and the line stop at the clip rectangle, and SetPixels outside it writes
  // nothing.
  s.c.SetClipRect({5, 5, 10, 10});
  s.c.Brush().SetColor(clGreen);
  s.c.FillRect({0, 0, 20, 20});
  s.c.MoveTo(0, 7);
  s.c.LineTo(20, 7);
  EXPECT_EQ(s.Extent(clGreen), (TRect{5, 5, 10, 10}));
  EXPECT_EQ(s.Extent(clBlack), (TRect{5, 7, 10, 8}));
  s.c.SetPixels(1, 1, clRed);
  EXPECT_EQ(s.Count(clRed), 0);
}

TEST(Canvas, MappingScalesLogicalToDevice) {
  Sheet s;
  // Window extent 100 over viewport extent 10 divides logical coordinates by 10, then the origin
  // adds 5: logical 0 to 50 lands on device 5 to 10.
  s.c.SetWindowExt(100, 100);
  s.c.SetViewportExt(10, 10);
  s.c.SetViewportOrg(5, 5);
  s.c.Brush().SetColor(clMaroon);
  s.c.FillRect({0, 0, 50, 50});
  EXPECT_EQ(s.c.Pixels(10, 10), clMaroon);  // pixel access is logical too: (6, 6)
  // After ResetMapping the pixel reads in Extent are device coordinates again.
  s.c.ResetMapping();
  EXPECT_EQ(s.Extent(clMaroon), (TRect{5, 5, 10, 10}));
}

TEST(Canvas, TextMetricsFollowTheFont) {
  Sheet s;
  // Measures follow the current font: a larger size widens the same text and empty text is 0 wide;
  // the ink of TextOut at (1, 1) must not start above or left of that point.
  int w = s.c.TextWidth("Hello"), h = s.c.TextHeight("Hello");
  EXPECT_GT(w, 10);
  EXPECT_GT(h, 8);
  s.c.Font().SetSize(20);
  EXPECT_GT(s.c.TextWidth("Hello"), w);
  EXPECT_EQ(s.c.TextWidth(""), 0);
  s.c.Font().SetColor(clBlack);
  s.c.TextOut(1, 1, "W");
  TRect ink = s.Extent(clBlack);
  EXPECT_GE(ink.Left, 1);
  EXPECT_GE(ink.Top, 1);
}

class TempDir : public ::testing::Test {
 protected:
  // The name uses the process id, so every test of this fixture in one run shares the path; SetUp
  // creates it and TearDown removes it with its content.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vrx_canvas_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(TempDir, BmpAndPngRoundTrip) {
  TBitmap bmp(7, 5);
  bmp.Canvas().SetPixels(3, 2, RGB(10, 200, 30));
  bmp.Canvas().SetPixels(6, 4, clNavy);
  for (const char* ext : {".bmp", ".png"}) {
    std::string file = (dir / (std::string("pic") + ext)).string();
    bmp.SaveToFile(file);
    TBitmap back;
    back.LoadFromFile(file);
    ASSERT_EQ(back.Width(), 7);
    ASSERT_EQ(back.Height(), 5);
    EXPECT_EQ(back.Canvas().Pixels(3, 2), RGB(10, 200, 30)) << ext;
    EXPECT_EQ(back.Canvas().Pixels(6, 4), clNavy) << ext;
    // Only two pixels were set, so (0, 0) reading back white shows that a new bitmap starts white
    // and both formats keep it.
    EXPECT_EQ(back.Canvas().Pixels(0, 0), clWhite) << ext;
  }
  // PNG files are compressed: a plain picture takes a small part of its
  // pixels' bytes, and reads back exactly.
  TBitmap plain(500, 300);
  plain.Canvas().Brush().SetColor(clWhite);
  plain.Canvas().FillRect({0, 0, 500, 300});
  plain.Canvas().Pen().SetColor(clNavy);
  plain.Canvas().Polyline({{10, 10}, {490, 290}, {490, 10}});
  const std::string png = (dir / "plain.png").string();
  plain.SaveToFile(png);
  // 500 × 300 / 20 = 7500 bytes, a twentieth of the pixel count.
  EXPECT_LT(std::filesystem::file_size(png), 500u * 300 / 20);
  TBitmap plainBack;
  plainBack.LoadFromFile(png);
  // The reloaded picture's SaveToBytes must equal the original's, so nothing was lost in the PNG
  // round trip.
  EXPECT_EQ(plainBack.SaveToBytes(), plain.SaveToBytes());
  // At pixel ratio 2 the file holds every device pixel and says they are
  // twice as dense (pixels per metre: PNG's pHYs chunk, the BMP header).
  auto density = [](const std::string& file) -> int64_t {
    std::ifstream in(file, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto byte = [&](size_t i) { return int64_t{static_cast<unsigned char>(b.at(i))}; };
    if (b.compare(0, 2, "BM") == 0)
      return byte(38) | byte(39) << 8 | byte(40) << 16 | byte(41) << 24;
    const size_t at = b.find("pHYs");
    if (at == std::string::npos) return 0;
    return byte(at + 4) << 24 | byte(at + 5) << 16 | byte(at + 6) << 8 | byte(at + 7);
  };
  for (const char* ext : {".png", ".bmp"}) {
    TBitmap sharp(40, 30);
    // A 40 × 30 bitmap at ratio 2 reloads 80 pixels wide, and its density must be twice that of
    // the ratio-1 file, within 2 for rounding.
    sharp.SetPixelRatio(2);
    const std::string two = (dir / (std::string("sharp") + ext)).string(),
                      one = (dir / (std::string("plain") + ext)).string();
    sharp.SaveToFile(two);
    bmp.SaveToFile(one);
    TBitmap back;
    back.LoadFromFile(two);
    EXPECT_EQ(back.Width(), 80) << ext;
    EXPECT_GT(density(one), 3000) << ext;
    EXPECT_NEAR(density(two), 2 * density(one), 2) << ext;
  }
  // A name whose extension promises a format that is not written is refused
  // with the file and the reason, and nothing is written.
  for (const char* name : {"x.pdf", "x.svg", "noext"}) {
    std::string file = (dir / name).string();
    try {
      bmp.SaveToFile(file);
      ADD_FAILURE() << name;
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(".png"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(file)) << name;
  }
  // The upper-case .JPEG extension is accepted and loads back with its width.
  std::string jpeg = (dir / "pic.JPEG").string();
  bmp.SaveToFile(jpeg);
  TBitmap fromJpeg;
  fromJpeg.LoadFromFile(jpeg);
  EXPECT_EQ(fromJpeg.Width(), 7);
  TBitmap none;
  EXPECT_THROW(none.LoadFromFile((dir / "missing.png").string()), EInOutError);
  // LoadFromBytes reports undecodable data by returning false, while LoadFromFile on an absent
  // path throws.
  EXPECT_FALSE(none.LoadFromBytes({1, 2, 3}));
}

// Names that are not UTF-8 are bytes like any other; a failed write is an
// error and keeps the old picture.
TEST_F(TempDir, PicturesKeepTheirNameBytesAndFailedSavesKeepTheOldFile) {
  TBitmap bmp(300, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) bmp.Canvas().SetPixels(x, y, RGB(x & 255, y, (x * y) & 255));
  // One name holds the bytes 0xFF 0xFE, which are not UTF-8, the other an é in UTF-8; each file
  // must exist under exactly those bytes and load back.
  for (const std::string name : {"bad\xff\xfe.png", "caf\xc3\xa9.bmp"}) {
    SCOPED_TRACE(name);
    const std::string file = (dir / name).string();
    bmp.SaveToFile(file);
    ASSERT_TRUE(std::filesystem::exists(dir / name));
    TBitmap back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.Width(), 300);
    EXPECT_EQ(back.Canvas().Pixels(299, 199), bmp.Canvas().Pixels(299, 199));
  }
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 2u);  // no name with replacement characters beside them

  const std::string file = (dir / "bad\xff\xfe.png").string();
  const std::string old = vrx::testing::FileBytes(file);
  TMetafile mf;
  mf.SetWidth(300);
  mf.SetHeight(200);
  {
    TMetafileCanvas c(mf);
    for (int i = 0; i < 400; ++i) c.Rectangle(i % 290, i % 190, i % 290 + 9, i % 190 + 9);
  }
  const std::string svg = (dir / "new.svg").string();
  // Both saves run inside WithFileSizeLimit with 4096; afterwards the old PNG's bytes must be
  // unchanged and new.svg must not exist.
  EXPECT_EQ(vrx::testing::WithFileSizeLimit(4096,
                                            [&] {
                                              bmp.SaveToFile(file);
                                              return true;
                                            }),
            2);
  EXPECT_EQ(vrx::testing::WithFileSizeLimit(4096,
                                            [&] {
                                              mf.SaveToFile(svg);
                                              return true;
                                            }),
            2);
  EXPECT_EQ(vrx::testing::FileBytes(file), old);
  EXPECT_FALSE(std::filesystem::exists(dir / "new.svg"));
  // Writing to /dev/full and loading a directory both raise EInOutError.
  EXPECT_THROW(bmp.SaveToFile("/dev/full"), EInOutError);
  TBitmap none;
  EXPECT_THROW(none.LoadFromFile(dir.string()), EInOutError);
}

TEST(Metafile, RecordsAndReplaysOntoRasterScaled) {
  TMetafile mf;
  mf.SetWidth(10);
  mf.SetHeight(10);
  {
    TMetafileCanvas mc(mf);
    mc.Brush().SetColor(clRed);
    mc.Pen().SetStyle(psClear);
    mc.Rectangle(0, 0, 5, 10);
  }
  EXPECT_EQ(mf.RecordCount(), 1);
  Sheet s;
  s.c.StretchDraw({0, 0, 20, 20}, mf);
  EXPECT_EQ(s.Extent(clRed), (TRect{0, 0, 10, 20}));
}

TEST(Metafile, SizeDefaultsToTheDrawingAndSvgIsXml) {
  TMetafile mf;
  {
    TMetafileCanvas mc(mf);
    mc.MoveTo(0, 0);
    mc.LineTo(30, 12);
    mc.TextOut(2, 2, "a < b & c");
  }
  EXPECT_GE(mf.Width(), 30);
  EXPECT_GE(mf.Height(), 12);
  std::string svg = mf.SaveToSvg();
  QXmlStreamReader xml(QByteArray::fromStdString(svg));
  bool sawSvg = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QStringLiteral("svg")) sawSvg = true;
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_TRUE(sawSvg);
}

}  // namespace
}  // namespace vrx
