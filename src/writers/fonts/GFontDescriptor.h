#pragma once

#include <cstdint>

#include "ol/strings/OLCString.h"

// The description a text font is built from: its resolution, vertical and horizontal
// metrics, weight, character range and name. The metrics a scaled font scales are the
// vertical ones (ascent, descent, metric 5 and the size, by the y factor) and the
// horizontal ones (metric 16 and the cell width, by the x factor); the rest keep the
// meaning the concrete fonts and the writers give them.
struct GFontDescriptor {
  int16_t yResolution = 0;  // dots per inch
  int16_t xResolution = 0;
  int16_t ascent = 0;  // the baseline's position in the cell
  int16_t descent = 0;  // the part below the baseline
  int16_t metric5 = 0;
  int32_t italic = 0;
  int32_t metric7 = 0;
  int32_t metric8 = 0;
  uint32_t weight = 0;  // 100 to 900, kept in 16 bits when stored
  // Passed to the character download; the writers read it as the font's encoding.
  int32_t glyphSelector = 0;
  float xScale = 0.0F;  // 1.0 when unscaled
  float yScale = 0.0F;
  int16_t size = 0;  // the height in dots
  int32_t metric14 = 0;
  int32_t metric15 = 0;
  int16_t metric16 = 0;
  int16_t cellWidth = 0;
  uint16_t firstCharacter = 0;
  uint16_t lastCharacter = 0;
  uint16_t defaultCharacter = 0;
  uint16_t fourthCharacter = 0;
  OLCString name;
  int32_t metric22 = 0;
  int16_t unitsPerEm = 0;

  bool operator==(const GFontDescriptor& other) const = default;
};
