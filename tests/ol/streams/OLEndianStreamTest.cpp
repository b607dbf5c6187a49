/*
 * Checks the endian-tagged stream format at the level of bytes: a nine-byte header holds a
 * signature, a format version, a byte order code and five integer widths, and the values after it
 * follow that order and those widths. The writer tests compare what a memory buffer has collected,
 * beginning with the header that construction alone puts there. The reader tests assemble a stream
 * by hand with Stream, open it and compare both the values and the state bits. The header is
 * judged before any value is read, so a refused one leaves the stream failed and bad from the
 * start.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "ol/StreamTestSupport.h"
#include "ol/streams/OLEndianInStream.h"
#include "ol/streams/OLEndianOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"

namespace {

using ol::test::Bytes;

// Fail alone marks a value that does not fit its type, fail with bad a header or count that cannot
// be used, and end with fail data that stops inside a value.
constexpr int kEndianFail = OLStreamState::kFail;
constexpr int kFailBad = OLStreamState::kFail | OLStreamState::kBad;
constexpr int kEndianEofFail = OLStreamState::kEof | OLStreamState::kFail;

// A header in the given byte order with the given widths of short, int, long, wide
// character and size, followed by `data`.
Bytes Stream(uint8_t order, std::array<uint8_t, 5> widths, Bytes data) {
  // Signature and version take the first three bytes, so the order code sits at index 3 and the
  // widths at 4 to 8.
  Bytes bytes = {0x65, 0x73, 0x01, order};
  bytes.insert(bytes.end(), widths.begin(), widths.end());
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// The widths the writer records: an int32_t goes out as 4 bytes, and so does the count of a run.
constexpr std::array<uint8_t, 5> kNative = {2, 4, 4, 2, 4};

TEST(OLEndianStreamTest, WriterInHostOrderBeginsWithTheLittleEndianHeader) {
  OLMemoryStreamBuf buffer;
  // No value is put here, so the bytes compared below come from the constructor alone. The order
  // code 0 among them ties this test to a little-endian host.
  OLEndianOutStream out(buffer, OLEndianOutStream::kHostOrder);
  EXPECT_EQ(buffer.Bytes(), (Bytes{0x65, 0x73, 0x01, 0x00, 0x02, 0x04, 0x04, 0x02, 0x04}));
  EXPECT_TRUE(out.IsGood());
}

TEST(OLEndianStreamTest, BigEndianIntIsWrittenHighByteFirstAndReadBack) {
  OLMemoryStreamBuf buffer;
  OLEndianOutStream out(buffer, OLEndianOutStream::kBigEndian);
  out.Put(int32_t{1});
  EXPECT_EQ(buffer.Bytes(), Stream(1, kNative, {0, 0, 0, 1}));

  // Reading keeps its own position, so the reader starts at the header although the writer has
  // just filled the same buffer.
  OLEndianInStream in(buffer);
  EXPECT_EQ(in.StoredByteOrder(), 1);
  int32_t value = 0;
  in.Get(value);
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(in.IsGood());
}

TEST(OLEndianStreamTest, StringsCarryTheirCountInTheStreamOrder) {
  OLMemoryStreamBuf buffer;
  OLEndianOutStream out(buffer, OLEndianOutStream::kBigEndian);
  // A C string is stored as a 4-byte count and its characters without the terminating zero, the
  // same layout PutCountedChars gives "yo" below.
  out.PutCString("hi");
  out.PutCountedChars("yo", 2);
  EXPECT_EQ(buffer.Bytes(), Stream(1, kNative, {0, 0, 0, 2, 'h', 'i', 0, 0, 0, 2, 'y', 'o'}));
}

struct WidthCase {
  const char* name;
  Bytes stream;
  // Does the read and answers whether the value matched, which lets rows with different integer
  // types share one table.
  std::function<bool(OLInStream&)> readCheck;
  int state;
};

// The expected value is captured by copy, because the returned function runs after this call has
// ended. T selects the Get overload and with it the size and signedness of the target.
template <class T>
std::function<bool(OLInStream&)> Reads(T expected) {
  return [=](OLInStream& s) {
    T got{};
    s.Get(got);
    return got == expected;
  };
}

// Goes through GetLong, whose stored width comes from the third width byte and not from the
// second, which Get uses for an int.
template <class T>
std::function<bool(OLInStream&)> ReadsLong(T expected) {
  return [=](OLInStream& s) {
    T got{};
    s.GetLong(got);
    return got == expected;
  };
}

// FE FF in little-endian order is 0xFFFE: a signed target extends the sign and gets -2, an
// unsigned one fills with zeros and gets 65534. A wider stored value must lie in the target's
// range. If it does not, the low 32 bits are still delivered and the failure bit is set, so 2 to
// the 32 arrives as 0 and 0x80000000 as INT32_MIN.
TEST(OLEndianStreamTest, NarrowerAndWiderStoredIntegersAreResized) {
  const WidthCase cases[] = {
      {"signed int stored in 2 bytes", Stream(0, {2, 2, 4, 2, 4}, {0xFE, 0xFF}), Reads(int32_t{-2}),
       0},
      {"unsigned int stored in 2 bytes", Stream(0, {2, 2, 4, 2, 4}, {0xFE, 0xFF}),
       Reads(uint32_t{0xFFFE}), 0},
      {"big-endian signed int in 2 bytes", Stream(1, {2, 2, 4, 2, 4}, {0xFF, 0xFE}),
       Reads(int32_t{-2}), 0},
      {"positive int in 3 bytes", Stream(1, {2, 3, 4, 2, 4}, {0x01, 0x02, 0x03}),
       Reads(int32_t{0x010203}), 0},
      {"short stored in 1 byte", Stream(0, {1, 4, 4, 2, 4}, {0x80}), Reads(int16_t{-128}), 0},
      {"unsigned short stored in 1 byte", Stream(0, {1, 4, 4, 2, 4}, {0x80}), Reads(uint16_t{0x80}),
       0},
      {"2 to the 32 in 8 bytes does not fit", Stream(0, {2, 8, 4, 2, 4}, {0, 0, 0, 0, 1, 0, 0, 0}),
       Reads(int32_t{0}), kEndianFail},
      {"minus one in 8 bytes", Stream(0, {2, 8, 4, 2, 4}, Bytes(8, 0xFF)), Reads(int32_t{-1}), 0},
      {"minus one in 8 bytes read unsigned does not fit",
       Stream(0, {2, 8, 4, 2, 4}, Bytes(8, 0xFF)), Reads(uint32_t{0xFFFFFFFF}), kEndianFail},
      {"largest unsigned in 8 big-endian bytes",
       Stream(1, {2, 8, 4, 2, 4}, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
       Reads(uint32_t{0xFFFFFFFF}), 0},
      {"positive int whose top bit is set does not fit",
       Stream(0, {2, 8, 4, 2, 4}, {0, 0, 0, 0x80, 0, 0, 0, 0}), Reads(int32_t{INT32_MIN}), kEndianFail},
      {"short in 18 bytes",
       Stream(0, {18, 4, 4, 2, 4},
              [] {
                Bytes b(18, 0);
                // The lowest byte comes first in this order, so the 17 zero bytes after the 7 are
                // all high bytes and the value fits a short.
                b[0] = 7;
                return b;
              }()),
       Reads(int16_t{7}), 0},
      {"long uses the long width",
       Stream(0, {2, 4, 8, 2, 4}, {0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
       ReadsLong(int32_t{-5}), 0},
      {"unsigned long in 2 bytes", Stream(1, {2, 4, 2, 2, 4}, {0x12, 0x34}),
       ReadsLong(uint32_t{0x1234}), 0},
      {"narrow value cut short", Stream(0, {2, 2, 4, 2, 4}, {0x01}), Reads(int32_t{0}), kEndianEofFail},
      {"wide value cut short", Stream(0, {2, 8, 4, 2, 4}, {1, 0, 0}), Reads(int32_t{0}), kEndianEofFail},
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.name);
    OLMemoryStreamBuf buffer(c.stream);
    OLEndianInStream in(buffer);
    // The read has to run before the state is compared, since it is what sets the bits.
    EXPECT_TRUE(c.readCheck(in));
    EXPECT_EQ(in.State(), c.state);
  }
}

TEST(OLEndianStreamTest, ArraysOfNarrowerStoredIntegersAreReadElementByElement) {
  // Shorts take 1 byte and ints 2, high byte first: FF and 01 give -1 and 1, then FF FE and 00 05
  // give -2 and 5.
  OLMemoryStreamBuf buffer(Stream(1, {1, 2, 4, 2, 4}, {0xFF, 0x01, 0xFF, 0xFE, 0x00, 0x05}));
  OLEndianInStream in(buffer);
  int16_t shorts[2] = {};
  int32_t ints[2] = {};
  in.GetArray(shorts, 2).GetArray(ints, 2);
  EXPECT_TRUE(in.IsGood());
  EXPECT_EQ(shorts[0], -1);
  EXPECT_EQ(shorts[1], 1);
  EXPECT_EQ(ints[0], -2);
  EXPECT_EQ(ints[1], 5);
}

TEST(OLEndianStreamTest, CountedRunsUseTheStoredSizeWidth) {
  // The fifth width is 2, so the count is the two bytes 00 03 although an int in this stream would
  // take four.
  OLMemoryStreamBuf narrow(Stream(1, {2, 4, 4, 2, 2}, {0x00, 0x03, 'a', 'b', 'c'}));
  OLEndianInStream in(narrow);
  char text[8];
  in.GetCountedChars(text, sizeof text);
  EXPECT_STREQ(text, "abc");
  EXPECT_TRUE(in.IsGood());

  OLMemoryStreamBuf wide(Stream(0, {2, 4, 4, 2, 8}, {2, 0, 0, 0, 0, 0, 0, 0, 'o', 'k'}));
  OLEndianInStream wideIn(wide);
  wideIn.GetCountedChars(text, sizeof text);
  EXPECT_STREQ(text, "ok");
  EXPECT_TRUE(wideIn.IsGood());
}

TEST(OLEndianStreamTest, CountedRunWhoseCountDoesNotFitIsEmptyAndBad) {
  // The 8-byte count is 0x100000002. Its low half is 2, so a reader that dropped the high half
  // would return "no" and look successful.
  OLMemoryStreamBuf buffer(Stream(0, {2, 4, 4, 2, 8}, {2, 0, 0, 0, 1, 0, 0, 0, 'n', 'o'}));
  OLEndianInStream in(buffer);
  // Filled beforehand so that the empty result can only come from the call writing a terminator.
  char text[8] = "####";
  in.GetCountedChars(text, sizeof text);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(in.State(), kFailBad);
}

TEST(OLEndianStreamTest, MalformedHeadersFailCleanlyAndNothingMoreIsRead) {
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"cut after the signature", {0x65, 0x73}},
      {"cut before the last width", {0x65, 0x73, 0x01, 0x00, 2, 4, 4, 2}},
      {"wrong first signature byte", {0x45, 0x73, 0x01, 0x00, 2, 4, 4, 2, 4}},
      {"wrong second signature byte", {0x65, 0x53, 0x01, 0x00, 2, 4, 4, 2, 4}},
      {"format version 2", {0x65, 0x73, 0x02, 0x00, 2, 4, 4, 2, 4}},
      {"byte order 2", Stream(2, kNative, {})},
      {"byte order FF", Stream(0xFF, kNative, {})},
      {"short width 0", Stream(0, {0, 4, 4, 2, 4}, {})},
      {"int width 0", Stream(0, {2, 0, 4, 2, 4}, {})},
      {"long width 0", Stream(0, {2, 4, 0, 2, 4}, {})},
      {"wide character width 0", Stream(0, {2, 4, 4, 0, 4}, {})},
      {"size width 0", Stream(0, {2, 4, 4, 2, 0}, {})},
      {"short width 19", Stream(0, {19, 4, 4, 2, 4}, {})},
      {"int width 21", Stream(0, {2, 21, 4, 2, 4}, {})},
      {"long width 255", Stream(0, {2, 4, 255, 2, 4}, {})},
      {"size width 21", Stream(0, {2, 4, 4, 2, 21}, {})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = c.bytes;
    // Whole headers are followed by data that must not be read.
    if (data.size() >= 9) data.insert(data.end(), {1, 0, 0, 0, 'x'});
    OLMemoryStreamBuf buffer(data);
    OLEndianInStream in(buffer);
    EXPECT_EQ(in.State(), kFailBad);
    // Taken after construction, because the check of the header may itself have consumed bytes and
    // how many depends on where it stopped.
    size_t position = buffer.ReadPosition();

    // Values that none of the stored bytes would give, so an unchanged variable shows that the
    // read left its target alone.
    int32_t value = 7;
    char c1 = 'c';
    in.Get(value).GetByte(c1);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(in.GetNext(), -1);
    EXPECT_EQ(buffer.ReadPosition(), position) << "a stream with a bad header reads nothing more";
    EXPECT_TRUE(in.IsBad());
  }
}

TEST(OLEndianStreamTest, LargestAllowedWidthsAreAccepted) {
  // These are the upper limits: the malformed headers above show 19 refused for a short, and 21
  // for an int or a size.
  OLMemoryStreamBuf buffer(Stream(1, {18, 20, 20, 18, 20}, {}));
  OLEndianInStream in(buffer);
  EXPECT_TRUE(in.IsGood());
  EXPECT_EQ(in.StoredIntWidth(), 20);
  EXPECT_EQ(in.StoredWideCharWidth(), 18);
}

// The header has to be the first thing in a stream, so a buffer that already holds a byte cannot
// be used. The chained calls then check that each kind of output is dropped as well.
TEST(OLEndianStreamTest, WriterRefusesABufferThatAlreadyHoldsOutput) {
  OLMemoryStreamBuf buffer(Bytes{0xAB});
  OLEndianOutStream out(buffer, OLEndianOutStream::kHostOrder);
  EXPECT_EQ(out.State(), kFailBad);
  out.Put(int32_t{1}).PutCString("x").PutByte('y').Flush();
  EXPECT_EQ(buffer.Bytes(), Bytes{0xAB}) << "nothing already stored is touched";
}

TEST(OLEndianStreamTest, WriterRefusesAnUnknownByteOrderCode) {
  OLMemoryStreamBuf buffer;
  OLEndianOutStream out(buffer, 3);
  EXPECT_EQ(out.State(), kFailBad);
  out.Put(int16_t{1});
  // The order code is checked before anything is emitted, so not even a header appears.
  EXPECT_TRUE(buffer.Bytes().empty());
}

}  // namespace
