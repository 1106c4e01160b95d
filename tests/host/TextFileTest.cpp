/*
 * Tests TTextFile's Pascal-style text reading and writing, both on text held in memory (FromText,
 * AssignText, Text) and on disk files in a per-test temporary directory. Reads are checked token
 * by token: free-format numbers, strings that stop at a line end, raw characters, and the Eoln,
 * Eof, SeekEoln and SeekEof probes. Failures surface as EInOutError, and IoCode turns a call into
 * its ErrorCode so that expectations compare plain numbers. A file must be assigned and then
 * opened with Reset, Rewrite or Append before use, and the mode test shows which code each wrong
 * order raises.
 */
#include "vrx/host/TextFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

namespace vrx {
namespace {

// Runs f and returns the ErrorCode of an EInOutError it throws, or 0 when it returns normally;
// exceptions of other types are not caught here and fail the test.
int32_t IoCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const EInOutError& e) {
    return e.ErrorCode;
  }
  return 0;
}

TEST(TextFileRead, FreeFormatNumbersAcrossLinesAndLineEnds) {
  // Numbers may be separated by blanks, tabs, CR LF, LF or blank lines; '$' marks hexadecimal, so
  // $1F gives 31 and -$10 gives -16, and a real may start or end with its '.'.
  TTextFile f = TTextFile::FromText("  12\t-3\r\n\r\n4.5e1 +7\n.5 5. -0\r\n$1F -$10 1E-2\n");
  int32_t i = 0;
  double x = 0;
  f.Read(i);
  EXPECT_EQ(i, 12);
  f.Read(i);
  EXPECT_EQ(i, -3);
  EXPECT_TRUE(f.Eoln());  // the number ends at the line end and leaves it
  // This Read first skips the pending CR LF and the empty line before 4.5e1.
  f.Read(x);
  EXPECT_EQ(x, 45.0);
  f.Read(i);
  EXPECT_EQ(i, 7);
  f.Read(x);
  EXPECT_EQ(x, 0.5);
  f.Read(x);
  EXPECT_EQ(x, 5.0);
  f.Read(x);
  EXPECT_EQ(x, 0.0);
  // -0 compares equal to 0.0, so only signbit shows that the minus sign was kept.
  EXPECT_TRUE(std::signbit(x));
  f.Read(i);
  EXPECT_EQ(i, 31);
  f.Read(i);
  EXPECT_EQ(i, -16);
  long double e = 0;
  f.Read(e);
  EXPECT_EQ(e, 0.01L);
  // Only the final LF is left: Eof is still false, SeekEof skips it and reports the end, and the
  // next Read raises 100, the code of reading past the end.
  EXPECT_FALSE(f.Eof());
  EXPECT_TRUE(f.SeekEof());
  EXPECT_EQ(IoCode([&] { f.Read(i); }), 100);
}

TEST(TextFileRead, MalformedNumbersRaise106AndAreSkipped) {
  // Each bad token is followed by " 77": the failed Read must leave the target unchanged and
  // consume the bad text, so the next Read gets 77. Out-of-range decimals and a real-looking 1e3
  // are as invalid for an integer as letters are.
  const char* badIntegers[] = {"1.5", "abc",        "--1",         "+",
                               "-",   "$",          "$G1",         "12abc",
                               "1e3", "2147483648", "-2147483649", "99999999999999999999999"};
  for (const char* bad : badIntegers) {
    TTextFile f = TTextFile::FromText(std::string(bad) + " 77");
    int32_t i = -1;
    EXPECT_EQ(IoCode([&] { f.Read(i); }), 106) << bad;
    EXPECT_EQ(i, -1);
    f.Read(i);  // reading goes on behind the bad text
    EXPECT_EQ(i, 77) << bad;
  }
  // Real failures include overflow past double (1e400), the words inf and nan, C-style hex, a
  // decimal comma and a 'd' exponent; the LF before 2.5 shows that a bad token does not take the
  // next line with it.
  const char* badReals[] = {"1e",     "e5",   ".",   "1.2.3", "inf", "nan", "1e400",
                            "-1e999", "0x10", "1,5", "+-1",   "1e+", "5..", "1d3"};
  for (const char* bad : badReals) {
    TTextFile f = TTextFile::FromText(std::string(bad) + "\n2.5");
    double x = -1;
    EXPECT_EQ(IoCode([&] { f.Read(x); }), 106) << bad;
    f.Read(x);
    EXPECT_EQ(x, 2.5) << bad;
  }
  // Type limits apply to the target.
  TTextFile f = TTextFile::FromText("2147483647 -2147483648 255 256 -1 1e-400");
  int32_t i;
  f.Read(i);
  EXPECT_EQ(i, 2147483647);
  f.Read(i);
  EXPECT_EQ(i, std::numeric_limits<int32_t>::min());
  // uint8_t accepts 255, while 256 and -1 each raise 106 and are consumed in turn, so the two
  // failing calls use up both tokens.
  uint8_t b;
  f.Read(b);
  EXPECT_EQ(b, 255);
  EXPECT_EQ(IoCode([&] { f.Read(b); }), 106);
  EXPECT_EQ(IoCode([&] { f.Read(b); }), 106);
  double tiny = 1;
  f.Read(tiny);
  EXPECT_EQ(tiny, 0.0);  // underflow is zero, not an error
}

