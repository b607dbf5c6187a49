#pragma once

#include <algorithm>
#include <cstdint>

// A rectangle of signed 16-bit coordinates: left, top, right, bottom; right and bottom
// are exclusive. Extents are computed in 32 bits, so that no coordinate pair overflows.
struct GRect {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;

  bool operator==(const GRect&) const = default;

  int32_t Width() const { return int32_t{right} - left; }
  int32_t Height() const { return int32_t{bottom} - top; }
  bool IsEmpty() const { return left >= right || top >= bottom; }
  // The common part of the two rectangles; all four coordinates 0 when they do not overlap.
  GRect Intersect(const GRect& other) const {
    const GRect common{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                       std::min(bottom, other.bottom)};
    return common.IsEmpty() ? GRect{} : common;
  }
};
