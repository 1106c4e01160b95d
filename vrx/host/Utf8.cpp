/*
 * Steps through, measures, cuts and decodes byte strings that mix well-formed UTF-8 with stray
 * bytes of other encodings. Utf8CharLength decides at each position whether a valid sequence
 * starts there, and the other routines build on it: Next, Floor and Prev step by its lengths,
 * Count and IsUtf8 walk with it, and the Cut functions end on a boundary that Floor finds.
 * Utf8Decode maps a stray byte through a code page 1252 table, and Utf8Encode turns a code point
 * back into bytes.
 */
#include "vrx/host/Utf8.h"

#include <cstdint>

namespace vrx {

namespace {

unsigned char Byte(std::string_view s, size_t i) {
  return static_cast<unsigned char>(s[i]);
}

bool Continuation(std::string_view s, size_t i) {
  return i < s.size() && (Byte(s, i) & 0xC0) == 0x80;
}

// Code points of bytes 0x80..0x9F in code page 1252; the five bytes it leaves
// undefined keep their C1 control code points so they still round-trip.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

size_t Utf8LeadLength(unsigned char lead) {
  // C0 and C1 are left out, as are F5 and above; these and the continuation bytes 80..BF all fall
  // through to 1.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

size_t Utf8CharLength(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  const unsigned char b = Byte(s, i);
  const size_t n = Utf8LeadLength(b);
  if (n == 1) return 1;
  // Well-formed sequences only: no overlong forms, no surrogates, nothing
  // above U+10FFFF (the second byte's range carries those rules).
  unsigned char lo = 0x80, hi = 0xBF;
  if (b == 0xE0) lo = 0xA0;
  if (b == 0xED) hi = 0x9F;
  if (b == 0xF0) lo = 0x90;
  if (b == 0xF4) hi = 0x8F;
  // A truncated or malformed sequence counts as one byte: E2 82 at the end of s gives 1, while E2
  // 82 AC gives 3.
  if (i + 1 >= s.size() || Byte(s, i + 1) < lo || Byte(s, i + 1) > hi) return 1;
  for (size_t k = 2; k < n; ++k)
    if (!Continuation(s, i + k)) return 1;
  return n;
}

size_t Utf8Next(std::string_view s, size_t i) {
  if (i >= s.size()) return s.size();
  return i + Utf8CharLength(s, i);
}

size_t Utf8Floor(std::string_view s, size_t i) {
  if (i >= s.size()) return i;
  // A character is at most 4 bytes, so its start lies within 3 bytes back.
  for (size_t back = 1; back <= 3 && back <= i && Continuation(s, i); ++back) {
    size_t start = i - back;
    if (!Continuation(s, start)) {
      // The lead found must announce a sequence reaching i: for "a" E2 82 AC and i = 3 the lead at
      // 1 has length 3 > 2, so 1 is returned; in "a" 80 the byte 80 stands alone and i stays.
      return Utf8CharLength(s, start) > back ? start : i;
    }
  }
  return i;
}

size_t Utf8Prev(std::string_view s, size_t i) {
  if (i == 0) return 0;
  if (i > s.size()) return s.size();
  return Utf8Floor(s, i - 1);
}

bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    // An ASCII byte also has length 1, so only a byte of 0x80 or above with length 1 marks text
    // that is not UTF-8.
    if (Byte(s, i) >= 0x80 && Utf8CharLength(s, i) == 1) return false;
    i += Utf8CharLength(s, i);
  }
  return true;
}

size_t Utf8Count(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i = Utf8Next(s, i)) ++n;
  return n;
}

size_t Utf8CutLength(std::string_view s, size_t maxBytes) {
  if (s.size() <= maxBytes) return s.size();
  // Floor of maxBytes is the start of the character that would cross the limit: "ab€" (5 bytes)
  // with maxBytes 3 gives 2.
  return Utf8Floor(s, maxBytes);
}

std::string Utf8Cut(std::string_view s, size_t maxBytes) {
  return std::string(s.substr(0, Utf8CutLength(s, maxBytes)));
}

char32_t Utf8Decode(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  const unsigned char b = Byte(s, i);
  const size_t n = Utf8CharLength(s, i);
  if (b < 0x80) return b;
  // Stray bytes A0..FF are taken as the code point of the same value.
  if (n == 1) return b < 0xA0 ? kCp1252High[b - 0x80] : b;
  // Keeps the lead's payload bits, 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes; E2 82 AC gives 0x2,
  // then 0x82, then 0x20AC.
  char32_t cp = b & (0xFF >> (n + 1));
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (Byte(s, i + k) & 0x3F);
  return cp;
}

std::string Utf8Encode(char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace vrx
