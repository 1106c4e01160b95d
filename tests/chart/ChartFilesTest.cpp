// List files, the text dump, and the chart on bitmaps, the clipboard, a
// metafile and printed pages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "ChartTestUtil.h"
#include "tests/support/Faults.h"
#include "vrx/host/Clipbrd.h"
#include "vrx/host/ControlExport.h"
#include "vrx/host/Printers.h"

namespace vrx::chart {
namespace {

using testing::ChartOnForm;
using testing::ExpectListConsistent;
using testing::Items;

namespace fs = std::filesystem;

// Fixture giving each test its own directory under the system temp path, named from the process id
// and the test name, made in SetUp and removed with all its contents in TearDown. Files left by
// one test therefore never reach another, and test processes running side by side never share a
// directory. For example, process 4321 running AppendPutsTheFileBehindTheList works in
// vrx_chartfiles_4321_AppendPutsTheFileBehindTheList.
class ChartFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vrx_chartfiles_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Joins a name to the test directory; names with slashes such as "no/such/dir.bin" give paths
  // whose directories need not exist.
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Reads the whole file in binary mode; a file that cannot be opened yields an empty string,
  // because the stream buffer reports end of input at once.
  static std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const std::string& file, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the caller reads or loads the file; binary mode keeps bytes such as CR LF unchanged.
    std::ofstream(file, std::ios::binary) << bytes;
  }
  fs::path dir_;
};

// One item of every kind, the text at its full 15 characters.
void AddEveryKind(TRIdidi& c) {
  c.SetDataColor(clNavy);
  c.MoveTo(1, 2);
  c.DrawTo(3, 4);
  c.MoveToRelPix(-5, 6);
  c.DrawToRelPix(7, -8);
  c.MarkAt(9, 10, 65);
  c.Line(1, 2, 3, 4);
  // The fill colour is set here so that every filled kind after it (rectangle, ellipse, frame,
  // bar) carries yellow rather than the default.
  c.SetFillColor(clYellow);
  c.Rectangle(5, 6, 7, 8);
  c.Ellipse(1, 1, 2, 3);
  c.RectFrame(0, 0, 1, 1, rbEngraved, clGray, clWhite);
  c.Bar3D(0, 0, 2, 5, 12, 45);
  c.Text(4, 5, 14, "123456789012345");
}

// A record as it lies in a file: the 80 bytes of the item.
std::string RecordBytes(const TDrawCan* p) {
  // Copies the item's in-memory bytes, sizeof(TDrawCan) of them, so comparing these with slices of
  // a saved file checks that the file holds each item as a plain copy of its struct.
  return std::string(reinterpret_cast<const char*>(p), sizeof(TDrawCan));
}

std::vector<int> Kinds(const TRIdidi& c) {
  // Kinds lists each item's ElemType in list order, so comparisons of kind lists check both the
  // kinds and their order.
  std::vector<int> v;
  for (TDrawCan* p : Items(c)) v.push_back(p->ElemType);
  return v;
}

