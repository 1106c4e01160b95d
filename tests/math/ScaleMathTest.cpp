/*
 * Tests the routine that picks tick positions for an axis, the logarithm, tangent and hyperbolic
 * helpers with the EMathError messages they throw, small real and bit helpers, byte exchange and
 * the long double constants. Tick results are compared relative to the tick distance. Function
 * values are checked against their std counterparts, and constants through identities they must
 * satisfy.
 */
#include "vrx/math/ScaleMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vrx::math;

namespace {

struct ScaleCase {
  int32_t intervals;
  double low, high, first, distance;
  uint16_t subdivisions;
};

TEST(CalcScalePars, TickLayouts) {
  // The distance is the largest of 1, 2 or 5 times a power of ten not above span / intervals,
  // signed like high - low. Subdivisions are 5 after a 1 or 5 and 4 after a 2. For 0.3..7.1 in 10
  // intervals, 0.68 becomes 0.5 with first tick 0.5; an empty span gives distance 0 and one
  // subdivision.
  const ScaleCase cases[] = {
      {10, 0.3, 7.1, 0.5, 0.5, 5},      {4, 10, 0, 10, -2, 4},  // descending scale
      {5, -3.7, 1.3, -3, 1, 5},         {5, 2, 2, 2, 0, 1},
      {10, 0, 100, 0, 10, 5},           {3, 0, 1, 0, 0.2, 4},
      {10, 1e-9, 4e-9, 1e-9, 2e-10, 4}, {8, -1000, -100, -1000, 100, 5},
      {5, 1e6, -1e6, 1e6, -2e5, 4},
  };
  for (const auto& c : cases) {
    double first = -99, distance = -99;
    // Sentinels show any output the routine leaves unwritten.
    uint16_t sub = 99;
    CalcScalePars(c.intervals, c.low, c.high, first, distance, sub);
    EXPECT_NEAR(distance, c.distance, 1e-12 * std::fabs(c.distance)) << c.low << ".." << c.high;
    // The 1e-300 keeps the tolerance above zero when the distance is 0.
    EXPECT_NEAR(first, c.first, 1e-9 * std::fabs(c.distance) + 1e-300) << c.low << ".." << c.high;
    EXPECT_EQ(sub, c.subdivisions) << c.low << ".." << c.high;
  }
}

TEST(CalcScalePars, FirstTickIsNotBeforeLow) {
  // The first tick lies within a thousandth of a distance before low, and one
  // distance earlier would be further away.
  for (double low : {-7.3, -0.01, 0.0, 0.123, 55.5, 1e5}) {
    for (double span : {0.7, 3.0, 13.0, 1e4}) {
      double first, distance;
      uint16_t sub;
      CalcScalePars(7, low, low + span, first, distance, sub);
      EXPECT_LE(low - first, 0.001 * distance) << low << " " << span;
      EXPECT_GT(low - (first - distance), 0.001 * distance) << low << " " << span;
      EXPECT_NEAR(std::remainder(first, distance), 0, 1e-9 * distance) << low << " " << span;
    }
  }
}

TEST(CalcScalePars, ReturnsWhereTheDistanceCannotMoveTheTick) {
  // A span at the resolution of the bounds: adding the distance to a tick
  // near low changes nothing, which must not keep the routine busy.
  const double low = 1e20, high = std::nextafter(1e20, 2e20);
  double first, distance;
  uint16_t sub;
  CalcScalePars(10, low, high, first, distance, sub);
  EXPECT_GT(distance, 0);
  CalcScalePars(0, 0, 1, first, distance, sub);  // caller's fault, but it returns
}

TEST(ElementaryFunctions, ValuesAndErrors) {
  EXPECT_DOUBLE_EQ(ld(8), 3);
  EXPECT_DOUBLE_EQ(lg(1000), 3);
  EXPECT_DOUBLE_EQ(lg(0.01), -2);
  // lg and ld take logarithms to base 10 and 2; zero and negative arguments throw with one shared
  // message.
  for (double x : {0.0, -1.0}) {
    for (auto f : {lg, ld}) {
      try {
        f(x);
        ADD_FAILURE() << "no error for " << x;
      } catch (const vrx::EMathError& err) {
        EXPECT_STREQ(err.what(), "logarithm: invalid argument");
      }
    }
  }
  try {
    cot(0);
    ADD_FAILURE() << "no error for cot(0)";
  } catch (const vrx::EMathError& err) {
    EXPECT_STREQ(err.what(), "cotangens overflow");
  }
  EXPECT_DOUBLE_EQ(tg(0.5), std::tan(0.5));
  EXPECT_DOUBLE_EQ(cot(0.5), 1 / std::tan(0.5));
  EXPECT_NO_THROW(tg(static_cast<double>(PiH)));  // cos is tiny there, not zero
  for (double x : {-3.0, -0.5, 0.0, 0.25, 2.0, 20.0}) {
    EXPECT_NEAR(vrx::math::sinh(x), std::sinh(x), 1e-14 * std::cosh(x)) << x;
    EXPECT_NEAR(vrx::math::cosh(x), std::cosh(x), 1e-14 * std::cosh(x)) << x;
    EXPECT_NEAR(tgh(x), std::tanh(x), 1e-15) << x;
  }
  EXPECT_EQ(tgh(1000), 1);
}

TEST(Helpers, RealsAndBits) {
  // Sign treats 0 as positive. IntPos truncates toward zero and IntNeg rounds down, both
  // saturating and mapping NaN to 0. WithinBounds is inclusive and accepts its bounds in either
  // order.
  EXPECT_EQ(Sign(0), 1);
  EXPECT_EQ(Sign(-1e-300), -1);
  EXPECT_EQ(IntPos(-2.5), -2);
  EXPECT_EQ(IntNeg(-2.5), -3);
  EXPECT_EQ(IntPos(3), 3);
  EXPECT_EQ(IntNeg(3), 3);
  EXPECT_EQ(IntPos(1e12), INT32_MAX);
  EXPECT_EQ(IntNeg(std::nan("")), 0);
  EXPECT_EQ(Min(2, 1), 1);
  EXPECT_EQ(Max(1, 2), 2);
  EXPECT_TRUE(std::signbit(Min(-0.0, 0.0)));  // ties return a
  EXPECT_FALSE(std::signbit(Max(0.0, -0.0)));
  EXPECT_TRUE(WithinBounds(5, 10, 0));
  EXPECT_TRUE(WithinBounds(10, 0, 10));
  EXPECT_TRUE(WithinBounds(0, 0, 10));
  EXPECT_FALSE(WithinBounds(10.5, 10, 0));
  // GrayCode is n xor (n >> 1) in 16 bits: 0xFFFF gives 0xFFFF xor 0x7FFF = 0x8000.
  EXPECT_EQ(GrayCode(2), 3);
  EXPECT_EQ(GrayCode(0x8000), 0xC000);
  EXPECT_EQ(GrayCode(0xFFFF), 0x8000);
  // EncodeLong gives the index of the lowest set bit, or 31 when none is set, which is why -1
  // yields 0. DecodeBit and DecodeLong turn an index back into one bit and give 0 for indexes out
  // of range, such as 8 or 32.
  EXPECT_EQ(EncodeLong(0), 31);
  EXPECT_EQ(EncodeLong(8), 3);
  EXPECT_EQ(EncodeLong(INT32_MIN), 31);
  EXPECT_EQ(EncodeLong(-1), 0);
  EXPECT_EQ(DecodeBit(8), 0);
  EXPECT_EQ(DecodeBit(7), 128);
  EXPECT_EQ(DecodeBit(-1), 0);
  EXPECT_EQ(DecodeLong(31), INT32_MIN);
  EXPECT_EQ(DecodeLong(32), 0);
  EXPECT_EQ(BitReversal(1), 128);
  EXPECT_EQ(BitReversal(2), 64);
  EXPECT_EQ(BitReversal(128), 1);
  EXPECT_EQ(BitReversal(0x0F), 0xF0);
  // 0xA3 is 10100011; read backwards it is 11000101, which is 0xC5.
  EXPECT_EQ(BitReversal(0xA3), 0xC5);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(BitReversal(BitReversal(static_cast<uint8_t>(b))), b);
  EXPECT_EQ(CountBits(0), 0);
  EXPECT_EQ(CountBits(0xFF), 8);
  EXPECT_EQ(CountBits(0x51), 3);
}

TEST(Helpers, ExChangeSwapsBytes) {
  char a[] = "abcdef", b[] = "uvwxyz";
  // ExChange swaps the first n bytes of two buffers and leaves the rest untouched.
  ExChange(a, b, 3);
  EXPECT_STREQ(a, "uvwdef");
  EXPECT_STREQ(b, "abcxyz");
  ExChange(a, b, 0);
  EXPECT_STREQ(a, "uvwdef");
  double x = 1.5, y = -2;
  ExChange(&x, &y, sizeof x);
  EXPECT_EQ(x, -2);
  EXPECT_EQ(y, 1.5);
}

TEST(Constants, ExtendedValues) {
  // Long double must be at least 10 bytes wide for the extended constants.
  static_assert(sizeof(long double) >= 10);
  const struct {
    long double value;
    double expected;
  } identities[] = {
      {lg2 + lg5, 1},
      {e * etom1, 1},
      {PiH * Pitom1, 0.5},
      {PiSqr * Pitom1 * Pitom1, 1},
      {sqrt2pi * sqrt2pitom1, 1},
      {GoldenR * GoldenR - GoldenR, 1},
      {lge * ln10, 1},
      {ln2 / ln10, std::log10(2.0)},
      {sqrt2 * sqrt2, 2},
      {lnPi, std::log(M_PI)},
      {lgPi, std::log10(M_PI)},
      {e, std::exp(1.0)},
  };
  // Each constant is checked through an identity within 4e-16 relative, about two units in the
  // last place of a double.
  for (const auto& c : identities)
    EXPECT_NEAR(static_cast<double>(c.value), c.expected, 4e-16 * std::fabs(c.expected));
  EXPECT_EQ(MaxDouble, 1.7E308L);
  EXPECT_EQ(MinExtended, std::numeric_limits<long double>::denorm_min());
  EXPECT_GT(MaxExtended, static_cast<long double>(std::numeric_limits<double>::max()));
}

}  // namespace
