// Mouse control of the 3D view (rotation, zoom, pan, from the anchor of the
// last move without a button) and the copies to files, clipboard and printer.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Rot3DTestUtil.h"
#include "vrx/host/Clipbrd.h"
#include "vrx/host/Printers.h"

namespace vrx::rot3d {
namespace {

using testing::ViewOnForm;

const TShiftState kNone{}, kLeft{ssLeft}, kRight{ssRight};

TEST(Rot3DMouse, RotateFromTheAnchor) {
  ViewOnForm t;
  auto& v = *t.view;
  v.MouseMove(kNone, 100, 100);
  v.MouseMove(kLeft, 145, 100);
  EXPECT_DOUBLE_EQ(v.ViewAngleX(), (100 - 145) * 360.0 / 450 + 60);
  EXPECT_DOUBLE_EQ(v.ViewAngleY(), (300 - 100 + 100) * 360.0 / 300 + 45);
  EXPECT_DOUBLE_EQ(v.ViewAngleZ(), 90);
  // The matrix follows: angles 24, 405 (= 45), 90.
  TRot3D ref(nullptr);
  ref.SetViewAngles(24, 45, 90);
  EXPECT_EQ(v.RotMat(), ref.RotMat());
  // Further moves still count from the same anchor.
  v.MouseMove(kLeft, 100, 40);
  EXPECT_DOUBLE_EQ(v.ViewAngleX(), 60);
  EXPECT_DOUBLE_EQ(v.ViewAngleY(), (300 - 100 + 40) * 360.0 / 300 + 45);
  // Outside the control, or with the other button, nothing turns.
  v.MouseMove(kLeft, 451, 40);
  v.MouseMove(kRight, 10, 10);
  EXPECT_DOUBLE_EQ(v.ViewAngleX(), 60);
}

TEST(Rot3DMouse, ZoomIsCutAtTheLimits) {
  ViewOnForm t;
  auto& v = *t.view;
  v.SetMouseAction(maZoom);
  v.SetMagnification(4);
  v.MouseMove(kNone, 10, 200);
  v.MouseMove(kLeft, 10, 50);  // up by half the height: +2.45, cut to +1
  EXPECT_EQ(v.ZoomDivisor(), 400);
  v.MouseMove(kLeft, 10, 230);  // down by 30: 4 - 0.49
  EXPECT_EQ(v.ZoomDivisor(), static_cast<int32_t>(std::nearbyint(2000 / (4 - 0.49))));
  v.MouseMove(kNone, 10, 0);
  v.MouseMove(kLeft, 10, 300);  // down by the full height: cut at 0.1
  EXPECT_EQ(v.ZoomDivisor(), 20000);
}

TEST(Rot3DMouse, PanMovesTheCentreByTheMouseMovement) {
  ViewOnForm t;
  auto& v = *t.view;
  v.SetMouseAction(maPan);
  // Through the input queue, as from a window.
  auto post = [&](TShiftState s, int x, int y) {
    TInputEvent e;
    e.kind = TInputEvent::MouseMove;
    e.shift = s;
    e.pos = {x, y};
    Application().PostInput(&v, e);
    Application().ProcessMessages();
  };
  int seen = -1;
  v.OnMouseMove = [&](TObject*, TShiftState, int32_t, int32_t) { seen = v.CentX(); };
  post(kNone, 400, 100);
  post(kLeft, 430, 90);
  EXPECT_EQ(seen, 225) << "OnMouseMove fires before the view changes";
  EXPECT_EQ(v.CentX(), 255);
  EXPECT_EQ(v.CentY(), 140);
  post(kLeft, 0, 100);  // beyond the control's edge, unclamped
  EXPECT_EQ(v.CentX(), -175);
  EXPECT_EQ(v.CentY(), 150);
}

TEST(Rot3DMouse, RotateAndZoomAndTheQuietCases) {
  ViewOnForm t;
  auto& v = *t.view;
  v.SetMouseAction(maRotAndZoom);
  v.MouseMove(kNone, 0, 150);
  v.MouseMove(kLeft, 225, 150);  // absolute: x 0, y 180
  EXPECT_DOUBLE_EQ(v.ViewAngleX(), 0);
  EXPECT_DOUBLE_EQ(v.ViewAngleY(), 180);
  v.MouseMove(kRight, 0, 0);  // right button zooms from the anchor (y 150)
  EXPECT_EQ(v.ZoomDivisor(), static_cast<int32_t>(std::nearbyint(2000 / (2.0 / 3 + 2.45))));
  v.SetMouseAction(maNone);
  v.MouseMove(kLeft, 50, 50);
  EXPECT_DOUBLE_EQ(v.ViewAngleY(), 180);
  // A control without area does nothing (no division by zero).
  v.SetMouseAction(maRotate);
  v.SetBounds(0, 0, 0, 0);
  v.MouseMove(kNone, 0, 0);
  v.MouseMove(kLeft, 0, 0);
  EXPECT_DOUBLE_EQ(v.ViewAngleY(), 180);
}

struct Scene : ViewOnForm {
  Scene() {
    view->SetDataCol(clRed);
    for (int i = 0; i < 20; ++i) view->MarkAt(i, i * i, -i, 9);
    view->MakeVisible();
  }
};

std::filesystem::path TempDir() {
  auto d = std::filesystem::temp_directory_path() / "vrx-rot3d-tests";
  std::filesystem::create_directories(d);
  return d;
}

TEST(Rot3DExport, FileNamesKeepTheDirectoryAndCutTheName) {
  struct Case {
    const char *in, *out;
  };
  for (Case c : {Case{"/tmp/x.d/pic.a.png", "/tmp/x.d/pic.bmp"}, Case{"pic", "pic.bmp"},
                 Case{"a\\b.c\\pic.png", "a\\b.c\\pic.bmp"}, Case{"", ".bmp"},
                 Case{"dir/.hidden", "dir/.bmp"}})
    EXPECT_EQ(TRot3D::ExportFileName(c.in, ".bmp"), c.out) << c.in;
}

TEST(Rot3DExport, BitmapAndVectorFiles) {
  Scene s;
  TRot3D& v = *s.view;
  auto dir = TempDir();
  std::filesystem::remove(dir / "cloud.bmp");
  std::filesystem::remove(dir / "cloud.svg");
  v.CopyToBMP((dir / "cloud.view.png").string());
  TBitmap back;
  back.LoadFromFile((dir / "cloud.bmp").string());
  ASSERT_EQ(back.Width(), 450);
  ASSERT_EQ(back.Height(), 300);
  int differ = 0;
  for (int y = 0; y < 300; y += 3)
    for (int x = 0; x < 450; x += 3)
      differ += back.Canvas().Pixels(x, y) != v.Bitmap().Canvas().Pixels(x, y);
  EXPECT_EQ(differ, 0);

  std::filesystem::remove(dir / "cloud.wmf");
  std::filesystem::remove(dir / "cloud.emf");
  v.CopyToWMF((dir / "cloud.x").string());
  v.CopyToEMF((dir / "cloud.view.y").string());
  auto head = [&](const char* name, size_t at) {
    std::ifstream f(dir / name, std::ios::binary);
    std::string b(at + 4, '\0');
    f.read(b.data(), static_cast<std::streamsize>(b.size()));
    return b.substr(at);
  };
  EXPECT_EQ(head("cloud.wmf", 0), std::string("\xD7\xCD\xC6\x9A", 4)) << "placeable WMF";
  EXPECT_EQ(head("cloud.emf", 40), " EMF");
  EXPECT_FALSE(std::filesystem::exists(dir / "cloud.svg"));
  EXPECT_THROW(v.CopyToBMP("/nonexistent-dir/x/pic.bmp"), Exception);
}

TEST(Rot3DExport, ClipboardTakesBitmapAndMetafile) {
  Scene s;
  TRot3D& v = *s.view;
  Clipboard().Clear();
  v.CopyToClipboard();
  TBitmap got;
  ASSERT_TRUE(Clipboard().GetBitmap(got));
  EXPECT_EQ(got.Width(), 450);
  EXPECT_EQ(got.Canvas().Pixels(225, 150), v.Bitmap().Canvas().Pixels(225, 150));
  v.CopyToClipboardWMF();
  TMetafile mf;
  ASSERT_TRUE(Clipboard().GetMetafile(mf));
  EXPECT_EQ(mf.Width(), 450);
  EXPECT_GT(mf.RecordCount(), 20);
}

TEST(Rot3DExport, PrintitWritesAPageOnlyForAUsableScale) {
  Scene s;
  TRot3D& v = *s.view;
  auto pdf = TempDir() / "print.pdf";
  Printer().FileName = pdf.string();
  for (double bad : {0.0, -1.0, std::nan("")}) {
    std::filesystem::remove(pdf);
    v.Printit(bad, false);
    EXPECT_FALSE(std::filesystem::exists(pdf)) << bad;
  }
  v.Printit(1.5, true);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 500u);
  EXPECT_TRUE(Printer().Canvas().Map().IsIdentity()) << "the mapping is put back";
}

TRect RedBox(TBitmap& b) {
  TRect box{1 << 20, 1 << 20, -1, -1};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      TColor c = b.Canvas().Pixels(x, y);
      if (GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80)
        box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
               std::max(box.Bottom, y + 1)};
    }
  return box;
}

