// One table of values per stored type with the exact bytes each stream format gives
// them: binary, portable text, and endian-tagged in both byte orders.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ol/StreamTestSupport.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLEndianInStream.h"
#include "ol/streams/OLEndianOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"

namespace {

using ol::test::Bytes;

// The two endian entries differ in how the writer is opened; reading uses the same class for both.
enum class Format { kBinary, kText, kEndianLittle, kEndianBig };

// One row of the table. The three expected forms belong to the same value, so a new row is checked
// in all the formats without further code.
struct ValueCase {
  std::string name;
  std::function<void(OLOutStream&)> write;
  // Reads the value back with the partner operation and answers whether it matches.
  std::function<bool(OLInStream&)> readBack;
  // Also the expected form for the plain binary format. Neither byte column includes the header of
  // an endian stream.
  Bytes little;
  Bytes big;
  // The complete text, including the newline that closes a number; characters and quoted runs have
  // none.
  std::string text;
};

// T selects the overloads of Put and Get. The comparison is exact, so a floating-point row needs a
// value that survives the text form's 7 digits for a float or 16 for a double, as 1.5 and -0.1 do.
template <class T>
ValueCase PutGet(std::string name, T value, Bytes little, Bytes big, std::string text) {
  // The lambdas copy what they capture, because they are called long after the arguments of this
  // function are gone.
  return {name,
          [=](OLOutStream& s) { s.Put(value); },
          [=](OLInStream& s) {
            T got{};
            s.Get(got);
            return got == value;
          },
          little,
          big,
          text};
}

// Uses the long operations with 32-bit values, which keeps the rows the same whatever size the
// platform gives long.
template <class T>
ValueCase PutGetLong(std::string name, T value, Bytes little, Bytes big, std::string text) {
  return {name,
          [=](OLOutStream& s) { s.PutLong(value); },
          [=](OLInStream& s) {
            T got{};
            s.GetLong(got);
            return got == value;
          },
          little,
          big,
          text};
}

// One list of bytes serves both orders, since a single byte has nothing to swap. The text differs
// from that of Put: PutByte writes 0xC8 as the number 200 and not as an escaped character.
template <class T>
ValueCase PutGetByte(std::string name, T value, Bytes bytes, std::string text) {
  return {name,
          [=](OLOutStream& s) { s.PutByte(value); },
          [=](OLInStream& s) {
            T got{};
            s.GetByte(got);
            return got == value;
          },
          bytes,
          bytes,
          text};
}

// An array is stored as its elements alone, with no count in front: {1, -1} as shorts is just 01
// 00 FF FF. The reader must therefore know the length, here from the captured vector.
template <class T>
ValueCase PutGetArray(std::string name, std::vector<T> values, Bytes little, Bytes big,
                      std::string text) {
  return {name,
          [=](OLOutStream& s) { s.PutArray(values.data(), values.size()); },
          [=](OLInStream& s) {
            std::vector<T> got(values.size());
            s.GetArray(got.data(), got.size());
            return got == values;
          },
          little,
          big,
          text};
}

// The partner of PutGetArray for the long operations, again with the elements alone and 4 bytes
// for each.
template <class T>
ValueCase PutGetLongArray(std::string name, std::vector<T> values, Bytes little, Bytes big,
                          std::string text) {
  return {name,
          [=](OLOutStream& s) { s.PutLongArray(values.data(), values.size()); },
          [=](OLInStream& s) {
            std::vector<T> got(values.size());
            s.GetLongArray(got.data(), got.size());
            return got == values;
          },
          little,
          big,
          text};
}

// The count goes in front of the characters in the stream's byte order, while the text form uses
// quotes instead. Characters must number at most 63 and contain no zero, because the result is
// compared as a C string.
ValueCase CountedRun(std::string name, std::string chars, Bytes little, Bytes big,
                     std::string text) {
  return {name,
          [=](OLOutStream& s) { s.PutCountedChars(chars.data(), chars.size()); },
          [=](OLInStream& s) {
            // The old content makes the empty run a real test: without a terminator at the front,
            // "garbage" would remain and the comparison would fail.
            char got[64] = "garbage";
            s.GetCountedChars(got, sizeof got);
            return std::string(got) == chars;
          },
          little,
          big,
          text};
}

// Each value has a form that tells the orders apart where it can: the short -2 is 0xFFFE, so FE FF
// in little-endian and FF FE in big-endian order. In text a single char is written as a character
// or an escape, while a char inside an array is written as a number, so 'a' becomes 97. The wide
// character 0x20AC likewise becomes 8364. The order of the rows matters to the sequence test,
// which writes them one after another.
std::vector<ValueCase> Cases() {
  return {
      PutGet("char", 'A', {0x41}, {0x41}, "A"),
      PutGet("unsigned char", static_cast<unsigned char>(0xE9), {0xE9}, {0xE9}, "\\xe9"),
      PutGetByte("PutByte char", static_cast<char>(0xFF), {0xFF}, "-1\n"),
      PutGetByte("PutByte unsigned char", static_cast<unsigned char>(200), {0xC8}, "200\n"),
      PutGet("unsigned short", uint16_t{0xBEEF}, {0xEF, 0xBE}, {0xBE, 0xEF}, "48879\n"),
      PutGet("short", int16_t{-2}, {0xFE, 0xFF}, {0xFF, 0xFE}, "-2\n"),
      PutGet("unsigned int", uint32_t{0xDEADBEEF}, {0xEF, 0xBE, 0xAD, 0xDE},
             {0xDE, 0xAD, 0xBE, 0xEF}, "3735928559\n"),
      PutGet("int", int32_t{-123456789}, {0xEB, 0x32, 0xA4, 0xF8}, {0xF8, 0xA4, 0x32, 0xEB},
             "-123456789\n"),
      PutGetLong("long", int32_t{INT32_MIN}, {0x00, 0x00, 0x00, 0x80}, {0x80, 0x00, 0x00, 0x00},
                 "-2147483648\n"),
      PutGetLong("unsigned long", uint32_t{0xFFFFFFFF}, {0xFF, 0xFF, 0xFF, 0xFF},
                 {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295\n"),
      PutGet("float", 1.5f, {0x00, 0x00, 0xC0, 0x3F}, {0x3F, 0xC0, 0x00, 0x00}, "1.500000e+00\n"),
      PutGet("double", 1.5, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0},
             "1.500000000000000e+00\n"),
      PutGet("negative double", -0.1, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0xBF},
             {0xBF, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}, "-1.000000000000000e-01\n"),
      CountedRun("counted run", "abc", {3, 0, 0, 0, 0x61, 0x62, 0x63},
                 {0, 0, 0, 3, 0x61, 0x62, 0x63}, "\"abc\""),
      CountedRun("empty counted run", "", {0, 0, 0, 0}, {0, 0, 0, 0}, "\"\""),
      PutGetArray<int16_t>("short array", {1, -1}, {0x01, 0x00, 0xFF, 0xFF},
                           {0x00, 0x01, 0xFF, 0xFF}, "1\n-1\n"),
      PutGetArray<uint16_t>("unsigned short array", {0x1234}, {0x34, 0x12}, {0x12, 0x34}, "4660\n"),
      PutGetArray<char16_t>("wide characters", {u'h', u'\x20AC'}, {0x68, 0x00, 0xAC, 0x20},
                            {0x00, 0x68, 0x20, 0xAC}, "104\n8364\n"),
      PutGetArray<int32_t>("int array", {-1, 2}, {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0},
                           {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2}, "-1\n2\n"),
      PutGetArray<uint32_t>("unsigned int array", {0x01020304}, {4, 3, 2, 1}, {1, 2, 3, 4},
                            "16909060\n"),
      PutGetLongArray<int32_t>("long array", {-2}, {0xFE, 0xFF, 0xFF, 0xFF},
                               {0xFF, 0xFF, 0xFF, 0xFE}, "-2\n"),
      PutGetLongArray<uint32_t>("unsigned long array", {7}, {7, 0, 0, 0}, {0, 0, 0, 7}, "7\n"),
      PutGetArray<float>("float array", {-2.0f}, {0, 0, 0, 0xC0}, {0xC0, 0, 0, 0},
                         "-2.000000e+00\n"),
      PutGetArray<double>("double array", {0.5}, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F},
                          {0x3F, 0xE0, 0, 0, 0, 0, 0, 0}, "5.000000000000000e-01\n"),
      PutGetArray<char>("char array", {'a', static_cast<char>(0xFF)}, {0x61, 0xFF}, {0x61, 0xFF},
                        "97\n-1\n"),
      PutGetArray<unsigned char>("unsigned char array", {0, 255}, {0x00, 0xFF}, {0x00, 0xFF},
                                 "0\n255\n"),
  };
}

