#pragma once

#include <cstdint>

#include "writers/raster/GDitherMatrix.h"

// The PCL 5 writer's own halftone screen, for a printer model that carries no matrix for
// the job: a round dot that grows from the centre of an 8 x 8 cell, its 64 thresholds
// spread evenly over 1 to 255. A grey level lights as many cells as its share of 255, so a
// screened grey prints the coverage of its level; level 0 lights none and 255 all of them.
namespace pcl5screen {

inline constexpr uint8_t kScreenSide = 8;

GDitherMatrix MakeRoundDotScreen(uint16_t xResolution, uint16_t yResolution);

}  // namespace pcl5screen
