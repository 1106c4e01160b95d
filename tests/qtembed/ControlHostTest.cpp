// The embedding widget inside ordinary Qt widget trees, driven with Qt's
// own test input on the offscreen platform.
#include "vrx/qt/ControlHost.h"

#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "vrx/chart/Chart.h"
#include "vrx/host/Forms.h"
#include "vrx/host/StdCtrls.h"

using namespace vrx;
using vrx::qt::ControlHost;

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "vrx_tests_qtembed";
  static char* argv[] = {name, nullptr};
  if (!qApp) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
  }
  return *qobject_cast<QApplication*>(qApp);
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A chart of 0..100 on both axes with its diagonal drawn and shown.
void ShowDiagonal(chart::TRIdidi& chart) {
  chart.SetRange(0, 0, 100, 100);
  chart.MoveTo(0, 0);
  chart.DrawTo(100, 100);
  chart.ShowGraf();
}

void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(ControlHost, DragZoomChangesRangeAndPixelsAtOnce) {
  App();
  QMainWindow win;
  auto* split = new QSplitter;
  auto* host = new ControlHost;
  auto* chart = new chart::TRIdidi(host->Form());
  chart->SetBounds(0, 0, 400, 300);
  host->SetControl(chart);
  split->addWidget(new QWidget);
  split->addWidget(host);
  win.setCentralWidget(split);
  win.resize(560, 320);
  win.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
  ShowDiagonal(*chart);
  chart->SetMouseAction(chart::maZoomWind);
  int zooms = 0;
  chart->OnZoomPan = [&](TObject*) { ++zooms; };
  EXPECT_EQ(chart->Width(), host->width()) << "the control fills the widget";
  EXPECT_EQ(chart->Height(), host->height());
  Settle();
  const QImage before = host->grab().toImage();

  QTest::mousePress(host, Qt::LeftButton, {}, QPoint(120, 80));
  QTest::mouseMove(host, QPoint(180, 140));
  QTest::mouseRelease(host, Qt::LeftButton, {}, QPoint(240, 200));
  EXPECT_EQ(zooms, 1);
  EXPECT_GT(double(chart->RangeLoX()), 0.0);
  EXPECT_LT(double(chart->RangeHiX()), 100.0);
  const QImage after = host->grab().toImage();
  EXPECT_NE(before, after) << "the zoomed picture shows without a resize";
}

TEST(ControlHost, DrawingOutsidePaintReachesTheScreen) {
  App();
  ControlHost host;
  auto* label = new TLabel(host.Form());
  label->SetBounds(0, 0, 200, 100);
  host.SetControl(label);
  host.resize(200, 100);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  Settle();
  PaintCounter counter;
  host.installEventFilter(&counter);
  // From code after an event, as a timer handler would.
  TCanvas& c = label->Canvas();
  c.Brush().SetColor(clRed);
  c.FillRect({10, 10, 50, 50});
  Settle();
  EXPECT_GE(counter.paints, 1);
  EXPECT_EQ(host.grab().toImage().pixel(20, 20), qRgb(255, 0, 0));
  // Nothing changed: no paint.
  counter.paints = 0;
  Settle();
  EXPECT_EQ(counter.paints, 0);
}

TEST(ControlHost, WheelZoomsTheEmbeddedChartAboutThePointUnderTheMouse) {
  App();
  QWidget win;
  auto* layout = new QVBoxLayout(&win);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLineEdit);  // the chart does not start at the window's corner
  auto* host = new ControlHost;
  layout->addWidget(host);
  auto* chart = new chart::TRIdidi(host->Form());
  host->SetControl(chart);
  win.resize(400, 340);
  win.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
  ShowDiagonal(*chart);
  Settle();
  const QPoint at(150, 120);  // in the widget; the same point in the chart's own coordinates
  double mx, my;
  chart->M2R(at.x(), at.y(), mx, my);
  const QImage before = host->grab().toImage();

  QWheelEvent ev(at, host->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(host, &ev);
  EXPECT_NEAR(double(chart->RangeHiX() - chart->RangeLoX()), 80.0, 1e-6)
      << "one notch: a fifth less";
  EXPECT_NEAR(double(chart->RangeHiY() - chart->RangeLoY()), 80.0, 1e-6);
  double ax, ay;
  chart->M2R(at.x(), at.y(), ax, ay);
  EXPECT_NEAR(ax, mx, 0.5) << "the point under the mouse stays";
  EXPECT_NEAR(ay, my, 0.5);
  EXPECT_NE(before, host->grab().toImage());
}