TEST_F(ChartFiles, SavedFileHoldsTheRecordsWhichLoadBackUnchanged) {
  ChartOnForm a, b;
  AddEveryKind(*a.chart);
  a.chart->SaveLinkedList(Path("list.bin"));
  const std::string file = Bytes(Path("list.bin"));
  const auto items = Items(*a.chart);
  // One 80-byte record for each item that Items returns and nothing else: no header, no trailer.
  ASSERT_EQ(file.size(), 80 * items.size());
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(file.substr(80 * i, 80), RecordBytes(items[i])) << "record " << i;

  // With append false this mark must be gone after the load; the size check below confirms it,
  // because only a's items remain.
  b.chart->MarkAt(1, 1, 1);  // discarded without Append
  int paints = b.chart->paints;
  b.chart->LoadLinkedList(Path("list.bin"), false);
  // The paints counter must grow, so a load ends with a redraw of the chart.
  EXPECT_GT(b.chart->paints, paints);
  ExpectListConsistent(*b.chart);
  const auto back = Items(*b.chart);
  ASSERT_EQ(back.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(RecordBytes(back[i]).substr(8), RecordBytes(items[i]).substr(8)) << "record " << i;
  EXPECT_EQ(back.back()->Text(), "123456789012345");
  // Each per-kind counter, from kind 0 to kItemKindCount - 1, must match the source chart, so
  // loading keeps the counters in step with the list.
  for (int k = 0; k < kItemKindCount; ++k)
    EXPECT_EQ(b.chart->GetItemCount(ItemType(k)), a.chart->GetItemCount(ItemType(k))) << k;
}

TEST_F(ChartFiles, AppendPutsTheFileBehindTheList) {
  ChartOnForm a, b;
  AddEveryKind(*a.chart);
  a.chart->SaveLinkedList(Path("list.bin"));
  b.chart->MarkAt(0, 0, 3);
  b.chart->Line(0, 0, 1, 1);
  b.chart->LoadLinkedList(Path("list.bin"), true);
  ExpectListConsistent(*b.chart);
  std::vector<int> expected = {tkMarkAt, tkLine};
  for (int k : Kinds(*a.chart)) expected.push_back(k);
  EXPECT_EQ(Kinds(*b.chart), expected);
  EXPECT_EQ(b.chart->GetItemCount(tkMarkAt), 2);
  EXPECT_EQ(b.chart->GetItemCount(tkLine), 2);
  EXPECT_EQ(b.chart->GetItemCount(tkText), 1);
}

TEST_F(ChartFiles, AnEmptyListGivesAnEmptyFileAndAMissingFileReadsNothing) {
  ChartOnForm a, b;
  a.chart->SaveLinkedList(Path("empty.bin"));
  ASSERT_TRUE(fs::exists(Path("empty.bin")));
  EXPECT_EQ(fs::file_size(Path("empty.bin")), 0u);
  b.chart->DrawTo(1, 1);
  // Loading an empty file without append still clears the list, leaving only the tkNone answer of
  // an empty chart.
  b.chart->LoadLinkedList(Path("empty.bin"), false);
  EXPECT_EQ(b.chart->GetTypeOfFirstItem(), tkNone);
  ExpectListConsistent(*b.chart);

  b.chart->DrawTo(1, 1);
  // Appending a missing file adds nothing and keeps the single DrawTo item, which Kinds reports as
  // tkLineto.
  b.chart->LoadLinkedList(Path("missing.bin"), true);
  EXPECT_EQ(Kinds(*b.chart), std::vector<int>{tkLineto});
  int paints = b.chart->paints;
  // Without append even a missing file clears the list, and the chart is still repainted.
  b.chart->LoadLinkedList(Path("missing.bin"), false);
  EXPECT_EQ(b.chart->GetTypeOfFirstItem(), tkNone);
  EXPECT_GT(b.chart->paints, paints);

  // Nothing is written where the file cannot be made.
  a.chart->MoveTo(1, 1);
  a.chart->SaveLinkedList(Path("no/such/dir.bin"));
  a.chart->SaveLinkedListASC(Path("no/such/dir.txt"));
  // Neither save creates the missing directories on the way to its file.
  EXPECT_FALSE(fs::exists(Path("no")));
}

TEST_F(ChartFiles, FailedSavesAreReportedAndKeepTheOldFile) {
  ChartOnForm small, big;
  small.chart->MarkAt(1, 2, 5);
  ASSERT_TRUE(small.chart->SaveLinkedList(Path("list.bin")));
  ASSERT_TRUE(small.chart->SaveLinkedListASC(Path("dump.txt")));
  const std::string oldList = Bytes(Path("list.bin")), oldDump = Bytes(Path("dump.txt"));
  // At 80 bytes a record these 2000 lines need at least 160000 bytes, far past the 4096-byte limit
  // used below.
  for (int i = 0; i < 2000; ++i) big.chart->Line(i, 0, i, 1);
  // A disk that fills part-way, and a device that is always full.
  EXPECT_EQ(vrx::testing::WithFileSizeLimit(
                4096, [&] { return big.chart->SaveLinkedList(Path("list.bin")); }),
            0);
  // The text dump of the same list goes under the same limit; both saves must report failure by
  // returning a value equal to 0.
  EXPECT_EQ(vrx::testing::WithFileSizeLimit(
                4096, [&] { return big.chart->SaveLinkedListASC(Path("dump.txt")); }),
            0);
  // The earlier good files must still be there byte for byte, so a failing save must leave its
  // target untouched.
  EXPECT_EQ(Bytes(Path("list.bin")), oldList);
  EXPECT_EQ(Bytes(Path("dump.txt")), oldDump);
  // Opening /dev/full works but every write to it fails with no space left, so both save routines
  // must see write errors, not only open errors.
  EXPECT_FALSE(big.chart->SaveLinkedList("/dev/full"));
  EXPECT_FALSE(big.chart->SaveLinkedListASC("/dev/full"));
  EXPECT_FALSE(big.chart->SaveLinkedList(Path("no/such/dir.bin")));

  // A save killed midway leaves the old list or the new one, never a piece.
  for (int i = 0; i < 200000; ++i) big.chart->MarkAt(i, i, 1);
  // big now holds 202000 records, so the complete new file is large and makes a full reference for
  // the interrupted save below.
  ASSERT_TRUE(big.chart->SaveLinkedList(Path("new.bin")));
  const std::string newList = Bytes(Path("new.bin"));
  EXPECT_TRUE(vrx::testing::KillDuringSave(dir_.string(), "list.bin", 1 << 20,
                                           [&] { big.chart->SaveLinkedList(Path("list.bin")); }));
  const std::string now = Bytes(Path("list.bin"));
  // After the interrupted save the file must equal one of the two complete versions; the message
  // reports the length of anything else.
  EXPECT_TRUE(now == oldList || now == newList) << "a list of " << now.size() << " bytes";

  // A list cut short loads its whole records and says it was cut.
  Write(Path("cut.bin"), newList.substr(0, 80 * 1000 + 33));
  ChartOnForm c;
  // The file holds 1000 whole records and a 33-byte tail: the load keeps exactly the 1000 whole
  // records and still returns false because the file was cut.
  EXPECT_FALSE(c.chart->LoadLinkedList(Path("cut.bin"), false));
  EXPECT_EQ(Kinds(*c.chart).size(), 1000u);
  EXPECT_TRUE(c.chart->LoadLinkedList(Path("new.bin"), false));
  EXPECT_FALSE(c.chart->LoadLinkedList(Path("missing.bin"), false));
  // A directory in place of a file also fails to load.
  EXPECT_FALSE(c.chart->LoadLinkedList(dir_.string(), false));
}

TEST_F(ChartFiles, MalformedFilesLoadOnlyWholeRecordsOfStorableKinds) {
  ChartOnForm a;
  a.chart->MarkAt(1, 2, 5);
  a.chart->Line(0, 0, 1, 1);
  a.chart->Text(0, 0, 10, "ok");
  a.chart->SaveLinkedList(Path("three.bin"));
  const std::string three = Bytes(Path("three.bin"));
  // Builds a single record from the saved MarkAt record with byte 40, the byte these tests treat
  // as the item kind, replaced; casting to char keeps 128 and 255 as the same single byte.
  auto withKind = [&](int kind) {
    std::string r = three.substr(0, 80);
    r[40] = static_cast<char>(kind);
    return r;
  };
  // Each case pairs a file's bytes with the kinds that must survive loading it, in order.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> kinds;
  } cases[] = {
      {"trailing fragment", three + std::string(37, '\7'), {tkMarkAt, tkLine, tkText}},
      {"shorter than a record", three.substr(0, 79), {}},
      {"sentinel and selector kinds",
       withKind(tkNone) + three.substr(80, 80) + withKind(tkEverything) + withKind(tkNotMoveTo),
       {tkLine}},
      {"kinds beyond the last",
       withKind(14) + withKind(128) + withKind(255) + three.substr(160),
       {tkText}},
  };
  // Every case loads into a fresh chart, so nothing from an earlier case can appear in the result.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Write(Path("bad.bin"), k.bytes);
    ChartOnForm b;
    b.chart->LoadLinkedList(Path("bad.bin"), false);
    EXPECT_EQ(Kinds(*b.chart), k.kinds);
    ExpectListConsistent(*b.chart);
  }
}

