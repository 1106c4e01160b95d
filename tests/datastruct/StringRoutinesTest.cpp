/*
 * Exercises the string helpers of vrx::datastruct with GoogleTest: padding and trimming, searching
 * and replacing, boolean and code-page conversion, number and time formatting, UU encoding, the
 * seeded scramble tables and the command language of ExtractFromStream. Most tests build a table
 * of actual and expected results and compare them row by row. AllBytes supplies every byte value
 * for the code-page and scramble checks. The scramble test reseeds process-wide tables with
 * InitScramble and leaves them at seed 12345; its first checks rely on the start-up tables not
 * having been reseeded before it runs.
 */
#include "vrx/datastruct/StringRoutines.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

namespace vrx::datastruct {
namespace {

// Index i of the result holds byte value i, so a converted copy can be compared with its source
// position by position.
std::string AllBytes() {
  std::string s;
  for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
  return s;
}

TEST(StringPadding, Table) {
  struct Case {
    std::string got, want;
  };
  // Each got value is computed while the array is built. The rows pin edge cases: a negative width
  // gives an empty string, CenterString puts an odd extra blank on the right (6 wide: one left,
  // two right), StripLTBlanks trims blanks but keeps the tab, AbbrevString at width 4 keeps two
  // characters plus "..", MultiChar turns a count of 0 into one character and caps 1000 at 255,
  // and an empty string gets no trailing char.
  const Case cases[] = {
      {LeftString("abc", 5), "abc  "},
      {LeftString("abc", 2), "ab"},
      {LeftString("abc", -1), ""},
      {RightString("abc", 5), "  abc"},
      {RightString("abcdef", 4), "abcd"},
      {CenterString("abc", 6), " abc  "},
      {CenterString("abc", 7), "  abc  "},
      {CenterString("abcdef", 3), "abc"},
      {StripLTBlanks(" "), ""},
      {StripLTBlanks("  a b \t "), "a b \t"},
      {StripLTBlanks(""), ""},
      {AbbrevString("abcdef", 4), "ab.."},
      {AbbrevString("abcd", 4), "abcd"},
      {AbbrevString("abcdef", 1), "."},
      {AbbrevString("abcdef", 0), ""},
      {MultiChar('x', 3), "xxx"},
      {MultiChar('x', 0), "x"},
      {MultiChar('x', 1000), std::string(255, 'x')},
      {EnsureTrailingChar('/', "a"), "a/"},
      {EnsureTrailingChar('/', "a/"), "a/"},
      {EnsureTrailingChar('/', ""), ""},
      {EnsureTrailingBkSlash("c:\\x"), "c:\\x\\"},
      {EnsureTrailingBkSlash("c:\\"), "c:\\"},
  };
  // The streamed index names the failing row.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << i;
}

TEST(StringSearch, NumberedPos) {
  // The arguments are the text sought, the text searched, the 1-based start position and which
  // occurrence is wanted. "ab" sits at 2 and 5 in "xabyab", so the second from 1 is at 5, and the
  // first from 3 is also at 5.
  EXPECT_EQ(NumberedPos("ab", "xabyab", 1, 2), 5);
  EXPECT_EQ(NumberedPos("ab", "xabyab", 1, 1), 2);
  EXPECT_EQ(NumberedPos("ab", "xabyab", 3, 1), 5);
  // A start below 1 searches from the beginning, while a start past the end, a missing occurrence,
  // occurrence 0 or an empty search text all give 0.
  EXPECT_EQ(NumberedPos("ab", "xabyab", -4, 1), 2);
  EXPECT_EQ(NumberedPos("ab", "xabyab", 1, 3), 0);
  EXPECT_EQ(NumberedPos("ab", "xabyab", 1, 0), 0);
  EXPECT_EQ(NumberedPos("ab", "xabyab", 99, 1), 0);
  EXPECT_EQ(NumberedPos("", "xabyab", 1, 1), 0);
  EXPECT_EQ(NumberedPos("aa", "aaa", 1, 2), 2);  // occurrences overlap
}

TEST(StringSearch, ReplaceRemoveCount) {
  // Inserted text is not searched again, so replacing "a" by "aa" doubles the string rather than
  // looping.
  EXPECT_EQ(ReplaceStringInString("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceStringInString("a-b-c", "-", ""), "abc");
  EXPECT_EQ(ReplaceStringInString("abab", "ab", "b"), "bb");
  EXPECT_EQ(ReplaceStringInString("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceCharInString("a.b.c", '.', ','), "a,b,c");
  EXPECT_EQ(RemoveCharInString("a.b.c", '.'), "abc");
  // The explicit length 7 keeps the embedded NUL inside the string. Tab, NUL and 0x1f are removed,
  // while 0x20 (the blank) stays.
  EXPECT_EQ(RemoveControlChars(std::string("a\tb\0c\x1f\x20", 7)), "abc ");
  // The last argument makes the count case-sensitive: one 'a' against three with case ignored.
  EXPECT_EQ(CountCharInString('a', "aAbA", true), 1);
  EXPECT_EQ(CountCharInString('a', "aAbA", false), 3);
  EXPECT_EQ(CountCharInString('.', "a..", false), 2);
  EXPECT_TRUE(TestAllChar("---", '-'));
  EXPECT_FALSE(TestAllChar("--+", '-'));
  // An empty string does not count as all one character.
  EXPECT_FALSE(TestAllChar("", '-'));
}

TEST(StringConvert, BoolToStr) {
  const char* const yes[] = {"TRUE", "T", ".T.", "1", "-1", "FF"};
  const char* const no[] = {"FALSE", "F", ".F.", "0", "0", "00"};
  // Modes 0 to 5 each have their own pair of spellings.
  for (int m = 0; m < 6; ++m) {
    EXPECT_EQ(BoolToStr(true, m), yes[m]);
    EXPECT_EQ(BoolToStr(false, m), no[m]);
  }
  // A mode outside 0..5 falls back to the pair of mode 0.
  EXPECT_EQ(BoolToStr(false, 9), "FALSE");
  EXPECT_EQ(BoolToStr(true, -1), "TRUE");
}

TEST(StringConvert, ExpandDiphtongs) {
  EXPECT_EQ(ExpandDiphtongs("M\xfcller"), "Mueller");
  // The literal is split because 'e' is a hex digit and would otherwise be swallowed into the \x
  // escape.
  EXPECT_EQ(ExpandDiphtongs("Stra\xdf"
                            "e"),
            "Strasse");
  EXPECT_EQ(ExpandDiphtongs("\xe4\xf6\xb5"), "aeoeu");
  // The second letter of an expansion is lowercase only when a lowercase letter follows. Before a
  // capital, a '-' or the end of the text it is uppercase.
  EXPECT_EQ(ExpandDiphtongs("\xc4rger"), "Aerger");
  EXPECT_EQ(ExpandDiphtongs("\xd6L"), "OEL");
  EXPECT_EQ(ExpandDiphtongs("\xdc"), "UE");
  EXPECT_EQ(ExpandDiphtongs("\xdc-"), "UE-");
}

TEST(StringConvert, CodePages) {
  // code page 437 -> Windows-1252 for letters both have
  EXPECT_EQ(WinAnsiString("\x84\x94\x81\xe1\x8e\x99\x9a\x82"), "\xe4\xf6\xfc\xdf\xc4\xd6\xdc\xe9");
  EXPECT_EQ(OEMString("\xe4\xf6\xfc\xdf\xc4\xd6\xdc\xe9"), "\x84\x94\x81\xe1\x8e\x99\x9a\x82");
  EXPECT_EQ(WinAnsiString("\x9f\xe6\xf8\xf1\xff"), "\x83\xb5\xb0\xb1\xa0");
  // what the other side lacks becomes a look-alike
  EXPECT_EQ(WinAnsiString("\xb3\xc4\xc5\xda\xe0\xf2\xf3"), "|-++a><");
  EXPECT_EQ(OEMString("\xc0\xe3\x80\x93\x81"), "AaE\"?");
  // plain ASCII passes unchanged, both ways
  std::string ascii;
  for (int c = 0; c < 128; ++c) ascii += static_cast<char>(c);
  EXPECT_EQ(WinAnsiString(ascii), ascii);
  EXPECT_EQ(OEMString(ascii), ascii);
  // every character with a counterpart survives the round trip
  const std::string all = AllBytes();
  // OEMString then WinAnsiString is applied to every byte. A position whose intermediate byte is
  // still at or above 128 had a real counterpart and must come back unchanged.
  const std::string oemThere = OEMString(all);
  const std::string back = WinAnsiString(oemThere);
  int exact = 0;
  for (int c = 128; c < 256; ++c) {
    // Bytes that became ASCII look-alikes cannot be restored, so they are skipped.
    if (static_cast<unsigned char>(oemThere[c]) >= 128) {
      EXPECT_EQ(static_cast<unsigned char>(back[c]), c);
      ++exact;
    }
  }
  EXPECT_EQ(exact, 54);  // Latin-1 letters and signs code page 437 has, and the f-hook
}

TEST(StringNumbers, Strff) {
  struct Case {
    double x;
    Integer w, d;
    const char* want;
  };
  // A negative decimal count switches to exponent form, with the mantissa filling the width. For
  // 1.5 at width 10 that is a blank for the sign, "1.", three decimals and "E+00". When the
  // exponent would need three digits (1e150, -1e-200), the field is filled with asterisks of the
  // given width. Negative zero prints without a sign.
  const Case cases[] = {
      {3.14159, 8, 2, "    3.14"},
      {2.5, 4, 0, "   3"},  // halves away from zero
      {-2.5, 4, 0, "  -3"},
      {0.125, 0, 2, "0.13"},
      {1.0, 1, 1, "1.0"},  // a field too narrow is widened
      {-0.0, 3, 1, "0.0"},
      {1234.5, 10, -7, "      1235"},
      {1.5, 10, -2, " 1.500E+00"},
      {-1234.5, 12, -2, "-1.23450E+03"},
      {1e-5, 10, -2, " 1.000E-05"},
      {0.0, 10, -2, " 0.000E+00"},
      {1e150, 10, -2, "**********"},
      {-1e-200, 11, -2, "***********"},
      {2.0, 2, -2, " 2.0E+00"},
  };
  for (const auto& c : cases) EXPECT_EQ(strff(c.x, c.w, c.d), c.want) << c.x << " " << c.w;
}

TEST(StringNumbers, FormatData) {
  // FormatData prints in fixed form when that fits the width and shows the value. A value too
  // large (1e9 in 12), too small for the decimals (0.001 with 2), or a decimal count out of range
  // (9 or -1 at width 10) gives exponent form in the same width.
  EXPECT_EQ(FormatData(0, 6, 3), " 0.000");
  EXPECT_EQ(FormatData(1234.5678, 10, 2), "   1234.57");
  EXPECT_EQ(FormatData(-1234.5678, 10, 2), "  -1234.57");
  EXPECT_EQ(FormatData(999999999, 10, 0), " 999999999");
  EXPECT_EQ(FormatData(1e9, 12, 0), " 1.00000E+09");
  EXPECT_EQ(FormatData(0.5, 10, 0), " 5.000E-01");  // below 1 with no decimals
  EXPECT_EQ(FormatData(0.01, 10, 2), "      0.01");
  EXPECT_EQ(FormatData(0.001, 10, 2), " 1.000E-03");
  EXPECT_EQ(FormatData(0.5, 12, 8), "  0.50000000");
  EXPECT_EQ(FormatData(1.5, 12, 8), " 1.50000E+00");
  EXPECT_EQ(FormatData(5, 10, 9), " 5.000E+00");
  EXPECT_EQ(FormatData(5, 10, -1), " 5.000E+00");
}

TEST(StringNumbers, TimeString) {
  const double t = 3725.5;  // 1 h 2 min 5.5 s
  // Modes 0 to 5 select the layout, and any other mode gives an empty string.
  EXPECT_EQ(TimeString(t, 0), "01:02:05.50");
  EXPECT_EQ(TimeString(t, 1), "01:02:05");
  EXPECT_EQ(TimeString(t, 2), " 1h02");
  EXPECT_EQ(TimeString(t, 3), " 1h02'05\"");
  EXPECT_EQ(TimeString(t, 4), "01:02");
  EXPECT_EQ(TimeString(t, 5), " 1:02a");
  EXPECT_EQ(TimeString(t, 6), "");
  EXPECT_EQ(TimeString(t, -1), "");
  // Mode 5 is a 12-hour clock: midnight is 12:00a, noon is 12:00p, and times past a day wrap
  // around.
  EXPECT_EQ(TimeString(0, 5), "12:00a");
  EXPECT_EQ(TimeString(12 * 3600, 5), "12:00p");
  EXPECT_EQ(TimeString(13 * 3600 + 300, 5), " 1:05p");
  EXPECT_EQ(TimeString(25 * 3600, 5), " 1:00a");  // a clock shows no days
  // Negative times clamp to zero. The hundredths are never carried into the next second (59.999
  // shows .99), and the hours are not limited to two digits.
  EXPECT_EQ(TimeString(-7, 0), "00:00:00.00");
  EXPECT_EQ(TimeString(1.29, 0), "00:00:01.29");
  EXPECT_EQ(TimeString(100 * 3600 + 59.999, 0), "100:00:59.99");
  EXPECT_EQ(TimeString(1e300, 1).substr(0, 5), "25000");
}

TEST(StringEncoding, UUEncodeKnownTexts) {
  // "Cat": 01000011 01100001 01110100 -> 010000 110110 000101 110100
  EXPECT_EQ(UUEncodeStr("Cat"), "#0V%T");
  // zero groups are written as "`", the last group is filled with zeros
  EXPECT_EQ(UUEncodeStr(std::string(1, '\0')), "!``");
  // The first character is the byte count plus 32, so the empty input is a lone blank.
  EXPECT_EQ(UUEncodeStr(""), " ");
  // 95 bytes are 760 bits, which make (760+5)/6 = 127 six-bit groups; with the count character
  // that is 128. 95 is the largest count allowed, and 96 gives an empty result.
  EXPECT_EQ(UUEncodeStr(std::string(95, 'x')).size(), 1u + (95 * 8 + 5) / 6);
  EXPECT_EQ(UUEncodeStr(std::string(96, 'x')), "");
}

TEST(StringEncoding, UUDecodeInvertsEncodeForEveryLength) {
  // A fixed seed makes the random inputs the same on every run. Lengths 0 to 95 cover every count
  // the encoder accepts.
  std::mt19937 rng(3);
  for (int n = 0; n < 96; ++n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(rng() & 0xFF);
    const std::string enc = UUEncodeStr(s);
    ASSERT_EQ(enc[0], static_cast<char>(n + 32));
    for (char c : enc.substr(1)) {
      // Because zero groups are written as '`', every data character lies between 33 and 127.
      ASSERT_GT(static_cast<unsigned char>(c), 32);  // printable, no blanks
      ASSERT_LT(static_cast<unsigned char>(c), 128);
    }
    EXPECT_EQ(UUDecodeStr(enc), s) << n;
  }
}

TEST(StringEncoding, UUDecodeOfDamagedText) {
  EXPECT_EQ(UUDecodeStr(""), "");
  // A lone count character yields nothing.
  EXPECT_EQ(UUDecodeStr("#"), "");
  EXPECT_EQ(UUDecodeStr("#0V"), "C");    // ends early: the complete bytes only
  EXPECT_EQ(UUDecodeStr("!0V%T"), "C");  // stops at the announced count
  // The count 5 - 32 is negative, so nothing is decoded.
  EXPECT_EQ(UUDecodeStr("\x05"
                        "abcd"),
            "");  // negative count
  // The count byte announces more than is present. The four data characters hold 24 bits, so three
  // bytes come out.
  EXPECT_EQ(UUDecodeStr("\xff\x01\xfe\x80\x7f").size(), 3u);
}

TEST(StringEncoding, ScrambleTablesArePermutationsFixedBySeed) {
  const std::string all = AllBytes();
  // the tables built at start-up
  const std::string s0 = Scramble(all);
  // Byte 0 maps to itself, and the set size of 256 shows the table is a permutation.
  EXPECT_EQ(s0[0], '\0');
  EXPECT_EQ(std::set<char>(s0.begin(), s0.end()).size(), 256u);
  EXPECT_EQ(DeScramble(s0), all);
  EXPECT_NE(s0, all);

  InitScramble(12345);
  const std::string s1 = Scramble(all);
  EXPECT_EQ(DeScramble(s1), all);
  EXPECT_EQ(std::set<char>(s1.begin(), s1.end()).size(), 256u);
  // pinned (worked out independently of this code): texts scrambled elsewhere
  // with this seed must descramble here
  EXPECT_EQ(Scramble("VRX"), "\x6c\xe0\xd4");
  // A different seed gives different tables, and the same seed rebuilds the same ones.
  InitScramble(12346);
  EXPECT_NE(Scramble(all), s1);
  InitScramble(12345);
  EXPECT_EQ(Scramble(all), s1);
}

TEST(ExtractFromStream, CommandsMoveDataBetweenStreams) {
  std::istringstream src("HEADER;name=Benzene;formula=C6H6;END");
  std::ostringstream dst;
  // Trace: lines starting with ';' are remarks and command names ignore case. find leaves the
  // position at the start of the match, so skip 5 passes "name=" and copyto copies "Benzene" up to
  // ';'. The failed FIND runs the ifnotfound block and skips the iffound one. findhex stops at
  // "formula=", skip $8 (hex) passes it and copy 0x4 takes "C6H6". seek 0 and copy 6 then give
  // "HEADER", and skip -100 stops at the start before copy 1 takes "H".
  const std::vector<std::string> keys = {
      "; pick the name and formula",
      "find name=",
      "iffound",
      "  skip 5",
      "  copyto ;",
      "  newline",
      "endif",
      "FIND mass=",
      "ifnotfound",
      "  write mass unknown",
      "  writehex 0D 0a",
      "endif",
      "iffound",
      "  write never",
      "endif",
      "findhex 66 6F 72",  // "for"
      "skip $8",
      "copy 0x4",
      "seek 0",
      "copy 6",
      "skip -100",
      "copy 1",
  };
  // 0 means the whole script ran without a bad line.
  EXPECT_EQ(ExtractFromStream(src, dst, keys), 0);
  EXPECT_EQ(dst.str(), "Benzene\r\nmass unknown\r\nC6H6HEADERH");
}

TEST(ExtractFromStream, WorksOnHostMemoryStreamsFromTheirPosition) {
  TMemoryStream src, dst;
  const std::string data = "skipme:payload";
  src.Write(data.data(), static_cast<int64_t>(data.size()));
  // Copying starts at the source's current position 7, and the output is appended after the ">"
  // already in the destination.
  src.SetPosition(7);
  dst.Write(">", 1);
  TStringList keys;
  keys.Add("copy 4");
  EXPECT_EQ(ExtractFromStream(src, dst, keys), 0);
  // The source ends at its end even though only four bytes were copied.
  EXPECT_EQ(src.Position(), src.Size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(dst.Memory()), size_t(dst.Size())), ">payl");
}

TEST(ExtractFromStream, BadLinesAreReportedByNumber) {
  struct Case {
    std::vector<std::string> keys;
    Integer result;
    const char* output;
  };
  // The result is the 1-based number of the first bad line, and output written before it stays. A
  // missing endif is reported one past the last line. Lines inside a skipped block are still
  // checked, nothing after stop is read, a count too large for the number type is bad, and a copy
  // longer than the source copies what there is.
  const Case cases[] = {
      {{"write a", "bogus 1", "write b"}, 2, "a"},
      {{"copy"}, 1, ""},
      {{"copy 12x"}, 1, ""},
      {{"copy $"}, 1, ""},
      {{"writehex 0"}, 1, ""},
      {{"writehex zz"}, 1, ""},
      {{"find"}, 1, ""},
      {{"endif"}, 1, ""},
      {{"iffound", "write x"}, 3, ""},
      {{"copy 99999999999999999999"}, 1, ""},
      // a bad line is found even where it would not run
      {{"find zzz", "iffound", "bogus", "endif"}, 3, ""},
      {{"copy 2", "stop", "bogus"}, 0, "ab"},
      {{"copy 100000"}, 0, "abc"},
  };
  for (const auto& c : cases) {
    std::istringstream src("abc");
    std::ostringstream dst;
    EXPECT_EQ(ExtractFromStream(src, dst, c.keys), c.result) << c.keys[0];
    EXPECT_EQ(dst.str(), c.output) << c.keys[0];
  }
}

}  // namespace
}  // namespace vrx::datastruct
