// The chart: lines and marks, 3-D bars, logarithmic axes, a date/time axis,
// a background image and every mark symbol, each in its own TRIdidi, and two
// charts showing one list.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Gallery.h"
#include "vrx/chart/Chart.h"
#include "vrx/host/DateUtils.h"

using namespace vrx;
using namespace vrx::chart;

namespace {

// The default grid is 2 columns of 450 by 4 rows of 233, giving 900 × 932 for eight charts, within
// the page height.
constexpr int kPageW = 900, kPageH = 933;
constexpr int kCellW = 450, kCellH = 233;

// A soft gradient shipped with the gallery, for the background.
std::string BackgroundFile() {
  return gallery::ImagePath("chart-background.png");
}

// 200 steps of 0.0315 end at 6.3, the right edge. Sine is solid, cosine dashed, and the marks
// follow sin·cos, which stays within ±0.5.
void LinesAndMarks(TRIdidi& c) {
  c.SetCaption("Lines and marks");
  c.SetIdAbscissa("phase [rad]");
  c.SetIdOrdinate("amplitude");
  c.SetShadowWidth(6);
  c.SetRange(0, -1.2L, 6.3L, 1.2L);
  c.SetGridStyle(gsDotLines);
  c.SetGridColor(RGB(170, 170, 200));
  c.SetDecPlaceY(-2);
  c.SetDataColor(clNavy);
  c.MoveTo(0, 0);
  for (int i = 1; i <= 200; ++i) c.DrawTo(i * 0.0315, std::sin(i * 0.0315));
  c.SetDataColor(clMaroon);
  c.SetPenStyle(psDash);
  c.MoveTo(0, 1);
  for (int i = 1; i <= 200; ++i) c.DrawTo(i * 0.0315, std::cos(i * 0.0315));
  // Restores solid lines so the marks and anything after them are not dashed.
  c.SetPenStyle(psSolid);
  c.SetDataColor(clGreen);
  for (int i = 0; i <= 20; ++i) c.MarkAt(i * 0.315, std::sin(i * 0.315) * std::cos(i * 0.315), 24);
  c.ShowGraf();
}

// Each bar spans i + 0.7 to i + 1.3, so the six bars are centred on x = 1 … 6 with width 0.6. The
// range 0.3..6.7 leaves equal margins, and the six tick texts fall under the six bars.
void Bars(TRIdidi& c) {
  c.SetCaption("3-D bars");
  c.SetShadowWidth(6);
  c.SetShadowStyle(ssBox);
  c.SetChartColor(RGB(250, 250, 235));
  c.SetRange(0.3L, 0, 6.7L, 10);
  c.SetXLabelType(ftUserText);
  c.SetUserTickTextX("Jan|Feb|Mar|Apr|May|Jun");
  c.SetMinTickX(6);
  c.SetShortTicksX(false);
  c.SetScaleInscriptY("& t");
  c.SetDecPlaceY(0);
  const double h[] = {4, 7.5, 6, 8.8, 3.2, 5.5};
  const TColor fill[] = {RGB(120, 160, 230), RGB(230, 140, 120), RGB(140, 210, 140),
                         RGB(230, 200, 100), RGB(190, 140, 220), RGB(120, 200, 210)};
  for (int i = 0; i < 6; ++i) {
    c.SetFillColor(fill[i]);
    c.Bar3D(i + 0.7, 0, i + 1.3, h[i], 8, 45);
  }
  c.SetFillColor(RGB(215, 215, 215));
  // The frame spans 4.6..6.5 by 9.2..9.8, and the text sits at its centre: (4.6 + 6.5) / 2 = 5.55
  // and (9.2 + 9.8) / 2 = 9.5.
  c.RectFrame(4.6, 9.2, 6.5, 9.8, rbRaised, clGray, clWhite);
  c.SetDataColor(clBlack);
  c.Text(5.55, 9.5, 8, "half year");
  c.ShowGraf();
}

// The frequency f = 10^(0.05i) runs from about 1.12 up to 1e5. The response g = 1/√(1 + (f/300)⁴)
// is about 1 at low f and 0.707 at f = 300. It drops below the 1e-3 floor near f ≈ 9,500.
void LogAxes(TRIdidi& c) {
  c.SetCaption("Logarithmic axes");
  c.SetIdAbscissa("frequency [Hz]");
  c.SetShadowWidth(6);
  c.SetRange(1, 1e-3L, 1e5L, 10);
  c.SetLogScaleX(true);
  c.SetLogScaleY(true);
  c.SetMinTickY(4);
  c.SetDecPlaceX(-2);
  c.SetDecPlaceY(-2);
  c.SetGridStyle(gsLines);
  c.SetGridDx(-1);
  c.SetGridDy(-1);
  c.SetGridColor(RGB(215, 215, 215));
  c.SetDataColor(clBlue);
  c.SetLineWidth(2);
  c.MoveTo(1, 1);
  for (int i = 1; i <= 100; ++i) {
    double f = std::pow(10.0, i * 0.05);
    double g = 1 / std::sqrt(1 + std::pow(f / 300, 4));
    c.DrawTo(f, g);
  }
  c.SetLineWidth(1);
  c.SetDataColor(clRed);
  // x = 10^(0.5i) runs from 1 to 1e5 and y = 10^(−0.3i) from 1 to 1e-3, so the eleven marks span
  // both axes corner to corner.
  for (int i = 0; i <= 10; ++i) c.MarkAt(std::pow(10.0, i * 0.5), std::pow(10.0, -i * 0.3), 9);
  c.ShowGraf();
}

void DateAxis(TRIdidi& c) {
  c.SetCaption("Date/time axis");
  c.SetShadowWidth(6);
  c.SetXLabelType(ftDateTime);
  c.SetMinTickX(5);
  c.DTXFormat().SetDateForTime(dtOnePerDay);
  // A quarter day after the encoded date's midnight, that is 6 o'clock in the morning.
  double start = EncodeDate(2024, 3, 1) + 0.25;
  c.SetRange(start, 0, start + 1.5, 100);
  c.SetGridStyle(gsVertLines);
  c.SetGridColor(RGB(220, 220, 220));
  c.SetDecPlaceY(0);
  c.SetDataColor(RGB(0, 110, 0));
  double v = 50;
  uint32_t seed = 12345;
  c.MoveTo(start, v);
  // 300 steps of 0.005 days cover exactly the 1.5-day range.
  for (int i = 1; i <= 300; ++i) {
    // A fixed-seed linear congruential generator, so the walk is the same on every run. (seed >>
    // 16) % 1000 / 100 lies in 0..9.99, so each step lies between −4.95 and +5.04, and v is then
    // held within 5..95.
    seed = seed * 1103515245u + 12345u;
    v += ((seed >> 16) % 1000) / 100.0 - 4.95;
    v = std::fmin(95, std::fmax(5, v));
    c.DrawTo(start + i * 0.005, v);
  }
  c.ShowGraf();
}

void Background(TRIdidi& c) {
  c.SetCaption("Background image");
  c.SetShadowWidth(6);
  c.BackGroundImg().SetIncludePath(true);
  c.BackGroundImg().SetName(BackgroundFile());
  c.BackGroundImg().SetFillMode(bfStretch);
  c.SetRange(-5, -5, 5, 5);
  c.SetXLabelType(ftNoFigs);
  c.SetDecPlaceY(0);
  // The ellipses are drawn unfilled so the image stays visible through them. Filling is switched
  // back on for the rectangle.
  c.SetTransparentFill(true);
  for (int i = 1; i <= 4; ++i) {
    c.SetDataColor(RGB(40 * i, 0, 160));
    c.Ellipse(0, 0, i * 1.1, i * 0.8);
  }
  c.SetTransparentFill(false);
  c.SetFillColor(RGB(255, 220, 120));
  c.Rectangle(-4.5, 3.5, -2.5, 4.5);
  c.SetDataColor(clBlack);
  c.SetTextAlignment(taLeftJustify);
  // Left-justified just right of the rectangle's edge at −2.5, at its vertical middle y = 4.
  c.Text(-2.2, 4, 9, "ellipses");
  c.ShowGraf();
}

void MarkTable(TRIdidi& c) {
  c.SetCaption("Mark symbols 0..39, A..E; time axis");
  c.SetShadowWidth(6);
  c.SetXLabelType(ftTime);
  c.SetRange(0, 0, 9 * 600, 5);
  c.SetYLabelType(ftNoFigs);
  c.SetDataColor(clNavy);
  // Eight columns of 600 by five rows. m % 8 picks the column and the integer m / 8 picks the row.
  // For example, m = 13 lands at x = 3300, y = 3.4. A ninth column at x = 5100 holds the letters
  // A..E.
  for (int m = 0; m < 40; ++m)
    c.MarkAt((m % 8 + 0.5) * 600, 4.2 - m / 8 * 0.8, static_cast<uint8_t>(m));
  c.SetDataColor(clRed);
  for (int k = 0; k < 5; ++k) c.MarkAt((8.5) * 600, 4.2 - k * 0.8, static_cast<uint8_t>('A' + k));
  c.ShowGraf();
}

// The owner of a shared list: a damped oscillation with its envelope.
void SharedOwner(TRIdidi& c) {
  c.SetCaption("Shared list, aliased");
  // Overrides the antialiasing MakeChart switched on, since Fill runs after MakeChart.
  c.SetAntialiased(false);
  c.SetShadowWidth(6);
  c.SetRange(0, -1.1L, 20, 1.1L);
  c.SetDecPlaceY(1);
  c.SetDataColor(clPurple);
  c.MoveTo(0, 1);
  for (int i = 1; i <= 400; ++i) c.DrawTo(i * 0.05, std::exp(-i * 0.01) * std::cos(i * 0.25));
  c.SetDataColor(clGray);
  c.SetPenStyle(psDot);
  c.MoveTo(0, 1);
  // Both curves share the envelope: e^(−0.01i) at x = 0.05i and e^(−0.1i) at x = 0.5i are both
  // e^(−0.2x).
  for (int i = 1; i <= 40; ++i) c.DrawTo(i * 0.5, std::exp(-i * 0.1));
  c.SetPenStyle(psSolid);
  c.ShowGraf();
}

// The same items in a second chart: its own range and colours, no copy.
void SharedUser(TRIdidi& c, TRIdidi& owner) {
  // Points this chart at the owner's items. Only range, colours and grid are its own. The range
  // 0..5 shows the first quarter of the owner's 0..20.
  c.SetUseDataOf(&owner);
  c.SetCaption("Same list, antialiased, zoomed");
  c.SetShadowWidth(6);
  c.SetChartColor(RGB(255, 250, 230));
  c.SetScaleColor(clNavy);
  c.SetGridStyle(gsDotLines);
  c.SetGridColor(RGB(200, 190, 150));
  c.SetRange(0, -1.1L, 5, 1.1L);
  c.SetDecPlaceY(1);
  c.ShowGraf();
}

using Filler = void (*)(TRIdidi&);
// Seven fillers for the first seven charts. Index 7 has no filler and goes to SharedUser with the
// chart made just before it, the SharedOwner chart.
const Filler kFillers[] = {LinesAndMarks, Bars,      LogAxes,    DateAxis,
                           Background,    MarkTable, SharedOwner};
constexpr int kCharts = 8;  // the last one shows the list of the one before

// For i = 7, previous must point at chart 6. Both loops below always pass the chart created in the
// previous iteration.
void Fill(TRIdidi& c, int i, TRIdidi* previous) {
  if (i < kCharts - 1)
    kFillers[i](c);
  else
    SharedUser(c, *previous);
}

TRIdidi* MakeChart(TComponent* owner, int i) {
  auto* c = new TRIdidi(owner);
  // Starting bounds on a fixed two-column grid. Arrange may lay the charts out again later.
  c->SetBounds((i % 2) * kCellW, (i / 2) * kCellH, kCellW, kCellH);
  c->SetRRim(20);
  c->SetTRim(20);
  c->SetBRim(36);
  c->SetLRim(56);
  c->SetWindColor(RGB(236, 236, 236));
  // Smooth lines and texts, and rims that grow to fit the scales; the
  // shared pair below shows the same curves with and without smoothing.
  c->SetAntialiased(true);
  c->SetAutoRims(true);
  return c;
}

// Cells of at least 440 pixels, as many side by side as the width allows.
int Arrange(TWinControl& parent, int width, int) {
  const int cols = std::clamp(width / 440, 1, 4);
  const int cellW = width / cols;
  const int cellH = std::clamp(cellW * 52 / 100, kCellH, 360);
  int i = 0;
  for (int k = 0; k < parent.ControlCount(); ++k)
    if (auto* c = dynamic_cast<TRIdidi*>(parent.Controls(k))) {
      c->SetBounds((i % cols) * cellW, (i / cols) * cellH, cellW, cellH);
      ++i;
    }
  return (i + cols - 1) / cols * cellH;
}

// Replays one chart on a vector canvas: frame and scales, the data-area
// background, then the items straight at their place.
void DrawChartVector(TCanvas& canvas, TRIdidi& c) {
  // The origin moves to the chart's place, so the chart draws in its own coordinates.
  canvas.SetViewportOrg(c.Left(), c.Top());
  c.ConstructChartBmp(canvas);
  // Without an image, InitGraf paints the plain data-area background and the items are replayed as
  // vectors. With an image, the data bitmap is drawn and ConstructDataBmp is skipped.
  if (c.BackGroundImg().Name().empty())
    c.InitGraf(canvas, c.LRim(), c.TRim());
  else
    canvas.Draw(c.LRim(), c.TRim(), c.DataBitmap());  // the image as the data area shows it
  // Clipped to the data bitmap's size at the rims, so replayed items cannot spill over the scales.
  canvas.SetClipRect(
      {c.LRim(), c.TRim(), c.LRim() + c.DataBitmap().Width(), c.TRim() + c.DataBitmap().Height()});
  if (c.BackGroundImg().Name().empty())
    c.ConstructDataBmp(canvas, c.LRim(), c.TRim(), false, c.GetFirstItemLL());
  // Clears the clip and resets the origin so the next chart starts from a clean canvas.
  canvas.ClearClipRect();
  canvas.SetViewportOrg(0, 0);
}

gallery::Registrar reg({"chart", "Chart", kPageW, kPageH,
                        [](TWinControl& parent) {
                          TRIdidi* previous = nullptr;
                          for (int i = 0; i < kCharts; ++i) {
                            TRIdidi* c = MakeChart(&parent, i);
                            c->SetParent(&parent);
                            Fill(*c, i, previous);
                            previous = c;
                          }
                        },
                        [](TCanvas& canvas) {
                          // The charts are owned by this stack form and never given a parent. They
                          // are painted once so that DataBitmap, read by DrawChartVector for the
                          // clip size and the image, is up to date.
                          TForm holder(nullptr);
                          TRIdidi* previous = nullptr;
                          for (int i = 0; i < kCharts; ++i) {
                            TRIdidi* c = MakeChart(&holder, i);
                            Fill(*c, i, previous);
                            c->Paint();
                            DrawChartVector(canvas, *c);
                            previous = c;
                          }
                        },
                        Arrange, 440});

}  // namespace
