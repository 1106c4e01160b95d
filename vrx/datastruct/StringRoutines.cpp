/*
 * Pads, trims, searches, converts and formats 8-bit texts, encodes short texts and runs the
 * extraction command language declared in the header. Most functions are pure and work on a copy
 * of their argument. Shared state lives in two function-local static tables. The code-page tables
 * are built once on first use. The substitution tables are built from a fixed seed on first use
 * and rebuilt in place by InitScramble, so DeScramble only inverts Scramble under the same seed.
 * strff picks FixedText or ScientificText, and FormatData picks a strff mode from the size of the
 * value.
 */
#include "vrx/datastruct/StringRoutines.h"

#include <sstream>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <iterator>
#include <ostream>
#include <utility>

namespace vrx::datastruct {

namespace {

// Negative counts become 0, so the padding functions give "" for any n <= 0.
size_t Count(Integer n) {
  return n > 0 ? static_cast<size_t>(n) : 0;
}

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

}  // namespace

// ---- padding and trimming ---------------------------------------------------

std::string LeftString(const std::string& s, Integer n) {
  // For example, "abc" with n = 5 gives "abc  " and with n = 2 gives "ab".
  const size_t w = Count(n);
  if (s.size() >= w) return s.substr(0, w);
  return s + std::string(w - s.size(), ' ');
}

std::string RightString(const std::string& s, Integer n) {
  const size_t w = Count(n);
  if (s.size() >= w) return s.substr(0, w);
  return std::string(w - s.size(), ' ') + s;
}

std::string CenterString(const std::string& s, Integer n) {
  const size_t w = Count(n);
  if (s.size() >= w) return s.substr(0, w);
  // The smaller half goes left: "ab" in 5 gives left = 3 / 2 = 1 and right = 2, so " ab  ".
  const size_t left = (w - s.size()) / 2;
  return std::string(left, ' ') + s + std::string(w - s.size() - left, ' ');
}

std::string StripLTBlanks(const std::string& s) {
  // Only character 32 is stripped; tabs stay. A text of blanks only has no first non-blank and
  // gives "".
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

std::string AbbrevString(const std::string& s, Integer n) {
  const size_t w = Count(n);
  if (s.size() <= w) return s;
  // below two characters even ".." does not fit; cut it rather than overrun
  if (w < 2) return std::string(w, '.');
  // For example, "abcdef" with n = 4 keeps two characters and gives "ab..".
  return s.substr(0, w - 2) + "..";
}

std::string MultiChar(char c, Integer n) {
  // Because of the clamp, n <= 0 still gives one copy of c, never an empty text.
  return std::string(std::clamp(n, 1, 255), c);
}

std::string EnsureTrailingChar(char c, const std::string& s) {
  if (s.empty() || s.back() == c) return s;
  return s + c;
}

std::string EnsureTrailingBkSlash(const std::string& s) {
  return EnsureTrailingChar('\\', s);
}

// ---- searching and replacing ----------------------------------------------

Integer NumberedPos(const std::string& sub, const std::string& s, Integer start, Integer n) {
  // Each search restarts one character after the previous hit, so overlapping hits count: "aa" in
  // "aaa" with n = 2 hits at 0 and then at 1, and returns 2. A start beyond the end of s returns
  // 0.
  if (n < 1 || sub.empty()) return 0;
  size_t from = start < 1 ? 0 : static_cast<size_t>(start) - 1;
  for (;;) {
    if (from > s.size()) return 0;
    const size_t hit = s.find(sub, from);
    if (hit == std::string::npos) return 0;
    if (--n == 0) return static_cast<Integer>(hit + 1);
    from = hit + 1;
  }
}

std::string ReplaceCharInString(const std::string& s, char oldChar, char newChar) {
  std::string r = s;
  std::replace(r.begin(), r.end(), oldChar, newChar);
  return r;
}

// The search runs over s, never over the result, so a newStr that contains oldStr cannot loop. "a"
// by "aa" in "aa" gives "aaaa". Hits do not overlap: "aa" by "b" in "aaa" gives "ba".
std::string ReplaceStringInString(const std::string& s, const std::string& oldStr,
                                  const std::string& newStr) {
  if (oldStr.empty()) return s;
  std::string r;
  r.reserve(s.size());
  size_t from = 0;
  for (;;) {
    const size_t hit = s.find(oldStr, from);
    if (hit == std::string::npos) break;
    r.append(s, from, hit - from);
    r += newStr;
    from = hit + oldStr.size();
  }
  r.append(s, from, std::string::npos);
  return r;
}

std::string RemoveCharInString(const std::string& s, char c) {
  std::string r = s;
  r.erase(std::remove(r.begin(), r.end(), c), r.end());
  return r;
}

std::string RemoveControlChars(const std::string& s) {
  std::string r = s;
  // The test casts to unsigned char, so bytes 128..255 are kept even though a signed char holds
  // them as negative values.
  r.erase(std::remove_if(r.begin(), r.end(),
                         [](char ch) { return static_cast<unsigned char>(ch) < 32; }),
          r.end());
  return r;
}

Integer CountCharInString(char c, const std::string& s, bool MatchCase) {
  if (MatchCase) return static_cast<Integer>(std::count(s.begin(), s.end(), c));
  // Only a..z fold to upper case; bytes above 127 must match exactly.
  const char u = UpperAscii(c);
  return static_cast<Integer>(
      std::count_if(s.begin(), s.end(), [u](char ch) { return UpperAscii(ch) == u; }));
}

bool TestAllChar(const std::string& s, char c) {
  // The empty check comes first because std::all_of is true for an empty range.
  return !s.empty() && std::all_of(s.begin(), s.end(), [c](char ch) { return ch == c; });
}

// ---- conversions ------------------------------------------------------------

std::string BoolToStr(bool b, Integer Mode) {
  switch (Mode) {
    case 1:
      return b ? "T" : "F";
    case 2:
      return b ? ".T." : ".F.";
    case 3:
      return b ? "1" : "0";
    case 4:
      return b ? "-1" : "0";
    case 5:
      return b ? "FF" : "00";
    default:
      return b ? "TRUE" : "FALSE";
  }
}

std::string ExpandDiphtongs(const std::string& s) {
  std::string r;
  // The reserve is only a growth estimate; every replacement appends at most two characters.
  r.reserve(s.size() + s.size() / 4);
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case 228:
        r += "ae";
        break;
      case 246:
        r += "oe";
        break;
      case 252:
        r += "ue";
        break;
      case 223:
        r += "ss";
        break;
      case 181:
        r += 'u';
        break;
      case 196:
      case 214:
      case 220: {
        r += c == 196 ? 'A' : c == 214 ? 'O' : 'U';
        // Only ASCII a..z after the capital give a lower-case e. A capital at the end of s, or one
        // followed by any other byte, gives "E".
        const bool lowerNext = i + 1 < s.size() && s[i + 1] >= 'a' && s[i + 1] <= 'z';
        r += lowerNext ? 'e' : 'E';
        break;
      }
      default:
        r += static_cast<char>(c);
    }
  }
  return r;
}

