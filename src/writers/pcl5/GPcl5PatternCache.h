#pragma once

#include <array>
#include <cstdint>
#include <vector>

class GDitherMatrix;

// The user patterns the PCL 5 writer has downloaded in a job: 256 entries, the printer
// knowing entry i as pattern i + 1. Grey patterns (halftones of one grey level made from
// the job's dither matrix) keep the range of grey levels that give the same bits, so one
// download serves every grey of the range; paint patterns keep the object type they were
// defined under. Entries are handed out in turn and wrap after 256, reusing printer ids
// from 1. The cache only keeps the books: the writer sends the patterns.
class GPcl5PatternCache {
 public:
  static constexpr uint16_t kEntryCount = 256;
  enum Kind : int32_t { kFree = 0, kGreyPattern = 1, kPaintPattern = 2 };
  // The object type of grey patterns (graphics).
  static constexpr uint8_t kGreyObjectType = 2;

  struct Entry {
    int32_t kind = kFree;
    uint8_t objectType = 0;
    uint8_t lowLevel = 0;   // grey patterns: the levels from low up to below high
    uint8_t highLevel = 0;
    uint8_t spare = 0;
  };

  // The bits of a grey level's pattern and the range of levels that give the same bits.
  struct GreyPattern {
    uint8_t width = 0;   // the matrix's columns
    uint8_t height = 0;  // and rows
    std::vector<uint8_t> rows;  // one bit a column, most significant first, rows padded to bytes
    uint8_t lowLevel = 0;
    uint8_t highLevel = 255;
  };

  // The first grey entry whose range holds the level.
  [[nodiscard]] bool Find(uint8_t level, uint16_t& index) const;
  // The entry to use next, cleared.
  uint16_t Allocate();
  void Store(uint16_t index, const Entry& entry);
  // The object type of the printer's pattern id; 0 for an id the cache never gave.
  uint8_t ObjectTypeOf(int32_t patternId) const;
  const Entry& EntryAt(uint16_t index) const { return entries_[index % kEntryCount]; }
  // One more than the highest entry ever used.
  uint16_t Used() const { return used_; }

  // The pattern of the grey level: a bit is set (printed) where the level is below the
  // matrix's threshold.
  static GreyPattern MakeGreyPattern(const GDitherMatrix& matrix, uint8_t level);

 private:
  std::array<Entry, kEntryCount> entries_{};
  uint16_t nextIndex_ = 0;
  uint16_t used_ = 0;
};