// At 300 dpi the printed marks lie where the screen shows them (a page
// rendered at 96 dpi is the screen's scale), cut at the control's edge; a view
// wider than the paper is shrunk onto it.
TEST(Rot3DExport, PrintedPageMatchesTheScreenAndFitsThePaper) {
  if (std::system("pdftoppm -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
  auto dir = TempDir();
  const std::string pdf = (dir / "page.pdf").string(), stem = (dir / "page").string();
  Printer().FileName = pdf;
  Printer().Resolution = 300;
  for (int width : {450, 1100}) {
    SCOPED_TRACE(width);
    Scene s;
    TRot3D& v = *s.view;
    v.SetBounds(0, 0, width, 300);
    v.Refresh();
    v.Printit(1, false);
    ASSERT_EQ(std::system(("pdftoppm -r 96 -aa no -aaVector no -png -singlefile '" + pdf + "' '" +
                           stem + "'")
                              .c_str()),
              0);
    TBitmap page;
    page.LoadFromFile(stem + ".png");
    TRect want = RedBox(v.Bitmap()), got = RedBox(page);
    ASSERT_GE(want.Right, 0);
    const double scale = std::min(1.0, 2480 / 300.0 * 96 / width);
    EXPECT_NEAR(got.Left, want.Left * scale, 2);
    EXPECT_NEAR(got.Top, want.Top * scale, 2);
    EXPECT_NEAR(got.Right, want.Right * scale, 2);
    // The lowest marks run out of the control: cut at its edge (the screen's
    // frame hides its last two rows).
    EXPECT_GE(got.Bottom, want.Bottom * scale - 2);
    EXPECT_LE(got.Bottom, 301 * scale);
  }
}

}  // namespace
}  // namespace vrx::rot3d