// ---- code pages ---------------------------------------------------------------

namespace {

// Unicode code points of code page 437, bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Unicode code points of Windows-1252, bytes 0x80..0x9F (0 = unassigned);
// 0xA0..0xFF equal their code points.
constexpr std::array<char16_t, 32> kCp1252Ctl = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes below 0x80 and from 0xA0 up are their own code point. The 32 bytes in between come from
// the table, where 0 marks an unassigned byte.
char16_t Cp1252ToUnicode(unsigned b) {
  if (b < 0x80 || b >= 0xA0) return static_cast<char16_t>(b);
  return kCp1252Ctl[b - 0x80];
}

// The nearest plain character for code points a code page lacks.
constexpr std::pair<char16_t, char> kBestFit[] = {
    {0x2502, '|'}, {0x2551, '|'},  {0x2500, '-'},  {0x2550, '-'},  {0x2591, '#'}, {0x2592, '#'},
    {0x2593, '#'}, {0x2588, '#'},  {0x2584, '#'},  {0x258C, '#'},  {0x2590, '#'}, {0x2580, '#'},
    {0x25A0, '#'}, {0x03B1, 'a'},  {0x0393, 'G'},  {0x03C0, 'p'},  {0x03A3, 'S'}, {0x03C3, 's'},
    {0x03C4, 't'}, {0x03A6, 'F'},  {0x0398, 'T'},  {0x03A9, 'O'},  {0x03B4, 'd'}, {0x221E, '8'},
    {0x03C6, 'f'}, {0x03B5, 'e'},  {0x2229, 'n'},  {0x2261, '='},  {0x2265, '>'}, {0x2264, '<'},
    {0x2320, '('}, {0x2321, ')'},  {0x2248, '~'},  {0x221A, 'v'},  {0x207F, 'n'}, {0x20A7, 'P'},
    {0x20AC, 'E'}, {0x201A, ','},  {0x201E, '"'},  {0x201C, '"'},  {0x201D, '"'}, {0x00A8, '"'},
    {0x2026, '.'}, {0x2020, '+'},  {0x2021, '+'},  {0x02C6, '^'},  {0x2030, '%'}, {0x2039, '<'},
    {0x203A, '>'}, {0x2018, '\''}, {0x2019, '\''}, {0x00B4, '\''}, {0x2013, '-'}, {0x2014, '-'},
    {0x00AF, '-'}, {0x00AD, '-'},  {0x02DC, '~'},  {0x2122, 'T'},  {0x00A6, '|'}, {0x00A9, 'c'},
    {0x00AE, 'r'}, {0x00B3, '3'},  {0x00B9, '1'},  {0x00B8, ','},  {0x00D7, 'x'}, {0x0160, 'S'},
    {0x0161, 's'}, {0x017D, 'Z'},  {0x017E, 'z'},  {0x0152, 'O'},  {0x0153, 'o'}, {0x0178, 'Y'},
    {0x00DD, 'Y'}, {0x00FD, 'y'},  {0x00C0, 'A'},  {0x00C1, 'A'},  {0x00C2, 'A'}, {0x00C3, 'A'},
    {0x00C8, 'E'}, {0x00CA, 'E'},  {0x00CB, 'E'},  {0x00CC, 'I'},  {0x00CD, 'I'}, {0x00CE, 'I'},
    {0x00CF, 'I'}, {0x00D0, 'D'},  {0x00D2, 'O'},  {0x00D3, 'O'},  {0x00D4, 'O'}, {0x00D5, 'O'},
    {0x00D8, 'O'}, {0x00D9, 'U'},  {0x00DA, 'U'},  {0x00DB, 'U'},  {0x00DE, 'p'}, {0x00FE, 'p'},
    {0x00E3, 'a'}, {0x00F0, 'd'},  {0x00F5, 'o'},  {0x00F8, 'o'}};

// Linear search of the pairs first. Then any unlisted code point in the 0x2500..0x257F range gives
// '+', and everything else gives '?'. Every result is ASCII.
char BestFit(char16_t u) {
  for (const auto& [from, to] : kBestFit)
    if (from == u) return to;
  if (u >= 0x2500 && u <= 0x257F) return '+';  // box corners and junctions
  return '?';
}

// The low 128 bytes map to themselves in both directions. For each high byte, the other code page
// is searched for the same code point, and the lowest matching byte wins. Without a match the byte
// gets the best-fit ASCII character, and an unassigned Windows-1252 byte gets '?'. Such bytes land
// in the ASCII range, so those conversions cannot be reversed.
struct CodePageTables {
  std::array<unsigned char, 256> oemToAnsi{};
  std::array<unsigned char, 256> ansiToOem{};
  CodePageTables() {
    for (unsigned b = 0; b < 128; ++b) oemToAnsi[b] = ansiToOem[b] = static_cast<unsigned char>(b);
    for (unsigned b = 0x80; b < 0x100; ++b) {
      // code page 437 -> Windows-1252
      const char16_t u = kCp437High[b - 0x80];
      int to = -1;
      for (unsigned a = 0x80; a < 0x100 && to < 0; ++a)
        if (Cp1252ToUnicode(a) == u) to = static_cast<int>(a);
      oemToAnsi[b] = static_cast<unsigned char>(to >= 0 ? to : BestFit(u));
      // Windows-1252 -> code page 437
      const char16_t v = Cp1252ToUnicode(b);
      to = -1;
      for (unsigned o = 0; o < 128 && to < 0 && v != 0; ++o)
        if (kCp437High[o] == v) to = static_cast<int>(o + 0x80);
      ansiToOem[b] = static_cast<unsigned char>(to >= 0 ? to : v == 0 ? '?' : BestFit(v));
    }
  }
};

// Built on the first call; C++11 makes this static initialization happen once, even with
// concurrent first calls.
const CodePageTables& CodePages() {
  static const CodePageTables tables;
  return tables;
}

// The byte is cast to unsigned char to index the table. The text keeps its length.
std::string MapBytes(const std::string& s, const std::array<unsigned char, 256>& map) {
  std::string r = s;
  for (char& c : r) c = static_cast<char>(map[static_cast<unsigned char>(c)]);
  return r;
}

}  // namespace

