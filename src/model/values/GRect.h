#pragma once

#include <cstdint>

// A rectangle of signed 16-bit coordinates: left, top, right, bottom.
struct GRect {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;

  bool operator==(const GRect&) const = default;
};
