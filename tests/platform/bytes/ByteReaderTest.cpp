/*
 * Checks a bounded little-endian reader and the length-prefixed framing built with it. ByteReader
 * moves a cursor over borrowed bytes and keeps its first failure, so a caller can make several
 * reads and test for failure once at the end. StateWriter puts a four-byte length before each text
 * and block, and StateReader checks such lengths against the input and the caller's limit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/StateReader.h"
#include "platform/bytes/StateWriter.h"

namespace plat {
namespace {

TEST(ByteReaderTest, ReadsLittleEndianNumbersBytesAndText) {
  const std::vector<uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xFE, 0xFF,
                                      0xFF, 0xFF, 0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC,
                                      0xFE, 'h',  0,    'i',  0,    0,    0,    0xAA, 0xBB};
  ByteReader in(bytes);
  EXPECT_EQ(in.ReadU8(), 0x01);
  EXPECT_EQ(in.ReadU16(), 0x0302);
  EXPECT_EQ(in.ReadU32(), 0x07060504u);
  EXPECT_EQ(in.ReadU8(), 0xFE);
  // Seek takes an offset from the start. It goes back over the 0xFE just read, so that FE FF FF FF
  // is now read as the signed number -2.
  in.Seek(7);
  EXPECT_EQ(in.ReadI32(), -2);
  EXPECT_EQ(in.ReadU64(), 0xFEDCBA9876543210u);
  // The terminator is consumed but not returned, which leaves just the last two bytes for
  // ReadBytes.
  EXPECT_EQ(in.ReadTerminatedUtf16(), u"hi");
  EXPECT_EQ(in.ReadBytes(2).size(), 2u);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_FALSE(in.Failed());
}

// Each read runs on three bytes after a failed read: the failure stays, every later read
// answers zero or nothing and the cursor moves no more.
TEST(ByteReaderTest, TheFirstFailureMakesEveryLaterReadFail) {
  const std::vector<uint8_t> bytes = {'a', 0, 0};
  // Each entry is true when its read gave zero or nothing, whatever its return type.
  const std::vector<std::function<bool(ByteReader&)>> reads = {
      [](ByteReader& in) { return in.ReadU8() == 0; },
      [](ByteReader& in) { return in.ReadU16() == 0; },
      [](ByteReader& in) { return in.ReadU32() == 0; },
      [](ByteReader& in) { return in.ReadU64() == 0; },
      [](ByteReader& in) { return in.ReadBytes(1).empty(); },
      [](ByteReader& in) { return in.ReadUtf16(1).empty(); },
      [](ByteReader& in) { return !in.ReadTerminatedUtf16().has_value(); },
  };
  for (size_t i = 0; i < reads.size(); ++i) {
    SCOPED_TRACE(i);
    ByteReader in(bytes);
    EXPECT_EQ(in.ReadU32(), 0u);  // three bytes cannot hold it
    EXPECT_TRUE(in.Failed());
    EXPECT_TRUE(reads[i](in));
    // Going back to the start does not clear the failure: the first byte is 'a', yet ReadU8 must
    // still answer 0.
    in.Seek(0);
    EXPECT_TRUE(reads[i](in));
    EXPECT_TRUE(in.Failed());
    // A failed reader has nothing remaining but is not at its end either, so AtEnd does not
    // mistake a failure for fully read input.
    EXPECT_FALSE(in.AtEnd());
    EXPECT_EQ(in.Remaining(), 0u);
  }
}

TEST(ByteReaderTest, ShortOrUnterminatedInputFailsWithoutReadingPastTheEnd) {
  // One whole UTF-16 unit and half of another: no terminator can be found, and two units would
  // need four bytes.
  const std::vector<uint8_t> oddText = {'a', 0, 'b'};
  ByteReader unterminated(oddText);
  EXPECT_FALSE(unterminated.ReadTerminatedUtf16().has_value());
  EXPECT_TRUE(unterminated.Failed());

  ByteReader tooManyUnits(oddText);
  EXPECT_TRUE(tooManyUnits.ReadUtf16(2).empty());
  EXPECT_TRUE(tooManyUnits.Failed());

  ByteReader hugeCount(oddText);
  EXPECT_TRUE(hugeCount.ReadBytes(SIZE_MAX).empty());
  EXPECT_TRUE(hugeCount.Failed());

  ByteReader beyond(oddText);
  // Offset 4 lies outside the three bytes, and the seek itself fails without waiting for a read.
  beyond.Seek(4);
  EXPECT_TRUE(beyond.Failed());

  ByteReader rejected(oddText);
  // Fail lets a caller reject input for reasons of its own. It returns false and stops later reads
  // just as a short input does.
  EXPECT_FALSE(rejected.Fail());
  EXPECT_EQ(rejected.ReadU8(), 0);
}

TEST(ByteReaderTest, AlignmentPadsFromTheOriginAndStopsAtTheEnd) {
  const std::vector<uint8_t> bytes(10, 0);
  ByteReader in(bytes);
  in.Skip(1);
  in.AlignTo(4);
  EXPECT_EQ(in.Offset(), 4u);
  // The second argument is the origin: offset 4 is 2 away from origin 2, so two more bytes are
  // skipped to reach 6.
  in.AlignTo(4, 2);
  EXPECT_EQ(in.Offset(), 6u);
  in.Skip(3);
  // From offset 9 the next multiple of 4 is 12, past the ten bytes, so the cursor stops at 10
  // without failing.
  in.AlignTo(4);  // the last item need not be padded
  EXPECT_EQ(in.Offset(), 10u);
  EXPECT_FALSE(in.Failed());
}

TEST(StateFramingTest, WritesTextBlocksAndNumbersByteForByte) {
  StateWriter out;
  out.WriteU32(0x04030201);
  out.WriteI32(-1);
  out.WriteText(u"A\u20AC");
  const uint8_t block[] = {9, 8};
  out.WriteBlock(block);
  out.WriteText(u"");
  // A text's length counts UTF-16 units and a block's counts bytes: "A" and the euro sign give 2
  // and then four bytes. The empty text is just its four zero length bytes.
  const std::vector<uint8_t> expected = {1, 2,    3,    4, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 'A',
                                         0, 0xAC, 0x20, 2, 0,    0,    0,    9,    8, 0, 0, 0, 0};
  EXPECT_EQ(out.Bytes(), expected);

  StateReader in(out.Bytes());
  EXPECT_EQ(in.ReadU32(), 0x04030201u);
  EXPECT_EQ(in.ReadI32(), -1);
  // The argument is the largest length accepted, in units; a text of exactly that length passes.
  EXPECT_EQ(in.ReadText(2), u"A\u20AC");
  const std::span<const uint8_t> restored = in.ReadBlock();
  EXPECT_EQ(std::vector<uint8_t>(restored.begin(), restored.end()), std::vector<uint8_t>(block, block + 2));
  EXPECT_EQ(in.ReadText(0), u"");
  EXPECT_TRUE(in.AtEnd());
}

// A length or count that the bytes left cannot hold, or text over its limit, fails the
// reader before anything is taken or allocated.
TEST(StateFramingTest, LengthsAndCountsBeyondTheInputFail) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::function<void(StateReader&)> read;
  };
  // The first case has all its bytes and fails on the limit alone. The count case asks for 3 items
  // of 4 bytes, 12 in all, with 8 left.
  const std::vector<Case> cases = {
      {"text longer than its limit",
       {2, 0, 0, 0, 'a', 0, 'b', 0},
       [](StateReader& in) { EXPECT_EQ(in.ReadText(1), u""); }},
      {"text longer than the input",
       {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0},
       [](StateReader& in) { EXPECT_EQ(in.ReadText(SIZE_MAX), u""); }},
      {"block longer than the input", {3, 0, 0, 0, 1, 2}, [](StateReader& in) { EXPECT_TRUE(in.ReadBlock().empty()); }},
      {"count the bytes cannot hold",
       {3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8},
       [](StateReader& in) { EXPECT_EQ(in.ReadCount(4), 0u); }},
      {"length cut short", {3, 0}, [](StateReader& in) { EXPECT_TRUE(in.ReadBlock().empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateReader in(c.bytes);
    c.read(in);
    EXPECT_TRUE(in.Failed());
    // The failure holds even where unread bytes remain.
    EXPECT_EQ(in.ReadU8(), 0);
  }
  const std::vector<uint8_t> fits = {2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  StateReader in(fits);
  // Two items of four bytes need exactly the eight bytes left, so the bound is inclusive.
  EXPECT_EQ(in.ReadCount(4), 2u);
  EXPECT_FALSE(in.Failed());
}

}  // namespace
}  // namespace plat
