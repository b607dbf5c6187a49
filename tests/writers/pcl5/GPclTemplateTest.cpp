// The PCL command-template interpreter and the PCL 5 output stream: the bytes each
// template form produces, conditionals, the stream's buffering and sticky errors, and
// clean refusal of malformed templates with nothing written.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "writers/pcl5/GPclTemplate.h"
#include "writers/pcl5/PclStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(std::initializer_list<int> values) {
  Bytes bytes;
  for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

Bytes T(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Keeps every byte flushed to it and empties the stream as the sink contract asks.
class CollectingSink : public XLStreamSink {
 public:
  // The two resets make the whole buffer writable again; a sink that only copied the bytes would
  // leave the stream without room. The size of each call is kept beside the bytes because tests
  // also check where the buffer boundaries fell, and a call with count 0 is recorded too.
  uint32_t Flush(XLStream* stream, uint32_t, const uint8_t* buffer, int32_t count) override {
    bytes.insert(bytes.end(), buffer, buffer + count);
    flushes.push_back(count);
    stream->bytesFree = stream->bufferSize;
    stream->writePointer = stream->buffer.get();
    return 0;
  }
  Bytes bytes;
  std::vector<int32_t> flushes;
};

// The text and the registers are views. The array behind a braced register list lives as long as
// the cases array it initialises, so a Case copied out of that scope would dangle.
struct Case {
  std::string_view text;
  std::initializer_list<int32_t> registers;
  Bytes expected;
};

// Runs one template into a buffer of the largest permitted output, so that size is no cause of
// failure, then trims the buffer to the reported count. The status is checked with EXPECT because
// ASSERT needs a function that returns void. A failed run reports count 0 and so yields an empty
// result.
Bytes RunToBuffer(GPclTemplate& interpreter, std::string_view text, std::initializer_list<int32_t> registers) {
  interpreter.SetTemplate(text);
  // An empty list leaves the registers as they were, so with a shared interpreter a row has to
  // list each register it reads.
  interpreter.SetRegisters(registers);
  Bytes buffer(GPclTemplate::kMaxOutput, 0xEE);
  const PclTemplateResult result = interpreter.RunToBuffer(buffer);
  EXPECT_EQ(result.status, PclTemplateStatus::kOk) << text;
  buffer.resize(static_cast<size_t>(result.count));
  return buffer;
}

TEST(GPclTemplateTest, ControlBytesLiteralsAndPercentForms) {
  // Letters A to H name registers 0 to 7. In the fifth row D is 4, "1+" makes it 5, "%A0" writes
  // it as decimal text and the closing "%0" gives a zero byte. In the row of direct forms "%B" and
  // "%1234" supply values without "%f", and "%I2" writes 1234 as 04 D2, high byte first.
  const Case cases[] = {
      {"#1BE", {}, B({0x1B, 0x45})},
      {"#1b#1B#fF#0a", {}, B({0x1B, 0x1B, 0xFF, 0x0A})},
      {"#zz#1g", {}, B({0x00, 0x10})},  // characters that are no hex digit read as 0
      {"#1B%%0A", {}, B({0x1B, '%', '0', 'A'})},
      {"#1B&n%fD1+%A0W%0", {0, 0, 0, 4}, B({0x1B, '&', 'n', '5', 'W', 0x00})},
      {"#1B&l%fA%A0O", {1}, B({0x1B, '&', 'l', '1', 'O'})},
      {"#1BE#1B&u%fA%A0D#1B*t%fA%A0R", {600}, B({0x1B, 0x45, 0x1B, 0x26, 0x75, 0x36, 0x30, 0x30, 0x44, 0x1B, 0x2A,
                                                 0x74, 0x36, 0x30, 0x30, 0x52})},
      {"%fA%s", {99}, Bytes{}},
      {"%B%A0,%1234%I2", {0, -42}, Bytes{'-', '4', '2', ',', 0x04, 0xD2}},  // the direct forms
      {"%C%F2", {0, 0, 7}, T("7.00")},
  };
  GPclTemplate interpreter;
  for (const Case& c : cases) EXPECT_EQ(RunToBuffer(interpreter, c.text, c.registers), c.expected) << c.text;
}

TEST(GPclTemplateTest, NumberFormatsAndWidths) {
  // Expressions are postfix. With A = 1200, "25 2/A+25/i25*" gives 1212.5, then 48.5, cut to 48 by
  // "i", then 1200: rounding to a multiple of 25. "A720*C+1-C/" rounds up: 217319 / 600 prints
  // 362. "%G" doubles the magnitude, adds 1 for a negative value and writes six bits at a time,
  // lowest first, from 63 up, the last byte from 191 up: 100 becomes 200, so 63 + 8 and 191 + 3.
  // The lowest 32-bit value becomes 2^32 + 1, which needs more than 32 bits.
  const Case cases[] = {
      {"%fA%A0", {-5}, T("-5")},
      {"%fA%A3", {7}, T("007")},
      {"%fA%A3", {12345}, T("12345")},  // never cut
      {"%fA%A3", {-7}, T("-07")},       // zeros after the sign
      {"%fA%A8|%fA%A9|%fA%Ax", {5}, T("||")},
      {"%fA%A0", {-2147483647 - 1}, T("-2147483648")},
      {"%fA 20000/%F7", {10000}, T("0.5000")},
      {"%fA 20000/%F7", {-10000}, T("-0.5000")},
      {"%fA%F0", {12}, T("12.")},
      {"%f0.7%F4", {}, T("0.6999")},  // truncated, not rounded
      {"%f25 2/A+25/i25*100/%F2", {1200}, T("12.00")},
      {"%f12000 25 2/A+25/i25*/%F2", {1200}, T("10.00")},
      {"PW%fA24/1 1000/+%F3", {24}, T("PW1.001")},
      {"%fA720*C+1-C/%A0", {301, 0, 600}, T("362")},
      {"%fA%I2", {258}, B({0x01, 0x02})},
      {"%fA%H2", {258}, B({0x02, 0x01})},
      {"%fA%Q2", {258}, B({0x02, 0x01})},  // any other letter: least significant byte first
      {"%fA%I0%fA%I4", {0x01020304}, B({1, 2, 3, 4, 1, 2, 3, 4})},
      {"%fA%H0", {0x01020304}, B({4, 3, 2, 1})},
      {"%fA%I5%fA%H5", {258}, Bytes{}},
      {"%fA%G0", {10}, B({0xD3})},
      {"%fA%G0", {-3}, B({0xC6})},
      {"%fA%G0", {0}, B({0xBF})},
      {"%fA%G0", {100}, B({0x47, 0xC2})},
      {"%fA%G1", {10}, B({0xE7})},
      {"%fA%G0", {-2147483647 - 1}, B({64, 63, 63, 63, 63, 0xC3})},
      {"%f1 2<%A0%f2 2=%A0%f1 2>%A0%f0!%A0%f3!%A0%f7 2/i%A0", {}, T("110103")},
  };
  GPclTemplate interpreter;
  for (const Case& c : cases) EXPECT_EQ(RunToBuffer(interpreter, c.text, c.registers), c.expected) << c.text;
}

TEST(GPclTemplateTest, ConditionalsNestAndSkipToTheirOwnMarkers) {
  // Inner conditionals stand in both branches of the outer one. When A is 0 the skip has to pass
  // the inner "%e" and "%E" before it reaches the outer "%e"; stopping at the first marker would
  // print B. When A is 1 the outer "%e" has to skip the inner pair in the same way.
  constexpr std::string_view kNested = "<%iA%sa%iB%sb%eB%E%ex%iB%sy%ez%E%E>";
  const Case cases[] = {
      {kNested, {1, 1}, T("<ab>")},
      {kNested, {1, 0}, T("<aB>")},
      {kNested, {0, 1}, T("<xy>")},
      {kNested, {0, 0}, T("<xz>")},
      {"%iA%s%%e%e[else]%E.", {0}, T("[else].")},  // "%%" in a skipped part is a pair
      {"%iA%A0[then]%e[else]%E", {3}, T("3[then]")},  // a format other than s writes the value too
      {"[%iA%snever", {0}, T("[")},  // a false test without "%e" skips to the end
      {"%iA%s1%e2%E%iA%s3%e4%E", {0}, T("24")},
  };
  GPclTemplate interpreter;
  for (const Case& c : cases) EXPECT_EQ(RunToBuffer(interpreter, c.text, c.registers), c.expected) << c.text;
}

TEST(GPclTemplateTest, RegistersPersistAndTheTemplateRunsAgain) {
  GPclTemplate interpreter;
  interpreter.SetRegisters({3, 4});
  // The empty list keeps 3 and 4 from the call above, so the product is 12. The later run sets no
  // template again and multiplies 3 by the new 5.
  EXPECT_EQ(RunToBuffer(interpreter, "%fAB*%A0", {}), T("12"));
  interpreter.SetRegister(1, 5);
  interpreter.SetRegister(8, 77);  // beyond H: ignored
  Bytes buffer(8);
  const PclTemplateResult again = interpreter.RunToBuffer(buffer);
  ASSERT_EQ(again.status, PclTemplateStatus::kOk);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + again.count), T("15"));
  EXPECT_EQ(interpreter.Register(0), 3);
}

