#pragma once

#include <cstdint>

// The length units of custom paper sizes and margins.
enum MediaUnit : int32_t {
  kHundredthsOfInch = 0,
  kMillimetre = 1,
  kTenThousandthsOfInch = 2,
  kMicrometre = 3,
};

// A width and height in one unit.
struct MediaSizePair {
  uint32_t width = 0;
  uint32_t height = 0;

  bool operator==(const MediaSizePair&) const = default;
};

// Converts both values from one unit into another, each division rounded to the nearest
// integer with halves rounded up. The same unit, or a unit outside the four, leaves the
// values unchanged.
MediaSizePair ConvertMediaUnits(const MediaSizePair& size, int32_t from, int32_t to);