TEST(ControlHost, CursorsAndHintsOfTheControlUnderTheMouseShow) {
  App();
  Screen().SetCursor(crDefault);  // no application-wide cursor above the controls' own
  ControlHost host;
  host.resize(300, 200);
  auto* probe = new TCustomControl(host.Form());
  probe->SetParent(host.Form());
  probe->SetBounds(100, 50, 150, 100);
  probe->SetCursor(crCross);
  probe->SetHint("Wavelength");
  probe->SetShowHint(true);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  QTest::mouseMove(&host, QPoint(120, 60));
  EXPECT_EQ(host.cursor().shape(), Qt::CrossCursor);
  QTest::mouseMove(&host, QPoint(20, 20));
  EXPECT_EQ(host.cursor().shape(), Qt::ArrowCursor);

  QHelpEvent over(QEvent::ToolTip, QPoint(120, 60), host.mapToGlobal(QPoint(120, 60)));
  QApplication::sendEvent(&host, &over);
  EXPECT_EQ(QToolTip::text(), "Wavelength");
  QHelpEvent beside(QEvent::ToolTip, QPoint(20, 20), host.mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(&host, &beside);
  QDeadlineTimer deadline(2000);  // the tip fades out
  while (QToolTip::isVisible() && !deadline.hasExpired()) QTest::qWait(20);
  EXPECT_FALSE(QToolTip::isVisible());
}

TEST(ControlHost, TabWalksThroughQtWidgetsAndVrxControlsInTabOrder) {
  App();
  QWidget win;
  auto* layout = new QVBoxLayout(&win);
  auto* before = new QLineEdit;
  auto* host = new ControlHost;
  auto* after = new QLineEdit;
  layout->addWidget(before);
  layout->addWidget(host);
  layout->addWidget(after);
  TForm* f = host->Form();
  auto* a = new TEdit(f);
  auto* b = new TEdit(f);
  auto* skipped = new TEdit(f);
  for (TEdit* e : {a, b, skipped}) e->SetParent(f);
  a->SetBounds(0, 0, 100, 24);
  b->SetBounds(0, 30, 100, 24);
  skipped->SetBounds(0, 60, 100, 24);
  skipped->SetTabStop(false);
  b->SetTabOrder(0);  // b comes first although it was placed second
  host->setMinimumSize(120, 90);
  win.show();
  QApplication::setActiveWindow(&win);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
  before->setFocus();
  Settle();
  ASSERT_TRUE(before->hasFocus());

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(host->hasFocus());
  EXPECT_EQ(f->ActiveControl(), b);
  QTest::keyClicks(host, "x");
  EXPECT_EQ(b->Text(), "x") << "typed keys reach the focused control";
  QTest::keyClick(host, Qt::Key_Tab);
  EXPECT_EQ(f->ActiveControl(), a);
  QTest::keyClick(host, Qt::Key_Tab);
  EXPECT_TRUE(after->hasFocus()) << "past the last control the focus leaves the form";
  EXPECT_EQ(f->ActiveControl(), nullptr);
  QTest::keyClick(after, Qt::Key_Backtab);
  EXPECT_TRUE(host->hasFocus());
  EXPECT_EQ(f->ActiveControl(), a) << "Shift+Tab comes back in at the last control";
  QTest::keyClick(host, Qt::Key_Backtab);
  EXPECT_EQ(f->ActiveControl(), b);
  QTest::keyClick(host, Qt::Key_Backtab);
  EXPECT_TRUE(before->hasFocus());

  // A host with nothing that takes keys is no tab stop of its own.
  for (TEdit* e : {a, b}) e->SetEnabled(false);
  QTest::keyClick(before, Qt::Key_Tab);
  EXPECT_TRUE(after->hasFocus());
  QTest::keyClick(after, Qt::Key_Backtab);
  EXPECT_TRUE(before->hasFocus());
}

TEST(ControlHost, AFocusedControlKeepsItsKeysFromTheApplicationsShortcuts) {
  App();
  QMainWindow win;
  auto* host = new ControlHost;
  auto* edit = new TEdit(host->Form());
  edit->SetParent(host->Form());
  edit->SetBounds(0, 0, 120, 24);
  win.setCentralWidget(host);
  int plain = 0, quit = 0;
  auto* x = new QAction(&win);
  x->setShortcut(QKeySequence(Qt::Key_X));
  QObject::connect(x, &QAction::triggered, [&] { ++plain; });
  auto* q = new QAction(&win);
  q->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  QObject::connect(q, &QAction::triggered, [&] { ++quit; });
  win.addAction(x);
  win.addAction(q);
  win.show();
  QApplication::setActiveWindow(&win);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
  edit->SetFocus();  // from code: the keyboard comes to the widget
  ASSERT_TRUE(host->hasFocus());
  ASSERT_EQ(host->Form()->ActiveControl(), edit);
  QTest::keyClick(host, Qt::Key_X);
  EXPECT_EQ(edit->Text(), "x");
  EXPECT_EQ(plain, 0);
  QTest::keyClick(host, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(quit, 1) << "other Ctrl combinations stay the application's";
}

TEST(ControlHost, OutlivesADestroyedForm) {
  App();
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 120, 80);
  ControlHost host(form.get());
  EXPECT_EQ(host.Form(), form.get());
  EXPECT_EQ(host.sizeHint(), QSize(120, 80));
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  form.reset();
  EXPECT_EQ(host.Form(), nullptr);
  QTest::mouseClick(&host, Qt::LeftButton);  // no form to deliver to: nothing happens
  EXPECT_FALSE(host.grab().isNull());
}

// Run once as is and once more by ctest with QT_SCALE_FACTOR=2 (and
// VRX_TEST_RATIO=2 to insist that the ratio took effect).
TEST(ControlHost, HighDpiBackingBitmapsKeepTheLogicalGeometry) {
  App();
  ControlHost host;
  auto* label = new TLabel(host.Form());
  label->SetBounds(0, 0, 160, 40);
  label->SetCaption("Wavelength 532 nm");
  label->Font().SetSize(14);
  label->SetColor(clWhite);
  host.SetControl(label);
  host.resize(160, 40);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  Settle();
  const double ratio = host.devicePixelRatioF();
  if (qEnvironmentVariableIsSet("VRX_TEST_RATIO")) {
    ASSERT_EQ(ratio, qEnvironmentVariableIntValue("VRX_TEST_RATIO"));
  }
  const int r = static_cast<int>(std::ceil(ratio - 0.01));
  EXPECT_EQ(label->Width(), 160);
  EXPECT_EQ(label->Height(), 40);
  EXPECT_EQ(label->Picture().PixelRatio(), r);
  EXPECT_EQ(label->Picture().Width(), 160) << "the bitmap's size stays logical";

  // A one-pixel line is one logical pixel wide, and Pixels reads logically.
  TCanvas& c = label->Canvas();
  c.Pen().SetColor(clRed);
  c.MoveTo(0, 30);
  c.LineTo(160, 30);
  EXPECT_EQ(c.Pixels(5, 30), clRed);
  EXPECT_NE(c.Pixels(5, 31), clRed);
  EXPECT_NE(c.Pixels(5, 29), clRed);
  Settle();
  const QImage shot = host.grab().toImage();
  ASSERT_EQ(shot.width(), 160 * r);
  ASSERT_EQ(shot.height(), 40 * r);
  int redRows = 0;
  for (int y = 0; y < shot.height(); ++y) redRows += shot.pixel(10 * r, y) == qRgb(255, 0, 0);
  EXPECT_EQ(redRows, r);
  if (r < 2) return;
  // The text is drawn at device resolution: some 2 x 2 block of it is not one colour.
  bool finer = false;
  for (int y = 0; y + 1 < 30 * r && !finer; y += 2)
    for (int x = 0; x + 1 < shot.width() && !finer; x += 2) {
      QRgb p = shot.pixel(x, y);
      finer =
          shot.pixel(x + 1, y) != p || shot.pixel(x, y + 1) != p || shot.pixel(x + 1, y + 1) != p;
    }
  EXPECT_TRUE(finer);
}

// The chart composes its picture in bitmaps of its own; on a high-DPI
// screen they are as dense as the screen, so lines stay sharp.
TEST(ControlHost, HighDpiChartBitmapsAreAsDenseAsTheScreen) {
  App();
  ControlHost host;
  auto* chart = new chart::TRIdidi(host.Form());
  chart->SetBounds(0, 0, 300, 200);
  host.SetControl(chart);
  host.resize(300, 200);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  ShowDiagonal(*chart);
  Settle();
  const int r = static_cast<int>(std::ceil(host.devicePixelRatioF() - 0.01));
  EXPECT_EQ(chart->Picture().PixelRatio(), r);
  EXPECT_EQ(chart->DataBitmap().PixelRatio(), r);
}

TEST(ControlHost, AWheelTheControlDoesNotUseScrollsThePageAroundIt) {
  App();
  QScrollArea area;
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* host = new ControlHost;
  host->setMinimumSize(300, 200);
  layout->addWidget(host);
  layout->addSpacing(1500);  // a page taller than the view
  area.setWidget(page);
  area.resize(360, 300);
  auto* chart = new chart::TRIdidi(host->Form());
  host->SetControl(chart);
  chart->SetRange(0, 0, 100, 100);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  Settle();
  const QPoint at(150, 100);
  auto wheel = [&] {
    QWheelEvent ev(at, host->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    // Qt passes only a wheel from the window system on to the parents.
    QSpontaneKeyEvent::setSpontaneous(&ev);
    qApp->notify(host, &ev);
    Settle();
  };

  wheel();  // the chart zooms, the page stays
  EXPECT_EQ(area.verticalScrollBar()->value(), 0);
  EXPECT_NE(double(chart->RangeHiX() - chart->RangeLoX()), 100.0);

  chart->SetWheelZoom(false);
  const double width = double(chart->RangeHiX() - chart->RangeLoX());
  wheel();  // now the page scrolls and the chart keeps its range
  EXPECT_GT(area.verticalScrollBar()->value(), 0);
  EXPECT_EQ(double(chart->RangeHiX() - chart->RangeLoX()), width);
}

// Text measurements are remembered, but not past a change of the fonts the
// application has: a family added later measures in its own glyphs, and in
// the fallback's again once it is gone.
TEST(TextMeasure, FollowsFontsAddedAndRemoved) {
  App();
  QFile file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  if (!file.open(QIODevice::ReadOnly)) GTEST_SKIP() << "needs the DejaVu Sans Mono font file";
  // The same font under a family name no system has.
  QByteArray data = file.readAll(), from = "DejaVu Sans Mono", to = "VRXProbeSansMono";
  QByteArray from16, to16;  // the name table's UTF-16 entries
  for (int i = 0; i < from.size(); ++i) {
    from16.append('\0').append(from[i]);
    to16.append('\0').append(to[i]);
  }
  data.replace(from, to).replace(from16, to16);

  TBitmap bitmap(10, 10);
  TCanvas& canvas = bitmap.Canvas();
  const std::string text = "iiiiWWWW";
  canvas.Font().SetName("DejaVu Sans Mono");
  const int32_t mono = canvas.TextWidth(text);
  canvas.Font().SetName("VRXProbeSansMono");
  const int32_t fallback = canvas.TextWidth(text);
  ASSERT_NE(fallback, mono) << "the fallback face is itself monospaced";

  const int id = QFontDatabase::addApplicationFontFromData(data);
  ASSERT_GE(id, 0);
  EXPECT_EQ(canvas.TextWidth(text), mono);
  QFontDatabase::removeApplicationFont(id);
  EXPECT_EQ(canvas.TextWidth(text), fallback);
}