TEST(GPclTemplateTest, MalformedTemplatesFailWithNothingWritten) {
  // The 101 pushes are followed by a valid output form, so the depth of the stack is the only
  // thing that can fail.
  std::string pushes = "%f";
  for (int i = 0; i < 101; ++i) pushes += "1 ";
  pushes += "%A0";
  const std::string tooLong(GPclTemplate::kMaxOutput + 1, 'x');
  // The text is an owning string so that one row can carry a NUL with its explicit length. If the
  // NUL did not end the template it would count as a digit of value 0, and "#1" would become the
  // byte 10 instead of failing.
  const struct {
    std::string text;
    PclTemplateStatus status;
  } cases[] = {
      {"ok#1", PclTemplateStatus::kTruncated},
      {std::string("ok#1\0" "B", 6), PclTemplateStatus::kTruncated},  // a NUL ends the template
      {"ok%", PclTemplateStatus::kTruncated},
      {"%fA", PclTemplateStatus::kTruncated},
      {"%fA%", PclTemplateStatus::kTruncated},
      {"%fA%A", PclTemplateStatus::kTruncated},
      {"%iA", PclTemplateStatus::kTruncated},
      {"%B%", PclTemplateStatus::kTruncated},
      {"%Z%A0", PclTemplateStatus::kMalformed},
      {"%B-A0", PclTemplateStatus::kMalformed},
      {"%f+%A0", PclTemplateStatus::kStackUnderflow},
      {"%f%A0", PclTemplateStatus::kStackUnderflow},
      {"%fi%A0", PclTemplateStatus::kStackUnderflow},
      {pushes, PclTemplateStatus::kStackOverflow},
      {"%f1 0/%A0", PclTemplateStatus::kValueOutOfRange},
      {"%f0 0/%s", PclTemplateStatus::kValueOutOfRange},
      {"%f99999999999%A0", PclTemplateStatus::kValueOutOfRange},
      {"%fA A*%A0", PclTemplateStatus::kValueOutOfRange},
      {"%fA%G9", PclTemplateStatus::kValueOutOfRange},
      {"%99999999999%A0", PclTemplateStatus::kValueOutOfRange},
      {tooLong, PclTemplateStatus::kOutputTooLong},
  };
  GPclTemplate interpreter;
  // A is 2^30, so its square, 2^60, lies far outside a 32-bit integer.
  interpreter.SetRegisters({1 << 30});
  for (const auto& c : cases) {
    interpreter.SetTemplate(c.text);
    // Eight bytes more than the longest output, so the row that is one byte too long meets the
    // interpreter's own limit and not the end of the buffer.
    Bytes buffer(GPclTemplate::kMaxOutput + 8, 0xEE);
    const PclTemplateResult result = interpreter.RunToBuffer(buffer);
    EXPECT_EQ(result.status, c.status) << c.text;
    EXPECT_EQ(result.count, 0) << c.text;
    // Rows that begin with "ok" have produced output before the error, so an untouched buffer
    // shows that bytes are handed over only once the whole run has succeeded.
    EXPECT_EQ(buffer, Bytes(GPclTemplate::kMaxOutput + 8, 0xEE)) << c.text;
  }
}

