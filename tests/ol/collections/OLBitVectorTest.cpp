/*
 * Checks OLBitVector as a value: which bits belong to it, how resizing, combining and copying
 * treat them, and what is raised for bad input. Bits turns a vector into a string with bit 0
 * first, so the expected strings read in index order.
 */
#include "ol/collections/OLBitVector.h"

#include <gtest/gtest.h>

#include <string>

#include "ol/ErrorRecorder.h"

namespace {

std::string Bits(const OLBitVector& vector) {
  std::string bits;
  for (uint32_t i = 0; i < vector.BitCount(); ++i) bits += vector.TestBit(i) ? '1' : '0';
  return bits;
}

TEST(OLBitVector, BitsBeyondTheCountAreNotPartOfTheValue) {
  const uint8_t dirty[] = {0xFF, 0xFF};
  // Ten bits use the first byte and the two low bits of the second, so 0xFF and 0x03 there give
  // the same vector.
  const uint8_t clean[] = {0xFF, 0x03};
  OLBitVector a(dirty, 10);
  OLBitVector b(clean, 10);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_EQ(a.CountSetBits(), 10u);
  EXPECT_TRUE(b.IsAll(1));
  EXPECT_FALSE(b.IsAll(0));
  EXPECT_TRUE((~a).IsAll(0));
  EXPECT_FALSE(a.Equals(OLBitVector(dirty, 11)));
  // No bit contradicts the claim in an empty vector.
  EXPECT_TRUE(OLBitVector(0).IsAll(1));
}

TEST(OLBitVector, GrowingAddsClearBitsEvenAfterShrinking) {
  OLBitVector grown(10, 1);
  grown.Resize(20);
  EXPECT_EQ(Bits(grown), "11111111110000000000");
  EXPECT_EQ(grown.CountSetBits(), 10u);

  OLBitVector regrown(16, 1);
  regrown.Resize(3);
  // Bits 3 to 7 share the byte that was kept and were set before the shrink, so they must be
  // cleared or they would come back here.
  regrown.Resize(12);
  EXPECT_EQ(Bits(regrown), "111000000000");
  regrown.Resize(0);
  EXPECT_EQ(regrown.Bytes(), nullptr);
  regrown.Resize(5);
  EXPECT_EQ(Bits(regrown), "00000");
}

TEST(OLBitVector, CombinesVectorsOfEqualCountByteByByte) {
  OLBitVector left(4), right(4);
  left.SetBit(0);
  left.SetBit(1);
  right.SetBit(1);
  right.SetBit(2);
  EXPECT_EQ(Bits(left & right), "0100");
  EXPECT_EQ(Bits(left | right), "1110");
  EXPECT_EQ(Bits(left ^ right), "1010");
  EXPECT_EQ(Bits(~left), "0011");
  left.ClearBit(0);
  EXPECT_EQ(Bits(left), "0100");

  OLBitVector copy(left);
  copy.Fill(1);
  EXPECT_EQ(Bits(left), "0100");
  left = copy;
  EXPECT_EQ(Bits(left), "1111");
  left = left;
  EXPECT_EQ(Bits(left), "1111");
}

TEST(OLBitVector, UnequalCountsAndBadIndicesRaiseAndLeaveValuesDefined) {
  ol::test::ErrorRecorder recorder;
  OLBitVector ten(10, 1), eleven(11, 0);
  OLBitVector result = ten & eleven;
  EXPECT_TRUE(result.Equals(ten));
  EXPECT_FALSE(ten.TestBit(10));
  // Bit 12 would still fall in the second byte, so the index has to be checked against the bit
  // count, not the byte count.
  ten.SetBit(12);
  EXPECT_EQ(ten.CountSetBits(), 10u);
  const auto& errors = ol::test::ErrorRecorder::Errors();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].text, "[NEVECL] Unequal vector lengths: 10 versus 11");
  EXPECT_TRUE(errors[0].isLogicError);
  EXPECT_FALSE(errors[0].isIndexError);
  EXPECT_EQ(errors[1].text, "[INDEXERR] Illegal Index (10) for collection or string with 10 elements");
  EXPECT_EQ(errors[2].text, "[INDEXERR] Illegal Index (12) for collection or string with 10 elements");
}

TEST(OLBitVector, HashFoldsTheCountAndEveryByte) {
  const uint8_t bytes[] = {0x01, 0x80, 0x05};
  // h = 20; h = rotl(h, 5) ^ byte for each byte, the last one masked to its 4 bits.
  uint32_t expected = 20;
  // With these bytes h goes 20, 641, 20640, 660485.
  for (uint8_t byte : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0x05 & 0x0F}}) {
    expected = ((expected << 5) | (expected >> 27)) ^ byte;
  }
  EXPECT_EQ(OLBitVector(bytes, 20).Hash(), expected);
}

}  // namespace
