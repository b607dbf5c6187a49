#include "writers/fonts/TrueTypeCmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FontTestSupport.h"
#include "MemoryFontRecord.h"
#include "TrueTypeBuilder.h"
#include "writers/fonts/TrueTypeTables.h"

namespace {

using Bytes = TrueTypeBuilder::Bytes;
using fonts::test::FontPoolTest;

using Subtable = TrueTypeBuilder::Subtable;
using Segment = TrueTypeBuilder::Segment;
constexpr auto Cmap = &TrueTypeBuilder::Cmap;
constexpr auto Format4 = &TrueTypeBuilder::Format4;
constexpr auto Format2 = &TrueTypeBuilder::Format2;
constexpr auto Mort = &TrueTypeBuilder::Mort;

Bytes Gsub(uint32_t version, const char* tag = "vert") { return TrueTypeBuilder::Gsub(version, tag); }

const Bytes kUnicodeMap = Format4({{0x41, 0x5A, 3, {}}, {0xFFFF, 0xFFFF, 1, {}}});

TEST(CmapChoice, SubtablesAreChosenByTheEncodingsPreferences) {
  struct Case {
    std::vector<std::pair<uint16_t, uint16_t>> records;  // platform, encoding id
    int32_t encoding;
    int32_t found;
    uint16_t encodingId;
    size_t offset;
  };
  const Case cases[] = {
      {{{3, 1}, {3, 3}}, 18, 1, 3, 4 + 16 + kUnicodeMap.size()},
      {{{3, 3}, {3, 1}}, 18, 1, 3, 4 + 16},
      {{{3, 3}, {3, 3}}, 18, 1, 3, 4 + 16},             // the search stops at the first 3
      {{{3, 10}}, 16, 1, 10, 4 + 8},                     // the first platform-3 record is taken
      {{{1, 0}, {3, 1}}, 16, 1, 1, 4 + 16 + kUnicodeMap.size()},
      {{{1, 0}, {0, 3}}, 16, 0, 0, 0},
      {{{3, 0}, {3, 1}}, 3, 1, 0, 4 + 16},
  };
  for (const Case& c : cases) {
    std::vector<Subtable> subtables;
    for (const auto& [platform, id] : c.records) subtables.push_back({platform, id, kUnicodeMap});
    const ttf::CmapChoice choice = ttf::FindCmapSubtable(Cmap(subtables), c.encoding);
    EXPECT_EQ(choice.found, c.found) << c.encoding;
    if (c.found == 0) continue;
    EXPECT_EQ(choice.encodingId, c.encodingId) << c.encoding;
    EXPECT_EQ(choice.offset, c.offset) << c.encoding;
    EXPECT_EQ(choice.format, 4);
  }
  Bytes claimsMore = Cmap({{3, 1, kUnicodeMap}});
  TrueTypeBuilder::Put16(claimsMore, 2, 0xFFFF);
  EXPECT_EQ(ttf::FindCmapSubtable(claimsMore, 16).found, 1);
  EXPECT_EQ(ttf::FindCmapSubtable(Bytes{0, 0}, 16).found, 0);
}

TEST(CmapLookup, Format4SegmentsByDeltaAndByGlyphArray) {
  const Bytes map = Format4({{0x20, 0x22, 0, {5, 0, 9}}, {0x41, 0x5A, 3, {}}, {0xFFFF, 0xFFFF, 1, {}}});
  struct Case {
    uint16_t code;
    uint16_t glyph;
  };
  for (const Case& c : {Case{0x20, 5}, Case{0x21, 0}, Case{0x22, 9}, Case{0x30, 0}, Case{0x41, 0x44}, Case{0x5A, 0x5D},
                        Case{0x1F, 0}, Case{0xFFFF, 0}}) {
    EXPECT_EQ(ttf::CmapFormat4Lookup(map, 0, c.code), c.glyph) << std::hex << c.code;
  }
  // A subtable cut inside its arrays answers 0.
  const Bytes cut(map.begin(), map.begin() + 20);
  EXPECT_EQ(ttf::CmapFormat4Lookup(cut, 0, 0x41), 0);
  EXPECT_EQ(ttf::CmapFormat4Lookup(map, 0xFFFFFFF0u, 0x41), 0);
}

TEST(CmapLookup, Format2SingleBytesAndLeadBytes) {
  const Bytes map = Format2();
  struct Case {
    uint16_t code;
    uint16_t glyph;
  };
  for (const Case& c : {Case{0x20, 1}, Case{0x41, 0x22}, Case{0x1F, 0}, Case{0x8140, 12}, Case{0x8141, 0},
                        Case{0x8142, 0}}) {
    EXPECT_EQ(ttf::CmapFormat2Lookup(map, 0, c.code), c.glyph) << std::hex << c.code;
  }
  EXPECT_EQ(ttf::CmapFormat2Lookup(Bytes(map.begin(), map.begin() + 300), 0, 0x8140), 0);
}

TEST(VerticalForms, MortNeedsItsExactHeaderAndAllItsPairs) {
  const Bytes mort = Mort({{20, 21}, {30, 31}});
  EXPECT_EQ(ttf::MortVerticalGlyph(mort, 30), 31);
  EXPECT_EQ(ttf::MortVerticalGlyph(mort, 40), 40);
  Bytes changed = mort;
  changed[45] = 9;
  EXPECT_EQ(ttf::MortVerticalGlyph(changed, 30), 30);
  Bytes unchecked = mort;
  unchecked[12] = 9;
  EXPECT_EQ(ttf::MortVerticalGlyph(unchecked, 30), 31);
  Bytes tooMany = mort;
  TrueTypeBuilder::Put16(tooMany, 68, 3);
  EXPECT_EQ(ttf::MortVerticalGlyph(tooMany, 30), 30);
}

TEST(VerticalForms, GsubVertFeatureOfEitherVersion) {
  for (uint32_t version : {0x00010000u, 0x00001000u}) {
    EXPECT_EQ(ttf::GsubVerticalGlyph(Gsub(version), 20), 77) << version;
    EXPECT_EQ(ttf::GsubVerticalGlyph(Gsub(version), 21), 21) << version;
  }
  EXPECT_EQ(ttf::GsubVerticalGlyph(Gsub(0x00020000), 20), 20);
  EXPECT_EQ(ttf::GsubVerticalGlyph(Gsub(0x00010000, "vrt2"), 20), 20);
  const Bytes full = Gsub(0x00010000);
  for (size_t size = 10; size < full.size(); ++size) {
    EXPECT_EQ(ttf::GsubVerticalGlyph(Bytes(full.begin(), full.begin() + static_cast<long>(size)), 20), 20) << size;
  }
}

// A GSUB table whose 'vert' feature names lookup 0 `lookupRepeats` times; lookup 0 lists
// `subtables` single-substitution subtables (all at one offset, or each its own), and every
// subtable's coverage is one list of `covered` glyphs from 1000 on.
Bytes NestedGsub(uint16_t lookupRepeats, uint16_t subtables, bool distinctSubtables, uint16_t covered) {
  Bytes gsub;
  TrueTypeBuilder::Put32(gsub, 0, 0x00010000);
  TrueTypeBuilder::Put16(gsub, 4, 0);
  TrueTypeBuilder::Put16(gsub, 6, 10);  // feature list
  const size_t lookupList = 22 + 2ull * lookupRepeats;
  TrueTypeBuilder::Put16(gsub, 8, static_cast<uint16_t>(lookupList));
  TrueTypeBuilder::Put16(gsub, 10, 1);
  for (char c : {'v', 'e', 'r', 't'}) gsub.push_back(static_cast<uint8_t>(c));
  TrueTypeBuilder::Put16(gsub, 16, 8);  // feature at 18
  TrueTypeBuilder::Put16(gsub, 18, 0);
  TrueTypeBuilder::Put16(gsub, 20, lookupRepeats);
  for (size_t i = 0; i < lookupRepeats; ++i) TrueTypeBuilder::Put16(gsub, 22 + 2 * i, 0);
  TrueTypeBuilder::Put16(gsub, lookupList, 1);
  TrueTypeBuilder::Put16(gsub, lookupList + 2, 4);
  const size_t lookup = lookupList + 4;
  TrueTypeBuilder::Put16(gsub, lookup, 1);
  TrueTypeBuilder::Put16(gsub, lookup + 2, 0);
  TrueTypeBuilder::Put16(gsub, lookup + 4, subtables);
  const size_t first = lookup + 6 + 2ull * subtables;
  const size_t written = distinctSubtables ? subtables : 1;
  const size_t coverage = first + 6 * written;
  for (size_t i = 0; i < subtables; ++i) {
    TrueTypeBuilder::Put16(gsub, lookup + 6 + 2 * i, static_cast<uint16_t>(first + 6 * (i % written) - lookup));
  }
  for (size_t i = 0; i < written; ++i) {
    TrueTypeBuilder::Put16(gsub, first + 6 * i, 1);
    TrueTypeBuilder::Put16(gsub, first + 6 * i + 2, static_cast<uint16_t>(coverage - (first + 6 * i)));
    TrueTypeBuilder::Put16(gsub, first + 6 * i + 4, 5);
  }
  TrueTypeBuilder::Put16(gsub, coverage, 1);
  TrueTypeBuilder::Put16(gsub, coverage + 2, covered);
  for (size_t i = 0; i < covered; ++i) TrueTypeBuilder::Put16(gsub, coverage + 4 + 2 * i, static_cast<uint16_t>(1000 + i));
  return gsub;
}

// Lists nested three deep that name one lookup and one subtable over and over cost each
// of them once: the 9.6 KB table takes as many steps as it has entries (without that,
// every coverage entry is read once per lookup repeat and subtable repeat).
TEST(VerticalForms, GsubLookupsAndSubtablesNamedAgainAreVisitedOnce) {
  const Bytes gsub = NestedGsub(1600, 1600, false, 1600);
  EXPECT_GT(gsub.size(), 9600u);
  plat::WorkBudget budget(gsub.size(), 2, 256);
  EXPECT_EQ(ttf::GsubVerticalGlyph(gsub, 20, budget), 20);
  EXPECT_LE(budget.Spent(), 3u * 1600);
  plat::WorkBudget again(gsub.size(), 2, 256);
  EXPECT_EQ(ttf::GsubVerticalGlyph(gsub, 1599 + 1000, again), 1599 + 1005) << "a covered glyph is still found";
}

// Subtables of their own that share one long coverage list would cost their count times
// its length: the budget, scaled to the table's size, ends the lookup with the glyph as it
// was.
TEST(VerticalForms, AGsubLookupStopsWhenItsWorkBudgetIsSpent) {
  const Bytes gsub = NestedGsub(1, 800, true, 1600);
  plat::WorkBudget budget(gsub.size(), 2, 256);
  EXPECT_EQ(ttf::GsubVerticalGlyph(gsub, 20, budget), 20);
  EXPECT_EQ(budget.Spent(), budget.Limit());
  EXPECT_LT(budget.Limit(), 800u * 1600);
  EXPECT_EQ(ttf::GsubVerticalGlyph(gsub, 1000), 1005) << "the first subtable's glyph is found within the budget";
}

class CharacterMapping : public FontPoolTest {
 protected:
  // A font with four glyphs, the cmap and OS/2 first character given, and extra tables.
  static std::unique_ptr<MemoryFontRecord> Font(const Bytes& cmap, uint16_t firstChar,
                                                const std::vector<std::pair<const char*, Bytes>>& extra = {}) {
    TrueTypeBuilder builder;
    TrueTypeBuilder::Simple font;
    font.glyphs.assign(4, TrueTypeBuilder::SimpleGlyph(12));
    builder.SetSimpleFont(font);
    builder.SetTable("cmap", cmap);
    Bytes os2(78, 0);
    TrueTypeBuilder::Put16(os2, 64, firstChar);
    TrueTypeBuilder::Put16(os2, 66, 0xF0FF);
    builder.SetTable("OS/2", os2);
    for (const auto& [tag, bytes] : extra) builder.SetTable(tag, bytes);
    return std::make_unique<MemoryFontRecord>(1, builder.Build());
  }
};

TEST_F(CharacterMapping, CodesAreBroughtIntoTheChosenSubtable) {
  // A symbol font whose characters start in the symbol area looks 0x41 up as 0xF041.
  const Bytes symbolMap = Format4({{0xF041, 0xF041, static_cast<uint16_t>(3 - 0xF041), {}}, {0xFFFF, 0xFFFF, 1, {}}});
  auto symbol = Font(Cmap({{3, 0, symbolMap}}), 0xF020);
  EXPECT_EQ(symbol->MapCharToGlyph(0, 0, 0x41, 3), 3);
  EXPECT_EQ(symbol->MapCharToGlyph(0, 0, 0x42, 3), 0);

  auto unicode = Font(Cmap({{3, 1, kUnicodeMap}}), 0x20);
  EXPECT_EQ(unicode->MapCharToGlyph(0, 0, 0x41, 16), 0x44);
  // Glyph-index text: a code below the glyph count is the glyph itself.
  EXPECT_EQ(unicode->MapCharToGlyph(0, 0, 2, 1), 2);
  EXPECT_EQ(unicode->MapCharToGlyph(0, 0, 0x41, 1), 0x44);

  // Unicode text on a far-east subtable whose id has no code page maps to nothing.
  auto other = Font(Cmap({{3, 10, kUnicodeMap}}), 0x20);
  EXPECT_EQ(other->MapCharToGlyph(0, 0, 0x41, 16), 0);
}

TEST_F(CharacterMapping, AFontWithoutCmapOrOS2MapsEveryCodeToNothing) {
  TrueTypeBuilder builder;
  TrueTypeBuilder::Simple font;
  font.glyphs.assign(2, TrueTypeBuilder::SimpleGlyph(12));
  builder.SetSimpleFont(font);
  builder.SetTable("cmap", Cmap({{3, 1, kUnicodeMap}}));
  builder.RemoveTable("OS/2");
  MemoryFontRecord noOS2(1, builder.Build());
  EXPECT_EQ(noOS2.MapCharToGlyph(0, 0, 0x41, 16), 0);
  builder.SetTable("OS/2", Bytes(78, 0));
  builder.RemoveTable("cmap");
  MemoryFontRecord noCmap(2, builder.Build());
  EXPECT_EQ(noCmap.MapCharToGlyph(0, 0, 0x41, 16), 0);
}

// mort is asked first, and GSUB only for a font without mort, even when mort is not one
// this system reads.
TEST_F(CharacterMapping, VerticalFormsComeFromMortOrElseGsub) {
  const Bytes map = Format4({{0x41, 0x41, static_cast<uint16_t>(20 - 0x41), {}}, {0xFFFF, 0xFFFF, 1, {}}});
  auto gsub = Font(Cmap({{3, 1, map}}), 0x20, {{"GSUB", Gsub(0x00010000)}});
  EXPECT_EQ(gsub->MapCharToGlyph(0, 1, 0x41, 16), 77);
  EXPECT_EQ(gsub->MapCharToGlyph(0, 0, 0x41, 16), 20);
  Bytes foreignMort = Mort({{20, 30}});
  foreignMort[0] = 0x02;
  auto both = Font(Cmap({{3, 1, map}}), 0x20, {{"GSUB", Gsub(0x00010000)}, {"mort", foreignMort}});
  EXPECT_EQ(both->MapCharToGlyph(0, 1, 0x41, 16), 20);
  auto mort = Font(Cmap({{3, 1, map}}), 0x20, {{"mort", Mort({{20, 30}})}});
  EXPECT_EQ(mort->MapCharToGlyph(0, 1, 0x41, 16), 30);
}

}  // namespace
