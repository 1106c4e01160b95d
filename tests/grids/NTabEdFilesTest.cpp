/*
 * Tests TNTabEd's ASCII table files: the export layout, an export-import round trip, header
 * parsing, import errors, block reads into an existing table, refusal of counts no file can hold,
 * keeping the old file when an export fails, and the quoted-name reader. The file is a comment
 * line, the column count, the row count and three flags, then a name line and one line per row
 * holding the attribute, the name and the values. Temporary files carry the process id and each
 * test removes the files it writes. The last test shows an import resizing a caller-owned matrix
 * that stays connected to the table.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Faults.h"
#include "vrx/grids/NTabEd.h"
#include "vrx/host/TextFile.h"

namespace vrx::grids {
namespace {

std::string TempPath(const std::string& name) {
  // The process id keeps test processes running at the same time from sharing files.
  return "/tmp/vrx_ntabed_" + std::to_string(getpid()) + "_" + name;
}

std::string ReadBytes(const std::string& path) {
  // Binary mode keeps the CR LF line ends intact for byte-exact comparisons.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, before the file is read back.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(NTabEdFiles, ExportWritesTheDocumentedLayout) {
  TNTabEd t(nullptr);
  t.Redimension(2, 2);
  t.SetColName(1, "Total Sum");
  t.SetColName(2, "  pH");
  t.SetRowName(1, "say \"hi\"");
  t.SetRowName(2, "a\"b");
  t.SetRowAttrib(2, 255);
  t.SetElem(1, 1, 1234.5);
  t.SetElem(2, 1, -0.001);
  t.SetElem(1, 2, 0);
  t.SetElem(2, 2, std::numeric_limits<double>::quiet_NaN());
  const std::string path = TempPath("t.asc");
  // Expected layout: names with blanks or a leading quote are quoted, and embedded quotes are
  // doubled in every name. Leading blanks are trimmed from the name. With precision 5, values take
  // four mantissa decimals and a four-digit exponent, and NaN is right-aligned as NAN.
  t.ExportASCFile(path, 5);
  EXPECT_EQ(ReadBytes(path), "Exported by NTabED component: " + path +
                                 "\r\n"
                                 "2\t;nr. of columns\r\n"
                                 "2\t;nr. of rows\r\n"
                                 "TRUE TRUE TRUE\t;row attributes, column names, row names\r\n"
                                 "\t\"Total Sum\"\tpH\r\n"
                                 "0\t\"say \"\"hi\"\"\"\t 1.2345E+0003\t-1.0000E-0003\r\n"
                                 "255\ta\"\"b\t 0.0000E+0000\t          NAN\r\n");
  EXPECT_EQ(t.GetColName(2), "pH") << "the trimmed name is kept";
  t.SetComment("my data");
  // Once a comment is set it replaces the header, and the file name argument is not used.
  EXPECT_EQ(t.ExportASCText("ignored", 2).substr(0, 9), "my data\r\n");
  // a line end in the file name must not break the header
  EXPECT_EQ(TNTabEd(nullptr).ExportASCText("a\nb.asc", 5).substr(0, 40),
            "Exported by NTabED component: ab.asc\r\n3\t");
  std::remove(path.c_str());
  // An unwritable path throws EInOutError.
  EXPECT_THROW(t.ExportASCFile("/nonexistent-dir/t.asc", 5), EInOutError);
}

TEST(NTabEdFiles, RoundTripKeepsValuesNamesAndAttributes) {
  TNTabEd a(nullptr);
  a.Redimension(4, 3);
  const std::vector<std::string> names = {"", "x y", "\"quoted\" start", "tab\there", "a\"\"b"};
  for (int c = 1; c <= 4; ++c) a.SetColName(c, names[static_cast<size_t>(c)]);
  a.SetRowName(1, "");
  a.SetRowName(2, "\"");
  a.SetRowName(3, "last row");
  a.SetRowAttrib(3, 200);
  // With 17 significant digits every double, including tiny and huge values and infinity, reads
  // back exactly.
  const double values[] = {
      1.0 / 3, -2.5e-300, 1.7e308, 0, -0.0, 123456789.125, std::numeric_limits<double>::infinity(),
      -1e-5};
  int i = 0;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) a.SetElem(c, r, values[i++ % 8]);
  a.SetElem(4, 3, std::numeric_limits<double>::quiet_NaN());
  a.SetComment("round trip");
  const std::string path = TempPath("round.asc");
  a.ExportASCFile(path, 17);

  TNTabEd b(nullptr);
  // This decimal setting is replaced by the import, which leaves 3 for the column (checked below).
  b.SetDecPlaces(1, 6);
  int changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  ASSERT_EQ(b.ImportASCFile(path), ntOK);
  // The whole import raises OnChange once, not once per cell.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.NrOfColumns(), 4);
  EXPECT_EQ(b.NrOfRows(), 3);
  // The grid has two more columns than the data matrix.
  EXPECT_EQ(b.ColCount(), 6);
  EXPECT_EQ(b.Comment(), "round trip");
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(b.GetColName(c), a.GetColName(c)) << c;
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(b.GetRowName(r), a.GetRowName(r)) << r;
    EXPECT_EQ(b.GetRowAttrib(r), a.GetRowAttrib(r));
    for (int c = 1; c <= 4; ++c) {
      if (std::isnan(a.GetElem(c, r)))
        EXPECT_TRUE(std::isnan(b.GetElem(c, r)));
      else
        EXPECT_EQ(b.GetElem(c, r), a.GetElem(c, r)) << c << "," << r;
    }
  }
  EXPECT_EQ(b.GetDecPlaces(1), 3);
  // the matrix is connected again after the import
  b.SetElem(1, 1, 5);
  EXPECT_EQ(changes, 2);
  std::remove(path.c_str());
}

TEST(NTabEdFiles, HeaderResults) {
  struct Case {
    const char* text;
    int32_t result;
    int32_t cols, rows;
    bool attribs, colNames, rowNames;
  };
  const std::vector<Case> cases = {
      {"c\n2\t;x\n3\n true false TRUE  ; remark\n", ntOK, 2, 3, true, false, true},
      {"c\r\n$A\r\n+1\r\nFALSE FALSE FALSE\r\n", ntOK, 10, 1, false, false, false},
      {"c\r3\r4\rTRUETRUEfalse\r", ntOK, 3, 4, true, true, false},
      {"c\nabc\n3\nTRUE TRUE TRUE\n", ntBadColCount, 0, 0, false, false, false},
      {"c\n0\n3\nTRUE TRUE TRUE\n", ntBadColCount, 0, 0, false, false, false},
      {"c\n\n3\nTRUE TRUE TRUE\n", ntBadColCount, 0, 0, false, false, false},
      {"c\n2\n3.5\nTRUE TRUE TRUE\n", ntBadRowCount, 2, 0, false, false, false},
      {"c\n2\n99999999999\nTRUE TRUE TRUE\n", ntBadRowCount, 2, 0, false, false, false},
      {"c\n2\n3\nYES TRUE TRUE\n", ntBadFlags, 2, 3, false, false, false},
      {"c\n2\n3\nTRUE TRUE\n", ntBadFlags, 2, 3, true, true, false},
      {"", ntBadColCount, 0, 0, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    const std::string path = TempPath("head.asc");
    WriteBytes(path, k.text);
    std::string comment;
    int32_t nc = 0, nr = 0;
    bool ra = false, cn = false, rn = false;
    TNTabEd t(nullptr);
    EXPECT_EQ(t.ReadHeaderOfASCFile(path, comment, nc, nr, ra, cn, rn), k.result);
    EXPECT_EQ(nc, k.cols);
    EXPECT_EQ(nr, k.rows);
    EXPECT_EQ(ra, k.attribs);
    EXPECT_EQ(cn, k.colNames);
    EXPECT_EQ(rn, k.rowNames);
    // An empty file has no comment line to check.
    if (k.text[0]) {
      EXPECT_EQ(comment, "c");
    }
    std::remove(path.c_str());
  }
}

// A table that a failed import must leave alone.
void ExpectUntouched(const TNTabEd& t) {
  // A new table has 3 columns and 4 rows, and each case writes cell (2,2) and the first column
  // name before importing.
  EXPECT_EQ(t.NrOfColumns(), 3);
  EXPECT_EQ(t.NrOfRows(), 4);
  EXPECT_EQ(t.GetElem(2, 2), 7.0);
  EXPECT_EQ(t.GetColName(1), "kept");
}

TEST(NTabEdFiles, ImportFailuresAndPartialReads) {
  struct Case {
    const char* name;
    std::string text;
    int32_t result;
    bool untouched;
  };
  const std::string head = "c\n2\n2\nTRUE TRUE TRUE\n\tA\tB\n";
  // Header errors and impossible counts leave the table untouched, while errors in the body keep
  // the part already read.
  const std::vector<Case> cases = {
      {"bad flags", "c\n2\n2\nMAYBE\n", ntBadFlags, true},
      {"bad count", "c\n-4\n2\nTRUE TRUE TRUE\n", ntBadColCount, true},
      // counts no file of this size can fill: nothing is allocated
      {"huge rows", "c\n2\n2000000000\nTRUE TRUE TRUE\n\tA\tB\n0\tr\t1\t2\n", ntBadRowCount, true},
      {"huge cols", "c\n2147483647\n1\nFALSE FALSE FALSE\n1\n", ntBadColCount, true},
      {"bad attribute", head + "0\tr1\t1\t2\nx\tr2\t3\t4\n", ntBadRowAttrib, false},
      {"NaN attribute", head + "0\tr1\t1\t2\nNAN\tr2\t3\t4\n", ntBadRowAttrib, false},
      {"bad value", head + "0\tr1\t1\t2\n0\tr2\t3\t4,5\n", ntBadValue, false},
      {"truncated", head + "0\tr1\t1\t2\n0\tr2\t3", ntBadValue, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TNTabEd t(nullptr);
    t.SetElem(2, 2, 7);
    t.SetColName(1, "kept");
    EXPECT_EQ(t.ImportASCText(k.text), k.result);
    if (k.untouched) {
      ExpectUntouched(t);
      continue;
    }
    // what was read before the error stays
    EXPECT_EQ(t.NrOfColumns(), 2);
    EXPECT_EQ(t.GetColName(1), "A");
    EXPECT_EQ(t.GetRowName(1), "r1");
    EXPECT_EQ(t.GetElem(2, 1), 2.0);
  }
  TNTabEd t(nullptr);
  // Attribute -1 keeps its low 8 bits, giving 255, and missing names become "C-n" and "R-n".
  EXPECT_EQ(t.ImportASCText("c\n2\n1\nTRUE FALSE FALSE\n-1\t1\t2\n"), ntOK);
  EXPECT_EQ(t.GetRowAttrib(1), 255) << "low 8 bits of the rounded number";
  EXPECT_EQ(t.GetColName(2), "C-2");
  EXPECT_EQ(t.GetRowName(1), "R-1");
  // A name cut to its 50 bytes keeps whole characters.
  EXPECT_EQ(t.ImportASCText("c\n1\n1\nFALSE TRUE FALSE\n" + std::string(49, 'a') + "\xC3\xBC\n5\n"),
            ntOK);
  EXPECT_EQ(t.GetColName(1), std::string(49, 'a'));
  EXPECT_THROW(t.ImportASCFile(TempPath("missing.asc")), EInOutError);
  try {
    t.ImportASCFile(TempPath("missing.asc"));
  } catch (const EInOutError& e) {
    // A missing file throws EInOutError with ErrorCode 2.
    EXPECT_EQ(e.ErrorCode, 2);
  }
}

TEST(NTabEdFiles, BlockReadPlacesValuesAndIgnoresWhatFallsOutside) {
  const std::string file = "c\n3\n2\nTRUE TRUE TRUE\n\tX\tY\tZ\n1\ta\t1\t2\t3\n2\tb\t4\t5\t6\n";
  struct Case {
    int32_t col, row;
    bool names;
    std::vector<std::vector<double>> values;  // the 4 x 3 table afterwards, by row
    std::vector<std::string> colNames;
    std::vector<std::string> rowNames;
    std::vector<int> rowAttribs;
  };
  // The file's block is placed with its top-left at (col,row) in the 4 x 3 table, and cells
  // outside are dropped without changing the size. At (3,1) the file's columns X,Y,Z land in
  // 3,4,5, and column 5 is lost. With names off only the values and row attributes are copied. At
  // (-1,0) just file cell (3,2) lands, on (1,1). A far-off origin changes nothing.
  const std::vector<Case> cases = {
      {3,
       1,
       true,
       {{0, 0, 1, 2}, {0, 0, 4, 5}, {0, 0, 0, 0}},
       {"C-1", "C-2", "X", "Y"},
       {"a", "b", "R-3"},
       {1, 2, 0}},
      {1,
       2,
       false,
       {{0, 0, 0, 0}, {1, 2, 3, 0}, {4, 5, 6, 0}},
       {"C-1", "C-2", "C-3", "C-4"},
       {"R-1", "R-2", "R-3"},
       {0, 1, 2}},
      {-1,
       0,
       true,
       {{6, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
       {"Z", "C-2", "C-3", "C-4"},
       {"b", "R-2", "R-3"},
       {2, 0, 0}},
      {2147483647,
       -2147483647,
       true,
       {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
       {"C-1", "C-2", "C-3", "C-4"},
       {"R-1", "R-2", "R-3"},
       {0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.col) + "," + std::to_string(k.row));
    TNTabEd t(nullptr);
    t.Redimension(4, 3);
    t.SetDecPlaces(1, 5);
    EXPECT_EQ(t.ReadFromASCText(file, k.col, k.row, k.names), ntOK);
    EXPECT_EQ(t.NrOfColumns(), 4);
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(t.GetElem(c, r), k.values[r - 1][c - 1]) << c << "," << r;
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(t.GetColName(c), k.colNames[c - 1]);
    for (int r = 1; r <= 3; ++r) {
      EXPECT_EQ(t.GetRowName(r), k.rowNames[r - 1]);
      EXPECT_EQ(t.GetRowAttrib(r), k.rowAttribs[r - 1]);
    }
    // Block reads keep the table's decimal places.
    EXPECT_EQ(t.GetDecPlaces(1), 5);
  }
  const std::string path = TempPath("block.asc");
  WriteBytes(path, file);
  TNTabEd t(nullptr);
  EXPECT_EQ(t.ReadFromASCFile(path, 1, 1, true), ntOK);
  EXPECT_EQ(t.GetElem(3, 2), 6.0);
  // The file announces two rows but holds one, so the missing row fails at its attribute.
  EXPECT_EQ(t.ReadFromASCText("c\n3\n2\nTRUE TRUE TRUE\n\tX\tY\tZ\n1\ta\t1\t2\t3\n", 1, 1, true),
            ntBadRowAttrib);
  std::remove(path.c_str());
}

// Column counts at the top of the Integer range with column names once kept
// a block read counting for ever; they are refused at once, as by an import.
TEST(NTabEdFiles, BlockReadsRefuseCountsTheFileCannotHold) {
  const std::string hostile = VRX_TEST_DATA_DIR "/hostile/table_column_count_int_max.asc";
  const std::string text = ReadBytes(hostile);
  ASSERT_EQ(text.size(), 67u);
  std::string oneLess = text;
  oneLess.replace(oneLess.find("2147483647"), 10, "2147483646");
  // The pinned file announces the largest column count, and the copy one less. The third text has
  // three columns but announces five rows while holding one. Block reads in both name modes and
  // the import must refuse each, and leave the table as it was.
  for (const std::string& file :
       {text, oneLess, std::string("c\n3\n5\nFALSE FALSE FALSE\n1 2 3\n")}) {
    SCOPED_TRACE(file.substr(0, 14));
    TNTabEd t(nullptr);
    t.Redimension(2, 2);
    t.SetElem(1, 1, 7);
    t.SetColName(1, "kept");
    const int32_t expected = file == text || file == oneLess ? ntBadColCount : ntBadRowCount;
    EXPECT_EQ(t.ReadFromASCText(file, 1, 1, true), expected);
    EXPECT_EQ(t.ReadFromASCText(file, -5, 2, false), expected);
    EXPECT_EQ(t.ImportASCText(file), expected);
    EXPECT_EQ(t.GetElem(1, 1), 7);
    EXPECT_EQ(t.GetColName(1), "kept");
    EXPECT_EQ(t.NrOfColumns(), 2);
  }
  TNTabEd t(nullptr);
  EXPECT_EQ(t.ReadFromASCFile(hostile, 1, 1, true), ntBadColCount);
}

TEST(NTabEdFiles, AnExportThatFailsKeepsTheOldFile) {
  const std::string path = TempPath("keep.asc");
  WriteBytes(path, "the old table");
  TNTabEd t(nullptr);
  t.Redimension(20, 200);
  for (int r = 1; r <= 200; ++r)
    for (int c = 1; c <= 20; ++c) t.SetElem(c, r, r * 0.5 + c);
  // Under the 4096-byte limit the export of 20 x 200 values throws, and the old contents remain in
  // place.
  EXPECT_EQ(vrx::testing::WithFileSizeLimit(4096,
                                            [&] {
                                              t.ExportASCFile(path, 17);
                                              return true;
                                            }),
            2);  // EInOutError
  EXPECT_EQ(ReadBytes(path), "the old table");
  t.ExportASCFile(path, 17);
  TNTabEd back(nullptr);
  EXPECT_EQ(back.ImportASCFile(path), ntOK);
  // Cell (20,200) holds 200 * 0.5 + 20 = 120, written once the limit is gone.
  EXPECT_EQ(back.GetElem(20, 200), 120.0);
  std::remove(path.c_str());
}

TEST(NTabEdFiles, NameReader) {
  struct Case {
    const char* input;
    std::vector<std::string> names;
  };
  // ParseVarName takes one character at a time and returns true when a name is complete, leaving
  // it in name. Blanks, tabs and line ends separate names unless inside quotes, so each input ends
  // with a blank to finish its last name, and leading line ends yield no empty name.
  const std::vector<Case> cases = {
      {"  abc\tdef ", {"abc", "def"}},
      {"\"Total Sum\" x ", {"Total Sum", "x"}},
      {"\"a \"\"b\"\"\" ", {"a \"b\""}},  // doubled quotes inside quotes
      {"a\"\"b ", {"a\"b"}},              // and in an unquoted name
      {"\"\"\t\"\"\"\" ", {"", "\""}},    // empty, and a lone quote
      {"ab\"c d\"e ", {"abc de"}},        // a quoted part inside a name
      {"\r\n\"multi\nline\" ", {"multi\nline"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.input);
    TNTabEd t(nullptr);
    std::vector<std::string> got;
    std::string name;
    for (const char* p = k.input; *p; ++p)
      if (t.ParseVarName(*p, name)) got.push_back(name);
    EXPECT_EQ(got, k.names);
  }
}

}  // namespace
}  // namespace vrx::grids

namespace vrx::grids {
namespace {

TEST(NTabEdFiles, ImportIntoAnExternalMatrixResizesItInPlace) {
  math::TMatrix m(2, 2);
  m.SetVal(1, 1, 9);
  {
    TNTabEd t(nullptr);
    // The table works on the caller's matrix instead of its own.
    t.AssignAnotherDataMatrix(&m);
    // The import resizes m itself from 2 x 2 to 3 x 1.
    ASSERT_EQ(t.ImportASCText("c\n3\n1\nFALSE FALSE FALSE\n1 2 3\n"), ntOK);
    EXPECT_EQ(m.NrOfColumns(), 3);
    EXPECT_EQ(m.NrOfRows(), 1);
    EXPECT_EQ(m.GetVal(1, 1), 1.0);
    EXPECT_EQ(m.GetVal(3, 1), 3.0);
    int changes = 0;
    t.OnChange = [&](TObject*) { ++changes; };
    m.SetVal(2, 1, 5);  // still connected
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(t.GetElem(2, 1), 5.0);
  }
  // Destroying the table at the end of the scope leaves the assigned matrix alive and holding its
  // values.
  EXPECT_EQ(m.GetVal(2, 1), 5.0) << "the caller's matrix outlives the table";
}

}  // namespace
}  // namespace vrx::grids
