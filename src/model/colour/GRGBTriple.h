#pragma once

#include <cstdint>

// Red, green and blue bytes without alpha or persistence.
class GRGBTriple {
 public:
  GRGBTriple(uint8_t red, uint8_t green, uint8_t blue) : red_(red), green_(green), blue_(blue) {}

  uint8_t Red() const { return red_; }
  uint8_t Green() const { return green_; }
  uint8_t Blue() const { return blue_; }

 private:
  uint8_t red_;
  uint8_t green_;
  uint8_t blue_;
};
