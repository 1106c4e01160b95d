// Crosshairs, text labels, the rubber-band selection and the mouse modes,
// driven with synthetic input and checked on the pixels of the control and
// of the chart's bitmaps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ChartTestUtil.h"

namespace vrx::chart {
namespace {

using testing::ChartOnForm;

// Default chart: 400 x 300, rims 50/10/16/32, data area from (50, 16) to
// (390, 268). With ranges 0..340 and 0..252 real (x, y) lies on control
// pixel (50 + x, 268 - y).
struct Interact : ChartOnForm {
  // Sets the ranges to the data area's size in pixels, 340 by 252, so one real unit is one pixel
  // and the expected pixels below can be worked out by hand, for example real (100, 100) on
  // control pixel (150, 168). Scales are switched off for every test.
  Interact() {
    chart->SetRange(0, 0, 340, 252);
    chart->SetXLabelType(ftNoScales);
    chart->SetYLabelType(ftNoScales);
  }
  TRIdidi& c() { return *chart; }
  // Reads the control's own picture, where the crosshair overlay appears. The tests compare it
  // with ChartBitmap and DataBitmap to tell overlay ink apart from ink that entered the bitmaps.
  TColor Pix(int x, int y) { return chart->Picture().Canvas().Pixels(x, y); }

  // Queues a synthetic event for the chart. Nothing is handled until the queue is processed,
  // either by Run or by a call such as MouseBox that takes input itself.
  void Post(TInputEvent::Kind kind, int x, int y, TMouseButton b = mbLeft, TShiftState shift = {}) {
    TInputEvent e;
    e.kind = kind;
    e.pos = {x, y};
    e.button = b;
    e.shift = shift;
    Application().PostInput(chart, e);
  }
  void Down(int x, int y, TMouseButton b = mbLeft) { Post(TInputEvent::MouseDown, x, y, b); }
  // By default the move reports the left button as held (ssLeft), which the drag modes need.
  // Passing false gives a plain hover.
  void Move(int x, int y, bool left = true) {
    Post(TInputEvent::MouseMove, x, y, mbLeft, left ? TShiftState{ssLeft} : TShiftState{});
  }
  void Up(int x, int y, TMouseButton b = mbLeft) { Post(TInputEvent::MouseUp, x, y, b); }
  void Run() { Application().ProcessMessages(); }
  // A left-button drag through the given points, released at the last.
  void Drag(std::vector<TPoint> pts) {
    // The first move lands on the press point itself. The pan test relies on this to start the
    // drag before the real motion.
    Down(pts.front().X, pts.front().Y);
    for (TPoint p : pts) Move(p.X, p.Y);
    Up(pts.back().X, pts.back().Y);
    Run();
  }
};

// Ranges are long double and are compared as doubles with a relative tolerance of 1e-9 × (1 +
// |v|). For 252 that allows about 2.5e-7.
void ExpectRanges(const TRIdidi& c, double lx, double ly, double hx, double hy) {
  EXPECT_NEAR(double(c.RangeLoX()), lx, 1e-9 * (1 + std::fabs(lx)));
  EXPECT_NEAR(double(c.RangeLoY()), ly, 1e-9 * (1 + std::fabs(ly)));
  EXPECT_NEAR(double(c.RangeHiX()), hx, 1e-9 * (1 + std::fabs(hx)));
  EXPECT_NEAR(double(c.RangeHiY()), hy, 1e-9 * (1 + std::fabs(hy)));
}

// ---- crosshairs -------------------------------------------------------------------

TEST(CrossHairs, OverlayShowsOnTheControlButNeverInTheBitmaps) {
  // Crosshair 1 draws both lines through real (100, 100): a vertical line at x pixel 150 and a
  // horizontal line at y pixel 168.
  Interact t;
  t.c().CrossHairSetup(1, clRed, chBoth, psSolid, 1);
  t.c().CrossHairSetPos(1, 100, 100);  // pixel (150, 168)
  // Pass 0 repaints everything and pass 1 takes the data-area path. Both must put the overlay on
  // the control and keep both bitmaps white at the crossing.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0)
      t.c().Paint();
    else
      t.c().ShowGraf();  // the data-area path
    SCOPED_TRACE(pass);
    // Horizontal from LRim + 1 up to the right edge (end pixel left out),
    // vertical from TRim + 1 down to the bottom edge.
    EXPECT_EQ(t.Pix(51, 168), clRed);
    // Horizontal line: 51 is LRim + 1, and 389 is the last pixel before the right edge at 390.
    EXPECT_EQ(t.Pix(389, 168), clRed);
    EXPECT_EQ(t.Pix(50, 168), clBlack) << "the border stays";
    EXPECT_EQ(t.Pix(150, 17), clRed);
    EXPECT_EQ(t.Pix(150, 267), clRed);
    EXPECT_EQ(t.Pix(150, 16), clBlack);
    // ChartBitmap uses control coordinates. DataBitmap is shifted by the data area origin (50,
    // 16), so control (150, 168) is data pixel (100, 152), and (100, 10) lies on the vertical line
    // at control row 26.
    EXPECT_EQ(t.c().ChartBitmap().Canvas().Pixels(150, 168), clWhite);
    EXPECT_EQ(t.c().ChartBitmap().Canvas().Pixels(200, 168), clWhite);
    EXPECT_EQ(t.c().DataBitmap().Canvas().Pixels(100, 152), clWhite);
    EXPECT_EQ(t.c().DataBitmap().Canvas().Pixels(100, 10), clWhite);
  }
  // Moving and switching off redraw the overlay at once, without a paint.
  int paints = t.chart->paints;
  // Real x 200 is pixel 250. The old column 150 must be white again, and the paint count must not
  // rise: the overlay is redrawn without a Paint.
  t.c().SetCHPosX(1, 200);
  EXPECT_EQ(t.Pix(250, 100), clRed);
  EXPECT_EQ(t.Pix(150, 100), clWhite);
  // Switching to chOff removes both lines: column 250 and row 168 turn white.
  t.c().CrossHairSetup(1, clRed, chOff, psSolid, 1);
  EXPECT_EQ(t.Pix(250, 100), clWhite);
  EXPECT_EQ(t.Pix(100, 168), clWhite);
  EXPECT_EQ(t.chart->paints, paints);
}

// Wider lines are dropped when half their width would reach the border. For width 5 the half-width
// h is 2, so 18 (TRim + 2) fails and 19 passes.
TEST(CrossHairs, LinesWithinHalfTheirWidthOfTheBorderAreNotDrawn) {
  Interact t;
  // A shadow of 6 pulls the bottom in to 262, so row 264 falls in the shadow and bottom - h is
  // 260.
  t.c().SetShadowWidth(6);  // data area now ends at (384, 262)
  struct Case {
    int width, py;
    bool drawn;
  } cases[] = {
      {5, 18, false},   // TRim + 2: the wide line would cover the border
      {5, 19, true},    //
      {1, 17, true},    //
      {1, 16, false},   // on the top border
      {5, 259, true},   // bottom - h - 1
      {5, 260, false},  // bottom - h
      {1, 264, false},  // in the shadow below the data area
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.width) + " at " + std::to_string(k.py));
    double x, y;
    // Maps the control pixel back to real coordinates, so that the crosshair lands exactly on row
    // py whatever the scaling.
    t.c().M2R(200, k.py, x, y);
    t.c().CrossHairSetup(2, clLime, chHoriz, psSolid, k.width);
    t.c().CrossHairSetPos(2, x, y);
    t.c().Paint();
    // Only column 200 is checked; a horizontal crosshair covers it whenever the line is drawn at
    // all.
    EXPECT_EQ(t.Pix(200, k.py) == clLime, k.drawn);
  }
}

