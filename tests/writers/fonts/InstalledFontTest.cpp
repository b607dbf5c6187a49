// A font-file record over a real TrueType file of this machine.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "support/HostFiles.h"
#include "FontTestSupport.h"
#include "MemoryFontRecord.h"
#include "writers/fonts/GTTFontFile.h"
#include "writers/fonts/TrueTypeTables.h"

namespace {

using fonts::test::FontPoolTest;
using Block = std::unique_ptr<GDataBlock>;

// Passed to every query on the record. MemoryFontRecord only notes it in lastContext and finds
// tables by tag alone.
constexpr GTTFontData::Context kInstalledContext = 3;

// The first of a few fonts that are commonly installed; empty when none is.
std::vector<uint8_t> ReadInstalledFont() {
  // Tries the paths in order; a file that gives no bytes counts as not installed.
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                           "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}) {
    std::vector<uint8_t> font = ::test::ReadHostFileBytes(path);
    if (!font.empty()) return font;
  }
  return {};
}

class InstalledFont : public FontPoolTest {
 protected:
  // The base sets up first. GTEST_SKIP returns from SetUp, and googletest then does not run the
  // test body, so the tests may count on font_ holding a file.
  void SetUp() override {
    FontPoolTest::SetUp();
    font_ = ReadInstalledFont();
    if (font_.empty()) GTEST_SKIP() << "no TrueType font installed (DejaVu or Liberation)";
  }
  std::vector<uint8_t> font_;
};

// Every glyph, simple or composite, comes out of loca and glyf, with its metrics.
TEST_F(InstalledFont, EveryGlyphAndItsMetricsCanBeRead) {
  auto handle = pool_->CreateHandle(new MemoryFontRecord(1, font_));
  EXPECT_EQ(handle->HasRequiredTables(kInstalledContext), 1);
  uint16_t count = 0;
  ASSERT_EQ(handle->GetNumGlyphs(kInstalledContext, count), 1);
  EXPECT_GT(count, 100);
  int composites = 0;
  for (uint16_t glyph = 0; glyph < count; ++glyph) {
    Block data;
    const uint32_t length = handle->GetGlyphData(kInstalledContext, 1, glyph, data);
    ASSERT_NE(data, nullptr) << glyph;
    ASSERT_EQ(data->Size(), length);
    // A glyph begins with its contour count as a signed 16-bit value, negative for a composite:
    // 0xFFFF reads as -1. Glyphs without an outline, such as a space, can have length 0, so the
    // length is checked before reading.
    if (length >= 2 && static_cast<int16_t>(ttf::BigEndian16(data->Data())) < 0) ++composites;
    EXPECT_EQ(handle->FetchGlyph(kInstalledContext, glyph, 0, 0, 1, nullptr, 0), 1) << glyph;
    uint16_t advance = 0;
    int16_t bearing = 0;
    EXPECT_EQ(handle->GetHMetrics(kInstalledContext, glyph, advance, bearing), 1) << glyph;
  }
  // Without this the loop could pass on simple glyphs alone and leave composites untried.
  EXPECT_GT(composites, 0);
  int16_t box[4] = {};
  ASSERT_EQ(handle->GetFontBBox(kInstalledContext, box[0], box[1], box[2], box[3]), 8u);
  EXPECT_LT(box[0], box[2]);
  EXPECT_LT(box[1], box[3]);
  int16_t descender = 0;
  ASSERT_EQ(handle->GetTypoDescender(kInstalledContext, descender), 1);
  EXPECT_LT(descender, 0);
}

// A preloaded record saved with its caches answers the same metrics and glyph data once
// restored, without the font file.
TEST_F(InstalledFont, APreloadedRecordAnswersFromItsCachesOnceRestored) {
  MemoryFontRecord record(2, font_);
  // Has to come before Save: the font bytes are not stored, so the restored record can answer only
  // from what the caches hold.
  ASSERT_EQ(record.Preload(kInstalledContext, 0), 1);
  uint16_t advance = 0;
  int16_t bearing = 0;
  ASSERT_EQ(record.GetHMetrics(kInstalledContext, 36, advance, bearing), 1);
  Block glyph;
  const uint32_t length = record.GetGlyphData(kInstalledContext, 1, 36, glyph);
  ASSERT_GT(length, 0u);
  const std::vector<uint8_t> bytes(glyph->Data(), glyph->Data() + length);

  std::unique_ptr<MemoryFontRecord> restored(Restore<MemoryFontRecord>(Save(&record)));
  ASSERT_NE(restored, nullptr);
  uint16_t restoredAdvance = 0;
  int16_t restoredBearing = 0;
  ASSERT_EQ(restored->GetHMetrics(kInstalledContext, 36, restoredAdvance, restoredBearing), 1);
  EXPECT_EQ(restoredAdvance, advance);
  EXPECT_EQ(restoredBearing, bearing);
  Block again;
  ASSERT_EQ(restored->GetGlyphData(kInstalledContext, 1, 36, again), length);
  EXPECT_EQ(std::vector<uint8_t>(again->Data(), again->Data() + length), bytes);
  // The counters are not stored and start at 0 in the restored record, so a sum of 0 means neither
  // read function was called on it.
  EXPECT_EQ(restored->tableReads + restored->partReads, 0);
}

}  // namespace
