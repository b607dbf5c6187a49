// Arbitrary bytes as a TrueType file behind a font-file record: its table directory, loca,
// glyf (composite glyphs included), the metric tables, the values read once, and the
// character maps with the vertical forms of mort and GSUB. Every
// answer lies inside the font's bytes, a glyph's length is the length of its block, and the
// record with everything it cached saves and restores to an equivalent record.

#include <cstdint>
#include <memory>

#include "FontSeeds.h"
#include "FuzzSupport.h"
#include "RecordRoundTrip.h"
#include "MemoryFontRecord.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "writers/fonts/TrueTypeTables.h"

namespace {

constexpr const char* kTrueTypeRecordFile = "C:\\fuzz-font-record.bin";
// Glyphs looked at per input: enough to reach composites, few enough to stay quick.
constexpr uint16_t kGlyphsPerInput = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::TreatSlowInputsAsFindings(argc, argv);
  return fuzz::Initialize([] {
    for (const auto& font : fuzz::SeedFonts()) fuzz::WriteSeed(font);
  });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFontRecord record(1, std::vector<uint8_t>(data, data + size));
  constexpr GTTFontData::Context kContext = 0;
  (void)record.HasRequiredTables(kContext);
  int16_t box[4] = {};
  (void)record.GetFontBBox(kContext, box[0], box[1], box[2], box[3]);
  int16_t descender = 0;
  (void)record.GetTypoDescender(kContext, descender);
  (void)record.Preload(kContext, 0);
  uint16_t count = 0;
  if (record.GetNumGlyphs(kContext, count) == 0) count = 0;
  for (uint16_t glyph = 0; glyph < count && glyph < kGlyphsPerInput; ++glyph) {
    std::unique_ptr<GDataBlock> block;
    const uint32_t length = record.GetGlyphData(kContext, glyph % 2, glyph, block);
    if (length > size || (block != nullptr && block->Size() != length)) fuzz::Report("a glyph's length is wrong");
    (void)record.FetchGlyph(kContext, glyph, glyph, glyph % 3 == 0 ? 1 : 0, 1, nullptr, 0);
    uint16_t advance = 0;
    int16_t bearing = 0;
    (void)record.GetHMetrics(kContext, glyph, advance, bearing);
    (void)record.GetVMetrics(kContext, glyph, advance, bearing);
  }
  for (int32_t encoding : {1, 3, 16, 17, 18}) {
    for (uint16_t code : {uint16_t{0x41}, uint16_t{0x62}, uint16_t{0x8140}, uint16_t{0xF041}}) {
      (void)record.MapCharToGlyph(kContext, code & 1, code, encoding);
    }
  }
  for (uint16_t index = 0; index < ttf::kTableCount; ++index) {
    std::unique_ptr<GDataBlock> table;
    const uint32_t length = record.GetTable(kContext, index, 1, table);
    if (length > size) fuzz::Report("a table is longer than the font");
  }
  fuzz::CheckRecordRoundTrip(record, kTrueTypeRecordFile);
  return 0;
}