// The range check follows the target type: long double stores 1e4000, while the same reader
// rejects 1e400 for a double with 106.
TEST(TextFileRead, ExtendedKeepsItsRange) {
  TTextFile f = TTextFile::FromText("1e4000 1e400");
  long double e = 0;
  f.Read(e);
  EXPECT_EQ(e, 1e4000L);
  double d = 0;
  EXPECT_EQ(IoCode([&] { f.Read(d); }), 106);
}

TEST(TextFileRead, LinesStringsCharactersAndEnds) {
  // A string Read takes characters up to, but not including, the line end; CR LF, LF and a lone CR
  // each end a line, and the last line may have no end at all.
  TTextFile f = TTextFile::FromText("ab cd\r\nline two\nthree\rfour");
  std::string s;
  f.Read(s);
  EXPECT_EQ(s, "ab cd");
  EXPECT_TRUE(f.Eoln());
  f.Read(s);  // still at the line end: nothing more
  EXPECT_EQ(s, "");
  // ReadLn without an argument moves past the pending line end; ReadLn(s) then reads "line two"
  // and consumes its LF, and each ReadLine does the same for the next line.
  f.ReadLn();
  f.ReadLn(s);
  EXPECT_EQ(s, "line two");
  EXPECT_EQ(f.ReadLine(), "three");
  EXPECT_EQ(f.ReadLine(), "four");
  EXPECT_TRUE(f.Eof());
  EXPECT_TRUE(f.Eoln());
  f.ReadLn();  // at the end ReadLn and Read of a string do nothing
  f.Read(s);
  EXPECT_EQ(s, "");

  // A char Read takes raw bytes, line-end bytes included, and once Eof is true it yields '\x1A'
  // instead of raising.
  TTextFile g = TTextFile::FromText("a\r\n");
  char c;
  g.Read(c);
  EXPECT_EQ(c, 'a');
  g.Read(c);
  EXPECT_EQ(c, '\r');
  g.Read(c);
  EXPECT_EQ(c, '\n');
  EXPECT_TRUE(g.Eof());
  g.Read(c);
  EXPECT_EQ(c, '\x1A');

  // ReadLn of a number discards the rest of its line.
  TTextFile h = TTextFile::FromText("3 lines of remark\n4\n");
  int32_t n;
  h.ReadLn(n);
  EXPECT_EQ(n, 3);
  h.Read(n);
  EXPECT_EQ(n, 4);
  // After 4 only the LF remains: Eof is false, SeekEoln finds the line end, and ReadLn consumes it
  // to reach the end.
  EXPECT_FALSE(h.Eof());
  EXPECT_TRUE(h.SeekEoln());
  h.ReadLn();
  EXPECT_TRUE(h.Eof());
}