// Version 1, order code 0, then the widths 2, 4, 4, 2 and 4 of short, int, long, wide character
// and size.
const Bytes kLittleHeader = {0x65, 0x73, 0x01, 0x00, 0x02, 0x04, 0x04, 0x02, 0x04};
// Differs from the little-endian header in the order code alone, because the widths are single
// bytes.
const Bytes kBigHeader = {0x65, 0x73, 0x01, 0x01, 0x02, 0x04, 0x04, 0x02, 0x04};

// The stream works on the buffer passed in, so the buffer has to outlive it; the tests declare the
// buffer first. For the endian formats, construction already writes the header.
std::unique_ptr<OLOutStream> MakeOut(Format format, OLStreamBuf& buffer) {
  switch (format) {
    case Format::kBinary:
      return std::make_unique<OLBinaryOutStream>(buffer);
    case Format::kText:
      return std::make_unique<OLTextOutStream>(buffer);
    case Format::kEndianLittle:
      return std::make_unique<OLEndianOutStream>(buffer, OLEndianOutStream::kLittleEndian);
    case Format::kEndianBig:
      return std::make_unique<OLEndianOutStream>(buffer, OLEndianOutStream::kBigEndian);
  }
  // Reached only by a value outside the enumeration, since each case above returns.
  return nullptr;
}

