/*
 * Checks code page queries and the conversions MultiByteToWideChar and WideCharToMultiByte. A
 * conversion is normally called twice, first with output size 0 to learn the length and then to
 * fill the buffer; Widen and Narrow wrap that pattern for the table-driven tests. Which page
 * CP_ACP, CP_OEMCP and the Ansi helpers use comes from the OsProfile of the current World.
 * Failures answer 0 and leave a reason in the last error, which most tests clear beforehand so
 * that an old code cannot pass for a new one.
 */
#include "platform/text/Locale.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/system/LastError.h"
#include "platform/system/OsProfile.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "support/WorldTest.h"

namespace {

using LocaleTest = plat::test::WorldTest;

// "テスト" (katakana) in code page 932.
const char kTestInCp932[] = "\x83\x65\x83\x58\x83\x67";

// Passes the exact byte count, so no NUL is converted or counted. If the conversion fails, both
// calls answer 0 and an empty string comes back, which the caller's comparison has to catch.
std::u16string Widen(UINT codePage, const std::string& bytes, DWORD flags = 0) {
  int needed = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()),
                                   nullptr, 0);
  std::u16string wide(static_cast<size_t>(needed), u'\0');
  EXPECT_EQ(MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()),
                                wide.data(), needed),
            needed);
  return wide;
}

// The reverse of Widen. With no flags and no default character given, a character the page lacks
// is replaced and not reported, so callers must compare the bytes.
std::string Narrow(UINT codePage, const std::u16string& wide) {
  int needed = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                   nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(needed), '\0');
  EXPECT_EQ(WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                bytes.data(), needed, nullptr, nullptr),
            needed);
  return bytes;
}

TEST_F(LocaleTest, ProfileDefaultsAnswerTheCodePageAndLanguageQueries) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0409);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);

  auto& profile = plat::Current<plat::OsProfile>();
  profile.SetCodePages(932, 932);
  // The system and user languages are set apart from each other. PRIMARYLANGID drops the
  // sublanguage 1 from the first, leaving LANG_JAPANESE.
  profile.SetLangIds(MAKELANGID(LANG_JAPANESE, 1), 0x040C);
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(plat::AnsiCodePage(), 932u);
  EXPECT_EQ(PRIMARYLANGID(GetSystemDefaultLangID()), LANG_JAPANESE);
  EXPECT_EQ(GetUserDefaultLangID(), 0x040C);
  EXPECT_EQ(plat::AnsiToUtf16(kTestInCp932), u"\u30C6\u30B9\u30C8");
  EXPECT_EQ(plat::AnsiToUtf8(kTestInCp932), "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88");
  // Changing the page again shows that the helpers read the profile on each call: 0xC9 is now
  // U+00C9, which is C3 89 in UTF-8.
  profile.SetCodePages(1252, 437);
  EXPECT_EQ(plat::AnsiToUtf8("CAF\xC9"), "CAF\xC3\x89");
}

TEST_F(LocaleTest, Cp932TextRoundTripsThroughTheTwoCallProtocol) {
  // Length -1 means the text ends at its NUL, which is then converted and counted as well: 3 + 1 =
  // 4.
  int wideNeeded = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, kTestInCp932, -1, nullptr, 0);
  ASSERT_EQ(wideNeeded, 4) << "three characters and the NUL";
  char16_t wide[4];
  ASSERT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, kTestInCp932, -1, wide, wideNeeded), 4);
  EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"\u30C6\u30B9\u30C8", 4));

  int bytesNeeded = WideCharToMultiByte(932, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // Three characters of two bytes each and the NUL: 3 * 2 + 1 = 7.
  ASSERT_EQ(bytesNeeded, 7);
  char narrow[7];
  // Starts as TRUE so that the later check proves the call wrote FALSE.
  BOOL usedDefault = TRUE;
  ASSERT_EQ(WideCharToMultiByte(932, 0, wide, -1, narrow, bytesNeeded, nullptr, &usedDefault), 7);
  EXPECT_EQ(std::string(narrow, 7), std::string(kTestInCp932, 7));
  EXPECT_FALSE(usedDefault);
}

