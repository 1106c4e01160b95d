// Meters, numeric labels and numeric input fields: six dial layouts in
// several colour schemes, a label for every display type, and input fields
// of several formats that drive the meters and labels.
#include <string>
#include <utility>
#include <vector>

#include "Gallery.h"
#include "vrx/controls/Meter.h"
#include "vrx/controls/NumericInput.h"
#include "vrx/controls/NumericLabel.h"
#include "vrx/host/DateUtils.h"

using namespace vrx;
using namespace vrx::controls;

namespace {

// The page size, used both for the vector drawing and for the registration.
constexpr int kPageW = 900, kPageH = 660;

void Head(TWinControl& parent, int x, int y, const std::string& text) {
  gallery::AddText(parent, x, y, 290, text);
}

// Creates a 290 x 200 meter with maximum 100 and thresholds at 20 and 80. StyleMeters then gives
// each meter its own look.
TMeter* AddMeter(TWinControl& parent, int x, int y) {
  auto* m = new TMeter(&parent);
  m->SetParent(&parent);
  m->SetBounds(x, y, 290, 200);
  m->SetMeterMaxValue(100);
  m->SetThresholdLow(20);
  m->SetThresholdHigh(80);
  m->SetMeterNrTicks(5);
  m->SetMeterDecPlaces(0);
  m->SetAntialiased(true);  // round dials and slanted needles look best smoothed
  return m;
}

// Expects at least six meters, in the order BuildMetersPage creates them. m[0] keeps the default
// layout, which its title calls 90 degrees.
void StyleMeters(const std::vector<TMeter*>& m) {
  // A classic panel meter with coloured bands.
  m[0]->SetCaption("V");
  m[0]->SetScaleBkVisible(true);
  m[0]->SetScaleBkWidth(12);

  // A wide dial on a dark face.
  m[1]->SetMeterLayout(mlCirc120);
  m[1]->SetCaption("bar");
  m[1]->SetColorBakG(RGB(30, 34, 44));
  m[1]->SetColorScale(RGB(230, 230, 230));
  m[1]->Font().SetColor(RGB(230, 230, 230));
  m[1]->FontCaption().SetColor(RGB(255, 200, 80));
  m[1]->SetColorCover(RGB(70, 74, 84));
  m[1]->SetFrameStyle(fsLowered);
  m[1]->NeedleLayout().SetColorBody(RGB(255, 200, 80));
  m[1]->NeedleLayout().SetColorOutline(RGB(255, 200, 80));

  // Half a circle, with a thick needle casting a shadow.
  m[2]->SetMeterLayout(mlCirc180);
  m[2]->SetCaption("rpm x100");
  m[2]->SetColorScheme(csSystem);
  m[2]->SetFrameStyle(fsEngraved);
  m[2]->SetMeterShortTicks(false);
  m[2]->NeedleLayout().SetThickness(6);
  m[2]->NeedleLayout().SetShadowDx(-3);
  m[2]->NeedleLayout().SetShadowDy(-3);
  m[2]->NeedleLayout().SetColorBody(clMaroon);

  // Three quarters of a circle with broad bands.
  m[3]->SetMeterLayout(mlCirc270);
  m[3]->SetCaption("kPa");
  m[3]->SetScaleBkVisible(true);
  m[3]->SetScaleBkWidth(25);
  m[3]->SetColorSclBkLow(RGB(180, 220, 255));
  m[3]->SetColorSclBkNorm(RGB(200, 240, 200));
  m[3]->SetColorSclBkHigh(RGB(255, 190, 190));
  m[3]->SetFrameStyle(fsEmbossed);

  // A slim needle over a plain face without a scale line.
  m[4]->SetMeterLayout(mlCirc300);
  m[4]->SetCaption("%");
  m[4]->SetMeterScaleLine(false);
  m[4]->SetColorCover(RGB(200, 190, 160));
  m[4]->SetColorBakG(RGB(250, 246, 230));
  m[4]->NeedleLayout().SetHeadSize(12);
  m[4]->NeedleLayout().SetHeadAngle(40);
  m[4]->NeedleLayout().SetHeadMidLeng(12);
  m[4]->NeedleLayout().SetAnchorSize(14);

  // A full circle, its ends meeting at the bottom.
  m[5]->SetMeterLayout(mlCirc360);
  m[5]->SetCaption("deg");
  // Only this meter runs to 360. Its thresholds sit at the ends of the scale, and both limit
  // watches are off.
  m[5]->SetMeterMaxValue(360);
  m[5]->SetThresholdLow(0);
  m[5]->SetThresholdHigh(360);
  m[5]->SetMeterNrTicks(3);
  m[5]->SetLimWatchLowOn(false);
  m[5]->SetLimWatchHighOn(false);
  m[5]->SetFrameStyle(fsSimple);
  m[5]->SetColorBakG(RGB(235, 245, 255));
}

TNumLab* AddLabel(TWinControl& parent, int x, int y, const std::string& left,
                  const std::string& right) {
  auto* l = new TNumLab(&parent);
  l->SetParent(&parent);
  l->SetBounds(x, y, 280, 26);
  l->SetLeftSpace(100);
  l->SetLabelWidth(120);
  l->SetLeftText(left);
  l->SetRightText(right);
  return l;
}

// Creates a 150-pixel input for format, limited to lo..hi. The range is passed as doubles, so one
// helper serves the integer, hex and binary fields as well.
TNumIO* AddInput(TWinControl& parent, int x, int y, TInFormat format, double lo, double hi) {
  auto* io = new TNumIO(&parent);
  io->SetParent(&parent);
  io->SetBounds(x, y, 150, 24);
  io->SetInputFormat(format);
  io->SetRangeLow(lo);
  io->SetRangeHigh(hi);
  return io;
}

void BuildMetersPage(TWinControl& page) {
  std::vector<TMeter*> meters;
  const char* titles[] = {"90 degrees, range bands",      "120 degrees, dark face",
                          "180 degrees, shadowed needle", "270 degrees, broad bands",
                          "300 degrees, slim needle",     "360 degrees"};
  for (int i = 0; i < 6; ++i) {
    // Three meters to a row. For example, i = 4 gives x = 5 + 1*298 = 303 and y = 4 + 1*224 = 228,
    // and each meter sits 18 pixels below its title.
    const int x = 5 + (i % 3) * 298, y = 4 + (i / 3) * 224;
    Head(page, x, y, titles[i]);
    meters.push_back(AddMeter(page, x, y + 18));
  }
  StyleMeters(meters);

  // Numeric labels, one per display type.
  const int ly = 456;
  Head(page, 5, ly, "Numeric labels");
  TNumLab* fix = AddLabel(page, 5, ly + 20, "Fixed point", "V");
  TNumLab* flt = AddLabel(page, 5, ly + 50, "Float", "V");
  flt->SetDisplayType(dtFloat);
  flt->SetPrecision(5);
  flt->SetFrameStyle(fsRaised);
  TNumLab* exp = AddLabel(page, 5, ly + 80, "Exponent", "V");
  exp->SetDisplayType(dtExp);
  exp->SetPrecision(3);
  exp->SetComma(true);
  exp->SetFrameStyle(fsEngraved);
  TNumLab* hex = AddLabel(page, 5, ly + 110, "Hex", "");
  hex->SetDisplayType(dtHex);
  hex->SetPrecision(8);
  hex->SetColorLabBakG(RGB(20, 20, 20));
  hex->SetColorLabText(clLime);
  hex->SetAlignment(taRightJustify);
  TNumLab* zero = AddLabel(page, 5, ly + 140, "Counter", "pcs");
  zero->SetDisplayType(dtZeroInt);
  zero->SetPrecision(6);
  zero->SetForcePlusSign(true);
  zero->SetFrameStyle(fsEmbossed);
  TNumLab* integer = AddLabel(page, 300, ly + 20, "Integer", "rpm");
  integer->SetDisplayType(dtInt);
  integer->SetColorScheme(csSystem);
  integer->SetColorLabBakG(clWhite);
  TNumLab* date = AddLabel(page, 300, ly + 50, "Date", "");
  date->SetDisplayType(dtDateTime);
  // A day number plus 0.5 is noon, so with the format below the label reads 2024-03-05 12:00.
  date->SetValue(EncodeDate(2024, 3, 5) + 0.5);
  date->SetDTFormat("yyyy-mm-dd hh:nn");
  date->SetLabelWidth(130);
  TNumLab* over = AddLabel(page, 300, ly + 80, "Too wide", "");
  // 1e30 is too wide for the label, as its text says. This label, like date and empty, is left out
  // of the list the inputs drive, so its value stays as set here.
  over->SetValue(1e30);
  over->SetFrameStyle(fsSimple);
  TNumLab* empty = AddLabel(page, 300, ly + 110, "Empty", "");
  empty->SetEmpty(true);

  // Input fields: each accepts only its own format and range.
  const int ix = 600;
  Head(page, ix, ly, "Numeric input fields");
  // Captures page by reference, which holds because the lambda is called only inside this
  // function. Each caption sits 160 pixels right of its field and 4 pixels lower.
  auto caption = [&page](int y, const std::string& s) {
    gallery::AddText(page, ix + 160, y + 4, 140, s);
  };
  TNumIO* value = AddInput(page, ix, ly + 20, itDynamic, -1e6, 1e6);
  caption(ly + 20, "value: 42, $2A, %101");
  TNumIO* comma = AddInput(page, ix, ly + 50, itFloat, -1e6, 1e6);
  comma->SetDecPlaceSep(dsComma);
  caption(ly + 50, "decimal comma");
  TNumIO* percent = AddInput(page, ix, ly + 80, itInt, 0, 100);
  percent->SetBeep(true);
  caption(ly + 80, "integer 0..100");
  // The hex field spans the full signed 32-bit range.
  TNumIO* hexIn = AddInput(page, ix, ly + 110, itHex, -2147483648.0, 2147483647.0);
  caption(ly + 110, "hexadecimal");
  TNumIO* binIn = AddInput(page, ix, ly + 140, itBin, 0, 255);
  caption(ly + 140, "binary 0..255");

  std::vector<TNumLab*> labels = {fix, flt, exp, hex, zero, integer};
  // Copies both lists into the closure, so the handlers can still call show after this function
  // has returned.
  auto show = [meters, labels](double v) {
    for (TMeter* m : meters) m->SetValue(v);
    for (TNumLab* l : labels) l->SetValue(v);
  };
  value->OnChange = [value, show](TObject*) { show(value->GetLabValue()); };
  comma->OnChange = [comma, show](TObject*) { show(comma->GetLabValue()); };
  percent->OnChange = [percent, show](TObject*) { show(percent->GetLabValue()); };
  hexIn->OnChange = [hexIn, show](TObject*) { show(hexIn->GetLabValue()); };
  binIn->OnChange = [binIn, show](TObject*) { show(binIn->GetLabValue()); };

  // The initial values are set after every handler is attached, and value's text comes last. If
  // these setters raise OnChange, the meters and labels end on 64.5.
  value->SetLabValue(64.5);
  comma->SetText("64,5");
  percent->SetText("65");
  hexIn->SetLabValue(65);
  binIn->SetLabValue(65);
  value->SetText("64.5");
}

// The same page on a vector canvas: meters and labels draw themselves there,
// edit fields are copied as pictures.
void DrawMetersPage(TCanvas& c) {
  // A temporary form of page size is built for each call. The vector picture therefore shows the
  // initial values, not the current state of the window.
  TForm form(nullptr);
  form.SetBounds(0, 0, kPageW, kPageH);
  BuildMetersPage(form);
  c.Brush().SetColor(clBtnFace);
  c.FillRect({0, 0, kPageW, kPageH});
  for (int i = 0; i < form.ControlCount(); ++i) {
    TControl* ctl = form.Controls(i);
    // Moving the viewport origin to the control's corner lets each control draw at 0,0 in its own
    // coordinates.
    c.SetViewportOrg(ctl->Left(), ctl->Top());
    // Meters and numeric labels are tested in turn; headings, captions and input fields all take
    // the picture branch.
    if (auto* m = dynamic_cast<TMeter*>(ctl)) {
      m->DrawTo(c);
    } else if (auto* l = dynamic_cast<TNumLab*>(ctl)) {
      l->DrawTo(c);
    } else {
      ctl->Repaint();
      c.Draw(0, 0, ctl->Picture());
    }
  }
  // Resets the origin so that later drawing on the canvas is not offset by the last control's
  // position.
  c.SetViewportOrg(0, 0);
}

// No layout function is given, so in a window the page keeps its 900 x 660 size and scrolls.
gallery::Registrar registrar({"meters", "Meters, numeric labels and input fields", kPageW, kPageH,
                              BuildMetersPage, DrawMetersPage});

}  // namespace
