// The 3D view's model: defaults and clamped properties, the item list, the
// rotation matrix, MakeVisible's mapping onto model space and the palette,
// the exact projection, and both nearest-item searches.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Rot3DTestUtil.h"

namespace vrx::rot3d {
namespace {

using testing::CountingView;
using testing::Items;
using testing::ViewOnForm;

// Pins the values a newly built view reports. The centre is half of the 450 by 300 size, and the
// cube corners lie at plus or minus BoxHalfSize.
TEST(Rot3DModel, StartsWithTheDocumentedState) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  EXPECT_EQ(v.Width(), 450);
  EXPECT_EQ(v.Height(), 300);
  EXPECT_EQ(v.CentX(), 225);
  EXPECT_EQ(v.CentY(), 150);
  EXPECT_EQ(v.ZoomDivisor(), 3000);
  // Magnification is derived as 2000 divided by ZoomDivisor, so the default divisor of 3000 reads
  // back as 0.667.
  EXPECT_DOUBLE_EQ(v.Magnification(), 2000.0 / 3000);
  EXPECT_EQ(v.BoundBoxSize(), 800);
  EXPECT_EQ(v.BoxHalfSize(), 400);
  EXPECT_EQ(v.AxSize(), 900);
  EXPECT_EQ(v.MouseAction(), maRotate);
  EXPECT_EQ(v.BoundBoxStyle(), bbFaces);
  EXPECT_EQ(v.FrameStyle(), fsLowered);
  EXPECT_EQ(v.AxNameX() + v.AxNameY() + v.AxNameZ(), "XYZ");
  // The scheme says system colours, and the frame uses them from the start.
  EXPECT_EQ(v.ColorScheme(), csSystem);
  EXPECT_EQ(v.ShadowColor(), clBtnShadow);
  EXPECT_EQ(v.HighlightColor(), clBtnHighlight);
  // Entries 0 to 15 hold fixed standard colours. Entry 16 is the first free slot and stays 0 until
  // MakeVisible puts a colour there.
  EXPECT_EQ(v.ColorPalette(9), 0x0000FFu);
  EXPECT_EQ(v.ColorPalette(15), 0xFFFFFFu);
  EXPECT_EQ(v.ColorPalette(16), 0u);
  EXPECT_EQ(v.PointCount(), 0);
  EXPECT_EQ(v.GetTypeOfFirstItem(), tkNone);
  EXPECT_EQ(v.GetTypeOfLastItem(), tkNone);
  // Corner 0 has every coordinate negative. Corner 5 has x and z positive and y negative.
  const std::array<std::array<int32_t, 3>, 8>& k = v.CubeCorners();
  EXPECT_EQ(k[0], (std::array<int32_t, 3>{-400, -400, -400}));
  EXPECT_EQ(k[5], (std::array<int32_t, 3>{400, -400, 400}));
}

TEST(Rot3DModel, RotationMatrixForKnownAngles) {
  ViewOnForm t;
  // The default matrix matches angles 60, 45 and 15, the values set again in the repaint test.
  // Entries run row by row and are scaled so that the identity reads 500.
  EXPECT_EQ(t.view->RotMat(),
            (std::array<int32_t, 9>{342, 231, 283, 92, 321, -373, -354, 306, 177}));
  t.view->SetViewAngles(0, 0, 0);
  EXPECT_EQ(t.view->RotMat(), (std::array<int32_t, 9>{500, 0, 0, 0, 500, 0, 0, 0, 500}));
  t.view->SetViewAngleZ(90);
  // Turning 90 degrees about Z moves x onto y and y onto minus x, with z untouched.
  EXPECT_EQ(t.view->RotMat(), (std::array<int32_t, 9>{0, -500, 0, 500, 0, 0, 0, 0, 500}));
  // Angles that are not finite are refused, so the matrix stays usable.
  int before = t.view->paints;
  t.view->SetViewAngles(std::nan(""), 0, 0);
  t.view->SetViewAngleY(INFINITY);
  EXPECT_EQ(t.view->ViewAngleX(), 0);
  EXPECT_EQ(t.view->ViewAngleY(), 0);
  EXPECT_EQ(t.view->paints, before);
  // Unreduced angles are fine.
  t.view->SetViewAngles(60 + 720, 45 - 360, 15 + 3600);
  EXPECT_EQ(t.view->RotMat(),
            (std::array<int32_t, 9>{342, 231, 283, 92, 321, -373, -354, 306, 177}));
}

TEST(Rot3DModel, ClampedProperties) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  struct Mag {
    double in;
    int32_t divisor;
  };
  // Each pair is an input magnification and the divisor it should give. For 10, 2000/10 = 200 is
  // below the floor of 400. For 0.01 and -4 the divisor is capped at 20000. For 3, 2000/3 = 666.67
  // rounds to 667.
  for (Mag m : {Mag{10, 400}, Mag{0.01, 20000}, Mag{1, 2000}, Mag{3, 667}, Mag{-4, 20000}}) {
    v.SetMagnification(m.in);
    EXPECT_EQ(v.ZoomDivisor(), m.divisor) << m.in;
    // The getter is recomputed from the stored divisor, so an input of 3 reads back as 2000/667
    // rather than 3.
    EXPECT_DOUBLE_EQ(v.Magnification(), 2000.0 / m.divisor);
  }
  // NaN ends up at the smallest magnification, divisor 20000.
  v.SetMagnification(std::nan(""));
  EXPECT_EQ(v.ZoomDivisor(), 20000);

