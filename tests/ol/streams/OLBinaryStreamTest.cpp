/*
 * Checks the byte layout and the state bits of the binary streams by writing into a memory buffer
 * or a limited sink and reading back what arrived. An out stream and an in stream can share one
 * buffer, so what the first appends the second takes in the same order. Hand-made bytes stand in
 * for the writer where truncated or malformed input is needed, and a source that hands out small
 * slices makes values straddle its refills. State belongs to each stream and stays until SetState
 * replaces it, so tests clear it or start a fresh stream before expecting success again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "ol/StreamTestSupport.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/strings/OLCString.h"

namespace {

using ol::test::Bytes;
using ol::test::CappedSink;
using ol::test::SlicedSource;

// Compared with the whole state, so a test expecting this also proves that the bad bit stayed
// clear.
constexpr int kEofFail = OLStreamState::kEof | OLStreamState::kFail;

TEST(OLBinaryStreamTest, NarrowStringWithVersionFlagCarriesItsLengthTwice) {
  OLMemoryStreamBuf buffer;
  OLBinaryOutStream out(buffer);
  ASSERT_EQ(out.Version(), 1);
  out.Put(uint32_t{5});
  out.PutCString("abcde");
  // The first four bytes are the explicit Put, low byte first; the next four are the count
  // PutCString writes itself. The characters follow without a terminator.
  EXPECT_EQ(buffer.Bytes(), (Bytes{5, 0, 0, 0, 5, 0, 0, 0, 0x61, 0x62, 0x63, 0x64, 0x65}));

  OLMemoryStreamBuf empty;
  OLBinaryOutStream emptyOut(empty);
  emptyOut.Put(uint32_t{0});
  emptyOut.PutCString("");
  // Two zero counts of four bytes each and no character. The parentheses matter: braces would make
  // a list of the two bytes 8 and 0.
  EXPECT_EQ(empty.Bytes(), Bytes(8, 0));
}

TEST(OLBinaryStreamTest, AnEmptyStringReadsBackFromABufferThatExposesNothing) {
  OLMemoryStreamBuf buffer;
  {
    OLBinaryOutStream out(buffer);
    OLCString().SaveToStream(out);
    OLCString("after").SaveToStream(out);
  }
  SlicedSource source(buffer.Bytes(), 3);
  OLBinaryInStream in(source);
  // Starts non-empty, so the later comparison shows that restoring an empty string replaces the
  // old content. Reading "after" behind it shows that the empty string consumed exactly its own
  // bytes.
  OLCString empty("x");
  OLCString after;
  empty.RestoreFromStream(in);
  after.RestoreFromStream(in);
  EXPECT_TRUE(in.IsGood());
  EXPECT_EQ(empty, "");
  EXPECT_EQ(after, "after");
}

TEST(OLBinaryStreamTest, FloatingPointValuesKeepTheirBits) {
  const float floats[] = {-0.0f, 1e-45f, 3.4028235e38f, std::numeric_limits<float>::infinity()};
  const double doubles[] = {-0.0, 5e-324, 1.7976931348623157e308, 0.1};
  OLMemoryStreamBuf buffer;
  OLBinaryOutStream out(buffer);
  for (float f : floats) out.Put(f);
  for (double d : doubles) out.Put(d);

  OLBinaryInStream in(buffer);
  for (float f : floats) {
    float got = 0;
    in.Get(got);
    // Bits are compared because == would accept 0.0 for -0.0 and so miss a lost sign.
    EXPECT_EQ(std::memcmp(&got, &f, sizeof f), 0) << f;
  }
  for (double d : doubles) {
    double got = 0;
    in.Get(got);
    EXPECT_EQ(std::memcmp(&got, &d, sizeof d), 0) << d;
  }
  EXPECT_TRUE(in.IsGood());
}

// A memory buffer read while it is still written to: writes (values and single bytes)
// that move its storage must leave the reader at the same place in the data.
TEST(OLBinaryStreamTest, ReadsBetweenWritesThatMoveTheMemoryBufferKeepTheirPlace) {
  OLMemoryStreamBuf buffer;
  OLBinaryOutStream out(buffer);
  OLBinaryInStream in(buffer);
  // A record: a value and a byte. The reader skips every fourth round, so it lags ever
  // further behind while the storage grows.
  uint32_t read = 0;
  auto readRecord = [&] {
    uint32_t value = 0;
    unsigned char byte = 0;
    in.Get(value);
    in.GetByte(byte);
    EXPECT_EQ(value, read);
    EXPECT_EQ(byte, static_cast<unsigned char>(read * 7));
    ++read;
  };
  for (uint32_t round = 0; round < 400; ++round) {
    out.Put(round);
    out.PutByte(static_cast<unsigned char>(round * 7));
    if (round % 4 != 3) readRecord();
  }
  // A record is five bytes. Of the 400 rounds 100 are skipped, so 300 records have been read and
  // the position is 1500 of the 2000 bytes written; the loop below drains the rest.
  EXPECT_EQ(buffer.ReadPosition(), read * 5u);
  while (read < 400) readRecord();
  EXPECT_TRUE(in.IsGood());
  unsigned char beyond = 0;
  in.GetByte(beyond);
  EXPECT_EQ(in.State(), kEofFail);
}

TEST(OLBinaryStreamTest, ShortReadSetsEndAndFailureAndKeepsWhatArrived) {
  OLMemoryStreamBuf buffer(Bytes{0x11, 0x22, 0x33});
  OLBinaryInStream in(buffer);
  int32_t value = 0;
  in.Get(value);
  EXPECT_EQ(in.State(), kEofFail);
  EXPECT_TRUE(in.IsEof());
  EXPECT_TRUE(in.IsFail());
  EXPECT_FALSE(in.IsBad());
  EXPECT_FALSE(in.IsGood());
  // The three bytes fill the value from its low end, and the top byte, which never arrived, is
  // zero.
  EXPECT_EQ(value, 0x00332211);
}

TEST(OLBinaryStreamTest, ShortArrayReadKeepsWhatArrivedAndLeavesTheRest) {
  OLMemoryStreamBuf buffer(Bytes{1, 0, 2, 0, 3});
  OLBinaryInStream in(buffer);
  uint16_t values[4] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
  in.GetArray(values, 4);
  EXPECT_EQ(in.State(), kEofFail);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], 3) << "the byte that arrived, zeros above it";
  EXPECT_EQ(values[3], 0xAAAA) << "no byte reached it";
}

// A reader taking characters one by one (a stored byte buffer) must learn where the data
// ends: a single character past the end fails like any short read.
TEST(OLBinaryStreamTest, CharacterAtEndOfDataIsFFAndFailsLikeAShortRead) {
  OLMemoryStreamBuf buffer(Bytes{'a'});
  OLBinaryInStream in(buffer);
  char c = 'x';
  in.Get(c);
  EXPECT_EQ(c, 'a');
  EXPECT_TRUE(in.IsGood());
  in.Get(c);
  EXPECT_EQ(static_cast<unsigned char>(c), 0xFF);
  EXPECT_EQ(in.State(), kEofFail);
  EXPECT_EQ(in.GetNext(), -1);
  // The three one-byte reads must fail alike. Each gets a new stream, since the bits left by an
  // earlier failure would hide a read that sets none.
  for (int kind = 0; kind < 3; ++kind) {
    OLMemoryStreamBuf empty;
    OLBinaryInStream at(empty);
    unsigned char u = 0;
    if (kind == 0) at.Get(u);
    if (kind == 1) at.GetByte(u);
    if (kind == 2) at.GetByte(c);
    EXPECT_EQ(at.State(), kEofFail) << "read kind " << kind;
  }
}

TEST(OLBinaryStreamTest, GetNextAnswersMinusOnceTheEndBitIsSet) {
  OLMemoryStreamBuf buffer(Bytes{0x01, 0x80});
  OLBinaryInStream in(buffer);
  EXPECT_EQ(in.GetNext(), 0x01);
  // One byte is still unread here, so the -1 comes from the state bit and not from the data
  // running out.
  in.SetState(OLStreamState::kEof);
  EXPECT_EQ(in.GetNext(), -1);
  EXPECT_EQ(buffer.Available(), 1u) << "nothing was taken";
}

TEST(OLBinaryStreamTest, CountedRunLongerThanTheBufferIsCutAndSkipped) {
  OLMemoryStreamBuf buffer;
  OLBinaryOutStream out(buffer);
  out.PutCountedChars("abcdefghij", 10);
  out.Put(int16_t{77});

  OLBinaryInStream in(buffer);
  char text[4];
  // Four chars hold three characters and the terminator. The other seven of the ten are skipped,
  // and as the data did not run out, only the failure bit is set.
  in.GetCountedChars(text, sizeof text);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(in.State(), OLStreamState::kFail);
  in.SetState(0);
  int16_t next = 0;
  in.Get(next);
  EXPECT_EQ(next, 77) << "the whole run was consumed";
}

TEST(OLBinaryStreamTest, StateBitsAccumulateUntilSetState) {
  OLMemoryStreamBuf buffer(Bytes{1, 0, 0, 0});
  OLBinaryInStream in(buffer);
  int32_t value = 0;
  in.Get(value).Get(value);
  ASSERT_EQ(in.State(), kEofFail);
  EXPECT_EQ(value, 1) << "the failed read found nothing to deliver";
  OLMemoryStreamBuf more(Bytes{2, 0, 0, 0});
  OLBinaryInStream other(more);
  other.Get(value);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(in.State(), kEofFail) << "another stream's success clears nothing";
  in.SetState(0);
  EXPECT_TRUE(in.IsGood());
}

TEST(OLBinaryStreamTest, StreamMadeFromAnotherSharesItsBufferButNotItsState) {
  OLMemoryStreamBuf buffer(Bytes{1, 0, 2, 0});
  OLBinaryInStream first(buffer);
  first.SetState(OLStreamState::kFail);
  // The cast selects construction from the shared binding instead of a copy of the stream.
  OLBinaryInStream second(static_cast<OLStreamBinding&>(first));
  EXPECT_EQ(&second.StreamBuf(), &buffer);
  EXPECT_TRUE(second.IsGood());
  uint16_t a = 0, b = 0;
  // The failure bit set above does not stop this read: it takes the first two bytes, and the
  // second stream goes on from there.
  first.Get(a);
  second.Get(b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}

TEST(OLBinaryStreamTest, ValuesSplitAcrossRefillsAreReadWhole) {
  OLMemoryStreamBuf written;
  OLBinaryOutStream out(written);
  const double values[] = {1.25, -3.5, 1e100};
  out.PutArray(values, 3);
  out.PutCString("spread over many refills");

  // With slices of three bytes, the first eight-byte double needs three of them, and the third
  // also carries the first byte of the next double.
  SlicedSource source(written.Bytes(), 3);
  OLBinaryInStream in(source);
  double got[3] = {};
  char text[64];
  in.GetArray(got, 3).GetCountedChars(text, sizeof text);
  EXPECT_TRUE(in.IsGood());
  EXPECT_EQ(got[2], 1e100);
  EXPECT_STREQ(text, "spread over many refills");
}

TEST(OLBinaryStreamTest, WritesTheSinkRefusesSetTheFailureBit) {
  // The capacity is the number of bytes the sink accepts. What fitted before a refusal stays
  // written, so each case lists the partial bytes as well as the state.
  struct Case {
    const char* name;
    std::function<void(OLOutStream&)> write;
    size_t capacity;
    bool syncFails;
    int state;
    Bytes taken;
  };
  const Case cases[] = {
      {"int into 3 bytes",
       [](OLOutStream& s) { s.Put(int32_t{0x04030201}); },
       3,
       false,
       OLStreamState::kFail,
       {1, 2, 3}},
      {"array into 5 bytes",
       [](OLOutStream& s) {
         const int16_t v[] = {1, 2, 3};
         // Six bytes meet room for five: two whole values and the low byte of the third get
         // through.
         s.PutArray(v, 3);
       },
       5,
       false,
       OLStreamState::kFail,
       {1, 0, 2, 0, 3}},
      {"count of a run fits, its characters do not",
       [](OLOutStream& s) { s.PutCountedChars("abc", 3); },
       5,
       false,
       OLStreamState::kFail,
       {3, 0, 0, 0, 'a'}},
      {"single byte refused",
       [](OLOutStream& s) { s.PutByte('x'); },
       0,
       false,
       OLStreamState::kFail,
       {}},
      {"flush that fails",
       [](OLOutStream& s) { s.Put('x').Flush(); },
       8,
       true,
       OLStreamState::kBad,
       {'x'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CappedSink sink(c.capacity, c.syncFails);
    OLBinaryOutStream out(sink);
    c.write(out);
    EXPECT_EQ(out.State(), c.state);
    EXPECT_EQ(sink.Taken(), c.taken);
  }
}

// Malformed or truncated input: every case ends in a clear failure state, stores a
// terminated string, and reads nothing outside the data.
TEST(OLBinaryStreamTest, MalformedCountedRunsFailCleanly) {
  // The size includes room for the terminator, and the text is what must be stored before it.
  struct Case {
    const char* name;
    Bytes data;
    size_t size;
    const char* text;
    int state;
  };
  // A count cut short gives an empty text, even though its two bytes would read as 3. With a size
  // of 3, "ab" fills the buffer and 'c' is skipped; the data then ends before the count is met, so
  // the end bit joins the failure bit, unlike a run that is merely too long for its buffer.
  const Case cases[] = {
      {"stream ends inside the count", {3, 0}, 16, "", kEofFail},
      {"empty stream", {}, 16, "", kEofFail},
      {"count far beyond the data", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'}, 16, "ab", kEofFail},
      {"count beyond the data and the buffer",
       {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'},
       3,
       "ab",
       kEofFail},
      {"run ends before its count", {4, 0, 0, 0, 'a', 'b'}, 16, "ab", kEofFail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OLMemoryStreamBuf buffer(c.data);
    OLBinaryInStream in(buffer);
    // The filler is not zero, so a missing terminator would show up as trailing # characters.
    std::string text(c.size, '#');
    in.GetCountedChars(text.data(), c.size);
    EXPECT_STREQ(text.c_str(), c.text);
    EXPECT_EQ(in.State(), c.state);
  }
}

TEST(OLBinaryStreamTest, CountedRunIntoABufferWithoutRoomFails) {
  OLMemoryStreamBuf buffer(Bytes{1, 0, 0, 0, 'a'});
  OLBinaryInStream in(buffer);
  char untouched = '#';
  // With size zero there is no room even for a terminator, so nothing may be stored. The run
  // itself is complete, hence failure without the end bit.
  in.GetCountedChars(&untouched, 0);
  EXPECT_EQ(untouched, '#');
  EXPECT_EQ(in.State(), OLStreamState::kFail);
}

}  // namespace
