#include "vrx/datastruct/Checksums.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "vrx/datastruct/Checksums_internal.h"

namespace vrx::datastruct {
namespace {

const char kCheck[] = "123456789";

TEST(Checksums, CheckValues) {
  EXPECT_EQ(static_cast<uint32_t>(CRC32ofBuffer(kCheck, 9)), 0xCBF43926u);
  EXPECT_EQ(CRC16ofBuffer(kCheck, 9, crcZModem), 0x31C3);
  EXPECT_EQ(CRC16ofBuffer(kCheck, 9, crcCCITT), 0x29B1);
  // Empty and negative counts give the start value (CRC-32: 0).
  EXPECT_EQ(CRC32ofBuffer(kCheck, 0), 0);
  EXPECT_EQ(CRC32ofBuffer(kCheck, -4), 0);
  EXPECT_EQ(CRC32ofBuffer(nullptr, 10), 0);
  EXPECT_EQ(CRC16ofBuffer(kCheck, 0, crcZModem), 0);
  EXPECT_EQ(CRC16ofBuffer(kCheck, -1, crcCCITT), 0xFFFF);
}

TEST(Checksums, SingleStepsMatchTheStandardTables) {
  // Table entry 1 of each polynomial, reached from a zero register.
  EXPECT_EQ(CalcNextCRC16(1, 0), 0x1021);
  EXPECT_EQ(static_cast<uint32_t>(CalcNextCRC32(1, 0)), 0x77073096u);
  EXPECT_EQ(CalcNextCRC16(0, 0x0100), 0x1021);  // the register's high byte meets the input
}

// Every kernel (step function, slicing, carry-less folding) must agree on
// every length and alignment, including the tails around the 16- and
// 64-byte strides.
TEST(Checksums, KernelsAgreeOnAllLengthsAndAlignments) {
  std::mt19937 rng(3);
  std::vector<uint8_t> buf(60000);
  for (auto& b : buf) b = static_cast<uint8_t>(rng());
  // Short lengths one by one, then the seams of the larger strides.
  std::vector<size_t> lengths;
  for (size_t n = 0; n < 200; ++n) lengths.push_back(n);
  for (size_t n = 200; n < 3000; n += 97) lengths.push_back(n);
  for (size_t base : {256, 512, 1536, 3072, 12288, 13824, 24576, 49152})
    for (size_t d : {0, 1, 15, 16, 17, 63, 64, 65}) lengths.push_back(base + d);
  lengths.push_back(buf.size() - 16);
  for (size_t off = 0; off < 16; ++off)
    for (size_t n : lengths) {
      const uint8_t* p = buf.data() + off;
      uint32_t c32 = 0xFFFFFFFFu;
      uint16_t c16 = 0xFFFF;
      for (size_t i = 0; i < n; ++i) {
        c32 = static_cast<uint32_t>(CalcNextCRC32(p[i], static_cast<int32_t>(c32)));
        c16 = CalcNextCRC16(p[i], c16);
      }
      ASSERT_EQ(detail::Crc32Portable(0xFFFFFFFFu, p, n), c32) << off << " " << n;
      ASSERT_EQ(detail::Crc32Accelerated(0xFFFFFFFFu, p, n), c32) << off << " " << n;
      ASSERT_EQ(detail::Crc32Accelerated128(0xFFFFFFFFu, p, n), c32) << off << " " << n;
      if (n > 0) {
        ASSERT_EQ(static_cast<uint32_t>(CRC32ofBuffer(p, static_cast<int32_t>(n))), ~c32);
        ASSERT_EQ(CRC16ofBuffer(p, static_cast<int32_t>(n), crcCCITT), c16);
      }
    }
}

TEST(Checksums, NextCombinationWalksInLexicographicOrder) {
  std::vector<uint8_t> c = {2, 1, 2};
  std::vector<std::vector<uint8_t>> seen = {c};
  while (NextCombination(c, 4)) seen.push_back(c);
  const std::vector<std::vector<uint8_t>> expected = {{2, 1, 2}, {2, 1, 3}, {2, 1, 4},
                                                      {2, 2, 3}, {2, 2, 4}, {2, 3, 4}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(c, (std::vector<uint8_t>{2, 3, 4}));  // unchanged after the last one

  // C(9, 4) selections in all, every one strictly increasing.
  std::vector<uint8_t> d = {4, 1, 2, 3, 4};
  int count = 1;
  while (NextCombination(d, 9)) {
    ++count;
    for (int i = 1; i < 4; ++i) ASSERT_LT(d[i], d[i + 1]);
  }
  EXPECT_EQ(count, 126);
}

TEST(Checksums, NextCombinationRefusesImpossibleSelections) {
  struct Case {
    std::vector<uint8_t> comb;
    int32_t n;
  };
  const Case cases[] = {
      {{}, 5},                           // nothing at all
      {{0}, 5},                          // k = 0
      {{3, 1, 2}, 5},                    // k larger than the array holds
      {{3, 1, 2, 3}, 2},                 // k > N
      {{1, 1}, 0},       {{1, 1}, 300},  // values beyond a byte
  };
  for (const Case& c : cases) {
    auto copy = c.comb;
    EXPECT_FALSE(NextCombination(copy, c.n));
    EXPECT_EQ(copy, c.comb);
  }
}

}  // namespace
}  // namespace vrx::datastruct
