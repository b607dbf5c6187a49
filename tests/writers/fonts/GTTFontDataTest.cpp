#include "writers/fonts/GTTFontData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FontTestSupport.h"
#include "MemoryFontRecord.h"
#include "TrueTypeBuilder.h"
#include "model/ModelRoundTrip.h"
#include "writers/fonts/TrueTypeTables.h"

namespace {

using fonts::test::FontPoolTest;
using model::test::Bytes;
using Block = std::unique_ptr<GDataBlock>;

constexpr GTTFontData::Context kFontDataContext = 0x5A5A;

TEST(TrueTypeTables, TagsStandInFileOrderAndTheLastIndexNamesNoTable) {
  const uint8_t cvt[4] = {'c', 'v', 't', ' '};
  EXPECT_EQ(ttf::TableTag(ttf::kCvt), ttf::PackTag(cvt));
  const uint8_t os2[4] = {'O', 'S', '/', '2'};
  EXPECT_EQ(ttf::TableTag(ttf::kOS2), ttf::PackTag(os2));
  EXPECT_EQ(ttf::TableTag(ttf::kUnusedTable), 0u);
  EXPECT_EQ(ttf::TableTag(ttf::kTableCount), 0u);
}

class RecordPersistence : public FontPoolTest {};

// Every field in its stored width, little-endian, the absent caches as nil objects.
TEST_F(RecordPersistence, StoredLayoutIsByteExact) {
  MemoryFontRecord record(0x01020304, {});
  record.SetMetrics({1, -2, 3, 4}, {0, 5, -6, 0xFFFF});
  record.ClearSerialNumbers();
  const Bytes bytes = Save(&record);
  Bytes expected;
  model::test::Put32(expected, 0x8888);
  model::test::Put16(expected, MemoryFontRecord::kClassId);
  for (uint32_t word : {1u, 0u, 0u}) model::test::Put32(expected, word);  // the persistent object
  model::test::Put32(expected, 1);                                        // version
  model::test::Put32(expected, 0);                                        // revision
  model::test::Put32(expected, 0x01020304);                               // key
  expected.push_back(0xFF);                                               // loca format unknown
  for (const auto& group : {record.MetricGroupA(), record.MetricGroupB()}) {
    model::test::Put32(expected, static_cast<uint32_t>(group.present));
    model::test::Put16(expected, static_cast<uint16_t>(group.first));
    model::test::Put16(expected, static_cast<uint16_t>(group.second));
    model::test::Put16(expected, group.third);
  }
  for (int known = 0; known < 4; ++known) {
    model::test::Put32(expected, 0);
    model::test::Put16(expected, 0);
  }
  ASSERT_GE(bytes.size(), expected.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(expected.size())), expected);
  // Two nil caches, then the concrete record's version.
  EXPECT_EQ(bytes.size(), expected.size() + 6 + 6 + 4);
  EXPECT_EQ(bytes.size(), record.RecursiveStoredSize());
}

// A record restored from a file answers from its caches without the font.
TEST_F(RecordPersistence, RoundTripKeepsCachesAndValuesThroughFilesAndStreams) {
  auto record = SmallRecord(7);
  uint16_t count = 0;
  ASSERT_EQ(record->GetNumGlyphs(kFontDataContext, count), 1);
  Block glyph;
  ASSERT_EQ(record->GetGlyphData(kFontDataContext, 1, 2, glyph), 20u);
  record->SetMetrics({1, 2, 3, 4}, {});
  const Bytes bytes = Save(record.get());
  EXPECT_EQ(bytes.size(), record->RecursiveStoredSize());
  std::unique_ptr<MemoryFontRecord> restored(Restore<MemoryFontRecord>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(record.get()));
  EXPECT_EQ(restored->Key(), 7u);
  EXPECT_EQ(restored->Revision(), record->Revision());
  Block again;
  EXPECT_EQ(restored->GetGlyphData(kFontDataContext, 1, 2, again), 20u);
  EXPECT_EQ(restored->GetNumGlyphs(kFontDataContext, count), 1);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(restored->tableReads + restored->partReads, 0);
  EXPECT_EQ(Save(restored.get()), bytes);
  model::test::ExpectRoundTripsThroughBinaryAndTextStreams({[] {
    auto filled = SmallRecord(8);
    Block data;
    (void)filled->GetGlyphData(kFontDataContext, 1, 1, data);
    return filled.release();
  }});
}

