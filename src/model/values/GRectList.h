#pragma once

#include <cstdint>
#include <vector>

#include "model/values/GRect.h"

// An ordered list of rectangles, compared by value.
class GRectList {
 public:
  GRectList() = default;

  uint32_t Count() const { return static_cast<uint32_t>(rects_.size()); }
  // The rectangle at the index, which must be below the count.
  const GRect& operator[](uint32_t index) const { return rects_[index]; }

  void Append(const GRect& rect) { rects_.push_back(rect); }
  // Index of the first equal rectangle; -1 when there is none.
  int32_t IndexOf(const GRect& rect) const;
  uint32_t Occurrences(const GRect& rect) const;
  // Removes the first equal rectangle; false when there is none.
  bool RemoveFirst(const GRect& rect);
  // Removes every equal rectangle; the number removed.
  uint32_t RemoveAll(const GRect& rect);

 private:
  std::vector<GRect> rects_;
};
