// A 3D scatter plot of the first three columns of a CSV file, coloured by
// an optional fourth column (a group number), saved as a picture:
//   scatter3d [points.csv] [scatter3d.png]
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "../common/CsvReader.h"
#include "vrx/host/Forms.h"
#include "vrx/rot3d/Rot3D.h"

using namespace vrx;

int main(int argc, char** argv) {
  const std::string in = argc > 1 ? argv[1] : VRX_EXAMPLE_DATA "/clusters.csv";
  const std::string out = argc > 2 ? argv[2] : "scatter3d.png";
  try {
    csv::Table t = csv::ReadFile(in);
    // Fewer than three columns means there is no point to plot.
    if (t.columns.size() < 3) {
      std::fprintf(stderr, "%s: needs three columns (x, y, z)\n", in.c_str());
      return 1;
    }
    TForm form(nullptr);
    form.SetBounds(0, 0, 560, 440);
    auto* view = new rot3d::TRot3D(&form);
    view->SetParent(&form);
    view->SetBounds(0, 0, 560, 440);
    view->SetAxNameX(t.names[0]);
    view->SetAxNameY(t.names[1]);
    view->SetAxNameZ(t.names[2]);
    view->SetColorIdidi(RGB(250, 250, 245));
    view->SetColorCubeFaceLow(RGB(200, 205, 220));
    view->SetColorCubeFaceHigh(RGB(238, 240, 248));
    view->SetMagnification(1.0);

    const TColor colours[] = {RGB(30, 60, 200), RGB(200, 40, 40), RGB(0, 130, 0), clPurple};
    std::size_t shown = 0;
    for (std::size_t r = 0; r < t.Rows(); ++r) {
      const double x = t.columns[0][r], y = t.columns[1][r], z = t.columns[2][r];
      // Rows with a non-finite coordinate are skipped and not counted.
      if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) continue;
      const double g = t.columns.size() > 3 ? t.columns[3][r] : 1;
      // The optional fourth column is a group number from 1; values in [1, 1e6) are truncated and
      // shifted to zero-based, and anything else falls into group 0. For example, 2.7 gives group
      // 1.
      const std::size_t group = std::isfinite(g) && g >= 1 && g < 1e6 ? std::size_t(g) - 1 : 0;
      // Colours repeat every four groups, so group 5 (value 6) is red like group 1.
      view->SetDataCol(colours[group % std::size(colours)]);
      view->MarkAt(x, y, z, 2);
      ++shown;
    }
    // Exits with 1 when every row was skipped.
    if (shown == 0) {
      std::fprintf(stderr, "%s: no row has three numbers\n", in.c_str());
      return 1;
    }
    view->MakeVisible();  // scales the data into the cube

    form.Show();
    TBitmap shot;
    form.PaintFormTo(shot);
    shot.SaveToFile(out);
    std::printf("%s: %zu points -> %s\n", in.c_str(), shown, out.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "scatter3d: %s\n", e.what());
    return 1;
  }
}
