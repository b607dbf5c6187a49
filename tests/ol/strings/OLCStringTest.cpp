/*
 * Exercises a reference-counted narrow string and its slices through what a caller can observe.
 * Comparing Data() pointers shows whether an edit kept its character buffer, called a rep here, or
 * built a new one, while Capacity() shows which sizing rule applied. The locale tests change the
 * process-wide C run-time locale and check that case folding, hashing and collation follow it. The
 * index tests read refused accesses back from an error recorder. Sizing expectations rely on the
 * default policy of 15 plus steps of 16, so a test that retunes the policy has to restore it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLCStringSlice.h"
#include "ol/errors/OLErrorHandler.h"
#include "ol/strings/OLStringID.h"
#include "ol/strings/OLStringPolicy.h"
#include "ol/ErrorRecorder.h"
#include "platform/text/CRuntimeText.h"
#include "platform/system/World.h"
#include "support/WorldTest.h"

namespace {

using ol::test::ErrorRecorder;
using plat::LocaleCategory;

// Builds from the length and not from the terminator, so an embedded NUL stays visible in the
// comparison.
std::string Text(const OLCString& s) { return std::string(s.Data(), s.Length()); }

// This constructor reserves exactly n characters, which lets a caller start from a known capacity
// with no rounding by the policy.
OLCString Repeated(char ch, uint32_t n) { return OLCString(ch, n); }

TEST(OLCStringSharing, CopiesShareOneRepUntilOneOfThemChanges) {
  OLCString original("hello");
  OLCString copy(original);
  OLCString assigned;
  assigned = original;
  EXPECT_EQ(copy.Data(), original.Data());
  EXPECT_EQ(assigned.Data(), original.Data());
  EXPECT_TRUE(original.IsShared());

  // Changing one handle must detach it first, otherwise the other two would see the new text. Once
  // both copy and assigned have moved away, original is the sole owner again and IsShared() turns
  // false.
  copy.Append("!");
  EXPECT_NE(copy.Data(), original.Data());
  EXPECT_EQ(Text(copy), "hello!");
  EXPECT_EQ(Text(original), "hello");

  assigned.MutableCharAt(0) = 'J';
  EXPECT_EQ(Text(assigned), "Jello");
  EXPECT_EQ(Text(original), "hello");
  EXPECT_FALSE(original.IsShared());

  OLStringID id("GTray");
  OLStringID idCopy(id);
  EXPECT_EQ(idCopy.Data(), id.Data());
}

TEST(OLCStringSharing, EmptyStringsAllReferenceTheOneStaticEmptyRep) {
  const OLCString empty;
  {
    // The thousand strings die at the end of this scope, so the later checks on the empty rep run
    // after a thousand references have been released.
    std::vector<OLCString> many(1000);
    for (const OLCString& s : many) EXPECT_EQ(s.Data(), empty.Data());
  }
  OLCString shared("text");
  // This second owner matters: with it the assignment of "" must leave the rep alone and fall back
  // to the static empty one. An unshared string would be emptied in place, as the next test shows.
  OLCString holder(shared);
  shared.AssignCString("");
  EXPECT_EQ(shared.Data(), empty.Data());
  // The explicit uint32_t selects the constructor that takes a capacity; a plain 0 could also
  // convert to a null pointer or a char.
  EXPECT_EQ(OLCString(uint32_t{0}).Data(), empty.Data());
  EXPECT_EQ(empty.Capacity(), 0u);
  EXPECT_EQ(empty.Data()[0], '\0');
  EXPECT_TRUE(empty.IsShared());
}

TEST(OLCStringSharing, AssigningEmptyTextToUnsharedStringKeepsItsRep) {
  OLCString s("hello world");
  const char* rep = s.Data();
  s.AssignCString("");
  EXPECT_EQ(s.Data(), rep);
  // The capacity is still the 11 characters of "hello world": emptying an unshared string gives no
  // memory back, so later text can reuse the room.
  EXPECT_EQ(s.Capacity(), 11u);
  EXPECT_EQ(s.Length(), 0u);
  EXPECT_EQ(s.Data()[0], '\0');
}

TEST(OLCStringCapacity, PolicyRoundsUpToInitialPlusWholeIncrements) {
  // Capacities have the form 15 + k * 16. For 84 the excess over 15 is 69, which needs five steps,
  // so 15 + 80 = 95; 96 is one past that and needs a sixth step, giving 111. The pairs 15/16 and
  // 31/32 sit on both sides of a step.
  const std::pair<uint32_t, uint32_t> table[] = {{0, 15},  {1, 15},  {15, 15}, {16, 31},
                                                 {31, 31}, {32, 47}, {84, 95}, {96, 111}};
  for (auto [n, capacity] : table) EXPECT_EQ(OLCString::AdjustCapacity(n), capacity) << n;
  EXPECT_EQ(OLStringPolicy::Narrow().InitialCapacity(), 15u);
  EXPECT_EQ(OLStringPolicy::Narrow().Increment(), 16u);
  EXPECT_EQ(OLStringPolicy::Narrow().MaximumWaste(), 15u);
}

// The policy is process-wide: a thread may retune it while others size their reps, and
// no rep may then come out smaller than the text it must hold.
TEST(OLCStringCapacity, AdjustedCapacityHoldsTheTextWhileAnotherThreadRetunesThePolicy) {
  OLStringPolicy& policy = OLStringPolicy::Narrow();
  std::atomic<bool> done{false};
  std::thread retuner([&] {
    // The two settings swing between (1, 64) and (64, 1) in separate calls, so a reader may meet a
    // mixture of old and new. Every mixture still yields enough room if each setting is read once
    // per calculation. Counting steps with increment 64 and multiplying by 1 would not: for n = 40
    // that is one step, giving 1 + 1 = 2.
    for (uint32_t round = 0; !done.load(); ++round) {
      policy.SetInitialCapacity(round % 2 == 0 ? 1 : 64);
      policy.SetIncrement(round % 2 == 0 ? 64 : 1);
    }
  });
  uint32_t shortfalls = 0;
  for (int round = 0; round < 2000000; ++round) {
    // n runs from 2 to 63, above the smaller initial capacity and below the larger one, so the
    // result depends on which settings the calculation sees.
    const uint32_t n = 2 + static_cast<uint32_t>(round % 62);
    if (OLCString::AdjustCapacity(n) < n) ++shortfalls;
  }
  // The flag must be set before the join, since the other thread loops until it sees it. Restoring
  // the policy comes after the join, so that no late store can overwrite the defaults other tests
  // count on.
  done = true;
  retuner.join();
  policy.SetInitialCapacity(15);
  policy.SetIncrement(16);
  EXPECT_EQ(shortfalls, 0u);
}

// Text, counted text and repeated characters get exactly their length, and an explicit capacity is
// taken as given. A single character and a slice go through the policy instead: 1 becomes 15, and
// the 17 characters of the slice become 31.
TEST(OLCStringCapacity, ConstructorsSizeTheirRepsAsDocumented) {
  OLCString fromText("abcdef");
  EXPECT_EQ(fromText.Capacity(), 6u);
  OLCString counted("a\0b", 3);
  EXPECT_EQ(counted.Length(), 3u);
  EXPECT_EQ(counted.Capacity(), 3u);
  OLCString one('x');
  EXPECT_EQ(one.Capacity(), 15u);
  EXPECT_EQ(Text(one), "x");
  OLCString copies('z', 4);
  EXPECT_EQ(copies.Capacity(), 4u);
  EXPECT_EQ(Text(copies), "zzzz");
  OLCString reserved(uint32_t{40});
  EXPECT_EQ(reserved.Capacity(), 40u);
  EXPECT_EQ(reserved.Length(), 0u);
  OLCString source("0123456789abcdefghij");
  OLCString fromSlice(source.Slice(2, 17));
  EXPECT_EQ(Text(fromSlice), "23456789abcdefghi");
  EXPECT_EQ(fromSlice.Capacity(), 31u);
  EXPECT_EQ(OLCString(OLCStringSlice()).Length(), 0u);
}

// The starting capacity is 100. At length 85 the unused part is 15 and the rep stays; at 84 it is
// 16, one too many, so the text moves to a new rep sized by the policy, 84 becoming 95.
TEST(OLCStringReplace, ShrinkStaysInPlaceWhileWasteIsAtMostFifteen) {
  OLCString s = Repeated('x', 100);
  const char* rep = s.Data();
  s.SetLength(85);
  EXPECT_EQ(s.Data(), rep);
  EXPECT_EQ(s.Capacity(), 100u);
  s.SetLength(84);
  EXPECT_NE(s.Data(), rep);
  EXPECT_EQ(s.Capacity(), 95u);
  EXPECT_EQ(Text(s), std::string(84, 'x'));
}

TEST(OLCStringReplace, GrowthFitsInPlaceAndSharedOrTooSmallRepsAreRebuilt) {
  OLCString s(uint32_t{40});
  s.Append("abc");
  const char* rep = s.Data();
  // The text grows from 3 to 5 characters in a rep of 40. The 35 unused characters do not force a
  // rebuild, because the limit on waste is applied when text shrinks.
  s.ReplaceRange(1, 1, "XYZ", 3);
  EXPECT_EQ(s.Data(), rep);
  EXPECT_EQ(Text(s), "aXYZc");

  // With a second owner the edit may not touch the rep, even though the result is shorter. The new
  // rep is sized for the 4 remaining characters, hence 15.
  OLCString holder(s);
  s.ReplaceRange(0, 1, "", 0);
  EXPECT_NE(s.Data(), rep);
  EXPECT_EQ(Text(s), "XYZc");
  EXPECT_EQ(Text(holder), "aXYZc");
  EXPECT_EQ(s.Capacity(), 15u);

  OLCString tight("abc");
  tight.Append("defg");
  EXPECT_EQ(Text(tight), "abcdefg");
  EXPECT_EQ(tight.Capacity(), 15u);

  OLCString counted(uint32_t{20});
  counted.Append("ab");
  counted.ReplaceRange(1, 500, nullptr, 7);  // count cut at the end, null source inserts nothing
  EXPECT_EQ(Text(counted), "a");
}

TEST(OLCStringReplace, SourceInsideTheStringAlwaysBuildsANewRep) {
  OLCString s(uint32_t{40});
  s.Append("abc");
  const char* rep = s.Data();
  // Six characters would fit easily in the capacity of 40, so the overlap alone forces the new
  // rep. Working in place could overwrite source characters before they are copied.
  s.Append(s.Data(), s.Length());
  EXPECT_NE(s.Data(), rep);
  EXPECT_EQ(Text(s), "abcabc");

  OLCString t(uint32_t{40});
  t.Append("0123456789");
  // The source is "56789", taken from the old text, and it replaces "012"; what follows is the
  // untouched "3456789". Moving that tail first within the same rep would shift the source under
  // the copy.
  t.ReplaceRange(0, 3, t.Data() + 5, 5);
  EXPECT_EQ(Text(t), "567893456789");
}

TEST(OLCStringEdit, CharacterRunsPaddingCapacityAndReserve) {
  OLCString s("abc");
  s.AppendChars('-', 2);
  EXPECT_EQ(Text(s), "abc--");
  EXPECT_EQ(s.Capacity(), 5u);  // reallocated to exactly the new length
  // Unlike the append above, a prepend that does not fit asks the policy: 7 characters give a
  // capacity of 15, which leaves room for the next prepend to stay in place.
  s.PrependChars('>', 2);
  EXPECT_EQ(Text(s), ">>abc--");
  EXPECT_EQ(s.Capacity(), 15u);
  const char* rep = s.Data();
  s.PrependChars('#', 1);  // fits: moved up in place
  EXPECT_EQ(s.Data(), rep);
  EXPECT_EQ(Text(s), "#>>abc--");

  // Growing from 8 to 10 fills the new positions with blanks, so no stale characters become
  // visible.
  s.SetLength(10);
  EXPECT_EQ(Text(s), "#>>abc--  ");
  s.SetLength(3);
  EXPECT_EQ(Text(s), "#>>");

  OLCString c("hello");
  EXPECT_EQ(c.SetCapacity(3), 5u);  // not above the length: unchanged
  EXPECT_EQ(c.SetCapacity(50), 50u);
  // A capacity below the length cuts the text, whereas SetCapacity above refuses such a value and
  // returns the current capacity.
  c.Reallocate(2);
  EXPECT_EQ(Text(c), "he");
  EXPECT_EQ(c.Capacity(), 2u);

  OLCString r(uint32_t{30});
  r.Append("text");
  rep = r.Data();
  // A reserve of 20 fits in the unshared rep of 30, so only the text is dropped. 31 does not fit
  // and gets a rep of exactly that size.
  r.ClearAndReserve(20);
  EXPECT_EQ(r.Data(), rep);
  EXPECT_EQ(r.Length(), 0u);
  r.ClearAndReserve(31);
  EXPECT_NE(r.Data(), rep);
  EXPECT_EQ(r.Capacity(), 31u);
  // Sharing rules out reuse even for a request of 5, since clearing the rep would empty holder as
  // well.
  OLCString holder(r);
  r.ClearAndReserve(5);
  EXPECT_NE(r.Data(), holder.Data());
}

TEST(OLCStringEdit, CaseMappingCopiesAndConcatenation) {
  OLCString s("MiXeD 1");
  // Shares the rep with s, so lowering s in place has to detach it first; the mixed-case text left
  // here then serves the copying conversions below.
  OLCString shared(s);
  s.LowerInPlace();
  EXPECT_EQ(Text(s), "mixed 1");
  EXPECT_EQ(Text(shared), "MiXeD 1");
  EXPECT_EQ(Text(OLCString::ToUpper(shared)), "MIXED 1");
  EXPECT_EQ(Text(OLCString::ToLower(shared)), "mixed 1");

  // Copy() makes a separate rep at once, trimmed to the length, where the copy constructor would
  // share. Concatenation sizes by the policy instead, so 4 characters get 15.
  OLCString copy = shared.Copy();
  EXPECT_NE(copy.Data(), shared.Data());
  EXPECT_EQ(copy.Capacity(), copy.Length());

  OLCString joined = OLCString("ab") + "cd";
  EXPECT_EQ(Text(joined), "abcd");
  EXPECT_EQ(joined.Capacity(), 15u);
  EXPECT_EQ(Text("x" + OLCString("y")), "xy");
  EXPECT_EQ(Text(OLCString("1") + OLCString("2")), "12");
}

TEST(OLCStringSearch, FindFollowsStartLengthAndCaseRules) {
  const OLCString s("Hello, hello world");
  struct Row {
    const char* pattern;
    uint32_t start;
    bool ignoreCase;
    uint32_t expected;
  };
  // The text has 18 characters. An empty pattern matches at its start position up to and including
  // 18, the end, but not at 19. "worlds" from 13 needs six characters where five remain, so it
  // must fail without reading past the end.
  const Row table[] = {
      {"hello", 0, false, 7},       {"hello", 0, true, 0},  {"HELLO", 1, true, 7},
      {"world", 0, false, 13},      {"worlds", 13, false, OL_NPOS},
      {"", 4, false, 4},            {"", 18, false, 18},    {"", 19, false, OL_NPOS},
      {"d", 17, false, 17},         {"xyz", 0, true, OL_NPOS},
  };
  for (const Row& row : table) {
    EXPECT_EQ(s.Find(row.pattern, row.start, row.ignoreCase), row.expected)
        << row.pattern << " from " << row.start;
  }
  // The wrapped sum is below 5, so a bound test written as start + n against the length of 18
  // would wrongly pass.
  EXPECT_EQ(s.Find("hello", 5, OL_NPOS, false), OL_NPOS);  // start + n overflows 32 bits
}

TEST(OLCStringSearch, CharacterSearchesStopAtNulOrSpanTheWholeLength) {
  // The characters sit at a 0, b 1, NUL 2, c 3, a 4, b 5. Expected positions past 2 therefore come
  // from searches that use the stored length, and the terminator itself can be found at 2.
  const OLCString s("ab\0cab", 6);
  EXPECT_EQ(s.FindFirstChar('b'), 1u);
  EXPECT_EQ(s.FindLastChar('b'), 1u);  // the C text ends at the NUL
  EXPECT_EQ(s.FindFirstChar('c'), OL_NPOS);
  EXPECT_EQ(s.FindFirstChar('\0'), 2u);
  EXPECT_EQ(s.FindFirstCharIn('c'), 3u);
  EXPECT_EQ(s.FindLastCharIn('b'), 5u);
  EXPECT_EQ(s.FindLastCharIn('z'), OL_NPOS);
  EXPECT_EQ(s.FindFirstOf("xc"), OL_NPOS);
  EXPECT_EQ(s.FindFirstOf("xc", 2), 3u);
  EXPECT_EQ(s.FindFirstOf("\0", 1), 2u);
}

TEST(OLCStringSearch, SliceFindAndTrimGiveSlicesOrTheNullSlice) {
  OLCString s("--abc--");
  OLCStringSlice found = s.SliceFind("bc");
  EXPECT_EQ(found.Start(), 3u);
  EXPECT_EQ(found.Length(), 2u);
  EXPECT_TRUE(s.SliceFind("zz").IsNull());

  // The first argument picks the side: 1 trims the front, 2 the back, 3 both. When nothing is left
  // the result is the null slice, which still compares equal to "".
  EXPECT_TRUE(s.Trim(1, '-') == "abc--");
  EXPECT_TRUE(s.Trim(2, '-') == "--abc");
  EXPECT_TRUE(s.Trim(3, '-') == "abc");
  OLCString dashes("----");
  EXPECT_TRUE(dashes.Trim(3, '-').IsNull());
  EXPECT_TRUE(dashes.Trim(3, '-') == "");
}

TEST(OLCStringCompare, SignedAgainstCStringsUnsignedBetweenStrings) {
  // As a signed byte 0xE9 is -23, below 0x41 (65); as an unsigned one it is 233, above it. The two
  // comparisons therefore order the same pair in opposite ways, and code that sorts must not mix
  // them.
  const OLCString accented("a\xE9");
  EXPECT_EQ(accented.CompareWithCString("a\x41"), -1);
  EXPECT_GT(accented.CompareWithString(OLCString("a\x41")), 0);

  struct Row {
    const char* mine;
    const char* theirs;
    bool ignoreCase;
    // CompareWithCString is held to exactly -1, 0 or 1. CompareWithString promises a sign and no
    // particular size, so the loop reduces its result before comparing.
    int withCString;
    int withString;  // sign only
  };
  const Row table[] = {
      {"abc", "abc", false, 0, 0},   {"abc", "abd", false, -1, -1}, {"abd", "abc", false, 1, 1},
      {"ab", "abc", false, -1, -1},  {"abc", "ab", false, 1, 1},    {"", "", false, 0, 0},
      {"ABC", "abc", true, 0, 0},    {"ABC", "abc", false, -1, -1}, {"abC", "ABd", true, -1, -1},
      {"\xC9", "\xE9", true, -1, -1},
  };
  for (const Row& row : table) {
    const OLCString mine(row.mine);
    EXPECT_EQ(mine.CompareWithCString(row.theirs, row.ignoreCase), row.withCString)
        << row.mine << " / " << row.theirs;
    const int withString = mine.CompareWithString(OLCString(row.theirs), row.ignoreCase);
    EXPECT_EQ((withString > 0) - (withString < 0), row.withString) << row.mine << " / " << row.theirs;
  }
  // An embedded NUL meets the C string's end early.
  EXPECT_EQ(OLCString("a\0b", 3).CompareWithCString("a"), 1);
}

TEST(OLCStringCompare, EqualityWithCStringNeedsTheExactLength) {
  EXPECT_TRUE(OLCString("abc") == "abc");
  EXPECT_FALSE(OLCString("abc") == "ab");
  // The string has length 3 and the C text length 2. A comparison that stopped at the first NUL
  // would call them equal.
  EXPECT_FALSE(OLCString("ab\0", 3) == "ab");
  EXPECT_TRUE(OLCString() == "");
  EXPECT_TRUE(OLCString("x") == OLCString('x'));
}

TEST(OLCStringHash, ExactAndCaseFoldedFormsMatchWorkedValues) {
  struct Row {
    const char* text;
    uint32_t length;
    uint32_t exact;
    // The folded form takes one upper-cased byte per step, zero-extended. For "ab": start with 2,
    // rotate to 0x40, xor 0x41 gives 0x01; rotate to 0x20, xor 0x42 gives 0x62. Zero extension is
    // also why 0xE9 gives 0xC9 here but 0xFFFFFFC9 in the exact form.
    uint32_t folded;
  };
  // Worked by hand: h = length; h = rotl(h, 5) ^ word for each 4-byte little-endian word;
  // a 1-3 byte rest is gathered big-end first from sign-extended bytes.
  const Row table[] = {
      {"", 0, 0x00000000u, 0x00000000u},
      {"abcd", 4, 0x646362E1u, 0x00618024u},
      {"abcde", 5, 0x8C6C5849u, 0x0E3004C5u},
      {"ab", 2, 0x00006122u, 0x00000062u},
      {"\xE9", 1, 0xFFFFFFC9u, 0x000000C9u},
  };
  for (const Row& row : table) {
    const OLCString s(row.text, row.length);
    EXPECT_EQ(s.Hash(false), row.exact) << row.text;
    EXPECT_EQ(s.Hash(true), row.folded) << row.text;
  }
  EXPECT_EQ(OLCString("Tray").Hash(true), OLCString("TRAY").Hash(true));
  EXPECT_NE(OLCString("Tray").Hash(false), OLCString("TRAY").Hash(false));
}

// The documented fold, one value at a time, for texts long enough to use every path.
TEST(OLCStringHash, LongTextsHashAsTheOneStepFoldDefinesThem) {
  auto fold = [](uint32_t hash, uint32_t value) { return (hash << 5 | hash >> 27) ^ value; };
  std::string text;
  // Text grows by one character at the end of each round, so its size equals length at the top.
  // The lengths 0 to 41 cover every remainder modulo 4 after none, one and several whole words.
  for (uint32_t length = 0; length <= 41; ++length) {
    const OLCString s(text.c_str(), length);
    uint32_t exact = length;
    uint32_t folded = length;
    uint32_t i = 0;
    for (; i + 4 <= length; i += 4) {
      uint32_t word = 0;
      // k runs from 3 down to 0, which puts the last of the four bytes in the top position: a
      // little-endian word, whatever the byte order of the machine.
      for (uint32_t k = 4; k-- > 0;) word = word << 8 | static_cast<uint8_t>(text[i + k]);
      exact = fold(exact, word);
    }
    uint32_t rest = 0;
    // Sign extension lets a byte above 0x7F set all the bits above it, wiping out the bytes
    // gathered before it. The hash depends on this, so an unsigned cast would change the values.
    for (; i < length; ++i) rest = rest << 8 | static_cast<uint32_t>(static_cast<int8_t>(text[i]));
    // With no bytes left the step has to be skipped altogether, because folding in a zero would
    // still rotate the hash.
    if (length % 4 != 0) exact = fold(exact, rest);
    for (char c : text) folded = fold(folded, static_cast<uint8_t>(plat::toupper(static_cast<uint8_t>(c))));
    EXPECT_EQ(s.Hash(false), exact) << length;
    EXPECT_EQ(s.Hash(true), folded) << length;
    // Every third character is above 0x7F, from 0x80 up to 0xF5 at length 39, so words and rests
    // both meet bytes where signed and unsigned treatment differ. The others are small letters,
    // which the folded form has to raise.
    text.push_back(static_cast<char>(length % 3 == 0 ? 0x80 + length * 3 : 'a' + length % 26));
  }
}

// The narrow string's case folding and collation follow the C run-time locale.
class OLCStringLocaleTest : public plat::test::WorldTest {
 protected:
  // The expected tables hold for code page 1252, so a system whose ANSI page is another one fails
  // here. An ASSERT in a helper leaves just the helper; the calling test carries on.
  static void UseAnsiLocale() {
    ASSERT_STREQ(plat::setlocale(LocaleCategory::All, ".ACP"), ".1252");
  }
};

// Reduces a result to -1, 0 or 1, for comparisons where only the sign is meaningful.
int Sign(int value) { return (value > 0) - (value < 0); }

TEST_F(OLCStringLocaleTest, CaseFoldingUsesTheCodePageOutsideTheCLocale) {
  const OLCString lower("caf\xE9");
  const OLCString upper("CAF\xC9");
  struct Row {
    const char* behaviour;
    // Held as a callable so that the same operation runs once under each locale; a stored result
    // would be fixed before the first setlocale.
    std::function<std::string()> run;
    std::string inC;
    std::string inAnsi;  // code page 1252
  };
  // In the C locale 0xE9 and 0xC9 are unrelated bytes, compared as -23 and -55. That gives "1"
  // when the small letter is on the left and "-1" in the row with the operands swapped. Code page
  // 1252 folds them together, giving "0".
  const Row table[] = {
      {"ToUpper", [&] { return Text(OLCString::ToUpper(lower)); }, "CAF\xE9", "CAF\xC9"},
      {"ToLower", [&] { return Text(OLCString::ToLower(upper)); }, "caf\xC9", "caf\xE9"},
      {"UpperInPlace of a slice",
       [&] {
         // The copy starts out sharing its rep with lower, so changing the slice must detach s;
         // otherwise lower would be altered for the rows that follow.
         OLCString s(lower);
         s.Slice(2, 2).UpperInPlace();
         return Text(s);
       },
       "caF\xE9", "caF\xC9"},
      {"CompareWithCString ignoring case",
       [&] { return std::to_string(lower.CompareWithCString("CAF\xC9", true)); }, "1", "0"},
      {"CompareWithString ignoring case",
       [&] { return std::to_string(upper.CompareWithString(lower, true)); }, "-1", "0"},
      {"Find ignoring case", [&] { return std::to_string(lower.Find("\xC9", 0, true)); },
       std::to_string(OL_NPOS), "3"},
      {"case-folded Hash", [&] { return std::to_string(lower.Hash(true) == upper.Hash(true)); },
       "0", "1"},
      {"ToUpper of letters without a one-byte capital",
       [&] { return Text(OLCString::ToUpper(OLCString("\xDF\xB5\xFF"))); }, "\xDF\xB5\xFF",
       "\xDF\xB5\x9F"},
  };
  for (const Row& row : table) {
    plat::setlocale(LocaleCategory::All, "C");
    EXPECT_EQ(row.run(), row.inC) << row.behaviour << " in the C locale";
    UseAnsiLocale();
    EXPECT_EQ(row.run(), row.inAnsi) << row.behaviour << " in code page 1252";
  }
}

// Long texts, so that runs of eight ASCII bytes are compared a word at a time, with the
// non-ASCII bytes 0x8A and 0x9A: a capital and its small letter in 1252, lead bytes in 932
// that are never folded. The answers must follow each locale change.
TEST_F(OLCStringLocaleTest, CaseBlindWorkFollowsEveryChangeOfTheCodePage) {
  // Without folding 0x8A against 0x9A, the first real difference is -118 against -102, which gives
  // the -1 expected in the C locale and in 932.
  const OLCString upper("PRINTER TRAY \x8A NUMBER ONE, UPPER BIN");
  const OLCString lower("printer tray \x9A number one, upper bin");
  struct Expected {
    const char* locale;
    int compare;
    bool sameHash;
    uint32_t found;
  };
  // Page 1252 appears again after 932, and C after 1252, so folding data kept from an earlier
  // locale gives a wrong answer in some row.
  const Expected table[] = {
      {"C", -1, false, OL_NPOS}, {".1252", 0, true, 8}, {".932", -1, false, OL_NPOS},
      {".1252", 0, true, 8},     {"C", -1, false, OL_NPOS},
  };
  for (const Expected& row : table) {
    ASSERT_NE(plat::setlocale(LocaleCategory::CType, row.locale), nullptr) << row.locale;
    EXPECT_EQ(upper.CompareWithString(lower, true), row.compare) << row.locale;
    EXPECT_EQ(Sign(upper.CompareWithCString(lower.Data(), true)), row.compare) << row.locale;
    EXPECT_EQ(upper.Hash(true) == lower.Hash(true), row.sameHash) << row.locale;
    EXPECT_EQ(upper.Find("tray \x9A number", 0, true), row.found) << row.locale;
    // An ASCII pattern must be found at 8 under every locale, which separates a fault in plain
    // letter folding from one in the code page handling.
    EXPECT_EQ(upper.Find("TRAY", 0, true), 8u) << row.locale;
  }
}

TEST_F(OLCStringLocaleTest, DoubleBytePageLeavesLeadBytesAsTheyAre) {
  ASSERT_NE(plat::setlocale(LocaleCategory::CType, ".932"), nullptr);
  const OLCString text("abc\x81\x8A\x9A\xE0\xE9xyz");
  // Folding works byte by byte, without pairing lead and trail bytes: the x straight after 0xE9 is
  // still raised to X.
  EXPECT_EQ(Text(OLCString::ToUpper(text)), "ABC\x81\x8A\x9A\xE0\xE9XYZ");
  EXPECT_EQ(OLCString("\x8A").CompareWithString(OLCString("\x9A"), true), -1);
  EXPECT_EQ(OLCString("\x9A").CompareWithString(OLCString("\x8A"), true), 1)
      << "bytes above 0x7F compare as negative values: 0x9A (-102) above 0x8A (-118)";
}

TEST_F(OLCStringLocaleTest, CaseBlindCompareFindsTheFirstDifferenceInAnyPosition) {
  ASSERT_NE(plat::setlocale(LocaleCategory::CType, ".1252"), nullptr);
  // The 27 characters exceed three groups of eight, so moving the change through each position
  // reaches whole groups as well as the leftover end. The capital A and 0xC9 make sure that
  // folding is needed on the way to the difference.
  const std::string base = "Abcdefghijklmnopqrstuvwx\xC9yz";
  for (size_t at = 0; at < base.size(); ++at) {
    std::string changed = base;
    changed[at] = '\xFE';  // -2 as a signed byte: below ASCII, above the lowered 0xC9 (-23)
    std::string lowered = base;
    // The cast to unsigned char is required: a negative char other than EOF is not a valid
    // argument for tolower.
    for (char& c : lowered) c = static_cast<char>(plat::tolower(static_cast<unsigned char>(c)));
    const OLCString mine(changed.c_str());
    const OLCString theirs(lowered.c_str());
    EXPECT_EQ(mine.CompareWithString(theirs, true), base[at] == '\xC9' ? 1 : -1) << at;
    EXPECT_EQ(theirs.CompareWithString(mine, true), base[at] == '\xC9' ? -1 : 1) << at;
  }
  EXPECT_EQ(OLCString(base.c_str()).CompareWithString(OLCString("aBCDEFGHIJKLMNOPQRSTUVWX\xE9YZ"), true), 0);
}

TEST_F(OLCStringLocaleTest, ANewWorldFoldsInTheCLocaleAgain) {
  ASSERT_NE(plat::setlocale(LocaleCategory::All, ".1252"), nullptr);
  EXPECT_EQ(Text(OLCString::ToUpper(OLCString("\xE9"))), "\xC9");
  // Reset brings back the C locale without a call to setlocale, so the string's folding must
  // notice that route as well.
  plat::World::Reset();
  EXPECT_EQ(Text(OLCString::ToUpper(OLCString("\xE9"))), "\xE9");
  EXPECT_EQ(plat::toupper(0xE9), 0xE9);
}

TEST_F(OLCStringLocaleTest, CollationKeysOrderLikeCollate) {
  // The set mixes the empty string, pairs that differ just in case, pairs that differ just in
  // accents, and a text with an embedded NUL. Each is compared with every other and with itself.
  const OLCString texts[] = {
      "",      "a",         "A",         "ab",  "aB",      "B", "banana", "Apple",
      "apple", "\xE9t\xE9", "\xC9T\xC9", "ete", "\xC9tat", "z", "\x80",   OLCString("a\0b", 3),
  };
  for (const char* locale : {"C", ".ACP"}) {
    ASSERT_NE(plat::setlocale(LocaleCategory::All, locale), nullptr);
    for (const OLCString& a : texts) {
      const OLCString keyA = a.CollationKey();
      for (const OLCString& b : texts) {
        // Keys are compared as plain strings, with no locale involved, and must still give the
        // order of a locale-aware Collate. Only signs are compared, since the sizes of the two
        // results need not agree.
        EXPECT_EQ(Sign(keyA.CompareWithString(b.CollationKey())), Sign(a.Collate(b.Data())))
            << locale << ": \"" << Text(a) << "\" against \"" << Text(b) << "\"";
      }
    }
  }
  EXPECT_TRUE(OLCString("a\0b", 3).CollationKey() == OLCString("a").CollationKey())
      << "the key ends at the first NUL, as the collation does";
}

TEST_F(OLCStringLocaleTest, CollateFollowsTheCollationCategory) {
  EXPECT_LT(OLCString("Banana").Collate("apple"), 0);
  EXPECT_TRUE(OLCString("Banana").CollationKey() == "Banana") << "C locale: the text itself";
  EXPECT_TRUE(OLCString().CollationKey() == "");
  // Changing the collation category alone must be enough. Before it, 'B' (0x42) sorts below 'a'
  // (0x61) by byte value; afterwards the order is alphabetical and Banana follows apple.
  ASSERT_NE(plat::setlocale(LocaleCategory::Collate, ".ACP"), nullptr);
  EXPECT_GT(OLCString("Banana").Collate("apple"), 0);
  const OLCString appleKey = OLCString("apple").CollationKey();
  EXPECT_GT(OLCString("Banana").CollationKey().CompareWithString(appleKey), 0);
}

TEST(OLCStringSlice, AssignmentReplacesTheRangeAndTakesTheNewLength) {
  OLCString s("hello world");
  OLCString holder(s);
  OLCStringSlice word = s.Slice(6, 5);
  word = "there";
  EXPECT_EQ(Text(s), "hello there");
  // The slice covers the five characters of "there" at this point and takes the length 8 of its
  // new text. It stays usable although the first assignment had to detach s from holder, so it
  // follows the string and not a particular rep.
  word.Assign("everyone");
  EXPECT_EQ(Text(s), "hello everyone");
  EXPECT_EQ(word.Length(), 8u);
  EXPECT_EQ(Text(holder), "hello world");

  OLCStringSlice front = s.Slice(0, 5);
  // "hello" is replaced by the entire old text, "hello everyone", and the rest, " everyone",
  // follows. The source must be read as it was before the edit.
  front.Assign(s);  // source is the slice's own string
  EXPECT_EQ(Text(s), "hello everyone everyone");

  OLCStringSlice null;
  null = "ignored";
  EXPECT_TRUE(null.IsNull());

  OLCString other("ABCDE");
  OLCStringSlice mid = other.Slice(1, 3);
  mid.LowerInPlace();
  EXPECT_EQ(Text(other), "AbcdE");
  // Indexes count from the start of the slice, so 0 here is position 1 of other.
  mid.MutableCharAt(0) = 'X';
  EXPECT_EQ(Text(other), "AXcdE");
}

TEST(OLCStringSlice, EqualityComparesLengthAndBytesAndNullOnlyMatchesEmpty) {
  OLCString s("abcabc");
  EXPECT_TRUE(s.Slice(0, 3) == s.Slice(3, 3));
  EXPECT_TRUE(s.Slice(0, 3) == OLCString("abc"));
  EXPECT_FALSE(s.Slice(0, 3) == "ab");
  const OLCStringSlice null;
  EXPECT_TRUE(null == "");
  EXPECT_TRUE(null == OLCString());
  EXPECT_TRUE(null == OLCStringSlice());
  // A zero-length slice of a real string is not the null slice, although null does equal an empty
  // string or "". Equality with null therefore cannot be carried over from one empty form to
  // another.
  EXPECT_FALSE(null == s.Slice(0, 0));
}

class OLCStringIndexTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the exact error counts below cover a single test.
  ErrorRecorder errors_;
};

TEST_F(OLCStringIndexTest, CheckIndexRaisesNposAndIndexErrors) {
  OLCString s("abc");
  EXPECT_TRUE(s.CheckIndex(2));
  EXPECT_FALSE(s.CheckIndex(OL_NPOS));
  // 3 is the length, one past the last element. It gets the ordinary index error, while OL_NPOS
  // has a message of its own.
  EXPECT_FALSE(s.CheckIndex(3));
  ASSERT_EQ(errors_.Texts().size(), 2u);
  EXPECT_EQ(errors_.Texts()[0], "[NPOSINDEX] The value OL_NPOS cannot be used as an index.");
  EXPECT_EQ(errors_.Texts()[1], "[INDEXERR] Illegal Index (3) for collection or string with 3 elements");
}

TEST_F(OLCStringIndexTest, RefusedPositionsLeaveTheStringUntouched) {
  OLCString s("abc");
  // The call still has to return a character that can be assigned to, and writing to it must leave
  // the text alone.
  s.MutableCharAt(3) = 'X';
  s.ReplaceRange(4, 0, "zz", 2);
  // 2 + 5 reaches past the 3 characters, and Slice refuses the request with an error. ReplaceRange
  // differs here: it cuts an overlong count at the end of the string and refuses a start past it.
  OLCStringSlice outside = s.Slice(2, 5);
  EXPECT_TRUE(outside.IsNull());
  EXPECT_EQ(Text(s), "abc");
  ASSERT_EQ(errors_.Texts().size(), 3u);
  EXPECT_EQ(errors_.Texts()[1], "[SUBSTRING] Illegal substring (4, 0) from 3 element OLCString");
  EXPECT_EQ(errors_.Texts()[2], "[SUBSTRING] Illegal substring (2, 5) from 3 element OLCString");
}

TEST_F(OLCStringIndexTest, SliceElementCheckUsesTheSliceLength) {
  OLCString s("abcdef");
  OLCStringSlice slice = s.Slice(1, 2);
  // Position 2 of the slice would be the 'd' of the string, a valid character, but the slice has
  // just two elements and the check uses that length.
  slice.MutableCharAt(2) = 'X';
  slice.MutableCharAt(OL_NPOS) = 'Y';
  EXPECT_EQ(Text(s), "abcdef");
  ASSERT_EQ(errors_.Texts().size(), 2u);
  EXPECT_EQ(errors_.Texts()[0], "[INDEXERR] Illegal Index (2) for collection or string with 2 elements");
  EXPECT_EQ(errors_.Texts()[1], "[NPOSINDEX] The value OL_NPOS cannot be used as an index.");
}

TEST_F(OLCStringIndexTest, SliceOfAShrunkStringSeesOnlyWhatIsLeft) {
  OLCString s("abcdefgh");
  OLCStringSlice tail = s.Slice(4, 4);
  // The slice keeps its start of 4 and its length of 4, while the string now ends at 6, so 6 - 4 =
  // 2 characters remain visible. Reads and case changes have to use that smaller number.
  s.SetLength(6);
  EXPECT_EQ(tail.VisibleLength(), 2u);
  EXPECT_TRUE(tail == "ef");
  tail.UpperInPlace();
  EXPECT_EQ(Text(s), "abcdEF");
  // Index 3 passes the slice's own length check, yet 4 + 3 = 7 lies beyond the string's 6
  // characters. The second check against the string is what records the one error.
  tail.MutableCharAt(3) = 'X';  // inside the slice, past the string
  EXPECT_EQ(Text(s), "abcdEF");
  EXPECT_EQ(errors_.Texts().size(), 1u);
}

TEST(OLCStringThreads, CopyingOneStringFromManyThreadsKeepsCountsExact) {
  const OLCString shared("shared between threads");
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&shared, t] {
      for (int i = 0; i < kRounds; ++i) {
        // Each round adds references to the common rep and drops them again, with eight threads
        // doing so at once, so the count has to be updated atomically.
        OLCString copy(shared);
        OLCString another;
        another = copy;
        // With t from 0 to 7, each thread detaches in a different round out of every 64, which
        // mixes detaching with plain copying in the other threads.
        if (i % 64 == t) {
          another.Append("!");  // detaches this copy only
          ASSERT_EQ(another.Length(), shared.Length() + 1);
        }
        ASSERT_EQ(copy.Data(), shared.Data());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // After the joins every copy is gone, so the count must be back to one. A lost decrement would
  // leave the string marked as shared, and a lost increment could free the text while it is in
  // use.
  EXPECT_FALSE(shared.IsShared());
  EXPECT_EQ(Text(shared), "shared between threads");
}

}  // namespace
