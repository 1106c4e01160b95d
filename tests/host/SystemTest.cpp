/*
 * Checks that the random source repeats after the same seed and stays in range, and how MulDiv
 * widens and rounds.
 */
#include "vrx/host/System.h"

#include <gtest/gtest.h>

#include <vector>

namespace vrx {
namespace {

TEST(RandomSource, SeedRepeatsAndStaysInRange) {
  SetRandSeed(42);
  std::vector<double> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random());
  SetRandSeed(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random(), first[i]);
  int hits[7] = {};
  for (int i = 0; i < 7000; ++i) {
    int32_t k = Random(7);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 7);
    ++hits[k];
  }
  // 7000 draws over 7 values give about 1000 each, within 150.
  for (int h : hits) EXPECT_NEAR(h, 1000, 150);
  // A zero or negative range gives 0.
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
}

TEST(MulDiv, RoundsAndWidens) {
  // 100000 * 100000 does not fit in 32 bits, so the product needs a wider type.
  EXPECT_EQ(MulDiv(100000, 100000, 100000), 100000);
  // 3.5 rounds away from zero to 4 and -3.5 to -4, and dividing by zero gives -1.
  EXPECT_EQ(MulDiv(7, 1, 2), 4);
  EXPECT_EQ(MulDiv(-7, 1, 2), -4);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

}  // namespace
}  // namespace vrx
