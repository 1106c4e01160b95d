// The portable reading and writing of the streams' 10-byte extended values,
// for processors whose long double is another format, checked where the
// hardware has the format itself: every pattern reads as the hardware reads
// it, and every value is written as the hardware stores it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "vrx/math/Extended_internal.h"

namespace vrx::math::detail {
namespace {

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384

void Pattern(uint64_t m, int top, unsigned char out[10]) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(m >> (8 * i));
  out[8] = static_cast<unsigned char>(top);
  out[9] = static_cast<unsigned char>(top >> 8);
}

TEST(ExtendedBytes, EveryPatternReadsAsTheHardwareReadsIt) {
  std::mt19937_64 rng(5);
  std::vector<std::pair<uint64_t, int>> cases = {
      {0, 0},
      {0, 0x8000},  // zeros
      {1, 0},
      {uint64_t{1} << 62, 0},  // subnormals
      {uint64_t{1} << 63, 0},  // pseudo-denormal
      {uint64_t{1} << 63, 1},
      {~uint64_t{0}, 0x7FFE},  // smallest normal, largest
      {uint64_t{1} << 63, 0x7FFF},
      {uint64_t{1} << 63, 0xFFFF},  // infinities
      {uint64_t{0xC} << 60, 0x7FFF},
      {1, 0x7FFF},
      {0, 0x7FFF},                  // NaN, pseudo-NaN, pseudo-inf
      {uint64_t{1} << 62, 0x3FFF},  // unnormal
  };
  for (int i = 0; i < 2000; ++i) cases.push_back({rng(), static_cast<int>(rng() & 0xFFFF)});
  for (const auto& [m, top] : cases) {
    unsigned char b[10];
    Pattern(m, top, b);
    long double hw = 0;
    std::memcpy(&hw, b, 10);
    const long double portable = DecodeExtendedPortable(b);
    SCOPED_TRACE(::testing::Message() << std::hex << top << " " << m);
    if (std::isnan(hw)) {
      EXPECT_TRUE(std::isnan(portable));
    } else {
      EXPECT_EQ(portable, hw);
      EXPECT_EQ(std::signbit(portable), std::signbit(hw));
    }
  }
}

TEST(ExtendedBytes, EveryValueIsWrittenAsTheHardwareStoresIt) {
  std::mt19937_64 rng(6);
  std::vector<long double> values = {0.0L,
                                     -0.0L,
                                     1.0L,
                                     -2.5L,
                                     0.1L,
                                     std::numeric_limits<long double>::max(),
                                     std::numeric_limits<long double>::min(),
                                     std::numeric_limits<long double>::denorm_min(),
                                     -std::numeric_limits<long double>::denorm_min() * 12345,
                                     std::numeric_limits<long double>::infinity(),
                                     -std::numeric_limits<long double>::infinity(),
                                     std::numeric_limits<double>::max(),
                                     std::numeric_limits<double>::denorm_min()};
  for (int i = 0; i < 2000; ++i) {
    // Random normal and subnormal values (the leading bit set exactly when
    // the exponent is not zero, as arithmetic leaves them), and random doubles.
    unsigned char b[10];
    const int exponent = i % 5 ? static_cast<int>(rng() % 0x7FFF) : 0;
    const uint64_t m = exponent ? rng() | uint64_t{1} << 63 : rng() >> 1;
    Pattern(m, exponent | (i % 3 ? 0 : 0x8000), b);
    long double v = 0;
    std::memcpy(&v, b, 10);
    if (!std::isnan(v)) values.push_back(v);
    double d;
    const uint64_t bits = rng();
    std::memcpy(&d, &bits, 8);
    if (!std::isnan(d)) values.push_back(d);
  }
  for (long double v : values) {
    unsigned char hw[10] = {}, portable[10] = {};
    std::memcpy(hw, &v, 10);
    EncodeExtendedPortable(v, portable);
    SCOPED_TRACE(::testing::Message() << static_cast<double>(v));
    EXPECT_EQ(std::memcmp(hw, portable, 10), 0);
  }
  unsigned char nan[10];
  EncodeExtendedPortable(std::numeric_limits<long double>::quiet_NaN(), nan);
  EXPECT_TRUE(std::isnan(DecodeExtendedPortable(nan)));
}

#endif

}  // namespace
}  // namespace vrx::math::detail