TEST(GPclTemplateTest, ABufferTooSmallIsLeftUntouched) {
  GPclTemplate interpreter;
  interpreter.SetTemplate("#1B&l%fA%A0O");
  interpreter.SetRegisters({1});
  Bytes small(4, 0xEE);
  const PclTemplateResult result = interpreter.RunToBuffer(small);
  EXPECT_EQ(result.status, PclTemplateStatus::kBufferTooSmall);
  EXPECT_EQ(small, Bytes(4, 0xEE));
  // ESC & l 1 O is five bytes, so an exact fit is enough and no terminator is written.
  Bytes exact(5);
  EXPECT_EQ(interpreter.RunToBuffer(exact).count, 5);
  EXPECT_EQ(exact, B({0x1B, '&', 'l', '1', 'O'}));
}

TEST(GPclTemplateTest, StreamRunsFlushMidTemplateAndCountEveryByte) {
  CollectingSink sink;
  XLStreamPtr stream = PclStreamCreate(4, &sink, 0);
  ASSERT_NE(stream, nullptr);
  GPclTemplate interpreter;
  // The interpreter is given a plain pointer while the stream stays with its XLStreamPtr, so it
  // must not run to the stream after PclStreamDestroy below.
  interpreter.SetStream(stream.get());
  interpreter.SetTemplate("ab");
  EXPECT_EQ(interpreter.RunToStream().count, 2);
  interpreter.SetTemplate("#1B*p%fA%A0x%fB%A0Y");
  interpreter.SetRegisters({1200, 34});
  const PclTemplateResult result = interpreter.RunToStream();
  EXPECT_EQ(result.status, PclTemplateStatus::kOk);
  EXPECT_EQ(result.count, 11);
  PclStreamFlush(stream.get());
  EXPECT_EQ(sink.bytes, Bytes({'a', 'b', 0x1B, '*', 'p', '1', '2', '0', '0', 'x', '3', '4', 'Y'}));
  // The buffer holds four bytes, and the two left by the first template share it with the start of
  // the second: a b ESC *, then p 1 2 0, then 0 x 3 4, then Y from the explicit flush.
  EXPECT_EQ(sink.flushes, (std::vector<int32_t>{4, 4, 4, 1}));

  interpreter.SetTemplate("%f1 0/%A0 lost");  // a failing run adds nothing to the stream
  EXPECT_EQ(interpreter.RunToStream().status, PclTemplateStatus::kValueOutOfRange);
  XLRecordError(stream.get(), kXLFlushFailed);  // a stream error drops the bytes but still counts them
  interpreter.SetTemplate("dropped");
  EXPECT_EQ(interpreter.RunToStream().count, 7);
  PclStreamFlush(stream.get());
  EXPECT_EQ(sink.bytes.size(), 13u);
  EXPECT_EQ(PclStreamDestroy(std::move(stream)), 13u);

  GPclTemplate unattached;
  unattached.SetTemplate("x");
  EXPECT_EQ(unattached.RunToStream().status, PclTemplateStatus::kNoStream);
}

