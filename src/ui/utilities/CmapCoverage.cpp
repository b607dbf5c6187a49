#include "ui/utilities/CmapCoverage.h"

#include <cstring>

namespace {

constexpr size_t kSegmentsX2At = 2;
constexpr size_t kSearchRangeAt = 4;
constexpr size_t kEntrySelectorAt = 6;
constexpr size_t kRangeShiftAt = 8;
constexpr size_t kEndCodesAt = 10;
constexpr size_t kPadSize = 2;
// Binary-search steps are taken while the halved entry selector stays above this.
constexpr uint16_t kLinearBelow = 3;

class SegmentTable {
 public:
  explicit SegmentTable(std::span<const uint8_t> table) : table_(table) {}

  // The declared segments fit, and their count times 2 is even: an odd one would put the
  // start codes between the words of the end codes' neighbours.
  [[nodiscard]] bool Holds() const {
    return table_.size() >= kEndCodesAt && Word(kSegmentsX2At) % 2 == 0 &&
           table_.size() - kEndCodesAt >= 2 * size_t{Word(kSegmentsX2At)} + kPadSize;
  }
  [[nodiscard]] uint16_t Word(size_t at) const {
    uint16_t value = 0;
    std::memcpy(&value, table_.data() + at, sizeof value);
    return value;
  }
  [[nodiscard]] size_t EndCodesEnd() const { return kEndCodesAt + Word(kSegmentsX2At); }
  // An end code position inside the array.
  [[nodiscard]] bool InEndCodes(size_t at) const { return at >= kEndCodesAt && at + 2 <= EndCodesEnd(); }
  [[nodiscard]] uint16_t StartCodeOf(size_t endAt) const { return Word(endAt + Word(kSegmentsX2At) + kPadSize); }

 private:
  std::span<const uint8_t> table_;
};

// The search range and range shift move straight to the half of the segments that may
// hold the code, then the entry selector halves the step. A move is taken only onto an
// end code (an even distance into the array) of a segment that ends below the code: it
// never passes the segment that may hold it, whatever search values a damaged font
// carries, and for a well-made font it is the move the values describe.
size_t SearchStart(const SegmentTable& table, uint16_t code) {
  const auto belowCode = [&](size_t at) {
    return (at - kEndCodesAt) % 2 == 0 && table.InEndCodes(at) && table.Word(at) < code;
  };
  size_t p = kEndCodesAt;
  const size_t searchRange = table.Word(kSearchRangeAt);
  if (table.InEndCodes(p + searchRange) && table.Word(p + searchRange) <= code &&
      belowCode(p + table.Word(kRangeShiftAt))) {
    p += table.Word(kRangeShiftAt);
  }
  uint16_t n = table.Word(kEntrySelectorAt) / 2;
  size_t step = searchRange;
  while (n > kLinearBelow) {
    step /= 2;
    if (step < 2 || !belowCode(p + step)) break;
    --n;
    p += step;
  }
  return p;
}

}  // namespace

int CmapCoversChar(uint16_t code, std::span<const uint8_t> table) {
  const SegmentTable segments(table);
  if (table.empty() || !segments.Holds()) return 0;
  size_t p = segments.Word(kSegmentsX2At) >= 16 ? SearchStart(segments, code) : kEndCodesAt;
  while (segments.InEndCodes(p) && segments.Word(p) < code) p += 2;
  return segments.InEndCodes(p) && segments.StartCodeOf(p) <= code ? 1 : 0;
}