std::string WinAnsiString(const std::string& s) {
  return MapBytes(s, CodePages().oemToAnsi);
}
std::string OEMString(const std::string& s) {
  return MapBytes(s, CodePages().ansiToOem);
}

// ---- number text ---------------------------------------------------------------

// Number text of our own, enough for strff and FormatData.
namespace detail {
namespace {

// Pads only; a text already wider than w is returned whole.
std::string PadLeft(std::string s, size_t w) {
  if (s.size() < w) s.insert(0, w - s.size(), ' ');
  return s;
}

std::string NonFinite(double x) {
  if (std::isnan(x)) return "NAN";
  return x < 0 ? "-INF" : "+INF";
}

// True when x lies exactly halfway between two numbers of d decimals: then
// 2 * 10^d * x is an odd integer, i.e. x = odd * 2^-(d+1) * 5^-d.
bool IsDecimalTie(double x, int d) {
  // frexp gives f in [0.5, 1). Then m = f * 2^53 is an exact integer with x = m * 2^e after e -=
  // 53. Stripping the t trailing zero bits leaves x = odd * 2^(e+t), a tie exactly when e + t =
  // -(d+1). For example, 0.25 = 1 * 2^-2 is a tie for d = 1, and 2.5 = 5 * 2^-1 is a tie for d =
  // 0. m is at least 2^52 because x != 0, so the loop ends.
  if (x == 0 || !std::isfinite(x)) return false;
  int e = 0;
  const double f = std::frexp(std::fabs(x), &e);
  auto m = static_cast<uint64_t>(std::ldexp(f, 53));
  e -= 53;
  int t = 0;
  while ((m & 1) == 0) {
    m >>= 1;
    ++t;
  }
  return t + e + d + 1 == 0;
}

// Fixed-point text, halves rounded away from zero, right-aligned in Width.
std::string FixedText(double x, int Width, int Decimals) {
  if (!std::isfinite(x)) return PadLeft(NonFinite(x), static_cast<size_t>(Width));
  if (x == 0) x = 0;  // no "-0"
  // printf rounds the exact binary value and may round a tie to even (2.5 with 0 decimals to "2").
  // Moving a tie one ulp away from zero makes it round outward, so 2.5 gives "3".
  if (IsDecimalTie(x, Decimals)) x = std::nextafter(x, x < 0 ? -INFINITY : INFINITY);
  // The first call only measures; the second writes into a string of exactly that length.
  const int n = std::snprintf(nullptr, 0, "%*.*f", Width, Decimals, x);
  std::string s(static_cast<size_t>(n), '\0');
  std::snprintf(s.data(), s.size() + 1, "%*.*f", Width, Decimals, x);
  return s;
}

// Scientific text with a sign column, one leading digit and a four-digit
// exponent, as many mantissa digits as Width allows (1..16), right-aligned.
std::string ScientificText(double x, int Width) {
  if (!std::isfinite(x)) return PadLeft(NonFinite(x), static_cast<size_t>(Width));
  // The text has a sign column, the leading digit, a point, the decimals and six exponent
  // characters, so digits + 9 = Width when no clamp applies. For example, Width 14 gives 5
  // decimals: " 1.23450E+0004".
  const int digits = std::clamp(Width - 9, 1, 16);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits, std::fabs(x));
  std::string mant(buf);
  const size_t e = mant.find('e');
  // The sign is written separately, so printf formats fabs(x). Its exponent is read back and
  // rewritten as a sign and four digits.
  const int exponent = std::atoi(mant.c_str() + e + 1);
  mant.resize(e);
  char ebuf[16];
  std::snprintf(ebuf, sizeof ebuf, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return PadLeft((x < 0 ? "-" : " ") + mant + ebuf, static_cast<size_t>(Width));
}

}  // namespace
}  // namespace detail