TEST(TextFileWrite, PascalFormatting) {
  struct Case {
    std::function<void(TTextFile&)> write;
    const char* expected;
  };
  // Reals without a width get a sign column, 14 fraction digits and a four-digit exponent; a width
  // shrinks the fraction (11 gives 1.23, and 9.99 at width 10 rounds up to 1.0E+0001) but never
  // below one digit, so width 4 still gives 10 characters. With decimals the output is
  // fixed-point; -0.0001 at 3 places loses its minus sign, and 0 decimals drops the point. Padding
  // goes on the left and nothing is cut.
  const Case cases[] = {
      {[](TTextFile& f) { f.Write(1.5); }, " 1.50000000000000E+0000"},
      {[](TTextFile& f) { f.Write(-1.5L); }, "-1.50000000000000E+0000"},
      {[](TTextFile& f) { f.Write(0.0); }, " 0.00000000000000E+0000"},
      {[](TTextFile& f) { f.Write(1234.5, 11); }, " 1.23E+0003"},
      {[](TTextFile& f) { f.Write(-0.00123, 12); }, "-1.230E-0003"},
      {[](TTextFile& f) { f.Write(1e300, 10); }, " 1.0E+0300"},
      {[](TTextFile& f) { f.Write(9.99, 10); }, " 1.0E+0001"},
      {[](TTextFile& f) { f.Write(2.5, 4); }, " 2.5E+0000"},
      {[](TTextFile& f) { f.Write(3.14159, 10, 3); }, "     3.142"},
      {[](TTextFile& f) { f.Write(1.5, 1, 4); }, "1.5000"},
      {[](TTextFile& f) { f.Write(-2.0, 1, 4); }, "-2.0000"},
      {[](TTextFile& f) { f.Write(-0.0001, 1, 3); }, "0.000"},
      {[](TTextFile& f) { f.Write(12345.678, 0, 0); }, "12346"},
      {[](TTextFile& f) { f.Write(std::numeric_limits<double>::infinity(), 6); }, "  +Inf"},
      {[](TTextFile& f) { f.Write(std::nan("")); }, "Nan"},
      {[](TTextFile& f) { f.Write(42, 6); }, "    42"},
      {[](TTextFile& f) { f.Write(-42); }, "-42"},
      {[](TTextFile& f) { f.Write(static_cast<uint8_t>(200), 4); }, " 200"},
      {[](TTextFile& f) { f.Write("ab", 4); }, "  ab"},
      {[](TTextFile& f) { f.Write(std::string("toolong"), 3); }, "toolong"},
      {[](TTextFile& f) { f.Write('x', 2); }, " x"},
      {[](TTextFile& f) { f.Write(true); }, "TRUE"},
      {[](TTextFile& f) { f.WriteLn(false); }, "FALSE\r\n"},
      {[](TTextFile& f) { f.WriteLn(7, 3); }, "  7\r\n"},
  };
  for (const Case& c : cases) {
    // AssignText with no argument followed by Rewrite gives an empty in-memory file whose output
    // Text() returns.
    TTextFile f;
    f.AssignText();
    f.Rewrite();
    c.write(f);
    EXPECT_EQ(f.Text(), c.expected);
  }
}

// The default real format carries 15 significant digits, so each value read back after Reset lies
// within a relative 1e-14 of the value written.
TEST(TextFileWrite, ScientificTextReadsBack) {
  TTextFile f;
  f.AssignText();
  f.Rewrite();
  const double values[] = {0.1, -7.25e-300, 6.02214076e23, 1.0 / 3.0};
  for (double v : values) f.WriteLn(v);
  f.Reset();
  for (double v : values) {
    double back;
    f.Read(back);
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
  }
  EXPECT_TRUE(f.SeekEof());
}

// Codes as this test shows them: Reset with nothing assigned raises 102, Eof or Write on an
// assigned file not yet opened raises 103, Write after Reset raises 105, and Read after Rewrite
// raises 104.
TEST(TextFileModes, WrongUseRaisesTheRuntimeCodes) {
  TTextFile f;
  EXPECT_EQ(IoCode([&] { f.Reset(); }), 102);
  f.AssignText("1");
  EXPECT_EQ(IoCode([&] { f.Eof(); }), 103);
  EXPECT_EQ(IoCode([&] { f.Write(1); }), 103);
  f.Reset();
  EXPECT_EQ(IoCode([&] { f.Write(1); }), 105);
  f.Rewrite();
  int32_t i;
  EXPECT_EQ(IoCode([&] { f.Read(i); }), 104);
  f.CloseFile();
  f.CloseFile();  // closing twice is harmless
  EXPECT_EQ(f.Mode(), TTextFileMode::fmClosed);
}

// Gives each test its own directory, named after the test, under the system temp path, and deletes
// it with all its content afterwards; Bytes and Put use binary streams so line ends pass through
// untranslated.
class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vrx_textfile_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::string Bytes(const char* name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void Put(const char* name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << bytes;
  }
  std::filesystem::path dir_;
};

TEST_F(TextFiles, RewriteAppendResetOnDisk) {
  TTextFile f(Path("m.txt"));
  f.Rewrite();
  f.Write(1);
  f.Write(' ');
  f.WriteLn(2);
  f.CloseFile();
  f.Append();
  // Width 15 with 6 decimals pads the 8 characters of 1.500000 with 7 blanks; on disk every line
  // ends in CR LF.
  f.Write(1.5, 15, 6);
  f.WriteLn();
  f.CloseFile();
  EXPECT_EQ(Bytes("m.txt"), "1 2\r\n       1.500000\r\n");

  // The free functions AssignFile, Reset and CloseFile act on the same object as the member calls.
  AssignFile(f, Path("m.txt"));
  Reset(f);
  int32_t a, b;
  double x;
  f.Read(a);
  f.Read(b);
  f.Read(x);
  EXPECT_EQ(a + b, 3);
  EXPECT_EQ(x, 1.5);
  EXPECT_TRUE(f.SeekEof());
  CloseFile(f);

  // LF-only files read the same.
  Put("lf.txt", "7\n\n8 x\n");
  TTextFile g(Path("lf.txt"));
  g.Reset();
  // ReadLn(a) reads 7 and consumes the rest of its line; the empty second line reads as "", and
  // after Read(b) the rest of the third line, leading blank included, is " x".
  g.ReadLn(a);
  EXPECT_EQ(g.ReadLine(), "");
  g.Read(b);
  EXPECT_EQ(a * 10 + b, 78);
  EXPECT_EQ(g.ReadLine(), " x");
  EXPECT_TRUE(g.Eof());
}

