#include "writers/fonts/sources/FontSources.h"

#include <mutex>

#include "pipeline/services/LockScope.h"
#include "writers/fonts/GFontFilePool.h"
#include "writers/fonts/GFontDescriptor.h"
#include "writers/fonts/GFontMetricsProvider.h"
#include "writers/fonts/sources/FontFileLocation.h"
#include "writers/fonts/sources/GTTFontFileRecord.h"
#include "writers/fonts/sources/GTrueTypeMetrics.h"

namespace {

// Keys of other files met at a location's key before a free one is taken.
constexpr uint32_t kKeyProbes = 8;

std::mutex opening;

std::unique_ptr<GFontMetricsProvider> MakeProvider(const GFontDescriptor& descriptor, int32_t) {
  return std::make_unique<GTrueTypeMetrics>(FontFileLocation::Of(descriptor), descriptor.size,
                                            descriptor.glyphSelector);
}

// Gives back the reference the pool's Find took.
void DropFoundReference(GTTFontData* record) {
  const pipeline::LockScope held(record->Lock(), __FILE__, __LINE__);
  record->DropReference();
}

}  // namespace

void FontSources::Install() {
  (void)GFontFilePool::InstallInstance();
  GFontMetricsProvider::InstallMaker(&MakeProvider);
}

void FontSources::Remove() {
  GFontMetricsProvider::InstallMaker(nullptr);
  GFontFilePool::DestroyInstance();
}

// The key is the location's own, so that a record restored from a spool file is found
// again; a key another file holds (a hash collision) passes on to the next.
FontSources::OpenFile FontSources::Open(const FontFileLocation& location) {
  GFontFilePool* pool = GFontFilePool::Instance();
  if (pool == nullptr) return {};
  const std::lock_guard<std::mutex> held(opening);
  const uint32_t key = location.Key();
  for (uint32_t probe = 0; probe < kKeyProbes; ++probe) {
    GTTFontData* found = pool->Find(key + probe, 0);
    if (found == nullptr) {
      auto* record = new GTTFontFileRecord(key + probe, location);
      OpenFile file{pool->CreateHandle(record), record};
      (void)pool->AddRecord(record);
      return file;
    }
    auto* record = dynamic_cast<GTTFontFileRecord*>(found);
    if (record != nullptr && record->Location() == location) {
      OpenFile file{pool->CreateHandle(record), record};
      DropFoundReference(record);
      return file;
    }
    DropFoundReference(found);
  }
  auto* record = new GTTFontFileRecord(key, location);
  return OpenFile{pool->CreateHandle(record), record};
}
