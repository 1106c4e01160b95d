// The chart's background image editor: a chart with an image behind its data
// area, a button that opens the editor on that image through the
// property-editor registry (as a designer would), and a picture of the
// editor's form. The small host controls the form is made of (label, check
// box, speed button, image, bevel) appear on the page too.
#include <filesystem>
#include <string>

#include "Gallery.h"
#include "vrx/chart/BakGndEditor.h"
#include "vrx/host/DesignIntf.h"

using namespace vrx;
using namespace vrx::chart;

namespace {

// Page size handed to the registrar. The chart (0..440) and the editor picture (460..892) sit side
// by side within the 900 width, and the bevel ends at 340 + 122 = 462, within the 470 height.
constexpr int kPageW = 900, kPageH = 470;

// The pictures shipped with the gallery; the editor lists their folder.
std::string FirstImage() {
  return gallery::ImagePath("sky.png");
}

// Puts the gallery image behind the data area, stretched to fill it, and draws one curve over a
// 0..10 square with integer tick labels. The curve is y = 1 + 0.09·x², so it rises from 1 at x = 0
// to exactly 10 at x = 10, the top of the range.
void FillChart(TRIdidi& c, const std::string& image) {
  c.SetCaption("Background image");
  c.SetShadowWidth(6);
  c.SetWindColor(RGB(236, 236, 236));
  c.BackGroundImg().SetIncludePath(true);
  c.BackGroundImg().SetName(image);
  c.BackGroundImg().SetFillMode(bfStretch);
  c.SetRange(0, 0, 10, 10);
  c.SetDecPlaceX(0);
  c.SetDecPlaceY(0);
  c.SetDataColor(clNavy);
  c.SetLineWidth(2);
  // Starts at y = 1, the value of the formula below at x = 0, so the polyline has no jump at its
  // first point.
  c.MoveTo(0, 1);
  for (int i = 1; i <= 10; ++i) c.DrawTo(i, 1 + 0.09 * i * i);
  // Called after every item has been added, so the finished chart is shown.
  c.ShowGraf();
}

// One line for the status label. An empty name reads "(none)". The chain starts with a
// std::string, so the const char* results of the two conditionals are concatenated rather than
// added as pointers.
std::string Describe(const TBakGndImg& img) {
  return "Name: " + (img.Name().empty() ? std::string("(none)") : img.Name()) +
         "   FillMode: " + FillModeName(img.FillMode()) +
         "   IncludePath: " + (img.IncludePath() ? "True" : "False");
}

// The editor's form as it opens on img, painted into a bitmap.
void PaintEditor(TBitmap& out, TBakGndImg& img) {
  // A form with no owner, living only on the stack: it is filled as the editor would fill it on
  // opening and painted, then destroyed when the function returns.
  TrcBakBMPEditor form(nullptr);
  // The fill-mode combo is set by looking up the mode's display name among its items, not by the
  // enum value.
  form.CBFillMode->SetItemIndex(form.CBFillMode->Items().IndexOf(FillModeName(img.FillMode())));
  form.CBIncldPath->SetChecked(img.IncludePath());
  // The full name and the visible edit text both get the image's name, and the preview is loaded
  // from that same name.
  form.SetFullName(img.Name());
  form.EdName->SetText(img.Name());
  form.LoadPreview(img.Name());
  form.PaintFormTo(out);
}

// The page's key, title and size, then the routine that builds the live controls. The
// vector-drawing slot is nullptr, so this page provides no vector routine.
gallery::Registrar reg({"bakgnd", "Chart background editor", kPageW, kPageH,
                        [](TWinControl& parent) {
                          // Registers the editor before any click can reach EditProperty below,
                          // which looks the editor up in the registry.
                          RegisterBakGndEditor();
                          const std::string image = FirstImage();
                          // Every control receives the page both as owner and as parent.
                          auto* chart = new TRIdidi(&parent);
                          chart->SetParent(&parent);
                          chart->SetBounds(0, 0, 440, 330);
                          chart->SetLRim(40);
                          chart->SetTRim(24);
                          chart->SetBRim(30);
                          chart->SetRRim(20);
                          FillChart(*chart, image);

                          auto* bevel = new TBevel(&parent);
                          bevel->SetParent(&parent);
                          bevel->SetBounds(8, 340, 432, 122);
                          bevel->SetShape(bsFrame);
                          auto* heading = new TLabel(&parent);
                          heading->SetParent(&parent);
                          heading->SetBounds(20, 350, 0, 0);
                          heading->SetCaption("Background image of the chart");
                          heading->Font().SetStyle({fsBold});
                          heading->Font().SetColor(clNavy);
                          auto* status = new TLabel(&parent);
                          status->SetParent(&parent);
                          status->SetBounds(20, 374, 0, 0);
                          // Shows the image state at build time. The edit button's handler
                          // refreshes it after each edit.
                          status->SetCaption(Describe(chart->BackGroundImg()));
                          auto* folder = new TLabel(&parent);
                          folder->SetParent(&parent);
                          folder->SetBounds(20, 394, 0, 0);
                          // Names the folder that holds the shipped picture, taken from the
                          // picture's own path.
                          folder->SetCaption("Pictures to try: " +
                                             std::filesystem::path(image).parent_path().string());
                          auto* edit = new TSpeedButton(&parent);
                          edit->SetParent(&parent);
                          edit->SetBounds(20, 422, 170, 28);
                          edit->SetCaption("Edit background...");
                          auto* autoRedraw = new TCheckBox(&parent);
                          autoRedraw->SetParent(&parent);
                          autoRedraw->SetBounds(210, 428, 200, 18);
                          autoRedraw->SetCaption("Redraw on every change");
                          // The check box starts out mirroring the chart's current AutoRedraw
                          // setting.
                          autoRedraw->SetChecked(chart->AutoRedraw());
                          // Toggles AutoRedraw, then invalidates so the chart repaints at once
                          // under the new setting.
                          autoRedraw->OnClick = [chart, autoRedraw](TObject*) {
                            chart->SetAutoRedraw(autoRedraw->Checked());
                            chart->Invalidate();
                          };

                          auto* preview = new TImage(&parent);
                          preview->SetParent(&parent);
                          preview->SetBounds(460, 0, 432, 330);
                          // The picture's background takes the page colour, so the painted form
                          // blends into the page.
                          preview->SetColor(parent.Color());
                          // Painted once, here. The click handler below does not repaint it, so it
                          // keeps the form as it opened on the initial image.
                          PaintEditor(preview->Bitmap(), chart->BackGroundImg());
                          preview->Invalidate();
                          auto* caption = new TLabel(&parent);
                          caption->SetParent(&parent);
                          caption->SetBounds(460, 340, 0, 0);
                          caption->SetCaption("The editor's form, as it opens on this chart");

                          // The designer's way: find the registered editor and run it.
                          edit->OnClick = [chart, status](TObject*) {
                            // Passes the chart, the property name and the address of its live
                            // TBakGndImg, so the editor changes the chart's own image object.
                            EditProperty(chart, "BackGroundImg", &chart->BackGroundImg());
                            // Repaints the chart with the edited image, then updates the status
                            // line from the same object.
                            chart->Invalidate();
                            status->SetCaption(Describe(chart->BackGroundImg()));
                          };
                        },
                        nullptr});

}  // namespace