// Crosshair 2 is given a known position first, so the test can show that out-of-range numbers
// leave real crosshairs alone.
TEST(CrossHairs, NumbersOutsideOneToFourAreNeutral) {
  Interact t;
  t.c().CrossHairSetPos(2, 3, 4);
  EXPECT_EQ(t.c().GetCHPosX(2), 3);
  EXPECT_EQ(t.c().GetCHPosY(2), 4);
  // For numbers 0, 5, -1 and 1000, each setter must do nothing and each getter must answer 0.
  for (int n : {0, 5, -1, 1000}) {
    t.c().CrossHairSetPos(n, 1, 1);
    t.c().SetCHPosX(n, 1);
    t.c().SetCHPosY(n, 1);
    t.c().CrossHairSetup(n, clRed, chBoth, psSolid, 1);
    EXPECT_EQ(t.c().GetCHPosX(n), 0);
    EXPECT_EQ(t.c().GetCHPosY(n), 0);
  }
  // CrossHairSetup with a bad number must not switch on any of the four crosshairs.
  for (TCrossHair* ch :
       {&t.c().CrossHair1(), &t.c().CrossHair2(), &t.c().CrossHair3(), &t.c().CrossHair4()})
    EXPECT_EQ(ch->Mode(), chOff);
  EXPECT_EQ(t.c().GetCHPosX(2), 3);
}

// A setter repaints once when its value changes. SetCrossHair3 counts as one more repaint, which
// makes paints + 2 at the end.
TEST(CrossHairs, SettersRepaintAndAssignCopiesThePublishedProperties) {
  Interact t;
  int paints = t.chart->paints;
  // Changing the colour triggers one repaint.
  t.c().CrossHair1().SetColor(clBlue);
  EXPECT_EQ(t.chart->paints, paints + 1);
  t.c().CrossHair1().SetColor(clBlue);
  EXPECT_EQ(t.chart->paints, paints + 1) << "an unchanged value does not repaint";

  // A crosshair that belongs to no chart; its setters have no chart to repaint.
  TCrossHair other;
  other.SetPosX(5);
  other.SetPosY(6);
  other.SetColor(clGreen);
  other.SetMode(chVert);
  other.SetLineType(psDash);
  other.SetLineWid(3);
  t.c().SetCrossHair3(other);
  const TCrossHair& ch = t.c().CrossHair3();
  EXPECT_EQ(ch.PosX(), 5);
  EXPECT_EQ(ch.PosY(), 6);
  EXPECT_EQ(ch.Color(), clGreen);
  EXPECT_EQ(ch.Mode(), chVert);
  EXPECT_EQ(ch.LineType(), psDash);
  EXPECT_EQ(ch.LineWid(), 3);
  EXPECT_EQ(t.chart->paints, paints + 2);
  // The assignment copies the six values checked above but not the change handler, which stays
  // empty on the source.
  EXPECT_FALSE(other.OnChange) << "the source keeps its own connection";
}

// ---- text labels ----------------------------------------------------------------

struct Metrics {
  // Width of each caption line, the widest of them (W), and one line height (H), measured on the
  // letter A.
  std::vector<int32_t> widths;
  int32_t W = 0, H = 0;
};
// Measures with a small bitmap's canvas set to the label's font, so the sizes match the text the
// chart draws.
Metrics Measure(const TTextLabel& lbl, const std::vector<std::string>& lines) {
  TBitmap probe(4, 4);
  probe.Canvas().Font().Assign(lbl.Font());
  Metrics m;
  for (const auto& l : lines) {
    m.widths.push_back(probe.Canvas().TextWidth(l));
    m.W = std::max(m.W, m.widths.back());
  }
  // One height serves every line, because the expected bands below stack lines H pixels apart.
  m.H = probe.Canvas().TextHeight("A");
  return m;
}

