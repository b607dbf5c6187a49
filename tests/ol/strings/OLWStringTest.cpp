/*
 * Covers the wide string class: shared buffers and their capacity, editing, searching, comparing,
 * hashing, collation, code page conversion, stream reading and slices. A copy shares its buffer
 * until one side is changed, and several tests compare Data() pointers to see whether a buffer was
 * shared, kept or replaced. Tests that depend on the C run-time locale set it through
 * plat::setlocale and put "C" back at their end. Byte streams carry wide text as two bytes per
 * character, which WideStreamBytes() builds for both input and expected output.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ol/ErrorRecorder.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "ol/strings/OLWStringSlice.h"
#include "platform/text/CRuntimeText.h"
#include "support/WorldTest.h"

namespace {

using ol::test::ErrorRecorder;
using plat::LocaleCategory;

// Takes the full Length(), so text behind an embedded NUL takes part in the comparison.
std::u16string WideUnits(const OLWString& s) { return std::u16string(s.Data(), s.Length()); }

std::string Narrow(const OLCString& s) { return std::string(s.Data(), s.Length()); }

// Old-style stream bytes of wide text: two bytes per character, low byte first.
std::string WideStreamBytes(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) {
    // U+0141 becomes 0x41, 0x01.
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

TEST(OLWStringSharing, CopiesShareUntilChangedAndEmptyRepIsTheWideFamilysOwn) {
  OLWString original(u"printer");
  OLWString copy(original);
  EXPECT_EQ(copy.Data(), original.Data());
  // Changing the copy must first give it a buffer of its own, or the original would turn to
  // capitals too.
  copy.UpperInPlace();
  EXPECT_EQ(WideUnits(copy), u"PRINTER");
  EXPECT_EQ(WideUnits(original), u"printer");

  const OLWString empty;
  // Emptying a string depends on sharing. A shared one lets go of its buffer and takes the common
  // empty one; an unshared one, further down, keeps its buffer and its capacity of 9.
  OLWString shared(original);
  shared.AssignWString(u"");
  EXPECT_EQ(shared.Data(), empty.Data());
  EXPECT_NE(static_cast<const void*>(empty.Data()), static_cast<const void*>(OLCString().Data()));

  OLWString unshared(u"form name");
  const char16_t* rep = unshared.Data();
  unshared.AssignWString(u"");
  EXPECT_EQ(unshared.Data(), rep);
  EXPECT_EQ(unshared.Capacity(), 9u);
}

TEST(OLWStringCapacity, ConstructorsAndInPlaceRuleFollowTheWidePolicy) {
  EXPECT_EQ(OLWString(u'x').Capacity(), 15u);
  // As a signed char this byte is negative; it must widen to 0x00E9, not to 0xFFE9.
  const OLWString fromByte('\xE9');
  EXPECT_EQ(fromByte.Capacity(), 15u);
  EXPECT_EQ(WideUnits(fromByte), u"\u00E9");
  EXPECT_EQ(OLWString(u'-', 3).Capacity(), 3u);
  // The rounded capacities seen in this test, 15, 47 and 95, are each one less than a multiple of
  // 16. A repeated character gets exactly its count instead.
  EXPECT_EQ(OLWString::AdjustCapacity(32), 47u);

  // Shrinking stays in place while the unused room is small: 100 - 85 = 15 keeps the buffer, 100 -
  // 84 = 16 moves the text to a new one of 95.
  OLWString s(u'x', 100);
  const char16_t* rep = s.Data();
  s.SetLength(85);
  EXPECT_EQ(s.Data(), rep);
  s.SetLength(84);
  EXPECT_NE(s.Data(), rep);
  EXPECT_EQ(s.Capacity(), 95u);
}

TEST(OLWStringEdit, AppendPrependReplaceFromAndPadding) {
  OLWString s(u"middle");
  s.Append(u"-end");
  s.Prepend(u"start-");
  EXPECT_EQ(WideUnits(s), u"start-middle-end");
  s.ReplaceFrom(100, 5, u"!");  // position cut to the length
  EXPECT_EQ(WideUnits(s), u"start-middle-end!");
  s.ReplaceFrom(0, 6, u"");
  EXPECT_EQ(WideUnits(s), u"middle-end!");
  // "middle-end!" has 11 characters, so growing to 13 adds two spaces.
  s.SetLength(13);
  EXPECT_EQ(WideUnits(s), u"middle-end!  ");
  // The source lies in the string's own buffer, so those three characters must still be readable
  // if the append moves the text to a larger one.
  s.Append(s.Data(), 3);
  EXPECT_EQ(WideUnits(s), u"middle-end!  mid");
  EXPECT_EQ(WideUnits(u"a" + OLWString(u"b") + u"c"), u"abc");
}

TEST(OLWStringSearch, FindFoldsWithTowlowerAndContainsText) {
  OLWString s(u"Tray \u00C9jection");
  EXPECT_EQ(s.Find(u"\u00E9jection", 0, true), 5u);
  EXPECT_EQ(s.Find(u"\u00E9jection", 0, false), OL_NPOS);
  // An empty search text is found at the start position itself.
  EXPECT_EQ(s.Find(u"", 3, false), 3u);
  EXPECT_TRUE(s.ContainsText(u"TRAY", true));
  EXPECT_FALSE(s.ContainsText(u"TRAY", false));
  // The set's order doesn't count: the space at 4 comes before the accented letter at 5.
  EXPECT_EQ(s.FindFirstOf(u"\u00C9 "), 4u);
  EXPECT_EQ(s.FindLastChar(u'n'), 12u);
  EXPECT_TRUE(s.SliceFind(u"jection") == u"jection");
}

TEST(OLWStringCompare, UnsignedCharactersAndMemoryOrderBetweenStrings) {
  const OLWString accented(u"a\u00E9");
  EXPECT_EQ(accented.CompareWithWString(u"aA"), 1);  // unsigned, unlike the narrow form
  EXPECT_EQ(accented.CompareWithWString(u"a\u00E9"), 0);
  EXPECT_EQ(accented.CompareWithWString(u"a"), 1);
  EXPECT_EQ(accented.CompareWithWString(u"a\u00E9z"), -1);
  EXPECT_EQ(accented.CompareWithWString(u"A\u00C9", true), 0);

  // 0x0100 is the greater value, but its low byte (00) comes first in memory.
  const OLWString high(u"\u0100");
  // In memory these are 00 01 and FF 00, so the exact comparison puts 0x0100 first. With case
  // ignored, character values are compared and the order turns round.
  const OLWString low(u"\u00FF");
  EXPECT_LT(high.CompareWithString(low), 0);
  EXPECT_EQ(high.CompareWithString(low, true), 1);
  EXPECT_EQ(OLWString(u"ABC").CompareWithString(OLWString(u"abc"), true), 0);
  EXPECT_EQ(OLWString(u"ab").CompareWithString(OLWString(u"abc")), -1);
  EXPECT_TRUE(OLWString(u"x") == u"x");
  // The stored length counts: "x" followed by a NUL has two characters and differs from "x".
  EXPECT_FALSE(OLWString(u"x\0", 2) == u"x");
}

TEST(OLWStringCompare, PlainIgnoreCaseFunctions) {
  struct Row {
    const char16_t* a;
    const char16_t* b;
    uint32_t n;
    int full;
    int counted;
  };
  // n limits just the counted form: "abc" and "abd" agree in their first 2 characters. A count
  // beyond the end does no harm to the result, as "ab" against "abc" with 5 still gives -1.
  const Row table[] = {
      {u"Letter", u"LETTER", 3, 0, 0},   {u"abc", u"abd", 2, -1, 0},
      {u"abd", u"ABC", 3, 1, 1},         {u"ab", u"abc", 5, -1, -1},
      {u"abc", u"ab", 2, 1, 0},          {u"\u00E9", u"\u00C9", 1, 0, 0},
      {u"", u"", 4, 0, 0},
  };
  for (const Row& row : table) {
    EXPECT_EQ(OLWideCompareIgnoreCase(row.a, row.b), row.full);
    EXPECT_EQ(OLWideCompareIgnoreCaseN(row.a, row.b, row.n), row.counted);
  }
}

TEST(OLWStringHash, ExactAndCaseFoldedFormsMatchWorkedValues) {
  struct Row {
    const char16_t* text;
    uint32_t exact;
    uint32_t folded;
  };
  // h = length; h = rotl(h, 5) ^ (c0 | c1 << 16) per pair, then ^ the odd last character.
  const Row table[] = {
      {u"", 0x00000000u, 0x00000000u},
      {u"ab", 0x00620021u, 0x00000062u},
      {u"abc", 0x0C400043u, 0x00008C03u},
      {u"\u00E9", 0x000000C9u, 0x000000E9u},
  };
  for (const Row& row : table) {
    const OLWString s(row.text);
    EXPECT_EQ(s.Hash(false), row.exact);
    EXPECT_EQ(s.Hash(true), row.folded);
  }
}

class OLWStringConversionTest : public plat::test::WorldTest {};

// Collation follows the C run-time locale of the simulated process.
class OLWStringLocaleTest : public plat::test::WorldTest {};

// Collation results are compared by sign, since their size carries no meaning.
int CollationSign(int value) { return (value > 0) - (value < 0); }

// In the C locale 'B' (0x42) sorts before 'a' (0x61), and U+10000 before U+E000 because its first
// unit is 0xD800. Under the ANSI code page case is ignored at first, so the accented pair is
// decided by length, and case breaks a tie, as in "a" against "A".
TEST_F(OLWStringLocaleTest, CollateIsByCodeUnitInCAndCaseInsensitiveFirstOtherwise) {
  struct Row {
    const char16_t* a;
    const char16_t* b;
    int inC;
    int inAnsi;
  };
  const Row table[] = {
      {u"Banana", u"apple", -1, 1},          {u"apple", u"Apples", 1, -1},
      {u"a", u"A", 1, 1},                    {u"abc", u"abc", 0, 0},
      {u"\u00E9", u"\u00C9x", 1, -1},        {u"\U00010000", u"\uE000", -1, 1},
      {u"", u"a", -1, -1},                   {u"\u0436", u"\u0416\u0416", 1, -1},
  };
  for (const Row& row : table) {
    // The previous row left the collation locale changed, so each row starts by going back to "C".
    plat::setlocale(LocaleCategory::All, "C");
    const OLWString a(row.a);
    const OLWString b(row.b);
    EXPECT_EQ(CollationSign(a.Collate(row.b)), row.inC) << Narrow(a.AsciiBytes()) << " in C";
    // Comparing two collation keys unit by unit must give the same order as Collate() on the
    // texts.
    EXPECT_EQ(CollationSign(a.CollationKey().CompareWithWString(b.CollationKey().Data())), row.inC);
    ASSERT_NE(plat::setlocale(LocaleCategory::Collate, ".ACP"), nullptr);
    EXPECT_EQ(CollationSign(a.Collate(row.b)), row.inAnsi) << Narrow(a.AsciiBytes()) << " in 1252";
    EXPECT_EQ(CollationSign(a.CollationKey().CompareWithWString(b.CollationKey().Data())), row.inAnsi);
  }
  plat::setlocale(LocaleCategory::All, "C");
  EXPECT_TRUE(OLWString().CollationKey() == u"");
  EXPECT_TRUE(OLWString(u"B\u00E9").CollationKey() == u"B\u00E9") << "C locale: the text itself";
}

TEST_F(OLWStringConversionTest, AsciiWideningAndNarrowingKeepByteValues) {
  const OLWString widened("a\xE9", OLWString::ascii);
  EXPECT_EQ(WideUnits(widened), u"a\u00E9");
  EXPECT_EQ(widened.Capacity(), 2u);
  EXPECT_EQ(WideUnits(OLWString(OLCString("x\0y", 3), OLWString::ascii)), std::u16string(u"x\0y", 3));

  const OLWString wide(u"A\u0141");
  EXPECT_FALSE(wide.HasOnlyAscii());
  EXPECT_TRUE(OLWString(u"plain").HasOnlyAscii());
  // Narrowing keeps the low byte: U+0141 becomes 0x41, which is 'A' again.
  EXPECT_EQ(Narrow(wide.AsciiBytes()), "AA");
}

TEST_F(OLWStringConversionTest, MultibyteConversionFollowsTheLocaleAndFailsToEmpty) {
  ASSERT_NE(plat::setlocale(LocaleCategory::CType, ".1252"), nullptr);
  // Byte 0x80 is the euro sign in code page 1252, so the result shows that the locale was used and
  // not plain widening.
  const OLWString euro("\x80 5", OLWString::multiByte);
  EXPECT_EQ(WideUnits(euro), u"\u20AC 5");
  EXPECT_EQ(euro.Capacity(), 3u);
  EXPECT_EQ(Narrow(euro.MultiByteString()), "\x80 5");
  EXPECT_EQ(OLWString("", OLWString::multiByte).Length(), 0u);
  // One character without a counterpart empties the whole result.
  EXPECT_EQ(Narrow(OLWString(u"\u4E00").MultiByteString()), "");  // not in the code page
  // Only the n bytes given are converted, whatever follows them.
  EXPECT_EQ(WideUnits(OLWString("abcdef", 3, OLWString::multiByte)), u"abc");

  ASSERT_NE(plat::setlocale(LocaleCategory::CType, ".932"), nullptr);
  // In code page 932 the bytes 82 A0 form one character. A lead byte with nothing behind it fails
  // the whole conversion, so the 'a' before it is lost as well.
  EXPECT_EQ(OLWString("\x82\xA0", OLWString::multiByte).Length(), 1u);
  EXPECT_EQ(OLWString("a\x82", OLWString::multiByte).Length(), 0u);  // cut lead byte
  EXPECT_EQ(OLCString("\x82\xA0z").MultiByteLength(), 2);
  EXPECT_EQ(OLCString("\x82").MultiByteLength(), -1);
  // Counting ends at the NUL, although the string holds five bytes.
  EXPECT_EQ(OLCString("ab\0cd", 5).MultiByteLength(), 2);
  plat::setlocale(LocaleCategory::All, "C");
}

TEST(OLWStringReaders, ReadLineTokenStringAndToEndFromByteStreams) {
  std::istringstream in(WideStreamBytes(std::u16string(u"  first line\nsecond\0  tok1 tok2", 31)));
  OLWString s;
  // With true the leading spaces are skipped. The newline is taken from the stream but not stored,
  // so the next read begins at "second".
  s.ReadLine(in, true);
  EXPECT_EQ(WideUnits(s), u"first line");
  s.ReadString(in);
  EXPECT_EQ(WideUnits(s), u"second");
  in >> s;
  EXPECT_EQ(WideUnits(s), u"tok1");
  // The width limits a token to two characters and is then reset to 0; "k2" stays in the stream
  // for the next read.
  in.width(2);
  s.ReadToken(in);
  EXPECT_EQ(WideUnits(s), u"to");
  EXPECT_EQ(in.width(), 0);
  s.ReadToEnd(in);
  EXPECT_EQ(WideUnits(s), u"k2");
  EXPECT_TRUE(in.fail());

  std::istringstream odd(WideStreamBytes(u"ab") + "c");  // half a character at the end
  s.ReadToEnd(odd);
  EXPECT_EQ(WideUnits(s), u"ab");
  EXPECT_TRUE(odd.fail());

  // Forty characters, more than the 15 a small string starts with, so the text has to survive
  // growing while it is read.
  std::istringstream longer(WideStreamBytes(std::u16string(40, u'z')));
  s.ReadToEnd(longer);
  EXPECT_EQ(WideUnits(s), std::u16string(40, u'z'));
  EXPECT_EQ(s.Data()[40], u'\0');
}

TEST(OLWStringReaders, TokensEndAtUnicodeSpacesButNotAtNoBreakSpaces) {
  std::istringstream in(WideStreamBytes(u"\u3000one\u2003two\u00A0half\u2028"));
  OLWString s;
  in >> s;
  EXPECT_EQ(WideUnits(s), u"one");
  in >> s;
  EXPECT_EQ(WideUnits(s), u"two\u00A0half");
}

TEST(OLWStringReaders, WriterPadsToTheFieldWidthOnEitherSide) {
  // The width counts characters: 4 gives two fill characters and eight bytes.
  std::ostringstream right;
  right.width(4);
  right.fill('.');
  right << OLWString(u"ab");
  EXPECT_EQ(right.str(), WideStreamBytes(u"..ab"));
  EXPECT_EQ(right.width(), 0);

  std::ostringstream left;
  left.width(3);
  left.setf(std::ios::left, std::ios::adjustfield);
  left << OLWString(u"\u0141");
  EXPECT_EQ(left.str(), WideStreamBytes(u"\u0141  "));
}

TEST(OLWStringSlice, ElementCheckReportsTheIndexMessageEvenForNpos) {
  ErrorRecorder errors;
  OLWString s(u"abcd");
  // The slice covers "bc", so its index 1 is character 2 of the string.
  OLWStringSlice slice = s.Slice(1, 2);
  // A write outside the slice is recorded and leaves the string alone. An index equal to the
  // length counts as outside, although the message shows the 2 as its upper bound.
  slice.MutableCharAt(OL_NPOS) = u'X';
  slice.MutableCharAt(2) = u'X';
  slice.MutableCharAt(1) = u'Y';
  EXPECT_EQ(WideUnits(s), u"abYd");
  ASSERT_EQ(errors.Texts().size(), 2u);
  EXPECT_EQ(errors.Texts()[0], "[INDEX] Index (4294967295) out of range [0->2]");
  EXPECT_EQ(errors.Texts()[1], "[INDEX] Index (2) out of range [0->2]");
  // The string's own check has a separate message for OL_NPOS, whereas the slice treats it as a
  // large number.
  EXPECT_FALSE(s.CheckIndex(OL_NPOS));
  EXPECT_EQ(errors.Texts()[2], "[NPOSINDEX] The value OL_NPOS cannot be used as an index.");
}

TEST(OLWStringThreads, CopyingOneStringFromManyThreadsKeepsCountsExact) {
  const OLWString shared(u"wide text shared between threads");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // A failed ASSERT ends just this thread's lambda. The threads borrow the string by reference,
    // so they must be joined before it goes out of scope.
    threads.emplace_back([&shared] {
      for (int i = 0; i < 20000; ++i) {
        OLWString copy(shared);
        OLWString detached(copy);
        detached.MutableCharAt(0) = u'W';
        ASSERT_EQ(copy.Data(), shared.Data());
        ASSERT_NE(detached.Data(), shared.Data());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // After 160000 passes with two copies each, one lost decrement would leave the string marked as
  // shared.
  EXPECT_FALSE(shared.IsShared());
  EXPECT_EQ(WideUnits(shared), u"wide text shared between threads");
}

}  // namespace