  struct Box {
    int32_t in, read;
  };
  // Sizes above 2000 clamp to 2000, and negatives including INT32_MIN clamp to 0. An odd size
  // drops to the even one below it (801 to 800), and corner 7 follows at half the size.
  for (Box b : {Box{2500, 2000}, Box{-5, 0}, Box{801, 800}, Box{INT32_MIN, 0}, Box{2, 2}}) {
    v.SetBoundBoxSize(b.in);
    EXPECT_EQ(v.BoundBoxSize(), b.read) << b.in;
    EXPECT_EQ(v.CubeCorners()[7][0], b.read / 2);
  }
  // AxSize stays within 0 to 2000, CentX stays at 0 or above, and CentY stays at most the height
  // of 300.
  v.SetAxSize(5000);
  EXPECT_EQ(v.AxSize(), 2000);
  v.SetAxSize(-1);
  EXPECT_EQ(v.AxSize(), 0);
  v.SetCentX(-3);
  EXPECT_EQ(v.CentX(), 0);
  v.SetCentY(100000);
  EXPECT_EQ(v.CentY(), 300);
  // Axis names are cut to 25 characters.
  v.SetAxNameX(std::string(40, 'a'));
  EXPECT_EQ(v.AxNameX(), std::string(25, 'a'));

  // The BWG scheme uses fixed grey and white for the frame. Switching back to csSystem restores
  // the system colours.
  v.SetColorScheme(csBWG);
  EXPECT_EQ(v.ShadowColor(), 0x808080u);
  EXPECT_EQ(v.HighlightColor(), 0xFFFFFFu);
  v.SetColorScheme(csSystem);
  EXPECT_EQ(v.ShadowColor(), clBtnShadow);
}

TEST(Rot3DModel, SettersRepaintOnlyWhenTheyShould) {
  ViewOnForm t;
  CountingView& v = *t.view;
  int n = v.paints;
  // None of the first group changes the picture. 225 is already the centre, Y is already the axis
  // name, and 60, 45, 15 are the default angles. The data colour, the tag and MarkAt only affect
  // items.
  v.SetCentX(225);  // unchanged
  v.SetAxNameY("Y");
  v.SetViewAngles(60, 45, 15);
  v.SetDataCol(clRed);
  v.SetDataTag(3);
  v.MarkAt(1, 2, 3, 0);
  EXPECT_EQ(v.paints, n);
  // SetMagnification repaints even when the value is the same.
  v.SetMagnification(v.Magnification());  // always repaints
  v.SetCentX(10);
  v.SetViewAngleX(10);
  v.SetOrigins(1, 2, 3);
  v.SetScaleFactors(2, 2, 2);
  // Each of the five calls in the second group costs exactly one repaint.
  EXPECT_EQ(v.paints, n + 5);
}