// The box rules follow from the checks. The anchor is the bottom-left of the text block for left
// alignment. The border runs 4 pixels left of the block, 3 pixels right of it, 1 pixel below the
// anchor row, and 2 pixels above n × H. The fill starts at ax - 3.
TEST(TextLabels, BoxAndLinesFollowAlignmentAndLineCount) {
  const std::vector<std::vector<std::string>> captions = {
      {"Ab"}, {"x", "WWWWW"}, {"WWWWW", "x", "MM"}};
  for (TAlignment align : {taLeftJustify, taRightJustify, taCenter}) {
    for (const auto& lines : captions) {
      std::string caption;
      // Joins the lines with newlines, so the label gets a multi-line caption.
      for (size_t i = 0; i < lines.size(); ++i) caption += (i ? "\n" : "") + lines[i];
      SCOPED_TRACE(caption + " align " + std::to_string(int(align)));
      Interact t;
      TTextLabel& lbl = *t.c().GetFTextLabel(1);
      lbl.SetMode(tlBox);
      lbl.SetColorBkg(clYellow);
      lbl.SetColorBorder(clRed);
      lbl.Font().SetColor(clBlue);
      lbl.SetAlignment(align);
      lbl.SetCaption(caption);
      lbl.SetPosX(100);
      lbl.SetPosY(100);  // anchor (150, 168)
      t.c().Paint();
      Metrics m = Measure(lbl, lines);
      const int n = int(lines.size()), ay = 168;
      // The left edge of the text block. Right alignment puts the anchor at its right end, centre
      // at its middle: with W = 40, centre gives ax = 130 and borders at 126 and 173.
      const int ax = 150 - (align == taRightJustify ? m.W : align == taCenter ? m.W / 2 : 0);
      EXPECT_EQ(t.Pix(ax - 4, ay), clRed);
      EXPECT_EQ(t.Pix(ax - 5, ay), clWhite);
      EXPECT_EQ(t.Pix(ax + 3 + m.W, ay), clRed);
      EXPECT_EQ(t.Pix(ax + 4 + m.W, ay), clWhite);
      EXPECT_EQ(t.Pix(ax, ay + 1), clRed);
      EXPECT_EQ(t.Pix(ax, ay + 2), clWhite);
      // The top border sits n line heights above the anchor, so it also checks that the box grows
      // by one H per line.
      EXPECT_EQ(t.Pix(ax, ay - n * m.H - 2), clRed);
      EXPECT_EQ(t.Pix(ax, ay - n * m.H - 3), clWhite);
      EXPECT_EQ(t.Pix(ax - 3, ay), clYellow);
      // Each line's ink lies in its own band, placed by the alignment.
      for (int k = 0; k < n; ++k) {
        // Each line's own start inside the block: right-aligned lines end at ax + W, centred lines
        // are offset by half the spare width.
        int x0 = ax;
        if (align == taRightJustify) x0 = ax + m.W - m.widths[k];
        if (align == taCenter) x0 = ax + (m.W - m.widths[k]) / 2;
        // Counts blue pixels in the line's band. Ink up to one pixel before the start and up to
        // the line's full width counts as inside.
        int inside = 0, outside = 0;
        for (int y = ay - (n - k) * m.H; y < ay - (n - k - 1) * m.H; ++y)
          for (int x = ax - 3; x < ax + 3 + m.W; ++x)
            if (t.Pix(x, y) == clBlue) ++(x >= x0 - 1 && x <= x0 + m.widths[k] ? inside : outside);
        EXPECT_GT(inside, 0) << "line " << k;
        EXPECT_EQ(outside, 0) << "line " << k;
      }
    }
  }
}

TEST(TextLabels, EveryModeDrawsItsBox) {
  constexpr TColor kNone = 0xFFFFFFFF;  // not checked
  struct Case {
    TTxtLblMode mode;
    bool transparent;
    TColor edge, interior, underline, shadow;
  } cases[] = {
      {tlOff, false, clWhite, clWhite, clWhite, clWhite},
      {tlsimple, false, clYellow, clYellow, clYellow, clWhite},
      {tlsimple, true, clWhite, clWhite, clWhite, clWhite},
      {tlBox, false, clRed, clYellow, clYellow, clWhite},
      {tlBox, true, clRed, clWhite, clWhite, clWhite},
      {tlUnderline, false, clYellow, clYellow, clRed, clWhite},
      {tlUnderline, true, clWhite, clWhite, clRed, clWhite},
      {tlShadow, false, clRed, clYellow, clYellow, 0x808080},
      {tlShadow, true, clRed, kNone, kNone, 0x808080},
  };
  // Samples the edge at ax - 4, the fill at ax - 2, and the baseline row at the text's first and
  // last columns. The last sample sits beyond the right border, offset by the shadow.
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(int(k.mode)) + (k.transparent ? " transparent" : ""));
    Interact t;
    TTextLabel& lbl = *t.c().GetFTextLabel(4);
    lbl.SetAlignment(taLeftJustify);
    lbl.SetColorBkg(clYellow);
    lbl.SetColorBorder(clRed);
    lbl.SetTransparent(k.transparent);
    lbl.SetCaption("Label");
    lbl.SetPosX(100);
    lbl.SetPosY(100);
    lbl.SetMode(k.mode);
    t.c().Paint();
    // Every case anchors at control pixel (150, 168), because real (100, 100) maps there.
    const int W = Measure(lbl, {"Label"}).W, ax = 150, ay = 168;
    EXPECT_EQ(t.Pix(ax - 4, ay), k.edge);
    if (k.interior != kNone) {
      EXPECT_EQ(t.Pix(ax - 2, ay), k.interior);
    }
    if (k.underline != kNone) {
      EXPECT_EQ(t.Pix(ax, ay), k.underline);
      EXPECT_EQ(t.Pix(ax + W - 1, ay), k.underline);
    }
    // The right border is at ax + 3 + W; this pixel lies 3 further right and 4 lower, where only a
    // shadow reaches.
    EXPECT_EQ(t.Pix(ax + 4 + W + 2, ay + 4), k.shadow) << "shadow offset by (3, 3)";
  }
}

