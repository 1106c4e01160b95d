/*
 * Fills a five-row, three-column report list of instruments, with check boxes in the third column.
 */
#include "Pictures.h"
#include "vrx/grids/ReportListView.h"

namespace {

void Build(vrx::TForm& form) {
  //! [example]
  using namespace vrx::grids;
  auto* list = new TReportListView(&form);
  list->SetParent(&form);
  list->SetBounds(10, 10, 460, 150);
  list->SetNrCols(3);
  list->SetNrRows(5);
  list->SetColName(1, "Instrument");
  list->SetColName(2, "Serial");
  list->SetColName(3, "Calibrated");
  list->SetColWidths(1, 150);
  list->SetColWidths(2, 90);
  list->SetColWidths(3, 120);
  list->SetCheckedCol(3, true);  // column 3 shows check boxes
  const char* rows[5][2] = {{"Pressure gauge", "PG-1043"},
                            {"Thermocouple K", "TC-2211"},
                            {"Flow meter", "FM-0087"},
                            {"pH probe", "PH-5120"},
                            {"Level sensor", "LS-3310"}};
  // Columns and rows count from 1 here, so rows[r - 1] holds row r's data.
  for (int r = 1; r <= 5; ++r) {
    list->SetElem(1, r, rows[r - 1][0]);
    list->SetElem(2, r, rows[r - 1][1]);
    // Odd rows (1, 3, 5) get a text and a tick in column 3; even rows stay empty and unticked.
    list->SetElem(3, r, r % 2 ? "due 2027" : "");
    list->SetElemChecked(3, r, r % 2 == 1);
  }
  list->SetRowColPattern(2);  // alternate row colours
  //! [example]
}

pictures::Registrar reg({"reportlist", 480, 170, Build});

}  // namespace