TEST_F(ChartFiles, ARelativeLineWithAnOffsetThatIsNotANumberGoesNowhere) {
  ChartOnForm a;
  a.chart->SetDataColor(clRed);
  a.chart->MoveTo(5, 5);
  // A zero relative offset; its x1 field is overwritten in the saved file below.
  a.chart->DrawToRelPix(0, 0);
  a.chart->SaveLinkedList(Path("list.bin"));
  std::string bytes = Bytes(Path("list.bin"));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Offset 80 is the start of the second record, the relative line, and a NaN is stored where the
  // existing comment places its x1.
  std::memcpy(bytes.data() + 80 + 8, &nan, sizeof nan);  // x1 of the relative line
  Write(Path("list.bin"), bytes);
  ChartOnForm b;
  b.chart->LoadLinkedList(Path("list.bin"), false);
  ASSERT_EQ(Kinds(*b.chart), (std::vector<int>{tkMoveTo, tkLineRelPix}));
  int32_t x, y;
  b.chart->R2M(5, 5, x, y);
  TCanvas& c = b.chart->Picture().Canvas();
  // The pixel at the line's start is red, while pixels 20 to either side stay unpainted, so the
  // NaN offset draws no stretch across the chart.
  EXPECT_EQ(c.Pixels(x, y), clRed);
  EXPECT_NE(c.Pixels(x - 20, y), clRed);
  EXPECT_NE(c.Pixels(x + 20, y), clRed);
}

TEST_F(ChartFiles, LoadingIntoAUserGivesTheWholeGroupTheLoadedList) {
  ChartOnForm a, b, c;
  AddEveryKind(*a.chart);
  a.chart->SaveLinkedList(Path("list.bin"));
  ChartOnForm owner;
  owner.chart->MoveTo(0, 0);
  b.chart->SetUseDataOf(owner.chart);
  // b and c both use owner's data, so the three charts form one group around owner's list.
  c.chart->SetUseDataOf(owner.chart);
  b.chart->LoadLinkedList(Path("list.bin"), false);
  // The casts give the braced list a single element type; owner and c must then share b's first
  // item pointer and hold a's kinds.
  for (TRIdidi* x : {static_cast<TRIdidi*>(owner.chart), static_cast<TRIdidi*>(c.chart)}) {
    EXPECT_EQ(x->GetFirstItemLL(), b.chart->GetFirstItemLL());
    EXPECT_EQ(Kinds(*x), Kinds(*a.chart));
    ExpectListConsistent(*x);
  }
}

// Splits text into lines at each CR LF; any text after the last CR LF fails the check below, e.g.
// "a\r\nb" gives {"a"} with at = 3 against a size of 4.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> v;
  size_t at = 0;
  for (size_t nl; (nl = text.find("\r\n", at)) != std::string::npos; at = nl + 2)
    v.push_back(text.substr(at, nl - at));
  EXPECT_EQ(at, text.size()) << "every line ends in CR LF";
  return v;
}

// The link lines of a dump: "self", "prev" and "next" of each block, and
// the block's other lines with them taken out.
struct Dump {
  // self, prev and next hold the 8 characters after each link prefix, in file order; rest holds
  // every other line whole.
  std::vector<std::string> self, prev, next, rest;
  // Sorts each line by its first 6 characters; link lines must be 14 characters long, so their
  // values are exactly 8 upper-case hex digits.
  explicit Dump(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) {
      std::string key = l.substr(0, 6);
      std::vector<std::string>* to = key == "self: "   ? &self
                                     : key == "prev: " ? &prev
                                     : key == "next: " ? &next
                                                       : nullptr;
      if (!to) {
        rest.push_back(l);
        continue;
      }
      to->push_back(l.substr(6));
      EXPECT_EQ(l.size(), 14u) << l;
      EXPECT_EQ(l.find_first_not_of("0123456789ABCDEF", 6), std::string::npos) << l;
    }
  }
  // Each record's next is the following record, and back.
  void ExpectChained() const {
    // Stops before front() and back() would be called on empty vectors.
    ASSERT_FALSE(self.empty());
    // The first record's prev and the last record's next read 00000000; every record before the
    // last must have a non-zero self, a next equal to the following self and be named by that
    // record's prev.
    EXPECT_EQ(prev.front(), "00000000");
    EXPECT_EQ(next.back(), "00000000");
    for (size_t i = 0; i + 1 < self.size(); ++i) {
      EXPECT_EQ(next[i], self[i + 1]);
      EXPECT_EQ(prev[i + 1], self[i]);
      EXPECT_NE(self[i], "00000000");
    }
  }
};

