#pragma once

#include <cstdint>

// A point of signed 16-bit coordinates.
struct GPoint {
  int16_t x = 0;
  int16_t y = 0;

  bool operator==(const GPoint&) const = default;
};