TEST(Rot3DModel, ListAppendWalkAndRemove) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  // Every item takes the DataCol and DataTag that are current when it is appended.
  v.SetDataCol(clRed);
  v.SetDataTag(7);
  v.MarkAt(1, 2, 3, 24);
  v.SetDataCol(clBlue);
  v.SetDataTag(8);
  v.Moveto(4, 5, 6);
  // Drawto stores a tkLineto item whose end point is held in x1 to z1.
  v.Drawto(7, 8, 9);
  v.Line(1, 1, 1, 2, 2, 2);
  auto items = Items(v);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(v.ItemCount(), 4);
  EXPECT_EQ(items[0]->ElemType, tkMarkAt);
  EXPECT_EQ(items[0]->MarkType, 24);
  EXPECT_EQ(items[0]->Color, clRed);
  EXPECT_EQ(items[0]->Tag, 7);
  EXPECT_EQ(items[1]->ElemType, tkMoveto);
  EXPECT_EQ(items[1]->Color, clBlue);
  EXPECT_EQ(items[2]->ElemType, tkLineto);
  EXPECT_EQ(items[2]->z1, 9);
  EXPECT_EQ(items[3]->ElemType, tkLine);
  EXPECT_EQ(items[3]->x2, 2);
  // The list ends in a sentinel record of type tkNone rather than in a null Next.
  EXPECT_EQ(items[3]->Next->ElemType, tkNone);
  EXPECT_EQ(v.GetTypeOfFirstItem(), tkMarkAt);
  EXPECT_EQ(v.GetTypeOfLastItem(), tkLine);

  v.RemoveLastItem();
  EXPECT_EQ(v.GetTypeOfLastItem(), tkLineto);
  v.RemoveFirstItem();
  EXPECT_EQ(v.GetTypeOfFirstItem(), tkMoveto);
  ASSERT_EQ(Items(v).size(), 2u);
  v.Drawto(0, 0, 0);  // appending after removals keeps the list whole
  EXPECT_EQ(v.GetTypeOfLastItem(), tkLineto);
  EXPECT_EQ(Items(v).size(), 3u);
  v.RemoveFirstItem();
  v.RemoveFirstItem();
  v.RemoveLastItem();
  EXPECT_EQ(v.GetTypeOfFirstItem(), tkNone);
  EXPECT_EQ(v.GetTypeOfLastItem(), tkNone);
  // Removing from an empty list does nothing, and the sentinel remains as the first item.
  v.RemoveFirstItem();  // on an empty list: nothing
  v.RemoveLastItem();
  EXPECT_EQ(v.ItemCount(), 0);
  EXPECT_EQ(v.GetFirstItemLL()->ElemType, tkNone);

  // A thousand items span several storage chunks. Clear drops them all without repainting, and the
  // list accepts new items afterwards.
  for (int i = 0; i < 1000; ++i) v.MarkAt(i, i, i, 0);  // several chunks
  EXPECT_EQ(Items(v).size(), 1000u);
  const int paints = t.view->paints;
  v.Clear();
  EXPECT_EQ(t.view->paints, paints) << "Clear leaves the control as it is";
  EXPECT_EQ(v.ItemCount(), 0);
  EXPECT_EQ(v.GetFirstItemLL()->ElemType, tkNone);
  v.Moveto(1, 1, 1);
  EXPECT_EQ(Items(v).size(), 1u);
}

TEST(Rot3DModel, ItemParamsCopyAndGuardTheList) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  v.MarkAt(1, 2, 3, 5);
  v.Drawto(4, 5, 6);
  TDrawCan* first = v.GetFirstItemLL();
  TDrawCan* sentinel = first->Next->Next;
  // GetItemParams returns a copy. SetItemParams writes every field except Next, so the record
  // keeps its place in the list.
  TDrawCan p = v.GetItemParams(first);
  EXPECT_EQ(p.ElemType, tkMarkAt);
  EXPECT_EQ(p.y1, 2);
  p.ElemType = tkLine;
  p.x2 = 9;
  p.Next = nullptr;  // never copied
  v.SetItemParams(first, p);
  EXPECT_EQ(first->ElemType, tkLine);
  EXPECT_EQ(first->x2, 9);
  EXPECT_EQ(first->Next->ElemType, tkLineto);

  // An invalid type rejects the whole write, so x1 keeps its 1 as well as the type keeping tkLine.
  for (ItemType bad : {tkNone, tkEverything, static_cast<ItemType>(99)}) {
    p.ElemType = bad;
    p.x1 = 77;
    v.SetItemParams(first, p);
    EXPECT_EQ(first->ElemType, tkLine) << int(bad);
    EXPECT_EQ(first->x1, 1);
  }
  // The sentinel stays the end of the list; strangers are not written.
  p.ElemType = tkMarkAt;
  // Writes to the sentinel, to a record outside the list, or to nullptr are ignored. Reading any
  // of them yields a tkNone record.
  v.SetItemParams(sentinel, p);
  EXPECT_EQ(sentinel->ElemType, tkNone);
  EXPECT_EQ(Items(v).size(), 2u);
  TDrawCan stranger{};
  v.SetItemParams(&stranger, p);
  v.SetItemParams(nullptr, p);
  EXPECT_EQ(stranger.ElemType, tkNone);
  EXPECT_EQ(v.GetItemParams(&stranger).ElemType, tkNone);
  EXPECT_EQ(v.GetItemParams(nullptr).ElemType, tkNone);
  // A record given back is not an item any more.
  v.RemoveFirstItem();
  // After RemoveFirstItem, first is no longer in the list, so writing to it adds nothing.
  v.SetItemParams(first, p);
  EXPECT_EQ(Items(v).size(), 1u);
}

