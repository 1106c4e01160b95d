// Plots the columns of a CSV file against its first column and saves the
// chart as a PNG:  csv_plot [data.csv] [chart.png]
// The file may separate fields by comma, semicolon or tab, quote them, and
// write decimal commas; a first line of names labels the axes and series.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "../common/CsvReader.h"
#include "vrx/chart/Chart.h"
#include "vrx/host/Forms.h"

using namespace vrx;

int main(int argc, char** argv) {
  const std::string in = argc > 1 ? argv[1] : VRX_EXAMPLE_DATA "/temperatures.csv";
  const std::string out = argc > 2 ? argv[2] : "csv_plot.png";
  try {
    csv::Table t = csv::ReadFile(in);
    if (t.columns.size() < 2 || t.Rows() == 0) {
      std::fprintf(stderr, "%s: needs a column of x values and at least one of y values\n",
                   in.c_str());
      return 1;
    }

    // The range covers every finite value.
    double loX = INFINITY, hiX = -INFINITY, loY = INFINITY, hiY = -INFINITY;
    for (std::size_t r = 0; r < t.Rows(); ++r) {
      const double x = t.columns[0][r];
      if (!std::isfinite(x)) continue;
      loX = std::fmin(loX, x), hiX = std::fmax(hiX, x);
      for (std::size_t c = 1; c < t.columns.size(); ++c)
        if (std::isfinite(t.columns[c][r]))
          loY = std::fmin(loY, t.columns[c][r]), hiY = std::fmax(hiY, t.columns[c][r]);
    }
    if (!(loX < hiX) || !(loY <= hiY)) {
      std::fprintf(stderr, "%s: no numbers to plot\n", in.c_str());
      return 1;
    }
    const double padY = loY < hiY ? 0.05 * (hiY - loY) : 1.0;

    TForm form(nullptr);
    form.SetBounds(0, 0, 640, 400);
    auto* chart = new chart::TRIdidi(&form);
    chart->SetParent(&form);
    chart->SetBounds(0, 0, 640, 400);
    chart->SetCaption(t.names.size() > 2 ? std::filesystem::path(in).filename().string()
                                         : t.names[1]);
    chart->SetIdAbscissa(t.names[0]);
    chart->SetIdOrdinate(t.names.size() > 2 ? "" : t.names[1]);
    chart->SetGridStyle(chart::gsDotLines);
    chart->SetRange(loX, loY - padY, hiX, hiY + padY);

    // One colour per series; a gap (NaN) in a column breaks its line.
    const TColor colours[] = {clNavy, clRed, RGB(0, 130, 0), clPurple, clTeal, clOlive};
    for (std::size_t c = 1; c < t.columns.size(); ++c) {
      const TColor colour = colours[(c - 1) % std::size(colours)];
      chart->SetDataColor(colour);
      bool down = false;
      for (std::size_t r = 0; r < t.Rows(); ++r) {
        const double x = t.columns[0][r], y = t.columns[c][r];
        if (!std::isfinite(x) || !std::isfinite(y)) {
          down = false;
          continue;
        }
        if (down)
          chart->DrawTo(x, y);
        else
          chart->MoveTo(x, y);
        down = true;
      }
      // The series' name at its first point past a quarter of the rows, so
      // that it stays inside the chart.
      for (std::size_t r = t.Rows() / 4; r < t.Rows(); ++r)
        if (std::isfinite(t.columns[0][r]) && std::isfinite(t.columns[c][r])) {
          chart->Text(t.columns[0][r], t.columns[c][r], 10, t.names[c]);
          break;
        }
    }
    chart->ShowGraf();
    chart->Repaint();
    chart->Picture().SaveToFile(out);
    std::printf("%s: %zu rows, %zu series, separator '%c', decimal '%c' -> %s\n", in.c_str(),
                t.Rows(), t.columns.size() - 1, t.separator == '\t' ? 't' : t.separator, t.decimal,
                out.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "csv_plot: %s\n", e.what());
    return 1;
  }
}
