/*
 * Checks how text strings convert between encodings, how wide codes get download codes, and how
 * the advances that go with a text turn with an angle. A conversion builds a new string from a
 * source and a target encoding, drawing on a converter for character sets and a mapper for
 * download codes; both are replaced here by small classes with predictable results. The mapper
 * keeps its assignments until it is reset, so the order in which codes arrive decides their
 * numbers. The later tests save objects, compare the stored bytes, and expect null when damaged
 * bytes are restored.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

#include "model/ModelFileFixture.h"
#include "model/ModelRoundTrip.h"
#include "writers/fonts/GAngle.h"
#include "writers/fonts/text/GCharCodeMapper.h"
#include "writers/fonts/text/GPlaceholderObject.h"
#include "writers/fonts/text/GTextCodeConverter.h"
#include "writers/fonts/text/GTextEscapements.h"
#include "writers/fonts/text/GTextString.h"

namespace writers::fonts::test {
namespace {

using model::test::Bytes;
using model::test::Put16;
using model::test::Put32;
using Codes = std::vector<uint16_t>;
using Advances = std::vector<int16_t>;

// Hands out download codes one after the other.
class CountingMapper : public GCharCodeMapper {
 protected:
  // Steps the next code by one, so codes that need a replacement are numbered in the order they
  // first appear: 256, 257, 258.
  void NewCode() override { SetNextCode(static_cast<uint16_t>(NextCode() + 1)); }
};

// Unicode and one made-up character set (encoding 5 single-byte, 18 double-byte): a code
// converts to code + 0x100 into Unicode and back by subtracting it; it records the calls.
class OffsetConverter : public GTextCodeConverter {
 public:
  uint16_t ToUnicode(int32_t encoding, uint16_t code) const override {
    calls.push_back({encoding, code});
    return static_cast<uint16_t>(code + 0x100);
  }
  uint16_t FromUnicode(int32_t encoding, uint16_t code) const override {
    calls.push_back({encoding, code});
    // The subtraction wraps in 16 bits for codes below 0x100. For 0x263A it gives 0x253A, of which
    // a single-byte target keeps the low byte 0x3A.
    return static_cast<uint16_t>(code - 0x100);
  }
  // Mutable because both conversions are const and still have to log their calls.
  mutable std::vector<std::pair<int32_t, uint16_t>> calls;
};

Codes CodesOf(const GTextString& text) { return text.AllCodes(); }

// Turns a missing array into nullopt, so a test can tell "no array" from an array of zeros.
std::optional<Advances> AdvancesOf(const int16_t* advances, uint16_t count) {
  return advances != nullptr ? std::optional<Advances>(Advances(advances, advances + count)) : std::nullopt;
}

TEST(GTextString, ConvertsBetweenEncodingsByTheRules) {
  const GTextString unicode(Codes{0x141, 0x263A, 0x142}, 16);
  const GTextString latin(std::vector<uint8_t>{0x41, 0x42}, 5);
  // Codes held in 16 bits although encoding 5 is single-byte: the width comes from the constructor
  // used, not from the encoding.
  const GTextString wideLatin(Codes{0x41, 0x142}, 5);
  const GTextString glyphs(Codes{7, 8}, 1);
  struct Case {
    const char* name;
    // A reference, so the strings above have to outlive the table.
    const GTextString& source;
    int32_t target;
    int32_t width;
    Codes codes;
  };
  const Case cases[] = {
      {"same encoding keeps width and codes", unicode, 16, 2, {0x141, 0x263A, 0x142}},
      {"unicode to single-byte", unicode, 5, 1, {0x41, 0x3A, 0x42}},
      {"single-byte to unicode", latin, 16, 2, {0x141, 0x142}},
      {"single-byte to double-byte goes through unicode", latin, 18, 2, {0x41, 0x42}},
      {"16-bit single-byte text to another single-byte set", wideLatin, 6, 1, {0x41, 0x42}},
      {"from glyph indices", glyphs, 16, 1, {0, 0}},
      {"into glyph indices", unicode, 1, 1, {0, 0, 0}},
      {"8-bit text to download codes stays as it is", latin, 2, 1, {0x41, 0x42}},
  };
  // A fresh converter and mapper for each case keep download codes from carrying over. In the last
  // case the mapper leaves 8-bit text alone, so the width stays 1 even though download codes can
  // be 16 bits wide.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OffsetConverter converter;
    CountingMapper mapper;
    const GTextString converted(c.source, c.target, &mapper, &converter);
    EXPECT_EQ(converted.Encoding(), c.target);
    EXPECT_EQ(converted.CodeWidth(), c.width);
    EXPECT_EQ(converted.Length(), c.source.Length());
    EXPECT_EQ(CodesOf(converted), c.codes);
  }
}

// With neither mapper nor converter there is no way to translate a code, so the length stays 2 and
// each code becomes 0.
TEST(GTextString, WithoutConverterCharacterSetCodesBecomeZeroInsteadOfCrashing) {
  const GTextString unicode(Codes{0x41, 0x42}, 16);
  const GTextString converted(unicode, 5, nullptr, nullptr);
  EXPECT_EQ(CodesOf(converted), (Codes{0, 0}));
}

TEST(GCharCodeMapper, GivesEachCodeItsFirstDownloadCodeUntilReset) {
  // Mixes codes that pass unchanged (0x41, 0x2022, 0xFF00) with codes that are replaced (0x263A,
  // 0x100, 0xFEFF). The repeated 0x263A has to get 256 both times, which leaves 257 for 0x100 and
  // 258 for 0xFEFF.
  const GTextString unicode(Codes{0x41, 0x263A, 0x263A, 0x2022, 0x100, 0xFEFF, 0xFF00}, 16);
  CountingMapper mapper;
  const GTextString mapped(unicode, 2, &mapper, nullptr);
  EXPECT_EQ(mapped.CodeWidth(), 2);
  EXPECT_EQ(CodesOf(mapped), (Codes{0x41, 256, 256, 0x2022, 257, 258, 0xFF00}));
  // The assignment lives in the mapper and not in the converted string, so asking again later
  // gives the same answer.
  EXPECT_EQ(mapper.MapCode(0x263A), 256);
  mapper.Reset();
  // After the reset numbering starts at 256 again and goes by the new order of asking: 0x100 had
  // 257 before and now gets 256.
  EXPECT_EQ(mapper.MapCode(0x100), 256);
  EXPECT_EQ(mapper.MapCode(0x263A), 257);
}

TEST(GTextString, BorrowedCodesBecomeItsOwnOnOwnCodesAndCopiesOwnTheirs) {
  Codes callers = {0x3042, 0x3044};
  GTextString text(callers.data(), 2, 16);
  // The pointers are equal, so the string reads the caller's array directly and that array must
  // stay alive until OwnCodes is called.
  EXPECT_EQ(text.Units(), callers.data());
  EXPECT_FALSE(text.OwnsCodes());
  // The copy is taken while the source still borrows, which shows that copying duplicates the
  // codes even then.
  const GTextString copy(text);
  EXPECT_TRUE(copy.OwnsCodes());
  text.OwnCodes();
  // Changing the caller's array after OwnCodes shows that neither string reads it any longer.
  callers[0] = 0;
  EXPECT_EQ(text.CodeAt(0), 0x3042);
  EXPECT_EQ(copy.CodeAt(0), 0x3042);
  EXPECT_EQ(text.CodeAt(2), 0) << "beyond the length";
  EXPECT_EQ(GTextString().Codes(), nullptr);
}

TEST(GTextString, SingleByteEncodingsAreTheListedOnes) {
  std::vector<int32_t> single;
  // Runs past both ends of the listed ranges, so the gaps are checked too: 0 to 2, 13, 16 to 23
  // and 53 to 60 must not be reported.
  for (int32_t encoding = 0; encoding <= 60; ++encoding) {
    if (GTextString::IsSingleByteEncoding(encoding) != 0) single.push_back(encoding);
  }
  std::vector<int32_t> expected = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15};
  for (int32_t encoding = 24; encoding <= 52; ++encoding) expected.push_back(encoding);
  EXPECT_EQ(single, expected);
}

TEST(GTextEscapements, TurnedAdvancesFollowTheAngle) {
  struct Case {
    float angle;
    Advances advances;
    std::optional<Advances> x;
    std::optional<Advances> y;
  };
  // An axis without movement has no array at all, hence nullopt at the right angles. In the last
  // case the running x totals -7.07 and -14.14 become trunc(-6.57) = -6 and trunc(-13.64) = -13,
  // so the steps are -6 and -7. The y steps are the x steps negated, not rounded on their own,
  // which would give 7 and 7.
  const Case cases[] = {
      {0, {10, 20}, Advances{10, 20}, std::nullopt},
      {90, {10, 20}, std::nullopt, Advances{-10, -20}},
      {180, {10, 20}, Advances{-10, -20}, std::nullopt},
      {270, {10, 20}, std::nullopt, Advances{10, 20}},
      {-90, {10, 20}, std::nullopt, Advances{10, 20}},
      // Rounded on the running total: the x offsets add up to trunc(30 cos 45 + 0.5) = 21.
      {45, {10, 10, 10}, Advances{7, 7, 7}, Advances{-7, -7, -7}},
      // Advances that run backwards turn the same way.
      {45, {-10, -10}, Advances{-6, -7}, Advances{6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const GTextEscapements turned(GAngle(c.angle), c.advances);
    EXPECT_EQ(turned.CharacterCount(), c.advances.size());
    EXPECT_EQ(AdvancesOf(turned.XAdvances(), turned.CharacterCount()), c.x);
    EXPECT_EQ(AdvancesOf(turned.YAdvances(), turned.CharacterCount()), c.y);
  }
}

TEST(GTextEscapements, SettingMakesAnArrayOnlyForANonZeroValueWithinTheCount) {
  GTextEscapements escapements(Advances{1, 2, 3}, std::nullopt, 3);
  // Writing 0 where there is no array changes nothing, since a missing array already reads as 0.
  escapements.SetYAdvance(1, 0);
  EXPECT_EQ(escapements.YAdvances(), nullptr);
  // A non-zero value brings the y array into being even at index 5, past the count of 3; the
  // entries not written read as 0.
  escapements.SetYAdvance(5, 9);
  ASSERT_NE(escapements.YAdvances(), nullptr);
  EXPECT_EQ(escapements.YAdvance(1), 0);
  escapements.SetYAdvance(1, -4);
  EXPECT_EQ(escapements.YAdvance(1), -4);
  EXPECT_EQ(escapements.XAdvance(7), 0) << "beyond the array";
  // Both arrays are fitted to the count of 2: the short x array is filled up with 0, and the long
  // y array is cut, so index 2 reads 0.
  const GTextEscapements padded(Advances{1}, Advances{1, 2, 3, 4}, 2);
  EXPECT_EQ(padded.XAdvance(1), 0);
  EXPECT_EQ(padded.YAdvance(2), 0);
}

class TextFileTest : public model::test::ModelFileFixture {};

TEST_F(TextFileTest, TextObjectsRoundTripThroughEveryFormatWithMatchingStoredSize) {
  // Static, so that the lambdas can use it without a capture and the string that borrows its codes
  // has an array that stays alive.
  static const Codes units = {0x3042, 0x41};
  const std::vector<std::function<MPersistentObject*()>> makers = {
      [] { return new GTextString(std::vector<uint8_t>{1, 2, 0xFF}, 5); },
      [] { return new GTextString(units.data(), 2, 17); },
      [] { return new GTextString(); },
      [] { return new GTextEscapements(Advances{3, -4}, std::nullopt, 2); },
      [] { return new GTextEscapements(std::nullopt, Advances{-1, 0, 1}, 3); },
      [] { return new GTextEscapements(); },
      [] { return new GPlaceholderObject(); },
  };
  model::test::ExpectRoundTripsThroughBinaryAndTextStreams(makers);
  ExpectFileRoundTripsWithMatchingStoredSize(makers);
}

TEST_F(TextFileTest, TextAndEscapementsAreStoredByteExact) {
  const GTextString text(Codes{0x3042, 0x41}, 17);
  Bytes own;
  // The expected order after the first value is the length in 16 bits, the width and the encoding
  // in 32 bits each, then the codes.
  Put32(own, 1);
  Put16(own, 2);
  Put32(own, 2);
  Put32(own, 17);
  for (uint16_t code : {0x3042, 0x41}) Put16(own, code);
  Bytes bytes = Save(&text);
  ASSERT_GE(bytes.size(), own.size());
  // Compares the tail alone, since Save puts other bytes in front of the object's own fields. The
  // size is cast to a signed type before it is negated, as an unsigned one would wrap.
  EXPECT_EQ(Bytes(bytes.end() - static_cast<long>(own.size()), bytes.end()), own);

  const GTextEscapements escapements(std::nullopt, Advances{-1, 2}, 2);
  own.clear();
  Put32(own, 1);
  Put16(own, 2);
  // One 32-bit value per axis tells whether its array follows: 0 for the missing x array, 1 for y.
  // The advance -1 is then stored as 0xFFFF.
  Put32(own, 0);
  Put32(own, 1);
  for (int16_t advance : {-1, 2}) Put16(own, static_cast<uint16_t>(advance));
  bytes = Save(&escapements);
  ASSERT_GE(bytes.size(), own.size());
  EXPECT_EQ(Bytes(bytes.end() - static_cast<long>(own.size()), bytes.end()), own);
  std::unique_ptr<GTextEscapements> restored(Restore<GTextEscapements>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->XAdvances(), nullptr);
  EXPECT_EQ(restored->XAdvance(0), 0);
  EXPECT_EQ(restored->YAdvance(0), -1);
}

TEST_F(TextFileTest, DamagedTextFailsTheRestore) {
  const GTextString text(std::vector<uint8_t>{1, 2, 3}, 5);
  const Bytes bytes = Save(&text);
  // Counts back from the end: 3 one-byte codes, then 4 bytes of encoding and 4 of width. This
  // lands on the low byte of the width, which comes first; the 16-bit length starts two bytes
  // earlier.
  const size_t widthAt = bytes.size() - 3 - 8;
  // Stops the test if the layout has moved, because the cases below would then damage other
  // fields.
  ASSERT_EQ(bytes[widthAt], 1);
  struct Case {
    const char* name;
    size_t at;
    uint8_t value;
  };
  // The length stands before the width; the codes follow the encoding.
  const Case cases[] = {{"width 0", widthAt, 0}, {"width 3", widthAt, 3}, {"width 4", widthAt, 4},
                        {"length past the codes", widthAt - 2, 4}};
  for (const Case& c : cases) {
    Bytes damaged = bytes;
    damaged[c.at] = c.value;
    EXPECT_EQ(Restore<GTextString>(damaged), nullptr) << c.name;
  }
  EXPECT_EQ(Restore<GTextString>(Bytes(bytes.begin(), bytes.end() - 1)), nullptr) << "a code missing";

  const GTextEscapements escapements(Advances{1, 2}, Advances{3, 4}, 2);
  const Bytes stored = Save(&escapements);
  // The last two bytes are one 16-bit y advance, so the x array is still complete and the failure
  // has to come from reading y.
  EXPECT_EQ(Restore<GTextEscapements>(Bytes(stored.begin(), stored.end() - 2)), nullptr) << "y array cut";
}

}  // namespace
}  // namespace writers::fonts::test
