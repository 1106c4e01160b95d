/*
 * Implements the number formatters and scanners declared in NumText.h. Every rendering starts from
 * snprintf: FixedText prints fixed decimals, and SciText prints a sign column, a mantissa and a
 * four-digit exponent, which strf and MakeEFormat then cut or rearrange. PadLeft widens a result
 * but never shortens it. The integer scanners share ScanInteger and the digit renderers share
 * DigitsOf, both working on unsigned 32-bit patterns. ScanFPNum runs a character state machine,
 * collects the mantissa digits and the exponent, and converts them either with one exact long
 * double multiply or divide, or with strtold_l in the C locale.
 */
#include "vrx/math/NumText.h"

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vrx::math {

namespace {

// A double's exact decimal expansion never needs more digits than this, so
// longer requests are printed this far and filled with zeros.
constexpr int32_t kMaxPrintedDigits = 1100;

// Pads on the left with blanks up to width. A longer text, or a width of zero or below, leaves s
// unchanged, so a field is never truncated.
std::string PadLeft(std::string s, int64_t width) {
  if (width > static_cast<int64_t>(s.size()))
    s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  return s;
}

// Text for values that have no digits: infinities and NaN.
std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

std::string FixedText(double value, int32_t width, int32_t decimals) {
  if (!std::isfinite(value)) return PadLeft(NonFiniteText(value), width);
  if (value == 0) value = 0;  // no sign for negative zero
  int32_t printed = std::min(decimals, kMaxPrintedDigits);
  char small[64];
  int len = std::snprintf(small, sizeof small, "%.*f", printed, value);
  std::string s;
  if (len < static_cast<int>(sizeof small)) {
    s.assign(small, static_cast<size_t>(len));
  } else {
    s.resize(static_cast<size_t>(len) + 1);
    std::snprintf(s.data(), s.size(), "%.*f", printed, value);
    s.resize(static_cast<size_t>(len));
  }
  if (decimals > printed) s.append(static_cast<size_t>(decimals - printed), '0');
  return PadLeft(std::move(s), width);
}

// Sign character (blank or '-'), one digit, '.', width - 9 digits, 'E', the
// exponent's sign and four exponent digits: exactly `width` characters.
// Widths below 10 are taken as 10.
std::string SciText(double value, int32_t width) {
  if (width < 10) width = 10;
  if (!std::isfinite(value)) return PadLeft(NonFiniteText(value), width);
  // Example: -1234.0 at width 12 gives digits 3, "%.3E" prints "1.234E+03", and the result is
  // "-1.234E+0003", exactly twelve characters.
  int32_t digits = width - 9;
  int32_t printed = std::min(digits, kMaxPrintedDigits);
  char small[64];
  const double magnitude = std::fabs(value);
  // The magnitude is printed, and the sign column is filled by hand, so negative values do not
  // shift the mantissa.
  int len = std::snprintf(small, sizeof small, "%.*E", printed, magnitude);
  std::string m;
  if (len < static_cast<int>(sizeof small)) {
    m.assign(small, static_cast<size_t>(len));
  } else {
    m.resize(static_cast<size_t>(len) + 1);
    std::snprintf(m.data(), m.size(), "%.*E", printed, magnitude);
    m.resize(static_cast<size_t>(len));
  }
  // snprintf writes the exponent with its own sign and at least two digits; atoi reads both, and
  // the exponent is rewritten below with four digits.
  size_t epos = m.find('E');
  int exponent = std::atoi(m.c_str() + epos + 1);
  std::string s;
  s.reserve(static_cast<size_t>(width));
  s.push_back(value < 0 ? '-' : ' ');
  s.append(m, 0, epos);
  if (digits > printed) s.append(static_cast<size_t>(digits - printed), '0');
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  s.append(tail);
  return s;
}

// ASCII-only uppercase; every character outside a..z passes through unchanged.
inline char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Start of a scan: positions below 1 count as 1; the result is 0-based.
inline int64_t StartIndex(int32_t position) {
  return position < 1 ? 0 : int64_t{position} - 1;
}

// Turns the 0-based index of the first unconsumed character into the 1-based position that the
// scanners hand back.
inline int32_t EndPosition(int64_t index) {
  return static_cast<int32_t>(index + 1);
}

// The i + 1 < len test stops one short of the end, so the last character is never skipped even
// when it is a blank.
int64_t SkipBlanks(std::string_view text, int64_t i) {
  const int64_t len = static_cast<int64_t>(text.size());
  while (i + 1 < len && text[static_cast<size_t>(i)] == ' ') ++i;
  return i;
}

// Returns -1 when c is not a digit or its value is not below base. For example, 'a' gives 10 in
// base 16 and -1 in base 8.
int DigitValue(char c, int base) {
  c = Upper(c);
  int d;
  if (c >= '0' && c <= '9')
    d = c - '0';
  else if (c >= 'A' && c <= 'F')
    d = c - 'A' + 10;
  else
    return -1;
  return d < base ? d : -1;
}

int32_t ScanInteger(std::string_view text, int32_t& position, int base, bool signAllowed) {
  int64_t i = StartIndex(position);
  const int64_t len = static_cast<int64_t>(text.size());
  if (i >= len) return 0;  // nothing to read; position stays
  i = SkipBlanks(text, i);
  bool negative = false;
  if (signAllowed && i < len) {
    if (text[static_cast<size_t>(i)] == '-') {
      negative = true;
      ++i;
    } else if (text[static_cast<size_t>(i)] == '+') {
      ++i;
    }
  }
  uint32_t result = 0;  // wraps like the 32-bit accumulation it stands for
  while (i < len) {
    int d = DigitValue(text[static_cast<size_t>(i)], base);
    if (d < 0) break;
    // Example in base 10: "4294967297" wraps to 1.
    result = result * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    ++i;
  }
  if (negative) result = 0u - result;
  // Blanks and a sign are consumed even when no digit follows. For example, "  -x" read from
  // position 1 returns 0 with position 4, on the 'x'.
  position = EndPosition(i);
  return static_cast<int32_t>(result);
}

// Writes the lowest n digits of v from the right and leaves '0' where v runs out; higher digits
// are dropped. Every base draws its characters from HexDigits.
std::string DigitsOf(uint32_t v, uint32_t base, int n) {
  std::string s(static_cast<size_t>(n), '0');
  for (int k = n - 1; k >= 0 && v != 0; --k) {
    s[static_cast<size_t>(k)] = HexDigits[v % base];
    v /= base;
  }
  return s;
}

// Indexed by the magnitude of the decimal exponent, 0 to 27.
constexpr long double kPow10[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                  1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
                                  1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// Created once on first use and kept for the life of the program, so the conversion does not
// depend on the locale the process has set.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// The nearest extended value of m * 10^exp10. With m below 2^64 and
// |exp10| <= 27 both factors are exact, so the one multiplication or division
// rounds exactly as a full decimal conversion would.
inline bool FastExtended(uint64_t m, int64_t exp10, long double& r) {
  // Outside the table's range the caller falls back to SlowExtended.
  if (exp10 < -27 || exp10 > 27) return false;
  const long double lm = static_cast<long double>(m);
  r = exp10 >= 0 ? lm * kPow10[exp10] : lm / kPow10[-exp10];
  return true;
}

// Full conversion of the mantissa digits in `mantissa` (separators skipped)
// times 10^exp10.
long double SlowExtended(std::string_view mantissa, int64_t exp10) {
  // Separators are dropped from the digits, so exp10 must already account for the fraction digits.
  // Example: "12,5" with exp10 -1 becomes "125E-1".
  std::string t;
  t.reserve(mantissa.size() + 24);
  for (char c : mantissa)
    if (c >= '0' && c <= '9') t.push_back(c);
  t += 'E';
  t += std::to_string(exp10);
  return strtold_l(t.c_str(), nullptr, CLocale());
}

}  // namespace

std::string strf(double value, int32_t fieldWidth, int32_t decimals) {
  // Only -2 takes the two-digit exponent path; every other negative value gets SciText's
  // four-digit exponent.
  if (decimals != -2) {
    if (decimals >= 0) return FixedText(value, fieldWidth, decimals);
    return SciText(value, fieldWidth);
  }
  // Non-finite values are handled here, because the exponent cut below would remove part of their
  // text.
  if (!std::isfinite(value)) return PadLeft(NonFiniteText(value), fieldWidth);
  // Printed two characters wider, so that deleting two exponent digits leaves fieldWidth. SciText
  // raises widths below 10 to 10, so any fieldWidth below 8 yields 8 characters. Example: 12.5 at
  // width 10 prints " 1.250E+0001", which becomes " 1.250E+01".
  std::string s = SciText(value, fieldWidth + 2);
  // Two places behind the 'E' stand four exponent digits.
  size_t p = s.size() - 4;
  bool twoDigits = s[p] == '0' && s[p + 1] == '0';
  s.erase(p, 2);
  // An exponent of 100 or more leaves a nonzero digit in the erased pair, so the whole field
  // becomes '*'.
  if (!twoDigits) std::fill(s.begin(), s.end(), '*');
  return s;
}

std::string MakeEFormat(double value, int32_t fieldWidth, int32_t sigDigits) {
  const int32_t nd = std::clamp(sigDigits, 2, 15);
  const int32_t fw = std::clamp(fieldWidth, 8, 40);
  if (!std::isfinite(value)) return PadLeft(NonFiniteText(value), fw);
  // At width nd + 8, SciText puts the leading digit at s[1], the nd - 1 fraction digits at s[3..nd
  // + 1], 'E' at s[nd + 2] and the exponent sign at s[nd + 3].
  const std::string s = SciText(value, nd + 8);
  std::string r;
  r.reserve(static_cast<size_t>(nd) + 8);
  r.push_back(s[0]);
  r += "0.";
  r.push_back(s[1]);
  // Takes the fraction digits together with the 'E' in one piece.
  r.append(s, 3, static_cast<size_t>(nd));
  // The full exponent, so that values beyond 1E99 keep a true text.
  int32_t e = std::atoi(s.c_str() + nd + 4);
  if (s[static_cast<size_t>(nd) + 3] == '-') e = -e;
  // Moving the point one place left, from d.ddd to 0.dddd, raises the exponent by one; zero keeps
  // exponent 0. Example: -0.0046 with 2 digits prints "-4.6E-0003", which becomes "-0.46E" with e
  // = -2 and finally "-0.46E-02".
  if (value != 0) ++e;
  char tail[16];
  std::snprintf(tail, sizeof tail, "%c%02d", e < 0 ? '-' : '+', std::abs(e));
  r += tail;
  return PadLeft(std::move(r), fw);
}

std::string Decimal(int32_t value, uint8_t digits) {
  int n = digits == 0 ? 1 : digits;
  // Negating in 64 bits keeps INT32_MIN representable. Example: Decimal(-42, 4) gives "-0042", and
  // Decimal(12345, 3) gives "345".
  uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(int64_t{value})
                                 : static_cast<uint64_t>(value);
  std::string s(static_cast<size_t>(n), '0');
  for (int k = n - 1; k >= 0 && magnitude != 0; --k) {
    s[static_cast<size_t>(k)] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  if (value < 0) s.insert(s.begin(), '-');
  return s;
}

std::string Hex(int32_t value, uint8_t digits) {
  // The cast takes a negative value as its two's-complement pattern, so Hex(-1, 4) gives "FFFF".
  return DigitsOf(static_cast<uint32_t>(value), 16, std::clamp<int>(digits, 1, 8));
}

std::string Octal(int32_t value, uint8_t digits) {
  // Eight octal digits cover only the lowest 24 bits of the pattern.
  return DigitsOf(static_cast<uint32_t>(value), 8, std::clamp<int>(digits, 1, 8));
}

std::string Bin(int32_t value, uint8_t digits) {
  return DigitsOf(static_cast<uint32_t>(value), 2, std::clamp<int>(digits, 1, 32));
}

// Only the decimal scanner accepts a sign.
int32_t ScanDecimal(std::string_view text, int32_t& position) {
  return ScanInteger(text, position, 10, true);
}
int32_t ScanHex(std::string_view text, int32_t& position) {
  return ScanInteger(text, position, 16, false);
}
int32_t ScanOctal(std::string_view text, int32_t& position) {
  return ScanInteger(text, position, 8, false);
}
int32_t ScanBin(std::string_view text, int32_t& position) {
  return ScanInteger(text, position, 2, false);
}

double ScanFPNum(std::string_view text, bool allowExp, int32_t sepMode, int32_t& position) {
  const int64_t len = static_cast<int64_t>(text.size());
  int64_t i = StartIndex(position);
  // The states are: 1 before the number (blanks allowed), 2 after the sign, 3 integer digits, 4
  // just after the separator, 5 fraction digits, 6 after the exponent mark, 7 after the exponent
  // sign and 8 exponent digits. State 9 accepts and -1 rejects.
  int state = 1;
  bool negative = false, expNegative = false;
  uint64_t m = 0;              // the first 19 significant mantissa digits
  int64_t significant = 0;     // significant mantissa digits seen
  int64_t dropped = 0;         // of these, digits beyond the 19 kept in m
  int64_t fractionDigits = 0;  // mantissa digits behind the separator
  int64_t mantBegin = -1, mantEnd = -1;
  int64_t x = 0;     // exponent digits read so far (saturated)
  int64_t kept = 0;  // the exponent as far as it is kept in the number
  bool expCut = false;
  while (state != -1 && state != 9) {
    // Past the end the scan sees 'Z', which belongs to no class. The end of the text therefore
    // finishes an accepted number or rejects an unfinished one, like any other foreign character.
    const char c = i < len ? Upper(text[static_cast<size_t>(i)]) : 'Z';
    ++i;
    const bool sep = (c == '.' && (sepMode == 1 || sepMode == 3)) ||
                     (c == ',' && (sepMode == 2 || sepMode == 3));
    const bool digit = c >= '0' && c <= '9';
    const bool expMark = c == 'E' && allowExp;
    const bool sign = c == '-' || c == '+';
    switch (state) {
      case 1:
        if (sep)
          state = 4;
        else if (digit)
          state = 3;
        else if (sign)
          state = 2;
        else if (c == ' ')
          state = 1;
        else
          state = -1;
        if (state == 2) negative = c == '-';
        break;
      case 2:
        state = sep ? 4 : digit ? 3 : -1;
        break;
      case 3:
        state = sep ? 4 : digit ? 3 : expMark ? 6 : 9;
        break;
      case 4:
      case 5:
        // Only one separator is taken; a second one in states 4 and 5 rejects the number.
        state = sep ? -1 : digit ? 5 : expMark ? 6 : 9;
        break;
      case 6:
        state = sep ? -1 : digit ? 8 : sign ? 7 : -1;
        if (state == 7) expNegative = c == '-';
        break;
      case 7:
        state = sep ? -1 : digit ? 8 : -1;
        break;
      case 8:
        // A separator after exponent digits ends the number instead of rejecting it.
        state = sep ? 9 : digit ? 8 : 9;
        break;
    }
    if (!digit) continue;
    if (state == 3 || state == 5) {
      // The span from the first mantissa digit to one past the last includes any separator;
      // SlowExtended strips it.
      if (mantBegin < 0) mantBegin = i - 1;
      mantEnd = i;
      if (state == 5) ++fractionDigits;
      // Leading zeros count toward fractionDigits but not toward m. Example: "0.00125" gives m =
      // 125 and fractionDigits 5, so exp10 = -5.
      if (significant == 0 && c == '0') continue;  // leading zero
      // Nineteen decimal digits always fit in 64 bits. Further digits are only counted, and they
      // force the full conversion.
      if (significant < 19)
        m = m * 10 + static_cast<uint64_t>(c - '0');
      else
        ++dropped;
      ++significant;
    } else if (state == 8) {
      // Saturating at 10^9 keeps x * 10 from overflowing. Example: in "1E50000", x passes 4200 at
      // 5000, so kept stays 500.
      x = std::min<int64_t>(x * 10 + (c - '0'), 1000000000);
      // Beyond 4200 further exponent digits are read but no longer kept.
      if (x > 4200) expCut = true;
      if (!expCut) kept = x;
    }
  }
  // The loop has moved one past the character that ended or rejected the number; stepping back
  // puts the position on that character. A position past the end therefore comes back unchanged.
  --i;
  position = EndPosition(i);
  if (state != 9) return 0;
  const int64_t exp10 = (expNegative ? -kept : kept) - fractionDigits;
  long double r = 0;
  // The one-step long double path is used only when all significant digits are held in m and the
  // exponent lies within plus or minus 27. An all-zero mantissa stays 0 whatever its exponent.
  if (m != 0 && (dropped != 0 || !FastExtended(m, exp10 + dropped, r)))
    r = SlowExtended(
        text.substr(static_cast<size_t>(mantBegin), static_cast<size_t>(mantEnd - mantBegin)),
        exp10);
  if (negative) r = -r;
  // Overflow, including an infinite long double, is clamped rather than passed on.
  constexpr double kMax = 1.7E308;
  if (r > kMax) return kMax;
  if (r < -kMax) return -kMax;
  return static_cast<double>(r);
}

}  // namespace vrx::math
