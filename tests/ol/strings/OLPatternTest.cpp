/*
 * Pins down pattern matching from two sides: what a search returns for a subject, and which 16-bit
 * cells a pattern compiles to. Constructing or assigning an OLPattern compiles the text and
 * records a status; Index() then runs the cells over a subject, returns the position and writes
 * the length through its second argument. Status() clears what it reports, so the order of calls
 * in a test matters. The last test reaches the same searches through the string class, which turns
 * a match into an editable slice.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ol/ErrorRecorder.h"
#include "ol/strings/OLCString.h"
#include "ol/strings/OLCStringSlice.h"
#include "ol/strings/OLPattern.h"

namespace {

using ol::test::ErrorRecorder;

// The explicit length keeps a subject such as "a\0c" at three characters.
OLCString Subject(const std::string& text) {
  return OLCString(text.data(), static_cast<uint32_t>(text.size()));
}

// Stops at the end cell and leaves it out. The sixteen bit-set cells of a class are walked like
// other cells, so none of them may have the value of kEndCell.
std::vector<uint16_t> CompiledCells(const OLPattern& pattern) {
  std::vector<uint16_t> cells;
  for (const uint16_t* cell = pattern.Cells(); *cell != OLPattern::kEndCell; ++cell) {
    cells.push_back(*cell);
  }
  return cells;
}

// index counts from the beginning of the subject, not from start: "a" in "aXa" from 1 is found at
// 2. Without a match, index is kNone and length 0.
struct SearchCase {
  std::string pattern;
  std::string subject;
  uint32_t start;
  uint32_t index;
  uint32_t length;
};

constexpr uint32_t kNone = OL_NPOS;

// In the first row "Microsoft " gives 10 characters, "Word" 4 and " - " 3, so 17. "Word 2000"
// fails because the class holds neither space nor digit. '^' holds at the start position rather
// than at character 0, so "^ab" matches "xab" from 1. A start equal to the length can still match
// empty text; one beyond it can't. \x takes two hex digits here, so \x414 is 'A' and then '4', and
// octal \777 (511) is cut to its low byte 0xFF.
const SearchCase kSearchCases[] = {
    // The job driver's prefix of document names.
    {"Microsoft [A-Z,a-z]+ - ", "Microsoft Word - Report.doc", 0, 0, 17},
    {"Microsoft [A-Z,a-z]+ - ", "Microsoft Excel,Sheet - Budget", 0, 0, 24},
    {"Microsoft [A-Z,a-z]+ - ", "Copy of Microsoft Word - Letter", 0, 8, 17},
    {"Microsoft [A-Z,a-z]+ - ", "Microsoft Word 2000 - Letter", 0, kNone, 0},
    {"Microsoft [A-Z,a-z]+ - ", "Microsoft  - Letter", 0, kNone, 0},
    {"Microsoft [A-Z,a-z]+ - ", "Report.doc", 0, kNone, 0},
    // Runs give characters back until the rest matches.
    {"a*b", "xxaab", 0, 2, 3},
    {"a*b", "xxx", 0, kNone, 0},
    {"b*", "aaa", 0, 0, 0},
    {".*b", "abcbd", 0, 0, 4},
    {"a+ab", "aaab", 0, 0, 4},
    {"a+a", "a", 0, kNone, 0},
    {"a+", "baaa", 0, 1, 3},
    // '?' never gives a character back; X?X is stored as X X? so that it still matches.
    {"a?ab", "ab", 0, 0, 2},
    {"a?b", "ab", 0, 0, 2},
    {"a?[a]", "a", 0, kNone, 0},
    {"a*[a]", "aa", 0, 0, 2},
    // Anchors, and '^' and '$' elsewhere as themselves.
    {"$", "abc", 0, 3, 0},
    {"a$", "ab a", 0, 3, 1},
    {"^ab", "xab", 0, kNone, 0},
    {"^ab", "xab", 1, 1, 2},
    {"^", "abc", 2, 2, 0},
    {"a$b", "a$b", 0, 0, 3},
    {"a^", "xa^", 0, 1, 2},
    // Start positions.
    {"a", "aXa", 1, 2, 1},
    {"$", "abc", 3, 3, 0},
    {"b*", "abc", 4, kNone, 0},
    // The wildcard skips newline; a negated class takes it; NUL is an ordinary character.
    {"a.c", "a\nc abc", 0, 4, 3},
    {"a[^x]c", "a\nc", 0, 0, 3},
    {"a.c", std::string("a\0c", 3), 0, 0, 3},
    {"c$", std::string("c\0", 2), 0, kNone, 0},
    // Classes: ranges in either order, '-' first or last, escaped members.
    {"[z-a]+", "09azAZ", 0, 2, 2},
    {"[-a]+", "x-a-", 0, 1, 3},
    {"[a-]+", "x-a-", 0, 1, 3},
    {"[\\]]", "a]", 0, 1, 1},
    {"[\\n]", "a\n", 0, 1, 1},
    {"[^a-z]", "abC", 0, 2, 1},
    // Escapes.
    {"\\x41", "zA", 0, 1, 1},
    {"\\101", "zA", 0, 1, 1},
    {"\\^A", "z\x01", 0, 1, 1},
    {"\\^a", "z\x01", 0, 1, 1},
    {"\\^?", "z\xFF", 0, 1, 1},
    {"\\777", "z\xFF", 0, 1, 1},
    {"\\x414", "zA4", 0, 1, 2},
    {"\\xg", "zxg", 0, 1, 2},
    {"\\Xg", "zXg", 0, 1, 2},
    {"\\N\\T\\s", "z\n\t ", 0, 1, 3},
    {"\\b\\e\\f\\r", "z\x08\x1B\x0C\r", 0, 1, 4},
    {"a\\.c", "abc a.c", 0, 4, 3},
    {"\\**", "***", 0, 0, 3},
    {"\\^", "a^", 0, 1, 1},
    {"a\\", "ba\\", 0, 1, 2},
};

TEST(OLPattern, IndexFindsTheFirstMatchAndItsLength) {
  for (const SearchCase& c : kSearchCases) {
    SCOPED_TRACE(c.pattern + " in " + c.subject);
    OLPattern pattern(c.pattern.c_str());
    ASSERT_EQ(pattern.Status(), OLPattern::usable);
    // A value no row expects, so a failed search that doesn't write 0 is noticed.
    uint32_t length = 99;
    EXPECT_EQ(pattern.Index(Subject(c.subject), length, c.start), c.index);
    EXPECT_EQ(length, c.length);
  }
}

// Nested runs that cannot match would give characters back in every combination; the
// search remembers where the rest of a pattern failed and stays polynomial, with the
// same results as plain giving back.
TEST(OLPattern, NestedRunsFindTheSameMatchWithoutTryingEveryCombination) {
  const std::string as(400, 'a');
  // In "[a-z]*a*.*b?a+$" a run must give back one 'a' for the final a+, and the match still covers
  // all 400. In "x*a+b" the attempts at 0 and 1 break off at the 'x', so the match starts at 2.
  const SearchCase cases[] = {
      {".*.*.*.*.*x", as, 0, kNone, 0},
      {"a*a*a*a*a*a*a*b", as + "b", 0, 0, 401},
      {"a+a+a+a+a+a+c", as, 0, kNone, 0},
      {"[a-z]*a*.*b?a+$", as, 0, 0, 400},
      {".*b.*c", "xxbyyczz", 0, 0, 6},
      {"a*ab*b", "aaabbb", 0, 0, 6},
      {".*a.*a", "baab", 0, 0, 3},
      {"x*a+b", "aaxab", 0, 2, 3},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    OLPattern pattern(c.pattern.c_str());
    ASSERT_EQ(pattern.Status(), OLPattern::usable);
    uint32_t length = 99;
    EXPECT_EQ(pattern.Index(Subject(c.subject), length, c.start), c.index);
    EXPECT_EQ(length, c.length);
  }
}

// An item followed by the same item is turned round: X*X becomes X X*, and X?X becomes X X?. This
// isn't done for '+', nor when the second item is itself repeated, nor when the two are spelled
// differently, as in \x61*a.
TEST(OLPattern, CompilesRepetitionsInFrontOfTheirItem) {
  const struct {
    const char* pattern;
    std::vector<uint16_t> cells;
  } cases[] = {
      {"a+b", {OLPattern::kPlusCell, 'a', 'b'}},
      {"^a.$", {OLPattern::kStartCell, 'a', OLPattern::kAnyCell, OLPattern::kEndAnchorCell}},
      {"a*a", {'a', OLPattern::kStarCell, 'a'}},
      {"a?a", {'a', OLPattern::kOptionalCell, 'a'}},
      {"a+a", {OLPattern::kPlusCell, 'a', 'a'}},
      {"a*a*", {OLPattern::kStarCell, 'a', OLPattern::kStarCell, 'a'}},
      {"\\x61*a", {OLPattern::kStarCell, 'a', 'a'}},
      {".*.", {OLPattern::kAnyCell, OLPattern::kStarCell, OLPattern::kAnyCell}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(CompiledCells(OLPattern(c.pattern)), c.cells);
  }
}

TEST(OLPattern, ClassIsA256BitSetOfSixteenCells) {
  // One marker cell plus sixteen cells of 16 bits: character c is bit c % 16 of set cell c / 16.
  std::vector<uint16_t> range(17, 0);
  range[0] = OLPattern::kClassCell;
  range[1 + 0x41 / 16] = 0x000E;  // 'A', 'B', 'C': bits 1 to 3 of cell 4
  EXPECT_EQ(CompiledCells(OLPattern("[A-C]")), range);

  std::vector<uint16_t> allButNewline(17, 0xFFFF);
  allButNewline[0] = OLPattern::kClassCell;
  // Newline is character 10, so bit 10 is cleared: 0xFFFF - 0x0400 = 0xFBFF.
  allButNewline[1] = 0xFBFF;
  EXPECT_EQ(CompiledCells(OLPattern("[^\\n]")), allButNewline);

  std::vector<uint16_t> repeatedTwice = range;
  repeatedTwice.insert(repeatedTwice.begin() + 17, OLPattern::kStarCell);
  repeatedTwice.insert(repeatedTwice.end(), range.begin(), range.end());
  EXPECT_EQ(CompiledCells(OLPattern("[A-C]*[A-C]")), repeatedTwice);
}

// A missing item and an empty or unclosed class give syntaxError; a repetition after another
// repetition or after '^' gives tooLong.
TEST(OLPattern, MalformedPatternsReportTheirStatusAndRaiseBadReOnUse) {
  const struct {
    const char* pattern;
    int status;
  } cases[] = {
      {"", OLPattern::syntaxError},     {"*a", OLPattern::syntaxError},
      {"+a", OLPattern::syntaxError},   {"?a", OLPattern::syntaxError},
      {"[]", OLPattern::syntaxError},   {"[^]", OLPattern::syntaxError},
      {"a[bc", OLPattern::syntaxError}, {"[a-", OLPattern::syntaxError},
      {"[a\\", OLPattern::syntaxError}, {"a**", OLPattern::tooLong},
      {"a+?", OLPattern::tooLong},      {"^*", OLPattern::tooLong},
      {"^+a", OLPattern::tooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    ErrorRecorder recorder;
    const OLPattern pattern(c.pattern);
    uint32_t length = 99;
    EXPECT_EQ(pattern.Index(OLCString("a*"), length), kNone);
    EXPECT_EQ(length, 0u);
    ASSERT_EQ(ErrorRecorder::Errors().size(), 1u);
    EXPECT_EQ(ErrorRecorder::Errors()[0].text, "[BADRE] Attempt to use invalid regular expression");
    EXPECT_TRUE(ErrorRecorder::Errors()[0].isLogicError);

    // Copied after the failed search, so it also shows that using a pattern leaves its status in
    // place. The first Status() reports and clears it, the second finds usable.
    OLPattern copy(pattern);
    EXPECT_EQ(copy.Status(), c.status);
    EXPECT_EQ(copy.Status(), OLPattern::usable);
  }
}

// With the status cleared the search may run, and the cells compiled before the '[' must be gone.
// An empty cell list matches empty text at the start position, hence 1 and length 0; leftover
// cells of "abc" would give length 3.
TEST(OLPattern, ResetStatusLeavesNoHalfCompiledCells) {
  OLPattern pattern("abc[");
  EXPECT_EQ(pattern.Status(), OLPattern::syntaxError);
  uint32_t length = 99;
  EXPECT_EQ(pattern.Index(OLCString("xabc"), length, 1), 1u);
  EXPECT_EQ(length, 0u);
}

// The end cell takes one of the 256 places. A letter, an anchor or a repetition costs one cell and
// a class 17, so 238 + 17 + 1 = 256 still fits, while one more letter doesn't.
TEST(OLPattern, CompiledFormIsLimitedTo256CellsWithItsEndCell) {
  const struct {
    std::string pattern;
    int status;
  } cases[] = {
      {std::string(255, 'a'), OLPattern::usable},
      {std::string(256, 'a'), OLPattern::tooLong},
      {std::string(254, 'a') + "*", OLPattern::usable},
      {std::string(255, 'a') + "*", OLPattern::tooLong},
      {std::string(238, 'a') + "[a]", OLPattern::usable},
      {std::string(239, 'a') + "[a]", OLPattern::tooLong},
      {std::string(253, 'a') + "*a", OLPattern::usable},
      {std::string(254, 'a') + "*a", OLPattern::tooLong},
      {"^" + std::string(254, 'a'), OLPattern::usable},
      {std::string(254, 'a') + "$", OLPattern::usable},
      {std::string(255, 'a') + "$", OLPattern::tooLong},
      {std::string(1000, 'a'), OLPattern::tooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern.size());
    OLPattern pattern(Subject(c.pattern));
    EXPECT_EQ(pattern.Status(), c.status);
  }

  OLPattern longest(std::string(255, 'a').c_str());
  uint32_t length = 0;
  EXPECT_EQ(longest.Index(Subject("b" + std::string(255, 'a')), length), 1u);
  EXPECT_EQ(length, 255u);
}

TEST(OLPattern, AssignmentRecompilesAndCopiesKeepTheStatus) {
  OLPattern pattern("a**");
  pattern = "b+";
  EXPECT_EQ(pattern.Status(), OLPattern::usable);
  uint32_t length = 0;
  EXPECT_EQ(pattern.Index(OLCString("abb"), length), 1u);
  EXPECT_EQ(length, 2u);

  pattern = OLCString("[");
  OLPattern copy("x");
  copy = pattern;
  EXPECT_EQ(copy.Status(), OLPattern::syntaxError);

  copy = OLPattern("c");
  EXPECT_EQ(copy.Index(OLCString("abc"), length), 2u);
}

// Had compiling stopped at the NUL, the pattern would be "a" and the length 1 instead of 3.
TEST(OLPattern, PatternFromAStringCompilesItsWholeLength) {
  const OLPattern pattern(Subject(std::string("a\0b", 3)));
  uint32_t length = 0;
  EXPECT_EQ(pattern.Index(Subject(std::string("xa\0b", 4)), length), 1u);
  EXPECT_EQ(length, 3u);
}

TEST(OLCStringMatch, MatchSliceViewsTheFirstMatchOrIsNull) {
  OLCString name("Microsoft Word - Report.doc");
  const OLPattern prefix("Microsoft [A-Z,a-z]+ - ");
  OLCStringSlice match = name.MatchSlice(prefix);
  EXPECT_EQ(match.Start(), 0u);
  EXPECT_EQ(match, "Microsoft Word - ");
  // Assigning to the slice edits the string it views: the 17 matched characters go, so the same
  // pattern then finds nothing.
  match = "";
  EXPECT_EQ(name, "Report.doc");
  EXPECT_TRUE(name.MatchSlice(prefix).IsNull());

  OLCString text("ab ab");
  // Start() counts from the beginning of the string although the search began at 1. From 4 just
  // "b" is left, which gives a null slice.
  EXPECT_EQ(text.MatchSliceFrom(OLPattern("ab"), 1).Start(), 3u);
  EXPECT_TRUE(text.MatchSliceFrom(OLPattern("ab"), 4).IsNull());
  uint32_t length = 0;
  EXPECT_EQ(text.IndexOfPattern(OLPattern("b a"), length, 0), 1u);
  EXPECT_EQ(length, 3u);
}

}  // namespace
