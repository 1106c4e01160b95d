// Colour selectors, gradient fills in all eight patterns and a directory
// tree. The two selectors choose the first and last colour of every fill;
// the tree shows the library's own source folders and the directory
// clicked last.
#include <string>
#include <utility>
#include <vector>

#include "Gallery.h"
#include "vrx/controls/ColourSelector.h"
#include "vrx/controls/DirectoryTree.h"
#include "vrx/controls/GradientFill.h"

using namespace vrx;
using namespace vrx::controls;

namespace {

constexpr int kPageW = 900, kPageH = 560;

TColSel* AddSelector(TWinControl& parent, int x, int y, TColor color) {
  auto* cs = new TColSel(&parent);
  cs->SetParent(&parent);
  cs->SetBounds(x, y, 190, 24);
  cs->SetDropDownCount(12);
  cs->LoadColors();
  cs->SetSelColor(color);
  return cs;
}

void BuildColoursPage(TWinControl& page) {
  gallery::AddText(page, 10, 8, 280, "First colour");
  TColSel* first = AddSelector(page, 10, 28, clNavy);
  gallery::AddText(page, 220, 8, 280, "Last colour");
  TColSel* last = AddSelector(page, 220, 28, RGB(0x98, 0xD8, 0xF0));  // user defined

  const char* names[] = {
      "Horizontal",           "Vertical",           "Elliptic, full", "Elliptic, fit",
      "Mid band, horizontal", "Mid band, vertical", "Radial",         "Diagonal grid"};
  std::vector<TGradFill*> fills;
  for (int t = gtHoriz; t <= gtDiagGrid; ++t) {
    const int x = 10 + (t % 4) * 140, y = 70 + (t / 4) * 150;
    gallery::AddText(page, x, y, 135, names[t]);
    auto* g = new TGradFill(&page);
    g->SetParent(&page);
    g->SetBounds(x, y + 18, 130, 120);
    g->SetFillType(static_cast<TGradType>(t));
    g->SetColorFirst(first->SelColor());
    g->SetColorLast(last->SelColor());
    g->SetNrColors(t == gtDiagGrid ? 64 : 24);
    fills.push_back(g);
  }
  // A few colours only: the steps show.
  fills[gtVert]->SetNrColors(6);
  fills[gtRadial]->SetNrColors(12);

  first->OnChange = [first, fills](TObject*) {
    for (TGradFill* g : fills) g->SetColorFirst(first->SelColor());
  };
  last->OnChange = [last, fills](TObject*) {
    for (TGradFill* g : fills) g->SetColorLast(last->SelColor());
  };

  gallery::AddText(page, 10, 380, 540, "Flipped colours, 255 steps", true);
  auto* wide = new TGradFill(&page);
  wide->SetParent(&page);
  wide->SetBounds(10, 398, 550, 40);
  wide->SetFillType(gtVert);
  wide->SetNrColors(255);
  wide->SetColorFirst(clNavy);
  wide->SetColorLast(RGB(0x98, 0xD8, 0xF0));
  wide->SetColorFlipped(true);

  gallery::AddText(page, 590, 8, 300, "Directory tree (double click opens)");
  auto* tree = new TDirTree(&page);
  tree->SetParent(&page);
  tree->SetBounds(590, 28, 300, 470);
  tree->SetTextCase(tcNochange);
  vrx::TLabel* selected = gallery::AddText(page, 590, 506, 300, "", false);
  tree->OnChange = [tree, selected](TObject*) {
    std::string dir = tree->SelectedDir();
    const std::string root = tree->Drive();
    // The root is an absolute path that differs between checkouts; show
    // the part below it.
    if (dir.rfind(root, 0) == 0) dir = "vrx" + dir.substr(root.size());
    selected->SetCaption("Selected: " + dir);
  };
  tree->SetDrive(VRX_GALLERY_SOURCE_DIR "/vrx");
  if (int32_t host = tree->GetTextItem("host")) tree->Items(host).Expand();
}

// The same page on a vector canvas: gradient fills draw themselves there,
// the other controls are copied as pictures.
void DrawColoursPage(TCanvas& c) {
  TForm form(nullptr);
  form.SetBounds(0, 0, kPageW, kPageH);
  BuildColoursPage(form);
  c.Brush().SetColor(clBtnFace);
  c.FillRect({0, 0, kPageW, kPageH});
  for (int i = 0; i < form.ControlCount(); ++i) {
    TControl* ctl = form.Controls(i);
    c.SetViewportOrg(ctl->Left(), ctl->Top());
    if (auto* g = dynamic_cast<TGradFill*>(ctl)) {
      g->DrawTo(c);
    } else {
      ctl->Repaint();
      c.Draw(0, 0, ctl->Picture());
    }
  }
  c.SetViewportOrg(0, 0);
}

gallery::Registrar registrar({"colours", "Colour selector, gradient fills, directory tree", kPageW,
                              kPageH, BuildColoursPage, DrawColoursPage});

}  // namespace
