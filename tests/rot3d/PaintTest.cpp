// Pixels of the painted 3D view: box faces and edges, axes, data points and
// marks, clamping, black-and-white output and the frame styles; and that the
// fast bitmap path sets exactly the pixels of the plain canvas calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "Rot3DTestUtil.h"

namespace vrx::rot3d {
namespace {

using testing::ViewOnForm;

TPoint Pixel(const TRot3D& v, int32_t x, int32_t y, int32_t z) {
  int64_t sx, sy;
  v.Project(x, y, z, sx, sy);
  return {static_cast<int32_t>(sx), static_cast<int32_t>(sy)};
}

TColor At(TRot3D& v, TPoint p) {
  return v.Bitmap().Canvas().Pixels(p.X, p.Y);
}

// A plain picture: no box, no axes, no frame; one model unit per 1.25 pixels
// with the view straight on (model x right, y down).
struct PlainView : ViewOnForm {
  PlainView() {
    view->SetBoundBoxStyle(bbNone);
    view->SetShowAxes(false);
    view->SetFrameStyle(fsNone);
    view->SetViewAngles(0, 0, 0);
    view->SetMagnification(5);
    view->SetAutoScale(false);
    view->SetAutoOrigin(false);
    view->SetScaleFactors(0.8, 0.8, 0.8);  // real units are pixels
  }
};

TEST(Rot3DPaint, DefaultBoxShowsThreeShadedFaces) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  v.SetShowAxes(false);
  v.Paint();
  // Near corner 4: faces y = -h, x = +h and z = -h.
  EXPECT_EQ(At(v, Pixel(v, 0, -400, 0)), 0xDCDCDCu);
  EXPECT_EQ(At(v, Pixel(v, 400, 0, 0)), 0xE0E0E0u);
  EXPECT_EQ(At(v, Pixel(v, 0, 0, -400)), 0xD0D0D0u);
  EXPECT_EQ(At(v, Pixel(v, 400, -400, -400)), 0x404040u) << "near corner: front edges";
  EXPECT_EQ(At(v, Pixel(v, -400, 400, 400)), 0xB0B0B0u) << "far corner: hidden edges";
  EXPECT_EQ(At(v, {5, 5}), clWhite);
  // The picture goes to the control.
  EXPECT_EQ(v.Picture().Canvas().Pixels(0, 0), v.Bitmap().Canvas().Pixels(0, 0));
  TPoint p = Pixel(v, 0, -400, 0);
  EXPECT_EQ(v.Picture().Canvas().Pixels(p.X, p.Y), 0xDCDCDCu);

  // A frame box is outlined only; the edges stay.
  v.SetBoundBoxStyle(bbFrame);
  EXPECT_EQ(At(v, Pixel(v, 0, -400, 0)), clWhite);
  EXPECT_EQ(At(v, Pixel(v, 400, -400, -400)), 0x404040u);
  EXPECT_EQ(At(v, Pixel(v, -400, 400, 400)), 0xB0B0B0u);
  v.SetBoundBoxStyle(bbNone);
  EXPECT_EQ(At(v, Pixel(v, 400, -400, -400)), clWhite);
  EXPECT_EQ(At(v, Pixel(v, -400, 400, 400)), clWhite);
}

TEST(Rot3DPaint, FaceShadesRunPerChannelEvenDownwards) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  v.SetShowAxes(false);
  // High below Low in every channel: a plain 32-bit difference would borrow
  // across channels and overflow them.
  v.SetColorCubeFaceLow(0xEEEEEE);
  v.SetColorCubeFaceHigh(0xC0C0C0);
  // Shade 122: 0xEE - 46 * 122 / 200 = 238 - 28.
  EXPECT_EQ(At(v, Pixel(v, 0, -400, 0)), 0xD2D2D2u);
  v.SetColorCubeFaceLow(0x0000FF);
  v.SetColorCubeFaceHigh(0xFF0000);  // red fades out as blue comes in
  EXPECT_EQ(At(v, Pixel(v, 400, 0, 0)), RGB(255 - 255 * 141 / 200, 0, 255 * 141 / 200));
  // System colours are resolved before they are mixed.
  v.SetColorCubeFaceLow(clBtnFace);
  v.SetColorCubeFaceHigh(clBtnFace);
  EXPECT_EQ(At(v, Pixel(v, 0, 0, -400)), ColorToRGB(clBtnFace));
}

