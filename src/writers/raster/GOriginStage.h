#pragma once

#include <cstdint>

#include "writers/raster/GRasterStage.h"

// A stage that knows the page position its image starts at; its rectangle is the source's.
class GOriginStage : public GRasterStage {
 public:
  GOriginStage(int16_t x, int16_t y) : x_(x), y_(y) {}

  int16_t OriginX() const { return x_; }
  int16_t OriginY() const { return y_; }

 private:
  int16_t x_;
  int16_t y_;
};