TEST(Rot3DModel, MakeVisibleMapsMeanAndSpanOntoModelSpace) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  // A MarkAt makes one point, a Drawto one, a Line two and a Moveto one, giving 5 points in list
  // order. For x, the mean is (0+10+5+2.5+7.5)/5 = 5 and the span is 10, so the factor is 100 and
  // point 1 lands at (0-5)*100 = -500.
  v.MarkAt(0, 0, 0, 3);
  v.Drawto(10, 20, 40);
  v.Line(5, 10, 20, 2.5, 5, 10);
  v.Moveto(7.5, 15, 30);
  v.MakeVisible();
  ASSERT_EQ(v.PointCount(), 5);
  // Mean (5, 10, 20); factors 1000/10, 1000/20, 1000/40.
  const int32_t want[5][3] = {
      {-500, -500, -500}, {500, 500, 500}, {0, 0, 0}, {-250, -250, -250}, {250, 250, 250}};
  // The top three bits give the action: 0x60 is a mark, 0x40 draws to the point and 0x20 moves to
  // it. A line's start is a move and its end is a draw.
  const uint8_t codes[5] = {0x60, 0x40, 0x20, 0x40, 0x20};
  auto items = Items(v);
  // The Line owns both point 3 and point 4.
  const TDrawCan* owners[5] = {items[0], items[1], items[2], items[2], items[3]};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(v.PointX(i), want[i - 1][0]) << i;
    EXPECT_EQ(v.PointY(i), want[i - 1][1]) << i;
    EXPECT_EQ(v.PointZ(i), want[i - 1][2]) << i;
    EXPECT_EQ(v.PointCode(i), codes[i - 1]) << i;  // black: palette entry 0
    EXPECT_EQ(v.PointItem(i), owners[i - 1]) << i;
  }
  EXPECT_EQ(v.PointMark(1), 3);
  // Point indices start at 1. Index 0 and indices past the end read as 0 or nullptr.
  EXPECT_EQ(v.PointX(0), 0);
  EXPECT_EQ(v.PointItem(6), nullptr);

  v.SetIsoMetric(true);  // the smallest factor, 25, on every axis
  // With isometric scaling, z's factor of 25 is used on every axis. Point 1's x becomes (0-5)*25 =
  // -125 and its z becomes (0-20)*25 = -500.
  EXPECT_EQ(v.PointX(1), -125);
  EXPECT_EQ(v.PointZ(1), -500);
  v.SetScaleFactors(2, 3, 4);
  v.SetAutoScale(false);  // isometric and manual: ScaleFactX everywhere
  // The origin is still the automatic mean, so point 2's y is (20-10)*2 = 20.
  EXPECT_EQ(v.PointY(2), 20);
  v.SetIsoMetric(false);
  // Per-axis factors give point 2 a y of (20-10)*3 = 30 and a z of (40-20)*4 = 80.
  EXPECT_EQ(v.PointY(2), 30);
  EXPECT_EQ(v.PointZ(2), 80);
  v.SetOrigins(10, 20, 40);
  v.SetAutoOrigin(false);
  // With the manual origin 10, point 1 is at (0-10)*2 = -20 and point 2 at (10-10)*2 = 0.
  EXPECT_EQ(v.PointX(1), -20);
  EXPECT_EQ(v.PointX(2), 0);
}