TEST_F(ChartFiles, TextDumpWritesEveryRecordAndTheSentinel) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  // The first item gets distinct colour, dot pen, width 3 and class 7, which its block shows as
  // 00123456, 02, 3 and 7.
  c.SetDataColor(0x123456);
  c.SetPenStyle(psDot);
  c.SetLineWidth(3);
  c.SetClassDefault(7);
  c.Line(1.5, -2, 3, 4);
  // Resetting to red, solid, width 1 and class 0 lets items 2 to 9 share the header from common,
  // where red reads 000000FF.
  c.SetDataColor(clRed);
  c.SetPenStyle(psSolid);
  c.SetLineWidth(1);
  c.SetClassDefault(0);
  // Fill colour ABCDEF stays set for all later filled items; transparency is on only for the
  // rectangle, so its block says TRUE and the ellipse's says FALSE.
  c.SetFillColor(0xABCDEF);
  c.SetTransparentFill(true);
  c.Rectangle(0, 0, 10, 20);
  c.SetTransparentFill(false);
  c.Ellipse(5, 5, 2, 1);
  c.RectFrame(0, 0, 1, 1, rbEngraved, 0x808080, 0xFFFFFF);
  c.Bar3D(0, 0, 2, 5, 12, 200);
  c.Text(4, 5, 14, "hello");
  c.MarkAt(1, 2, 65);
  c.MoveTo(-0.5, 1e6);
  c.DrawToRelPix(3, -4);
  c.SaveLinkedListASC(Path("dump.txt"));

  // Header lines shared by items 2 to 9: a blank line, the numbered banner, kind, start point,
  // then red colour, pen 00, width 1 and class 0.
  auto common = [](int n, const char* kind, const char* start) {
    return std::vector<std::string>{"",
                                    "------ item " + std::to_string(n) + " ------",
                                    std::string(" elemtype: ") + kind,
                                    std::string(" startpnt: ") + start,
                                    "    color: 000000FF",
                                    " penstyle: 00",
                                    "linewidth: 1",
                                    " classnum: 0"};
  };
  // Numbers are printed with four decimals, e.g. 1.5 as 1.5000 and 1e6 as 1000000.0000; the tenth
  // block is the closing tkNone record with only its kind line.
  std::vector<std::vector<std::string>> blocks = {
      {"", "------ item 1 ------", " elemtype: tkLine", " startpnt: [1.5000/-2.0000]",
       "    color: 00123456", " penstyle: 02", "linewidth: 3", " classnum: 7",
       " endpoint: [3.0000/4.0000]"},
      common(2, "tkRect", "[0.0000/0.0000]"),
      common(3, "tkEllipse", "[5.0000/5.0000]"),
      common(4, "tkRectFrame", "[0.0000/0.0000]"),
      common(5, "tk3DBar", "[0.0000/0.0000]"),
      common(6, "tkText", "[4.0000/5.0000]"),
      common(7, "tkMarkAt", "[1.0000/2.0000]"),
      common(8, "tkMoveTo", "[-0.5000/1000000.0000]"),
      common(9, "tkLineRelPix", "[3.0000/-4.0000]"),
      {"", "------ item 10 ------", " elemtype: tkNone"},
  };
  // add appends kind-specific lines to a block by zero-based index, so add(1, ...) extends item 2,
  // the rectangle.
  auto add = [&](int block, std::initializer_list<const char*> lines) {
    for (const char* l : lines) blocks[block].push_back(l);
  };
  add(1, {"   corner: [10.0000/20.0000]", "fillcolor: 00ABCDEF", "  transp.: TRUE"});
  add(2, {" halfaxes: 2.0000 1.0000", "fillcolor: 00ABCDEF", "  transp.: FALSE"});
  add(3, {"   corner: [1.0000/1.0000]", "fillcolor: 00ABCDEF", "frametype: rbEngraved",
          "shadowcol: 00808080", "hilitecol: 00FFFFFF"});
  // The angle of 200 given to Bar3D is expected as 180 in the dump.
  add(4, {" endpoint: [2.0000/5.0000]", "fillcolor: 00ABCDEF", "    depth: 12", "    angle: 180"});
  add(5, {"     text: 'hello'", "     size: 14"});
  add(6, {" marktype: 65"});
  std::vector<std::string> expected;
  for (const auto& b : blocks) expected.insert(expected.end(), b.begin(), b.end());

  Dump dump(Lines(Bytes(Path("dump.txt"))));
  // Link lines are checked only for chaining, not for their values, so rest holds the whole
  // expected text with them taken out.
  EXPECT_EQ(dump.rest, expected);
  // Nine items plus the closing record give ten self lines.
  EXPECT_EQ(dump.self.size(), 10u);
  dump.ExpectChained();
}

TEST_F(ChartFiles, TextDumpOfAnEmptyListIsTheSentinelAlone) {
  ChartOnForm f;
  f.chart->SaveLinkedListASC(Path("dump.txt"));
  Dump dump(Lines(Bytes(Path("dump.txt"))));
  // An empty list still writes one block: the closing record with kind tkNone.
  EXPECT_EQ(dump.rest, (std::vector<std::string>{"", "------ item 1 ------", " elemtype: tkNone"}));
  ASSERT_EQ(dump.self.size(), 1u);
  dump.ExpectChained();
}

// A chart with some of everything: shadow, caption, scales, grid, items.
struct Scene : ChartOnForm {
  // Sets every feature before ShowGraf so the first drawing holds them all.
  Scene() {
    chart->SetShadowWidth(5);
    chart->SetCaption("scene");
    chart->SetGridStyle(gsDotLines);
    chart->SetWindColor(RGB(200, 60, 20));
    chart->SetChartColor(RGB(240, 240, 200));
    chart->SetDataColor(clRed);
    chart->Rectangle(1, 1, 4, 4);
    chart->MoveTo(0, 0);
    chart->DrawTo(10, 7);
    chart->MarkAt(5, 5, 9);
    chart->Text(6, 8, 10, "text");
    chart->ShowGraf();
  }
  TColor ItemPixel() {  // the middle of the filled mark
    int32_t x, y;
    // R2M turns chart coordinates into picture pixels, here the centre of the mark at (5, 5).
    chart->R2M(5, 5, x, y);
    return chart->Picture().Canvas().Pixels(x, y);
  }
};

void ExpectSamePixels(TBitmap& a, TBitmap& b) {
  // Sizes must match before the pixel walk; every differing pixel is counted, but only the first
  // five are reported one by one.
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  int differ = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Canvas().Pixels(x, y) != b.Canvas().Pixels(x, y) && differ++ < 5)
        ADD_FAILURE() << "pixel " << x << ", " << y;
  EXPECT_EQ(differ, 0);
}

TEST_F(ChartFiles, CopyToBitmapIsTheChartAsShownAndBlackWhiteOnRequest) {
  Scene s;
  // Repaints first so the picture on screen matches the current settings before it is compared.
  s.chart->Repaint();
  ASSERT_EQ(s.ItemPixel(), clRed);
  TBitmap bmp;
  s.chart->CopyToBitmap(&bmp, false);
  ExpectSamePixels(bmp, s.chart->Picture());
  // A null bitmap must be accepted; the test needs only that the call returns.
  s.chart->CopyToBitmap(nullptr, false);

  // Black and white: items become black while the window and the area just inside the left and top
  // rims become white.
  s.chart->CopyToBitmap(&bmp, true);
  int32_t x, y;
  s.chart->R2M(5, 5, x, y);
  EXPECT_EQ(bmp.Canvas().Pixels(x, y), clBlack) << "items in black";
  EXPECT_EQ(bmp.Canvas().Pixels(2, 2), clWhite) << "window white";
  EXPECT_EQ(bmp.Canvas().Pixels(s.chart->LRim() + 3, s.chart->TRim() + 3), clWhite);
  // The copy draws elsewhere; the screen picture keeps its red mark.
  EXPECT_EQ(s.chart->Picture().Canvas().Pixels(x, y), clRed) << "the screen is not touched";
}

// Black and white drops the colours of the lines, not their dashes.
TEST_F(ChartFiles, BlackWhiteKeepsThePenStylesOfLines) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  // A 400 by 300 chart with range 0 to 100: a solid red line to x 50, then a dashed one to x 100.
  c.SetBounds(0, 0, 400, 300);
  c.SetRange(0, 0, 100, 100);
  c.SetDataColor(clRed);
  c.MoveTo(0, 50);
  c.DrawTo(50, 50);
  c.SetPenStyle(psDash);
  c.DrawTo(100, 50);
  c.ShowGraf();
  int32_t x0, x1, y;
  // Samples x from 55 to 95 on the line's row, inside the dashed half only.
  c.R2M(55, 50, x0, y);
  c.R2M(95, 50, x1, y);
  TBitmap colour, bw;
  c.CopyToBitmap(&colour, false);
  c.CopyToBitmap(&bw, true);
  int inkColour = 0, inkBw = 0;
  for (int32_t x = x0; x < x1; ++x) {
    inkColour += colour.Canvas().Pixels(x, y) == clRed;
    inkBw += bw.Canvas().Pixels(x, y) == clBlack;
  }
  EXPECT_LT(inkColour, x1 - x0) << "the dashed half has gaps";
  // Equal counts of red pixels in colour and black pixels in black and white mean each dash and
  // gap lies where it was.
  EXPECT_EQ(inkBw, inkColour);
}

