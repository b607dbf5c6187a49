// What a Type 42 block is made of: the sfnt of the font's tables, the glyphs of a
// block's codes and the pieces glyf is cut into, from small fonts built here.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "writers/fonts/TrueTypeTables.h"
#include "writers/postscript/fonts/PSType42Font.h"

namespace pstest {
namespace {

using psfont::Bytes;

void PutBig16(Bytes& out, uint32_t value) { out.insert(out.end(), {uint8_t(value >> 8), uint8_t(value)}); }
void PutBig32(Bytes& out, uint32_t value) {
  out.insert(out.end(), {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
}
// Reads without a bounds check; callers have to make sure that four bytes are there.
uint32_t Get32(const Bytes& bytes, size_t at) { return ttf::BigEndian32(bytes.data() + at); }

// A cmap with one format 4 subtable (platform 3, encoding 1): codes 32 to 126 map to
// glyphs 1 to 95.
Bytes Cmap(uint16_t platform = 3, uint16_t encoding = 1) {
  Bytes cmap;
  PutBig16(cmap, 0);
  PutBig16(cmap, 1);
  PutBig16(cmap, platform);
  PutBig16(cmap, encoding);
  // The subtable starts after the 4-byte header and one 8-byte encoding record.
  PutBig32(cmap, 12);
  const uint16_t segments = 2;
  PutBig16(cmap, 4);
  // 16 fixed bytes and 8 for each segment: 32 bytes here.
  PutBig16(cmap, 16 + 8 * segments);
  PutBig16(cmap, 0);
  PutBig16(cmap, 2 * segments);
  // The search fields follow from two segments: range 2 * 2 = 4, selector 1, shift 4 - 4 = 0.
  PutBig16(cmap, 4);
  PutBig16(cmap, 1);
  PutBig16(cmap, 0);
  PutBig16(cmap, 126);
  // Format 4 needs a last segment that ends at 0xFFFF. Its delta of 1 wraps 0xFFFF round to glyph
  // 0.
  PutBig16(cmap, 0xFFFF);
  PutBig16(cmap, 0);
  PutBig16(cmap, 32);
  PutBig16(cmap, 0xFFFF);
  // The delta is added modulo 65536: code 32 gives glyph 1, code 65 glyph 34 and code 126 glyph
  // 95. The range offsets of 0 below mean that the delta alone decides.
  PutBig16(cmap, static_cast<uint16_t>(-31));
  PutBig16(cmap, 1);
  PutBig16(cmap, 0);
  PutBig16(cmap, 0);
  return cmap;
}

// A font of `sizes.size()` glyphs of the given byte sizes (short loca), without cvt,
// fpgm, prep, vmtx and vhea.
std::map<uint16_t, Bytes> Font(const std::vector<uint32_t>& sizes) {
  std::map<uint16_t, Bytes> tables;
  // The zeros matter: the loca format field stays 0, which selects the short form written below.
  Bytes head(54, 0);
  head[18] = 0x08;  // 2048 units per em
  tables[ttf::kHead] = head;
  tables[ttf::kHhea] = Bytes(36, 1);
  tables[ttf::kHmtx] = Bytes(4 * sizes.size(), 2);
  Bytes maxp(6, 0);
  maxp[4] = static_cast<uint8_t>(sizes.size() >> 8);
  maxp[5] = static_cast<uint8_t>(sizes.size());
  tables[ttf::kMaxp] = maxp;
  Bytes loca;
  Bytes glyf;
  for (uint32_t size : sizes) {
    // Short loca entries hold half the byte offset. Sizes 0, 20 and 32 give the entries 0, 0, 10
    // and, from the extra one after the loop, 26.
    PutBig16(loca, static_cast<uint32_t>(glyf.size() / 2));
    glyf.resize(glyf.size() + size, static_cast<uint8_t>(size));
  }
  // One entry more than there are glyphs, since a glyph's end is read from the entry after its
  // own.
  PutBig16(loca, static_cast<uint32_t>(glyf.size() / 2));
  tables[ttf::kLoca] = loca;
  tables[ttf::kGlyf] = glyf;
  tables[ttf::kCmap] = Cmap();
  return tables;
}

// The reader refers to the map and does not copy it, so the map has to outlive the reader. A table
// that is not there reads as empty bytes.
psfont::TableReader Reader(const std::map<uint16_t, Bytes>& tables) {
  return [&tables](uint16_t index) {
    const auto found = tables.find(index);
    return found == tables.end() ? Bytes() : found->second;
  };
}

std::optional<psfont::Type42Layout> Layout(const std::map<uint16_t, Bytes>& tables, int32_t block = 0) {
  // A missing glyf is passed on as size 0, so tests can leave any table out.
  const auto glyf = tables.find(ttf::kGlyf);
  return psfont::BuildType42Layout(Reader(tables), block, false,
                                   glyf == tables.end() ? 0 : static_cast<uint32_t>(glyf->second.size()), {});
}

TEST(PSType42Font, AFontWithoutOptionalTablesHasSixInTheirOrder) {
  const std::map<uint16_t, Bytes> tables = Font({0, 20, 32});
  const psfont::Type42Sfnt sfnt = psfont::BuildType42Sfnt(Reader(tables));
  const Bytes& head = sfnt.head;
  ASSERT_GE(head.size(), 12u + 6 * 16);
  EXPECT_EQ(Get32(head, 0), 0x00010000u);
  EXPECT_EQ(ttf::BigEndian16(head.data() + 4), 6);
  // Six records: the largest power of two is 4, so the search range is 4 * 16 = 64, the selector 2
  // and the shift 96 - 64 = 32.
  EXPECT_EQ(ttf::BigEndian16(head.data() + 6), 64);
  EXPECT_EQ(ttf::BigEndian16(head.data() + 8), 2);
  EXPECT_EQ(ttf::BigEndian16(head.data() + 10), 32);
  // The font also has a cmap, but it does not go into the sfnt; codes are mapped to glyphs outside
  // it.
  const char* tags[] = {"head", "hhea", "hmtx", "maxp", "loca", "glyf"};
  const uint16_t indices[] = {ttf::kHead, ttf::kHhea, ttf::kHmtx, ttf::kMaxp, ttf::kLoca, ttf::kGlyf};
  uint32_t expectedOffset = 12 + 6 * 16;
  for (size_t i = 0; i < 6; ++i) {
    const size_t record = 12 + 16 * i;
    EXPECT_EQ(std::string(head.begin() + static_cast<ptrdiff_t>(record), head.begin() + static_cast<ptrdiff_t>(record) + 4), tags[i]);
    const Bytes& table = tables.at(indices[i]);
    EXPECT_EQ(Get32(head, record + 8), expectedOffset) << tags[i];
    EXPECT_EQ(Get32(head, record + 12), table.size()) << tags[i];
    // Only the directory record of glyf is in the head; its data is not, so there is nothing to
    // compare for the last table.
    if (i < 5) {
      EXPECT_TRUE(std::equal(table.begin(), table.end(), head.begin() + expectedOffset)) << tags[i];
    }
    // Each table starts on a multiple of 4 while its record keeps the unpadded length. The 54
    // bytes of head take 56, and glyf ends up at 108 + 56 + 36 + 12 + 8 + 8 = 228.
    expectedOffset += static_cast<uint32_t>((table.size() + 3) / 4 * 4);
  }
  // The data of every table but glyf follow; glyf comes after them.
  EXPECT_EQ(head.size(), Get32(head, 12 + 16 * 5 + 8));
  EXPECT_EQ(sfnt.glyfLength, 52u);
  EXPECT_EQ(sfnt.glyfPadded, 52u);
  // hhea's checksum: nine words of 0x01010101.
  EXPECT_EQ(Get32(head, 12 + 16 + 4), 9u * 0x01010101u);
}

TEST(PSType42Font, BlockZeroMapsCodes32To255AndLaterBlocksAllTheirCodes) {
  const std::map<uint16_t, Bytes> tables = Font(std::vector<uint32_t>(100, 4));
  const auto layout = Layout(tables);
  ASSERT_TRUE(layout);
  for (uint32_t code = 0; code < 32; ++code) EXPECT_EQ(layout->glyphs[code].glyph, 0) << code;
  EXPECT_EQ(layout->glyphs[32].glyph, 1);
  EXPECT_EQ(layout->glyphs[65].glyph, 34);
  // Each glyph has 4 bytes, so glyph 34 starts at 136.
  EXPECT_EQ(layout->glyphs[65].offset, 34u * 4);
  EXPECT_EQ(layout->glyphs[65].length, 4u);
  EXPECT_EQ(layout->glyphs[127].glyph, 0);
  ASSERT_NE(layout->ByCode(0x41), nullptr);
  // Compares addresses: the lookup returns the entry inside the layout, not a copy.
  EXPECT_EQ(layout->ByGlyph(34), &layout->glyphs[65]);
  // The cmap ends at code 126, so a later block finds no glyph and its entries fall back to 0.
  const auto later = Layout(tables, 1);
  ASSERT_TRUE(later);
  for (const psfont::Type42Glyph& entry : later->glyphs) EXPECT_EQ(entry.glyph, 0);
}

TEST(PSType42Font, GlyfIsCutAtGlyphStartsIntoPiecesOfAt65535Bytes) {
  // 40000 + 25534 = 65534 bytes fit one piece; the next glyph starts the second.
  const std::map<uint16_t, Bytes> tables = Font({40000, 25534, 30000, 20, 0});
  const auto layout = Layout(tables);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->pieces.size(), 2u);
  EXPECT_EQ(layout->pieces[0].start, 0u);
  EXPECT_EQ(layout->pieces[0].end, 65534u);
  EXPECT_EQ(layout->pieces[1].start, 65534u);
  EXPECT_EQ(layout->pieces[1].end, 65534u + 30020u);  // the end of the last glyph's data
  // The last glyph is empty and starts where the data ends, yet it has to be found in a piece like
  // the others.
  for (uint16_t glyph = 0; glyph < 5; ++glyph) {
    const auto extent = layout->GlyphExtent(glyph);
    ASSERT_TRUE(extent);
    const auto piece = layout->PieceOf(*extent);
    ASSERT_TRUE(piece) << glyph;
    EXPECT_LE(layout->pieces[*piece].start, extent->start);
  }
  // One glyph of exactly 65535 bytes still fits a piece.
  EXPECT_TRUE(Layout(Font({65534, 1})));
}

TEST(PSType42Font, FontsThatCannotBeLaidOutGiveNothing) {
  const auto without = [](uint16_t index) {
    std::map<uint16_t, Bytes> tables = Font({10, 10});
    tables.erase(index);
    return tables;
  };
  EXPECT_FALSE(Layout(without(ttf::kLoca)));
  EXPECT_FALSE(Layout(without(ttf::kCmap)));
  EXPECT_FALSE(Layout(without(ttf::kHead)));
  std::map<uint16_t, Bytes> macRoman = Font({10, 10});
  // Platform 1, encoding 0 is accepted as well as 3, 1; the symbol encoding 3, 0 below is not.
  macRoman[ttf::kCmap] = Cmap(1, 0);
  EXPECT_TRUE(Layout(macRoman));
  std::map<uint16_t, Bytes> symbol = Font({10, 10});
  symbol[ttf::kCmap] = Cmap(3, 0);
  EXPECT_FALSE(Layout(symbol));
  std::map<uint16_t, Bytes> backwards = Font({10, 10});
  // The entries were 0, 5 and 10. With 9 in the first, glyph 0 would run from byte 18 back to byte
  // 10.
  backwards[ttf::kLoca][1] = 9;  // the first glyph ends past the second's end
  EXPECT_FALSE(Layout(backwards));
  std::map<uint16_t, Bytes> beyond = Font({10, 10});
  // The last loca entry still says 20 bytes, so the second glyph reaches past the 12 that are
  // left.
  beyond[ttf::kGlyf].resize(12);
  EXPECT_FALSE(Layout(beyond));
  EXPECT_FALSE(Layout(Font({65536, 2})));
  // glyf starting with 70000 bytes no glyph owns: its first piece would not fit a string.
  std::map<uint16_t, Bytes> gap = Font({10, 10});
  // 0x88B8 is 35000, half of 70000; the two glyphs then take 10 bytes each, up to 70020.
  gap[ttf::kLoca] = {0x88, 0xB8, 0x88, 0xBD, 0x88, 0xC2};
  gap[ttf::kGlyf].resize(70020);
  EXPECT_FALSE(Layout(gap));
}

TEST(PSType42Font, CompositeGlyphsNameTheirComponents) {
  // Two components: word arguments with a scale, then byte arguments.
  const Bytes composite = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,   0x00, 0x29, 0x00, 0x07, 0, 1, 0, 2, 0x40, 0x00,
                           0x00, 0x00, 0x00, 0x05, 1, 2};
  // Flags 0x0029 mean word arguments, a scale and more components to come, so 4 + 2 bytes are
  // skipped before the next flags. Skipping too few would read an argument as a glyph number.
  EXPECT_EQ(psfont::ComponentGlyphs(composite), (std::vector<uint16_t>{7, 5}));
  const Bytes simple = {0x00, 0x01, 0, 0, 0, 0, 0, 10, 0, 10, 0, 0};
  EXPECT_TRUE(psfont::ComponentGlyphs(simple).empty());
  // Cut right after the first flags: the glyph number is missing, and the component is left out.
  const Bytes cut(composite.begin(), composite.begin() + 12);
  EXPECT_TRUE(psfont::ComponentGlyphs(cut).empty());
}

// A composite glyph of the components (byte arguments).
Bytes Composite(const std::vector<uint16_t>& components) {
  Bytes glyph = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < components.size(); ++i) {
    // 0x0020 announces another component, so the last one has to go without it.
    PutBig16(glyph, i + 1 < components.size() ? 0x0020 : 0);
    PutBig16(glyph, components[i]);
    glyph.insert(glyph.end(), {0, 0});
  }
  return glyph;
}

TEST(PSType42Font, CompositesComeWithTheirComponentsOnceAndLoopsOrDeepNestingAreRefused) {
  // Glyph 3 is reached from 1 and again through 2. That is sharing and not a loop, so it is listed
  // once and accepted.
  std::map<uint16_t, Bytes> glyphs = {{1, Composite({2, 3})}, {2, Composite({3})}, {3, {0, 1, 0, 0}},
                                      {4, Composite({4})},    {5, Composite({6})}, {6, Composite({5})}};
  // Glyph 10 nests 16 levels (10 .. 26, 26 simple); glyph 9 one more.
  for (uint16_t glyph = 9; glyph < 26; ++glyph) glyphs[glyph] = Composite({static_cast<uint16_t>(glyph + 1)});
  glyphs[26] = {0, 1, 0, 0};
  const psfont::GlyphReader read = [&glyphs](uint16_t glyph) {
    const auto found = glyphs.find(glyph);
    return found == glyphs.end() ? Bytes() : found->second;
  };
  EXPECT_EQ(psfont::GlyphWithComponents(1, read), (std::vector<uint16_t>{1, 2, 3}));
  EXPECT_EQ(psfont::GlyphWithComponents(3, read), (std::vector<uint16_t>{3}));
  EXPECT_EQ(psfont::GlyphWithComponents(7, read), (std::vector<uint16_t>{7}));  // no data
  EXPECT_FALSE(psfont::GlyphWithComponents(4, read));  // itself
  EXPECT_FALSE(psfont::GlyphWithComponents(5, read));  // through another
  const auto deepest = psfont::GlyphWithComponents(10, read);
  ASSERT_TRUE(deepest);
  // Glyphs 10 to 26 inclusive: 16 steps down make 17 glyphs.
  EXPECT_EQ(deepest->size(), 17u);
  EXPECT_FALSE(psfont::GlyphWithComponents(9, read));
}

}  // namespace
}  // namespace pstest
