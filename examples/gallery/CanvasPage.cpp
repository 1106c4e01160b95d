// The canvas itself: every primitive, pen style, pen mode, brush style and
// a text sample, drawn by one routine on the screen, in SVG and in PDF.
#include <string>

#include "Gallery.h"

using namespace vrx;

namespace {

// Draws the whole fixed 640 × 480 sample into whatever canvas it is given. The on-screen control
// and the registrar's vector routine both call it, so screen, SVG and PDF match.
void DrawCanvasDemo(TCanvas& c) {
  c.Brush().SetColor(clWhite);
  c.FillRect({0, 0, 640, 480});
  c.Font().SetName("DejaVu Sans");
  c.Font().SetSize(9);
  c.Font().SetColor(clBlack);
  c.Brush().SetStyle(bsClear);
  // Clears the brush before each caption so that a brush colour left by the previous shape never
  // paints a box behind the text.
  auto label = [&](int x, int y, const std::string& s) {
    c.Brush().SetStyle(bsClear);
    c.TextOut(x, y, s);
  };

  // primitives
  label(10, 6, "Primitives");
  c.Pen().SetColor(clNavy);
  c.Brush().SetColor(clAqua);
  c.Rectangle(10, 26, 70, 66);
  c.Brush().SetColor(clYellow);
  c.Ellipse(80, 26, 140, 66);
  c.Brush().SetColor(clLime);
  c.RoundRect(150, 26, 210, 66, 16, 16);
  c.Brush().SetColor(clFuchsia);
  c.Polygon({{220, 66}, {250, 26}, {280, 66}});
  c.Brush().SetColor(RGB(255, 200, 120));
  // The bounding box 290..350 × 26..86 has its centre at (320, 56). The two extra points give the
  // directions of the wedge's two rays from that centre.
  c.Pie(290, 26, 350, 86, 350, 56, 320, 26);
  c.Brush().SetColor(RGB(180, 200, 255));
  // Both extra points lie on the horizontal through the centre (390, 56), so the chord cuts along
  // the diameter.
  c.Chord(360, 26, 420, 86, 420, 56, 360, 56);
  c.Brush().SetStyle(bsClear);
  // The brush is cleared first, although Arc does not fill.
  c.Arc(430, 26, 490, 86, 490, 56, 430, 56);
  c.Pen().SetColor(clMaroon);
  c.MoveTo(500, 26);
  c.LineTo(560, 66);
  c.Polyline({{570, 66}, {585, 26}, {600, 66}, {615, 26}, {630, 66}});
  c.Brush().SetColor(clRed);
  c.FrameRect({10, 76, 70, 96});
  c.Brush().SetColor(clGreen);
  c.FillRect({80, 76, 140, 96});
  // Dots every 3 pixels. (i % 6) is 0 or 3, so the y alternates between 83 and 86: i = 0 gives 83,
  // i = 3 gives 86, i = 6 gives 83.
  for (int i = 0; i < 60; i += 3) c.SetPixels(150 + i, 86 + (i % 6) - 3, clBlue);

  // pen styles and widths
  label(10, 110, "Pen styles and widths");
  const char* styleNames[] = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear"};
  c.Pen().SetColor(clBlack);
  for (int i = 0; i < 6; ++i) {
    int y = 134 + i * 16;
    // The cast relies on TPenStyle having the same order as styleNames, 0 = psSolid through 5 =
    // psClear. The style goes back to solid right after each line.
    c.Pen().SetStyle(static_cast<TPenStyle>(i));
    c.MoveTo(110, y);
    c.LineTo(300, y);
    c.Pen().SetStyle(psSolid);
    label(10, y - 7, styleNames[i]);
  }
  // Widths 1 to 5 on lines at y = 145, 160 … 205.
  for (int w = 1; w <= 5; ++w) {
    c.Pen().SetWidth(w);
    c.Pen().SetColor(clTeal);
    c.MoveTo(320, 130 + w * 15);
    c.LineTo(460, 130 + w * 15);
  }
  // Back to width 1 so the later rectangles and frames are not drawn thick.
  c.Pen().SetWidth(1);

  // pen modes over a stripe of colours
  label(10, 236, "Pen modes (a red pen over colour stripes)");
  // Four 10-pixel stripes from y = 256 to 296. Each mode rectangle below spans 252..300, so it
  // covers all four stripes and overhangs by 4 pixels above and below.
  const TColor stripes[] = {clBlack, clWhite, clYellow, clBlue};
  for (int s = 0; s < 4; ++s) {
    c.Brush().SetColor(stripes[s]);
    c.FillRect({10, 256 + s * 10, 630, 266 + s * 10});
  }
  c.Pen().SetColor(clRed);
  for (int m = 0; m < 16; ++m) {
    // Modes 0..15 are cast in the order of modeNames. Rectangle m spans x = 14 + 38m to 44 + 38m,
    // so the last one spans 584..614.
    c.Pen().SetMode(static_cast<TPenMode>(m));
    c.Brush().SetColor(clRed);
    c.Rectangle(14 + m * 38, 252, 44 + m * 38, 300);
  }
  // Restores normal copying so that the captions and everything drawn after them are unaffected.
  c.Pen().SetMode(pmCopy);
  c.Font().SetSize(7);
  const char* modeNames[] = {"Black", "White",  "Nop",   "Not",   "Copy",  "NotCopy",
                             "MrgPN", "MskPN",  "MrgNP", "MskNP", "Merge", "NotMrg",
                             "Mask",  "NotMsk", "Xor",   "NotXor"};
  for (int m = 0; m < 16; ++m) label(12 + m * 38, 302, modeNames[m]);
  c.Font().SetSize(9);

  // brush styles
  label(10, 326, "Brush styles");
  c.Pen().SetColor(clBlack);
  for (int b = 0; b < 8; ++b) {
    c.Brush().SetColor(clNavy);
    // Styles 0..7 are cast in enum order, with a navy brush, in 40-pixel squares 50 pixels apart.
    c.Brush().SetStyle(static_cast<TBrushStyle>(b));
    c.Rectangle(10 + b * 50, 346, 50 + b * 50, 386);
  }

  // text sample
  c.Brush().SetStyle(bsClear);
  label(440, 110, "Text");
  c.Font().SetSize(14);
  c.Font().SetStyle({fsBold});
  c.TextOut(480, 130, "Bold 14");
  c.Font().SetStyle({fsItalic, fsUnderline});
  c.Font().SetColor(clBlue);
  c.TextOut(480, 156, "Italic");
  c.Font().SetStyle({});
  c.Font().SetSize(10);
  c.Font().SetColor(clBlack);
  c.Brush().SetColor(clYellow);
  c.TextOut(480, 184, "opaque text");
  c.Brush().SetStyle(bsClear);
  // Turns the text for this one call. The orientation goes back to 0 at once, and the size to 9
  // before measuring, so the reported numbers belong to upright 9-point text.
  c.Font().SetOrientation(900);
  c.TextOut(600, 230, "rotated");
  c.Font().SetOrientation(0);
  c.Font().SetSize(9);
  label(10, 400,
        "TextWidth(\"Hello\") = " + std::to_string(c.TextWidth("Hello")) +
            ", TextHeight = " + std::to_string(c.TextHeight("Hello")));
  // The 110 × 16 box cuts the long string. FrameRect then outlines that same box using the brush
  // colour, black.
  c.TextRect({10, 420, 120, 436}, 10, 420, "TextRect clips this long text at its box");
  c.Brush().SetColor(clBlack);
  c.FrameRect({10, 420, 120, 436});
}

// A graphic control whose painting is just the shared routine on its own canvas.
class TCanvasDemo : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

 protected:
  void Paint() override { DrawCanvasDemo(Canvas()); }
};

// The first routine builds the live control; the second draws the same picture onto a vector
// canvas.
gallery::Registrar reg({"canvas", "Canvas", 640, 480,
                        [](TWinControl& parent) {
                          auto* demo = new TCanvasDemo(&parent);
                          demo->SetParent(&parent);
                          demo->SetBounds(0, 0, 640, 480);
                        },
                        [](TCanvas& c) { DrawCanvasDemo(c); }});

}  // namespace
