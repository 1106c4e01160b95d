// The report list view: an instrument inventory with banded rows, a
// check-box column ("Calibrated", click the box), a highlighted column and
// a selection. Click a header to sort (again to reverse), Ctrl- and
// Shift-click rows to select several, double-click a header border to fit
// the column, and type into the "Note" column to edit it.
#include "Gallery.h"
#include "vrx/grids/ReportListView.h"

using namespace vrx;
using namespace vrx::grids;

namespace {

void BuildReportListPage(TWinControl& page) {
  auto* v = new TReportListView(&page);
  v->SetParent(&page);
  v->SetBounds(10, 10, 620, 300);
  v->SetDefRowHeight(20);
  v->SetNrCols(5);
  v->SetNrRows(12);
  const char* names[5] = {"Instrument", "Serial", "Range", "Calibrated", "Note"};
  for (int c = 1; c <= 5; ++c) v->SetColName(c, names[c - 1]);
  const char* rows[12][5] = {
      {"Pressure gauge", "PG-1043", "0-16 bar", "X", "boiler feed"},
      {"Thermocouple K", "TC-2211", "-200-1250 C", "", "furnace zone 2"},
      {"Flow meter", "FM-0087", "0-40 m3/h", "X", ""},
      {"pH probe", "PH-5120", "0-14", "X", "rinse weekly"},
      {"Level sensor", "LS-3310", "0-6 m", "", "tank B"},
      {"Conductivity cell", "CC-0412", "0-20 mS/cm", "X", ""},
      {"Load cell", "LC-7781", "0-500 kg", "", "replace cable"},
      {"Humidity sensor", "HS-0209", "0-100 %", "X", "clean room"},
      {"Oxygen analyser", "OA-1170", "0-25 %", "", ""},
      {"Tachometer", "TA-6605", "0-10000 rpm", "X", "pump 3"},
      {"Viscometer", "VI-0031", "1-100000 cP", "", "lab"},
      {"Dew point meter", "DP-4418", "-80-20 C", "X", "dryer outlet"},
  };
  v->SetCheckedCol(4, true);
  for (int r = 1; r <= 12; ++r) {
    for (int c = 1; c <= 5; ++c)
      if (c != 4) v->SetElem(c, r, rows[r - 1][c - 1]);
    v->SetElem(4, r, r % 4 == 0 ? "" : "due " + std::to_string(2026 + r % 3));
    v->SetElemChecked(4, r, rows[r - 1][3][0] == 'X');
  }
  v->SetRowColPattern(2);
  v->SetHighLightColumn(2);
  v->SetColumnEditable(5, true);
  v->SetRowSelectMode(2);
  v->SetRowSelect(3, true);
  v->SetRowSelect(4, true);
  v->SetSelection({0, 4, 0, 4});
  for (int c = 1; c <= 5; ++c) v->AutoColWidth(c, true, c == 4 ? 22 : 6);
  v->Changed();
}

gallery::Registrar registrar({"reportlist", "Report list view", 640, 320, BuildReportListPage,
                              nullptr});

}  // namespace
