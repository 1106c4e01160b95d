/*
 * Computes the tick layout of an axis scale and provides log, hyperbolic and trigonometric
 * functions that check their input and throw EMathError, along with integer conversion and bit
 * helpers. The real-valued functions compute in long double and round to double once at the end.
 * The bit helpers are pure, and BitReversal reads a 256-entry table built at compile time.
 */
#include "vrx/math/ScaleMath.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace vrx::math {

void CalcScalePars(int32_t intervals, double low, double high, double& first, double& distance,
                   uint16_t& subdivisions) {
  if (high == low) {
    first = low;
    distance = 0;
    subdivisions = 1;
    return;
  }
  // The sign carries the direction of the scale into the distance, so a falling scale gets a
  // negative distance and the walk below runs downward.
  const long double s = high > low ? 1.0L : -1.0L;
  // Splits log10 of the raw step into an integer part k and a fraction f in [0, 1). For example, a
  // range of 0.3 over 10 intervals gives a raw step of 0.03 and t = -1.523; t then becomes -2.523
  // and f becomes 0.477, so k = -2.
  long double t = std::log(std::fabs(static_cast<long double>(high) - low) / intervals) / ln10;
  long double f = t - std::trunc(t);
  if (t < 0 && f != 0) t -= 1;
  if (f < 0) f += 1;
  const long double k = std::trunc(t);
  long double exponent;
  // The fraction picks the mantissa: below lg2 it is 1, below lg5 it is 2, otherwise 5. With f =
  // 0.477 the mantissa is 2, so the distance is about 2 * 10^-2 with 4 subdivisions.
  if (f < lg2) {
    exponent = k;
    subdivisions = 5;
  } else if (f < lg5) {
    exponent = k + lg2;
    subdivisions = 4;
  } else {
    exponent = k + lg5;
    subdivisions = 5;
  }
  const long double d = s * std::exp(ln10 * exponent);
  // Starts one distance short of the multiple nearest low and steps toward low. With low 0, high
  // 30 and 10 intervals, d is about 2, so fst starts at -2 and stops at 0.
  long double fst = (std::trunc(low / d) - 1) * d;
  // A distance below the resolution of `first` would never move it: stop then
  // instead of looping for ever.
  while ((low - fst) * s > 0.001L * std::fabs(d)) {
    const long double next = fst + d;
    if (next == fst || !std::isfinite(next)) break;
    fst = next;
  }
  distance = static_cast<double>(d);
  first = static_cast<double>(fst);
}

double lg(double x) {
  if (x <= 0) throw EMathError("logarithm: invalid argument");
  return static_cast<double>(std::log(static_cast<long double>(x)) / ln10);
}

double ld(double x) {
  if (x <= 0) throw EMathError("logarithm: invalid argument");
  return static_cast<double>(std::log(static_cast<long double>(x)) / ln2);
}

double sinh(double x) {
  const long double ex = std::exp(static_cast<long double>(x));
  return static_cast<double>((ex - 1 / ex) * 0.5L);
}

double cosh(double x) {
  const long double ex = std::exp(static_cast<long double>(x));
  return static_cast<double>((ex + 1 / ex) * 0.5L);
}

double tgh(double x) {
  // This form of tanh never divides infinity by infinity. When exp overflows the result is 1, and
  // when exp underflows to 0 the result is -1.
  return static_cast<double>(1 - 2 / (std::exp(2 * static_cast<long double>(x)) + 1));
}

double tg(double x) {
  const double c = std::cos(x);
  if (c == 0) throw EMathError("tangens overflow");
  return std::sin(x) / c;
}

double cot(double x) {
  const double s = std::sin(x);
  if (s == 0) throw EMathError("cotangens overflow");
  return std::cos(x) / s;
}

namespace {
// NaN fails every comparison, so it is tested first. The bounds are compared as doubles so that
// the cast only sees values in range.
int32_t SaturatedInteger(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Maps bit i to bit 7 - i; for example, 0x01 becomes 0x80 and 0x03 becomes 0xC0.
constexpr std::array<uint8_t, 256> MakeReversalTable() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) {
    int r = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (i & (1 << bit)) r |= 0x80 >> bit;
    t[static_cast<size_t>(i)] = static_cast<uint8_t>(r);
  }
  return t;
}
constexpr std::array<uint8_t, 256> kReversal = MakeReversalTable();
}  // namespace

int32_t IntPos(double x) {
  return SaturatedInteger(std::ceil(x));
}
int32_t IntNeg(double x) {
  return SaturatedInteger(std::floor(x));
}

bool WithinBounds(double x, double b1, double b2) {
  if (b1 > b2) std::swap(b1, b2);
  return b1 <= x && x <= b2;
}

uint16_t GrayCode(uint16_t w) {
  return static_cast<uint16_t>(w ^ (w >> 1));
}
uint8_t BitReversal(uint8_t b) {
  return kReversal[b];
}
int32_t CountBits(uint8_t b) {
  return std::popcount(b);
}
uint8_t DecodeBit(int32_t n) {
  return n >= 0 && n <= 7 ? static_cast<uint8_t>(1u << n) : 0;
}
int32_t DecodeLong(int32_t n) {
  return n >= 0 && n <= 31 ? static_cast<int32_t>(1u << n) : 0;
}

int32_t EncodeLong(int32_t x) {
  uint32_t v = static_cast<uint32_t>(x);
  int32_t count = 0;
  // The cap at 31 ends the loop for x = 0, which has no set bit.
  while ((v & 1u) == 0 && count < 31) {
    ++count;
    v >>= 1;
  }
  return count;
}

void ExChange(void* a, void* b, uint16_t size) {
  // Equal pointers would swap each byte with itself, so that case returns at once.
  if (size == 0 || a == b) return;
  auto* pa = static_cast<unsigned char*>(a);
  auto* pb = static_cast<unsigned char*>(b);
  for (uint16_t i = 0; i < size; ++i) std::swap(pa[i], pb[i]);
}

}  // namespace vrx::math
