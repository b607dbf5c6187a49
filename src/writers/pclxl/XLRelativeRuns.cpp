/*
 * Splits relative path offsets into byte and 16-bit runs in one pass over the items. Each item is
 * tested for 16 bits and then for a byte, and a three-state machine decides when the open run is
 * written and in which width. Items before the open run's start are already in the stream or drawn
 * by the callback, so output keeps the path's order.
 */
#include "writers/pclxl/XLRelativeRuns.h"

#include <algorithm>

#include "writers/pclxl/XLTables.h"

namespace {

constexpr uint8_t kBytePoints = 1;
// These codes must agree with the data written in Chunk: two bytes per point for the first, four
// for the second.
constexpr uint8_t kWordPoints = 3;
// The point count of a run is kept below the signed 16-bit limit.
constexpr uint32_t kMaxRunPoints = 32766;

bool Fits(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

class RunMachine {
 public:
  // Only references are kept, so the arguments must outlive the machine. The division needs a
  // non-zero pointsPerItem, and leftover points that do not fill an item are not written.
  RunMachine(XLStream* s, const XLRunShape& shape, const std::vector<XLOffset>& offsets,
             const std::function<void(size_t)>& absolute)
      : s_(s), shape_(shape), offsets_(offsets), absolute_(absolute), items_(offsets.size() / shape.pointsPerItem) {}

  void Run() {
    for (size_t i = 0; i < items_; ++i) {
      if (!ItemFits(i, INT16_MIN, INT16_MAX)) {
        // The open run goes out first, because the callback draws from the point where that run
        // ends.
        Close(i);
        absolute_(i);
        Restart(i + 1);
        continue;
      }
      // The byte range is symmetric, so an offset of -128 counts as large.
      Step(i, ItemFits(i, -127, 127));
    }
    Close(items_);
  }

 private:
  enum class State { kWords, kTrial, kBytes };

  bool ItemFits(size_t item, int32_t low, int32_t high) const {
    for (uint32_t p = 0; p < shape_.pointsPerItem; ++p) {
      const XLOffset& o = offsets_[item * shape_.pointsPerItem + p];
      if (!Fits(o.x, low, high) || !Fits(o.y, low, high)) return false;
    }
    return true;
  }

  void Step(size_t i, bool small) {
    switch (state_) {
      // The open run is 16-bit. A small item only starts a trial, with mark_ remembering where a
      // byte run could begin.
      case State::kWords:
        if (!small) break;
        if (i + 1 == items_) {  // a lone small last item stays in 16 bits
          Write(runStart_, items_, false);
          Restart(items_);
        } else {
          mark_ = i;
          state_ = State::kTrial;
        }
        break;
      case State::kTrial:
        if (!small) {
          state_ = State::kWords;
        } else if (i - mark_ + 1 >= shape_.smallItemsToByte) {
          Write(runStart_, mark_, false);
          runStart_ = mark_;
          state_ = State::kBytes;
        }
        break;
      case State::kBytes:
        if (!small) {
          Write(runStart_, i, true);
          Restart(i);
        }
        break;
    }
  }

  // Writes the open run, ending before item `end`.
  void Close(size_t end) {
    // An unfinished trial becomes bytes only if it began at item 0 of the whole path; otherwise
    // its items stay in the 16-bit run.
    const bool bytes = state_ == State::kBytes || (state_ == State::kTrial && mark_ == figureStart_);
    Write(runStart_, end, bytes);
  }

  void Restart(size_t at) {
    runStart_ = at;
    state_ = State::kWords;
    // This value is past any item index, so mark_ can no longer equal it.
    if (at > 0) figureStart_ = items_ + 1;  // the runs no longer start at the figure's start
  }

  void Write(size_t first, size_t end, bool bytes) {
    // Dividing first keeps a Bezier segment whole: 32766 / 3 gives 10922 segments per chunk.
    const size_t maxItems = kMaxRunPoints / shape_.pointsPerItem;
    for (size_t from = first; from < end; from += maxItems) Chunk(from, std::min(end, from + maxItems), bytes);
  }

  void Chunk(size_t first, size_t end, bool bytes) {
    const auto points = static_cast<uint16_t>((end - first) * shape_.pointsPerItem);
    XLWriteUInt16(s_, points);
    XLWriteAttribute(s_, xl::kNumberOfPoints);
    XLWriteUByte(s_, bytes ? kBytePoints : kWordPoints);
    XLWriteAttribute(s_, xl::kPointType);
    XLWriteOperator(s_, shape_.op);
    // The length must equal the bytes written by the loop below; a full chunk of words gives 32766
    // * 4 = 131064.
    XLWriteDataLength(s_, uint32_t{points} * (bytes ? 2 : 4));
    for (size_t p = first * shape_.pointsPerItem; p < end * shape_.pointsPerItem; ++p) {
      if (bytes) {
        XLWriteByte(s_, static_cast<uint8_t>(offsets_[p].x));
        XLWriteByte(s_, static_cast<uint8_t>(offsets_[p].y));
      } else {
        XLWriteWord(s_, static_cast<uint16_t>(offsets_[p].x));
        XLWriteWord(s_, static_cast<uint16_t>(offsets_[p].y));
      }
    }
  }

  XLStream* s_;
  const XLRunShape& shape_;
  const std::vector<XLOffset>& offsets_;
  const std::function<void(size_t)>& absolute_;
  const size_t items_;
  State state_ = State::kWords;
  size_t runStart_ = 0;
  size_t mark_ = 0;
  size_t figureStart_ = 0;
};

}  // namespace

void XLWriteRelativeRuns(XLStream* s, const XLRunShape& shape, const std::vector<XLOffset>& offsets,
                         const std::function<void(size_t)>& absolute) {
  if (shape.pointsPerItem == 0) return;
  RunMachine(s, shape, offsets, absolute).Run();
}
