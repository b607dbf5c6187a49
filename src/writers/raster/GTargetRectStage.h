#pragma once

#include "writers/raster/GRasterStage.h"

// A stage that places its image at a target rectangle of the page.
class GTargetRectStage : public GRasterStage {
 public:
  explicit GTargetRectStage(const GRect& target) : target_(target) {}

  GRect GetRect() const override { return target_; }

 protected:
  const GRect& Target() const { return target_; }

 private:
  GRect target_;
};