// Labels 2 and 1 share one anchor and differ in background. Label 1 is set up last here, and its
// yellow must show where the boxes overlap.
TEST(TextLabels, LabelsEnterTheDataBitmapWithLabelOneOnTop) {
  Interact t;
  for (int n : {2, 1}) {
    TTextLabel& lbl = *t.c().GetFTextLabel(n);
    lbl.SetCaption("same place");
    lbl.SetPosX(100);
    lbl.SetPosY(100);
    lbl.SetColorBkg(n == 1 ? clYellow : clLime);
    lbl.SetMode(tlBox);
  }
  // Anchored in control pixels: stays put when the ranges change.
  TTextLabel& px = *t.c().GetFTextLabel(3);
  // A label placed in control pixels. Positions 300.4 and 60.6 are expected to land on anchor
  // (300, 61), so the border is checked at (296, 61).
  px.SetAttachToData(false);
  px.SetAlignment(taLeftJustify);
  px.SetColorBorder(clRed);
  px.SetPosX(300.4);
  px.SetPosY(60.6);
  px.SetCaption("pixels");
  px.SetMode(tlBox);
  t.c().Paint();
  // Unlike crosshairs, labels enter both bitmaps: control (150, 167) is data pixel (100, 151).
  EXPECT_EQ(t.Pix(150, 167), clYellow);
  EXPECT_EQ(t.c().DataBitmap().Canvas().Pixels(100, 151), clYellow);
  EXPECT_EQ(t.c().ChartBitmap().Canvas().Pixels(150, 167), clYellow);
  EXPECT_EQ(t.Pix(296, 61), clRed);
  // Drawn straight onto a full-size canvas (exports) they keep their place.
  TBitmap full(400, 300);
  // Draws the data area with its origin at (50, 16), as in the control, so both kinds of label
  // keep their control positions.
  t.c().ConstructDataBmp(full.Canvas(), 50, 16, false, nullptr);
  EXPECT_EQ(full.Canvas().Pixels(150, 167), clYellow);
  EXPECT_EQ(full.Canvas().Pixels(296, 61), clRed);
  // The test does not call Paint, so the range change itself must repaint. Real 100 now maps to
  // pixel 50.
  t.c().SetRange(100, 0, 440, 252);  // the data moves 100 pixels to the left
  EXPECT_EQ(t.Pix(296, 61), clRed);
  EXPECT_EQ(t.Pix(150, 167), clWhite) << "the data-anchored labels moved along";
  // The data label followed the data to column 50, while the pixel label stayed at (296, 61).
  EXPECT_EQ(t.Pix(50, 167), clYellow);
}

// Label numbers run 1 to 20, and 0 and 21 give no label. A new label starts with the chart's font.
TEST(TextLabels, FontIsCopiedAndAssignCopiesEveryProperty) {
  Interact t;
  EXPECT_EQ(t.c().GetFTextLabel(0), nullptr);
  EXPECT_EQ(t.c().GetFTextLabel(21), nullptr);
  TTextLabel& lbl = *t.c().GetFTextLabel(20);
  EXPECT_EQ(lbl.Font().Name(), t.c().Font().Name());
  int paints = t.chart->paints;
  TFont f;
  f.SetSize(20);
  f.SetColor(clGreen);
  lbl.SetFont(f);
  EXPECT_GT(t.chart->paints, paints);
  // SetFont copied the font, so changing the source afterwards leaves the label's size at 20.
  f.SetSize(8);
  EXPECT_EQ(lbl.Font().Size(), 20);
  EXPECT_EQ(lbl.Font().Color(), clGreen);

  TTextLabel other;
  other.SetPosX(1);
  other.SetPosY(2);
  other.SetAttachToData(false);
  other.SetColorBkg(clAqua);
  other.SetColorBorder(clMaroon);
  other.SetColorShadow(clSilver);
  other.SetShadowDx(-2);
  other.SetShadowDy(5);
  other.SetTransparent(true);
  other.SetAlignment(taRightJustify);
  other.Font().SetSize(14);
  other.SetMode(tlUnderline);
  other.SetCaption("copied");
  // Setting labels 0 and 21 must be ignored; the loop at the end finds every label but 7 still
  // off.
  t.c().SetFTextLabel(0, other);
  t.c().SetFTextLabel(21, other);
  paints = t.chart->paints;
  // Replacing label 7 repaints exactly once.
  t.c().SetFTextLabel(7, other);
  EXPECT_EQ(t.chart->paints, paints + 1);
  const TTextLabel& c = *t.c().GetFTextLabel(7);
  EXPECT_EQ(c.PosX(), 1);
  EXPECT_EQ(c.PosY(), 2);
  EXPECT_FALSE(c.AttachToData());
  EXPECT_EQ(c.ColorBkg(), clAqua);
  EXPECT_EQ(c.ColorBorder(), clMaroon);
  EXPECT_EQ(c.ColorShadow(), clSilver);
  EXPECT_EQ(c.ShadowDx(), -2);
  EXPECT_EQ(c.ShadowDy(), 5);
  EXPECT_TRUE(c.Transparent());
  EXPECT_EQ(c.Alignment(), taRightJustify);
  EXPECT_EQ(c.Font().Size(), 14);
  EXPECT_EQ(c.Mode(), tlUnderline);
  EXPECT_EQ(c.Caption(), "copied");
  for (int n = 1; n <= 20; ++n)
    if (n != 7) {
      EXPECT_EQ(t.c().GetFTextLabel(n)->Mode(), tlOff) << n;
    }
}