TEST_F(ChartFiles, RenderingsRestoreTheColoursTheyChangeForBlackWhite) {
  const std::string pdf = Path("page.pdf");
  // Printing goes to a PDF in the test directory; the earlier file name is put back after the
  // loop.
  const std::string oldFile = Printer().FileName;
  Printer().FileName = pdf;
  struct Case {
    const char* what;
    std::function<void(TRIdidi&)> run;
  } cases[] = {
      {"CopyToBitmap",
       [](TRIdidi& c) {
         TBitmap b;
         c.CopyToBitmap(&b, true);
       }},
      {"CopyToBMP", [this](TRIdidi& c) { c.CopyToBMP(Path("bw"), true); }},
      {"CopyToClipboard", [](TRIdidi& c) { c.CopyToClipboard(true); }},
      {"PrintIt", [](TRIdidi& c) { c.PrintIt(1, true); }},
      {"PrintItHiRes", [](TRIdidi& c) { c.PrintItHiRes(1, true); }},
      {"CopyToOpenPrinter",
       [](TRIdidi& c) {
         // CopyToOpenPrinter needs an open document, as the later test shows by its throw, so this
         // case opens and closes one around both calls.
         int32_t x = 0, y = 0;
         Printer().BeginDoc();
         c.CopyToOpenPrinter(x, y, 1, true);
         c.CopyToOpenPrinterHiRes(x, y, 1, true);
         Printer().EndDoc();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Scene s;
    s.chart->SetScaleColor(RGB(7, 8, 9));
    s.chart->Font().SetColor(RGB(10, 11, 12));
    // Each case runs on a fresh Scene with its own scale and font colours; afterwards all four
    // colours must read as set and no print job may be left open.
    k.run(*s.chart);
    EXPECT_EQ(s.chart->WindColor(), RGB(200, 60, 20));
    EXPECT_EQ(s.chart->ChartColor(), RGB(240, 240, 200));
    EXPECT_EQ(s.chart->ScaleColor(), RGB(7, 8, 9));
    EXPECT_EQ(s.chart->Font().Color(), RGB(10, 11, 12));
    EXPECT_FALSE(Printer().Printing());
  }
  Printer().FileName = oldFile;

  TBitmap clip;
  // The clipboard must then hold a 400 by 300 bitmap whose corner is white, as the black-and-white
  // copy makes it.
  ASSERT_TRUE(Clipboard().GetBitmap(clip));
  EXPECT_EQ(clip.Width(), 400);
  EXPECT_EQ(clip.Height(), 300);
  EXPECT_EQ(clip.Canvas().Pixels(2, 2), clWhite);
}

TEST_F(ChartFiles, CopyToBMPNamesTheFileAfterTheNameBeforeItsFirstDot) {
  Scene s;
  fs::create_directories(dir_ / "my.dir");
  struct Case {
    const char* given;
    const char* written;
  } cases[] = {
      {"chart", "chart.bmp"},
      {"a.b.c", "a.bmp"},
      {"plot.v1.txt", "plot.bmp"},
      {"my.dir/pic", "my.dir/pic.bmp"},
  };
  for (const Case& k : cases) {
    // The name is cut at the first dot of its last component and .bmp is added: "a.b.c" gives
    // a.bmp, while the dot in "my.dir" is a directory's and is kept.
    s.chart->CopyToBMP(Path(k.given), false);
    EXPECT_TRUE(fs::exists(Path(k.written))) << k.given;
    // No file is written under the name exactly as given.
    EXPECT_FALSE(fs::exists(Path(k.given))) << k.given;
  }
  TBitmap back, direct;
  back.LoadFromFile(Path("a.bmp"));
  s.chart->CopyToBitmap(&direct, false);
  ExpectSamePixels(back, direct);
}

bool Near(TColor a, TColor b) {
  // Each of red, green and blue may differ by up to 8, to allow for the rounding of external
  // renderers.
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(GetRValue(a), GetRValue(b)) <= 8 && d(GetGValue(a), GetGValue(b)) <= 8 &&
         d(GetBValue(a), GetBValue(b)) <= 8;
}

// The bounding box of the pixels in r that pass ink, as (left, top, right, bottom).
template <class Ink>
TRect InkBox(TBitmap& b, TRect r, Ink ink) {
  // Starts empty with Left and Top at 1 << 20 and Right and Bottom at -1, so a region with no ink
  // gives Right = -1; r is clipped to the bitmap, and Right and Bottom are exclusive, e.g. ink
  // only at (3, 4) gives {3, 4, 4, 5}.
  TRect box{1 << 20, 1 << 20, -1, -1};
  for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, b.Height()); ++y)
    for (int x = std::max(r.Left, 0); x < std::min(r.Right, b.Width()); ++x)
      if (ink(b.Canvas().Pixels(x, y)))
        box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
               std::max(box.Bottom, y + 1)};
  return box;
}

