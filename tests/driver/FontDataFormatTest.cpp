/*
 * Builds font data files in memory and checks what FontDataFormat reads back from them. Most tests
 * fill a font through the Font helper, turn it into bytes with BuildFontDataFile, list the entries
 * with ReadEntries and then examine an entry's description, styled name or hidden flag. The
 * damaged-file test patches single bytes of a good file instead and counts the entries that can
 * still be read.
 */
#include "driver/fonts/FontDataFormat.h"

#include <gtest/gtest.h>

#include "support/FontDataFileBuilder.h"

namespace driver {
namespace {

using ::test::BuildFontDataFile;
using ::test::FontDataFont;

// Sets only the name, the selection sequence and the symbol sets; a test that needs other fields
// sets them before the file is built.
FontDataFont Font(const char* name, std::vector<uint16_t> symbolSets) {
  FontDataFont font;
  font.name = name;
  font.data = std::string("\x1b(s0p10h0s0b4099T");
  font.symbolSets = std::move(symbolSets);
  return font;
}

TEST(FontDataFormat, TheSymbolSetsOfAnEntryGiveItsPrimarySetAndList) {
  struct Case {
    std::vector<uint16_t> fileCodes;
    int32_t primary;
    std::vector<int32_t> list;
  };
  // The file's codes are translated, not copied: 101 becomes 4, 5 becomes 3, 202 becomes 17 and
  // 207 becomes 16.
  const Case cases[] = {
      {{101, 5}, 4, {4, 3}},           // a second set of 3 keeps the first as primary
      {{101, 202}, 16, {4, 17, 16}},   // several sets: 16 is primary and appended
      {{207, 202}, 16, {16, 17}},      // the file already lists 16
      {{55}, 7, {7}},                  // one set is the primary one
      {{999, 6}, 16, {0, 53, 16}},     // an unknown code maps to 0
  };
  for (const Case& c : cases) {
    const auto file = BuildFontDataFile({Font("Courier", c.fileCodes)}, 1);
    const auto entries = FontDataFormat::ReadEntries(file);
    ASSERT_EQ(entries.size(), 1u);
    const GDeviceFontDescription description = FontDataFormat::Describe(entries[0], 6);
    EXPECT_EQ(description.PrimarySymbolSet(), c.primary) << c.fileCodes[0];
    EXPECT_EQ(description.SymbolSets().Items(), c.list) << c.fileCodes[0];
  }
}

TEST(FontDataFormat, AnEntryGivesFormatFamilyPitchAndStoragePlace) {
  struct Case {
    uint8_t pitchAndFamily;
    uint8_t formatAndHidden;
    int set;
    int32_t format;
    int32_t family;
    int32_t fixedPitch;
    int32_t storage;
  };
  // In these cases the upper half of pitchAndFamily gives the family and the lowest bit the fixed
  // pitch: 0x51 is family 0x50 with fixed pitch 1. The storage code follows the set, except that
  // format 4 in set 7 has a code of its own.
  const Case cases[] = {
      {0x20, 2, 0, 1, 0x20, 0, 1},  // ROM set, format 2, family 0x20
      {0x51, 3, 2, 2, 0x50, 1, 2},  // disk set, fixed pitch
      {0x60, 4, 4, 5, 0, 0, 3},     // flash set; 0x60 is no family
      {0x04, 4, 7, 5, 0, 0, 7},     // a TrueType font on a DIMM
      {0x04, 4, 3, 5, 0, 0, 2},     // TrueType on a disk keeps the disk's code
      {0x10, 9, 8, 0, 0x10, 1, 4},  // an unknown format is fixed pitch
      {0x10, 2, 10, 1, 0x10, 0, 0}, // no such set
  };
  for (const Case& c : cases) {
    FontDataFont font = Font("Univers", {5});
    font.pitchAndFamily = c.pitchAndFamily;
    font.formatAndHidden = c.formatAndHidden;
    font.weight = 700;
    font.fontValue = 0xBEEF;
    const auto entries = FontDataFormat::ReadEntries(BuildFontDataFile({font}, 1));
    ASSERT_EQ(entries.size(), 1u);
    const GDeviceFontDescription d = FontDataFormat::Describe(entries[0], c.set);
    SCOPED_TRACE(c.set);
    EXPECT_EQ(d.Format(), c.format);
    EXPECT_EQ(d.Family(), c.family);
    EXPECT_EQ(d.FixedPitch(), c.fixedPitch);
    EXPECT_EQ(d.StorageCode(), c.storage);
    EXPECT_STREQ(d.Name().Data(), "Univers");
    EXPECT_STREQ(d.Data().Data(), "\x1b(s0p10h0s0b4099T");
    EXPECT_EQ(d.Weight(), 700);
    // The cast compares the low 16 bits only, so the check holds even if the value was
    // sign-extended on its way.
    EXPECT_EQ(static_cast<uint16_t>(d.FontValue()), 0xBEEF);
  }
}

TEST(FontDataFormat, StyledNamesCarryBoldThenItalic) {
  FontDataFont font = Font("Garamond", {5});
  EXPECT_EQ(FontDataFormat::StyledName(FontDataFormat::ReadEntries(BuildFontDataFile({font}, 1))[0]), "Garamond");
  font.weight = 700;
  font.italic = 1;
  EXPECT_EQ(FontDataFormat::StyledName(FontDataFormat::ReadEntries(BuildFontDataFile({font}, 1))[0]),
            "Garamond -Bd -It");
}

TEST(FontDataFormat, EntriesWithoutFontsAreLeftOutAndTheHiddenOnesKept) {
  FontDataFont hidden = Font("Hidden", {5});
  // The top bit, added to format 2, is what marks the entry hidden.
  hidden.formatAndHidden = 0x82;
  // Seventeen symbol sets drop an entry just as an empty list does. Both stand before a good
  // entry, to show that reading goes on after them.
  FontDataFont tooMany = Font("TooMany", std::vector<uint16_t>(17, 5));
  const auto file = BuildFontDataFile({Font("NoSets", {}), hidden, tooMany, Font("Last", {5})}, 7);
  const auto entries = FontDataFormat::ReadEntries(file);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "Hidden");
  EXPECT_TRUE(entries[0].IsHidden());
  EXPECT_EQ(entries[1].name, "Last");
  EXPECT_EQ(FontDataFormat::Stamp(file), 7u);
  EXPECT_EQ(FontDataFormat::LoadedLength(file), file.size());
}

// Damaged files: the list ends at the first entry that cannot be read, nothing is read
// outside the bytes.
TEST(FontDataFormat, ADamagedFileEndsTheListAtTheFirstEntryThatCannotBeRead) {
  const auto whole = BuildFontDataFile({Font("First", {5}), Font("Second", {5})}, 1);
  // The first entry's offset starts at byte 32 and the second's at byte 36, low byte first; two
  // bytes are enough for a file this small.
  const size_t secondStart = whole[36] | (whole[37] << 8);
  // Ten bytes of the second entry remain, too few to read it, while the first entry is whole.
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(secondStart + 10));
  EXPECT_EQ(FontDataFormat::ReadEntries(cut).size(), 1u);

