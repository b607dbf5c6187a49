/*
 * Checks the C runtime's text functions: setlocale, multibyte conversion, case mapping, white
 * space and collation. Their results depend on two pieces of shared state, the code pages in the
 * OsProfile and the locale chosen per category with setlocale. Tests start in the "C" locale, and
 * most then switch through UseAnsiCodePage. Collation keys built by NarrowKey and WideKey are
 * compared with strcoll and wcscoll, which must give the same order.
 */
#include "platform/text/CRuntimeText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"

namespace {

using plat::LocaleCategory;

// The C standard's error result for mbstowcs and wcstombs, whose return type is unsigned.
constexpr size_t kFailed = static_cast<size_t>(-1);

// Comparison functions promise only the sign of their result, so it is reduced to -1, 0 or 1
// before two of them are compared.
int Sign(int value) { return (value > 0) - (value < 0); }

// Asks for the key's length with size 0, then fills a string of that length. The second call
// passes one more than the size because the NUL counts towards the room; it lands on the string's
// own terminator.
std::string NarrowKey(const char* text) {
  std::string key(plat::strxfrm(nullptr, text, 0), '\0');
  EXPECT_EQ(plat::strxfrm(key.data(), text, key.size() + 1), key.size()) << text;
  return key;
}

std::u16string WideKey(const char16_t* text) {
  std::u16string key(plat::wcsxfrm(nullptr, text, 0), u'\0');
  EXPECT_EQ(plat::wcsxfrm(key.data(), text, key.size() + 1), key.size());
  return key;
}

class CRuntimeTextTest : public plat::test::WorldTest {
 protected:
  // The profile has to be set first, because ".ACP" is resolved to a code page number when
  // setlocale runs. All categories change together, so collation leaves the "C" rules as well.
  void UseAnsiCodePage(UINT codePage) {
    plat::Current<plat::OsProfile>().SetCodePages(codePage, 437);
    ASSERT_NE(plat::setlocale(LocaleCategory::All, ".ACP"), nullptr);
  }
};

TEST_F(CRuntimeTextTest, CLocaleWidensAndNarrowsBytes) {
  EXPECT_STREQ(plat::setlocale(LocaleCategory::All, nullptr), "C");
  EXPECT_EQ(plat::MbCurMax(), 1);

  // Filled with x so that the terminating NUL shows up as a real write.
  char16_t wide[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(plat::mbstowcs(wide, "\xE9\x83", 4), 2u);
  // The explicit length 3 takes the NUL into the comparison; without it the string would end at
  // the NUL.
  EXPECT_EQ(std::u16string(wide, 3), std::u16string(u"\u00E9\u0083\0", 3));

  char narrow[4] = {};
  EXPECT_EQ(plat::wcstombs(narrow, u"\u00E9A", 4), 2u);
  // The literal is split because A is a hexadecimal digit and would otherwise become part of the
  // escape.
  EXPECT_STREQ(narrow, "\xE9" "A");
  // With a null output the limit is ignored and the whole text is measured, so the euro sign is
  // reached although n is 0.
  EXPECT_EQ(plat::wcstombs(nullptr, u"A\u20AC", 0), kFailed) << "no byte for the euro sign";
  EXPECT_EQ(plat::mblen("\x83", 1), 1);
}

TEST_F(CRuntimeTextTest, AnsiLocaleConvertsThroughTheCodePage) {
  EXPECT_STREQ(plat::setlocale(LocaleCategory::All, ".ACP"), ".1252");
  char16_t wide[4] = {};
  EXPECT_EQ(plat::mbstowcs(wide, "\x80x", 4), 2u);
  EXPECT_EQ(std::u16string(wide), u"\u20ACx");
  char narrow[4] = {};
  EXPECT_EQ(plat::wcstombs(narrow, u"\u20ACx", 4), 2u);
  EXPECT_STREQ(narrow, "\x80x");
  EXPECT_EQ(plat::wcstombs(nullptr, u"\u4E00", 0), kFailed);
}

TEST_F(CRuntimeTextTest, DoubleByteLocaleCountsCharactersNotBytes) {
  UseAnsiCodePage(932);
  EXPECT_STREQ(plat::setlocale(LocaleCategory::CType, nullptr), ".932");
  EXPECT_EQ(plat::MbCurMax(), 2);

  // Three characters of two bytes each, so the count is 3 while strlen would give 6.
  const char* text = "\x83\x65\x83\x58\x83\x67";
  EXPECT_EQ(plat::mbstowcs(nullptr, text, 0), 3u);
  EXPECT_EQ(plat::mblen(text, 2), 2);
  EXPECT_EQ(plat::mblen(text, 1), -1) << "the trail byte lies beyond n";
  EXPECT_EQ(plat::mblen("\x83", 2), -1) << "the trail byte is missing";
  EXPECT_EQ(plat::mblen("\xB1", 1), 1) << "half-width katakana is one byte";
  EXPECT_EQ(plat::mblen("", 1), 0);
  EXPECT_EQ(plat::mblen(nullptr, 0), 0);

  char narrow[5] = {'x', 'x', 'x', 'x', 'x'};
  // The first character takes two of the three bytes. The one left cannot hold half a character,
  // so the result is 2 and the remaining bytes, even the third, stay as they were.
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
  // The limit counts output characters: two are done before the byte 0x80 is looked at. A limit of
  // 3 reaches it and fails.
  EXPECT_EQ(plat::mbstowcs(wide, broken, 2), 2u);
  EXPECT_EQ(std::u16string(wide, 3), u"abx") << "no NUL when n is reached";
  EXPECT_EQ(plat::mbstowcs(wide, broken, 3), kFailed);
  EXPECT_EQ(plat::mbstowcs(nullptr, broken, 0), kFailed);
  EXPECT_EQ(plat::mbstowcs(nullptr, nullptr, 0), kFailed);

  char narrow[3] = {'x', 'x', 'x'};
  EXPECT_EQ(plat::wcstombs(narrow, u"ab\u00E9", 2), 2u) << "U+00E9 lies beyond n";
  // U+00E9 has no place in code page 932, so a limit that reaches it makes the whole call fail.
  EXPECT_EQ(plat::wcstombs(narrow, u"ab\u00E9", 3), kFailed);
}

TEST_F(CRuntimeTextTest, SetlocaleAcceptsCodePageNamesAndRefusesOthers) {
  auto& profile = plat::Current<plat::OsProfile>();
  profile.SetCodePages(1256, 850);
  // A null answer marks a name that must be refused. An empty name acts like ".ACP", and a
  // numbered page such as ".932" need not be one of the profile's two.
  struct Case {
    const char* name;
    const char* answer;
  } cases[] = {
      {".ACP", ".1256"}, {".OCP", ".850"},   {"", ".1256"},       {".932", ".932"}, {"C", "C"},
      {".65001", nullptr}, {".99999", nullptr}, {"German", nullptr}, {".", nullptr},
      {".12x", nullptr},
  };
  for (const Case& c : cases) {
    // Starting every round from a page that no case expects proves that an accepted name took
    // effect and that a refused one changed nothing.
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
  // Copied into a string because later setlocale calls may overwrite the text behind the returned
  // pointer.
  std::string saved = plat::setlocale(LocaleCategory::All, nullptr);
  EXPECT_EQ(saved, "LC_COLLATE=C;LC_CTYPE=.1252;LC_MONETARY=C;LC_NUMERIC=C;LC_TIME=C");
  EXPECT_EQ(plat::strcoll("B", "a"), std::strcmp("B", "a")) << "collation still in C";

  // Going back to "C" first makes sure the composite string itself brings the character types back
  // to 1252.
  plat::setlocale(LocaleCategory::All, "C");
  EXPECT_STREQ(plat::setlocale(LocaleCategory::All, saved.c_str()), saved.c_str());
  EXPECT_STREQ(plat::setlocale(LocaleCategory::CType, nullptr), ".1252");
  // A composite is applied as a whole or not at all: the valid LC_CTYPE=.932 in front must not
  // stick when the unknown category after it is refused.
  EXPECT_EQ(plat::setlocale(LocaleCategory::All, "LC_CTYPE=.932;LC_BOGUS=C"), nullptr);
  EXPECT_STREQ(plat::setlocale(LocaleCategory::CType, nullptr), ".1252");
}

// No locale is set here, so the wide mappings have to work beyond ASCII even in the "C" locale.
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
  // Units without a one-to-one partner come back as they are: a digit, the sharp s, katakana, a
  // lone surrogate and U+FFFF.
  for (char16_t unchanged : {u'1', u'\u00DF', u'\u30C6', u'\xD800', u'\xFFFF'}) {
    EXPECT_EQ(plat::towupper(unchanged), unchanged) << std::hex << int(unchanged);
    EXPECT_EQ(plat::towlower(unchanged), unchanged) << std::hex << int(unchanged);
  }
}

TEST_F(CRuntimeTextTest, CollationOutsideTheCLocaleIgnoresCaseFirst) {
  EXPECT_LT(plat::strcoll("Banana", "apple"), 0) << "C locale: byte order";
  UseAnsiCodePage(1252);
  EXPECT_GT(plat::strcoll("Banana", "apple"), 0);
  // With case ignored, "apple" is a prefix of "apples" and sorts first, although a byte comparison
  // would put the capital A in front.
  EXPECT_LT(plat::strcoll("apple", "Apples"), 0);
  EXPECT_NE(plat::strcoll("a", "A"), 0) << "only identical texts are equal";
  // Swapping the arguments must negate the exact value, not just the sign.
  EXPECT_EQ(plat::strcoll("A", "a"), -plat::strcoll("a", "A"));
  EXPECT_EQ(plat::strcoll("\xC9t\xE9", "\xC9t\xE9"), 0);
  // By bytes 0xC9 comes before 0xE9 and the result would be positive. Folded, the first text is a
  // prefix of the second.
  EXPECT_LT(plat::strcoll("\xE9", "\xC9x"), 0) << "\u00E9 folds to \u00C9's lower case";
}

// A byte changes only if its partner exists in the same code page. In 1252, 0xFF pairs with 0x9F,
// but the capital of the micro sign 0xB5 is a Greek letter the page lacks, so it stays. In 932,
// 0x83 is a lead byte and no character by itself. Values outside a byte, such as 0x1E9, must come
// back whole and not cut to 0xE9.
TEST_F(CRuntimeTextTest, NarrowCaseMappingFollowsTheCodePageOfTheCharacterTypes) {
  struct Case {
    UINT codePage;  // 0: the "C" locale
    int byte;
    int upper;
    int lower;
  } cases[] = {
      {0, 'a', 'A', 'a'},       {0, 'Z', 'Z', 'z'},       {0, 0xE9, 0xE9, 0xE9},
      {0, 0xC9, 0xC9, 0xC9},    {0, '1', '1', '1'},       {0, EOF, EOF, EOF},
      {0, 0x1E9, 0x1E9, 0x1E9}, {1252, 'q', 'Q', 'q'},    {1252, 0xE9, 0xC9, 0xE9},
      {1252, 0xC9, 0xC9, 0xE9}, {1252, 0x9A, 0x8A, 0x9A}, {1252, 0xFF, 0x9F, 0xFF},
      {1252, 0x9F, 0x9F, 0xFF}, {1252, 0xB5, 0xB5, 0xB5}, {1252, 0xDF, 0xDF, 0xDF},
      {1252, 0xD7, 0xD7, 0xD7}, {1252, EOF, EOF, EOF},    {1251, 0xE0, 0xC0, 0xE0},
      {1251, 0xC0, 0xC0, 0xE0}, {932, 'b', 'B', 'b'},     {932, 0x83, 0x83, 0x83},
      {932, 0xB1, 0xB1, 0xB1},
  };
  for (const Case& c : cases) {
    if (c.codePage == 0) {
      plat::setlocale(LocaleCategory::All, "C");
    } else {
      UseAnsiCodePage(c.codePage);
    }
    EXPECT_EQ(plat::toupper(c.byte), c.upper) << c.codePage << " " << std::hex << c.byte;
    EXPECT_EQ(plat::tolower(c.byte), c.lower) << c.codePage << " " << std::hex << c.byte;
  }
}

TEST_F(CRuntimeTextTest, NarrowCaseMappingUsesTheCharacterTypeCategoryOnly) {
  // With only collation in code page 1252 the mapping still follows "C"; it changes once the
  // character types switch too.
  plat::setlocale(LocaleCategory::Collate, ".ACP");
  EXPECT_EQ(plat::toupper(0xE9), 0xE9);
  plat::setlocale(LocaleCategory::CType, ".ACP");
  EXPECT_EQ(plat::toupper(0xE9), 0xC9);
}

TEST_F(CRuntimeTextTest, WhiteSpaceIsTheBlanksAndUnicodeSpaceSeparators) {
  // The 0 stands for the starting "C" locale and must come first, since nothing in the loop
  // switches back to it.
  for (UINT codePage : {0u, 1252u, 932u}) {
    if (codePage != 0) UseAnsiCodePage(codePage);
    for (int space : {' ', '\t', '\n', '\v', '\f', '\r'}) {
      EXPECT_NE(plat::isspace(space), 0) << codePage << " " << space;
    }
    // 0x120 would look like a blank if it were cut to a byte. The braces around 'x' make it an
    // int, so that the whole list has one type.
    for (int other : {int{'x'}, 0, 0x1C, 0x85, 0xA0, 0x20 + 0x100, EOF}) {
      EXPECT_EQ(plat::isspace(other), 0) << codePage << " " << other;
    }
  }
  for (char16_t space : {u' ', u'\t', u'\r', u'\u1680', u'\u2003', u'\u2028', u'\u3000'}) {
    EXPECT_NE(plat::iswspace(space), 0) << std::hex << int(space);
  }
  // The no-break spaces U+00A0, U+202F and U+FEFF do not count as white space.
  for (char16_t other : {u'x', u'\0', u'\u00A0', u'\u0085', u'\u202F', u'\uFEFF'}) {
    EXPECT_EQ(plat::iswspace(other), 0) << std::hex << int(other);
  }
}

TEST_F(CRuntimeTextTest, NarrowCollationKeysOrderLikeStrcoll) {
  // The list mixes case pairs, prefixes, control characters and high bytes. In code page 932,
  // "\x83" and "\x81" are lead bytes without a trail byte, so keys must also order text that does
  // not decode.
  const std::vector<const char*> texts = {
      "",         "a",        "A",        "ab",        "Ab",       "aB",    "B",
      "apple",    "Apples",   "Banana",   "\xE9",      "\xC9",     "\xC9x", "\xFF",
      "\x9F",     "z",        "\x80",     "\x81",      "\x83\x65", "\x83",  "\xFD",
      "\x82\x81", "\x82\x60", "\x81\x40", "\x83\x65z", "a\x7F",    "a\x01",
  };
  // The "C" round has to stay first, because the locale is never set back.
  for (UINT codePage : {0u, 1252u, 932u}) {
    if (codePage != 0) UseAnsiCodePage(codePage);
    std::vector<std::string> keys;
    for (const char* text : texts) keys.push_back(NarrowKey(text));
    for (size_t i = 0; i < texts.size(); ++i) {
      for (size_t j = 0; j < texts.size(); ++j) {
        // Every ordered pair is tried, a text against itself included. Equal keys are therefore
        // allowed only where strcoll gives 0.
        EXPECT_EQ(Sign(std::strcmp(keys[i].c_str(), keys[j].c_str())),
                  Sign(plat::strcoll(texts[i], texts[j])))
            << codePage << ": \"" << texts[i] << "\" against \"" << texts[j] << "\"";
      }
    }
  }
}

TEST_F(CRuntimeTextTest, CollationKeysAreWrittenOnlyWhenTheyFitWithTheirNul) {
  EXPECT_EQ(plat::strxfrm(nullptr, "abc", 0), 3u) << "C locale: the text itself";
  UseAnsiCodePage(1252);
  const size_t length = plat::strxfrm(nullptr, "abc", 0);
  // Outside "C" a key is longer than its text, so a buffer must be sized from the returned length
  // and not from strlen.
  ASSERT_GT(length, 3u);
  std::string buffer(length + 1, 'x');
  // A size equal to the length is one short, as the NUL needs room too. The call still answers the
  // full length, so a caller can tell that the key did not fit.
  EXPECT_EQ(plat::strxfrm(buffer.data(), "abc", length), length);
  EXPECT_EQ(buffer, std::string(length + 1, 'x')) << "no room for the NUL: nothing written";
  EXPECT_EQ(plat::strxfrm(buffer.data(), "abc", length + 1), length);
  EXPECT_EQ(buffer[length], '\0');
  EXPECT_EQ(std::strlen(buffer.c_str()), length) << "no NUL inside the key";
  // A null text gives INT_MAX here, not the kFailed of the conversions.
  EXPECT_EQ(plat::strxfrm(buffer.data(), nullptr, length + 1), size_t{INT_MAX});

  std::u16string wide(3, u'x');
  // Three units cannot hold even a three-unit key with its NUL, so the buffer stays untouched.
  EXPECT_EQ(plat::wcsxfrm(wide.data(), u"abc", 3), plat::wcsxfrm(nullptr, u"abc", 0));
  EXPECT_EQ(wide, u"xxx");
  EXPECT_EQ(plat::wcsxfrm(nullptr, nullptr, 0), size_t{INT_MAX});
  EXPECT_EQ(plat::wcscoll(u"a", nullptr), INT_MAX);
}

TEST_F(CRuntimeTextTest, WideCollationOrdersByCodeUnitInCAndLikeStrcollOtherwise) {
  EXPECT_LT(plat::wcscoll(u"Banana", u"apple"), 0);
  // U+10000 is stored as D800 DC00. Its first unit is below E000, while its code point is above
  // it.
  EXPECT_LT(plat::wcscoll(u"\U00010000", u"\uE000"), 0)
      << "C locale: the surrogate unit is smaller";
  EXPECT_EQ(plat::wcscoll(u"abc", u"abc"), 0);

  UseAnsiCodePage(1252);
  EXPECT_GT(plat::wcscoll(u"\U00010000", u"\uE000"), 0) << "by code point";
  const char* narrow[] = {"Banana", "apple", "Apples", "\xE9", "\xC9x", "\xC9", "A", "a", ""};
  for (const char* a : narrow) {
    for (const char* b : narrow) {
      // Eight zeroed units hold the longest text, "Banana", with its NUL. Both functions then
      // compare the same characters.
      char16_t wideA[8] = {};
      char16_t wideB[8] = {};
      plat::mbstowcs(wideA, a, 8);
      plat::mbstowcs(wideB, b, 8);
      EXPECT_EQ(Sign(plat::wcscoll(wideA, wideB)), Sign(plat::strcoll(a, b))) << a << " " << b;
    }
  }
}

TEST_F(CRuntimeTextTest, WideCollationKeysOrderLikeWcscoll) {
  // The two adjacent literals near the end, without a comma between them, form one text; they are
  // apart because the a would extend the hexadecimal escape. Lone surrogates, the highest units
  // and the lowest control characters test the extremes of the key's encoding.
  const std::vector<const char16_t*> texts = {
      u"",
      u"a",
      u"A",
      u"ab",
      u"aB",
      u"\u00E9",
      u"\u00C9x",
      u"\u0416",
      u"\u0436",
      u"\U00010000",
      u"\uE000",
      u"\uFFFF",
      u"\uFFFE",
      u"\xDFFF",
      u"\xDFFE",
      u"\xD800",
      u"\xDFFF"
      u"a",
      u"\x0001",
      u"\x0002",
      u"\xFFFF\xDFFF",
  };
  for (UINT codePage : {0u, 1252u}) {
    if (codePage != 0) UseAnsiCodePage(codePage);
    std::vector<std::u16string> keys;
    for (const char16_t* text : texts) keys.push_back(WideKey(text));
    for (size_t i = 0; i < texts.size(); ++i) {
      for (size_t j = 0; j < texts.size(); ++j) {
        // Keys are compared unit by unit, and the message gives indexes into the list of texts.
        EXPECT_EQ(Sign(keys[i].compare(keys[j])), Sign(plat::wcscoll(texts[i], texts[j])))
            << codePage << ": " << i << " against " << j;
      }
    }
  }
}

}  // namespace
