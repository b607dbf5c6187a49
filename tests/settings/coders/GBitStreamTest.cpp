/*
 * Checks that a bit reader over a byte stream hands out values high bit first, whatever the byte
 * boundaries, and that running out of data is a lasting failure.
 */
#include "settings/coders/GBitStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "settings/coders/GByteInStream.h"

namespace {

TEST(GBitStream, ReadsValuesMostSignificantBitFirstAcrossBytes) {
  const std::vector<uint8_t> bytes{0b10110011, 0b01011100, 0xDE, 0xAD, 0xBE, 0xEF, 0x12, 0x34};
  GByteInStream in(bytes);
  GBitStream bits(in);
  struct Read {
    int width;
    uint32_t value;
  };
  // 1 | 011 | 0011 0101 1 | 100 | then 32 bits across five bytes | 4 | the last byte.
  for (const Read& read : {Read{1, 1}, Read{3, 0b011}, Read{9, 0b001101011}, Read{3, 0b100}, Read{32, 0xDEADBEEF},
                           Read{4, 0x1}, Read{4, 0x2}, Read{8, 0x34}}) {
    SCOPED_TRACE(read.width);
    uint32_t value = 0;
    // The widths 1, 3, 9 and 3 use up the first two bytes, so the 32-bit read takes DE AD BE EF,
    // and 0x12 splits into 1 and 2.
    ASSERT_TRUE(bits.GetBits(value, read.width));
    EXPECT_EQ(value, read.value);
  }
  bool bit = false;
  EXPECT_FALSE(bits.GetBit(bit)) << "the data has ended";
  uint32_t value = 0;
  EXPECT_FALSE(bits.GetBits(value, 1)) << "and stays ended";
}

TEST(GBitStream, AValuePastTheEndOfTheDataFails) {
  const std::vector<uint8_t> bytes{0xFF};
  GByteInStream in(bytes);
  GBitStream bits(in);
  uint32_t value = 0;
  // Eight bits are there and nine are asked for.
  EXPECT_FALSE(bits.GetBits(value, 9));
  EXPECT_FALSE(bits.GetBits(value, 1)) << "the bits of a failed read are not handed out afterwards";
}

}  // namespace