std::string strff(double x, Integer Width, Integer Decimals) {
  const int w = std::clamp(Width, 0, 255);
  // Any Decimals other than -2 gives fixed text; negative values clamp to 0.
  if (Decimals != -2) return detail::FixedText(x, w, std::clamp(Decimals, 0, 255));
  // Formatting two characters wider and then removing the two leading exponent digits gives width
  // w. 12345 with w = 12 goes " 1.23450E+0004" to " 1.23450E+04". Below w = 8 the mantissa keeps
  // one decimal and the text is wider than w.
  std::string s = detail::ScientificText(x, w + 2);
  const size_t e = s.find('E');
  // Only NAN, -INF and +INF lack an 'E'. They are trimmed and padded to w.
  if (e == std::string::npos) return detail::PadLeft(StripLTBlanks(s), static_cast<size_t>(w));
  const bool fits = s[e + 2] == '0' && s[e + 3] == '0';
  s.erase(e + 2, 2);
  if (!fits) std::fill(s.begin(), s.end(), '*');
  return s;
}

std::string FormatData(double x, Integer Width, Integer Decimals) {
  static constexpr double kUpper[9] = {999999999, 9999999.9, 999999.99, 99999.999, 9999.9999,
                                       999.99999, 99.999999, 9.9999999, 0.99999999};
  static constexpr double kLower[9] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8};
  if (Decimals >= 0 && Decimals <= 8) {
    const double a = std::fabs(x);
    // kLower[d] and kUpper[d] bound the values printed with d decimals. With Decimals = 2, 123.4
    // gives fixed "123.40", while 0.005, being below 0.01, gives scientific text.
    if (x == 0 || (a >= kLower[Decimals] && a <= kUpper[Decimals]))
      return strff(x, Width, Decimals);
  }
  return strff(x, Width, -2);
}