TEST(Rot3DModel, MakeVisibleOnEmptyListAndSinglePoint) {
  ViewOnForm t;
  CountingView& v = *t.view;
  int n = v.paints;
  v.MakeVisible();
  EXPECT_EQ(v.paints, n) << "nothing to show: no repaint";
  EXPECT_EQ(v.PointCount(), 0);
  // A single point is its own mean, so it maps to 0 however large it is, and it projects onto the
  // centre pixel.
  v.MarkAt(3e9, -7, 0.5, 0);
  v.MakeVisible();
  EXPECT_EQ(v.paints, n + 1);
  ASSERT_EQ(v.PointCount(), 1);
  EXPECT_EQ(v.PointX(1), 0);
  EXPECT_EQ(v.PointY(1), 0);
  int64_t sx, sy;
  v.Project(0, 0, 0, sx, sy);
  EXPECT_EQ(sx, 225);
  EXPECT_EQ(sy, 150);
  // Rounding is half to even.
  v.SetAutoOrigin(false);
  v.SetAutoScale(false);
  v.SetScaleFactors(1, 1, 1);
  v.Clear();
  v.MarkAt(2.5, 3.5, -2.5, 0);
  v.MakeVisible();
  EXPECT_EQ(v.PointX(1), 2);
  EXPECT_EQ(v.PointY(1), 4);
  EXPECT_EQ(v.PointZ(1), -2);
}

TEST(Rot3DModel, PaletteTakesNewColoursUpToEntry31) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  v.SetDataCol(0xC0C0C0);  // a standard colour: entry 8
  v.MarkAt(0, 0, 0, 0);
  // New colours take entries from 16 upward in the order they are first used. A repeated colour
  // finds its existing entry, so both points of each pair share one code.
  for (int i = 0; i < 20; ++i) {
    v.SetDataCol(0x010203 + i);
    v.MarkAt(i, i, i, 0);
    v.MarkAt(i, i, i, 0);  // the same colour again finds its entry
  }
  v.MakeVisible();
  EXPECT_EQ(v.PointCode(1), 0x60 | 8);
  for (int i = 0; i < 20; ++i) {
    // The first sixteen new colours fill entries 16 to 31. Once 31 is taken, later new colours
    // also get 31, and entry 31 keeps the sixteenth colour.
    const int want = i < 16 ? 16 + i : 31;
    EXPECT_EQ(v.PointCode(2 + 2 * i) & 0x1F, want) << i;
    EXPECT_EQ(v.PointCode(3 + 2 * i) & 0x1F, want) << i;
  }
  EXPECT_EQ(v.ColorPalette(16), 0x010203u);
  EXPECT_EQ(v.ColorPalette(31), 0x010203u + 15);
  // The next MakeVisible fills from entry 16 again.
  v.Clear();
  v.SetDataCol(0xABCDEF);
  v.MarkAt(0, 0, 0, 0);
  v.MakeVisible();
  EXPECT_EQ(v.PointCode(1) & 0x1F, 16);
  EXPECT_EQ(v.ColorPalette(16), 0xABCDEFu);
  EXPECT_EQ(v.ColorPalette(17), 0x010203u + 1);
}

TEST(Rot3DModel, BadCoordinatesNeitherPoisonNorCrash) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  const double nan = std::nan(""), inf = INFINITY;
  v.Moveto(0, 0, 0);
  v.Drawto(nan, 1, 1);   // no place
  v.Drawto(10, 10, 10);  // starts afresh instead of joining across the gap
  v.MarkAt(inf, 0, 0, 0);
  v.Line(0, -inf, 0, 5, 5, 5);
  v.MakeVisible();
  // The six points are the Moveto, the NaN Drawto, the Drawto to 10, the infinite MarkAt and the
  // Line's two ends.
  ASSERT_EQ(v.PointCount(), 6);
  // Extents and mean come from the finite points only: (0..10), mean 5.
  EXPECT_EQ(v.PointX(1), -500);
  EXPECT_EQ(v.PointX(3), 500);
  // An action of 0 marks a point with no place. Point 3 becomes a move because the point before it
  // had none, and the Line's start at -inf leaves its finite end as a move too.
  EXPECT_EQ(v.PointCode(2) & 0xE0, 0);
  EXPECT_EQ(v.PointCode(3) & 0xE0, 0x20);
  EXPECT_EQ(v.PointCode(4) & 0xE0, 0);
  EXPECT_EQ(v.PointCode(5) & 0xE0, 0);
  EXPECT_EQ(v.PointCode(6) & 0xE0, 0x20);
  // The Line's end is at (5, 5, 5), which is the mean on every axis, so it maps to the origin and
  // projects onto the centre pixel.
  EXPECT_EQ(v.PointX(6), 0);
  double d;
  // The line's end lies on the centre pixel, where the points without a
  // place are parked; those come first but are never found.
  TDrawCan* hit = v.FindNearestItemScreen(225, 150, tkEverything, d);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->ElemType, tkLine);
  EXPECT_EQ(d, 0);
  // A NaN query position finds nothing.
  EXPECT_EQ(v.FindNearestItemReal(nan, 0, 0, tkEverything, d), nullptr);

  // Huge but finite data: the sums and spans stay finite.
  v.Clear();
  // The x span of 2e308 would overflow a double, yet the points still map to plus and minus 500.
  // Both z values are equal, so the span is 0 and z maps to 0.
  v.MarkAt(-1e308, -1e308, 1e308, 0);
  v.MarkAt(1e308, 1e308, 1e308, 0);
  v.MakeVisible();
  EXPECT_EQ(v.PointX(1), -500);
  EXPECT_EQ(v.PointX(2), 500);
  EXPECT_EQ(v.PointZ(2), 0);
}