// Another version, or data that ends inside the record, changes nothing.
TEST_F(RecordPersistence, DamagedDataLeavesTheRecordAsItWas) {
  MemoryFontRecord record(5, {});
  record.SetMetrics({1, 1, 1, 1}, {});
  record.ClearSerialNumbers();
  const Bytes good = Save(&record);
  constexpr size_t kVersionAt = 4 + 2 + 12;
  Bytes wrongVersion = good;
  wrongVersion[kVersionAt] = 2;
  Bytes cut(good.begin(), good.begin() + kVersionAt + 20);
  for (const Bytes& bad : {wrongVersion, cut}) {
    WriteFileBytes(bad);
    OLBinaryFile file(path_.c_str(), "rb");
    uint32_t magic = 0;
    uint16_t classId = 0;
    ASSERT_TRUE(file.ReadValue(magic) && file.ReadValue(classId));
    MemoryFontRecord target(99, {});
    target.RestoreFromFile(file);
    EXPECT_EQ(target.Key(), 99u);
    EXPECT_EQ(target.MetricGroupA(), GTTFontData::MetricGroup{});
  }
}

class RecordTables : public FontPoolTest {
 protected:
  // A font with a table "kern" of `size` bytes counting up.
  static std::unique_ptr<MemoryFontRecord> WithKern(uint32_t size) {
    TrueTypeBuilder builder;
    builder.SetSimpleFont({{TrueTypeBuilder::SimpleGlyph(12)}});
    Bytes kern(size);
    for (uint32_t i = 0; i < size; ++i) kern[i] = static_cast<uint8_t>(i);
    builder.SetTable("kern", kern);
    return std::make_unique<MemoryFontRecord>(1, builder.Build());
  }
};

// Tables below the size limit are read whole once and then served from the cache; at the
// limit every request goes to the font.
TEST_F(RecordTables, OnlyTablesBelowTheLimitAreCached) {
  struct Case {
    uint32_t size;
    bool cached;
  };
  for (const Case& c : {Case{GTTFontData::kUncachedTableSize - 1, true}, Case{GTTFontData::kUncachedTableSize, false}}) {
    SCOPED_TRACE(c.size);
    auto record = WithKern(c.size);
    uint8_t bytes[4] = {};
    for (int round = 0; round < 2; ++round) {
      ASSERT_EQ(record->ReadTableBytes(kFontDataContext, ttf::kKern, 1000, 1, bytes, 4), 4u);
      EXPECT_EQ(bytes[0], static_cast<uint8_t>(1000));
    }
    EXPECT_EQ(record->tableReads, c.cached ? 1 : 0);
    EXPECT_EQ(record->partReads, c.cached ? 0 : 2);
    EXPECT_EQ(record->Revision(), c.cached ? 1u : 0u);
    EXPECT_EQ(record->lastContext, kFontDataContext);
  }
}

TEST_F(RecordTables, ARangeMayEndAtTheTablesEndButNotPastIt) {
  for (int32_t cache : {0, 1}) {
    auto record = WithKern(100);
    uint8_t bytes[10] = {};
    EXPECT_EQ(record->ReadTableBytes(kFontDataContext, ttf::kKern, 90, cache, bytes, 10), 10u);
    EXPECT_EQ(bytes[9], 99);
    EXPECT_EQ(record->ReadTableBytes(kFontDataContext, ttf::kKern, 91, cache, bytes, 10), 0u);
    EXPECT_EQ(record->ReadTableBytes(kFontDataContext, ttf::kKern, 0xFFFFFFFF, cache, bytes, 2), 0u);
  }
}