std::string TimeString(double Seconds, Integer Format) {
  // beyond this the hundredths are lost in the double anyway
  constexpr double kMaxSeconds = 9.0e15;
  // This test also turns NaN into 0, because every comparison with NaN is false.
  if (!(Seconds > 0)) Seconds = 0;
  Seconds = std::min(Seconds, kMaxSeconds);
  const auto h = static_cast<int64_t>(Seconds / 3600);
  const double rest = Seconds - 3600.0 * static_cast<double>(h);
  // Minutes and seconds are clamped to 0..59 so that floating rounding cannot yield 60. Hours are
  // not limited to 24 except in format 5. For example, 3725.5 s gives h = 1, rest = 125.5, m = 2,
  // s = 5 and c = 50, and format 0 gives "01:02:05.50".
  const auto m = std::clamp<int64_t>(static_cast<int64_t>(rest / 60), 0, 59);
  const auto s = std::clamp<int64_t>(static_cast<int64_t>(rest - 60.0 * m), 0, 59);
  // a hair added so that 1.29 s does not show as 1.28 s
  const auto c = std::clamp<int64_t>(
      static_cast<int64_t>((Seconds - std::floor(Seconds)) * 100 + 1e-7), 0, 99);
  char buf[96];
  const auto H = static_cast<long long>(h), M = static_cast<long long>(m),
             S = static_cast<long long>(s), C = static_cast<long long>(c);
  switch (Format) {
    case 0:
      std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%02lld", H, M, S, C);
      break;
    case 1:
      std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", H, M, S);
      break;
    case 2:
      std::snprintf(buf, sizeof buf, "%2lldh%02lld", H, M);
      break;
    case 3:
      std::snprintf(buf, sizeof buf, "%2lldh%02lld'%02lld\"", H, M, S);
      break;
    case 4:
      std::snprintf(buf, sizeof buf, "%02lld:%02lld", H, M);
      break;
    case 5: {
      // a clock: whole days are dropped before the twelve-hour rule
      const long long h24 = H % 24;
      // Hour 0 becomes 12, hours 13..23 lose 12, and 'a' is used below 12. For example, 47100 s
      // gives h24 = 13 and " 1:05p".
      const long long h12 = h24 == 0 ? 12 : h24 > 12 ? h24 - 12 : h24;
      std::snprintf(buf, sizeof buf, "%2lld:%02lld%c", h12, M, h24 < 12 ? 'a' : 'p');
      break;
    }
    default:
      return "";
  }
  return buf;
}