  std::vector<uint8_t> nameOutside = whole;
  nameOutside[secondStart + 6] = 0xFF;  // the second name's offset far beyond the end
  EXPECT_EQ(FontDataFormat::ReadEntries(nameOutside).size(), 1u);

  std::vector<uint8_t> countTooLarge = whole;
  // The entry count starts at byte 28. With its lowest and highest bytes raised it claims far more
  // entries than the file holds, yet the two real ones must still come back.
  countTooLarge[28] = 0xFF;
  countTooLarge[31] = 0xFF;
  EXPECT_EQ(FontDataFormat::ReadEntries(countTooLarge).size(), 2u);

  std::vector<uint8_t> offsetOutside = whole;
  // Here the first entry is the unreadable one, so the list is empty although the second entry is
  // intact.
  offsetOutside[32] = 0xFF;
  offsetOutside[35] = 0x7F;
  EXPECT_TRUE(FontDataFormat::ReadEntries(offsetOutside).empty());

  // Twenty bytes end before the entry count at byte 28. The ten bytes for the stamp are 0xFF, so
  // an answer of 0 cannot have been read from them.
  EXPECT_TRUE(FontDataFormat::ReadEntries(std::vector<uint8_t>(20, 0)).empty());
  EXPECT_EQ(FontDataFormat::Stamp(std::vector<uint8_t>(10, 0xFF)), 0u);
}

TEST(FontDataFormat, EachSetHasItsFontList) {
  // The ids do not simply rise with the set: sets 2 and 3 have 420 and 421, sets 4 and 5 have 418
  // and 419, so 416 + set would be wrong.
  const int32_t expected[] = {416, 417, 420, 421, 418, 419, 422, 423, 428, 429};
  for (int set = 0; set < 10; ++set) EXPECT_EQ(FontDataFormat::FontListIdOf(set), expected[set]);
  EXPECT_EQ(FontDataFormat::FontListIdOf(10), 0);
  EXPECT_EQ(FontDataFormat::FontListIdOf(-1), 0);
}

}  // namespace
}  // namespace driver
