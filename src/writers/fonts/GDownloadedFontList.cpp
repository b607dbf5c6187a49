/*
 * Sums, evicts and frees a writer's downloaded fonts through the records their handles share;
 * freeing empties a record but leaves its entry in the list.
 */
#include "writers/fonts/GDownloadedFontList.h"

#include <algorithm>
#include <limits>

#include "writers/fonts/GDownloadedFont.h"

namespace {

bool IsEvictable(const GDownloadedFont& record) {
  // Freeing leaves the state as it was, so the size test keeps an emptied record from being chosen
  // again.
  return (record.State() == GDownloadedFont::kEvictable || record.State() == GDownloadedFont::kEvictableToo) &&
         record.Size() > 0;
}

}  // namespace

GDownloadedFontList::~GDownloadedFontList() {
  for (Entry& entry : entries_) entry.handle->Font().ClearLoaded();
}

uint32_t GDownloadedFontList::TotalSize() const {
  // Summed in 64 bits: two records of 0x90000000 bytes answer 0xFFFFFFFF instead of wrapping to
  // 0x20000000.
  uint64_t total = 0;
  for (const Entry& entry : entries_) total += entry.handle->Font().Size();
  return static_cast<uint32_t>(std::min<uint64_t>(total, std::numeric_limits<uint32_t>::max()));
}

void GDownloadedFontList::Add(const GFontDescriptor& descriptor, const GFontPlacement& placement,
                              std::unique_ptr<GFontHandle> handle) {
  if (handle == nullptr) return;
  entries_.push_back(Entry{descriptor, placement, std::move(handle)});
}

uint32_t GDownloadedFontList::EvictLeastRecentlyUsed() {
  GDownloadedFont* oldest = nullptr;
  uint32_t oldestStamp = std::numeric_limits<uint32_t>::max();
  for (Entry& entry : entries_) {
    GDownloadedFont& record = entry.handle->Font();
    // With stamps 7, 3 and 3 the second entry is taken, as an equal stamp does not displace it.
    if (IsEvictable(record) && record.UseStamp() < oldestStamp) {
      oldest = &record;
      oldestStamp = record.UseStamp();
    }
  }
  if (oldest == nullptr) return 0;
  // Read before the free, which clears the size.
  const uint32_t freed = oldest->Size();
  oldest->Free();
  return freed;
}

void GDownloadedFontList::FreeAll() {
  for (Entry& entry : entries_) entry.handle->Font().Free();
}