TEST_F(TextFiles, OpenFailuresCarryCodes) {
  TTextFile f(Path("absent.txt"));
  // A path that does not exist gives 2 for both Reset and Append, a path through absent
  // directories gives 3 for Rewrite, and a directory opened for reading gives 5; the message
  // carries the path.
  EXPECT_EQ(IoCode([&] { f.Reset(); }), 2);
  EXPECT_EQ(IoCode([&] { f.Append(); }), 2);
  TTextFile g(Path("no/such/dir/out.txt"));
  EXPECT_EQ(IoCode([&] { g.Rewrite(); }), 3);
  TTextFile d(dir_.string());
  EXPECT_EQ(IoCode([&] { d.Reset(); }), 5);
  try {
    f.Reset();
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("absent.txt"), std::string::npos);
  }
}

// Errors after opening name the file they happened in, so that a caller's
// message can say which of several files was bad.
TEST_F(TextFiles, ReadErrorsNameTheFile) {
  const std::string name = Path("short.txt");
  {
    TTextFile w(name);
    w.Rewrite();
    w.Write("1 2");
    w.CloseFile();
  }
  TTextFile f(name);
  f.Reset();
  int32_t a = 0;
  f.Read(a);
  f.Read(a);
  // Both numbers have been read, so this third Read meets the end of the file.
  try {
    f.Read(a);
    FAIL() << "reading past the end must raise";
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Read beyond end of file (\"" + name + "\")");
  }
  TTextFile m = TTextFile::FromText("x");
  try {
    int32_t b = 0;
    m.Read(b);
    FAIL() << "a letter is no number";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "Invalid numeric format (text in memory)");
  }
}

// The reader fetches the file in chunks; numbers and line ends that straddle
// a chunk border must read as if the file were one piece.
TEST_F(TextFiles, ChunkBordersAreInvisible) {
  std::string text;
  int64_t sum = 0;
  // Builds more than 300000 bytes of numbers below 100003, each fifth one ending a CR LF line, and
  // sums them in 64 bits; SeekEof skips the final separator so the loop stops without a Read past
  // the end.
  for (int i = 0; text.size() < 300000; ++i) {
    text += std::to_string(i * 37 % 100003);
    text += (i % 5 == 4) ? "\r\n" : " ";
    sum += i * 37 % 100003;
  }
  Put("big.txt", text);
  TTextFile f(Path("big.txt"));
  f.Reset();
  int64_t total = 0;
  while (!f.SeekEof()) {
    int32_t v;
    f.Read(v);
    total += v;
  }
  EXPECT_EQ(total, sum);

  // A CR LF pair split by the border counts as one line end.
  std::string lines(65535, 'a');
  // The 65535 letters put the CR at byte offset 65535 and the LF just after it at 65536.
  lines += "\r\nb\r\n";
  Put("split.txt", lines);
  TTextFile g(Path("split.txt"));
  g.Reset();
  EXPECT_EQ(g.ReadLine().size(), 65535u);
  EXPECT_EQ(g.ReadLine(), "b");
  EXPECT_TRUE(g.Eof());

  // Lines longer than a chunk are read, and passed over, whole.
  std::string longLine;
  // Builds a 200000-character line from a to z repeated; the first copy ends in LF and ReadLine
  // returns it whole, the second ends in CR LF and ReadLn passes over all of it.
  for (int i = 0; longLine.size() < 200000; ++i) longLine += static_cast<char>('a' + i % 26);
  Put("long.txt", longLine + "\n" + longLine + "\r\nend");
  TTextFile h(Path("long.txt"));
  h.Reset();
  EXPECT_EQ(h.ReadLine(), longLine);
  h.ReadLn();
  EXPECT_EQ(h.ReadLine(), "end");
  EXPECT_TRUE(h.Eof());
}

}  // namespace
}  // namespace vrx