// A template number outside 1 to 20 gives the defaults: background from the chart colour, border
// from the scale colour, mode tlsimple, centred, tied to the data, opaque. The label takes slot 1
// without a repaint.
TEST(TextLabels, AddTextLabelTakesTheFirstFreeWithDefaultsOrATemplate) {
  Interact t;
  t.c().SetChartColor(0xEEEEEE);
  t.c().SetScaleColor(clNavy);
  for (int templ : {0, 21}) {
    int paints = t.chart->paints;
    int n = t.c().AddTextLabel(10, 20, clRed, "first", templ);
    ASSERT_EQ(n, 1);
    const TTextLabel& l = *t.c().GetFTextLabel(1);
    EXPECT_EQ(l.PosX(), 10);
    EXPECT_EQ(l.PosY(), 20);
    EXPECT_EQ(l.Caption(), "first");
    EXPECT_EQ(l.Font().Color(), clRed);
    EXPECT_EQ(l.Mode(), tlsimple);
    EXPECT_EQ(l.ColorBkg(), TColor{0xEEEEEE});
    EXPECT_EQ(l.ColorBorder(), clNavy);
    EXPECT_TRUE(l.AttachToData());
    EXPECT_EQ(l.Alignment(), taCenter);
    EXPECT_FALSE(l.Transparent());
    EXPECT_EQ(t.chart->paints, paints) << "no redraw";
    // A label whose mode is tlOff counts as free, so the next pass gets slot 1 again.
    t.c().GetFTextLabel(1)->SetMode(tlOff);  // free again
  }

  // Label 5 serves as template, and while its mode is tlShadow it also occupies slot 5.
  TTextLabel& tpl = *t.c().GetFTextLabel(5);
  tpl.SetAttachToData(false);
  tpl.SetAlignment(taRightJustify);
  tpl.SetColorBkg(clLime);
  tpl.SetColorBorder(clMaroon);
  tpl.SetTransparent(true);
  tpl.SetShadowDx(9);
  tpl.Font().SetSize(22);
  tpl.SetMode(tlShadow);
  EXPECT_EQ(t.c().AddTextLabel(1, 2, clBlue, "from 5", 5), 1);
  const TTextLabel& a = *t.c().GetFTextLabel(1);
  EXPECT_FALSE(a.AttachToData());
  EXPECT_EQ(a.Alignment(), taRightJustify);
  EXPECT_EQ(a.ColorBkg(), clLime);
  EXPECT_EQ(a.ColorBorder(), clMaroon);
  EXPECT_TRUE(a.Transparent());
  EXPECT_EQ(a.Mode(), tlShadow);
  // A shadow offset of 3 is what the label ends up with, not the template's 9.
  EXPECT_EQ(a.ShadowDx(), 3) << "shadow settings are not copied";
  EXPECT_NE(a.Font().Size(), 22) << "nor the font";
  // The colour passed to AddTextLabel sets the font colour; the template's font is not used.
  EXPECT_EQ(a.Font().Color(), clBlue);

  tpl.SetMode(tlOff);  // a free template lends its look but not its mode
  // Slot 1 is taken, so slot 2 is used. The template is now off, so slot 5 is free again, yet it
  // still lends its placement.
  EXPECT_EQ(t.c().AddTextLabel(1, 2, clBlue, "off template", 5), 2);
  EXPECT_EQ(t.c().GetFTextLabel(2)->Mode(), tlsimple);
  EXPECT_FALSE(t.c().GetFTextLabel(2)->AttachToData());

  int added = 0;
  while (t.c().AddTextLabel(0, 0, clBlack, "more", 0) != 0) ++added;
  // Slots 1 and 2 are taken and slot 5 is free again, so the 18 slots 3 to 20 remain.
  EXPECT_EQ(added, 18);
  // When every slot is in use the call returns 0 and writes the caption nowhere.
  EXPECT_EQ(t.c().AddTextLabel(7, 7, clRed, "no room", 3), 0);
  for (int n = 1; n <= 20; ++n) EXPECT_NE(t.c().GetFTextLabel(n)->Caption(), "no room");
  EXPECT_EQ(t.c().GetFTextLabel(2)->Caption(), "off template");
}

// ---- zoom window ------------------------------------------------------------------

TEST(ZoomWindow, DraggedWindowSetsTheRanges) {
  // Pixel (100, 50) is real (50, 218) and pixel (200, 150) is real (150, 118). The last corner,
  // (399, 2), is clamped to the data area corner (390, 16), which is real (340, 252).
  struct Case {
    MouseActMode mode;
    TPoint from, to;
    double lx, ly, hx, hy;
  } cases[] = {
      // The plain mode puts the start corner on the low bounds, so a window
      // drawn downwards turns the y axis over.
      {maZoomWind, {100, 50}, {200, 150}, 50, 218, 150, 118},
      {maZoomWind, {100, 150}, {200, 50}, 50, 118, 150, 218},
      {maZoomWind, {200, 150}, {100, 50}, 150, 118, 50, 218},
      // The other keeps both directions, whichever way the window is drawn.
      {maZoomWindPos, {100, 150}, {200, 50}, 50, 118, 150, 218},
      {maZoomWindPos, {200, 50}, {100, 150}, 50, 118, 150, 218},
      {maZoomWindPos, {100, 50}, {200, 150}, 50, 118, 150, 218},
      // The corner is kept to the data area.
      {maZoomWindPos, {100, 150}, {399, 2}, 50, 118, 340, 252},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.from.X) + "," + std::to_string(k.from.Y) + " -> " +
                 std::to_string(k.to.X) + "," + std::to_string(k.to.Y));
    Interact t;
    t.c().SetMouseAction(k.mode);
    int events = 0;
    t.c().OnZoomPan = [&](TObject*) { ++events; };
    // The drag passes through the midpoint, so the band is moved at least once before the release.
    t.Drag({k.from, {(k.from.X + k.to.X) / 2, (k.from.Y + k.to.Y) / 2}, k.to});
    ExpectRanges(t.c(), k.lx, k.ly, k.hx, k.hy);
    EXPECT_EQ(events, 1);
    // One step back in the history restores the starting ranges.
    t.c().ZoomHistory(-1);  // the window was recorded once
    ExpectRanges(t.c(), 0, 0, 340, 252);
  }
}

