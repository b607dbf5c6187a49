// The PCL XL stream library and its operator set: the bytes each writer produces, the
// buffer and sink protocol, the sticky errors, and the scan-line, vendor and run-length
// helpers, read back through the tests' own PCL XL reader.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "writers/pclxl/XLOperators.h"
#include "writers/pclxl/XLRunLength.h"
#include "writers/pclxl/XLScanLines.h"
#include "writers/pclxl/XLStream.h"
#include "writers/pclxl/XLVendorUnique.h"
#include "writers/pclxl/XLReader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Keeps every byte flushed to it and the size of each flush; empties the stream as the
// sink contract asks.
class CollectingSink : public XLStreamSink {
 public:
  // Copies the bytes out and then hands the whole buffer back by resetting bytesFree and
  // writePointer. Without the reset the stream would still count the flushed bytes as waiting.
  uint32_t Flush(XLStream* stream, uint32_t, const uint8_t* buffer, int32_t count) override {
    bytes.insert(bytes.end(), buffer, buffer + count);
    flushes.push_back(count);
    stream->bytesFree = stream->bufferSize;
    stream->writePointer = stream->buffer.get();
    return status;
  }
  Bytes bytes;
  // One entry per flush, which lets tests see how output was cut into chunks and not only what
  // arrived.
  std::vector<int32_t> flushes;
  // Returned from Flush, so that a test can check that the sink's status reaches the caller of
  // XLFlushStream.
  uint32_t status = 0;
};

// The error is the stream's state after the final flush; the bytes are whatever reached the sink
// by then.
struct Written {
  Bytes bytes;
  int16_t error;
};

// Runs one writer on a fresh stream, so no error or leftover byte carries over between cases. The
// sink is declared before the stream because the stream is given a pointer to it and must be
// destroyed first.
Written Write(const std::function<void(XLStream*)>& write, int32_t bufferSize = 8192) {
  CollectingSink sink;
  XLStreamPtr stream = XLCreateStream(bufferSize, &sink, 0);
  write(stream.get());
  // Short output may still sit in the buffer at this point; without the flush the sink could be
  // empty.
  XLFlushStream(stream.get());
  return {sink.bytes, stream->error};
}