TEST_F(ChartFiles, MetafileFillsItsFrameAndKeepsItemsInsideTheDataArea) {
  Scene s;
  // The line starts inside the data area and ends far past the right of the range, so both copies
  // must show where it is cut.
  s.chart->Line(5, 2, 1000, 2);  // runs out through the right scale and rim
  s.chart->ShowGraf();
  TMetafile mf;
  s.chart->CopyToMetafile(mf);
  EXPECT_EQ(mf.Width(), 400);
  EXPECT_EQ(mf.Height(), 300);
  TBitmap played(400, 300), direct;
  played.Canvas().Draw(0, 0, mf);
  s.chart->CopyToBitmap(&direct, false);

  int32_t x, y;
  s.chart->R2M(5, 2, x, y);
  // The last column of the data area, found by taking the right rim and the shadow from the width
  // of 400.
  const int32_t right = 400 - s.chart->RRim() - s.chart->ShadowWidth();  // last data column
  // The played metafile and the bitmap copy must agree at each probe: red line, black border, and
  // wind colour past the border and to the chart's edges.
  for (TBitmap* b : {&played, &direct}) {
    SCOPED_TRACE(b == &played ? "metafile" : "bitmap");
    EXPECT_EQ(b->Canvas().Pixels(x + 10, y), clRed);
    EXPECT_EQ(b->Canvas().Pixels(right, y - 5), clBlack) << "data-area border";
    EXPECT_EQ(b->Canvas().Pixels(right + 3, y), RGB(200, 60, 20)) << "the line stops at the area";
    EXPECT_EQ(b->Canvas().Pixels(394, 150), RGB(200, 60, 20)) << "chart face to its edge";
    EXPECT_EQ(b->Canvas().Pixels(20, 290), RGB(200, 60, 20));
  }

  // As with CopyToBMP, each name is cut at its first dot: "out.emf.x" gives out.wmf and "out.v2"
  // gives out.emf.
  s.chart->CopyToWMF(Path("out.emf.x"));
  s.chart->CopyToEMF(Path("out.v2"));
  ASSERT_TRUE(fs::exists(Path("out.wmf")));
  ASSERT_TRUE(fs::exists(Path("out.emf")));
  EXPECT_FALSE(fs::exists(Path("out.svg")));
  // The WMF file must begin with these four fixed bytes, and the EMF file must read " EMF" at
  // offset 40.
  EXPECT_EQ(Bytes(Path("out.wmf")).substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));
  EXPECT_EQ(Bytes(Path("out.emf")).substr(40, 4), " EMF");

  // Another program's reading of the WMF has the data area and the items
  // where the bitmap copy has them.
  if (std::system("command -v wmf2gd > /dev/null 2>&1") != 0) GTEST_SKIP() << "no libwmf";
  ASSERT_EQ(std::system(
                ("wmf2gd -t png -o '" + Path("out.png") + "' '" + Path("out.wmf") + "' 2>/dev/null")
                    .c_str()),
            0);
  TBitmap read, scaled(400, 300);
  read.LoadFromFile(Path("out.png"));
  // The converter's image may differ in size, so it is stretched to 400 by 300 before boxes are
  // compared.
  scaled.Canvas().StretchDraw({0, 0, 400, 300}, read);
  // The data area and the filled rectangle item (libwmf draws text its own way).
  for (TColor c : {RGB(240, 240, 200), RGB(192, 192, 192)}) {
    // Boxes of the data-area colour and of the light grey are compared, each edge within 2 pixels.
    TRect want = InkBox(direct, {0, 0, 400, 300}, [&](TColor p) { return Near(p, c); });
    TRect got = InkBox(scaled, {0, 0, 400, 300}, [&](TColor p) { return Near(p, c); });
    EXPECT_NEAR(got.Left, want.Left, 2) << c;
    EXPECT_NEAR(got.Top, want.Top, 2) << c;
    EXPECT_NEAR(got.Right, want.Right, 2) << c;
    EXPECT_NEAR(got.Bottom, want.Bottom, 2) << c;
  }
}

// The page rendered at 96 dots per inch, so that one screen pixel at scale 1
// is one pixel of the picture.
bool RenderPage(const std::string& pdf, const std::string& png, TBitmap& page) {
  // Returns false when pdftoppm is missing or fails, so callers can skip.
  if (std::system("pdftoppm -v > /dev/null 2>&1") != 0) return false;
  // Strips the 4-character ".png", because pdftoppm with -singlefile adds that suffix to the stem
  // it is given.
  std::string stem = png.substr(0, png.size() - 4);
  std::string cmd = "pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + stem + "'";
  if (std::system(cmd.c_str()) != 0) return false;
  page.LoadFromFile(png);
  return true;
}

// Whether the chart face (in WindColor) spans its printed place, scale s,
// with white around it. The scene is printed without scales and caption.
void ExpectChartAt(TBitmap& page, int left, int top, double s) {
  // The wind colour fills the face, since PrintScene shows no scales or caption.
  const TColor face = RGB(200, 60, 20);
  TCanvas& c = page.Canvas();
  // Maps a chart pixel to the page by scale s and the printed offset; the probes lie 6 pixels
  // inside each edge and 3 page pixels outside, e.g. at s = 0.5 the point 400 + 3 / s lands at
  // left + 203, three past the right edge at left + 200.
  auto at = [&](double x, double y) {
    return c.Pixels(left + static_cast<int>(x * s), top + static_cast<int>(y * s));
  };
  EXPECT_TRUE(Near(at(6, 150), face)) << left << "," << top;
  EXPECT_TRUE(Near(at(390, 150), face));
  EXPECT_TRUE(Near(at(200, 6), face));
  EXPECT_TRUE(Near(at(200, 290), face));
  EXPECT_TRUE(Near(c.Pixels(left - 3, top + 50), clWhite));
  EXPECT_TRUE(Near(c.Pixels(left + 50, top - 3), clWhite));
  EXPECT_TRUE(Near(at(400 + 3 / s, 150), clWhite));
  EXPECT_TRUE(Near(at(200, 300 + 3 / s), clWhite));
}

// The scene without scales or caption, so that its face is one colour.
struct PrintScene : Scene {
  PrintScene() {
    // An empty caption and no scales on either axis leave the face as one colour to probe.
    chart->SetCaption("");
    chart->SetXLabelType(ftNoScales);
    chart->SetYLabelType(ftNoScales);
  }
};