// A missing table is remembered once asked with caching; without caching nothing is kept.
TEST_F(RecordTables, AMissingTableIsRememberedAsEmpty) {
  auto record = WithKern(10);
  Block table;
  EXPECT_EQ(record->GetTable(kFontDataContext, ttf::kGSUB, 1, table), 0u);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Size(), 0u);
  const int asked = record->lengthQueries;
  Block again;
  EXPECT_EQ(record->GetTable(kFontDataContext, ttf::kGSUB, 1, again), 0u);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(record->GetTableLength(kFontDataContext, ttf::kGSUB), 0u);
  EXPECT_EQ(record->lengthQueries, asked);

  auto uncached = WithKern(10);
  uncached->SetCachingAllowed(false);
  Block none;
  EXPECT_EQ(uncached->GetTable(kFontDataContext, ttf::kGSUB, 1, none), 0u);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(uncached->Revision(), 0u);
}

TEST_F(RecordTables, AWholeTableIsHandedOutAsAViewOfTheCache) {
  auto record = WithKern(64);
  Block first;
  ASSERT_EQ(record->GetTable(kFontDataContext, ttf::kKern, 1, first), 64u);
  EXPECT_EQ(first->Owns(), 0);
  Block second;
  ASSERT_EQ(record->GetTable(kFontDataContext, ttf::kKern, 0, second), 64u);
  EXPECT_EQ(second->Data(), first->Data());
  EXPECT_EQ(record->tableReads, 1);

  auto uncached = WithKern(64);
  Block owned;
  ASSERT_EQ(uncached->GetTable(kFontDataContext, ttf::kKern, 0, owned), 64u);
  EXPECT_NE(owned->Owns(), 0);
  EXPECT_EQ(uncached->Revision(), 0u);
}

TEST_F(RecordTables, RequiredTablesAndTheBoundingBox) {
  auto record = WithKern(4);
  EXPECT_EQ(record->HasRequiredTables(kFontDataContext), 1);
  int16_t box[4] = {};
  ASSERT_EQ(record->GetFontBBox(kFontDataContext, box[0], box[1], box[2], box[3]), 8u);
  EXPECT_EQ(box[0], -10);
  EXPECT_EQ(box[1], -20);
  EXPECT_EQ(box[2], 900);
  EXPECT_EQ(box[3], 800);

  TrueTypeBuilder builder;
  builder.SetSimpleFont({{TrueTypeBuilder::SimpleGlyph(12)}});
  builder.RemoveTable("OS/2");
  MemoryFontRecord lacking(2, builder.Build());
  EXPECT_EQ(lacking.HasRequiredTables(kFontDataContext), 0);
  builder.SetTable("head", Bytes(40, 0));
  MemoryFontRecord shortHead(3, builder.Build());
  EXPECT_EQ(shortHead.GetFontBBox(kFontDataContext, box[0], box[1], box[2], box[3]), 0u);
}

class RecordGlyphs : public FontPoolTest {
 protected:
  static std::unique_ptr<MemoryFontRecord> Font(const std::vector<Bytes>& glyphs, bool longLoca = false) {
    TrueTypeBuilder builder;
    TrueTypeBuilder::Simple font;
    font.glyphs = glyphs;
    font.longLoca = longLoca;
    builder.SetSimpleFont(font);
    return std::make_unique<MemoryFontRecord>(1, builder.Build());
  }
};

TEST_F(RecordGlyphs, GlyphDataComesThroughShortAndLongLoca) {
  for (bool longLoca : {false, true}) {
    SCOPED_TRACE(longLoca);
    auto record = Font({TrueTypeBuilder::SimpleGlyph(12), TrueTypeBuilder::SimpleGlyph(30)}, longLoca);
    Block glyph;
    ASSERT_EQ(record->GetGlyphData(kFontDataContext, 1, 1, glyph), 30u);
    EXPECT_EQ(glyph->Data()[2], 0x11);
    EXPECT_EQ(record->LocaFormat(), longLoca ? 1 : 0);
    EXPECT_EQ(record->GetGlyphOffset(kFontDataContext, 1), 12u);
    Block cached;
    EXPECT_TRUE(record->GetCachedGlyphData(1, cached));
    EXPECT_EQ(cached->Data(), glyph->Data());
  }
}

