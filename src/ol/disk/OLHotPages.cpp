/*
 * Keeps one use counter per 4096-byte page, which CountUse raises and AreHot compares with the
 * threshold.
 */
#include "ol/disk/OLHotPages.h"

#include <algorithm>

bool OLHotPages::AreHot(int64_t offset, size_t length) const {
  if (offset < 0 || length == 0) return false;
  const auto first = static_cast<size_t>(offset / kPageBytes);
  // The last byte picks the last page: offset 4096 with length 4096 gives 8191 / 4096 = 1, so page
  // 2 stays out.
  const auto last = static_cast<size_t>((offset + static_cast<int64_t>(length) - 1) / kPageBytes);
  // A page beyond the table has never been counted, so the range is cold.
  if (last >= uses_.size()) return false;
  return std::all_of(uses_.begin() + static_cast<std::ptrdiff_t>(first), uses_.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                     [](uint8_t uses) { return uses >= kHotAfterUses; });
}

void OLHotPages::CountUse(int64_t offset, size_t length) {
  if (offset < 0 || length == 0) return;
  const auto first = static_cast<size_t>(offset / kPageBytes);
  const auto last = static_cast<size_t>((offset + static_cast<int64_t>(length) - 1) / kPageBytes);
  if (last >= uses_.size()) uses_.resize(last + 1);
  // Stopping at 16 keeps the 8-bit count from wrapping round to cold.
  for (size_t page = first; page <= last; ++page) uses_[page] = std::min<uint8_t>(uses_[page] + 1, kHotAfterUses);
}
