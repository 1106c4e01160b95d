// VRX inside an ordinary Qt application: a main window with a menu and a
// tool bar, a chart and a table editor side by side in a splitter, a spin
// box and a timer driving the chart, and PNG/SVG export of the chart.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "vrx/chart/Chart.h"
#include "vrx/grids/NTabEd.h"
#include "vrx/host/Graphics.h"
#include "vrx/qt/ControlHost.h"

using namespace vrx;

namespace {

constexpr int kRows = 24;

// Fills the table with one period of a damped wave of the given frequency
// and phase, and plots the same numbers.
void Plot(chart::TRIdidi& c, grids::TNTabEd& t, int frequency, double phase) {
  c.ClearGraf();
  c.SetDataColor(clNavy);
  for (int r = 1; r <= kRows; ++r) {
    double x = (r - 1) / double(kRows - 1) * 10.0;
    double y = std::exp(-0.15 * x) * std::sin(frequency * 0.6 * x + phase);
    t.SetElem(1, r, x);
    t.SetElem(2, r, y);
    if (r == 1)
      c.MoveTo(x, y);
    else
      c.DrawTo(x, y);
  }
  c.SetDataColor(clMaroon);
  for (int r = 1; r <= kRows; ++r) c.MarkAt(t.GetElem(1, r), t.GetElem(2, r), 3);
  c.ShowGraf();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow win;
  win.setWindowTitle("VRX in a Qt application");

  // The chart: drag a window to zoom, the wheel zooms too where the chart supports it.
  auto* chartHost = new qt::ControlHost;
  auto* chart = new chart::TRIdidi(chartHost->Form());
  chart->SetBounds(0, 0, 520, 380);
  chart->SetCaption("Damped wave");
  chart->SetIdAbscissa("time [s]");
  chart->SetIdOrdinate("amplitude");
  chart->SetRange(0, -1.1L, 10, 1.1L);
  chart->SetMouseAction(chart::maZoomWind);
  chartHost->SetControl(chart);

  // The numbers behind the curve, editable.
  auto* tableHost = new qt::ControlHost;
  auto* table = new grids::TNTabEd(tableHost->Form());
  table->SetBounds(0, 0, 260, 380);
  table->Redimension(2, kRows);
  table->SetColName(1, "t");
  table->SetColName(2, "y");
  table->SetDecPlaces(1, 2);
  table->SetDecPlaces(2, 4);
  table->SetOptions(table->Options() + TGridOptions{goEditing});
  tableHost->SetControl(table);

  auto* split = new QSplitter;
  split->addWidget(chartHost);
  split->addWidget(tableHost);
  split->setStretchFactor(0, 2);

  // Qt widgets that drive the chart.
  auto* frequency = new QSpinBox;
  frequency->setRange(1, 12);
  frequency->setValue(2);
  frequency->setPrefix("frequency ");
  auto* run = new QCheckBox("animate");
  auto* controls = new QHBoxLayout;
  controls->addWidget(frequency);
  controls->addWidget(run);
  controls->addStretch();
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->addLayout(controls);
  layout->addWidget(split, 1);
  win.setCentralWidget(central);

  double phase = 0;
  auto redraw = [&] { Plot(*chart, *table, frequency->value(), phase); };
  QObject::connect(frequency, &QSpinBox::valueChanged, &win, [&](int) { redraw(); });
  QTimer timer;
  timer.setInterval(50);
  QObject::connect(&timer, &QTimer::timeout, &win, [&] {
    phase += 0.1;
    redraw();
  });
  QObject::connect(run, &QCheckBox::toggled, &win, [&](bool on) {
    if (on)
      timer.start();
    else
      timer.stop();
  });
  chart->OnZoomPan = [&](TObject*) {
    win.statusBar()->showMessage(QString("x %1 .. %2")
                                     .arg(double(chart->RangeLoX()), 0, 'g', 4)
                                     .arg(double(chart->RangeHiX()), 0, 'g', 4));
  };

  // Export through the chart's own calls.
  auto exportPng = [&] {
    QString name = QFileDialog::getSaveFileName(&win, "Export PNG", "chart.png", "PNG (*.png)");
    if (name.isEmpty()) return;
    TBitmap bmp;
    chart->CopyToBitmap(&bmp, false);
    bmp.SaveToFile(name.toStdString());
  };
  auto exportSvg = [&] {
    QString name = QFileDialog::getSaveFileName(&win, "Export SVG", "chart.svg", "SVG (*.svg)");
    if (name.isEmpty()) return;
    TMetafile mf;
    chart->CopyToMetafile(mf);
    mf.SaveToFile(name.toStdString());
  };
  auto resetZoom = [&] {
    chart->SetRange(0, -1.1L, 10, 1.1L);
    chart->ShowGraf();
  };

  QMenu* file = win.menuBar()->addMenu("&File");
  QAction* png = file->addAction("Export &PNG...", exportPng);
  QAction* svg = file->addAction("Export &SVG...", exportSvg);
  file->addSeparator();
  file->addAction("&Quit", &app, &QApplication::quit, QKeySequence::Quit);
  QMenu* view = win.menuBar()->addMenu("&View");
  QAction* reset = view->addAction("&Reset zoom", resetZoom);
  QToolBar* bar = win.addToolBar("Main");
  bar->addAction(png);
  bar->addAction(svg);
  bar->addAction(reset);

  // With --export DIR the window exports both pictures and ends: a smoke test.
  QStringList args = app.arguments();
  redraw();
  win.resize(860, 480);
  win.show();
  if (int at = static_cast<int>(args.indexOf("--export")); at >= 0 && at + 1 < args.size()) {
    const std::string dir = args[at + 1].toStdString();
    TBitmap bmp;
    chart->CopyToBitmap(&bmp, false);
    bmp.SaveToFile(dir + "/qt_app_chart.png");
    TMetafile mf;
    chart->CopyToMetafile(mf);
    mf.SaveToFile(dir + "/qt_app_chart.svg");
    return 0;
  }
  return app.exec();
}