// An empty glyph gives an empty block and leaves a node without data, so the next lookup
// reads loca again.
TEST_F(RecordGlyphs, AnEmptyGlyphHasLengthZeroAndNoCachedData) {
  auto record = Font({TrueTypeBuilder::SimpleGlyph(12), {}, TrueTypeBuilder::SimpleGlyph(12)});
  Block glyph;
  EXPECT_EQ(record->GetGlyphData(kFontDataContext, 1, 1, glyph), 0u);
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(glyph->Size(), 0u);
  Block cached;
  EXPECT_FALSE(record->GetCachedGlyphData(1, cached));
  EXPECT_EQ(record->FetchGlyph(kFontDataContext, 1, 0, 0, 0, nullptr, 0), 1);
}

TEST_F(RecordGlyphs, ACompositeOfACompositeFetchesAllThreeGlyphs) {
  auto record = Font({TrueTypeBuilder::SimpleGlyph(12), TrueTypeBuilder::SimpleGlyph(14),
                      TrueTypeBuilder::CompositeGlyph({1}), TrueTypeBuilder::CompositeGlyph({2, 0})});
  EXPECT_EQ(record->FetchGlyph(kFontDataContext, 3, 0x41, 1, 1, nullptr, 0), 1);
  for (uint16_t glyph : {0, 1, 2, 3}) {
    Block cached;
    EXPECT_TRUE(record->GetCachedGlyphData(glyph, cached)) << glyph;
  }
  // Only the glyph asked for is produced, from its glyph index for glyph-index text.
  EXPECT_EQ(record->produced, 1);
  Block image;
  EXPECT_EQ(record->GetGlyphImage(kFontDataContext, 1, 3, 0x41, image, 0, 1, nullptr), 1u);
  EXPECT_EQ(record->produced, 2);
  Block stored;
  ASSERT_TRUE(record->GetCachedGlyphImage(3, stored));
  EXPECT_EQ(stored->Data()[0], 3);
  EXPECT_EQ(stored->Data()[4], 0x41);
  EXPECT_EQ(record->GetGlyphImage(kFontDataContext, 1, 3, 0x41, image, 0, 1, nullptr), 8u);
  EXPECT_EQ(record->produced, 2);
}

// A damaged font: a composite that names itself, one whose component record runs past its
// data, and a loca range past the end of glyf. Each fails without caching a thing for it.
TEST_F(RecordGlyphs, DamagedGlyphsFailTheirFetch) {
  Bytes truncated = TrueTypeBuilder::CompositeGlyph({0});
  TrueTypeBuilder::Put16(truncated, 10, 0x0021);  // more components follow, but none does
  auto record = Font({TrueTypeBuilder::SimpleGlyph(12), TrueTypeBuilder::CompositeGlyph({1}), truncated});
  EXPECT_EQ(record->FetchGlyph(kFontDataContext, 1, 0, 1, 1, nullptr, 0), 0);
  EXPECT_EQ(record->FetchGlyph(kFontDataContext, 2, 0, 1, 1, nullptr, 0), 0);
  EXPECT_EQ(record->produced, 0);

  TrueTypeBuilder builder;
  builder.SetSimpleFont({{TrueTypeBuilder::SimpleGlyph(12)}});
  Bytes loca;
  TrueTypeBuilder::Put16(loca, 0, 0);
  TrueTypeBuilder::Put16(loca, 2, 0x8000);  // glyph 0 would end 64 KB into a 12-byte glyf
  builder.SetTable("loca", loca);
  MemoryFontRecord damaged(1, builder.Build());
  Block glyph;
  EXPECT_EQ(damaged.GetGlyphData(kFontDataContext, 1, 0, glyph), 0u);
  EXPECT_EQ(glyph, nullptr);
  EXPECT_EQ(damaged.GetGlyphData(kFontDataContext, 1, 5, glyph), 0u);
}

