/*
 * Checks the portable text format in both directions, with the exact characters written and the
 * values and state bits read back. Written runs a few writes over a memory buffer and returns the
 * text, which many tests then feed to a reader. Characters appear as themselves or as escapes,
 * counted runs stand in quotes and are broken into lines, and numbers end with a newline. The
 * later tests give the reader cut, malformed or oversized input and expect a definite state each
 * time, and they cover streams that are no longer good.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "ol/StreamTestSupport.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"

namespace {

using ol::test::BytesOf;
using ol::test::CappedSink;
using ol::test::TextOf;

constexpr int kTextFail = OLStreamState::kFail;
constexpr int kTextEofFail = OLStreamState::kEof | OLStreamState::kFail;

// The check for a good stream is part of the helper, so its callers need to compare only the text.
std::string Written(const std::function<void(OLOutStream&)>& write) {
  OLMemoryStreamBuf buffer;
  OLTextOutStream out(buffer);
  write(out);
  EXPECT_TRUE(out.IsGood());
  return TextOf(buffer.Bytes());
}

// Blanks and braces are escaped along with control characters and bytes from 0x7F up. A brace
// becomes a backslash and the square bracket of the same side, while a plain '[' stays as it is.
TEST(OLTextStreamTest, EveryCharacterIsWrittenAsItselfOrItsEscape) {
  const struct {
    unsigned char c;
    const char* text;
  } cases[] = {
      {0x08, "\\b"},   {0x09, "\\t"},   {0x0A, "\\n"},   {0x0C, "\\f"},   {0x0D, "\\r"},
      {'"', "\\\""},   {'\\', "\\\\"},  {'{', "\\["},    {'}', "\\]"},    {' ', "\\x20"},
      {0x0B, "\\x0b"}, {0x00, "\\x00"}, {0x7F, "\\x7f"}, {0xFF, "\\xff"}, {0x80, "\\x80"},
      {'a', "a"},      {'~', "~"},      {'[', "["},      {'x', "x"},
  };
  for (const auto& c : cases) {
    // Shown as a number, since several of the characters cannot be printed.
    SCOPED_TRACE(static_cast<int>(c.c));
    std::string text = Written([&](OLOutStream& s) { s.Put(c.c); });
    EXPECT_EQ(text, c.text);

    OLMemoryStreamBuf buffer(BytesOf(text));
    OLTextInStream in(buffer);
    unsigned char back = 0;
    in.Get(back);
    EXPECT_EQ(back, c.c);
    EXPECT_TRUE(in.IsGood());
  }
}

TEST(OLTextStreamTest, NarrowStringWithBlankRoundTrips) {
  // The number's newline stands between the two values, and the reader has to skip it to find the
  // opening quote.
  std::string text = Written([](OLOutStream& s) { s.Put(uint32_t{3}).PutCString("a b"); });
  EXPECT_EQ(text, "3\n\"a\\x20b\"");

  OLMemoryStreamBuf buffer(BytesOf(text));
  OLTextInStream in(buffer);
  uint32_t length = 0;
  char chars[8];
  in.Get(length).GetCountedChars(chars, sizeof chars);
  EXPECT_EQ(length, 3u);
  EXPECT_STREQ(chars, "a b");
  EXPECT_TRUE(in.IsGood());
}

TEST(OLTextStreamTest, GetCharSkipsWhiteSpaceSoOnlyEscapedBlanksComeBack) {
  // The five raw white space characters in front of the 'a' are skipped. The blank written as \x20
  // is data and comes back.
  OLMemoryStreamBuf buffer(BytesOf("  \n\t a\\x20"));
  OLTextInStream in(buffer);
  char first = 0, second = 0;
  in.Get(first).Get(second);
  EXPECT_EQ(first, 'a');
  EXPECT_EQ(second, ' ');
  EXPECT_TRUE(in.IsGood());
}

TEST(OLTextStreamTest, HundredLettersBreakAfterTheSeventyNinthAndReadBackWhole) {
  std::string letters(100, 'q');
  std::string text = Written([&](OLOutStream& s) { s.PutCString(letters.c_str()); });
  // The opening quote takes column 1, so 79 letters reach column 80. The break follows, and the
  // other 21 letters go on the next line.
  EXPECT_EQ(text, "\"" + letters.substr(0, 79) + "\n" + letters.substr(79) + "\"");

  OLMemoryStreamBuf buffer(BytesOf(text));
  OLTextInStream in(buffer);
  char back[128];
  in.GetCountedChars(back, sizeof back);
  // The raw newline inside the quotes is not part of the run. A real one would have been written
  // as an escape.
  EXPECT_EQ(back, letters);
  EXPECT_TRUE(in.IsGood());
}

TEST(OLTextStreamTest, EscapeSequencesAreNeverSplitByALineBreak) {
  // The quote and 78 letters fill columns 1 to 79; the blank's four-character escape
  // would end at column 83, so the line breaks before it and the counter restarts at 4.
  std::string chars = std::string(78, 'k') + " " + std::string(76, 'k') + "\"";
  std::string text = Written([&](OLOutStream& s) { s.PutCString(chars.c_str()); });
  // On the second line the escape and 76 letters reach column 80. The quote's two-character escape
  // would end at 82, so it moves to a third line, followed by the closing quote.
  std::string expected =
      "\"" + std::string(78, 'k') + "\n\\x20" + std::string(76, 'k') + "\n\\\"\"";
  EXPECT_EQ(text, expected);

  OLMemoryStreamBuf buffer(BytesOf(text));
  OLTextInStream in(buffer);
  char back[200];
  in.GetCountedChars(back, sizeof back);
  EXPECT_EQ(back, chars);
}

TEST(OLTextStreamTest, NumbersDoNotResetTheColumnCounter) {
  std::string text = Written([](OLOutStream& s) {
    s.PutCString(std::string(70, 'a').c_str());  // columns 1 to 72
    s.Put(int32_t{5});
    s.PutCString("bcdefghij");  // the quote takes column 73, the letters up to 81
  });
  // The number and its newline are not counted, so the second run opens at column 73 and its 'h'
  // lands on 80. The break comes there, although the line itself is still short.
  EXPECT_EQ(text, "\"" + std::string(70, 'a') + "\"5\n\"bcdefgh\nij\"");
}

// A double always has 15 digits after the point and a float 6, zeros included. The exponent has at
// least two digits and grows to three when it must.
TEST(OLTextStreamTest, FloatingPointTextKeepsItsFixedMantissaDigits) {
  EXPECT_EQ(Written([](OLOutStream& s) { s.Put(1.5); }), "1.500000000000000e+00\n");
  EXPECT_EQ(Written([](OLOutStream& s) { s.Put(1.5f); }), "1.500000e+00\n");
  EXPECT_EQ(Written([](OLOutStream& s) { s.Put(-2.5e-300); }), "-2.500000000000000e-300\n");
}

TEST(OLTextStreamTest, NonFiniteValuesReadBack) {
  const double inf = std::numeric_limits<double>::infinity();
  std::string text = Written([&](OLOutStream& s) {
    s.Put(inf)
        .Put(-inf)
        .Put(std::numeric_limits<double>::quiet_NaN())
        .Put(-std::numeric_limits<float>::infinity());
  });
  // The spelling of these values is left open; what counts is that the reader understands what the
  // writer produced.
  OLMemoryStreamBuf buffer(BytesOf(text));
  OLTextInStream in(buffer);
  double a = 0, b = 0, c = 0;
  float d = 0;
  in.Get(a).Get(b).Get(c).Get(d);
  EXPECT_TRUE(in.IsGood()) << text;
  EXPECT_EQ(a, inf);
  EXPECT_EQ(b, -inf);
  // A NaN is not equal even to itself, so it cannot be compared as the others are.
  EXPECT_TRUE(std::isnan(c));
  EXPECT_EQ(d, -std::numeric_limits<float>::infinity());
}

TEST(OLTextStreamTest, ReaderAcceptsTwoOrThreeExponentDigits) {
  OLMemoryStreamBuf buffer(BytesOf("1.5e+000\n2.5E-01\n"));
  OLTextInStream in(buffer);
  double a = 0;
  float b = 0;
  in.Get(a).Get(b);
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, 0.25f);
  EXPECT_TRUE(in.IsGood());
}

// PutByte writes the byte as a signed number. On reading, -1 has to be accepted for a char and
// turned back into the same eight bits.
TEST(OLTextStreamTest, SignedByteMinusOneReadsBackAsFF) {
  std::string text = Written([](OLOutStream& s) { s.PutByte(static_cast<char>(0xFF)); });
  EXPECT_EQ(text, "-1\n");
  OLMemoryStreamBuf buffer(BytesOf(text));
  OLTextInStream in(buffer);
  char c = 0;
  in.GetByte(c);
  EXPECT_EQ(static_cast<unsigned char>(c), 0xFF);
}

TEST(OLTextStreamTest, GetNextReadsANumberAndAnswersMinusOneAtTheEnd) {
  // GetNext takes a whole decimal number here and not one character, so the text 65 gives 65 and
  // not the code of '6'. The last newline is skipped as white space before the end is found.
  OLMemoryStreamBuf buffer(BytesOf("65\n200\n"));
  OLTextInStream in(buffer);
  EXPECT_EQ(in.GetNext(), 65);
  EXPECT_EQ(in.GetNext(), 200);
  EXPECT_EQ(in.GetNext(), -1);
  EXPECT_TRUE(in.IsEof());
}

// With room for 3, two characters and the terminator are kept. The rest is read and dropped up to
// the closing quote, where an escaped quote does not count as the end. The run was too long but
// the data is intact, so the failure bit is set alone.
TEST(OLTextStreamTest, CountedRunLongerThanTheBufferIsCutAndConsumedThroughItsQuote) {
  const struct {
    const char* name;
    const char* text;
    size_t size;
    const char* kept;
  } cases[] = {
      {"plain letters", "\"abc\"7\n", 3, "ab"},
      {"escaped quote in the skipped part", "\"ab\\\"c\\\"d\"7\n", 3, "ab"},
      {"line break in the skipped part", "\"ab\ncd\"7\n", 2, "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OLMemoryStreamBuf buffer(BytesOf(c.text));
    OLTextInStream in(buffer);
    char kept[8];
    in.GetCountedChars(kept, c.size);
    EXPECT_STREQ(kept, c.kept);
    EXPECT_EQ(in.State(), kTextFail);
    // A stream that is not good refuses to read, so the state must be cleared before the position
    // can be tested with the 7.
    in.SetState(0);
    int32_t next = 0;
    in.Get(next);
    EXPECT_EQ(next, 7) << "the whole run was consumed";
  }
}

TEST(OLTextStreamTest, OnceNotGoodReadsAndWritesDoNothing) {
  OLMemoryStreamBuf input(BytesOf("12\n\"ab\""));
  OLTextInStream in(input);
  in.SetState(OLStreamState::kEof);
  int32_t number = -1;
  char text[8] = "keep";
  in.Get(number).GetCountedChars(text, sizeof text);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(input.ReadPosition(), 0u);
  // Trying to read at the end adds the failure bit to the end bit, even though nothing was taken
  // from the buffer.
  EXPECT_EQ(in.State(), kTextEofFail);

  OLMemoryStreamBuf output;
  OLTextOutStream out(output);
  out.SetState(kTextFail);
  out.Put(int32_t{1}).Put('a').PutCString("b");
  EXPECT_TRUE(output.Bytes().empty());
}

TEST(OLTextStreamTest, ShortWriteMarksTheStreamBad) {
  CappedSink sink(4);
  OLTextOutStream out(sink);
  // The text "123456\n" has seven characters and the sink takes four.
  out.Put(int32_t{123456});
  EXPECT_EQ(out.State(), OLStreamState::kBad);
  // Nothing is written to this one, so its bad bit can only come from the flush.
  CappedSink failing(16, true);
  OLTextOutStream flushed(failing);
  flushed.Flush();
  EXPECT_TRUE(flushed.IsBad());
}

// Malformed text: every case ends in a clear failure state, never ends the process and
// never writes past the caller's buffer.
TEST(OLTextStreamTest, MalformedCountedRunsFailCleanly) {
  // Whatever was read before the fault is kept and terminated, as "a" is when the escape after it
  // is broken. Data that runs out sets the end bit as well. A line break may stand between
  // characters but not inside an escape, so \x4, a newline and 1 do not make 0x41.
  const struct {
    const char* name;
    const char* text;
    const char* kept;
    int state;
  } cases[] = {
      {"number where the opening quote belongs", "7\"abc\"", "", kTextFail},
      {"nothing at all", "", "", kTextEofFail},
      {"only white space", " \n ", "", kTextEofFail},
      {"run without closing quote", "\"abc", "abc", kTextEofFail},
      {"hexadecimal escape without digits", "\"a\\xzz\"", "a", kTextFail},
      {"hexadecimal escape with one digit", "\"a\\x4\"", "a", kTextFail},
      {"hexadecimal escape cut by a line break", "\"a\\x4\n1\"", "a", kTextFail},
      {"hexadecimal escape at the end of data", "\"a\\x", "a", kTextEofFail},
      {"backslash at the end of data", "\"a\\", "a", kTextEofFail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OLMemoryStreamBuf buffer(BytesOf(c.text));
    OLTextInStream in(buffer);
    char kept[8];
    // Filled with a visible character, so a terminator found afterwards must have been written by
    // the call.
    std::memset(kept, '#', sizeof kept);
    in.GetCountedChars(kept, sizeof kept);
    EXPECT_STREQ(kept, c.kept);
    EXPECT_EQ(in.State(), c.state);
  }
}

TEST(OLTextStreamTest, UnknownEscapeStandsForItsCharacter) {
  // The letter q has no escape meaning and stands for itself. The second sequence is the code
  // 0x41, which is 'A'.
  OLMemoryStreamBuf buffer(BytesOf("\\q\\x41"));
  OLTextInStream in(buffer);
  char a = 0, b = 0;
  in.Get(a).Get(b);
  EXPECT_EQ(a, 'q');
  EXPECT_EQ(b, 'A');
  EXPECT_TRUE(in.IsGood());
}

// A plain function template, so the table below can hold it as a function pointer. The value is
// discarded because those rows compare the state alone.
template <class T>
void ReadOne(OLInStream& s) {
  T value{};
  s.Get(value);
}

template <class T, size_t N>
void ReadArray(OLInStream& s) {
  // Needs no initial values, since nothing looks at the elements after the read.
  T values[N];
  s.GetArray(values, N);
}

// Text that is no number and a number out of range both set the failure bit alone: 70000 is above
// the 32767 of a short, and 1e999 is beyond even a double. "infinite" begins like an infinity, but
// the letters after that make it invalid. An array that finds two of its three elements runs into
// the end and gets the end bit too.
TEST(OLTextStreamTest, MalformedNumbersFailCleanly) {
  // Far longer than any number a writer produces, so the reader has to reject it without storing
  // it whole in a small fixed space.
  const std::string endlessDigits = std::string(100000, '1') + "\n";
  const struct {
    const char* name;
    std::string text;
    void (*read)(OLInStream&);
    int state;
  } cases[] = {
      {"letters for an int", "abc\n", ReadOne<int32_t>, kTextFail},
      {"nothing for an int", "", ReadOne<int32_t>, kTextEofFail},
      {"short out of range", "70000\n", ReadOne<int16_t>, kTextFail},
      {"negative unsigned", "-1\n", ReadOne<uint32_t>, kTextFail},
      {"int beyond 64 bits", "99999999999999999999999\n", ReadOne<int32_t>, kTextFail},
      {"endless digits", endlessDigits, ReadOne<int32_t>, kTextFail},
      {"exponent without digits", "1.5e\n", ReadOne<double>, kTextFail},
      {"float out of range", "1e999\n", ReadOne<float>, kTextFail},
      {"sign alone", "-\n", ReadOne<double>, kTextFail},
      {"word for a double", "infinite\n", ReadOne<double>, kTextFail},
      {"array cut short", "1\n2\n", ReadArray<int16_t, 3>, kTextEofFail},
      {"byte array with a word", "1\nx\n", ReadArray<char, 2>, kTextFail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OLMemoryStreamBuf buffer(BytesOf(c.text));
    OLTextInStream in(buffer);
    c.read(in);
    EXPECT_EQ(in.State(), c.state);
  }
}

// Without a closing newline the reader meets the end while looking for more digits. The value is
// complete, so a caller should test IsFail and not IsGood to learn whether this read worked.
TEST(OLTextStreamTest, NumberEndingAtTheEndOfDataSetsOnlyTheEndBit) {
  OLMemoryStreamBuf buffer(BytesOf("42"));
  OLTextInStream in(buffer);
  int32_t v = 0;
  in.Get(v);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(in.State(), OLStreamState::kEof);
}

}  // namespace
