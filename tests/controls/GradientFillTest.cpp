// The gradient fill: its properties, the colour steps (rounding, falling
// channels, system colours), the geometry of each pattern read back from
// the pixels, and patterns with a single colour or a tiny area.
#include <gtest/gtest.h>

#include <set>

#include "ControlsTestUtil.h"
#include "vrx/controls/GradientFill.h"

namespace vrx::controls {
namespace {

using testing::OnForm;

struct Fill : OnForm<TGradFill> {
  Fill(TGradType type, int32_t n, int32_t w, int32_t h) {
    ctl->SetBounds(0, 0, w, h);
    ctl->SetFillType(type);
    ctl->SetNrColors(n);
    ctl->SetColorFirst(0x000080);
    ctl->SetColorLast(0x00FFFF);
    ctl->Repaint();
  }
};

TEST(GradientFill, DefaultsAndClampedNumberOfColours) {
  OnForm<TGradFill> f;
  EXPECT_EQ(f.ctl->Width(), 121);
  EXPECT_EQ(f.ctl->Height(), 121);
  EXPECT_EQ(f.ctl->ColorFirst(), 0x000080u);
  EXPECT_EQ(f.ctl->ColorLast(), 0x00FFFFu);
  EXPECT_EQ(f.ctl->FillType(), gtHoriz);
  EXPECT_EQ(f.ctl->NrColors(), 16);
  EXPECT_FALSE(f.ctl->ColorFlipped());
  for (auto [in, out] : {std::pair{0, 1}, {-7, 1}, {1, 1}, {100, 100}, {255, 255}, {1000, 255}}) {
    f.ctl->SetNrColors(in);
    EXPECT_EQ(f.ctl->NrColors(), out) << in;
  }
}

TEST(GradientFill, EveryFlipExchangesTheColoursAndLoadingKeepsTheStoredOnes) {
  OnForm<TGradFill> f;
  f.ctl->SetColorFlipped(true);
  EXPECT_EQ(f.ctl->ColorFirst(), 0x00FFFFu);
  EXPECT_EQ(f.ctl->ColorLast(), 0x000080u);
  f.ctl->SetColorFlipped(true);
  EXPECT_TRUE(f.ctl->ColorFlipped());
  EXPECT_EQ(f.ctl->ColorFirst(), 0x000080u);
  EXPECT_EQ(f.ctl->ColorLast(), 0x00FFFFu);

  // stored in property order: the flag, then both colours
  TGradFill loaded(&f.form);
  LoadComponent(loaded, [&] {
    loaded.SetColorFlipped(true);
    loaded.SetColorFirst(0x112233);
    loaded.SetColorLast(0x445566);
  });
  EXPECT_TRUE(loaded.ColorFlipped());
  EXPECT_EQ(loaded.ColorFirst(), 0x112233u);
  EXPECT_EQ(loaded.ColorLast(), 0x445566u);
}

TEST(GradientFill, StepsRoundEachChannelAndNeverWrap) {
  OnForm<TGradFill> f;
  // red 0x80 -> 0xFF, green 0 -> 0xFF: a quarter is 31.75 and 63.75
  EXPECT_EQ(f.ctl->StepColor(0, 4), 0x000080u);
  EXPECT_EQ(f.ctl->StepColor(1, 4), RGB(0x80 + 32, 64, 0));
  EXPECT_EQ(f.ctl->StepColor(2, 4), RGB(0x80 + 64, 128, 0));  // 63.5 and 127.5 round up
  EXPECT_EQ(f.ctl->StepColor(4, 4), 0x00FFFFu);
  // falling channels step down evenly
  f.ctl->SetColorFirst(0xFFFFFF);
  f.ctl->SetColorLast(0x000000);
  EXPECT_EQ(f.ctl->StepColor(1, 3), RGB(170, 170, 170));
  EXPECT_EQ(f.ctl->StepColor(2, 3), RGB(85, 85, 85));
  for (int j = 0; j <= 255; ++j) {
    const TColor c = f.ctl->StepColor(j, 255);
    EXPECT_EQ(c, RGB(255 - j, 255 - j, 255 - j)) << j;
  }
  // system colours are resolved first; no steps at all means the first colour
  f.ctl->SetColorFirst(clWindowText);  // black
  f.ctl->SetColorLast(clWindow);       // white
  EXPECT_EQ(f.ctl->StepColor(1, 2), RGB(128, 128, 128));
  f.ctl->SetColorFirst(0x000000);
  EXPECT_EQ(f.ctl->StepColor(0, 0), 0x000000u) << "a zero channel must not wrap to 255";
}

TEST(GradientFill, StraightBandsStartWithTheFirstColour) {
  Fill h(gtHoriz, 4, 10, 100);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(h.At(5, 25 * i), h.ctl->StepColor(i, 4)) << i;
    EXPECT_EQ(h.At(9, 25 * i + 24), h.ctl->StepColor(i, 4)) << i;
  }
  EXPECT_NE(h.At(5, 99), 0x00FFFFu) << "the last band is one step short of the last colour";
  Fill v(gtVert, 3, 30, 5);
  EXPECT_EQ(v.At(0, 2), 0x000080u);
  EXPECT_EQ(v.At(10, 2), v.ctl->StepColor(1, 3));
  EXPECT_EQ(v.At(29, 2), v.ctl->StepColor(2, 3));
}

TEST(GradientFill, MidBandsRunFromFirstToLastAndBack) {
  Fill v(gtMidBandVert, 5, 100, 10);
  const TColor mid = v.ctl->StepColor(1, 2);
  const TColor want[] = {0x000080, mid, 0x00FFFF, mid, 0x000080};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(v.At(20 * i + 10, 5), want[i]) << i;
  Fill h(gtMidBandHoriz, 4, 10, 40);
  // an even count: the way back starts one step further down
  const TColor wantH[] = {0x000080, h.ctl->StepColor(1, 2), 0x00FFFF, 0x000080};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(h.At(5, 10 * i + 5), wantH[i]) << i;
}

TEST(GradientFill, EllipsesPutTheFirstColourInTheCentre) {
  Fill fit(gtEllipticFit, 8, 100, 60);
  EXPECT_EQ(fit.At(50, 30), fit.ctl->StepColor(0, 8));
  EXPECT_EQ(fit.At(1, 1), 0x00FFFFu);
  EXPECT_EQ(fit.At(98, 58), 0x00FFFFu);
  EXPECT_EQ(fit.At(3, 30), fit.ctl->StepColor(7, 8)) << "the outer ellipse touches the sides";
  Fill full(gtEllipticFull, 8, 100, 60);
  EXPECT_EQ(full.At(50, 30), full.ctl->StepColor(0, 8));
  for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {0, 59}, {99, 59}})
    EXPECT_EQ(full.At(x, y), full.ctl->StepColor(7, 8)) << x << "," << y;
}