std::unique_ptr<OLInStream> MakeIn(Format format, OLStreamBuf& buffer) {
  switch (format) {
    case Format::kBinary:
      return std::make_unique<OLBinaryInStream>(buffer);
    case Format::kText:
      return std::make_unique<OLTextInStream>(buffer);
    // One reader serves both orders, because it learns the order from the header in the buffer.
    // The writer must therefore have been constructed before this call.
    case Format::kEndianLittle:
    case Format::kEndianBig:
      return std::make_unique<OLEndianInStream>(buffer);
  }
  return nullptr;
}

// Binary and text streams start directly with their first value, so they get an empty prefix.
Bytes Header(Format format) {
  if (format == Format::kEndianLittle) return kLittleHeader;
  if (format == Format::kEndianBig) return kBigHeader;
  return {};
}

Bytes Expected(const ValueCase& c, Format format) {
  switch (format) {
    case Format::kBinary:
    // Binary output has the same value bytes as the little-endian form and lacks just the header,
    // so the two share a column.
    case Format::kEndianLittle:
      return c.little;
    case Format::kEndianBig:
      return c.big;
    case Format::kText:
      return ol::test::BytesOf(c.text);
  }
  return {};
}

// Holds no state of its own; it gives the tests GetParam, through which each of them runs once per
// format.
class OLStreamFormatTableTest : public ::testing::TestWithParam<Format> {};

TEST_P(OLStreamFormatTableTest, EachValueIsWrittenAsItsExactBytesAndReadBack) {
  for (const ValueCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A new buffer for each row keeps a mistake in one value from shifting the bytes of the next.
    OLMemoryStreamBuf buffer;
    auto out = MakeOut(GetParam(), buffer);
    c.write(*out);
    EXPECT_TRUE(out->IsGood());
    // The full expected content is the header, if the format has one, followed by the value's own
    // bytes.
    Bytes expected = Header(GetParam());
    Bytes value = Expected(c, GetParam());
    expected.insert(expected.end(), value.begin(), value.end());
    EXPECT_EQ(buffer.Bytes(), expected);

    auto in = MakeIn(GetParam(), buffer);
    EXPECT_TRUE(c.readBack(*in));
    EXPECT_TRUE(in->IsGood());
    // A number's closing newline is left for the white space skip of the next read.
    size_t leftOver = GetParam() == Format::kText && c.text.ends_with('\n') ? 1 : 0;
    // Reading "48879\n" leaves the newline, so 1 byte remains, while "A" and a quoted run are used
    // up completely. A larger number would mean that the reader stopped early.
    EXPECT_EQ(buffer.Available(), leftOver) << "the reader consumed what was written";
  }
}

// Finds what single rows cannot: a read that takes too much or too little upsets the value after
// it. In text, each read must also skip the newline that the number before it left behind.
TEST_P(OLStreamFormatTableTest, AllValuesWrittenInSequenceReadBackInSequence) {
  OLMemoryStreamBuf buffer;
  auto out = MakeOut(GetParam(), buffer);
  for (const ValueCase& c : Cases()) c.write(*out);
  // Stops here on failure, since reading back an incomplete sequence would only add misleading
  // errors.
  ASSERT_TRUE(out->IsGood());

  auto in = MakeIn(GetParam(), buffer);
  // Cases builds the same rows in the same order each time, so this second list lines up with the
  // one that was written.
  for (const ValueCase& c : Cases()) EXPECT_TRUE(c.readBack(*in)) << c.name;
  EXPECT_TRUE(in->IsGood());
}

INSTANTIATE_TEST_SUITE_P(Formats, OLStreamFormatTableTest,
                         ::testing::Values(Format::kBinary, Format::kText, Format::kEndianLittle,
                                           Format::kEndianBig),
                         [](const auto& info) {
                           // GoogleTest puts this text into the test's name, so it must be unique,
                           // not empty and made of letters and digits.
                           switch (info.param) {
                             case Format::kBinary:
                               return std::string("Binary");
                             case Format::kText:
                               return std::string("Text");
                             case Format::kEndianLittle:
                               return std::string("EndianLittle");
                             case Format::kEndianBig:
                               return std::string("EndianBig");
                           }
                           return std::string();
                         });

}  // namespace