TEST(Rot3DPaint, AxesInsideAndOutsideTheBox) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  v.SetBoundBoxStyle(bbNone);
  v.SetFrameStyle(fsNone);
  v.SetViewAngles(0, 0, 0);  // x axis right, y axis down; 1/6 pixel per unit
  // x: (225, 150) .. (291, 150) hidden, .. (375, 150) frame colour.
  EXPECT_EQ(At(v, {250, 150}), 0xB0B0B0u);
  EXPECT_EQ(At(v, {300, 150}), 0x404040u);
  EXPECT_EQ(At(v, {374, 150}), 0x404040u);
  EXPECT_EQ(At(v, {376, 150}), clWhite);
  EXPECT_EQ(At(v, {225, 200}), 0xB0B0B0u);
  EXPECT_EQ(At(v, {225, 250}), 0x404040u);
  // Axis names centred at AxSize + 50: a glyph of "X" near (383, 150).
  int inked = 0;
  for (int y = 140; y < 160; ++y)
    for (int x = 376; x < 392; ++x) inked += At(v, {x, y}) == clBlack;
  EXPECT_GT(inked, 5);
  // An axis shorter than the half box is all in the hidden-line colour.
  v.SetAxSize(300);
  EXPECT_EQ(At(v, {270, 150}), 0xB0B0B0u);
  EXPECT_EQ(At(v, {276, 150}), clWhite);
  v.SetShowAxes(false);
  EXPECT_EQ(At(v, {250, 150}), clWhite);
}

TEST(Rot3DPaint, SinglePointLandsOnTheCentre) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  v.SetBoundBoxStyle(bbNone);
  v.SetShowAxes(false);
  v.SetDataCol(clRed);
  v.MarkAt(12.5, -3, 1e6, 7);  // filled square, k = 1
  v.MakeVisible();
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(At(v, {225 + dx, 150 + dy}), clRed);
  EXPECT_EQ(At(v, {227, 150}), clWhite);
  EXPECT_EQ(At(v, {225, 152}), clWhite);
}

TEST(Rot3DPaint, MarkSymbolsSetTheirPixels) {
  struct Case {
    uint8_t type;
    std::vector<TPoint> set, clear;
  };
  const Case cases[] = {
      {0, {{0, 0}}, {{1, 0}, {0, 1}, {-1, -1}}},
      {29, {{0, 0}}, {{1, 0}, {0, -1}}},
      {1, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}, {{2, 0}, {0, 2}, {1, 1}}},
      {3, {{-3, 0}, {3, 0}, {0, 3}}, {{4, 0}, {0, 4}}},
      {5, {{-2, -2}, {2, 2}, {-2, 2}, {2, -2}}, {{0, 1}, {3, 3}}},
      {9, {{-3, -3}, {3, 3}, {0, 0}}, {{4, 0}, {-4, 0}}},
      {11, {{-2, -2}, {2, 2}, {-2, 2}}, {{0, 0}, {3, 0}}},
      {17, {{-3, 0}, {3, 0}, {0, -3}}, {{0, 0}}},
      {18, {{-3, -3}, {0, 0}, {3, 3}, {1, 1}}, {{1, 0}, {0, 1}, {-3, -2}}},
      {19, {{-3, 0}, {0, 3}, {3, 0}, {0, -3}}, {{0, 0}}},
      {20, {{0, 0}, {-2, 2}, {2, 2}}, {{0, 1}, {0, -1}}},
      {22, {{0, 0}, {-2, -2}, {2, -2}}, {{0, 1}}},
      {24, {{0, 0}, {-3, 0}, {3, 0}, {0, 3}}, {{-3, -3}, {4, 0}}},
  };
  for (const Case& c : cases) {
    PlainView t;
    TRot3D& v = *t.view;
    v.SetDataCol(clBlue);
    v.MarkAt(0, 0, 0, c.type);
    v.MakeVisible();
    for (TPoint d : c.set) EXPECT_EQ(At(v, {225 + d.X, 150 + d.Y}), clBlue) << int(c.type);
    for (TPoint d : c.clear) EXPECT_EQ(At(v, {225 + d.X, 150 + d.Y}), clWhite) << int(c.type);
  }
}

