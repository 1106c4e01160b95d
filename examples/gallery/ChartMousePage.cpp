// The chart's interaction: two crosshairs, text labels in several looks,
// and a combo box that chooses what the left mouse button does in the data
// area (zoom windows, panning, zoom drag, dragging crosshairs and labels).
// A double click restores the first view.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "Gallery.h"
#include "vrx/chart/Chart.h"
#include "vrx/host/StdCtrls.h"

using namespace vrx;
using namespace vrx::chart;

namespace {

// A 40-pixel bar at the top holds the combo box and the status text. The chart takes the remaining
// 900 × 560.
constexpr int kPageW = 900, kPageH = 600, kBarH = 40;

// Formats with exactly `decimals` digits after the point through the "%.*f" precision argument.
std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

void FillChart(TRIdidi& c) {
  c.SetCaption("Damped oscillation");
  c.SetIdAbscissa("time [s]");
  c.SetIdOrdinate("displacement [mm]");
  c.SetShadowWidth(6);
  c.SetRange(0, -1.1L, 10, 1.1L);
  c.SetGridStyle(gsDotLines);
  c.SetGridColor(RGB(190, 190, 215));
  c.SetDecPlaceY(-2);
  c.SetDataColor(clNavy);
  c.SetLineWidth(2);
  // x(t) = e^(−0.3t)·cos(2.4t). 400 steps of 0.025 run t from 0 to exactly 10, the right edge of
  // the range.
  auto f = [](double t) { return std::exp(-0.3 * t) * std::cos(2.4 * t); };
  c.MoveTo(0, f(0));
  for (int i = 1; i <= 400; ++i) c.DrawTo(i * 0.025, f(i * 0.025));
  c.SetLineWidth(1);
  c.SetDataColor(clMaroon);
  // 21 marks at t = 0, 0.5 … 10, each lifted by 0.04·sin(7i) so they scatter slightly around the
  // curve, like measured samples.
  for (int i = 0; i <= 20; ++i) c.MarkAt(i * 0.5, f(i * 0.5) + 0.04 * std::sin(i * 7.0), 8);

  // Crosshairs: one on the first trough, one marking a time.
  const double trough = 3.14159265 / 2.4;
  // Crosshair 1 draws both lines, red and dashed. Crosshair 2 is vertical only, green, width 2, at
  // t = 6.5.
  c.CrossHairSetup(1, clRed, chBoth, psDash, 1);
  c.CrossHairSetPos(1, trough, f(trough));
  c.CrossHairSetup(2, RGB(0, 140, 0), chVert, psSolid, 2);
  c.CrossHairSetPos(2, 6.5, 0);

  // Labels: a boxed note on the data, a shadowed two-line title, an
  // underlined remark, and a transparent hint fixed in control pixels.
  int n = c.AddTextLabel(0, 0, clBlack, "first trough", 0);
  if (TTextLabel* l = c.GetFTextLabel(n)) {
    l->SetPosX(trough);
    l->SetPosY(f(trough) - 0.12);
    l->SetColorBkg(RGB(255, 250, 200));
    l->SetColorBorder(clRed);
    l->SetMode(tlBox);
  }
  n = c.AddTextLabel(9, 1, clNavy, "x(t) = exp(-0.3 t) cos(2.4 t)\nfitted to 21 samples", 0);
  if (TTextLabel* l = c.GetFTextLabel(n)) {
    l->SetPosX(9.8);
    l->SetPosY(0.8);
    l->SetAlignment(taRightJustify);
    l->SetColorBorder(clNavy);
    l->SetMode(tlShadow);
  }
  // Only the y position is changed, so the x of 6 given to AddTextLabel stays.
  n = c.AddTextLabel(6, 0, clMaroon, "envelope below 15 % after 6.5 s", 0);
  if (TTextLabel* l = c.GetFTextLabel(n)) {
    l->SetPosY(-0.55);
    l->SetAlignment(taLeftJustify);
    l->SetColorBorder(clMaroon);
    l->SetMode(tlUnderline);
  }
  n = c.AddTextLabel(68, 44, RGB(90, 90, 90), "double click: first view", 0);
  if (TTextLabel* l = c.GetFTextLabel(n)) {
    l->SetAttachToData(false);
    l->SetAlignment(taLeftJustify);
    l->SetTransparent(true);
  }
  c.ShowGraf();
  // Paints right after ShowGraf.
  c.Paint();
}

void BuildPage(TWinControl& page) {
  gallery::AddText(page, 10, 12, 130, "Left mouse button:", false);

  auto* combo = new TComboBox(&page);
  combo->SetParent(&page);
  combo->SetBounds(140, 8, 240, 24);
  // In the order of MouseActMode.
  for (const char* s :
       {"nothing", "pan", "zoom window", "zoom window keeping direction", "zoom drag",
        "pan horizontally", "pan vertically", "drag crosshair", "drag label"})
    combo->Items().Add(s);
  // Nine rows, one per item, so the whole list drops down without scrolling.
  combo->SetDropDownCount(9);

  vrx::TLabel* status = gallery::AddText(page, 400, 12, kPageW - 410, "", false);

  auto* chart = new TRIdidi(&page);
  chart->SetParent(&page);
  chart->SetBounds(0, kBarH, kPageW, kPageH - kBarH);
  chart->SetLRim(60);
  chart->SetRRim(20);
  chart->SetTRim(24);
  chart->SetBRim(40);
  chart->SetWindColor(RGB(236, 236, 236));
  FillChart(*chart);

  // The item's position is cast straight to MouseActMode, so the list must keep the enum's order.
  // A negative index (no selection) is ignored.
  combo->OnClick = [combo, chart](TObject*) {
    if (combo->ItemIndex() >= 0) chart->SetMouseAction(MouseActMode(combo->ItemIndex()));
  };
  chart->SetMouseAction(maZoomWindPos);
  // The same enum value is used as the combo index, which holds only because the items follow the
  // enum order.
  combo->SetItemIndex(maZoomWindPos);

  // Shows the pointer's data coordinates, and clears the text when the pointer leaves the data
  // area.
  chart->OnMouseMoveInChart = [status](TObject*, bool in, TShiftState, double x, double y) {
    status->SetCaption(in ? "t = " + Fixed(x, 3) + " s,  x = " + Fixed(y, 3) + " mm" : "");
  };
  chart->OnCrossHairMove = [status](TObject*, TCrossHair* ch) {
    status->SetCaption("crosshair at t = " + Fixed(ch->PosX(), 3) +
                       " s,  x = " + Fixed(ch->PosY(), 3) + " mm");
  };
  chart->OnTextLabelMove = [status](TObject*, TTextLabel* l) {
    // Only the first line of a label is quoted. When there is no '\n', find returns npos and
    // substr keeps the whole caption.
    status->SetCaption("label \"" + l->Caption().substr(0, l->Caption().find('\n')) + "\" moved");
  };
  // Restores exactly the range set in FillChart.
  chart->OnDblClick = [chart](TObject*) { chart->SetRange(0, -1.1L, 10, 1.1L); };
}

gallery::Registrar reg({"chartmouse", "Chart: crosshairs, labels and mouse", kPageW, kPageH,
                        BuildPage, nullptr});

}  // namespace