TEST(GradientFill, RadialSectorsRunFromStraightDownToStraightUp) {
  Fill r(gtRadial, 6, 80, 80);
  EXPECT_EQ(r.At(40, 78), r.ctl->StepColor(0, 6));
  EXPECT_EQ(r.At(40, 2), r.ctl->StepColor(5, 6));
  // both sides are mirror images
  EXPECT_EQ(r.At(10, 40), r.At(70, 40));
  EXPECT_EQ(r.At(20, 70), r.At(60, 70));
  // with two sectors a side, the corners still belong to their sectors
  Fill two(gtRadial, 2, 80, 60);
  for (auto [x, y] : {std::pair{0, 59}, {79, 59}}) EXPECT_EQ(two.At(x, y), 0x000080u);
  for (auto [x, y] : {std::pair{0, 0}, {79, 0}}) EXPECT_EQ(two.At(x, y), two.ctl->StepColor(1, 2));
}

TEST(GradientFill, GridDrawsLinesOverTwoHalves) {
  // q = 40 div 4 = 10 for the rows, 20 div 2 = 10 for the columns
  Fill g(gtDiagGrid, 16, 20, 40);
  auto step = [&](int i) { return g.ctl->StepColor(i, 10); };
  EXPECT_EQ(g.At(1, 4), step(2)) << "upper rows at y = 2i";
  EXPECT_EQ(g.At(1, 5), 0x000080u) << "upper half between the rows";
  EXPECT_EQ(g.At(1, 23), step(2)) << "lower rows at y = 2i + 2q - 1";
  EXPECT_EQ(g.At(1, 22), 0x00FFFFu) << "lower half between the rows";
  EXPECT_EQ(g.At(6, 7), step(3)) << "columns at x = 2i over everything";
}

TEST(GradientFill, OneColourOrATinyAreaShowsOnlyTheTwoColours) {
  for (int t = gtHoriz; t <= gtDiagGrid; ++t) {
    const auto type = static_cast<TGradType>(t);
    Fill one(type, 1, 40, 30);
    if (type != gtDiagGrid) {
      EXPECT_EQ(one.At(20, 15), 0x000080u) << t;
    }
    if (type != gtEllipticFit && type != gtDiagGrid) {
      EXPECT_EQ(one.At(0, 0), 0x000080u) << "a single colour fills everything: " << t;
    }
    for (auto [w, h] : {std::pair{1, 1}, {3, 3}, {1, 30}, {40, 2}}) {
      Fill tiny(type, 16, w, h);
      std::set<TColor> seen;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) seen.insert(tiny.At(x, y));
      for (TColor c : seen) {
        // every pixel is a step between the colours: red in 0x80..0xFF, blue 0
        EXPECT_GE(GetRValue(c), 0x80) << t << " " << w << "x" << h;
        EXPECT_EQ(GetBValue(c), 0) << t << " " << w << "x" << h;
      }
    }
  }
  Fill empty(gtRadial, 8, 0, 0);  // nothing to draw, and no failure
  EXPECT_EQ(empty.ctl->Width(), 0);
}

}  // namespace
}  // namespace vrx::controls
