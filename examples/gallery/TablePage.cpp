// The numeric table editor: measurements of a few samples with their names,
// a class attribute per sample and per quantity, marks, per-column
// precision and a comment. Cells can be typed into (Enter moves down); a
// right click opens the marking, copy and paste menu, a right click on a
// header renames or changes the precision, one on the corner edits the
// comment.
#include "Gallery.h"
#include "vrx/grids/NTabEd.h"

using namespace vrx;
using namespace vrx::grids;

namespace {

void BuildTablePage(TWinControl& page) {
  auto* t = new TNTabEd(&page);
  t->SetParent(&page);
  t->SetBounds(10, 10, 620, 300);
  t->SetAttribColVisible(true);
  t->Redimension(5, 8);
  t->SetComment("Water samples, spring campaign");
  const char* quantities[5] = {"pH", "Conductivity", "Nitrate", "Temperature", "Depth"};
  const int decimals[5] = {2, 0, 3, 1, -1};
  for (int c = 1; c <= 5; ++c) {
    t->SetColName(c, quantities[c - 1]);
    t->SetDecPlaces(c, decimals[c - 1]);
    t->SetColAttrib(c, static_cast<uint8_t>(c <= 3 ? 1 : 2));
  }
  const double data[8][5] = {
      {7.12, 412, 2.341, 11.4, 0.5}, {6.85, 388, 1.982, 11.9, 1.5},   {7.40, 521, 4.105, 10.8, 2.5},
      {8.02, 1210, 12.77, 9.6, 4.0}, {7.33, 455, 0.0004, 12.2, 0.25}, {6.91, 402, 2.003, 12.0, 6.0},
      {7.05, 398, 1.876, 11.1, 8.0}, {7.21, 430, 2.511, 10.9, 12.5},
  };
  for (int r = 1; r <= 8; ++r) {
    t->SetRowName(r, "Well " + std::to_string(r));
    t->SetRowAttrib(r, static_cast<uint8_t>(r % 3));
    for (int c = 1; c <= 5; ++c) t->SetElem(c, r, data[r - 1][c - 1]);
  }
  t->SetCellState(3, 5, csMissing);
  t->SetElemMarkedA(2, 4, true);
  t->SetElemMarkedA(3, 4, true);
  t->SetElemMarkedB(4, 2, true);
  t->SetElemMarkedA(1, 4, true);
  t->SetElemMarkedB(1, 4, true);
  t->AutoColWidth(-1, true, 0);
  for (int c = 1; c <= 5; ++c) t->AutoColWidth(c, true, 6);
  t->SetOptions(t->Options() + TGridOptions{goEditing, goColSizing});
  t->SetAutoAdvance(true);
  t->SetSelection({3, 3, 3, 3});
}

gallery::Registrar registrar({"table", "Numeric table editor", 640, 320, BuildTablePage, nullptr});

}  // namespace
