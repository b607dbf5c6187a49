// Arbitrary bytes as the font-file pool's section of a font spool file, read back into the
// process-wide pool as the downloaded-font database does when a spooled page is replayed.
// A damaged section fails cleanly; every record that came back answers its table and glyph
// questions from its caches within their bytes; the pool lets every record go again.

#include <cstdint>
#include <memory>

#include "FontSeeds.h"
#include "FuzzSupport.h"
#include "GraphMutator.h"
#include "MemoryFontRecord.h"
#include "ol/disk/OLBinaryFile.h"
#include "writers/fonts/GFontFilePool.h"
#include "writers/fonts/GTTFontFile.h"
#include "writers/fonts/TrueTypeTables.h"

namespace {

constexpr const char* kPoolFile = "C:\\fuzz-font-pool.fnt";
constexpr uint32_t kOwner = 7;
// The keys looked for after a restore; the seeds use the first few.
constexpr uint32_t kKeysLookedAt = 8;

// A pool section with records that read tables, glyphs and images before they were saved.
void WriteSeeds() {
  GFontFilePool& pool = GFontFilePool::InstallInstance();
  std::vector<std::unique_ptr<GTTFontFile>> handles;
  uint32_t key = 0;
  for (const auto& font : fuzz::SeedFonts()) {
    handles.push_back(pool.CreateHandle(new MemoryFontRecord(key++, font)));
    GTTFontFile& handle = *handles.back();
    (void)handle.Preload(0, 0);
    for (uint16_t glyph = 0; glyph < 5; ++glyph) (void)handle.FetchGlyph(0, glyph, glyph, 1, 1, nullptr, 0);
    std::unique_ptr<GDataBlock> image;
    (void)handle.GetGlyphImage(0, 1, 3, 0x41, image, 0, 1, nullptr);
    (void)handle.Register(kOwner);
  }
  {
    OLBinaryFile file(kPoolFile, "wb+");
    if (pool.SaveToFile(file, kOwner) != 1 || !file.Close()) fuzz::Report("the seed pool could not be saved");
  }
  fuzz::WriteSeed(fuzz::ReadSimulatedFile(kPoolFile));
  handles.clear();
  GFontFilePool::DestroyInstance();
}

void AskRestoredRecord(GFontFilePool& pool, uint32_t key) {
  GTTFontData* record = pool.Find(key, 0);
  if (record == nullptr) return;
  std::unique_ptr<GTTFontFile> handle = pool.CreateHandle(record);
  pool.ReleaseRecord(record);
  for (uint16_t index = 0; index < ttf::kTableCount; ++index) {
    std::unique_ptr<GDataBlock> table;
    const uint32_t length = handle->GetTable(0, index, 1, table);
    if (table != nullptr && table->Size() != length) fuzz::Report("a cached table's length is wrong");
  }
  for (uint16_t glyph = 0; glyph < 8; ++glyph) {
    std::unique_ptr<GDataBlock> data;
    const uint32_t length = handle->GetGlyphData(0, 1, glyph, data);
    if (data != nullptr && data->Size() != length) fuzz::Report("a cached glyph's length is wrong");
    (void)handle->FetchGlyph(0, glyph, glyph, 0, 1, nullptr, 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::TreatSlowInputsAsFindings(argc, argv);
  return fuzz::Initialize(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GFontFilePool& pool = GFontFilePool::InstallInstance();
  fuzz::WriteSimulatedFile(kPoolFile, data, size);
  {
    OLBinaryFile file(kPoolFile, "rb");
    (void)pool.RestoreFromFile(file);
  }
  for (uint32_t key = 0; key < kKeysLookedAt; ++key) AskRestoredRecord(pool, key);
  pool.PurgeOwner(kOwner);
  GFontFilePool::DestroyInstance();
  return 0;
}