TEST(Rot3DModel, OriginsAndFactorsThatAreNotNumbersLeaveNoPlace) {
  const double nan = std::nan(""), inf = INFINITY;
  struct Case {
    double origin, factor;
    uint8_t action;  // of a point at x = 0
  };
  // 0 * inf has no value; (0 - 1) * inf saturates.
  for (Case c : {Case{nan, 1, 0}, Case{0, nan, 0}, Case{0, inf, 0}, Case{1, inf, 0x60}}) {
    ViewOnForm t;
    TRot3D& v = *t.view;
    v.SetAutoOrigin(false);
    v.SetAutoScale(false);
    v.SetOrigins(c.origin, 0, 0);
    v.SetScaleFactors(c.factor, 1, 1);
    v.MarkAt(0, 0, 0, 9);
    v.MakeVisible();
    ASSERT_EQ(v.PointCount(), 1);
    EXPECT_EQ(v.PointCode(1) & 0xE0, c.action) << c.origin << " " << c.factor;
  }
}

TEST(Rot3DModel, ManualScaleSaturatesAndProjectionNeverOverflows) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  v.SetAutoScale(false);
  v.SetAutoOrigin(false);
  v.SetScaleFactors(1e12, -1e12, 1);
  v.MarkAt(1e6, 1e6, 5, 0);
  v.MarkAt(-1e6, 0, 0, 0);
  v.MakeVisible();
  // 1e6 times 1e12 far exceeds int32, so the values saturate. X goes to INT32_MAX and y to
  // INT32_MIN, as does point 2's x of -1e6 times 1e12. Z stays 5 times 1 = 5.
  EXPECT_EQ(v.PointX(1), INT32_MAX);
  EXPECT_EQ(v.PointY(1), INT32_MIN);
  EXPECT_EQ(v.PointX(2), INT32_MIN);
  EXPECT_EQ(v.PointZ(1), 5);
  int64_t sx, sy;
  v.Project(INT32_MAX, INT32_MIN, INT32_MAX, sx, sy);
  // 342 * (2^31 - 1) - 231 * 2^31 + 283 * (2^31 - 1), truncated by 3000.
  const int64_t num = 342LL * INT32_MAX + 231LL * INT32_MIN + 283LL * INT32_MAX;
  EXPECT_EQ(sx, 225 + num / 3000);
  double d;
  // Points projected far outside the control still take part in the search and give a large
  // distance.
  EXPECT_NE(v.FindNearestItemScreen(0, 0, tkEverything, d), nullptr);
  EXPECT_GT(d, 1e5);
}

// A view with its own matrix, far beyond what CalcRotMatrix makes.
class WideMatrixView : public TRot3D {
 public:
  using TRot3D::TRot3D;
  std::array<int32_t, 9> wanted{};
  // Copies wanted into the matrix, so each call installs whatever entries the test chose.
  void CalcRotMatrix() override { rotMat_ = wanted; }
};