TEST(Rot3DPaint, CharacterMarksAreCentredOnTheirPoint) {
  PlainView t;
  TRot3D& v = *t.view;
  v.SetTextMarkSize(20);
  v.SetDataCol(clRed);
  v.MarkAt(0, 0, 0, 'A');
  v.MakeVisible();
  int left = 450, right = -1, top = 300, bottom = -1;
  for (int y = 100; y < 200; ++y)
    for (int x = 175; x < 275; ++x)
      if (At(v, {x, y}) == clRed) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, left);
  EXPECT_GT(right - left, 10) << "a 20-point letter";
  EXPECT_NEAR((left + right) / 2.0, 225, 2);
  EXPECT_NEAR((top + bottom) / 2.0, 150, 4);
}

TEST(Rot3DPaint, FarPointsAreClampedAndLinesHeadForThem) {
  PlainView t;
  TRot3D& v = *t.view;
  v.SetScaleFactors(1e15, 1e15, 1e15);
  v.SetDataCol(clGreen);
  v.Moveto(0, 0, 0);
  v.Drawto(1, 0, 0);  // model x far beyond 2^31: clamped to 2^31 - 1, then to 30000 px
  v.MakeVisible();
  for (int x = 225; x < 450; ++x) ASSERT_EQ(At(v, {x, 150}), clGreen) << x;
  EXPECT_EQ(At(v, {224, 150}), clWhite);
  EXPECT_EQ(At(v, {300, 151}), clWhite);
}

TEST(Rot3DPaint, BlackAndWhiteDrawsDataBlackOnWhite) {
  PlainView t;
  TRot3D& v = *t.view;
  v.SetColorIdidi(clYellow);
  v.SetBoundBoxStyle(bbFaces);
  v.SetViewAngles(60, 45, 15);
  v.SetMagnification(0.5);  // the box well inside the view
  v.SetDataCol(clRed);
  v.MarkAt(0, 0, 0, 9);
  v.MakeVisible();
  EXPECT_EQ(At(v, {5, 5}), clYellow);
  EXPECT_EQ(At(v, {225, 150}), clRed);
  TBitmap out(v.Width(), v.Height());
  v.InitGraf(out.Canvas(), true);
  v.ConstructDataBmp(out.Canvas(), true);
  EXPECT_EQ(out.Canvas().Pixels(5, 5), clWhite);
  EXPECT_EQ(out.Canvas().Pixels(225, 150), clBlack);
  // The box keeps its colours.
  TPoint n = Pixel(v, 400, -400, -400);  // the near corner
  EXPECT_EQ(out.Canvas().Pixels(n.X, n.Y), 0x404040u);
}

TEST(Rot3DPaint, FrameStyles) {
  struct Case {
    TFrameStyle style;
    std::vector<std::pair<TPoint, TColor>> pixels;
  };
  const TColor S = 0x808080, Hl = 0xFFFFFF, D = 0, F = clRed, B = clLime;
  const Case cases[] = {
      {fsNone, {{{0, 0}, B}, {{449, 299}, B}}},
      {fsSimple, {{{0, 100}, F}, {{449, 100}, F}, {{200, 299}, F}, {{200, 298}, B}}},
      {fsLowered,
       {{{0, 100}, S},
        {{448, 100}, S},
        {{1, 100}, D},
        {{200, 1}, D},
        {{200, 299}, Hl},
        {{449, 100}, Hl}}},
      {fsRaised, {{{0, 100}, S}, {{1, 100}, Hl}, {{200, 1}, Hl}, {{200, 299}, D}, {{449, 100}, D}}},
      {fsEmbossed, {{{0, 100}, Hl}, {{1, 100}, S}, {{448, 100}, Hl}, {{449, 100}, S}}},
      {fsEngraved, {{{0, 100}, S}, {{1, 100}, Hl}, {{448, 100}, S}, {{449, 100}, Hl}}},
  };
  for (const Case& c : cases) {
    PlainView t;
    TRot3D& v = *t.view;
    v.SetColorScheme(csBWG);
    v.SetColorFrame(F);
    v.SetColorIdidi(B);
    v.SetFrameStyle(c.style);
    for (auto [p, col] : c.pixels)
      EXPECT_EQ(At(v, p), col) << int(c.style) << " at " << p.X << "," << p.Y;
  }
}