// None of these drags may zoom or raise OnZoomPan: zero width, zero height, and a press at x 20,
// left of the data area that starts at 50.
TEST(ZoomWindow, EmptyWindowsRightButtonAndOutsidePressesChangeNothing) {
  Interact t;
  t.c().SetMouseAction(maZoomWind);
  int events = 0;
  t.c().OnZoomPan = [&](TObject*) { ++events; };
  t.c().Paint();
  t.Drag({{100, 50}, {100, 150}});  // no width
  t.Drag({{100, 50}, {200, 50}});   // no height
  t.Drag({{20, 50}, {200, 150}});   // starts outside the data area
  ExpectRanges(t.c(), 0, 0, 340, 252);

  // The band is drawn in xor while the button is held; the right button
  // takes it away and cancels.
  t.Down(100, 50);
  // With the button held, the xor band passes through (150, 50) on its top edge and (100, 100) on
  // its left edge, and shows black on the white background.
  t.Move(200, 150);
  t.Run();
  EXPECT_EQ(t.Pix(150, 50), clBlack);
  EXPECT_EQ(t.Pix(100, 100), clBlack);
  // A right press and release erases the band and cancels the window.
  t.Down(200, 150, mbRight);
  t.Up(200, 150, mbRight);
  t.Run();
  EXPECT_EQ(t.Pix(150, 50), clWhite);
  EXPECT_EQ(t.Pix(100, 100), clWhite);
  // The left release after the cancel must not apply a zoom.
  t.Up(200, 150);
  t.Run();
  ExpectRanges(t.c(), 0, 0, 340, 252);
  EXPECT_EQ(events, 0);
}

// Dragged from (100, 200) to (150, 100), the square band follows x and ends at (150, 150), which
// at one unit per pixel gives a span of about 50 on both axes.
TEST(ZoomWindow, IsometricWindowIsSquareAndAModeChangeEndsTheWindow) {
  Interact t;
  t.c().SetIsometric(true);
  t.c().SetMouseAction(maZoomWindPos);
  t.Drag({{100, 200}, {150, 100}});  // the band follows x: to (150, 150)
  // 50 x 50 pixels; the isometric rule counts the area one pixel larger
  // than the mapping does, hence the tolerance.
  EXPECT_NEAR(double(t.c().RangeHiX() - t.c().RangeLoX()), 50, 0.1);
  EXPECT_NEAR(double(t.c().RangeHiY() - t.c().RangeLoY()), 50, 0.1);

  // A second chart checks that a mode change in the middle of a drag ends it.
  Interact u;
  u.c().SetMouseAction(maZoomWind);
  u.c().Paint();
  u.Down(100, 50);
  u.Move(200, 150);
  u.Run();
  ASSERT_EQ(u.Pix(150, 50), clBlack);
  u.c().SetMouseAction(maNone);
  EXPECT_EQ(u.Pix(150, 50), clWhite) << "the band is taken away";
  u.c().SetMouseAction(maZoomWind);
  // Returning to the zoom mode does not bring back the old window: a move and a release without a
  // new press change neither the ranges nor the pixels.
  u.Move(210, 160);
  u.Up(210, 160);
  u.Run();
  ExpectRanges(u.c(), 0, 0, 340, 252);
  EXPECT_EQ(u.Pix(160, 50), clWhite);
}

// ---- panning and zoom drag ------------------------------------------------------------

TEST(Pan, DraggingMovesTheRangesOnLinearAndLogAxes) {
  // Dragging 50 right and 20 down shifts x by -50 and y by +20. On the log x axis, 1 to 1000 spans
  // 3 decades over 340 px, so 34 px is 0.3 decade. On the log y axis, 2 decades over 252 px make
  // 126 px one decade, so 1..100 becomes 10..1000.
  struct Case {
    MouseActMode mode;
    bool logX, logY;
    double lx, ly, hx, hy;  // start ranges
    TPoint to;              // from (100, 100)
    double elx, ely, ehx, ehy;
  } cases[] = {
      {maPan, false, false, 0, 0, 340, 252, {150, 120}, -50, 20, 290, 272},
      {maPanHoriz, false, false, 0, 0, 340, 252, {150, 120}, -50, 0, 290, 252},
      {maPanVert, false, false, 0, 0, 340, 252, {150, 120}, 0, 20, 340, 272},
      {maPan,
       true,
       false,
       1,
       0,
       1000,
       252,
       {134, 100},
       std::pow(10, -0.3),
       0,
       std::pow(10, 2.7),
       252},
      {maPan, false, true, 0, 1, 340, 100, {100, 226}, 0, 10, 340, 1000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(int(k.mode)) + (k.logX ? " logX" : "") + (k.logY ? " logY" : ""));
    Interact t;
    t.c().SetRange(k.lx, k.ly, k.hx, k.hy);
    t.c().SetLogScaleX(k.logX);
    t.c().SetLogScaleY(k.logY);
    t.c().SetMouseAction(k.mode);
    int events = 0;
    t.c().OnZoomPan = [&](TObject*) { ++events; };
    // The first move starts the drag; a move outside the data area is
    // ignored.
    t.Drag({{100, 100}, {395, 100}, {(100 + k.to.X) / 2, (100 + k.to.Y) / 2}, k.to});
    // The move to (395, 100) lies right of the data area, which ends at 390, and must not count
    // towards the shift.
    ExpectRanges(t.c(), k.elx, k.ely, k.ehx, k.ehy);
    // The drag reports exactly two OnZoomPan events.
    EXPECT_EQ(events, 2);
    // One step back restores the start, so only one history entry was written for the whole drag.
    t.c().ZoomHistory(-1);  // only the end state was recorded
    ExpectRanges(t.c(), k.lx, k.ly, k.hx, k.hy);
  }
}