TEST(Rot3DModel, ProjectionTruncatesTowardZeroExactlyForAnyMatrix) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<int32_t> small(-500, 500);
  auto reference = [](const std::array<int32_t, 9>& m, int r, int32_t x, int32_t y, int32_t z,
                      int32_t div) {
    // 128-bit arithmetic is needed because three products of full-range int32 values can add up to
    // about 3 times 2^62, beyond int64.
    __int128 num = __int128{m[r]} * x + __int128{m[r + 1]} * y + __int128{m[r + 2]} * z;
    return static_cast<int64_t>(num / div);
  };
  TForm form(nullptr);
  auto* v = new WideMatrixView(&form);
  v->SetVisible(false);  // no pictures needed, only the projection
  for (int round = 0; round < 2000; ++round) {
    // Odd rounds use full-range entries and even rounds use entries within plus or minus 500, the
    // range the default matrices use.
    const bool wide = round % 2 == 1;
    for (auto& e : v->wanted) e = wide ? any(rng) : small(rng);
    v->CalcRotMatrix();
    // The 50 steps run magnification from 0.1 to 5.0, covering divisors from 20000 down to 400.
    v->SetMagnification(0.1 + (round % 50) * 0.1);
    const int32_t x = any(rng), y = any(rng), z = any(rng);
    int64_t sx, sy;
    v->Project(x, y, z, sx, sy);
    EXPECT_EQ(sx, v->CentX() + reference(v->RotMat(), 0, x, y, z, v->ZoomDivisor()));
    EXPECT_EQ(sy, v->CentY() + reference(v->RotMat(), 3, x, y, z, v->ZoomDivisor()));
  }
  // Quotients just below an integer: where a rounded division would go wrong.
  v->wanted = {1, 0, 0, 1, 0, 0, 0, 0, 1};
  v->CalcRotMatrix();
  v->SetMagnification(5);  // divisor 400
  // For 399, 399/400 = 0.9975 must truncate to 0, where rounding would give 1. The same holds for
  // 399999 (giving 999) and -1999999999 (giving -4999999), and INT32_MAX and INT32_MIN check the
  // extremes.
  for (int32_t x : {399, -399, 400 * 1000 - 1, -(400 * 5000000 - 1), INT32_MAX, INT32_MIN}) {
    int64_t sx, sy;
    v->Project(x, 0, 0, sx, sy);
    EXPECT_EQ(sx - v->CentX(), x / 400) << x;
  }
}

TEST(Rot3DModel, NearestItemInRealSpace) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  double d = 0;
  // With nothing found, the result is nullptr and d is set to sqrt(1.7e308).
  EXPECT_EQ(v.FindNearestItemReal(0, 0, 0, tkEverything, d), nullptr);
  EXPECT_DOUBLE_EQ(d, std::sqrt(1.7e308));
  v.MarkAt(3, 4, 0, 0);
  v.Line(1, 0, 0, 0, 0, 0);  // only its start point counts
  v.Drawto(0, 0, 1);         // as near as the line: the first one wins
  v.MarkAt(0, 0, 12, 0);
  auto items = Items(v);
  // Items 1 and 2 are both at distance 1. The earlier one in the list is returned.
  EXPECT_EQ(v.FindNearestItemReal(0, 0, 0, tkEverything, d), items[1]);
  EXPECT_DOUBLE_EQ(d, 1);
  // Filtering on marks leaves only (3, 4, 0), at distance sqrt(9+16) = 5.
  EXPECT_EQ(v.FindNearestItemReal(0, 0, 0, tkMarkAt, d), items[0]);
  EXPECT_DOUBLE_EQ(d, 5);
  EXPECT_EQ(v.FindNearestItemReal(0, 0, 0, tkMoveto, d), nullptr);
  // tkNone matches no item, and d is reset to sqrt(1.7e308).
  EXPECT_EQ(v.FindNearestItemReal(0, 0, 0, tkNone, d), nullptr);
  EXPECT_DOUBLE_EQ(d, std::sqrt(1.7e308));
  // The only item of its kind is found however far away it is.
  v.Moveto(1e300, 0, 0);
  EXPECT_EQ(v.FindNearestItemReal(0, 0, 0, tkMoveto, d), Items(v)[4]);
  EXPECT_DOUBLE_EQ(d, 1e300);
}

