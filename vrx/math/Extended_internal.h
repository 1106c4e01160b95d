// The 10-byte x87 extended format of the binary matrix streams (64-bit
// significand with its leading bit, 15-bit exponent biased by 16383, sign;
// little-endian), made from and read into the host's long double whatever
// its own format. Where long double is that format the bytes are copied.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vrx::math::detail {

constexpr int kExtendedBias = 16383;

// Bytes of v, rounded to a 64-bit significand to nearest.
inline void EncodeExtendedPortable(long double v, unsigned char out[10]) {
  uint64_t m = 0;
  int exponent = 0;  // biased
  const long double a = std::fabs(v);
  if (std::isnan(v)) {
    m = uint64_t{0xC} << 60;
    exponent = 0x7FFF;
  } else if (std::isinf(v)) {
    m = uint64_t{1} << 63;
    exponent = 0x7FFF;
  } else if (a != 0) {
    int e = 0;
    std::frexp(a, &e);  // a = f 2^e, 1/2 <= f < 1
    exponent = e - 1 + kExtendedBias;
    // The significand as an integer at the format's scale, subnormal below
    // the smallest exponent.
    const int scale = exponent > 0 ? 63 - (e - 1) : kExtendedBias - 1 + 63;
    if (exponent <= 0) exponent = 0;
    const long double s = std::nearbyint(std::ldexp(a, scale));
    if (s >= 0x1p64L) {  // rounded up to the next power of two
      m = uint64_t{1} << 63;
      ++exponent;
    } else {
      m = static_cast<uint64_t>(s);
      if (exponent == 0 && (m >> 63)) exponent = 1;  // rounded up to the smallest normal
    }
    if (exponent >= 0x7FFF) {
      m = uint64_t{1} << 63;
      exponent = 0x7FFF;
    }
  }
  const uint16_t top = static_cast<uint16_t>(exponent | (std::signbit(v) ? 0x8000 : 0));
  for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(m >> (8 * i));
  out[8] = static_cast<unsigned char>(top);
  out[9] = static_cast<unsigned char>(top >> 8);
}

// The value of any 10 bytes; patterns the x87 unit refuses (an exponent
// without the leading bit) read as NaN, as they compute there.
inline long double DecodeExtendedPortable(const unsigned char in[10]) {
  uint64_t m = 0;
  for (int i = 0; i < 8; ++i) m |= uint64_t{in[i]} << (8 * i);
  const int top = in[8] | (in[9] << 8);
  const int exponent = top & 0x7FFF;
  const bool negative = (top & 0x8000) != 0;
  long double v;
  if (exponent == 0x7FFF)
    v = m == uint64_t{1} << 63 ? std::numeric_limits<long double>::infinity()
                               : std::numeric_limits<long double>::quiet_NaN();
  else if (exponent != 0 && !(m >> 63))
    v = std::numeric_limits<long double>::quiet_NaN();
  else
    v = std::ldexp(static_cast<long double>(m), (exponent ? exponent : 1) - kExtendedBias - 63);
  return negative ? -v : v;
}

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
inline void EncodeExtended(long double v, unsigned char out[10]) {
  std::memcpy(out, &v, 10);
}
inline long double DecodeExtended(const unsigned char in[10]) {
  long double v = 0;
  std::memcpy(&v, in, 10);
  return v;
}
#else
inline void EncodeExtended(long double v, unsigned char out[10]) {
  EncodeExtendedPortable(v, out);
}
inline long double DecodeExtended(const unsigned char in[10]) {
  return DecodeExtendedPortable(in);
}
#endif

}  // namespace vrx::math::detail
