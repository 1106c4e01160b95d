#include "CsvReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using Records = std::vector<std::vector<std::string>>;

TEST(CsvSplit, QuotingAndLineEnds) {
  struct Case {
    const char* text;
    char sep;
    Records want;
  } cases[] = {
      {"a,b\n1,2\n", ',', {{"a", "b"}, {"1", "2"}}},
      {"a;b\r\n1;2", ';', {{"a", "b"}, {"1", "2"}}},  // CRLF, no final line end
      {"\"x, y\",\"say \"\"hi\"\"\"\n", ',', {{"x, y", "say \"hi\""}}},
      {"\"two\nlines\",3\n", ',', {{"two\nlines", "3"}}},
      {"a,,c\n\n\n1,2\n", ',', {{"a", "", "c"}, {"1", "2"}}},  // blank lines are no records
      {"\xEF\xBB\xBFh1,h2\n", ',', {{"h1", "h2"}}},            // byte order mark dropped
      {"a,b,\n", ',', {{"a", "b", ""}}},                       // trailing empty field kept
      {"", ',', {}},
  };
  for (const Case& c : cases) EXPECT_EQ(csv::SplitRecords(c.text, c.sep), c.want) << c.text;
}

TEST(CsvSplit, UnclosedQuoteNamesItsLine) {
  try {
    csv::SplitRecords("a,b\n1,\"open\n2,3\n", ',');
    FAIL() << "no error";
  } catch (const csv::Error& e) {
    EXPECT_STREQ(e.what(), "line 2: quoted field is not closed");
  }
}

TEST(CsvNumber, DecimalPointOrComma) {
  EXPECT_EQ(csv::ParseNumber(" 1.5 ", '.'), 1.5);
  EXPECT_EQ(csv::ParseNumber("+2e3", '.'), 2000.0);
  EXPECT_EQ(csv::ParseNumber("-0,25", ','), -0.25);
  EXPECT_FALSE(csv::ParseNumber("1,5", '.'));  // a comma is not a decimal point here
  EXPECT_FALSE(csv::ParseNumber("1.5", ','));  // nor the other way round
  EXPECT_FALSE(csv::ParseNumber("12 kg", '.'));
  EXPECT_FALSE(csv::ParseNumber("+-1", '.'));
  EXPECT_FALSE(csv::ParseNumber("", '.'));
  EXPECT_FALSE(csv::ParseNumber("1e999", '.'));  // beyond double
  EXPECT_FALSE(csv::ParseNumber(std::string(100, '1'), '.'));
}

TEST(CsvParse, SemicolonFileWithDecimalCommaAndGaps) {
  csv::Table t = csv::Parse("\"t\";\"a; b\"\n0;1,5\n1;\n2;x\n3;-2,25;9\n");
  EXPECT_EQ(t.separator, ';');
  EXPECT_EQ(t.decimal, ',');
  ASSERT_EQ(t.columns.size(), 3u);  // the widest row decides
  EXPECT_EQ(t.names, (std::vector<std::string>{"t", "a; b", "column 3"}));
  ASSERT_EQ(t.Rows(), 4u);
  EXPECT_EQ(t.columns[1][0], 1.5);
  EXPECT_TRUE(std::isnan(t.columns[1][1]));  // empty
  EXPECT_TRUE(std::isnan(t.columns[1][2]));  // not a number
  EXPECT_EQ(t.columns[1][3], -2.25);
  EXPECT_EQ(t.columns[2][3], 9.0);
  EXPECT_TRUE(std::isnan(t.columns[2][0]));
}

TEST(CsvParse, NoHeaderWhenTheFirstRowIsNumbers) {
  csv::Table t = csv::Parse("1\t2\n3\t4\n");
  EXPECT_EQ(t.separator, '\t');
  EXPECT_EQ(t.names, (std::vector<std::string>{"column 1", "column 2"}));
  EXPECT_EQ(t.Rows(), 2u);
  EXPECT_EQ(t.columns[0][1], 3.0);
}

// A short file must not become a huge table: one wide row and many short
// ones would otherwise be padded to width x rows cells.
TEST(CsvParse, RefusesTablesBeyondTheCellLimit) {
  std::string text(std::size_t{1} << 13, ',');  // one row of 8193 fields
  text += '\n';
  for (int r = 0; r < 5000; ++r) text += "1\n";
  try {
    csv::Parse(text);
    FAIL() << "no error";
  } catch (const csv::Error& e) {
    EXPECT_STREQ(e.what(), "table of 8193 columns and 5001 rows is too large");
  }
}

TEST(CsvFile, MissingFileIsNamed) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "vrx-no-such-dir" / "data.csv").string();
  try {
    csv::ReadFile(path);
    FAIL() << "no error";
  } catch (const csv::Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot read CSV file \"" + path + "\": No such file or directory");
  }
}

}  // namespace
