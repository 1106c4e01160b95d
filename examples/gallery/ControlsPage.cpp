// The standard controls: a small grid whose cells can be edited, an edit
// field, a memo, a combo box and an outline, all usable in the window.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "Gallery.h"
#include "vrx/host/Grids.h"
#include "vrx/host/Outline.h"
#include "vrx/host/StdCtrls.h"

using namespace vrx;

namespace {

// Places a heading label 280 pixels wide; every heading on this page goes through here, so they
// share one width and the bold default of AddText.
void Label(TWinControl& parent, int x, int y, const std::string& text) {
  gallery::AddText(parent, x, y, 280, text);
}

// Builds the controls straight onto page; the page is registered without a vector drawer, so the
// gallery falls back to the raster picture.
void BuildControlsPage(TWinControl& page) {
  // A grid with a header row and a row-number column; the cell texts live
  // in a map that the grid's event handlers share.
  Label(page, 10, 8, "Grid (type or F2 to edit; drag header borders)");
  auto* grid = new TDrawGrid(&page);
  grid->SetParent(&page);
  grid->SetBounds(10, 26, 330, 190);
  grid->SetColCount(6);
  grid->SetRowCount(12);
  grid->SetDefaultColWidth(58);
  grid->SetDefaultRowHeight(20);
  grid->SetColWidths(0, 40);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing, goColSizing, goRowSizing, goTabs});
  // Shared ownership keeps the cell map alive for as long as any of the three handlers that
  // capture it, well after this function returns.
  auto cells = std::make_shared<std::map<std::pair<int, int>, std::string>>();
  // Fills data cells only, since row 0 and column 0 are headers; keys are {column, row}. For
  // example, row 2, column 3 gives to_string(9.0) = "9.000000", cut to "9.000".
  for (int r = 1; r < 12; ++r)
    for (int c = 1; c < 6; ++c) (*cells)[{c, r}] = std::to_string(r * c * 1.5).substr(0, 5);
  grid->OnDrawCell = [grid, cells](TObject*, int32_t c, int32_t r, TRect rect, TGridDrawState) {
    std::string s;
    // Row 0 shows column letters (column 1 is A), and column 0 shows row numbers. The corner cell
    // and any cell missing from the map draw as an empty string.
    if (r == 0 && c > 0)
      s = std::string(1, static_cast<char>('A' + c - 1));
    else if (c == 0 && r > 0)
      s = std::to_string(r);
    else if (auto it = cells->find({c, r}); it != cells->end())
      s = it->second;
    TCanvas& cv = grid->Canvas();
    cv.Brush().SetStyle(bsClear);
    cv.TextRect(rect, rect.Left + 3, rect.Top + 2, s);
  };
  grid->OnGetEditText = [cells](TObject*, int32_t c, int32_t r, std::string& v) {
    // operator[] inserts an empty entry for a cell not yet in the map, so editing starts from the
    // shown text or from nothing.
    v = (*cells)[{c, r}];
  };
  grid->OnSetEditText = [cells](TObject*, int32_t c, int32_t r, const std::string& v) {
    (*cells)[{c, r}] = v;
  };
  grid->SetSelection({2, 2, 3, 4});

  Label(page, 360, 8, "Edit field");
  auto* edit = new TEdit(&page);
  edit->SetParent(&page);
  edit->SetBounds(360, 26, 200, 24);
  edit->SetText("Select me and type");
  // Selects the two characters from index 7, which are "me". With HideSelection off, the highlight
  // stays visible while another control has focus.
  edit->SetSelStart(7);
  edit->SetSelLength(2);
  edit->SetHideSelection(false);

  Label(page, 360, 60, "Combo box");
  auto* combo = new TComboBox(&page);
  combo->SetParent(&page);
  combo->SetBounds(360, 78, 200, 24);
  for (const char* s : {"Helium", "Neon", "Argon", "Krypton", "Xenon", "Radon"})
    combo->Items().Add(s);
  combo->SetDropDownCount(4);
  // Index 2 preselects "Argon".
  combo->SetItemIndex(2);

  // An owner-drawn combo: a colour swatch before each name.
  auto* swatches = new TComboBox(&page);
  swatches->SetParent(&page);
  swatches->SetBounds(360, 110, 200, 24);
  swatches->SetStyle(csOwnerDrawFixed);
  swatches->SetItemHeight(18);
  const std::pair<const char*, TColor> colours[] = {
      {"Red", clRed}, {"Green", clGreen}, {"Blue", clBlue}, {"Teal", clTeal}, {"Olive", clOlive}};
  // Only the names go into the list; each swatch colour is looked up by index in colours when its
  // item is drawn.
  for (auto& [name, colour] : colours) swatches->Items().Add(name);
  swatches->OnDrawItem = [swatches, colours](TObject*, int32_t i, TRect r, TOwnerDrawState) {
    TCanvas& c = swatches->Canvas();
    c.FillRect(r);
    // The row is cleared first; an index outside the five entries, such as -1, draws nothing more.
    if (i < 0 || i >= 5) return;
    // The brush colour is put back after the swatch is drawn.
    TColor keep = c.Brush().Color();
    c.Brush().SetColor(colours[i].second);
    c.Rectangle(r.Left + 3, r.Top + 2, r.Left + 33, r.Bottom - 2);
    c.Brush().SetColor(keep);
    c.Brush().SetStyle(bsClear);
    // Centres the text vertically. For example, an 18-pixel row with 14-pixel text starts 2 pixels
    // below the top.
    c.TextOut(r.Left + 40, r.Top + (r.Height() - c.TextHeight("Wg")) / 2, colours[i].first);
  };
  swatches->SetItemIndex(2);

  Label(page, 10, 228, "Memo");
  auto* memo = new TMemo(&page);
  memo->SetParent(&page);
  memo->SetBounds(10, 246, 330, 120);
  memo->Lines().Add("A memo holds several lines.");
  memo->Lines().Add("Enter starts a new one;");
  memo->Lines().Add("arrows, Home/End and Shift select.");

  Label(page, 360, 150, "Outline (+, -, arrows, double click)");
  auto* outline = new TOutline(&page);
  outline->SetParent(&page);
  outline->SetBounds(360, 168, 260, 198);
  // All nodes are added between BeginUpdate and EndUpdate; expanding and selecting happen only
  // after the tree is complete.
  outline->BeginUpdate();
  int32_t root = outline->Add(0, "Elements");
  int32_t gases = outline->AddChild(root, "Noble gases");
  for (const char* s : {"Helium", "Neon", "Argon"}) outline->AddChild(gases, s);
  int32_t metals = outline->AddChild(root, "Alkali metals");
  for (const char* s : {"Lithium", "Sodium", "Potassium"}) outline->AddChild(metals, s);
  int32_t halogens = outline->AddChild(root, "Halogens");
  for (const char* s : {"Fluorine", "Chlorine"}) outline->AddChild(halogens, s);
  outline->EndUpdate();
  outline->Items(root).Expand();
  outline->Items(gases).Expand();
  outline->SetSelectedItem(outline->GetTextItem("Neon"));

  Label(page, 10, 378, "Path of the selected outline item:");
  auto* path = new TEdit(&page);
  path->SetParent(&page);
  path->SetBounds(10, 396, 610, 24);
  path->SetReadOnly(true);
  // Fills the path once for the preselected "Neon"; after that, it changes only through OnClick.
  path->SetText(outline->Items(outline->SelectedItem()).FullPath());
  outline->OnClick = [outline, path](TObject*) {
    // An index of 0 or below is ignored, and the previous path stays shown.
    if (int32_t i = outline->SelectedItem(); i > 0) path->SetText(outline->Items(i).FullPath());
  };
}

gallery::Registrar registrar({"controls", "Grid, edit, memo, combo box, outline", 640, 440,
                              BuildControlsPage, nullptr});

}  // namespace