// ---- encoding ---------------------------------------------------------------

std::string UUEncodeStr(const std::string& s) {
  // The length character is size + 32, so only lengths up to 95 stay below 128.
  if (s.size() >= 96) return "";
  std::string r(1, static_cast<char>(s.size() + 32));
  uint32_t acc = 0;
  int bits = 0;
  // The bits are kept in an accumulator: every byte adds 8 bits and every full 6-bit group is
  // emitted. Leftover bits are emitted zero-padded at the end. "A" (01000001) gives the groups
  // 010000 and 010000, and with length character '!' the result is "!00".
  auto put = [&r](uint32_t v) { r += v == 0 ? '`' : static_cast<char>(v + 32); };
  for (char ch : s) {
    acc = (acc << 8) | static_cast<unsigned char>(ch);
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      put((acc >> bits) & 63);
    }
    acc &= (1u << bits) - 1;
  }
  if (bits > 0) put((acc << (6 - bits)) & 63);
  return r;
}

std::string UUDecodeStr(const std::string& s) {
  if (s.size() < 2) return "";
  // The first character holds the count. A value of 32 or less gives "".
  const int n = static_cast<unsigned char>(s[0]) - 32;
  std::string r;
  if (n <= 0) return r;
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 1; i < s.size() && static_cast<int>(r.size()) < n; ++i) {
    // '`' decodes as 0, the inverse of put above. Every full 8 bits give a byte, so "!00" yields
    // 0x41 "A". The loop stops once n bytes exist, so the padding bits are dropped.
    const unsigned code = s[i] == '`' ? 32u : static_cast<unsigned char>(s[i]);
    acc = (acc << 6) | ((code - 32u) & 63u);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      r += static_cast<char>((acc >> bits) & 0xFF);
      acc &= (1u << bits) - 1;
    }
  }
  return r;
}

