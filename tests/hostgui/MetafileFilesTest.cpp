// Metafiles saved as WMF, EMF, SVG and PDF, checked by other programs: the
// files are converted by LibreOffice (one batched call) and libwmf where
// installed, and the coloured shapes must lie where the bitmap replay puts
// them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "vrx/host/Clipbrd.h"
#include "vrx/host/ControlExport.h"
#include "vrx/host/Graphics.h"
#include "vrx/host/SysUtils.h"

namespace vrx {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 240, kH = 150;

struct Shape {
  const char* name;
  TColor color;
};
const Shape kShapes[] = {
    {"rectangle", RGB(255, 0, 0)},  {"ellipse", RGB(0, 0, 255)}, {"polygon", RGB(0, 160, 0)},
    {"text", RGB(255, 0, 255)},     {"image", RGB(255, 255, 0)}, {"clipped", RGB(255, 128, 0)},
    {"polyline", RGB(0, 200, 200)},
};

// One shape per colour, a clip, an image, text and a hollow outline.
void DrawFixture(TMetafile& mf) {
  mf.SetWidth(kW);
  mf.SetHeight(kH);
  TMetafileCanvas c(mf);
  c.Brush().SetColor(clWhite);
  c.FillRect({0, 0, kW, kH});
  c.Brush().SetStyle(bsClear);
  c.Rectangle(0, 0, kW, kH);  // a black frame, which locates the picture on a page
  c.Pen().SetColor(RGB(255, 0, 0));
  c.Brush().SetColor(RGB(255, 0, 0));
  c.Rectangle(10, 10, 60, 50);
  c.Pen().SetColor(RGB(0, 0, 255));
  c.Brush().SetColor(RGB(0, 0, 255));
  c.Ellipse(80, 10, 130, 60);
  c.Pen().SetColor(RGB(0, 160, 0));
  c.Brush().SetColor(RGB(0, 160, 0));
  c.Polygon({{150, 10}, {200, 60}, {150, 60}});
  c.Font().SetHeight(-20);
  c.Font().SetColor(RGB(255, 0, 255));
  c.Brush().SetStyle(bsClear);
  c.TextOut(10, 70, "Wide text");
  TBitmap img(30, 20);
  img.Canvas().Brush().SetColor(RGB(255, 255, 0));
  img.Canvas().FillRect({0, 0, 30, 20});
  c.Draw(200, 110, img);
  c.SetClipRect({120, 75, 150, 140});
  c.Pen().SetColor(RGB(255, 128, 0));
  c.Brush().SetColor(RGB(255, 128, 0));
  c.Rectangle(100, 75, 180, 140);
  c.ClearClipRect();
  c.Pen().SetColor(RGB(0, 200, 200));
  c.Pen().SetWidth(3);
  c.Brush().SetStyle(bsClear);
  c.Polyline({{10, 120}, {90, 120}, {90, 140}});
}

bool Close(TColor a, TColor b, int tol) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(GetRValue(a), GetRValue(b)) <= tol && d(GetGValue(a), GetGValue(b)) <= tol &&
         d(GetBValue(a), GetBValue(b)) <= tol;
}

// Bounding box of the pixels near colour c, in frame pixels (the picture is
// scaled to the frame first).
TRect BoxOf(TBitmap& src, TColor c) {
  TBitmap img(kW, kH);
  img.Canvas().StretchDraw({0, 0, kW, kH}, src);
  TRect box{1 << 20, 1 << 20, -1, -1};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (Close(img.Canvas().Pixels(x, y), c, 40))
        box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
               std::max(box.Bottom, y + 1)};
  return box;
}

// The picture inside its black frame, at the frame's size.
void CutToFrame(TBitmap& page, TBitmap& out) {
  TRect box{1 << 20, 1 << 20, -1, -1};
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x)
      if (Close(page.Canvas().Pixels(x, y), clBlack, 60))
        box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
               std::max(box.Bottom, y + 1)};
  out.SetSize(kW, kH);
  if (box.Right > 0) out.Canvas().CopyRect({0, 0, kW, kH}, page.Canvas(), box);
}

// textLength < 0 skips the length of the text, for players that put another
// font in place of the one named.
void ExpectSameShapes(TBitmap& page, TBitmap& want, int tol, const std::string& what,
                      int textLength = 8) {
  SCOPED_TRACE(what);
  ASSERT_GT(page.Width(), 0);
  TBitmap got;
  CutToFrame(page, got);
  for (const Shape& s : kShapes) {
    TRect a = BoxOf(got, s.color), b = BoxOf(want, s.color);
    ASSERT_GE(b.Right, 0) << s.name;
    // Text is measured by another program's fonts: its start and line must
    // agree, its length within a few pixels.
    const bool text = std::string(s.name) == "text";
    EXPECT_NEAR(a.Left, b.Left, tol) << s.name;
    EXPECT_NEAR(a.Top, b.Top, tol) << s.name;
    if (!text || textLength >= 0) {
      EXPECT_NEAR(a.Right, b.Right, text ? textLength : tol) << s.name;
    }
    EXPECT_NEAR(a.Bottom, b.Bottom, tol) << s.name;
  }
}

class MetafileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vrx_mffiles_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    DrawFixture(mf_);
    replay_.SetSize(kW, kH);
    replay_.Canvas().Draw(0, 0, mf_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return v;
  }
  static uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
  }
  fs::path dir_;
  TMetafile mf_;
  TBitmap replay_;
};

TEST_F(MetafileFiles, HeadersDescribeTheFrameAndTheRecords) {
  mf_.SaveToFile(Path("a.wmf"));
  mf_.SaveToFile(Path("a.EMF"));
  const std::string wmf = Bytes(Path("a.wmf")), emf = Bytes(Path("a.EMF"));
  // Placeable header: key, frame 240 x 150 at 96 per inch, checksum.
  ASSERT_GT(wmf.size(), 22u + 18u);
  EXPECT_EQ(U32(wmf, 0), 0x9AC6CDD7u);
  EXPECT_EQ(U16(wmf, 10), kW);
  EXPECT_EQ(U16(wmf, 12), kH);
  EXPECT_EQ(U16(wmf, 14), 96);
  uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= U16(wmf, 2 * i);
  EXPECT_EQ(U16(wmf, 20), sum);
  // The metafile header counts the words of the whole file after the
  // placeable header, and the records walk to the end-of-file record.
  EXPECT_EQ(U16(wmf, 22), 1);
  EXPECT_EQ(U16(wmf, 24), 9);
  EXPECT_EQ(U32(wmf, 28) * 2, wmf.size() - 22);
  size_t at = 22 + 18;
  std::map<uint16_t, int> seen;
  while (at + 6 <= wmf.size()) {
    uint32_t words = U32(wmf, at);
    ASSERT_GE(words, 3u);
    ++seen[U16(wmf, at + 4)];
    at += words * 2;
  }
  EXPECT_EQ(at, wmf.size());
  EXPECT_EQ(seen[0x0000], 1) << "one end record";
  for (uint16_t fn :
       {0x02FA, 0x02FC, 0x02FB, 0x041B, 0x0418, 0x0324, 0x0325, 0x0521, 0x0F43, 0x0416})
    EXPECT_GT(seen[fn], 0) << std::hex << fn;

  // EMF: header record with the signature and the sizes, records to the end.
  ASSERT_GT(emf.size(), 108u);
  EXPECT_EQ(U32(emf, 0), 1u);
  EXPECT_EQ(U32(emf, 40), 0x464D4520u);
  EXPECT_EQ(U32(emf, 48), emf.size());
  EXPECT_EQ(U32(emf, 16), kW - 1u);  // inclusive bounds
  at = 0;
  uint32_t records = 0, last = 0;
  while (at + 8 <= emf.size()) {
    uint32_t size = U32(emf, at + 4);
    ASSERT_TRUE(size >= 8 && size % 4 == 0) << size;
    last = U32(emf, at);
    at += size;
    ++records;
  }
  EXPECT_EQ(at, emf.size());
  EXPECT_EQ(records, U32(emf, 52));
  EXPECT_EQ(last, 14u) << "ends with the end-of-file record";
}

TEST_F(MetafileFiles, FormatFollowsTheExtensionAndOthersAreRefused) {
  mf_.SaveToFile(Path("p.svg"));
  mf_.SaveToFile(Path("p.pdf"));
  EXPECT_EQ(Bytes(Path("p.pdf")).substr(0, 5), "%PDF-");
  EXPECT_NE(Bytes(Path("p.svg")).find("<svg"), std::string::npos);
  for (const char* bad : {"p.png", "p.bmp", "p"}) {
    try {
      mf_.SaveToFile(Path(bad));
      ADD_FAILURE() << bad;
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find(Path(bad)), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(Path(bad)));
  }
}