TEST_F(ChartFiles, PrintedPagesCentreTheChartHalfAnInchFromTheTop) {
  const std::string oldFile = Printer().FileName;
  Printer().FileName = Path("page.pdf");
  PrintScene s;
  // A scale of 0 writes no page at all.
  s.chart->PrintIt(0, false);
  EXPECT_FALSE(fs::exists(Path("page.pdf"))) << "no page without a usable scale";
  // A4 at 300 dpi is 2480 device pixels wide: 8 whole inches (768 screen
  // pixels) for PrintIt, the full width for the direct drawing.
  struct Case {
    bool hiRes;
    double scale;
    int left;
  } cases[] = {{false, 1, 184}, {false, 0.5, 284}, {true, 1, 197}, {true, 0.5, 297}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.hiRes ? "PrintItHiRes " : "PrintIt ") + std::to_string(k.scale));
    if (k.hiRes)
      s.chart->PrintItHiRes(k.scale, false);
    else
      s.chart->PrintIt(k.scale, false);
    TBitmap page;
    if (!RenderPage(Path("page.pdf"), Path("page.png"), page)) GTEST_SKIP() << "no pdftoppm";
    EXPECT_EQ(page.Width(), 794);  // 210 mm at 96 dpi
    ExpectChartAt(page, k.left, 48, k.scale);
  }
  // Black and white reaches the items on both paths.
  int32_t mx, my;
  // The mark's pixel offset is added to the page position of the chart, 184 or 197 across and 48
  // down.
  s.chart->R2M(5, 5, mx, my);  // the middle of a filled 7 x 7 mark
  for (bool hiRes : {false, true}) {
    SCOPED_TRACE(hiRes ? "PrintItHiRes" : "PrintIt");
    for (bool bw : {false, true}) {
      if (hiRes)
        s.chart->PrintItHiRes(1, bw);
      else
        s.chart->PrintIt(1, bw);
      TBitmap page;
      ASSERT_TRUE(RenderPage(Path("page.pdf"), Path("page.png"), page));
      EXPECT_TRUE(
          Near(page.Canvas().Pixels((hiRes ? 197 : 184) + mx, 48 + my), bw ? clBlack : clRed));
    }
  }
  Printer().FileName = oldFile;
  // Once printing is done the screen picture must show the red mark again.
  EXPECT_EQ(s.ItemPixel(), clRed) << "the screen shows the chart again";
}

TEST_F(ChartFiles, OpenPrinterCopiesGoWhereTheCallerSaysAndMoveThePositionOn) {
  const std::string oldFile = Printer().FileName;
  Printer().FileName = Path("page.pdf");
  PrintScene s;
  int32_t x = 300, y = 300;
  // Without an open document the call throws and leaves the position as it was.
  EXPECT_THROW(s.chart->CopyToOpenPrinter(x, y, 1, false), vrx::Exception);
  EXPECT_EQ(x, 300);

  TPrinter& p = Printer();
  p.BeginDoc();
  TCanvas& pc = p.Canvas();
  s.chart->CopyToOpenPrinter(x, y, 1, false);
  // Positions move on by the chart's size in device pixels: 400 × 300 / 96 = 1250 across and 300 ×
  // 300 / 96 = 937.5, rounded to 938, down.
  EXPECT_EQ(x, 300 + 1250);  // 400 screen pixels at 300 dpi
  EXPECT_EQ(y, 300 + 938);   // 937.5 rounded
  EXPECT_EQ(pc.Map().ScaleX, 1);
  EXPECT_EQ(pc.Map().ScaleY, 1);

  pc.Font().SetName("DejaVu Serif");
  pc.Font().SetSize(20);
  pc.Font().SetColor(clGreen);
  const TFontData font = pc.Font().Data();
  pc.SetViewportOrg(5, 7);
  x = 300;
  y = 1300;
  // At scale 0.5 the steps halve: 625 and 468.75, rounded to 469; the caller's viewport origin,
  // font, clipping and mapping scale must come back unchanged.
  s.chart->CopyToOpenPrinterHiRes(x, y, 0.5, false);
  EXPECT_EQ(x, 300 + 625);
  EXPECT_EQ(y, 1300 + 469);  // 468.75
  EXPECT_EQ(pc.ViewportOrg(), (TPoint{5, 7}));
  EXPECT_TRUE(pc.Font().Data() == font);
  EXPECT_FALSE(pc.Clipping());
  EXPECT_EQ(pc.Map().ScaleX, 1);
  p.EndDoc();
  Printer().FileName = oldFile;

  TBitmap page;
  if (!RenderPage(Path("page.pdf"), Path("page.png"), page)) GTEST_SKIP() << "no pdftoppm";
  // Device (300, 300) at 300 dpi is one inch, 96 page pixels, from each edge; y 1300 gives 1300 ×
  // 96 / 300 = 416.
  ExpectChartAt(page, 96, 96, 1);     // (300, 300) device pixels
  ExpectChartAt(page, 96, 416, 0.5);  // (300, 1300)
}

bool Bluish(TColor c) {
  // Accepts blue-leaning pixels, so text edges blended by anti-aliasing still count as ink of the
  // blue font.
  return GetBValue(c) > 120 && GetRValue(c) < 110 && GetGValue(c) < 110;
}

// Printed at a resolution above the screen's, texts keep the screen layout:
// the caption and the tick texts of both axes lie where the screen has them,
// at the same height, and two charts on one page keep apart.
TEST_F(ChartFiles, PrintedTextsKeepTheScreenLayout) {
  const std::string oldFile = Printer().FileName;
  Printer().FileName = Path("page.pdf");
  Scene s;
  s.chart->Font().SetColor(RGB(0, 0, 200));  // caption and tick texts
  TBitmap screen;
  s.chart->CopyToBitmap(&screen, false);
  // Regions in chart pixels: the right half of the top rim, the left rim below it, and the bottom
  // rim right of the left rim; each is shifted by the chart's place on the page.
  const TRect regions[] = {
      {200, 0, 400, s.chart->TRim()},                      // caption
      {0, s.chart->TRim(), s.chart->LRim(), 300},          // y tick texts
      {s.chart->LRim(), 300 - s.chart->BRim(), 400, 300},  // x tick texts
  };
  auto expectSameLayout = [&](TBitmap& page, int left, int top) {
    for (const TRect& r : regions) {
      TRect want = InkBox(screen, r, Bluish);
      TRect got =
          InkBox(page, {r.Left + left, r.Top + top, r.Right + left, r.Bottom + top}, Bluish);
      // A Right of -1 would mean the screen copy has no blue ink in the region, which makes the
      // comparison meaningless.
      ASSERT_GE(want.Right, 0) << "the screen shows texts there";
      EXPECT_NEAR(got.Left - left, want.Left, 2) << r.Left << "," << r.Top;
      EXPECT_NEAR(got.Right - left, want.Right, 2) << r.Left << "," << r.Top;
      EXPECT_NEAR(got.Top - top, want.Top, 2) << r.Left << "," << r.Top;
      EXPECT_NEAR(got.Bottom - top, want.Bottom, 2) << r.Left << "," << r.Top;
    }
  };
  s.chart->PrintItHiRes(1, false);
  TBitmap page;
  if (!RenderPage(Path("page.pdf"), Path("page.png"), page)) GTEST_SKIP() << "no pdftoppm";
  {
    SCOPED_TRACE("PrintItHiRes");
    expectSameLayout(page, 197, 48);
  }
  // Two charts one below the other in one document.
  Printer().BeginDoc();
  int32_t x = 300, y = 300;
  s.chart->CopyToOpenPrinterHiRes(x, y, 1, false);
  // Only x is reset; y keeps the first call's advance, so the second chart goes below the first,
  // at (300 + 938) × 96 / 300 ≈ 396 page pixels.
  x = 300;
  s.chart->CopyToOpenPrinterHiRes(x, y, 1, false);
  Printer().EndDoc();
  ASSERT_TRUE(RenderPage(Path("page.pdf"), Path("page.png"), page));
  {
    SCOPED_TRACE("first of two");
    expectSameLayout(page, 96, 96);
  }
  {
    SCOPED_TRACE("second of two");
    expectSameLayout(page, 96, 396);
  }
  Printer().FileName = oldFile;
}