namespace {

// forward and inverse are permutations of 0..255, with inverse[forward[i]] == i.
struct ScrambleTables {
  std::array<unsigned char, 256> forward{};
  std::array<unsigned char, 256> inverse{};
};

// A 64-bit mixing generator: fixed arithmetic, so every machine and run
// draws the same sequence from one seed.
class ScrambleRandom {
 public:
  explicit ScrambleRandom(uint32_t seed) : state_(seed) {}
  uint64_t Next() {
    // All the arithmetic is unsigned 64-bit with wrap-around, so the sequence depends only on the
    // seed.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

 private:
  uint64_t state_;
};

constexpr Integer kDefaultScrambleSeed = 0x5652583F;

void BuildScramble(ScrambleTables& t, Integer seed) {
  ScrambleRandom rng(static_cast<uint32_t>(seed));
  std::array<bool, 256> used{};
  // Byte 0 stays 0 in both directions, so zero bytes survive scrambling.
  t.forward[0] = t.inverse[0] = 0;
  for (unsigned i = 1; i < 256; ++i) {
    unsigned r = 0;
    do {
      // Draws 1..255 and draws again while the value is taken. The last entries need more draws on
      // average, but there are only 255 entries. Every call fills all entries, so rebuilding in
      // place leaves nothing from the old seed.
      r = 1 + static_cast<unsigned>(rng.Next() % 255);
    } while (used[r]);
    used[r] = true;
    t.forward[i] = static_cast<unsigned char>(r);
    t.inverse[r] = static_cast<unsigned char>(i);
  }
}

ScrambleTables& Scrambler() {
  // The first call builds the tables from the default seed. The tables are returned by mutable
  // reference so that InitScramble can rebuild them in place.
  static ScrambleTables tables = [] {
    ScrambleTables t;
    BuildScramble(t, kDefaultScrambleSeed);
    return t;
  }();
  return tables;
}

}  // namespace

void InitScramble(Integer Seed) {
  // Calling Scrambler() first runs the default build, which BuildScramble then overwrites.
  BuildScramble(Scrambler(), Seed);
}
std::string Scramble(const std::string& s) {
  return MapBytes(s, Scrambler().forward);
}
std::string DeScramble(const std::string& s) {
  return MapBytes(s, Scrambler().inverse);
}

// ---- extraction by commands -------------------------------------------------

namespace {

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decimal or hexadecimal ("$2A", "0x2A") with an optional sign.
bool ParseNumber(const std::string& text, int64_t& v) {
  // Trims blanks, tabs and CR. A sign comes first, then an optional "$" or "0x"/"0X" prefix.
  // Digits must follow, so "-", "$" and "0x" alone fail. A lone "0" stays decimal.
  std::string s = Trim(text);
  bool neg = false;
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  constexpr int64_t kLimit = int64_t{1} << 56;  // far beyond any stream offset
  v = 0;
  for (; i < s.size(); ++i) {
    const int d = HexDigit(s[i]);
    if (d < 0 || d >= base) return false;
    v = v * base + d;
    // The check after each digit keeps v at or below 2^56. The next step then reaches at most 2^56
    // * 16 + 15, far inside int64_t.
    if (v > kLimit) return false;
  }
  if (neg) v = -v;
  return true;
}

bool ParseHexBytes(const std::string& text, std::string& out) {
  out.clear();
  int hi = -1;
  for (char c : text) {
    // Blanks, tabs and CR are skipped anywhere, so digits pair across them: "0 D0A" gives 0D 0A.
    // An odd digit count or no bytes at all fails.
    if (c == ' ' || c == '\t' || c == '\r') continue;
    const int d = HexDigit(c);
    if (d < 0) return false;
    if (hi < 0) {
      hi = d;
    } else {
      out += static_cast<char>(hi * 16 + d);
      hi = -1;
    }
  }
  return hi < 0 && !out.empty();
}

}  // namespace

Integer ExtractFromStream(std::istream& Source, std::ostream& Dest,
                          const std::vector<std::string>& Keys) {
  // Reads all of Source into memory; positions index this string and are clamped to its size.
  const std::string data((std::istreambuf_iterator<char>(Source)),
                         std::istreambuf_iterator<char>());
  const auto size = static_cast<int64_t>(data.size());
  int64_t pos = 0;
  bool found = false;
  bool active = true;
  std::vector<bool> outer;  // activity of the enclosing blocks
  // Capping the line count keeps both the line numbers and lines + 1 within Integer.
  const size_t lines = std::min<size_t>(Keys.size(), 0x7FFFFFFE);
  for (size_t li = 0; li < lines; ++li) {
    const auto lineNo = static_cast<Integer>(li + 1);
    std::string line = Keys[li];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t a = line.find_first_not_of(" \t");
    if (a == std::string::npos || line[a] == ';') continue;
    size_t b = line.find_first_of(" \t", a);
    if (b == std::string::npos) b = line.size();
    std::string cmd = line.substr(a, b - a);
    std::transform(cmd.begin(), cmd.end(), cmd.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
    // the argument: everything after the blanks that follow the command
    const size_t argStart = line.find_first_not_of(" \t", b);
    const std::string arg = argStart == std::string::npos ? "" : line.substr(argStart);

    if (cmd == "iffound" || cmd == "ifnotfound") {
      outer.push_back(active);
      // Each block saves the state of its enclosing block. A block nested in an inactive one stays
      // inactive whatever found says. found starts false and changes only on find and findhex.
      active = active && (found == (cmd == "iffound"));
      continue;
    }
    if (cmd == "endif") {
      if (outer.empty()) return lineNo;
      active = outer.back();
      outer.pop_back();
      continue;
    }

    int64_t num = 0;
    std::string bytes;
    if (cmd == "seek" || cmd == "skip" || cmd == "copy") {
      if (!ParseNumber(arg, num)) return lineNo;
    } else if (cmd == "find" || cmd == "copyto") {
      bytes = arg;
      if (bytes.empty()) return lineNo;
    } else if (cmd == "findhex" || cmd == "writehex") {
      if (!ParseHexBytes(arg, bytes)) return lineNo;
    } else if (cmd == "write") {
      bytes = arg;
    } else if (cmd != "newline" && cmd != "stop") {
      // Arguments are checked before the activity test below, so a bad line inside a skipped block
      // still stops the run with its number.
      return lineNo;
    }
    if (!active) continue;

    if (cmd == "seek") {
      // Offsets are clamped to 0..size, so a later find or copy never starts outside the data.
      pos = std::clamp<int64_t>(num, 0, size);
    } else if (cmd == "skip") {
      pos = std::clamp<int64_t>(pos + num, 0, size);
    } else if (cmd == "find" || cmd == "findhex") {
      const size_t hit = data.find(bytes, static_cast<size_t>(pos));
      found = hit != std::string::npos;
      // A failed find clears the flag but leaves pos where it was.
      if (found) pos = static_cast<int64_t>(hit);
    } else if (cmd == "copy") {
      // A negative count copies nothing; a count past the end copies up to the end.
      const int64_t n = std::clamp<int64_t>(num, 0, size - pos);
      Dest.write(data.data() + pos, static_cast<std::streamsize>(n));
      pos += n;
    } else if (cmd == "copyto") {
      size_t hit = data.find(bytes, static_cast<size_t>(pos));
      // Without a hit, copyto copies the rest of the data and pos moves to the end.
      if (hit == std::string::npos) hit = data.size();
      Dest.write(data.data() + pos, static_cast<std::streamsize>(hit - static_cast<size_t>(pos)));
      pos = static_cast<int64_t>(hit);
    } else if (cmd == "write" || cmd == "writehex") {
      Dest.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else if (cmd == "newline") {
      Dest.write("\r\n", 2);
    } else if (cmd == "stop") {
      // stop returns 0 at once, even when blocks are still open.
      return 0;
    }
  }
  // Reached only after all lines ran; the output already written stays in Dest.
  if (!outer.empty()) return static_cast<Integer>(lines + 1);
  return 0;
}

Integer ExtractFromStream(TMemoryStream& Source, TMemoryStream& Dest, const TStringList& Keys) {
  // Only the bytes from the current position to the end are copied. Source then moves to its end
  // before the commands run.
  int64_t at = Source.Position();
  int64_t size = Source.Size();
  std::string bytes;
  if (at < size)
    bytes.assign(reinterpret_cast<const char*>(Source.Memory()) + at, size_t(size - at));
  Source.SetPosition(size);
  std::istringstream in(bytes);
  std::ostringstream out;
  std::vector<std::string> keys;
  for (int32_t i = 0; i < Keys.Count(); ++i) keys.push_back(Keys.Strings(i));
  Integer result = ExtractFromStream(in, out, keys);
  const std::string written = out.str();
  // The output is collected in a string stream and written to Dest in one call after the run, also
  // when a line number is returned. Nothing is written when it is empty.
  if (!written.empty()) Dest.Write(written.data(), static_cast<int64_t>(written.size()));
  return result;
}

}  // namespace vrx::datastruct