// The zoom factors come from the drag against the control size, 400 × 300. With fx = 0.9, width
// 340 becomes 306 centred on 170, giving 17..323. With fy = 1.1, height 252 becomes 277.2 centred
// on 126, giving -12.6..264.6. A 200 px drag halves the 4 log decades about 10^2.
TEST(ZoomDrag, DraggingScalesAboutTheMiddle) {
  struct Case {
    bool logX;
    double lx, hx;
    TPoint to;  // from (100, 100)
    double elx, ely, ehx, ehy;
  } cases[] = {
      // fx = 1 - 40/400, fy = 1 + 30/300
      {false, 0, 340, {140, 130}, 17, -12.6, 323, 264.6},
      // a logarithmic axis keeps its geometric middle: 100 for 1..10^4
      {true, 1, 1e4, {300, 100}, 10, 0, 1000, 252},
      // dragged beyond the width: x would turn over and keeps its bounds
      {false, 0, 340, {600, 100}, 0, 0, 340, 252},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.to.X));
    Interact t;
    t.c().SetRange(k.lx, 0, k.hx, 252);
    t.c().SetLogScaleX(k.logX);
    t.c().SetMouseAction(maZoomDrag);
    // In the last case dx = 500 makes fx negative, and the x bounds are expected to stay as they
    // were.
    t.Drag({{100, 100}, k.to});
    ExpectRanges(t.c(), k.elx, k.ely, k.ehx, k.ehy);
  }
}

// ---- dragging crosshairs and labels ---------------------------------------------------

TEST(DragCrossHair, TheNearestLineIsPickedAndFollowsTheMouse) {
  // Crosshair 1 is vertical at column 150, crosshair 2 horizontal at row 168, and crosshair 3
  // shows both lines, at column 350 and row 68.
  Interact t;
  t.c().SetMouseAction(maDragCrossH);
  t.c().CrossHairSetup(1, clRed, chVert, psSolid, 1);
  t.c().CrossHairSetPos(1, 100, 0);  // x pixel 150
  t.c().CrossHairSetup(2, clRed, chHoriz, psSolid, 1);
  t.c().CrossHairSetPos(2, 0, 100);  // y pixel 168
  t.c().CrossHairSetup(3, clRed, chBoth, psSolid, 1);
  t.c().CrossHairSetPos(3, 300, 200);  // (350, 68)
  std::vector<TCrossHair*> moved;
  t.c().OnCrossHairMove = [&](TObject*, TCrossHair* ch) { moved.push_back(ch); };

  // The press picks crosshair 1 and moves it to the mouse. Pixel (170, 110) is real (120, 158);
  // both coordinates change even though only the vertical line is shown.
  t.Drag({{160, 100}, {170, 110}});  // 10 px from crosshair 1, 32 from 3
  EXPECT_EQ(t.c().GetCHPosX(1), 120);
  EXPECT_EQ(t.c().GetCHPosY(1), 158);
  EXPECT_EQ(t.c().GetCHPosY(2), 100);
  // Each of the drag's two moves reports the crosshair it moved.
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[0], &t.c().CrossHair1());
  EXPECT_EQ(t.Pix(170, 100), clRed) << "painted at its new place";
  EXPECT_EQ(t.Pix(150, 100), clWhite);

  // A new press picks afresh, even without a move in between.
  t.Drag({{345, 150}, {345, 170}});  // 5 px from crosshair 3's vertical line
  // The position follows the mouse point itself, not the offset from the press: pixel (345, 170)
  // is real (295, 98).
  EXPECT_EQ(t.c().GetCHPosX(3), 295);
  EXPECT_EQ(t.c().GetCHPosY(3), 98);
  EXPECT_EQ(t.c().GetCHPosX(1), 120);
  EXPECT_EQ(moved.back(), &t.c().CrossHair3());

  // Crosshair 3's horizontal line is now at row 170, 10 px from the press; crosshair 2's is at
  // 168, only 8 px away, so crosshair 2 is picked.
  t.Drag({{50, 160}, {60, 160}});  // 8 px from crosshair 2, 10 from 3's horizontal line
  EXPECT_EQ(t.c().GetCHPosY(2), 108);
  EXPECT_EQ(moved.back(), &t.c().CrossHair2());

  // Ties keep the lower number; with nothing shown crosshair 1 moves.
  t.c().CrossHairSetPos(3, 120, 0);
  // Crosshair 3's vertical line now shares column 170 with crosshair 1; the tie goes to crosshair
  // 1.
  t.Drag({{170, 100}, {171, 100}});
  EXPECT_EQ(moved.back(), &t.c().CrossHair1());
  for (int n = 1; n <= 3; ++n) t.c().CrossHairSetup(n, clRed, chOff, psSolid, 1);
  t.Drag({{300, 100}, {310, 100}});
  EXPECT_EQ(moved.back(), &t.c().CrossHair1());
  // With every crosshair off, crosshair 1 still takes the mouse: column 310 is real x 260.
  EXPECT_EQ(t.c().GetCHPosX(1), 260);
}

// Label 2 is anchored in pixels at (300, 50), about 5 px from the first press. Label 1 is anchored
// in data at pixel (150, 168).
TEST(DragLabel, TheNearestAnchorIsPickedInItsOwnCoordinates) {
  Interact t;
  t.c().SetMouseAction(maDragLabel);
  TTextLabel& data = *t.c().GetFTextLabel(1);
  data.SetPosX(100);
  data.SetPosY(100);  // anchor (150, 168)
  data.SetMode(tlsimple);
  TTextLabel& pixels = *t.c().GetFTextLabel(2);
  pixels.SetAttachToData(false);
  pixels.SetPosX(300);
  pixels.SetPosY(50);
  pixels.SetMode(tlBox);
  // A label that is off is passed over even when it is nearest.
  TTextLabel& off = *t.c().GetFTextLabel(3);  // nearer, but not shown
  off.SetAttachToData(false);
  off.SetPosX(296);
  off.SetPosY(53);
  std::vector<TTextLabel*> moved;
  t.c().OnTextLabelMove = [&](TObject*, TTextLabel* l) { moved.push_back(l); };

  t.Drag({{295, 52}, {280, 60}});
  // The pixel-anchored label takes the mouse point itself as its anchor.
  EXPECT_EQ(pixels.PosX(), 280);
  EXPECT_EQ(pixels.PosY(), 60);
  EXPECT_EQ(off.PosX(), 296);
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(moved.back(), &pixels);

  // For the data-anchored label the new anchor is converted to real units: (160, 170) is real
  // (110, 98).
  t.Drag({{155, 165}, {160, 170}});
  EXPECT_EQ(data.PosX(), 110);
  EXPECT_EQ(data.PosY(), 98);
  EXPECT_EQ(moved.back(), &data);
}