// Draws the view's scene by the fast bitmap path and by recording the plain
// canvas calls and playing them back on a bitmap; expects the same pixels
// and returns how many are in the first three data colours.
int FastPathInk(TRot3D& v) {
  TMetafile mf;
  mf.SetWidth(v.Width());
  mf.SetHeight(v.Height());
  TColor plainPen, plainBrush;
  TPoint plainPos;
  {
    TMetafileCanvas mc(mf);
    v.InitGraf(mc, false);
    v.ConstructDataBmp(mc, false);
    plainPen = mc.Pen().Color();
    plainBrush = mc.Brush().Color();
    plainPos = mc.PenPos();
  }
  TBitmap replay(v.Width(), v.Height());
  replay.Canvas().Draw(0, 0, mf);
  TBitmap fast(v.Width(), v.Height());
  v.InitGraf(fast.Canvas(), false);
  v.ConstructDataBmp(fast.Canvas(), false);
  // The tools end as the plain calls leave them.
  EXPECT_EQ(fast.Canvas().Pen().Color(), plainPen);
  EXPECT_EQ(fast.Canvas().Brush().Color(), plainBrush);
  EXPECT_EQ(fast.Canvas().PenPos(), plainPos);
  int differ = 0, inked = 0;
  for (int y = 0; y < v.Height(); ++y)
    for (int x = 0; x < v.Width(); ++x) {
      TColor a = fast.Canvas().Pixels(x, y), b = replay.Canvas().Pixels(x, y);
      differ += a != b;
      inked += a == clRed || a == clNavy || a == 0x123456;
    }
  EXPECT_EQ(differ, 0);
  return inked;
}

// The same scene drawn by the fast bitmap path and by recording the plain
// canvas calls and playing them back on a bitmap: every mark symbol and
// character, near the edges too, lines after marks (which start where the
// mark left the pen) and colour changes within lines.
TEST(Rot3DPaint, FastBitmapPathMatchesThePlainCanvasCalls) {
  PlainView t;
  TRot3D& v = *t.view;
  v.SetBoundBoxStyle(bbFaces);
  v.SetShowAxes(true);
  v.SetViewAngles(20, 30, 10);
  v.SetMagnification(1.5);
  v.SetTextMarkSize(11);
  v.SetTextFontStyle({fsBold});
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> pos(-400, 400);
  const TColor colours[] = {clRed, clNavy, 0x123456, clBtnShadow, clGreen};
  for (int type = 0; type < 256; ++type) {
    v.SetDataCol(colours[type % 5]);
    v.MarkAt(pos(rng), pos(rng), pos(rng), static_cast<uint8_t>(type));
    if (type % 7 == 0) v.Drawto(pos(rng), pos(rng), pos(rng));
    if (type % 11 == 0) v.Moveto(pos(rng), pos(rng), pos(rng));
  }
  v.SetDataCol(clMaroon);
  for (int i = 0; i < 50; ++i) {
    if (i % 10 == 0) v.SetDataCol(colours[i / 10]);
    v.Drawto(pos(rng) * 3, pos(rng) * 3, pos(rng));
  }
  v.MarkAt(-1000, 0, 0, 'W');  // off the left edge: partly clipped
  v.MarkAt(0, 600, 0, 24);
  v.MakeVisible();
  EXPECT_GT(FastPathInk(v), 500);
}

// Scenes larger than the batches the fast path works in: many marks whose
// symbol, colour and neighbouring lines change at and between batch ends,
// and a view zoomed in so far that most marks lie on or beyond the edges.
TEST(Rot3DPaint, FastBitmapPathMatchesThePlainCanvasCallsInLargeScenes) {
  struct Scene {
    const char* name;
    double magnification;
    int marks;
  };
  for (const Scene& sc : {Scene{"many marks", 1.5, 12000}, Scene{"zoomed in", 40, 6000}}) {
    SCOPED_TRACE(sc.name);
    PlainView t;
    TRot3D& v = *t.view;
    v.SetViewAngles(20, 30, 10);
    v.SetMagnification(sc.magnification);
    std::mt19937 rng(5);
    std::normal_distribution<double> pos(0, 150);
    const TColor colours[] = {clRed, clNavy, 0x123456, clBtnShadow, clGreen};
    const uint8_t symbols[] = {24, 2, 0, 9, 16, 25, 12, 18};
    for (int i = 0; i < sc.marks; ++i) {
      v.SetDataCol(colours[(i * 7 + i / 100) % 5]);
      if (i % 3001 == 3000) {
        for (int k = 0; k < 5; ++k) v.Drawto(pos(rng), pos(rng), pos(rng));
      }
      v.MarkAt(pos(rng), pos(rng), pos(rng), symbols[(i / 1000 + (i % 4095 == 0)) % 8]);
    }
    v.MakeVisible();
    EXPECT_GT(FastPathInk(v), 2000);
  }
}

}  // namespace
}  // namespace vrx::rot3d
