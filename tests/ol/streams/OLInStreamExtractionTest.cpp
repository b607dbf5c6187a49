/*
 * Covers the extraction operators that take a pointer, create a new object, read a value into it
 * and hand it to the caller, who must delete it. One template writes a value of each type and
 * extracts them in the same order, first through binary and then through text streams. The other
 * tests fix which stored width a long uses, what a caller receives when the data runs out, and how
 * OLGetNextOf reports the end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ol/StreamTestSupport.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLEndianInStream.h"
#include "ol/streams/OLInStreamExtraction.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"

namespace {

using ol::test::Bytes;

// Writes one value of each of the ten types, then reads each back into a new object.
template <class Out, class In>
void RoundTripsEveryType() {
  OLMemoryStreamBuf buffer;
  Out out(buffer);
  out.Put('q').Put(static_cast<unsigned char>(0xE9)).Put(int16_t{-12345}).Put(uint16_t{54321});
  out.Put(int32_t{-2000000000}).Put(uint32_t{4000000000u});
  // These two need PutLong because the extraction of a long reads the stored long; on binary and
  // text streams a stored long holds 32 bits.
  out.PutLong(int32_t{-7}).PutLong(uint32_t{0xFFFFFFFEu}).Put(1.5f).Put(-0.25);

  In in(buffer);
  char* c = nullptr;
  unsigned char* uc = nullptr;
  int16_t* s = nullptr;
  uint16_t* us = nullptr;
  int32_t* i = nullptr;
  uint32_t* ui = nullptr;
  long* l = nullptr;
  unsigned long* ul = nullptr;
  float* f = nullptr;
  double* d = nullptr;
  in >> c >> uc >> s >> us >> i >> ui >> l >> ul >> f >> d;
  // Ownership is taken before the first assertion, since a failing ASSERT returns at once and
  // would leak the objects.
  std::unique_ptr<char> ownedC(c);
  std::unique_ptr<unsigned char> ownedUc(uc);
  std::unique_ptr<int16_t> ownedS(s);
  std::unique_ptr<uint16_t> ownedUs(us);
  std::unique_ptr<int32_t> ownedI(i);
  std::unique_ptr<uint32_t> ownedUi(ui);
  std::unique_ptr<long> ownedL(l);
  std::unique_ptr<unsigned long> ownedUl(ul);
  std::unique_ptr<float> ownedF(f);
  std::unique_ptr<double> ownedD(d);

  ASSERT_TRUE(c && uc && s && us && i && ui && l && ul && f && d);
  EXPECT_EQ(*c, 'q');
  EXPECT_EQ(*uc, 0xE9);
  EXPECT_EQ(*s, -12345);
  EXPECT_EQ(*us, 54321);
  EXPECT_EQ(*i, -2000000000);
  EXPECT_EQ(*ui, 4000000000u);
  EXPECT_EQ(*l, -7);
  // The same 32 bits read as signed would be -2, so this catches a wrong sign extension where long
  // is wider.
  EXPECT_EQ(*ul, 0xFFFFFFFEul);
  EXPECT_EQ(*f, 1.5f);
  EXPECT_EQ(*d, -0.25);
  EXPECT_TRUE(in.IsGood());
}

TEST(OLInStreamExtractionTest, EveryTypeRoundTripsOnBinaryAndTextStreams) {
  RoundTripsEveryType<OLBinaryOutStream, OLBinaryInStream>();
  RoundTripsEveryType<OLTextOutStream, OLTextInStream>();
}

// A header recording a 2-byte int and a 4-byte long shows which read each type makes.
TEST(OLInStreamExtractionTest, LongReadsTheStoredLongAndIntTheStoredInt) {
  // The int is the two bytes FE FF, which is -2, and the long the four bytes after it. Were the
  // long read with the int's width, it would come out as 0x5678.
  OLMemoryStreamBuf buffer(Bytes{0x65, 0x73, 0x01, 0x00, 0x02, 0x02, 0x04, 0x02, 0x04,  //
                                 0xFE, 0xFF,                                              //
                                 0x78, 0x56, 0x34, 0x12});
  OLEndianInStream in(buffer);
  int32_t* i = nullptr;
  long* l = nullptr;
  in >> i >> l;
  std::unique_ptr<int32_t> ownedI(i);
  std::unique_ptr<long> ownedL(l);
  EXPECT_EQ(*i, -2);
  EXPECT_EQ(*l, 0x12345678L);
  EXPECT_TRUE(in.IsGood());
}

TEST(OLInStreamExtractionTest, ShortReadStillHandsOverTheNewValueWithTheStreamFailed) {
  OLMemoryStreamBuf buffer(Bytes{0x11, 0x22, 0x33});
  OLBinaryInStream in(buffer);
  uint32_t* value = nullptr;
  in >> value;
  std::unique_ptr<uint32_t> owned(value);
  // Three bytes cannot fill a uint32_t, yet the pointer is set, so a caller has to check the
  // stream and not the pointer, and still has to delete the object.
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(in.State(), OLStreamState::kEof | OLStreamState::kFail);

  char* atEnd = nullptr;
  in >> atEnd;
  std::unique_ptr<char> ownedAtEnd(atEnd);
  // Compared as unsigned char, because a plain char may be signed and would then hold -1.
  EXPECT_EQ(static_cast<unsigned char>(*atEnd), 0xFF);
}

TEST(OLInStreamExtractionTest, GetNextOfGivesEachByteThenMinusOne) {
  OLMemoryStreamBuf buffer(Bytes{0x00, 0xFF});
  OLBinaryInStream in(buffer);
  EXPECT_EQ(OLGetNextOf(in), 0x00);
  // A stored FF has to arrive as 255; as a signed char it would be mistaken for the -1 that marks
  // the end.
  EXPECT_EQ(OLGetNextOf(in), 0xFF);
  EXPECT_EQ(OLGetNextOf(in), -1);
}

}  // namespace
