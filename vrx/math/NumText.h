// Number text: fixed-width renderings of numbers and scanners that read
// numbers out of text. Stateless; nothing here raises.
//
// Positions in text are 1-based. Every scanner starts at the position it is
// given and leaves it on the first character it did not consume (one past
// the end when the number reached the end of the text). A position below 1
// is taken as 1; a position past the end reads nothing. No scanner or
// formatter reads or writes outside the text, whatever the input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vrx/Export.h"

VRX_API_BEGIN

namespace vrx::math {

// Digit rows used by Hex and Octal.
inline constexpr char HexDigits[] = "0123456789ABCDEF";
inline constexpr char OctalDigits[] = "01234567";

// Fixed rendering with `decimals` >= 0 decimals, right-aligned in `fieldWidth`
// (the field grows when the number needs more room). `decimals` < 0 gives the
// scientific rendering " d.dddE+0000" of width `fieldWidth` (at least 10).
// `decimals` == -2 gives the scientific rendering with a two-digit exponent
// and width `fieldWidth`; a value whose exponent needs three digits becomes a
// row of '*' of that width.
std::string strf(double value, int32_t fieldWidth, int32_t decimals);

// Mantissa between 0.1 and 1 with `sigDigits` digits (2..15) and a signed
// two-digit exponent ("-0.46E-02"), padded with blanks on the left to
// `fieldWidth` (8..40) but never cut. Exponents beyond two digits are written
// in full.
std::string MakeEFormat(double value, int32_t fieldWidth, int32_t sigDigits);

// The magnitude of `value` as exactly `digits` decimal digits (0 counts as 1):
// leading zeros, or only the lowest digits; "-" in front of negative values.
std::string Decimal(int32_t value, uint8_t digits);
// The lowest `digits` digits of the unsigned 32-bit pattern of `value`:
// Hex and Octal show 1..8 digits, Bin 1..32 (the count is clamped).
std::string Hex(int32_t value, uint8_t digits);
std::string Octal(int32_t value, uint8_t digits);
std::string Bin(int32_t value, uint8_t digits);

// Integer scanners: skip blanks (not one in the last position), ScanDecimal
// also takes one sign, then read digits of the base (letters in either case).
// 32-bit arithmetic that wraps on overflow; 0 when there are no digits.
int32_t ScanDecimal(std::string_view text, int32_t& position);
int32_t ScanHex(std::string_view text, int32_t& position);
int32_t ScanOctal(std::string_view text, int32_t& position);
int32_t ScanBin(std::string_view text, int32_t& position);

// Reads a real number: optional blanks and sign, digits, a decimal separator
// (sepMode 1 '.', 2 ',', 3 either, otherwise none), more digits and, when
// `allowExp`, an exponent. Returns 0 with the position on the offending
// character when the text is rejected. Exponent digits beyond a magnitude of
// 4200 are consumed but ignored; the result is clamped to +-1.7E308.
double ScanFPNum(std::string_view text, bool allowExp, int32_t sepMode, int32_t& position);

}  // namespace vrx::math

VRX_API_END
