/*
 * Checks the platform's versions of the C run-time's locale, multibyte conversion, case mapping
 * and collation functions. The locale is state shared by these calls: setlocale picks a code page,
 * and the conversions and strcoll that follow depend on it. Most cases therefore set the locale
 * first, some after giving the machine's profile another ANSI code page.
 */
#include "platform/CRuntimeText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/OsProfile.h"
#include "platform/World.h"
#include "support/WorldTest.h"

namespace {

using plat::LocaleCategory;

// The conversions return -1 as a size_t when a character cannot be converted.
constexpr size_t kFailed = static_cast<size_t>(-1);

class CRuntimeTextTest : public plat::test::WorldTest {
 protected:
  void UseAnsiCodePage(UINT codePage) {
    plat::Current<plat::OsProfile>().SetCodePages(codePage, 437);
    // ".ACP" is turned into a number when setlocale runs, so the new code page takes effect only
    // through this call, after the profile has changed.
    ASSERT_NE(plat::setlocale(LocaleCategory::All, ".ACP"), nullptr);
  }
};

TEST_F(CRuntimeTextTest, CLocaleWidensAndNarrowsBytes) {
  EXPECT_STREQ(plat::setlocale(LocaleCategory::All, nullptr), "C");
  EXPECT_EQ(plat::MbCurMax(), 1);

  char16_t wide[4] = {u'x', u'x', u'x', u'x'};
  // In the C locale a byte becomes the character of the same number, 0xE9 to U+00E9. The result 2
  // leaves out the terminator, which the next check finds at index 2.
  EXPECT_EQ(plat::mbstowcs(wide, "\xE9\x83", 4), 2u);
  EXPECT_EQ(std::u16string(wide, 3), std::u16string(u"\u00E9\u0083\0", 3));

  char narrow[4] = {};
  EXPECT_EQ(plat::wcstombs(narrow, u"\u00E9A", 4), 2u);
  // The literal is split because "A" is a hex digit and would otherwise become part of the escape.
  EXPECT_STREQ(narrow, "\xE9" "A");
  // With no destination the call only measures, yet it still reports a character it cannot
  // convert.
  EXPECT_EQ(plat::wcstombs(nullptr, u"A\u20AC", 0), kFailed) << "no byte for the euro sign";
  EXPECT_EQ(plat::mblen("\x83", 1), 1);
}

TEST_F(CRuntimeTextTest, AnsiLocaleConvertsThroughTheCodePage) {
  EXPECT_STREQ(plat::setlocale(LocaleCategory::All, ".ACP"), ".1252");
  char16_t wide[4] = {};
  // Code page 1252 puts the euro sign at 0x80, where the C locale would give U+0080.
  EXPECT_EQ(plat::mbstowcs(wide, "\x80x", 4), 2u);
  EXPECT_EQ(std::u16string(wide), u"\u20ACx");
  char narrow[4] = {};
  EXPECT_EQ(plat::wcstombs(narrow, u"\u20ACx", 4), 2u);
  EXPECT_STREQ(narrow, "\x80x");
  EXPECT_EQ(plat::wcstombs(nullptr, u"\u4E00", 0), kFailed);
}

TEST_F(CRuntimeTextTest, DoubleByteLocaleCountsCharactersNotBytes) {
  // Code page 932 mixes one-byte and two-byte characters, which is why MbCurMax rises to 2.
  UseAnsiCodePage(932);
  EXPECT_STREQ(plat::setlocale(LocaleCategory::CType, nullptr), ".932");
  EXPECT_EQ(plat::MbCurMax(), 2);

  const char* text = "\x83\x65\x83\x58\x83\x67";
  // Six bytes hold three two-byte characters, and the count is in characters.
  EXPECT_EQ(plat::mbstowcs(nullptr, text, 0), 3u);
  EXPECT_EQ(plat::mblen(text, 2), 2);
  EXPECT_EQ(plat::mblen(text, 1), -1) << "the trail byte lies beyond n";
  // Here n allows a second byte, but that byte is the string's terminator, which cannot be a trail
  // byte.
  EXPECT_EQ(plat::mblen("\x83", 2), -1) << "the trail byte is missing";
  EXPECT_EQ(plat::mblen("\xB1", 1), 1) << "half-width katakana is one byte";
  EXPECT_EQ(plat::mblen("", 1), 0);
  EXPECT_EQ(plat::mblen(nullptr, 0), 0);

  char narrow[5] = {'x', 'x', 'x', 'x', 'x'};
  // The first character fills two of the three bytes. The next needs two, so the call stops at 2
  // and leaves the third byte as it was.
  EXPECT_EQ(plat::wcstombs(narrow, u"\u30C6\u30B9\u30C8", 3), 2u)
      << "the second character's two bytes do not fit";
  EXPECT_EQ(std::string(narrow, 5), "\x83\x65xxx");

  char exact[7] = {'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(plat::wcstombs(exact, u"\u30C6\u30B9\u30C8", 6), 6u);
  EXPECT_EQ(std::string(exact, 7), std::string(text) + "x") << "no NUL when n is reached";
}

TEST_F(CRuntimeTextTest, ConversionsStopAtNAndFailOnlyWhenTheFaultIsReached) {
  UseAnsiCodePage(932);
  char16_t wide[3] = {u'x', u'x', u'x'};
  const char* broken = "ab\x80";
  // The faulty byte is the third one. With n at 2 it is not looked at, with n at 3 the same text
  // fails.
  EXPECT_EQ(plat::mbstowcs(wide, broken, 2), 2u);
  EXPECT_EQ(std::u16string(wide, 3), u"abx") << "no NUL when n is reached";
  EXPECT_EQ(plat::mbstowcs(wide, broken, 3), kFailed);
  // A measuring call takes no notice of n and walks the whole text, so it meets the fault although
  // n is 0.
  EXPECT_EQ(plat::mbstowcs(nullptr, broken, 0), kFailed);
  EXPECT_EQ(plat::mbstowcs(nullptr, nullptr, 0), kFailed);

  char narrow[3] = {'x', 'x', 'x'};
  EXPECT_EQ(plat::wcstombs(narrow, u"ab\u00E9", 2), 2u) << "U+00E9 lies beyond n";
  EXPECT_EQ(plat::wcstombs(narrow, u"ab\u00E9", 3), kFailed);
}

TEST_F(CRuntimeTextTest, SetlocaleAcceptsCodePageNamesAndRefusesOthers) {
  auto& profile = plat::Current<plat::OsProfile>();
  // Two different numbers show which page each name picks: ".ACP" and the empty name give 1256,
  // ".OCP" gives 850.
  profile.SetCodePages(1256, 850);
  struct Case {
    const char* name;
    const char* answer;
  } cases[] = {
      {".ACP", ".1256"}, {".OCP", ".850"},   {"", ".1256"},       {".932", ".932"}, {"C", "C"},
      {".65001", nullptr}, {".99999", nullptr}, {"German", nullptr}, {".", nullptr},
      {".12x", nullptr},
  };
  for (const Case& c : cases) {
    // Each case starts from a known locale, so a refused name can be seen to leave it in place.
    plat::setlocale(LocaleCategory::All, ".437");
    const char* answer = plat::setlocale(LocaleCategory::All, c.name);
    if (c.answer) {
      EXPECT_STREQ(answer, c.answer) << c.name;
    } else {
      EXPECT_EQ(answer, nullptr) << c.name;
      EXPECT_STREQ(plat::setlocale(LocaleCategory::All, nullptr), ".437") << "unchanged";
    }
  }
}

TEST_F(CRuntimeTextTest, MixedCategoriesQueryAsACompositeThatRestoresThem) {
  EXPECT_STREQ(plat::setlocale(LocaleCategory::CType, ".ACP"), ".1252");
  // Copied into a string because a later setlocale call may overwrite the text that the returned
  // pointer refers to.
  std::string saved = plat::setlocale(LocaleCategory::All, nullptr);
  EXPECT_EQ(saved, "LC_COLLATE=C;LC_CTYPE=.1252;LC_MONETARY=C;LC_NUMERIC=C;LC_TIME=C");
  EXPECT_EQ(plat::strcoll("B", "a"), std::strcmp("B", "a")) << "collation still in C";

  plat::setlocale(LocaleCategory::All, "C");
  EXPECT_STREQ(plat::setlocale(LocaleCategory::All, saved.c_str()), saved.c_str());
  EXPECT_STREQ(plat::setlocale(LocaleCategory::CType, nullptr), ".1252");
  // The first part alone would be valid. One unknown category refuses the whole text, and the
  // check below finds LC_CTYPE still at 1252.
  EXPECT_EQ(plat::setlocale(LocaleCategory::All, "LC_CTYPE=.932;LC_BOGUS=C"), nullptr);
  EXPECT_STREQ(plat::setlocale(LocaleCategory::CType, nullptr), ".1252");
}

TEST_F(CRuntimeTextTest, CaseMappingCoversTheWholeBasicPlane) {
  struct Case {
    char16_t lower;
    char16_t upper;
  } pairs[] = {
      {u'a', u'A'},           {u'\u00E9', u'\u00C9'}, {u'\u03B1', u'\u0391'},
      {u'\u0436', u'\u0416'}, {u'\uFF41', u'\uFF21'}, {u'\u0105', u'\u0104'},
  };
  for (const Case& c : pairs) {
    EXPECT_EQ(plat::towupper(c.lower), c.upper) << std::hex << int(c.lower);
    EXPECT_EQ(plat::towlower(c.upper), c.lower) << std::hex << int(c.upper);
  }
  // A digit, a letter without a single-character capital, a script without case, a lone surrogate
  // and the last code unit all map to themselves.
  for (char16_t unchanged : {u'1', u'\u00DF', u'\u30C6', u'\xD800', u'\xFFFF'}) {
    EXPECT_EQ(plat::towupper(unchanged), unchanged) << std::hex << int(unchanged);
    EXPECT_EQ(plat::towlower(unchanged), unchanged) << std::hex << int(unchanged);
  }
}

TEST_F(CRuntimeTextTest, CollationOutsideTheCLocaleIgnoresCaseFirst) {
  // "B" is 0x42 and "a" is 0x61, so byte order puts the capital first; the code page's collation
  // below turns this round.
  EXPECT_LT(plat::strcoll("Banana", "apple"), 0) << "C locale: byte order";
  UseAnsiCodePage(1252);
  EXPECT_GT(plat::strcoll("Banana", "apple"), 0);
  EXPECT_LT(plat::strcoll("apple", "Apples"), 0);
  // Case decides only between texts that are otherwise the same, so the order stays strict.
  EXPECT_NE(plat::strcoll("a", "A"), 0) << "only identical texts are equal";
  EXPECT_EQ(plat::strcoll("A", "a"), -plat::strcoll("a", "A"));
  EXPECT_EQ(plat::strcoll("\xC9t\xE9", "\xC9t\xE9"), 0);
  // Case alone would not settle this pair: the texts match up to the end of the first, and the
  // shorter one comes first.
  EXPECT_LT(plat::strcoll("\xE9", "\xC9x"), 0) << "\u00E9 folds to \u00C9's lower case";
}

}  // namespace