// A chart wider than the page is printed at the largest scale that fits,
// centred, so nothing is cut.
TEST_F(ChartFiles, ChartsWiderThanThePageAreFitted) {
  const std::string oldFile = Printer().FileName;
  Printer().FileName = Path("page.pdf");
  PrintScene s;
  s.chart->SetBounds(0, 0, 1100, 300);
  s.chart->ShowGraf();
  for (bool hiRes : {false, true}) {
    SCOPED_TRACE(hiRes ? "PrintItHiRes" : "PrintIt");
    if (hiRes)
      s.chart->PrintItHiRes(1, false);
    else
      s.chart->PrintIt(1, false);
    TBitmap page;
    if (!RenderPage(Path("page.pdf"), Path("page.png"), page)) GTEST_SKIP() << "no pdftoppm";
    const TColor face = RGB(200, 60, 20);
    TRect box =
        InkBox(page, {0, 0, page.Width(), page.Height()}, [&](TColor c) { return Near(c, face); });
    // 2480 device pixels at 300 dpi is 793.6 screen pixels; scaled to fit, the 5-pixel shadow of
    // the 1100-pixel chart takes about 3.6 of them, so the face should be about 790 wide.
    const double across = 2480 / 300.0 * 96;  // the paper's width in screen pixels
    EXPECT_GE(box.Left, 0);
    EXPECT_LE(box.Right, page.Width());
    EXPECT_NEAR(box.Right - box.Left, across - across / 1100 * 5, 3)
        << "the face without its shadow";
    EXPECT_NEAR(box.Top, 48, 1);
  }
  Printer().FileName = oldFile;
}

// Bitmaps sent to the printer keep every pixel: no JPEG in the document, and
// flat colours come back exactly.
TEST_F(ChartFiles, PrintedBitmapsAreLossless) {
  // Needs poppler's pdfimages to list the images in the PDF.
  if (std::system("pdfimages -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "no pdfimages";
  const std::string oldFile = Printer().FileName;
  Printer().FileName = Path("page.pdf");
  Scene s;
  s.chart->PrintIt(1, false);
  Printer().FileName = oldFile;
  const std::string list = Path("images.txt");
  ASSERT_EQ(std::system(("pdfimages -list '" + Path("page.pdf") + "' > '" + list + "'").c_str()),
            0);
  const std::string text = Bytes(list);
  EXPECT_NE(text.find("image"), std::string::npos) << text;
  // Each image row of the list names its encoding; "jpeg" would mean a lossy image in the
  // document.
  EXPECT_EQ(text.find("jpeg"), std::string::npos) << text;
  TBitmap page;
  ASSERT_TRUE(RenderPage(Path("page.pdf"), Path("page.png"), page));
  // Exact colour matches at the face and the data area, at PrintIt's page offset of 184 and 48.
  EXPECT_EQ(page.Canvas().Pixels(184 + 6, 48 + 150), RGB(200, 60, 20));
  EXPECT_EQ(page.Canvas().Pixels(184 + 200, 48 + 100), RGB(240, 240, 200));
}

// Saved as PDF by the one-call export, the chart is vectors and text: no
// bitmap in the file, the tick texts and caption as text, the data area where
// the bitmap copy has it.
TEST_F(ChartFiles, OneCallPdfIsVectorsAndText) {
  if (std::system("pdfimages -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "no poppler";
  Scene s;
  // SaveToFile writes the chart to the PDF in a single call.
  SaveToFile(*s.chart, Path("chart.pdf"));
  ASSERT_EQ(
      std::system(
          ("pdfimages -list '" + Path("chart.pdf") + "' > '" + Path("img.txt") + "'").c_str()),
      0);
  // Any listed image row contains the word image, so its absence means the page holds no bitmap.
  EXPECT_EQ(Bytes(Path("img.txt")).find("image"), std::string::npos) << Bytes(Path("img.txt"));
  ASSERT_EQ(
      std::system(("pdftotext '" + Path("chart.pdf") + "' '" + Path("chart.txt") + "'").c_str()),
      0);
  const std::string text = Bytes(Path("chart.txt"));
  // The caption, a tick text and the text item must all be found as text in the PDF.
  for (const char* want : {"scene", "10.0", "text"})
    EXPECT_NE(text.find(want), std::string::npos) << want;
  TBitmap page, direct;
  ASSERT_TRUE(RenderPage(Path("chart.pdf"), Path("chart.png"), page));
  s.chart->CopyToBitmap(&direct, false);
  // Rendered at 96 dpi the page is 400 wide, so the chart's PDF page matches its size on screen.
  EXPECT_EQ(page.Width(), 400);
  auto area = [](TColor p) { return Near(p, RGB(240, 240, 200)); };
  TRect want = InkBox(direct, {0, 0, 400, 300}, area), got = InkBox(page, {0, 0, 400, 300}, area);
  EXPECT_NEAR(got.Left, want.Left, 1);
  EXPECT_NEAR(got.Top, want.Top, 1);
  EXPECT_NEAR(got.Right, want.Right, 1);
  EXPECT_NEAR(got.Bottom, want.Bottom, 1);
  // The clipboard copy holds the vector picture beside the bitmap.
  s.chart->CopyToClipboard(false);
  EXPECT_TRUE(Clipboard().HasFormat(CF_ENHMETAFILE));
  EXPECT_TRUE(Clipboard().HasFormat(CF_BITMAP));
}

}  // namespace
}  // namespace vrx::chart