// A vector PDF: text stays text, and the page rendered at 96 dpi shows the
// shapes where the bitmap has them.
TEST_F(MetafileFiles, PdfPageIsTheFrame) {
  if (std::system("pdftoppm -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
  mf_.SaveToFile(Path("p.pdf"));
  ASSERT_EQ(
      std::system(
          ("pdftoppm -r 96 -png -singlefile '" + Path("p.pdf") + "' '" + Path("p") + "'").c_str()),
      0);
  TBitmap page;
  page.LoadFromFile(Path("p.png"));
  EXPECT_EQ(page.Width(), kW);
  EXPECT_NEAR(page.Height(), kH, 1);  // 112.5 points may round up
  ExpectSameShapes(page, replay_, 2, "pdf");
  ASSERT_EQ(std::system(("pdftotext '" + Path("p.pdf") + "' '" + Path("p.txt") + "'").c_str()), 0);
  EXPECT_NE(Bytes(Path("p.txt")).find("Wide text"), std::string::npos);
}

// libwmf reads the WMF: drawn to PNG at the frame's size the shapes are in
// place (it has only the standard Type 1 fonts, so the text's length is its
// own), and its SVG keeps the text as text.
TEST_F(MetafileFiles, WmfReadByLibwmf) {
  if (std::system("command -v wmf2gd > /dev/null 2>&1") != 0) GTEST_SKIP() << "no libwmf";
  mf_.SaveToFile(Path("a.wmf"));
  ASSERT_EQ(
      std::system(
          ("wmf2gd -t png -o '" + Path("a.png") + "' '" + Path("a.wmf") + "' 2>/dev/null").c_str()),
      0);
  TBitmap img;
  img.LoadFromFile(Path("a.png"));
  ExpectSameShapes(img, replay_, 2, "wmf2gd", -1);
  ASSERT_EQ(std::system(
                ("wmf2svg -o '" + Path("a.svg") + "' '" + Path("a.wmf") + "' 2>/dev/null").c_str()),
            0);
  EXPECT_NE(Bytes(Path("a.svg")).find("Wide text"), std::string::npos);
}

// LibreOffice reads both metafiles (one start of the office program for both).
TEST_F(MetafileFiles, WmfAndEmfReadByLibreOffice) {
  if (std::system("command -v soffice > /dev/null 2>&1") != 0) GTEST_SKIP() << "no soffice";
  mf_.SaveToFile(Path("w.wmf"));
  mf_.SaveToFile(Path("e.emf"));
  const std::string cmd =
      "cd '" + dir_.string() + "' && timeout 300 soffice -env:UserInstallation=file://" +
      Path("profile") + " --headless --convert-to png w.wmf e.emf > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const char* name : {"w", "e"}) {
    TBitmap img;
    img.LoadFromFile(Path(std::string(name) + ".png"));
    ExpectSameShapes(img, replay_, 2, std::string("soffice ") + name);
  }
}

// The 16-bit format has 8-bit text only: each script goes out in the code
// page of a font with its character set, and the pieces follow each other
// at the current position.
TEST_F(MetafileFiles, WmfTextGoesOutInTheCharacterSetOfEachScript) {
  TMetafile mf;
  mf.SetWidth(kW);
  mf.SetHeight(kH);
  {
    TMetafileCanvas c(mf);
    c.TextOut(10, 10, "Rate \u20AC 5");
    c.TextOut(10, 40, "\u03BB \u2264 5 \u0416\U0001F600");
  }
  const std::vector<uint8_t> bytes = mf.SaveToWmf();
  const std::string wmf(bytes.begin(), bytes.end());
  std::vector<std::string> events;
  for (size_t at = 22 + 18; at + 6 <= wmf.size(); at += U32(wmf, at) * 2) {
    ASSERT_GE(U32(wmf, at), 3u);
    switch (U16(wmf, at + 4)) {
      case 0x012E:
        events.push_back("align " + std::to_string(U16(wmf, at + 6)));
        break;
      case 0x0214:
        events.push_back("move " + std::to_string(U16(wmf, at + 8)) + "," +
                         std::to_string(U16(wmf, at + 6)));
        break;
      case 0x02FB: {
        const std::string face = wmf.substr(at + 24, 32).c_str();
        events.push_back("font " + std::to_string(static_cast<uint8_t>(wmf[at + 19])) +
                         (face == "Symbol" ? " Symbol" : ""));
        break;
      }
      case 0x0521:
        events.push_back("text " + wmf.substr(at + 8, U16(wmf, at + 6)));
        break;
    }
  }
  const std::vector<std::string> want = {
      "align 0", "font 0",     "text Rate \x80 5",  // the euro sign in the Western page
      "align 1", "move 10,40", "font 161",         "text \xEB ", "font 2 Symbol", "text \xA3",
      "font 0",  "text  5 ",   "font 204",         "text \xC6?", "align 0"};
  EXPECT_EQ(events, want);
}

// LibreOffice reads the pieces back as the text that was drawn, in order.
TEST_F(MetafileFiles, WmfTextInOtherScriptsReadByLibreOffice) {
  if (std::system("command -v soffice > /dev/null 2>&1") != 0) GTEST_SKIP() << "no soffice";
  if (std::system("command -v pdftotext > /dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext";
  TMetafile mf;
  mf.SetWidth(kW);
  mf.SetHeight(kH);
  {
    TMetafileCanvas c(mf);
    c.Font().SetHeight(-16);
    c.TextOut(10, 10, "\u0394t = 5 \u00B5s, \u03BB = 532 nm, \u0416 \u2264 7");
  }
  mf.SaveToFile(Path("g.wmf"));
  const std::string cmd = "cd '" + dir_.string() +
                          "' && timeout 300 soffice -env:UserInstallation=file://" +
                          Path("profile") + " --headless --convert-to pdf g.wmf > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_EQ(std::system(("pdftotext '" + Path("g.pdf") + "' '" + Path("g.txt") + "'").c_str()), 0);
  const std::string text = Bytes(Path("g.txt"));
  const size_t greek = text.find("\u0394t = 5 \u00B5s, \u03BB = 532 nm, \u0416");
  ASSERT_NE(greek, std::string::npos) << text;
  EXPECT_NE(text.find(" 7", greek), std::string::npos) << text;
}

// A control whose Paint draws the fixture's shapes, text included.
class Drawing : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

 protected:
  void Paint() override {
    TMetafile mf;
    DrawFixture(mf);
    Canvas().Draw(0, 0, mf);
  }
};

// Any control is saved at its own size by one call, the format chosen by the
// extension: pixels as on screen, vectors with the text as text.
TEST_F(MetafileFiles, AnyControlSavesByExtension) {
  Drawing d(nullptr);
  d.SetBounds(0, 0, kW, kH);
  d.Repaint();
  for (const char* name : {"c.png", "c.BMP", "c.svg", "c.pdf", "c.emf", "c.wmf"})
    SaveToFile(d, Path(name));
  TBitmap png;
  png.LoadFromFile(Path("c.png"));
  ASSERT_EQ(png.Width(), kW);
  ASSERT_EQ(png.Height(), kH);
  int differ = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      differ += png.Canvas().Pixels(x, y) != d.Picture().Canvas().Pixels(x, y);
  EXPECT_EQ(differ, 0) << "the PNG is the screen picture";
  EXPECT_EQ(Bytes(Path("c.BMP")).substr(0, 2), "BM");
  EXPECT_NE(Bytes(Path("c.svg")).find("Wide text"), std::string::npos);
  EXPECT_EQ(U32(Bytes(Path("c.wmf")), 0), 0x9AC6CDD7u);
  EXPECT_EQ(U32(Bytes(Path("c.emf")), 40), 0x464D4520u);
  if (std::system("pdftoppm -v > /dev/null 2>&1") == 0) {
    ASSERT_EQ(std::system(("pdftotext '" + Path("c.pdf") + "' '" + Path("c.txt") + "'").c_str()),
              0);
    EXPECT_NE(Bytes(Path("c.txt")).find("Wide text"), std::string::npos) << "text stays text";
    ASSERT_EQ(
        std::system(("pdftoppm -r 96 -png -singlefile '" + Path("c.pdf") + "' '" + Path("cp") + "'")
                        .c_str()),
        0);
    TBitmap page;
    page.LoadFromFile(Path("cp.png"));
    EXPECT_EQ(page.Width(), kW);
    ExpectSameShapes(page, replay_, 2, "control as pdf");
  }
  for (const char* bad : {"c.tiff", "c.txt.", "noext"}) {
    try {
      SaveToFile(d, Path(bad));
      ADD_FAILURE() << bad;
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find(Path(bad)), std::string::npos) << e.what();
    }
  }
  EXPECT_FALSE(fs::exists(Path("c.tiff")));
}

TEST_F(MetafileFiles, ControlOnTheClipboardAsPixelsAndVectors) {
  Drawing d(nullptr);
  d.SetBounds(0, 0, kW, kH);
  Clipboard().Clear();
  CopyToClipboard(d);
  EXPECT_TRUE(Clipboard().HasFormat(CF_BITMAP));
  EXPECT_TRUE(Clipboard().HasFormat(CF_ENHMETAFILE));
  TBitmap got;
  ASSERT_TRUE(Clipboard().GetBitmap(got));
  ExpectSameShapes(got, replay_, 0, "clipboard bitmap");
  TMetafile mf;
  ASSERT_TRUE(Clipboard().GetMetafile(mf));
  EXPECT_EQ(mf.Width(), kW);
  EXPECT_GT(mf.RecordCount(), 5);
}

}  // namespace
}  // namespace vrx