// ---- rubber-band selection ------------------------------------------------------------

TEST(MouseBox, PostedInputSelectsAWindowOrCancels) {
  // Events are only queued here; MouseBox consumes them itself and reports the window without
  // zooming, even in a zoom mode.
  Interact t;
  t.c().SetMouseAction(maZoomWind);  // the selection takes the mouse
  t.c().Paint();
  double x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  t.Down(200, 150);
  t.Move(150, 100, false);
  t.Move(100, 50, false);
  t.Down(100, 50);
  t.Up(100, 50);
  // The band runs from press (200, 150) to click (100, 50). The result comes back with x1 below x2
  // and y1 below y2: real (50, 118) to (150, 218).
  EXPECT_TRUE(t.c().MouseBox(x1, y1, x2, y2));
  EXPECT_DOUBLE_EQ(x1, 50);
  EXPECT_DOUBLE_EQ(y1, 118);
  EXPECT_DOUBLE_EQ(x2, 150);
  EXPECT_DOUBLE_EQ(y2, 218);
  ExpectRanges(t.c(), 0, 0, 340, 252);
  EXPECT_EQ(t.Pix(150, 50), clWhite) << "the band is gone";

  // The second corner is kept to the data area, as the band shows it.
  t.Down(100, 150);
  // The click at (398, 290) is clamped to the data area corner (390, 268), which is real (340, 0).
  t.Move(398, 290, false);
  t.Down(398, 290);
  t.Up(398, 290);
  EXPECT_TRUE(t.c().MouseBox(x1, y1, x2, y2));
  EXPECT_DOUBLE_EQ(x2, 340);
  EXPECT_DOUBLE_EQ(y1, 0);

  // A right click with no band open answers false.
  t.Down(100, 50, mbRight);
  t.Up(100, 50, mbRight);
  EXPECT_FALSE(t.c().MouseBox(x1, y1, x2, y2));
  // A right press while the band is open cancels it; the later left release is then ignored.
  t.Down(100, 50);
  t.Move(200, 150, false);
  t.Down(200, 150, mbRight);
  t.Up(200, 150, mbRight);
  t.Up(200, 150);
  EXPECT_FALSE(t.c().MouseBox(x1, y1, x2, y2));
  EXPECT_EQ(t.Pix(150, 50), clWhite);
  // Headless and without input nothing can answer: no endless wait.
  EXPECT_FALSE(t.c().MouseBox(x1, y1, x2, y2));
  // The outputs keep their last values when the selection fails, so x2 is still 340 from the
  // second box.
  EXPECT_DOUBLE_EQ(x2, 340) << "results untouched when cancelled";
}

// ---- position, events and cursors -----------------------------------------------------

TEST(MouseMove, PositionEventAndModeCursors) {
  // The host must have cursors 1 to 4 registered, because the mouse modes below use them.
  Interact t;
  for (TCursor n : {1, 2, 3, 4}) EXPECT_NE(Screen().Cursors(n), nullptr) << n;
  struct Seen {
    bool in;
    double x, y;
  };
  std::vector<Seen> seen;
  int hostMoves = 0;
  t.c().OnMouseMove = [&](TObject*, TShiftState, int32_t, int32_t) { ++hostMoves; };
  t.c().OnMouseMoveInChart = [&](TObject*, bool in, TShiftState, double x, double y) {
    seen.push_back({in, x, y});
  };
  // Pixel (150, 168) inside the data area is real (100, 100). Pixel (20, 20) lies outside and
  // still maps linearly: 20 - 50 = -30 and 268 - 20 = 248.
  t.Move(150, 168, false);
  t.Move(20, 20, false);
  t.Run();
  EXPECT_EQ(hostMoves, 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].in);
  EXPECT_DOUBLE_EQ(seen[0].x, 100);
  EXPECT_DOUBLE_EQ(seen[0].y, 100);
  EXPECT_FALSE(seen[1].in);
  EXPECT_DOUBLE_EQ(seen[1].x, -30);
  EXPECT_DOUBLE_EQ(seen[1].y, 248);
  // The outside position is reported in the event but not stored.
  EXPECT_DOUBLE_EQ(t.c().MousePosX(), 100) << "kept from the last position inside";
  EXPECT_DOUBLE_EQ(t.c().MousePosY(), 100);

  // Cursor for each mouse mode while the pointer is inside the data area.
  struct Case {
    MouseActMode mode;
    TCursor cursor;
  } cases[] = {
      {maNone, crCross},       {maPan, 1},         {maPanHoriz, 1}, {maPanVert, 1},
      {maZoomWind, 2},         {maZoomWindPos, 4}, {maZoomDrag, 3}, {maDragCrossH, crDefault},
      {maDragLabel, crDefault}};
  for (const Case& k : cases) {
    t.c().SetMouseAction(k.mode);
    t.Move(150, 168, false);
    t.Run();
    EXPECT_EQ(Screen().Cursor(), k.cursor) << k.mode;
  }
  t.c().SetMouseAction(maZoomWind);
  t.Move(20, 20, false);
  t.Run();
  EXPECT_EQ(Screen().Cursor(), crDefault) << "outside the data area";
  // With the cursor fixed, a move inside the data area leaves the default cursor that the last
  // move outside set.
  t.c().SetMouseCursorFixed(true);
  t.Move(150, 168, false);
  t.Run();
  EXPECT_EQ(Screen().Cursor(), crDefault) << "fixed";
  t.c().SetMouseCursorFixed(false);
  t.Move(150, 168, false);
  t.Run();
  EXPECT_EQ(Screen().Cursor(), 2);
  // Leaving the control resets the cursor even in a zoom mode.
  t.Post(TInputEvent::MouseLeave, 0, 0);
  t.Run();
  EXPECT_EQ(Screen().Cursor(), crDefault) << "reset when the mouse leaves";
}

}  // namespace
}  // namespace vrx::chart