TEST(Rot3DModel, NearestItemOnScreen) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  v.SetViewAngles(0, 0, 0);  // model x right, y down; divisor 3000 shows 1/6 px per unit
  v.SetAutoScale(false);
  v.SetAutoOrigin(false);
  // With the identity matrix scaled to 500 and divisor 3000, 600 units become 100 pixels. Z drops
  // out because the first two matrix rows give it a weight of 0.
  v.MarkAt(0, 0, 0, 0);             // pixel (225, 150)
  v.Line(600, 0, 0, 600, 600, 99);  // (325, 150) and (325, 250)
  v.Drawto(-600, 0, 0);             // (125, 150)
  v.MakeVisible();
  auto items = Items(v);
  double d;
  // From (320, 240) to the Line's end at (325, 250) is sqrt(25+100), about 11.2 pixels, which
  // beats the mark about 125 pixels away.
  EXPECT_EQ(v.FindNearestItemScreen(320, 240, tkEverything, d), items[1]);
  EXPECT_DOUBLE_EQ(d, std::sqrt(25.0 + 100.0));
  EXPECT_EQ(v.FindNearestItemScreen(320, 240, tkMarkAt, d), items[0]);
  // From (130, 150) to the Drawto at (125, 150) is 5 pixels.
  EXPECT_EQ(v.FindNearestItemScreen(130, 150, tkLineto, d), items[2]);
  EXPECT_DOUBLE_EQ(d, 5);
  EXPECT_EQ(v.FindNearestItemScreen(130, 150, tkNone, d), nullptr);
  // Items added after MakeVisible are not on screen yet.
  v.Moveto(0, 0, 0);
  // The search uses the points built by the last MakeVisible, so the new Moveto has no screen
  // point yet.
  EXPECT_EQ(v.FindNearestItemScreen(225, 150, tkMoveto, d), nullptr);
}

TEST(Rot3DModel, RemovedItemsLeaveTheScreenSearch) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  v.SetViewAngles(0, 0, 0);
  v.SetAutoScale(false);
  v.SetAutoOrigin(false);
  v.Line(0, 0, 0, 60, 0, 0);
  v.MarkAt(600, 0, 0, 0);
  v.MarkAt(-600, 0, 0, 0);
  v.MakeVisible();
  // The Line's two points and the two marks make 4.
  EXPECT_EQ(v.PointCount(), 4);
  v.RemoveFirstItem();
  // Removing the Line drops both of its points. The rest are renumbered, so the mark at 600
  // becomes point 1.
  EXPECT_EQ(v.PointCount(), 2);
  EXPECT_EQ(v.PointX(1), 600);
  v.RemoveLastItem();
  EXPECT_EQ(v.PointCount(), 1);
  // The Drawto reuses a freed record, but since no MakeVisible follows it, it gets no point.
  v.Drawto(1, 1, 1);  // reuses a freed record: still not a point
  double d;
  // A sweep along y = 150 always finds the one remaining mark, at pixel 325.
  for (int x = 0; x < 450; x += 15) {
    TDrawCan* hit = v.FindNearestItemScreen(x, 150, tkEverything, d);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->ElemType, tkMarkAt);
    EXPECT_EQ(hit->x1, 600);
  }
  v.Clear();
  // Clear empties the point set as well, so the screen search finds nothing.
  EXPECT_EQ(v.PointCount(), 0);
  EXPECT_EQ(v.FindNearestItemScreen(225, 150, tkEverything, d), nullptr);
}

TEST(Rot3DModel, CentreFollowsResizeButNotWhileLoading) {
  ViewOnForm t;
  TRot3D& v = *t.view;
  v.SetCentX(200);  // panned 25 to the left of the middle
  // CentX of 200 is 25 left of the old middle of 225. After the resize, 325 minus 25 gives 300,
  // and CentY, which sat at the middle, follows to 250.
  v.SetBounds(0, 0, 650, 500);
  EXPECT_EQ(v.CentX(), 300);
  EXPECT_EQ(v.CentY(), 250);
  // While the component loads, a bounds change does not move the centre. CentX keeps the 123 set
  // during loading and CentY stays at 250.
  LoadComponent(v, [&] {
    v.SetBounds(0, 0, 800, 600);
    v.SetCentX(123);
  });
  EXPECT_EQ(v.CentX(), 123);
  EXPECT_EQ(v.CentY(), 250);
}

TEST(Rot3DModel, RegisterPutsTRot3DOnThePalette) {
  // After registration the class can be found by name, it creates a real TRot3D, and it is listed
  // on the VRX page.
  RegisterRot3D();
  auto cls = FindComponentClass("TRot3D");
  ASSERT_TRUE(cls.has_value());
  TForm form(nullptr);
  auto made = cls->Create(&form);
  EXPECT_NE(dynamic_cast<TRot3D*>(made.get()), nullptr);
  bool onPage = false;
  for (const auto& r : RegisteredComponents())
    onPage |= r.Page == "VRX" && r.Class.Name == "TRot3D";
  EXPECT_TRUE(onPage);
}

}  // namespace
}  // namespace vrx::rot3d
