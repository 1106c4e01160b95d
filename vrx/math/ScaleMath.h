// Scale parameters for axes, checked elementary functions, small helpers on
// reals and bits, and a table of mathematical and machine constants.
// Everything here is stateless.
#pragma once

#include <cstdint>

#include "vrx/Export.h"
#include "vrx/host/SysUtils.h"

VRX_API_BEGIN

namespace vrx::math {

// Mathematical constants, held as extended reals.
inline constexpr long double e = 2.71828182845904523536L;
inline constexpr long double etom1 = 0.36787944117144232160L;  // 1/e
inline constexpr long double lg2 = 0.30102999566398119521L;    // log10 2
inline constexpr long double lg5 = 0.69897000433601880479L;    // log10 5
inline constexpr long double lge = 0.43429448190325182765L;    // log10 e
inline constexpr long double lgPi = 0.49714987269413385435L;   // log10 pi
inline constexpr long double ln10 = 2.30258509299404568402L;
inline constexpr long double ln2 = 0.69314718055994530942L;
inline constexpr long double lnPi = 1.14472988584940017414L;
inline constexpr long double PiH = 1.57079632679489661923L;     // pi/2
inline constexpr long double PiSqr = 9.86960440108935861883L;   // pi^2
inline constexpr long double Pitom1 = 0.31830988618379067154L;  // 1/pi
inline constexpr long double sqrt2 = 1.41421356237309504880L;
inline constexpr long double sqrt2pi = 2.50662827463100050242L;      // sqrt(2 pi)
inline constexpr long double sqrt2pitom1 = 0.39894228040143267794L;  // 1/sqrt(2 pi)
inline constexpr long double GoldenR = 1.61803398874989484820L;

// Machine limits as round decimal figures (MaxDouble is 1.7E308, not the
// exact largest double: it serves as the start value of minimum searches).
inline constexpr long double MinReal = 2.9E-39L;
inline constexpr long double MaxReal = 1.7E38L;
inline constexpr long double MinSingle = 1.5E-45L;
inline constexpr long double MaxSingle = 3.4E38L;
inline constexpr long double MinDouble = 5.0E-324L;
inline constexpr long double MaxDouble = 1.7E308L;
// The smallest positive extended: mantissa 1, exponent 0.
inline constexpr long double MinExtended = 0x1p-16445L;
inline constexpr long double MaxExtended = 1.1E4932L;

// Tick layout of a scale from `low` to `high` with about `intervals`
// intervals: `distance` is m * 10^k (m in 1, 2, 5) carrying the direction of
// the scale, `first` the first multiple of it not more than a thousandth of a
// distance before `low`, `subdivisions` the minor intervals per distance
// (5 for m = 1 and 5, 4 for m = 2). high == low gives distance 0,
// first low, subdivisions 1.
void CalcScalePars(int32_t intervals, double low, double high, double& first, double& distance,
                   uint16_t& subdivisions);

// log10 x and log2 x; raise vrx::EMathError "logarithm: invalid argument"
// for x <= 0.
double lg(double x);
double ld(double x);
double sinh(double x);
double cosh(double x);
double tgh(double x);
// Raise vrx::EMathError "tangens overflow" / "cotangens overflow" when the
// cosine / sine is exactly 0.
double tg(double x);
double cot(double x);

// Ties return a.
inline double Min(double a, double b) {
  return a > b ? b : a;
}
inline double Max(double a, double b) {
  return a < b ? b : a;
}
// +1 for x >= 0 (zero included), -1 otherwise.
inline int32_t Sign(double x) {
  return x >= 0 ? 1 : -1;
}
// Ceiling and floor as Integer; values beyond the Integer range saturate,
// NaN gives 0.
int32_t IntPos(double x);
int32_t IntNeg(double x);
// b1 <= x <= b2 after ordering the bounds.
bool WithinBounds(double x, double b1, double b2);

uint16_t GrayCode(uint16_t w);
uint8_t BitReversal(uint8_t b);
int32_t CountBits(uint8_t b);
// 1 shl n for 0 <= n <= 7 (31 for DecodeLong), else 0.
uint8_t DecodeBit(int32_t n);
int32_t DecodeLong(int32_t n);
// Index of the lowest set bit; 31 when x is 0.
int32_t EncodeLong(int32_t x);
// Swaps `size` bytes between the two areas.
void ExChange(void* a, void* b, uint16_t size);

}  // namespace vrx::math

VRX_API_END