// Counts the glyphs a fetch asks for and refuses any beyond a cap, so that a walk that
// would go on for long ends at once as a failed fetch.
class CountingFontRecord : public MemoryFontRecord {
 public:
  static constexpr int kCap = 100000;
  using MemoryFontRecord::MemoryFontRecord;
  uint32_t GetGlyphData(Context context, int32_t cache, uint16_t glyph, Block& out) override {
    if (++glyphRequests > kCap) {
      out.reset();
      return 0;
    }
    return MemoryFontRecord::GetGlyphData(context, cache, glyph, out);
  }
  int glyphRequests = 0;
};

// A 1.1 KB font of 15 composite levels, each naming the next glyph 4 times: a walk that
// follows every name fetches 4^15 glyphs; one that skips the glyphs it has fetched, 16.
TEST_F(RecordGlyphs, AGlyphNamedAgainInOneFetchIsWalkedOnce) {
  std::vector<Bytes> glyphs = {TrueTypeBuilder::SimpleGlyph(12)};
  for (uint16_t level = 1; level <= 15; ++level) glyphs.push_back(TrueTypeBuilder::CompositeGlyph({
      static_cast<uint16_t>(level - 1), static_cast<uint16_t>(level - 1), static_cast<uint16_t>(level - 1),
      static_cast<uint16_t>(level - 1)}));
  TrueTypeBuilder builder;
  builder.SetSimpleFont({glyphs});
  const Bytes font = builder.Build();
  EXPECT_LT(font.size(), 1200u);
  CountingFontRecord record(1, font);
  EXPECT_EQ(record.FetchGlyph(kFontDataContext, 15, 0x41, 1, 1, nullptr, 0), 1);
  EXPECT_EQ(record.glyphRequests, 16);
  for (uint16_t glyph = 0; glyph <= 15; ++glyph) {
    Block cached;
    EXPECT_TRUE(record.GetCachedGlyphData(glyph, cached)) << glyph;
  }
  // Two composites naming each other are a circle, however deep the limit.
  TrueTypeBuilder circular;
  circular.SetSimpleFont({{TrueTypeBuilder::SimpleGlyph(12), TrueTypeBuilder::CompositeGlyph({2}),
                           TrueTypeBuilder::CompositeGlyph({1})}});
  CountingFontRecord circle(1, circular.Build());
  EXPECT_EQ(circle.FetchGlyph(kFontDataContext, 1, 0, 1, 1, nullptr, 0), 0);
  EXPECT_EQ(circle.glyphRequests, 2);
}

// Glyphs may share one record through loca (a range that ends before it starts is empty, so
// every other glyph can start over at the same record). Glyph 1 names 200 glyphs that all
// share a record naming glyph 0 200 times: 40,000 component records from a 3.2 KB glyf. The
// walk's budget, scaled to glyf's size, refuses the font.
TEST_F(RecordGlyphs, AWalkReadingMoreComponentRecordsThanGlyfCouldHoldFails) {
  constexpr uint16_t kSharers = 200;
  std::vector<uint16_t> sharers;
  for (uint16_t k = 1; k <= kSharers; ++k) sharers.push_back(static_cast<uint16_t>(2 * k));
  const Bytes named = TrueTypeBuilder::CompositeGlyph(sharers);
  const Bytes shared = TrueTypeBuilder::CompositeGlyph(std::vector<uint16_t>(kSharers, 0));
  TrueTypeBuilder builder;
  TrueTypeBuilder::Simple simple;
  simple.glyphs = {TrueTypeBuilder::SimpleGlyph(12), named, shared};
  simple.longLoca = true;
  builder.SetSimpleFont(simple);
  const auto sharedStart = static_cast<uint32_t>(12 + named.size());
  const auto sharedEnd = static_cast<uint32_t>(sharedStart + shared.size());
  Bytes loca;
  TrueTypeBuilder::Put32(loca, 0, 0);
  TrueTypeBuilder::Put32(loca, 4, 12);
  for (uint16_t k = 1; k <= kSharers; ++k) {
    TrueTypeBuilder::Put32(loca, loca.size(), sharedStart);
    TrueTypeBuilder::Put32(loca, loca.size(), sharedEnd);
  }
  builder.SetTable("loca", loca);
  CountingFontRecord record(1, builder.Build());
  EXPECT_EQ(record.FetchGlyph(kFontDataContext, 1, 0x41, 1, 1, nullptr, 0), 0);
  EXPECT_LT(record.glyphRequests, 2 * kSharers);
  // One sharer alone is a sound composite.
  EXPECT_EQ(record.FetchGlyph(kFontDataContext, 2, 0x41, 1, 1, nullptr, 0), 1);
}

