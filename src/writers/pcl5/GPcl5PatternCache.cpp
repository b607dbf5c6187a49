/*
 * Finds a downloaded pattern that serves a grey level, hands out slots in a ring and computes the
 * bits of new patterns. Allocate empties the slot it returns, so Find cannot match it until Store
 * has filled it in.
 */
#include "writers/pcl5/GPcl5PatternCache.h"

#include <algorithm>

#include "writers/raster/GDitherMatrix.h"

bool GPcl5PatternCache::Find(uint8_t level, uint16_t& index) const {
  for (uint16_t i = 0; i < used_; ++i) {
    const Entry& entry = entries_[i];
    if (entry.kind == kGreyPattern && entry.lowLevel <= level && level < entry.highLevel) {
      index = i;
      return true;
    }
  }
  return false;
}

uint16_t GPcl5PatternCache::Allocate() {
  const uint16_t index = nextIndex_;
  entries_[index] = Entry{};
  nextIndex_ = static_cast<uint16_t>((nextIndex_ + 1) % kEntryCount);
  // Grows to 256 and stays there once the ring wraps, so Find then searches every entry.
  used_ = std::max<uint16_t>(used_, static_cast<uint16_t>(index + 1));
  return index;
}

void GPcl5PatternCache::Store(uint16_t index, const Entry& entry) {
  if (index < kEntryCount) entries_[index] = entry;
}

uint8_t GPcl5PatternCache::ObjectTypeOf(int32_t patternId) const {
  if (patternId < 1 || patternId > used_) return 0;
  return entries_[patternId - 1].objectType;
}

GPcl5PatternCache::GreyPattern GPcl5PatternCache::MakeGreyPattern(const GDitherMatrix& matrix, uint8_t level) {
  GreyPattern pattern;
  pattern.width = matrix.Width();
  pattern.height = matrix.Height();
  const uint32_t rowBytes = (pattern.width + 7u) / 8u;
  pattern.rows.assign(rowBytes * pattern.height, 0);
  for (uint32_t row = 0; row < pattern.height; ++row) {
    for (uint32_t column = 0; column < pattern.width; ++column) {
      const uint8_t threshold = matrix.ThresholdAt(row, column);
      if (level < threshold) {
        // With thresholds 50, 100 and 200, level 120 sets the bit for 200 only. The range becomes
        // 100 up to below 200, since no threshold in between could change a bit.
        pattern.rows[row * rowBytes + column / 8] |= static_cast<uint8_t>(0x80u >> (column % 8));
        pattern.highLevel = std::min(pattern.highLevel, threshold);
      } else {
        pattern.lowLevel = std::max(pattern.lowLevel, threshold);
      }
    }
  }
  return pattern;
}