TEST_F(LocaleTest, TooSmallBufferFailsAndWritesNothing) {
  // Room for the three characters but not for the NUL, which belongs to the text under length -1.
  // The six bytes further down are one short in the same way.
  char16_t wide[3] = {u'x', u'x', u'x'};
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(MultiByteToWideChar(932, 0, kTestInCp932, -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(wide, 3), u"xxx");

  char narrow[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u30C6\u30B9\u30C8", -1, narrow, 6, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(narrow, 6), "xxxxxx");
}

TEST_F(LocaleTest, RightToLeftAndDoubleByteCodePagesRoundTrip) {
  // Hebrew and Arabic are kept in the same order on both sides, without reordering for display.
  // The last UTF-8 character takes four bytes and becomes two UTF-16 units.
  struct Case {
    UINT codePage;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {1255, "\xF9\xEC\xE5\xED", u"\u05E9\u05DC\u05D5\u05DD"},
      {1256, "\xE3\xD1\xCD\xC8\xC7", u"\u0645\u0631\u062D\u0628\u0627"},
      {936, "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},
      {949, "\xC7\xD1\xB1\xDB", u"\uD55C\uAE00"},
      {950, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
      {850, "\x82\x9B", u"\u00E9\u00F8"},
      {CP_UTF8, "\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u20AC\U0001F600"},
  };
  for (const Case& c : cases) {
    // The strict flag makes an undecodable byte fail instead of turning into a replacement
    // character.
    EXPECT_EQ(Widen(c.codePage, c.bytes, MB_ERR_INVALID_CHARS), c.text) << c.codePage;
    EXPECT_EQ(Narrow(c.codePage, c.text), c.bytes) << c.codePage;
  }
}

TEST_F(LocaleTest, InvalidInputFailsOnlyUnderMbErrInvalidChars) {
  // The same bytes are converted twice, strictly and leniently. Code page 932 puts a question mark
  // for the bad part and UTF-8 puts U+FFFD, and the valid text around it is kept: after the broken
  // C3 the parenthesis survives.
  struct Case {
    UINT codePage;
    std::string bytes;
    std::u16string lenient;
  } cases[] = {
      {932, "\x83", u"?"},                        // lead byte without its trail byte
      {932, "\x83\x65\x83", u"\u30C6?"},          // text cut inside a character
      {932, "A\x80", u"A?"},                      // not a character of the page
      {CP_UTF8, "\xC3\x28", u"\uFFFD("},          // broken UTF-8 sequence
  };
  for (const Case& c : cases) {
    // Larger than any result here, so a failure cannot come from lack of room.
    char16_t out[8];
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MultiByteToWideChar(c.codePage, MB_ERR_INVALID_CHARS, c.bytes.data(),
                                  static_cast<int>(c.bytes.size()), out, 8),
              0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    EXPECT_EQ(Widen(c.codePage, c.bytes), c.lenient);
  }
}

TEST_F(LocaleTest, EveryByteOfCode1252SurvivesARoundTrip) {
  std::string all;
  // Starts at 1 to leave out the NUL, so byte b stands at index b - 1 below.
  for (int byte = 1; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  std::u16string wide = Widen(1252, all, MB_ERR_INVALID_CHARS);
  // Has to hold before single positions are read.
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(wide[0x80 - 1], u'\u20AC');
  EXPECT_EQ(wide[0x81 - 1], u'\u0081') << "an unassigned byte stands for its C1 control";
  EXPECT_EQ(Narrow(1252, wide), all);
}

TEST_F(LocaleTest, MissingCharactersBecomeTheDefaultCharacter) {
  const char16_t text[] = u"a\u4E00b";
  char out[4] = {};
  BOOL usedDefault = FALSE;
  // Length 3 leaves out the NUL, so the output has no terminator and is compared by length.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 3, out, 4, "*", &usedDefault), 3);
  EXPECT_EQ(std::string(out, 3), "a*b");
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(WideCharToMultiByte(CP_OEMCP, 0, text, 3, out, 4, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(out, 3), "a?b");

  SetLastError(ERROR_SUCCESS);
  // Asking for the used-default flag is enough to be refused, even with no default character
  // given.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 3, out, 4, nullptr, &usedDefault), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "UTF-8 has no default character";
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xD800", 1, out, 4, nullptr,
                                nullptr),
            0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // Without the strict flag the lone surrogate is replaced by U+FFFD, which takes the three bytes
  // EF BF BD.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\xD800", 1, out, 4, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(out, 3), "\xEF\xBF\xBD");
}

TEST_F(LocaleTest, BadArgumentsAreRefused) {
  char16_t wide[4];
  char narrow[4];
  // In each row one argument is wrong and the others are valid, so the error code can be traced to
  // it. A null output is refused only because its size is 4; with size 0 it asks for the length.
  struct Case {
    const char* what;
    // Kept as a function so that the call runs inside the loop, after the last error has been
    // cleared, and not while the table is built.
    std::function<int()> call;
    DWORD error;
  } cases[] = {
      {"unknown code page", [&] { return MultiByteToWideChar(12345, 0, "a", 1, wide, 4); },
       ERROR_INVALID_PARAMETER},
      {"empty input", [&] { return MultiByteToWideChar(1252, 0, "a", 0, wide, 4); },
       ERROR_INVALID_PARAMETER},
      {"null input", [&] { return MultiByteToWideChar(1252, 0, nullptr, -1, wide, 4); },
       ERROR_INVALID_PARAMETER},
      {"null output", [&] { return MultiByteToWideChar(1252, 0, "a", 1, nullptr, 4); },
       ERROR_INVALID_PARAMETER},
      {"unknown flag", [&] { return MultiByteToWideChar(1252, 0x100, "a", 1, wide, 4); },
       ERROR_INVALID_FLAGS},
      {"unknown code page",
       [&] { return WideCharToMultiByte(42, 0, u"a", 1, narrow, 4, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"negative length",
       [&] { return WideCharToMultiByte(1252, 0, u"a", -2, narrow, 4, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

}  // namespace
