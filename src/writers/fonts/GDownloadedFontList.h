#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "writers/fonts/GFontDescriptor.h"
#include "writers/fonts/GFontPlacement.h"
#include "writers/fonts/GFontHandle.h"

class GDownloadableFontProxy;

// The fonts a writer has downloaded in a job, in the order downloaded: each with a copy of
// the font's descriptor and placement to match text fonts against, and the handle of its
// record. It totals the printer memory they take and frees the least recently used
// evictable one when memory runs short. Each writer's list decides how a font matches.
class GDownloadedFontList {
 public:
  struct Entry {
    GFontDescriptor descriptor;
    GFontPlacement placement;
    std::unique_ptr<GFontHandle> handle;
  };

  GDownloadedFontList() = default;
  GDownloadedFontList(const GDownloadedFontList&) = delete;
  GDownloadedFontList& operator=(const GDownloadedFontList&) = delete;
  // Every record is marked as no longer loaded before its handle goes: a record another
  // handle still holds must not count as on the printer for a list that forgot it.
  virtual ~GDownloadedFontList();

  // The bytes all records take (saturating at the largest 32-bit count).
  uint32_t TotalSize() const;
  // The handle of the entry that serves the font, or null.
  virtual GFontHandle* FindFont(const GDownloadableFontProxy& font) = 0;
  // Appends an entry; a null handle adds nothing.
  virtual void Add(const GFontDescriptor& descriptor, const GFontPlacement& placement,
                   std::unique_ptr<GFontHandle> handle);
  // Frees the evictable record (state 2 or 3, size above 0) with the smallest use stamp
  // (the first in list order on a tie; a stamp of 0xFFFFFFFF is never taken) and answers
  // the bytes it freed, 0 when none could go. The entry stays in the list.
  virtual uint32_t EvictLeastRecentlyUsed();
  // Frees every record.
  virtual void FreeAll();

  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};
