/*
 * Tests TBitFld and TFifo. A bit field of size n also accepts position n: GetBit and SetBit reach
 * it, but CountTrueBits leaves it out. Positions outside 0..n are ignored, and sizes of zero or
 * below are refused by the constructor and ignored by SetSize. The FIFO is a ring that holds one
 * byte less than its capacity, so that a full ring can be told apart from an empty one. ForceByte
 * drops the oldest byte when the ring is full, SenseByte peeks by index from the oldest byte, and
 * LoadBack puts a byte back in front.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vrx/datastruct/BitField.h"
#include "vrx/datastruct/Fifo.h"
#include "vrx/host/System.h"

namespace vrx::datastruct {
namespace {

TEST(BitFld, ExtraPositionIsAddressableButNotCounted) {
  TBitFld f(10);
  f.SetBit(10, true);
  EXPECT_TRUE(f.GetBit(10));
  EXPECT_EQ(f.CountTrueBits(), 0);
  // Positions 11 and -1 lie outside 0..10, so setting or toggling them has no effect and reading
  // them gives false.
  f.SetBit(11, true);
  f.SetBit(-1, true);
  f.ToggleBit(11);
  EXPECT_FALSE(f.GetBit(11));
  EXPECT_FALSE(f.GetBit(-1));
  f.SetBit(0, true);
  f.ToggleBit(9);
  EXPECT_EQ(f.CountTrueBits(), 2);
  f.ToggleBit(9);
  f.SetBit(0, false);
  EXPECT_EQ(f.CountTrueBits(), 0);
}

TEST(BitFld, ConstructionAndResizing) {
  EXPECT_THROW(TBitFld(0), EVRXDStructError);
  try {
    TBitFld f(-3);
    FAIL();
  } catch (const EVRXDStructError& e) {
    EXPECT_STREQ(e.what(), "DSTRUCT: bit field size is negative or zero");
  }
  TBitFld f(16);
  // Inverting sets all 16 bits plus the extra position 16.
  f.Invert();
  EXPECT_EQ(f.CountTrueBits(), 16);
  EXPECT_TRUE(f.GetBit(16));  // the extra byte is inverted too
  // A size of 0 is ignored, and the field keeps 16 bits.
  f.SetSize(0);
  EXPECT_EQ(f.Size(), 16);
  // Shrinking to 10 leaves bits 0..9 set and the new extra position 10 set.
  f.SetSize(10);
  EXPECT_EQ(f.CountTrueBits(), 10);
  EXPECT_TRUE(f.GetBit(10));
  // Growing again shows no leftovers of the bits cut off before.
  f.SetSize(40);
  // Bits 0..10 are still set, and position 10 is now counted because it lies inside 0..39.
  EXPECT_EQ(f.CountTrueBits(), 11);
  for (int i = 11; i <= 40; ++i) EXPECT_FALSE(f.GetBit(i)) << i;
  f.Clear();
  EXPECT_EQ(f.CountTrueBits(), 0);
  EXPECT_FALSE(f.GetBit(40));
}

TEST(BitFld, CombineWithEveryOperator) {
  // a = 1100, b = 1010 on bits 3..0
  struct Case {
    TLogicOp op;
    int expected;  // bits 3..0
  };
  const Case cases[] = {{loAND, 0b1000},    {loOR, 0b1110},    {loXOR, 0b0110},
                        {loANDNot, 0b0100}, {loORNot, 0b1101}, {loXORNot, 0b1001}};
  for (const Case& c : cases) {
    TBitFld a(4), b(4);
    a.SetBit(3, true);
    a.SetBit(2, true);
    b.SetBit(3, true);
    b.SetBit(1, true);
    a.CombineWith(b, c.op);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.GetBit(i), ((c.expected >> i) & 1) != 0) << c.op << i;
  }
  // CombineWith acts only on fields of equal size.
  TBitFld a(4), other(5);
  a.SetBit(0, true);
  other.Invert();
  a.CombineWith(other, loAND);  // sizes differ: nothing happens
  EXPECT_TRUE(a.GetBit(0));
  EXPECT_FALSE(a.GetBit(1));
}

TEST(BitFld, RandomFillSetsExactlyTheShare) {
  vrx::SetRandSeed(99);
  struct Case {
    int32_t size;
    double percent;
    int32_t bits;
  };
  // The expected count is the rounded share of the size, with percent clamped to 0..100: 30% of
  // 100 is 30, and 60% of 1 is 0.6, which rounds to 1.
  const Case cases[] = {{100, 30, 30}, {100, 150, 100}, {100, -5, 0}, {100, 70, 70},
                        {100, 50, 50}, {7, 100, 7},     {1, 60, 1},   {1000, 99.9, 999},
                        {5, 50, 2}};  // 2.5 bits round half to even
  for (const Case& c : cases) {
    TBitFld f(c.size);
    f.SetBit(0, true);  // old contents are discarded
    f.RandomFill(c.percent);
    EXPECT_EQ(f.CountTrueBits(), c.bits) << c.size << " " << c.percent;
  }
  // Different places on different calls.
  TBitFld a(200), b(200);
  a.RandomFill(50);
  b.RandomFill(50);
  // The XOR is nonzero only if the two fills chose different positions.
  b.CombineWith(a, loXOR);
  EXPECT_GT(b.CountTrueBits(), 0);
}

TEST(Fifo, HoldsOneLessThanItsCapacity) {
  // Capacity 4 stores three bytes.
  TFifo f(4);
  EXPECT_TRUE(f.PutByte(1));
  EXPECT_TRUE(f.PutByte(2));
  EXPECT_TRUE(f.PutByte(3));
  EXPECT_FALSE(f.PutByte(4));
  EXPECT_EQ(f.CountBytes(), 3);
  EXPECT_TRUE(f.ForceByte(4));  // full: 1 is dropped
  uint8_t b = 0;
  ASSERT_TRUE(f.GetByte(b));
  EXPECT_EQ(b, 2);
  EXPECT_FALSE(f.ForceByte(5));  // room again: nothing dropped
  std::vector<uint8_t> rest;
  while (f.GetByte(b)) rest.push_back(b);
  EXPECT_EQ(rest, (std::vector<uint8_t>{3, 4, 5}));
  EXPECT_FALSE(f.GetByte(b));
  EXPECT_EQ(f.CountBytes(), 0);
}

TEST(Fifo, SenseAndLoadBackAcrossTheWrap) {
  TFifo f(5);
  uint8_t b = 0;
  for (int round = 0; round < 3; ++round) {  // walk the positions around the ring
    for (uint8_t v : {10, 11, 12}) ASSERT_TRUE(f.PutByte(v));
    // SenseByte counts from the oldest byte: index 0 is 10, index 2 is 12, and index 3 is past the
    // end.
    ASSERT_TRUE(f.SenseByte(0, b));
    EXPECT_EQ(b, 10);
    ASSERT_TRUE(f.SenseByte(2, b));
    EXPECT_EQ(b, 12);
    EXPECT_FALSE(f.SenseByte(3, b));
    EXPECT_FALSE(f.SenseByte(-1, b));
    ASSERT_TRUE(f.GetByte(b));
    // After 10 is taken, LoadBack puts 42 in front, so the next GetByte returns it.
    EXPECT_TRUE(f.LoadBack(42));
    ASSERT_TRUE(f.GetByte(b));
    EXPECT_EQ(b, 42);
    while (f.GetByte(b)) {
    }
  }
  // Loading back into a full FIFO would make it look empty: refused.
  for (uint8_t v : {1, 2, 3, 4}) ASSERT_TRUE(f.PutByte(v));
  EXPECT_FALSE(f.LoadBack(7));
  EXPECT_EQ(f.CountBytes(), 4);
  ASSERT_TRUE(f.GetByte(b));
  EXPECT_EQ(b, 1);
  f.Clear();
  EXPECT_EQ(f.CountBytes(), 0);
  EXPECT_FALSE(f.GetByte(b));
}

TEST(Fifo, RefusesTooSmallCapacities) {
  for (int32_t c : {1, 0, -7}) {
    try {
      TFifo f(c);
      ADD_FAILURE() << c;
    } catch (const EVRXDStructError& e) {
      EXPECT_STREQ(e.what(), "DSTRUCT: FIFO size is negative or too small");
    }
  }
  // Capacity 2 is the smallest allowed and holds a single byte.
  TFifo two(2);
  EXPECT_TRUE(two.PutByte(1));
  EXPECT_FALSE(two.PutByte(2));
}

}  // namespace
}  // namespace vrx::datastruct