Bytes Cat(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// A literal passed here ends at its first zero byte, so expected output with a zero inside is
// joined on with Cat.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(XLStreamTest, WritersProduceTheBytesOfTheFormat) {
  const uint8_t three[] = {9, 8, 7};
  // Four equal bytes become FD 07, as a count byte of 253 repeats the next byte 257 - 253 = 4
  // times.
  const uint8_t run7[] = {7, 7, 7, 7};
  // Three different bytes become 02 1 2 3, a literal of 2 + 1 bytes. The 00 00 after it is a
  // one-byte literal zero that fills the decoded row up to four bytes.
  const uint8_t run123[] = {1, 2, 3};
  uint32_t size = 0;
  struct Case {
    const char* name;
    std::function<void(XLStream*)> write;
    Bytes expected;
  };
  // The expected bytes can be read as value, attribute id, operator. For the end of a page, C1 01
  // 00 is the u16 1, F8 31 names it and 44 is the operator. Multi-byte values go low byte first,
  // 600 being 58 02, except in the writers whose names end in BE.
  const Case cases[] = {
      {"ubyte attribute", [](XLStream* s) { XLWriteUByte(s, 2), XLWriteAttribute(s, 0x28); }, {0xC0, 0x02, 0xF8, 0x28}},
      {"u16 raw", [](XLStream* s) { XLWriteWord(s, 0x1234); }, {0x34, 0x12}},
      {"u16 tagged", [](XLStream* s) { XLWriteUInt16(s, 0x1234); }, {0xC1, 0x34, 0x12}},
      {"real 1.0", [](XLStream* s) { XLWriteReal(s, 1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
      {"big-endian long", [](XLStream* s) { XLWriteLongBE(s, 0x01020304); }, {1, 2, 3, 4}},
      {"s16 xy", [](XLStream* s) { XLWriteSInt16XY(s, -1, 2); }, {0xD3, 0xFF, 0xFF, 0x02, 0x00}},
      {"ub box", [](XLStream* s) { XLWriteUByteBox(s, 1, 2, 3, 4); }, {0xE0, 1, 2, 3, 4}},
      {"ubyte array", [&](XLStream* s) { XLWriteUByteArray(s, three, 3); }, {0xC8, 0xC1, 0x03, 0x00, 9, 8, 7}},
      {"data length 255", [](XLStream* s) { XLWriteDataLength(s, 255); }, {0xFB, 0xFF}},
      {"data length 256", [](XLStream* s) { XLWriteDataLength(s, 256); }, {0xFA, 0x00, 0x01, 0x00, 0x00}},
      {"empty comment header", [](XLStream* s) { XLWriteStreamHeader(s, 2, 0, "", 0); },
       Text(") KZ-PCL XL;2;0;Comment\n")},
      {"header with comment bytes", [](XLStream* s) { XLWriteStreamHeader(s, 3, 0, "a\0\"b", 4); },
       Cat(Text(") KZ-PCL XL;3;0;Comment"), {'a', 0, '"', 'b', '\n'})},
      {"pen source null", [](XLStream* s) { XLSetPenSourceNull(s); }, {0xC0, 0x00, 0xF8, 0x05, 0x79}},
      {"end page 1 copy", [](XLStream* s) { XLEndPage(s, 1); }, {0xC1, 0x01, 0x00, 0xF8, 0x31, 0x44}},
      {"begin session", [](XLStream* s) { XLBeginSession(s, {600, 600}, 0, 3); },
       {0xD1, 0x58, 0x02, 0x58, 0x02, 0xF8, 0x89, 0xC0, 0x00, 0xF8, 0x86, 0xC0, 0x03, 0xF8, 0x8F, 0x41}},
      {"new path", [](XLStream* s) { XLNewPath(s); }, {0x85}},
      {"exec stream by name", [](XLStream* s) { XLExecStream(s, reinterpret_cast<const uint8_t*>("S"), 1); },
       {0xC8, 0xC1, 0x01, 0x00, 'S', 0xF8, 0x8B, 0x5E}},
      {"clip to page", [](XLStream* s) { XLSetClipToPage(s); }, {0x69}},
      {"pass through", [&](XLStream* s) { XLPassThrough(s, three, 3); }, {0xBF, 0xFA, 0x03, 0, 0, 0, 9, 8, 7}},
      {"run length 7777", [&](XLStream* s) { XLWriteRunLength(s, 0, run7, 4, &size); }, {0xFD, 0x07}},
      {"run length 123 padded", [&](XLStream* s) { XLWriteRunLength(s, 0, run123, 3, &size); },
       {0x02, 1, 2, 3, 0x00, 0x00}},
      {"rectangle path", [](XLStream* s) { XLRectanglePath(s, XLBox<int16_t>{1, 2, 3, 4}); },
       {0xE3, 1, 0, 2, 0, 3, 0, 4, 0, 0xF8, 0x42, 0xA1}},
      {"vendor unique", [](XLStream* s) { XLVendorUnique(s, 5); },
       {0xC2, 0x02, 0x20, 0x7A, 0x6B, 0xF8, 0x91, 0xC0, 0x05, 0xF8, 0x93, 0x46}},
  };
  for (const Case& c : cases) {
    const Written w = Write(c.write);
    EXPECT_EQ(w.bytes, c.expected) << c.name;
    EXPECT_EQ(w.error, kXLNoError) << c.name;
  }
}

// Follows one stream through two errors: the first stops all output, yet a later one is still
// counted and replaces the recorded code.
TEST(XLStreamTest, AnUndefinedCodeSilencesTheStreamAndCountsEachError) {
  CollectingSink sink;
  XLStreamPtr stream = XLCreateStream(64, &sink, 0);
  XLWriteUByte(stream.get(), 1);
  // 0x45 lies between EndPage (0x44) and VendorUnique (0x46) and is no operator.
  XLWriteOperator(stream.get(), 0x45);
  // A valid operator after an error must neither write its byte nor clear the error.
  XLNewPath(stream.get());
  EXPECT_EQ(stream->error, kXLOperatorUndefined);
  // The 46 is decimal, that is 0x2E, an id between TxMode (0x2D) and CustomMediaSize (0x2F).
  XLWriteAttribute(stream.get(), 46);
  EXPECT_EQ(stream->error, kXLAttributeUndefined);
  EXPECT_EQ(stream->errorCount, 2);
  XLFlushStream(stream.get());
  EXPECT_EQ(sink.bytes, (Bytes{0xC0, 0x01}));  // what came before the error, nothing after
  // The codes -3, -8 and 77 share one text, while 0, -2 and -5 have their own.
  EXPECT_STREQ(XLErrorText(-2), "XL Library: Operator Number Undefined");
  EXPECT_STREQ(XLErrorText(-3), "XL Library: Number of Error Reported is Undefined");
  EXPECT_STREQ(XLErrorText(-8), "XL Library: Number of Error Reported is Undefined");
  EXPECT_STREQ(XLErrorText(0), "XL Library: No Errors Detected");
  EXPECT_STREQ(XLErrorText(-5), "XL Library: A Stream Buffer Size of Zero Was Requested");
  EXPECT_STREQ(XLErrorText(77), "XL Library: Number of Error Reported is Undefined");
}

TEST(XLStreamTest, ValuesThatDoNotFitTheirFieldAreRefusedNotCut) {
  // An array's length field has at most 16 bits. Cut to fit, 70000 would become 70000 - 65536 =
  // 4464 and the remaining elements would be read as tags.
  const std::vector<uint8_t> big(70000, 1);
  Written w = Write([&](XLStream* s) { XLWriteUByteArray(s, big.data(), static_cast<uint32_t>(big.size())); });
  EXPECT_TRUE(w.bytes.empty());
  EXPECT_EQ(w.error, kXLValueOutOfRange);
  // The table's size is the first index past its end.
  w = Write([](XLStream* s) { XLVendorUniqueByTable(s, kXLVendorTableSize, {}); });
  EXPECT_TRUE(w.bytes.empty());
  EXPECT_EQ(w.error, kXLValueOutOfRange);
  // The 70000 sits among values that would fit, and still none of the operator's bytes may go out:
  // half an operator would spoil the stream for a reader.
  w = Write([](XLStream* s) { XLBeginImage(s, {0, 8, 70000, 1, {1, 1}}); });
  EXPECT_EQ(w.error, kXLValueOutOfRange);
  EXPECT_TRUE(w.bytes.empty());
}

TEST(XLStreamTest, CreationNeedsASinkAndABuffer) {
  CollectingSink sink;
  EXPECT_EQ(XLCreateStream(0, &sink, 0), nullptr);
  EXPECT_EQ(XLCreateStream(16, nullptr, 0), nullptr);
  XLStreamPtr stream = XLCreateStream(16, &sink, 0);
  // Fatal on failure, because the next line dereferences the stream.
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->bytesFree, 16);
  // Flushing no stream at all is allowed and reports 0.
  EXPECT_EQ(XLFlushStream(nullptr), 0u);
}

TEST(XLStreamTest, AValueThatDoesNotFitFlushesTheBufferFirst) {
  CollectingSink sink;
  XLStreamPtr stream = XLCreateStream(8, &sink, 0);
  // Seven bytes leave one free in a buffer of eight, so the word that follows cannot fit.
  for (int i = 0; i < 7; ++i) XLWriteByte(stream.get(), static_cast<uint8_t>(i));
  XLWriteWord(stream.get(), 0xAABB);
  // The seven bytes went out alone and the word was not split across the flush. It then starts the
  // emptied buffer, leaving 8 - 2 = 6 bytes free.
  EXPECT_EQ(sink.flushes, (std::vector<int32_t>{7}));
  EXPECT_EQ(stream->bytesFree, 6);
  // Set only now, so the 42 can come from no flush but the explicit one below.
  sink.status = 42;
  EXPECT_EQ(XLFlushStream(stream.get()), 42u);
  EXPECT_EQ(sink.bytes, (Bytes{0, 1, 2, 3, 4, 5, 6, 0xBB, 0xAA}));
  // The total covers both flushes, 7 + 2, and not just the last one.
  EXPECT_EQ(XLDestroyStream(std::move(stream)), 9u);
}

TEST(XLStreamTest, BytesWrittenCountsFlushedAndBufferedBytes) {
  CollectingSink sink;
  XLStreamPtr stream = XLCreateStream(4, &sink, 0);
  const uint8_t ten[10] = {};
  // Ten bytes do not fit a buffer of four, so part of them is flushed on the way and must still be
  // counted at the end.
  XLWriteBytes(stream.get(), ten, 10);
  EXPECT_EQ(XLDestroyStream(std::move(stream)), 10u);
}

// Every block writer, in both byte orders, through buffers far smaller than the block:
// nothing overruns, every flush fits the buffer, and the bytes arrive whole and in order.
TEST(XLStreamTest, BlocksOfAnyLengthGoOutInChunksThatFitTheBuffer) {
  std::vector<float> reals(100);
  std::vector<uint32_t> longs(100);
  std::vector<uint16_t> words(100);
  // Element 1 of the integers is 0x01020304 and 0x0102, whose bytes all differ, so a wrong byte
  // order shows. The halves are exact in a float and can be compared for equality.
  for (int i = 0; i < 100; ++i) {
    reals[i] = static_cast<float>(i) + 0.5f;
    longs[i] = 0x01020304u * static_cast<uint32_t>(i);
    words[i] = static_cast<uint16_t>(0x0102 * i);
  }
  // Sizes 1, 3 and 7 are no multiple of the element sizes, and 1 cannot hold even a word, so an
  // element cannot count on fitting the buffer whole.
  for (int32_t bufferSize : {1, 3, 7, 64}) {
    CollectingSink sink;
    XLStreamPtr stream = XLCreateStream(bufferSize, &sink, 0);
    XLWriteReals(stream.get(), reals.data(), 100);
    XLWriteRealsBE(stream.get(), reals.data(), 100);
    XLWriteLongsBE(stream.get(), longs.data(), 100);
    XLWriteWordsBE(stream.get(), words.data(), 100);
    XLWriteEmbeddedReal32BE(stream.get(), reals.data(), 100);
    XLWriteReal32Array(stream.get(), reals.data(), 100);
    XLFlushStream(stream.get());
    ASSERT_EQ(stream->error, kXLNoError);
    for (int32_t flush : sink.flushes) EXPECT_LE(flush, bufferSize);
    // The last two blocks carry prefixes: 5 bytes for the data tag with its 32-bit length, and 4
    // for the array tag, the length's tag and its 16 bits. The blocks therefore start at 0, 400,
    // 800, 1200, 1400 and 1805.
    ASSERT_EQ(sink.bytes.size(), 400u + 400 + 400 + 200 + 5 + 400 + 4 + 400) << bufferSize;
    float first;
    std::memcpy(&first, sink.bytes.data() + 4, 4);
    EXPECT_EQ(first, 1.5f);
    // The first real is 0.5, which is 3F000000 with its high byte first.
    EXPECT_EQ(Bytes(sink.bytes.begin() + 400, sink.bytes.begin() + 404), (Bytes{0x3F, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Bytes(sink.bytes.begin() + 804, sink.bytes.begin() + 808), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Bytes(sink.bytes.begin() + 1202, sink.bytes.begin() + 1204), (Bytes{1, 2}));
    // The length 400 = 0x190 is written low byte first, although the reals after it are
    // big-endian.
    EXPECT_EQ(Bytes(sink.bytes.begin() + 1400, sink.bytes.begin() + 1405), (Bytes{0xFA, 0x90, 0x01, 0, 0}));
  }
}

// Operator forms read back by the independent reader.
TEST(XLStreamTest, OperatorFormsReadBackWithTheirAttributesInOrder) {
  const uint8_t name[] = {'F', '1'};
  const uint8_t rgb[] = {1, 2, 3};
  const uint16_t dashes[] = {4, 2};
  // These offsets fit a byte each and the 300 in the next array does not. XLText8X therefore sends
  // the first as ubytes and the second as s16, while XLText8XY sends s16 even for the small ones.
  const int16_t smallX[] = {10, 20};
  const int16_t wideX[] = {10, 300};
  const uint8_t text[] = {'h', 'i'};
  // The calls open and close the session and page in order, because the reader checks the nesting
  // too and would add an error line to the dump.
  const Written w = Write([&](XLStream* s) {
    XLBeginSession(s, {600, 600}, 0, 3);
    XLOpenDataSource(s, 0, 1);
    XLBeginPage(s, 1, 2);
    XLSetBrushSourceRGB(s, rgb);
    XLSetPenSourcePattern(s, XLXY<uint16_t>{32, 32}, 7);
    XLSetLineDash(s, dashes, 2, 1);
    XLSetFont(s, name, 2, 12.5f, 277);
    XLText8X(s, text, 2, smallX);
    XLText8X(s, text, 2, wideX);
    XLText8XY(s, text, 2, smallX, smallX);
    XLArcPath(s, XLBox<int32_t>{0, 0, 100, 50}, XLXY<int32_t>{100, 25}, XLXY<int32_t>{0, 25}, 1);
    XLRoundRectanglePath(s, XLBox<float>{0, 0, 1, 1}, XLXY<float>{0.25f, 0.25f});
    XLEndPage(s, 1);
    XLCloseDataSource(s);
    XLEndSession(s);
  });
  EXPECT_EQ(xltest::Dump(w.bytes, false),
            "BeginSession UnitsPerMeasure=u16xy(600,600) Measure=ub(0) ErrorReport=ub(3)\n"
            "OpenDataSource SourceType=ub(0) DataOrg=ub(1)\n"
            "BeginPage Orientation=ub(1) MediaSize=ub(2)\n"
            "SetBrushSource RGBColor=ub[](1,2,3)\n"
            "SetPenSource NewDestinationSize=u16xy(32,32) PatternSelectID=s16(7)\n"
            "SetLineDash LineDashStyle=u16[](4,2) DashOffset=u16(1)\n"
            "SetFont FontName=\"F1\" CharSize=r(12.5) SymbolSet=u16(277)\n"
            "Text TextData=\"hi\" XSpacingData=ub[](10,20)\n"
            "Text TextData=\"hi\" XSpacingData=s16[](10,300)\n"
            "Text TextData=\"hi\" XSpacingData=s16[](10,20) YSpacingData=s16[](10,20)\n"
            "ArcPath BoundingBox=s32box(0,0,100,50) StartPoint=s32xy(100,25) EndPoint=s32xy(0,25) "
            "ArcDirection=ub(1)\n"
            "RoundRectanglePath BoundingBox=rbox(0,0,1,1) EllipseDimension=rxy(0.25,0.25)\n"
            "EndPage PageCopies=u16(1)\n"
            "CloseDataSource\n"
            "EndSession\n");
}

TEST(XLStreamTest, VendorFormsCarryTheAttributesOfTheirLevel) {
  XLVendorValues v;
  // The values all differ, so an attribute filled from the wrong field changes the dump.
  v.a = 1, v.b = 2, v.c = 3, v.d = 4, v.e = 5, v.f = 6, v.g = 7.5f, v.h = 8.5f, v.l = 9;
  const uint8_t data[] = {0xDE, 0xAD};
  // Each table index selects an extension number and the set of attributes sent with it. Index 0
  // sends none of the values, index 4 a single one, and the later ones add more in a fixed order
  // that the dump pins down.
  const Written w = Write([&](XLStream* s) {
    XLVendorUniqueByTable(s, 0, v);   // level 5
    XLVendorUniqueByTable(s, 4, v);   // level 4
    XLVendorUniqueByTable(s, 12, v);  // level 3
    XLVendorUniqueByTable(s, 13, v);  // level 2
    XLVendorUniqueByTable(s, 15, v);  // level 1
    // The two data bytes follow the operator without a length tag. The reader finds their number
    // in VUDataLength, so a wrong count there would break the parse.
    XLVendorUniqueData(s, 1, 2, data, 2);
    XLVendorUniqueWord2(s, 3, 300);
  });
  EXPECT_EQ(xltest::Dump(w.bytes, false),
            "VendorUnique VUExtension=u32(0x6B7A301B)\n"
            "VendorUnique VUExtension=u32(0x6B7A3001) VUAttr5=u32(5)\n"
            "VendorUnique VUExtension=u32(0x6B7A3009) VUAttr5=u32(5) VUAttr4=u16(4) VUAttr3=u16(3) VUAttr2=u16(2) "
            "VUAttr1=u16(1)\n"
            "VendorUnique VUExtension=u32(0x6B7A300A) VUAttr5=u32(5) VUAttr4=u16(4) VUAttr3=u16(3) VUAttr2=u16(2) "
            "VUAttr1=u16(1) VUAttr6=ub(6) VUAttr9=u16(9)\n"
            "VendorUnique VUExtension=u32(0x6B7A300C) VUAttr5=u32(5) VUAttr4=u16(4) VUAttr3=u16(3) VUAttr2=u16(2) "
            "VUAttr1=u16(1) VUAttr6=ub(6) VUAttr8=r(8.5) VUAttr7=r(7.5)\n"
            "VendorUnique VUExtension=u32(0x6B7A1003) VUAttr2=ub(1) VUAttr1=u16(2) VUDataLength=u32(2) [data 2]\n"
            "VendorUnique VUExtension=u32(0x6B7A1002) VUAttr1=ub(3) VUAttr2=u16(300)\n");
}

TEST(XLStreamTest, ScanLinesGoOutAloneOrBatched) {
  // Values up to 255 are sent as single bytes, marked by a 0 in front; the 500 in the next array
  // forces two bytes for its whole line, marked by a 2.
  const uint16_t small[] = {1, 5};
  const uint16_t wide[] = {1, 500, 600, 700};
  Written w = Write([&](XLStream* s) { XLScanLineRelData(s, 3, 4, small, 1); });
  // The data is ten bytes: one leading byte, then 4 and 3 as 16-bit values, the second argument
  // before the first, the pair count 1, the width mark 0 and the pair 1, 5.
  EXPECT_EQ(w.bytes, (Bytes{0xB9, 0xFB, 10, 3, 4, 0, 3, 0, 1, 0, 0, 1, 5}));

  w = Write([&](XLStream* s) {
    XLScanBatch batch;
    // A limit of 32 has room for both lines: 1 leading byte, 9 for the small line and 15 for the
    // wide one make 25.
    XLResetScanBatch(s, batch, 32);
    XLAddScanLine(s, 3, 4, small, 1, batch);
    XLAddScanLine(s, 0, 1, wide, 2, batch);
    XLFlushScanBatch(s, batch);
    XLFlushScanBatch(s, batch);  // empty: nothing
  });
  xltest::Parsed parsed = xltest::Parse(w.bytes, false);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(xltest::OperatorNames(parsed), (std::vector<std::string>{"BeginScan", "ScanLineRel", "EndScan"}));
  // Attribute 0x73 is NumberOfScanLines, which must count both batched lines.
  EXPECT_EQ(parsed.operations[1].Number(0x73), 2);
  EXPECT_EQ(parsed.operations[1].data,
            (Bytes{3, 4, 0, 3, 0, 1, 0, 0, 1, 5, 1, 0, 0, 0, 2, 0, 2, 1, 0, 0xF4, 1, 0x58, 2, 0xBC, 2}));

  // A line too long for the batch goes out on its own; so does every line of a disabled one.
  w = Write([&](XLStream* s) {
    XLScanBatch batch;
    // The wide line alone needs 15 bytes, more than the limit of 10.
    XLResetScanBatch(s, batch, 10);
    XLAddScanLine(s, 0, 0, wide, 2, batch);
    // The small line's data takes ten bytes, as the first check shows, so a limit of 9 is just too
    // low for it.
    XLResetScanBatch(s, batch, 9);
    XLAddScanLine(s, 0, 0, small, 1, batch);
  });
  parsed = xltest::Parse(w.bytes, false);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  // Two complete groups appear although XLFlushScanBatch was not called, so neither line waited in
  // the batch.
  EXPECT_EQ(xltest::OperatorNames(parsed), (std::vector<std::string>{"BeginScan", "ScanLineRel", "EndScan",
                                                                     "BeginScan", "ScanLineRel", "EndScan"}));
}

TEST(XLStreamTest, RunLengthEncodingOfRowsAndItsLimit) {
  struct Case {
    Bytes row;
    Bytes encoded;
  };
  // The longest literal seen here is 127 bytes, count byte 126. The row of 128 needs a second
  // literal for its last byte, and the 200 differs from the 126 before it so that no run forms.
  Bytes literal127(127);
  for (int i = 0; i < 127; ++i) literal127[i] = static_cast<uint8_t>(i);
  Bytes literal128 = literal127;
  literal128.push_back(200);
  // Rows are filled with zeros to a multiple of four decoded bytes. Two 9s are FF 9 and then FF 0,
  // two zeros. For 130 fours, 0x82 repeats 257 - 130 = 127 times, FE three times, and FF 0 fills
  // up to 132. An empty row gives no bytes.
  const Case cases[] = {
      {{5, 6, 6, 6}, {0x00, 5, 0xFE, 6}},
      {{1, 2, 2, 3}, {0x00, 1, 0xFF, 2, 0x00, 3}},
      {{9, 9}, {0xFF, 9, 0xFF, 0}},
      {Bytes(130, 4), {0x82, 4, 0xFE, 4, 0xFF, 0}},
      {literal128, Cat(Cat({126}, literal127), {0, 200})},
      {{}, {}},
  };
  for (const Case& c : cases) {
    uint32_t size = 0;
    const Written w = Write([&](XLStream* s) { XLWriteRunLength(s, 0, c.row.data(), c.row.size(), &size); });
    EXPECT_EQ(w.bytes, c.encoded);
    EXPECT_EQ(size, c.encoded.size());
    // The size computed in advance must match what the writer sends, padding included.
    EXPECT_EQ(XLRunLengthSize(c.row.data(), c.row.size()), c.encoded.size());
  }
  // At the limit nothing is written: the caller sends the row another way.
  const Bytes row = {1, 2, 3, 4, 5, 6, 7, 8};
  // Starts at 99 so that the 0 expected below shows the call has set it.
  uint32_t size = 99;
  uint32_t reached = 0;
  const Written w = Write([&](XLStream* s) { reached = XLWriteRunLength(s, 5, row.data(), row.size(), &size); });
  EXPECT_TRUE(w.bytes.empty());
  EXPECT_EQ(size, 0u);
  EXPECT_GE(reached, 5u);
}

// The reader reports malformed streams clearly.
TEST(XLReaderTest, MalformedStreamsAreReportedWithTheirOffset) {
  struct Case {
    Bytes bytes;
    const char* error;
  };
  // Each stream breaks one rule: a value that never gets an id, an end without a session, a
  // session never closed, a u16 with one byte, a byte that is no tag, and data that announces nine
  // bytes but brings one.
  const Case cases[] = {
      {{0xC0, 0x01}, "attributes left without an operator"},
      {{0x42}, "EndSession outside"},
      {{0xD1, 0x58, 0x02, 0x58, 0x02, 0xF8, 0x89, 0x41}, "session or page left open"},
      {{0xC1, 0x01}, "value cut short"},
      {{0xFF}, "unknown byte"},
      {{0xBF, 0xFA, 0x09, 0, 0, 0, 1}, "embedded data cut short"},
  };
  for (const Case& c : cases) {
    const xltest::Parsed parsed = xltest::Parse(c.bytes, false);
    // Looks for the text anywhere in the message, since most messages start with the byte offset.
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
  // Without a line feed the whole input is taken as an unfinished header.
  EXPECT_FALSE(xltest::Parse(Text("no header"), true).ok());
}

}  // namespace
