/*
 * Tests the version record GPMDVersionInfo with its string list, the locale settings in
 * GLocaleInfo, and the fixed driver version. The plain tests cover counting, equivalence and
 * defaults. The file tests compare saved bytes with a hand-built record, then change or shorten
 * records to see which ones restore with defaults and which ones fail. They address bytes by
 * position, so they depend on the order in which fields are stored.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/ModelFileFixture.h"
#include "model/host/DriverVersion.h"
#include "model/host/GLocaleInfo.h"
#include "model/host/GPMDVersionInfo.h"

namespace model::test {
namespace {


// The high half of a word is the major number, the low half the minor. Each call answers the
// number before the step, and a major step resets the minor: 0x00020003 answers 2 and becomes
// 0x00030000. At 0xFFFF nothing changes, which keeps a minor step from carrying into the major
// number.
TEST(GPMDVersionInfoTest, IncrementsStepNumbersUnlessTheyAreAtFFFF) {
  struct Case {
    uint32_t word;
    bool major;
    uint16_t answer;
    uint32_t after;
  };
  const Case cases[] = {
      {0x0002FFFF, false, 0xFFFF, 0x0002FFFF},
      {0x00020003, false, 3, 0x00020004},
      {0x00020003, true, 2, 0x00030000},
      {0xFFFF0003, true, 0xFFFF, 0xFFFF0003},
  };
  for (const Case& c : cases) {
    // Both words start out equal, so one set of expected values serves both pairs of methods.
    GPMDVersionInfo info(c.word, c.word, 1, 0);
    EXPECT_EQ(c.major ? info.IncrementMajor1() : info.IncrementMinor1(), c.answer);
    EXPECT_EQ(info.VersionWord1(), c.after);
    EXPECT_EQ(c.major ? info.IncrementMajor2() : info.IncrementMinor2(), c.answer);
    EXPECT_EQ(info.VersionWord2(), c.after);
  }
}

TEST(GPMDVersionInfoTest, StringOrderTakesPartInEquivalence) {
  // Same numbers and same strings, added in opposite order, so the order alone makes the two
  // differ.
  GPMDVersionInfo a(1, 2, 3, 4);
  GPMDVersionInfo b(1, 2, 3, 4);
  a.AddString("x");
  a.AddString("y");
  b.AddString("y");
  b.AddString("x");
  EXPECT_FALSE(a.IsEquivalentTo(&b));
  std::unique_ptr<GPMDVersionInfo> copy(a.CreateCopy());
  EXPECT_TRUE(copy->IsEquivalentTo(&a));
  GPMDVersionInfo defaults;
  EXPECT_EQ(defaults.ShortValue(), 1);
  EXPECT_EQ(defaults.Id(), 0);
}

TEST(GPMDStringListTest, RemoveEveryKeepsTheOrderOfTheOthers) {
  GPMDStringList list;
  EXPECT_EQ(list.Capacity(), 64u);
  for (const char* text : {"a", "b", "a", "c"}) list.Append(text);
  EXPECT_EQ(list.Occurrences("a"), 2);
  EXPECT_EQ(list.IndexOf("c"), 3);
  // Both "a" entries go, and "b" and "c" close up to indexes 0 and 1.
  EXPECT_EQ(list.RemoveEvery("a"), 2);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.At(0), "b");
  EXPECT_EQ(list.At(1), "c");
  EXPECT_TRUE(list.Remove("b"));
  EXPECT_FALSE(list.Remove("b"));
  EXPECT_EQ(list.IndexOf("b"), -1);
  // One entry, "c", is still in the list, so 64 more make 65. That exceeds the capacity of 64,
  // which doubles to 128.
  for (int i = 0; i < 64; ++i) list.Append("z");
  EXPECT_EQ(list.Capacity(), 128u);
}

class VersionAndLocaleFileTest : public ModelFileFixture {};

TEST_F(VersionAndLocaleFileTest, VersionInfoStoresWordTwoBeforeWordOne) {
  GPMDVersionInfo info(0x00010002, 0x00030004, 5, 6);
  info.SetValue1(7);
  info.SetValue2(8);
  info.AddString("ab");
  info.ClearSerialNumbers();
  // The record is built by hand, so an error made alike in writing and reading cannot hide.
  Bytes expected;
  Put32(expected, 0x8888);
  Put16(expected, GPMDVersionInfo::kClassId);
  // The first three words are the root part, with the id 6 in the middle. The fourth is this
  // class's version, followed by word two and then word one.
  for (uint32_t word : {1u, 6u, 0u, 1u, 0x00030004u, 0x00010002u}) Put32(expected, word);
  Put16(expected, 5);
  // The two values, the number of strings, and the length of the first string. Its characters
  // follow without a terminator.
  for (uint32_t word : {7u, 8u, 1u, 2u}) Put32(expected, word);
  expected.push_back('a');
  expected.push_back('b');
  EXPECT_EQ(Save(&info), expected);
  EXPECT_EQ(info.RecursiveStoredSize(), expected.size());
  // Restores the hand-built bytes, not the output of Save.
  std::unique_ptr<GPMDVersionInfo> restored(Restore<GPMDVersionInfo>(expected));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(&info));
}

TEST_F(VersionAndLocaleFileTest, VersionTwoRecordsKeepTheDefaults) {
  GPMDVersionInfo info(9, 9, 9, 0);
  Bytes bytes = Save(&info);
  // Offset 18, after magic, class id and root part, is the low byte of the class's version.
  // Cutting at 22 leaves nothing behind that version, so the restore can succeed only if it reads
  // no further.
  bytes[4 + 2 + 12] = 2;
  bytes.resize(4 + 2 + 12 + 4);
  std::unique_ptr<GPMDVersionInfo> restored(Restore<GPMDVersionInfo>(bytes));
  ASSERT_NE(restored, nullptr);
  // The nines are gone with the cut, so the object has to equal a newly made one.
  EXPECT_TRUE(restored->IsEquivalentTo(std::make_unique<GPMDVersionInfo>().get()));

  GLocaleInfo locale;
  locale.SetSDecimal(",");
  bytes = Save(&locale);
  bytes[4 + 2 + 12] = 2;
  bytes.resize(4 + 2 + 12 + 4);
  std::unique_ptr<GLocaleInfo> restoredLocale(Restore<GLocaleInfo>(bytes));
  ASSERT_NE(restoredLocale, nullptr);
  // The saved comma was cut off too, so the default point applies.
  EXPECT_EQ(restoredLocale->Get(GLocaleInfo::kSDecimal), ".");
}

TEST_F(VersionAndLocaleFileTest, DamagedVersionAndLocaleRecordsFailTheRestore) {
  GPMDVersionInfo info(1, 2, 3, 0);
  info.AddString("abc");
  Bytes bytes = Save(&info);
  Bytes hugeCount = bytes;
  // "abc" ends the record with 4 bytes of length and 3 characters, 7 in all. The byte before them
  // is the top of the count, which turns 1 into 0x7F000001.
  hugeCount[bytes.size() - 7 - 1] = 0x7F;  // high byte of the string count
  EXPECT_EQ(Restore<GPMDVersionInfo>(hugeCount), nullptr);
  // Leaves the string one character shorter than its stored length.
  Bytes cut(bytes.begin(), bytes.end() - 1);
  EXPECT_EQ(Restore<GPMDVersionInfo>(cut), nullptr);

  GLocaleInfo locale;
  Bytes localeBytes = Save(&locale);
  localeBytes.resize(localeBytes.size() - 2);
  EXPECT_EQ(Restore<GLocaleInfo>(localeBytes), nullptr);
}

TEST(GLocaleInfoTest, DefaultsAreUnitedStatesEnglish) {
  GLocaleInfo locale;
  EXPECT_EQ(locale.Id(), 0);
  // Decimal 409, not 0x409; the other locale test sets 407 in the same way.
  EXPECT_EQ(locale.Get(GLocaleInfo::kLocale), 409);
  EXPECT_EQ(locale.Get(GLocaleInfo::kIMeasure), 1);
  EXPECT_EQ(locale.Get(GLocaleInfo::kICountry), 1);
  EXPECT_EQ(locale.Get(GLocaleInfo::kSDecimal), ".");
  EXPECT_EQ(locale.Get(GLocaleInfo::kSLongDate), "dddd, MMMM dd, yyyy");
  EXPECT_STREQ(GLocaleInfo::NumberName(GLocaleInfo::kITLZero), "iTLZero");
  EXPECT_STREQ(GLocaleInfo::TextName(GLocaleInfo::kSShortDate), "sShortDate");
}

TEST(GLocaleInfoTest, EveryFieldTakesPartInEquivalence) {
  GLocaleInfo base;
  GLocaleInfo other;
  other.SetSTime(".");
  EXPECT_FALSE(other.IsEquivalentTo(&base));
  // Running up to kNumberCount covers a field added later without a change here. It needs -5 to
  // differ from each default, just as "?" must in the text loop.
  for (uint32_t i = 0; i < GLocaleInfo::kNumberCount; ++i) {
    GLocaleInfo changed;
    changed.Set(static_cast<GLocaleInfo::Number>(i), -5);
    EXPECT_FALSE(changed.IsEquivalentTo(&base)) << i;
  }
  for (uint32_t i = 0; i < GLocaleInfo::kTextCount; ++i) {
    GLocaleInfo changed;
    changed.Set(static_cast<GLocaleInfo::Text>(i), "?");
    EXPECT_FALSE(changed.IsEquivalentTo(&base)) << i;
  }
}

TEST_F(VersionAndLocaleFileTest, LocaleRoundTripKeepsEveryValueEmptyStringsIncluded) {
  GLocaleInfo locale(12);
  locale.SetICountry(49);
  locale.SetIMeasure(0);
  locale.SetLocale(407);
  locale.SetS1159("");
  // A null text is stored as an empty one, as the check after the restore shows.
  locale.SetS2359(nullptr);
  locale.SetSDecimal(",");
  locale.SetSThousand(".");
  Bytes bytes = Save(&locale);
  EXPECT_EQ(bytes.size(), locale.RecursiveStoredSize());
  std::unique_ptr<GLocaleInfo> restored(Restore<GLocaleInfo>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(&locale));
  EXPECT_EQ(restored->Get(GLocaleInfo::kS2359), "");
  EXPECT_EQ(restored->Get(GLocaleInfo::kICountry), 49);
}

TEST(DriverVersionTest, VersionIsFourTwoOneEightBuiltOnItsOwnDate) {
  // Start at 0 so that a value the function fails to set does not pass.
  uint32_t high = 0;
  uint32_t low = 0;
  GetDriverVersion(high, low);
  // Each word holds two 16-bit numbers, high half first: 4 and 2 here, 1 and 8 in the low word.
  EXPECT_EQ(high, 0x00040002u);
  EXPECT_EQ(low, 0x00010008u);
  // Date and time are fixed texts, so they must not be taken from the time of compiling.
  EXPECT_STREQ(GetDriverBuildDate(), "Jun 29 2001");
  EXPECT_STREQ(GetDriverBuildTime(), "21:42:28");
}

}  // namespace
}  // namespace model::test
