/*
 * Checks by table how numbers become fixed-width text and how text becomes numbers again. Each
 * result is compared exactly, and the inputs are streamed when a case fails. The scanners take a
 * one-based position by reference and leave it one past the last character they used. The last
 * test joins both directions by writing random doubles with strf and scanning them back.
 */
#include "vrx/math/NumText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace vrx::math;

namespace {

// Decimals of -2 select scientific notation with a two-digit exponent and width - 7 mantissa
// decimals. Other negatives select a four-digit exponent with width - 9 decimals, and zero or more
// selects fixed notation. For example, 1234.5 in width 9 with -2 gives " 1.23E+03".
struct StrfCase {
  double value;
  int32_t width, decimals;
  const char* text;
};

TEST(Strf, FixedAndScientificRenderings) {
  // A three-digit exponent cannot fit the two-digit form, so 1e150 and -1e-150 fill the whole
  // field with asterisks.
  const StrfCase cases[] = {
      {1234.5, 9, -2, " 1.23E+03"},
      {1e150, 9, -2, "*********"},
      {-1e-150, 11, -2, "***********"},
      {0, 9, -2, " 0.00E+00"},
      {-0.5, 10, -2, "-5.000E-01"},
      {1234.5, 11, -1, " 1.23E+0003"},
      {9.9999, 10, -1, " 1.0E+0001"},  // rounding carries into the exponent
      {-0.001234, 12, -1, "-1.234E-0003"},
      {0, 10, -1, " 0.0E+0000"},
      {-0.0, 10, -1, " 0.0E+0000"},
      {1e300, 12, -7, " 1.000E+0300"},  // any negative count but -2 is scientific
      {5, 3, -1, " 5.0E+0000"},         // widths below 10 count as 10
      {3.14159, 8, 2, "    3.14"},
      {-1.5, 6, 3, "-1.500"},
      {123456.0, 3, 0, "123456"},  // the field grows
      {0.25, 1, 4, "0.2500"},
      {-0.0, 4, 1, " 0.0"},
      {1e-5, 0, 3, "0.000"},
      {42, 5, 0, "   42"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(strf(c.value, c.width, c.decimals), c.text)
        << c.value << " " << c.width << " " << c.decimals;
}

TEST(Strf, LongRequestsKeepExactLengths) {
  // Far more decimals than a double has: the digits run out into zeros.
  const std::string fixed = strf(0.5, 0, 1500);
  // 1502 is "0." plus the 1500 requested decimals; width 0 pads nothing.
  EXPECT_EQ(fixed.size(), 1502u);
  EXPECT_EQ(fixed.substr(0, 4), "0.50");
  EXPECT_EQ(fixed.find_first_not_of('0', 3), std::string::npos);
  const std::string sci = strf(-2.0, 2000, -1);
  // Width 2000 in the four-digit form leaves 2000 - 9 = 1991 mantissa decimals after "-2.".
  EXPECT_EQ(sci.size(), 2000u);
  EXPECT_EQ(sci.substr(0, 4), "-2.0");
  EXPECT_EQ(sci.substr(sci.size() - 6), "E+0000");
}

TEST(Strf, NonFiniteValuesStayReadable) {
  EXPECT_EQ(strf(std::numeric_limits<double>::infinity(), 6, 2), "   INF");
  EXPECT_EQ(strf(-std::numeric_limits<double>::infinity(), 12, -1), "        -INF");
  EXPECT_EQ(strf(std::nan(""), 5, -2), "  NAN");
}

struct EFormatCase {
  double value;
  int32_t width, digits;
  std::string text;
};

TEST(MakeEFormat, MantissaBelowOneAndTwoDigitExponent) {
  // The mantissa is written as 0.d...d, so 1234.5 becomes 0.123E+04. Blanks pad on the left up to
  // the width, but the text is never cut: -0.00456 in width 8 keeps all 9 of its characters.
  const EFormatCase cases[] = {
      {1234.5, 12, 3, "   0.123E+04"},
      {-0.00456, 8, 2, "-0.46E-02"},
      {0, 10, 3, " 0.000E+00"},
      {0, 12, 3, "   0.000E+00"},
      {1.0, 4, 1, " 0.10E+01"},  // digits clamp to 2, width to 8
      {0.1, 40, 2, std::string(31, ' ') + " 0.10E+00"},
      {9.96, 8, 2, " 0.10E+02"},                            // rounding carries into the exponent
      {1e-9, 60, 4, std::string(29, ' ') + " 0.1000E-08"},  // width clamps to 40
      {1e150, 8, 3, " 0.100E+151"},  // the full exponent, not its last two digits
      {-2.5e-120, 8, 2, "-0.25E-119"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MakeEFormat(c.value, c.width, c.digits), c.text)
        << c.value << " " << c.width << " " << c.digits;
}

TEST(MakeEFormat, PadsButNeverCuts) {
  const std::string s = MakeEFormat(M_PI, 8, 15);
  EXPECT_EQ(s, " 0.314159265358979E+01");
  EXPECT_EQ(MakeEFormat(M_PI, 8, 40), s);  // 15 digits at most
}

TEST(IntegerText, DigitsCountsAndWrapping) {
  // The count is digits only and the sign comes on top. Surplus digits are dropped from the left,
  // so 123456 with a count of 3 gives 456.
  EXPECT_EQ(Decimal(-42, 5), "-00042");
  EXPECT_EQ(Decimal(123456, 3), "456");
  EXPECT_EQ(Decimal(7, 0), "7");
  EXPECT_EQ(Decimal(0, 3), "000");
  EXPECT_EQ(Decimal(INT32_MIN, 10), "-2147483648");
  EXPECT_EQ(Decimal(INT32_MAX, 12), "002147483647");
  // The other bases show the 32-bit pattern, so -1 is all ones. A count of 0 still gives one
  // digit, and Hex stops at eight digits however many are asked for.
  EXPECT_EQ(Hex(-1, 4), "FFFF");
  EXPECT_EQ(Hex(255, 0), "F");
  EXPECT_EQ(Hex(0x1234ABCD, 20), "1234ABCD");
  EXPECT_EQ(Hex(INT32_MIN, 8), "80000000");
  EXPECT_EQ(Octal(8, 3), "010");
  EXPECT_EQ(Octal(-1, 11), "77777777");  // eight digits at most: the lowest 24 bits
  EXPECT_EQ(Bin(5, 40), std::string(29, '0') + "101");
  EXPECT_EQ(Bin(6, 2), "10");
  EXPECT_EQ(Bin(-1, 0), "1");
}

struct IntScanCase {
  // One pointer type fits all four scanners, so a single table covers them.
  int32_t (*scan)(std::string_view, int32_t&);
  const char* text;
  int32_t start, result, end;
};

TEST(IntegerScanners, ResultAndPosition) {
  // "  1aG" skips two blanks, reads 1a = 26 and stops on G at 5. "abc" reads nothing and stays at
  // 1, while "-" passes its sign to reach 2.
  const IntScanCase cases[] = {
      {ScanHex, "  1aG", 1, 26, 5},
      {ScanDecimal, " -17x", 1, -17, 5},
      {ScanDecimal, "+8", 1, 8, 3},
      {ScanDecimal, "12 34", 3, 34, 6},
      {ScanDecimal, "  ", 1, 0, 2},  // a blank in the last position is not skipped
      {ScanDecimal, "abc", 1, 0, 1},
      {ScanDecimal, "", 1, 0, 1},
      {ScanDecimal, "5", 9, 0, 9},    // past the end: nothing read
      {ScanDecimal, "42", 0, 42, 3},  // below 1 counts as 1
      {ScanDecimal, "42", -7, 42, 3},
      {ScanDecimal, "4294967297", 1, 1, 11},  // 32-bit wrap
      {ScanDecimal, "-2147483648", 1, INT32_MIN, 12},
      {ScanDecimal, "-", 1, 0, 2},
      {ScanHex, "fFz", 1, 255, 3},
      {ScanHex, "-1", 1, 0, 1},  // no sign for the other bases
      {ScanOctal, "778", 1, 63, 3},
      {ScanBin, " 1012", 1, 5, 5},
  };
  for (const auto& c : cases) {
    int32_t p = c.start;
    EXPECT_EQ(c.scan(c.text, p), c.result) << c.text;
    EXPECT_EQ(p, c.end) << c.text;
  }
}

struct FPCase {
  // As the rows show, sepMode 1 accepts '.', 2 accepts ',', 3 accepts either and 0 accepts none.
  const char* text;
  bool allowExp;
  int32_t sepMode, start;
  double result;
  int32_t end;
};

TEST(ScanFPNum, StateTable) {
  // Results above 1.7E308 in size clamp to plus or minus 1.7E308, and exponents far below the
  // range give 0. Malformed text such as "1.2.3" returns 0 yet still moves past what was scanned.
  // Unlike the integer scanners, a string of only blanks is passed whole: "   " ends at 4.
  const FPCase cases[] = {
      {"3,25 kg", true, 2, 1, 3.25, 5},
      {"3,25 kg", true, 1, 1, 3, 2},
      {"3.25", true, 3, 1, 3.25, 5},
      {"3,25", true, 3, 1, 3.25, 5},
      {"3.25", true, 0, 1, 3, 2},  // no separator at all
      {"1.5e3", false, 1, 1, 1.5, 4},
      {"1.5e3", true, 1, 1, 1500, 6},
      {"1.2.3", true, 1, 1, 0, 4},
      {"1E+", true, 1, 1, 0, 4},
      {"1E5000", true, 1, 1, 1.7E308, 7},
      {"-1E5000", true, 1, 1, -1.7E308, 8},
      {"1E-5000", true, 1, 1, 0, 8},
      {"1E4200", true, 1, 1, 1.7E308, 7},
      {"2E-0301", true, 1, 1, 2E-301, 8},
      {"1E-4201", true, 1, 1, 0, 8},  // read as 1E-420
      {"9E+307x", true, 1, 1, 9E307, 7},
      {"1.8E308", true, 1, 1, 1.7E308, 8},  // clamped to the largest double figure
      {"  -.5", true, 1, 1, -0.5, 6},
      {".", true, 1, 1, 0, 2},
      {"-.", true, 1, 1, 0, 3},
      {"7.", true, 1, 1, 7, 3},
      {"7.E2", true, 1, 1, 700, 5},
      {"+ 1", true, 1, 1, 0, 2},  // no blank after the sign
      {"12-3", true, 1, 1, 12, 3},
      {"12 3", true, 1, 1, 12, 3},
      {"1E2.5", true, 1, 1, 100, 4},  // a separator ends the exponent
      {"1E.5", true, 1, 1, 0, 3},
      {"E5", true, 1, 1, 0, 1},
      {"abc", true, 1, 1, 0, 1},
      {"", true, 1, 1, 0, 1},
      {"   ", true, 1, 1, 0, 4},
      {"12", true, 1, 5, 0, 5},   // past the end
      {"12", true, 1, 0, 12, 3},  // below 1 counts as 1
      {"x 6.25", true, 1, 2, 6.25, 7},
      {"00000000000000000000000012.5", true, 1, 1, 12.5, 29},
      {"123456789012345678901234567890", true, 1, 1, 1.2345678901234568e29, 31},
      {"0.000000000000000000000000000000000001", true, 1, 1, 1e-36, 39},
      {"1e00000000000000000000000000003", true, 1, 1, 1000, 32},
  };
  for (const auto& c : cases) {
    int32_t p = c.start;
    EXPECT_EQ(ScanFPNum(c.text, c.allowExp, c.sepMode, p), c.result) << '"' << c.text << '"';
    EXPECT_EQ(p, c.end) << '"' << c.text << '"';
  }
}

TEST(ScanFPNum, ReadsBackWhatStrfWrites) {
  std::mt19937_64 rng(12345);
  std::uniform_int_distribution<uint64_t> bits;
  int checked = 0;
  while (checked < 20000) {
    uint64_t b = bits(rng);
    double v;
    // Raw 64-bit patterns reach every exponent, subnormals included; memcpy reinterprets the bits
    // without breaking aliasing rules.
    std::memcpy(&v, &b, sizeof v);
    // Larger values would scan back clamped to 1.7E308.
    if (!std::isfinite(v) || std::fabs(v) > 1.7E308) continue;
    // 17 significant digits identify every double.
    const std::string s = strf(v, 26, -1);
    int32_t p = 1;
    ASSERT_EQ(ScanFPNum(s, true, 1, p), v) << s;
    // 27 is one past the 26-character field, so all of it was consumed.
    ASSERT_EQ(p, 27);
    ++checked;
  }
  std::uniform_real_distribution<double> u(-1e6, 1e6);
  for (int k = 0; k < 2000; ++k) {
    const double v = u(rng);
    // Six fixed decimals round by at most 5e-7, the tolerance used below.
    const std::string s = strf(v, 12, 6);
    int32_t p = 1;
    const double back = ScanFPNum(s, false, 1, p);
    EXPECT_NEAR(back, v, 5e-7) << s;
    EXPECT_EQ(p, static_cast<int32_t>(s.size()) + 1);
  }
}

}  // namespace
