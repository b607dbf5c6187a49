/*
 * Checks the text rules behind stored jobs by calling them directly, without a window: which
 * digits a PIN keeps, where a name is cut, how stored bytes become UTF-16 and which characters a
 * panel table contains. Most tests compare inputs with their expected results, chosen around the
 * limits where a rule changes its answer.
 */
#include "ui/controls/jobstorage/JobNameText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using jobstorage::DecodedLength;
using jobstorage::DecodeStoredName;

TEST(JobNameText, PinKeepsAtMostFourDigitsAndPadsWithLeadingZerosWhenAsked) {
  // Padding counts the digits kept, not the characters typed: "ab12" has four characters but two
  // digits, so it becomes "0012". `changed` tells whether the result differs from what was typed,
  // which makes it false for "1234" even with padding asked for.
  const struct {
    std::u16string typed;
    bool pad;
    std::u16string kept;
    bool changed;
  } cases[] = {
      {u"ab12", false, u"12", true},   {u"ab12", true, u"0012", true}, {u"123456", false, u"1234", true},
      {u"1234", true, u"1234", false}, {u"", true, u"0000", true},     {u"", false, u"", false},
      {u"1 2-3", false, u"123", true}, {u"\uFF11", false, u"", true},  // a full-width one is no digit
  };
  for (const auto& c : cases) {
    // FilterPin edits its argument in place, so it gets a copy and the typed text stays whole for
    // the failure message.
    std::u16string text = c.typed;
    EXPECT_EQ(jobstorage::FilterPin(text, c.pad), c.changed) << std::string(c.typed.begin(), c.typed.end());
    EXPECT_EQ(text, c.kept);
  }
}

TEST(JobNameText, NamesAreCutToSixteenCharactersNeverInsideASurrogatePair) {
  EXPECT_EQ(jobstorage::FirstCharacters(u"ABCDEFGHIJKLMNOPQRS", 16), u"ABCDEFGHIJKLMNOP");
  // Fifteen letters put the pair at units 16 and 17. A cut after 16 would keep half of it, so the
  // result is one unit shorter.
  const std::u16string pairAtTheCut = u"ABCDEFGHIJKLMNO\xD83D\xDE00";
  EXPECT_EQ(jobstorage::FirstCharacters(pairAtTheCut, 16), u"ABCDEFGHIJKLMNO");
  EXPECT_EQ(jobstorage::FirstCharacters(u"short", 16), u"short");
  // A lone high surrogate before the cut is no pair: the cut stays where it is.
  const std::u16string loneHigh = u"ABCDEFGHIJKLMNO\xD83D" u"X";
  EXPECT_EQ(jobstorage::FirstCharacters(loneHigh, 16), loneHigh.substr(0, 16));
}

TEST(JobNameText, StoredNamesDecodeAsStrictUtf8UpToTheFirstProblem) {
  // The rows above U+FFFF follow from the room for the result, which is the byte count less the
  // continuation bytes announced. "ab" and a four-byte character give 6 - 3 = 3 units, so the pair
  // does not fit after "ab". With the character first, 7 - 3 = 4 units hold the pair and "ab", and
  // the "c" is dropped.
  const struct {
    const char* what;
    std::string stored;
    std::u16string shown;
  } cases[] = {
      {"ASCII", "JSMITH", u"JSMITH"},
      {"two-byte character", "J\xC3\xB6rg", u"J\u00F6rg"},
      {"three-byte character", "\xE6\x9D\xB1\xE4\xBA\xAC", u"\u6771\u4EAC"},
      {"overlong form", "AB\xC0\xAF" "CD", u"AB"},
      {"second byte below A0 after E0", "A\xE0\x80\x80", u"A"},
      {"encoded surrogate", "A\xED\xA0\x80" "B", u"A"},
      {"stray continuation byte", "A\x80" "B", u"A"},
      {"sequence cut off by the end", "abc\xE2\x82", u"abc"},
      {"five-byte form", "A\xF8\x88\x80\x80\x80" "B", u"A"},
      {"lead bytes FE and FF", "A\xFE\xFF", u"A"},
      {"above U+FFFF with a unit short", "ab\xF0\x9F\x98\x80", u"ab"},
      {"above U+FFFF as a pair when it fits", "\xF0\x9F\x98\x80" "abc", u"\xD83D\xDE00" u"ab"},
      {"beyond U+10FFFF", "A\xF4\x90\x80\x80", u"A"},
      {"sixteen units at most", "ABCDEFGHIJKLMNOPQRSTUVWX", u"ABCDEFGHIJKLMNOP"},
      {"empty", "", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeStoredName(c.stored), c.shown) << c.what;
}

// The length is compared as unsigned: a difference such as 4 - 6 that was not held at zero would
// turn into a huge number.
TEST(JobNameText, TheDecodedLengthNeverGoesBelowZero) {
  EXPECT_EQ(DecodedLength("\xE0"), 0u);            // one byte announcing two more
  EXPECT_EQ(DecodedLength("\xE0\xE0\xE0" "A"), 0u);  // 4 bytes less 6 announced
  EXPECT_EQ(DecodeStoredName("\xE0\xE0\xE0" "A"), u"");
  EXPECT_EQ(DecodedLength("J\xC3\xB6rg"), 4u);
  // Only the first 48 bytes count.
  EXPECT_EQ(DecodedLength(std::string(60, 'A')), 48u);
}

// A panel table of two segments: printable ASCII and the last code.
std::vector<uint8_t> PanelTable() {
  // 0x7E and 0x20 are the last and first code of the ASCII segment; the two 0xFFFF bound the other
  // one.
  const uint16_t fields[] = {0, 4, 4, 1, 0, 0x7E, 0xFFFF, 0, 0x20, 0xFFFF};
  std::vector<uint8_t> bytes;
  for (uint16_t field : fields) {
    // The low byte goes first, so 0x7E is stored as 7E 00 and the ten fields make 20 bytes.
    bytes.push_back(static_cast<uint8_t>(field & 0xFF));
    bytes.push_back(static_cast<uint8_t>(field >> 8));
  }
  return bytes;
}

TEST(JobNameText, ThePanelShowsTheCharactersOfItsTableOnly) {
  const std::vector<uint8_t> table = PanelTable();
  EXPECT_TRUE(jobstorage::PanelShows(table, u'A'));
  // The tilde is 0x7E, the last code of the segment, and 0x1F below lies just before its first, so
  // both ends are tested. An empty table shows no character.
  EXPECT_TRUE(jobstorage::PanelShows(table, u'~'));
  EXPECT_FALSE(jobstorage::PanelShows(table, u'\u00F6'));
  EXPECT_FALSE(jobstorage::PanelShows(table, u'\x1F'));
  EXPECT_FALSE(jobstorage::PanelShows({}, u'A'));
}

}  // namespace