TEST(PclStreamTest, CreationFailuresYieldNoStream) {
  CollectingSink sink;
  EXPECT_EQ(PclStreamCreate(8192, nullptr, 0), nullptr);
  EXPECT_EQ(PclStreamCreate(0, &sink, 0), nullptr);
  XLStreamPtr stream = PclStreamCreate(8192, &sink, 0);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->bytesFree, 8192);
  EXPECT_EQ(stream->bytesWritten, 0u);
}

TEST(PclStreamTest, PutByteAndWriteFillWholeBuffers) {
  CollectingSink sink;
  XLStreamPtr stream = PclStreamCreate(3, &sink, 0);
  ASSERT_NE(stream, nullptr);
  PclStreamFlush(stream.get());  // an empty flush hands over nothing
  PclStreamPutByte(stream.get(), 1);
  const uint8_t data[] = {2, 3, 4, 5, 6, 7, 8};
  PclStreamWrite(stream.get(), data, sizeof data);
  PclStreamPutByte(stream.get(), 9);
  EXPECT_EQ(stream->bytesWritten, 9u);
  PclStreamFlush(stream.get());
  EXPECT_EQ(sink.bytes, B({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // The leading 0 is the empty flush, which still calls the sink. No 0 follows the last 3, so the
  // full third buffer waited for the explicit flush instead of being sent as soon as it filled.
  EXPECT_EQ(sink.flushes, (std::vector<int32_t>{0, 3, 3, 3}));
  XLRecordError(stream.get(), kXLFlushFailed);
  PclStreamPutByte(stream.get(), 10);
  PclStreamWrite(stream.get(), data, sizeof data);
  // After an error the stream's own total stands still, unlike the count of a template run, which
  // goes on.
  EXPECT_EQ(stream->bytesWritten, 9u);
}

}  // namespace