TEST_F(RecordGlyphs, PreloadReadsTheUsualTablesAndGlyphZero) {
  auto record = Font({TrueTypeBuilder::SimpleGlyph(12)});
  EXPECT_EQ(record->Preload(kFontDataContext, 0), 1);
  EXPECT_TRUE(record->IsPreloaded());
  const int reads = record->tableReads;
  for (uint16_t index : ttf::kPreloadedTables) {
    Block table;
    (void)record->GetTable(kFontDataContext, index, 1, table);
  }
  EXPECT_EQ(record->tableReads, reads);
  Block glyph;
  EXPECT_TRUE(record->GetCachedGlyphData(0, glyph));
}

class RecordMetrics : public FontPoolTest {};

TEST_F(RecordMetrics, LongMetricsAndTheSideBearingsThatFollowThem) {
  TrueTypeBuilder builder;
  TrueTypeBuilder::Simple font;
  font.glyphs.assign(5, TrueTypeBuilder::SimpleGlyph(12));
  font.longMetrics = 2;
  builder.SetSimpleFont(font);
  MemoryFontRecord record(1, builder.Build());
  struct Case {
    uint16_t glyph;
    uint16_t advance;
    int16_t bearing;
  };
  for (const Case& c : {Case{0, 500, 10}, Case{1, 501, 11}, Case{2, 501, -12}, Case{4, 501, -14}}) {
    uint16_t advance = 0;
    int16_t bearing = 0;
    ASSERT_EQ(record.GetHMetrics(kFontDataContext, c.glyph, advance, bearing), 1) << c.glyph;
    EXPECT_EQ(advance, c.advance);
    EXPECT_EQ(bearing, c.bearing);
  }
  uint16_t advance = 0;
  int16_t bearing = 0;
  EXPECT_EQ(record.GetHMetrics(kFontDataContext, 5, advance, bearing), 0);  // past hmtx
  EXPECT_EQ(record.GetVMetrics(kFontDataContext, 0, advance, bearing), 0);  // no vhea
}

// Each value is read once from the font and counted in the revision once.
TEST_F(RecordMetrics, ValuesAreReadOnceAndCountedInTheRevision) {
  TrueTypeBuilder builder;
  TrueTypeBuilder::Simple font;
  font.glyphs.assign(3, TrueTypeBuilder::SimpleGlyph(12));
  builder.SetSimpleFont(font);
  MemoryFontRecord record(1, builder.Build());
  uint16_t count = 0;
  int16_t descender = 0;
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(record.GetNumGlyphs(kFontDataContext, count), 1);
    ASSERT_EQ(record.GetTypoDescender(kFontDataContext, descender), 1);
  }
  EXPECT_EQ(count, 3);
  EXPECT_EQ(descender, -200);
  EXPECT_EQ(record.partReads, 2);
  EXPECT_EQ(record.Revision(), 2u);

  builder.SetTable("hhea", Bytes(36, 0));  // no long metric at all
  MemoryFontRecord none(2, builder.Build());
  uint16_t advance = 0;
  int16_t bearing = 0;
  EXPECT_EQ(none.GetHMetrics(kFontDataContext, 0, advance, bearing), 0);
}

}  // namespace
