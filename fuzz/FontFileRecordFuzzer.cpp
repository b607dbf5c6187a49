// Arbitrary bytes as a font file of the machine behind the font-file record that reads real
// files: its table directory (a collection's too, face 0 and 1), bounded table reads of any
// length, loca and glyf, the metric tables, the character maps, glyph images rendered at a
// small size and outline records. Every answer lies inside the file, a glyph's length is
// the length of its block, every cubic record holds whole segments, and the record with
// what it cached saves and restores to an equivalent record.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "FontSeeds.h"
#include "FuzzSupport.h"
#include "RecordRoundTrip.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "platform/gdi/GdiControl.h"
#include "writers/fonts/GFontDescriptor.h"
#include "writers/fonts/TrueTypeTables.h"
#include "writers/fonts/sources/GTTFontFileRecord.h"
#include "writers/fonts/sources/GlyphOutlineRecord.h"

namespace {

constexpr const char* kRecordFile = "C:\\fuzz-font-file-record.bin";
constexpr const char* kFontName = "fuzz.ttf";
constexpr GTTFontData::Context kContext = 0;
// Glyphs looked at per input, and those rendered: enough to reach composites, few enough
// to stay quick.
constexpr uint16_t kGlyphsLookedAt = 48;
constexpr uint16_t kGlyphsRendered = 4;
constexpr int16_t kRenderedSize = 12;

// A directory of this process's own, removed at its end.
struct FontDirectoryOfProcess {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("z410-fuzz-fonts-" + std::to_string(std::random_device{}()));
  ~FontDirectoryOfProcess() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::filesystem::path& FontDirectory() {
  static FontDirectoryOfProcess directory;
  return directory.path;
}

// A font as the one face of a collection: the collection header before it, and the
// font's table offsets moved by its length.
fuzz::Bytes InCollection(fuzz::Bytes font) {
  constexpr uint32_t kHeader = 16;
  const uint16_t count = font.size() >= 6 ? ttf::BigEndian16(&font[4]) : 0;
  for (size_t at = 12; at + 16 <= font.size() && at < 12 + size_t{16} * count; at += 16) {
    const uint32_t offset = ttf::BigEndian32(&font[at + 8]) + kHeader;
    for (int i = 0; i < 4; ++i) font[at + 8 + i] = static_cast<uint8_t>(offset >> (24 - 8 * i));
  }
  fuzz::Bytes bytes = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, kHeader};
  bytes.insert(bytes.end(), font.begin(), font.end());
  return bytes;
}

void CheckOutline(GTTFontFileRecord& record, uint16_t glyph) {
  GlyphOutlineRecord outline;
  plat::GlyphRenderer::OutlineMetrics metrics;
  if (!record.OutlineGlyph(glyph, metrics, outline)) return;
  const std::vector<uint8_t> bytes = outline.Finish(metrics);
  size_t at = GlyphOutlineRecord::kHeaderBytes;
  while (at < bytes.size()) {
    if (at + GlyphOutlineRecord::kContourHeaderBytes > bytes.size()) fuzz::Report("a contour's header is cut");
    const size_t end = at + (bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | size_t{bytes[at + 3]} << 24);
    if (end > bytes.size() || end < at + GlyphOutlineRecord::kContourHeaderBytes) {
      fuzz::Report("a contour's size is wrong");
    }
    for (size_t curve = at + GlyphOutlineRecord::kContourHeaderBytes; curve < end;) {
      const unsigned type = bytes[curve] | bytes[curve + 1] << 8;
      const unsigned count = bytes[curve + 2] | bytes[curve + 3] << 8;
      if (type == GlyphOutlineRecord::kCubics && count % 3 != 0) fuzz::Report("a cubic record holds part of a segment");
      curve += 4 + size_t{8} * count;
      if (curve > end) fuzz::Report("a curve record runs past its contour");
    }
    at = end;
  }
}

void ExerciseFace(uint32_t face, size_t size) {
  GTTFontFileRecord record(1, {kFontName, face});
  (void)record.HasRequiredTables(kContext);
  int16_t box[4] = {};
  (void)record.GetFontBBox(kContext, box[0], box[1], box[2], box[3]);
  (void)record.Preload(kContext, 0);
  for (uint16_t index = 0; index < ttf::kTableCount; ++index) {
    std::unique_ptr<GDataBlock> table;
    const uint32_t length = record.GetTable(kContext, index, index % 2, table);
    if (length > size) fuzz::Report("a table is longer than the file");
    uint8_t part[8];
    if (record.ReadTableBytes(kContext, index, length > 4 ? length - 4 : 0, 0, part, 8) > 8) {
      fuzz::Report("a range read copied more than asked");
    }
  }
  GFontDescriptor descriptor;
  descriptor.size = kRenderedSize;
  uint16_t count = 0;
  if (record.GetNumGlyphs(kContext, count) == 0) count = 0;
  for (uint16_t glyph = 0; glyph < count && glyph < kGlyphsLookedAt; ++glyph) {
    std::unique_ptr<GDataBlock> block;
    const uint32_t length = record.GetGlyphData(kContext, glyph % 2, glyph, block);
    if (length > size || (block != nullptr && block->Size() != length)) fuzz::Report("a glyph's length is wrong");
    const bool render = glyph < kGlyphsRendered;
    (void)record.FetchGlyph(kContext, glyph, glyph, render ? 1 : 0, 1, &descriptor, 0);
    if (render) CheckOutline(record, glyph);
    uint16_t advance = 0;
    int16_t bearing = 0;
    (void)record.GetHMetrics(kContext, glyph, advance, bearing);
  }
  for (uint16_t code : {uint16_t{0x41}, uint16_t{0x62}, uint16_t{0x8140}}) {
    for (int32_t encoding : {16, 17}) (void)record.MapCharToGlyph(kContext, 0, code, encoding);
  }
  fuzz::CheckRecordRoundTrip(record, kRecordFile);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return fuzz::Initialize([] {
    for (const auto& font : fuzz::SeedFonts()) {
      fuzz::WriteSeed(font);
      fuzz::WriteSeed(InCollection(font));
    }
  });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::filesystem::create_directories(FontDirectory());
  plat::SetFontDirectory(FontDirectory().string());
  {
    std::ofstream out(FontDirectory() / kFontName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ExerciseFace(0, size);
  ExerciseFace(1, size);
  return 0;
}
