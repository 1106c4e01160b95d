// Solid one-pixel lines on bitmaps set exactly the pixels of the classic
// integer line walk (end pixel left out), for every slope and length, inside
// the bitmap, across its borders, under a clip rectangle and at pixel
// ratio 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "vrx/host/Graphics.h"

namespace vrx {
namespace {

constexpr int32_t kW = 120, kH = 90;

// The walk written out plainly: each step moves along x, y or both by the
// sign of the doubled error term.
void ReferenceSegment(TCanvas& c, TPoint a, TPoint b, TColor col) {
  int64_t x = a.X, y = a.Y;
  const int64_t dx = std::llabs(int64_t{b.X} - a.X), dy = -std::llabs(int64_t{b.Y} - a.Y);
  const int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
  int64_t err = dx + dy;
  while (x != b.X || y != b.Y) {
    if (x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX)
      c.SetPixels(static_cast<int32_t>(x), static_cast<int32_t>(y), col);
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

struct Case {
  const char* name;
  int32_t lo, hi;  // range of the coordinates
  bool clip;
  int32_t ratio;
};

TEST(ExactLines, PolylinesSetThePixelsOfTheIntegerWalk) {
  const Case cases[] = {
      {"inside", 0, 89, false, 1},
      {"across the borders", -40, 160, false, 1},
      {"clipped", -10, 130, true, 1},
      {"ratio 2, across the borders", -40, 160, false, 2},
      // Only a sliver of each segment is visible: the walk starts and stops
      // at the clip instead of walking up to it.
      {"far outside, clipped", -100000, 100000, true, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::mt19937 rng(17);
    std::uniform_int_distribution<int32_t> coord(k.lo, k.hi);
    std::vector<TPoint> pts;
    const int n = k.hi - k.lo > 1000 ? 60 : 300;
    for (int i = 0; i < n; ++i) pts.push_back({coord(rng), coord(rng)});
    // Axis-parallel, diagonal and zero-length pieces, and the corners.
    for (TPoint p : {TPoint{0, 0}, TPoint{kW - 1, 0}, TPoint{kW - 1, kH - 1}, TPoint{0, kH - 1},
                     TPoint{0, kH - 1}, TPoint{30, kH - 61}, TPoint{30, 5}, TPoint{90, 5}})
      pts.push_back(p);
    TBitmap drawn(kW, kH), reference(kW, kH);
    for (TBitmap* b : {&drawn, &reference}) {
      b->SetPixelRatio(k.ratio);
      b->Canvas().Brush().SetColor(clWhite);
      b->Canvas().FillRect({0, 0, kW, kH});
      if (k.clip) b->Canvas().SetClipRect({7, 5, 100, 71});
    }
    drawn.Canvas().Pen().SetColor(clNavy);
    drawn.Canvas().Polyline(pts);
    for (size_t i = 1; i < pts.size(); ++i)
      ReferenceSegment(reference.Canvas(), pts[i - 1], pts[i], clNavy);
    EXPECT_EQ(drawn.SaveToBytes(), reference.SaveToBytes());
    int inked = 0;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) inked += drawn.Canvas().Pixels(x, y) == clNavy;
    EXPECT_GT(inked, k.hi - k.lo > 1000 ? 50 : 1000);
  }
}

// Dashes keep their place along the whole line when the clip cuts it: the
// clipped drawing is the unclipped one inside the clip and nothing outside.
TEST(ExactLines, ClippedDashesKeepTheirPlace) {
  for (TPenStyle style : {psDash, psDot, psDashDot, psDashDotDot}) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int32_t> coord(-300, 420);
    std::vector<TPoint> pts;
    for (int i = 0; i < 80; ++i) pts.push_back({coord(rng), coord(rng)});
    const TRect clip{20, 15, 100, 70};
    TBitmap whole(kW, kH), clipped(kW, kH);
    for (TBitmap* b : {&whole, &clipped}) {
      b->Canvas().Brush().SetColor(clWhite);
      b->Canvas().FillRect({0, 0, kW, kH});
      b->Canvas().Pen().SetColor(clNavy);
      b->Canvas().Pen().SetStyle(style);
    }
    clipped.Canvas().SetClipRect(clip);
    whole.Canvas().Polyline(pts);
    clipped.Canvas().Polyline(pts);
    int differ = 0, inked = 0;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const TColor want = clip.Contains({x, y}) ? whole.Canvas().Pixels(x, y) : clWhite;
        differ += clipped.Canvas().Pixels(x, y) != want;
        inked += want == clNavy;
      }
    EXPECT_EQ(differ, 0) << style;
    EXPECT_GT(inked, 100) << style;
  }
}

// Ends at the far limits of the coordinates: the visible pixels are the
// obvious ones, found without walking billions of steps.
TEST(ExactLines, EndsAtTheLimitsOfTheCoordinates) {
  TBitmap b(kW, kH);
  b.Canvas().Brush().SetColor(clWhite);
  b.Canvas().FillRect({0, 0, kW, kH});
  b.Canvas().Pen().SetColor(clNavy);
  b.Canvas().Polyline({{INT32_MIN, 10}, {INT32_MAX, 10}});
  b.Canvas().Polyline({{30, INT32_MAX}, {30, INT32_MIN}});
  b.Canvas().Polyline({{INT32_MIN + 1, INT32_MIN + 1}, {INT32_MAX, INT32_MAX}});
  // Boxes as tall or wide as the coordinates go: a filled column and a
  // one-pixel-high frame, which is one line.
  b.Canvas().Brush().SetColor(clNavy);
  b.Canvas().FillRect({50, INT32_MIN, 52, INT32_MAX});
  b.Canvas().Brush().SetStyle(bsClear);
  b.Canvas().Rectangle(INT32_MIN, 80, INT32_MAX, 81);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      EXPECT_EQ(b.Canvas().Pixels(x, y) == clNavy,
                y == 10 || x == 30 || x == y || x == 50 || x == 51 || y == 80)
          << x << "," << y;
}

}  // namespace
}  // namespace vrx
