#pragma once

#include <cstdint>

#include "writers/fonts/GAngle.h"

// Where and how a font is used: its angles (angle B is the text angle), the weight and
// italic requested, the download flags and the values the writers give further meaning.
struct GFontPlacement {
  // Never use a printer-resident font for this one.
  static constexpr uint32_t kNoResidentFont = 1;
  // The font needs no download.
  static constexpr uint32_t kNoDownload = 2;
  // Bitmap glyphs are drawn at the page scale of the graphic state.
  static constexpr uint32_t kScalesWithPage = 0x10000;

  GAngle angleA;
  GAngle textAngle;
  int16_t requestedWeight = 0;
  int32_t italicRequested = 0;  // non-zero when italic is asked for
  int32_t value3 = 0;
  int32_t value4 = 0;
  uint32_t flags = 0;
  GAngle angleC;
  int32_t value5 = 0;
  uint32_t value6 = 0;

  bool operator==(const GFontPlacement& other) const = default;
};
