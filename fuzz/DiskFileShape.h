#pragma once
// Whether a file-space manager file is whole in a way its reader cannot see cheaply:
// every byte of the data belongs to exactly one block or free extent. The reader checks
// each number it meets, but a block's length word enlarged into its neighbour, or a
// free extent laid over a live block, looks sound until an allocation overwrites the
// neighbour; only a walk over the whole file finds it. The fuzz targets walk the file
// here and hold the reader to "what was written reads back" only when it is whole.
//
// Layout walked: header (root, end of data, free-list block size), the first free-list
// block (magic, two bytes, extent offsets, extent sizes, extent count, next block), then
// blocks, each starting with its length word, and free extents, which start anywhere a
// block could and need no length word. Only a ring of that one free-list block is taken.

#include <cstdint>
#include <set>

#include "FuzzSupport.h"

namespace fuzz {

inline int32_t WordAt(const Bytes& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= uint32_t{bytes[at + i]} << (8 * i);
  return static_cast<int32_t>(value);
}

inline bool IsWholeDiskFile(const Bytes& bytes) {
  constexpr int64_t kHeader = 12;
  if (bytes.size() < kHeader) return false;
  const int64_t end = WordAt(bytes, 4);
  const int32_t listSize = WordAt(bytes, 8);
  const int64_t capacity = listSize == 268 ? 32 : listSize == 92 ? 10 : -1;
  if (capacity < 0 || end < kHeader + listSize || end > static_cast<int64_t>(bytes.size())) return false;
  const auto list = static_cast<size_t>(kHeader);
  const int32_t count = WordAt(bytes, list + 4 + 8 * static_cast<size_t>(capacity));
  if (WordAt(bytes, list + 8 + 8 * static_cast<size_t>(capacity)) != kHeader || count < 0 || count > capacity)
    return false;
  std::set<std::pair<int64_t, int64_t>> extents;
  for (size_t i = 0; i < static_cast<size_t>(count); ++i)
    extents.emplace(WordAt(bytes, list + 4 + 4 * i), WordAt(bytes, list + 4 + 4 * (static_cast<size_t>(capacity) + i)));
  int64_t at = kHeader + listSize;
  while (at < end) {
    const auto extent = extents.lower_bound({at, 0});
    if (extent != extents.end() && extent->first == at) {
      if (extent->second <= 0) return false;
      at += extent->second;
      extents.erase(extent);
      continue;
    }
    if (at + 4 > end) return false;
    const int32_t length = WordAt(bytes, static_cast<size_t>(at));
    if (length < 8) return false;
    at += length;
  }
  return at == end && extents.empty();
}

}  // namespace fuzz
