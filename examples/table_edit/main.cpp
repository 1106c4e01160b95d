// Loads measurements from a CSV file into the numeric table editor, adds a
// computed column, marks notable cells, saves the table in the editor's
// file format, reads the file back to check it, and saves a picture:
//   table_edit [data.csv] [table.txt] [table_edit.png]
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "../common/CsvReader.h"
#include "vrx/grids/NTabEd.h"
#include "vrx/host/Forms.h"

using namespace vrx;
using namespace vrx::grids;

int main(int argc, char** argv) {
  const std::string in = argc > 1 ? argv[1] : VRX_EXAMPLE_DATA "/temperatures.csv";
  const std::string saved = argc > 2 ? argv[2] : "table.txt";
  const std::string out = argc > 3 ? argv[3] : "table_edit.png";
  try {
    csv::Table t = csv::ReadFile(in);
    if (t.columns.size() < 3 || t.Rows() == 0) {
      std::fprintf(stderr, "%s: needs at least three columns\n", in.c_str());
      return 1;
    }
    const auto rows = static_cast<int32_t>(t.Rows());
    const auto cols = static_cast<int32_t>(t.columns.size());

    TForm form(nullptr);
    form.SetBounds(0, 0, 560, 330);
    auto* table = new TNTabEd(&form);
    table->SetParent(&form);
    table->SetBounds(0, 0, 560, 330);
    table->SetNrOfColumns(cols + 1);
    table->SetNrOfRows(rows);
    table->SetComment("from " + in);
    table->SetColorMarkedA(RGB(200, 0, 0));
    for (int32_t c = 1; c <= cols; ++c) {
      table->SetColName(c, t.names[c - 1]);
      for (int32_t r = 1; r <= rows; ++r) {
        const double v = t.columns[c - 1][r - 1];
        if (std::isfinite(v))
          table->SetElem(c, r, v);
        else
          table->SetCellState(c, r, csMissing);  // shown as missing
      }
    }

    // The edit: a new column with the difference of the two series, and
    // the rows where it is largest marked.
    const int32_t diff = cols + 1;
    table->SetColName(diff, "difference");
    double largest = 0;
    for (int32_t r = 1; r <= rows; ++r) {
      if (table->GetCellState(2, r) & csMissing || table->GetCellState(3, r) & csMissing) {
        table->SetCellState(diff, r, csMissing);
        continue;
      }
      const double d = table->GetElem(2, r) - table->GetElem(3, r);
      table->SetElem(diff, r, d);
      largest = std::fmax(largest, d);
    }
    for (int32_t r = 1; r <= rows; ++r)
      if (!(table->GetCellState(diff, r) & csMissing) && table->GetElem(diff, r) > 0.95 * largest)
        table->SetElemMarkedA(diff, r, true);
    for (int32_t c = 1; c <= diff; ++c) table->SetDecPlaces(c, 2);

    // Save with every digit, then read the file into a second table and
    // compare. The file holds values, not cell states: a missing cell is
    // written as its stored value (0) and comes back unmarked.
    table->ExportASCFile(saved, 17);
    TNTabEd check(&form);
    const int32_t rc = check.ImportASCFile(saved);
    int32_t mismatches = 0;
    for (int32_t c = 1; c <= diff; ++c)
      for (int32_t r = 1; r <= rows; ++r)
        if (table->GetElem(c, r) != check.GetElem(c, r)) ++mismatches;
    if (rc != ntOK || mismatches != 0 || check.NrOfColumns() != diff || check.NrOfRows() != rows ||
        check.GetColName(diff) != "difference") {
      std::fprintf(stderr,
                   "table_edit: \"%s\" did not read back as written (code %d, %d values differ)\n",
                   saved.c_str(), rc, mismatches);
      return 1;
    }

    form.Show();
    TBitmap shot;
    form.PaintFormTo(shot);
    shot.SaveToFile(out);
    std::printf("%s: %d rows x %d columns, saved to %s and read back unchanged -> %s\n", in.c_str(),
                rows, diff, saved.c_str(), out.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "table_edit: %s\n", e.what());
    return 1;
  }
}
