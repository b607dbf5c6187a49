#pragma once

#include <cstdint>

// A pair of signed 16-bit values: a point (x, y) or a size (width, height) in dots.
struct GPoint {
  int16_t x = 0;
  int16_t y = 0;

  GPoint() = default;
  GPoint(int16_t xValue, int16_t yValue) : x(xValue), y(yValue) {}
  GPoint(const GPoint& other) = default;
  GPoint& operator=(const GPoint& other) = default;

  bool operator==(const GPoint&) const = default;
};
