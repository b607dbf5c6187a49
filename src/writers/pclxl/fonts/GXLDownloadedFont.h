#pragma once

#include <utility>

#include "writers/fonts/GDownloadedFont.h"

// The record of a font the PCL XL writer sent or found in the printer. Its state is its
// kind: a printer-resident device font, a downloaded bitmap font or a downloaded
// TrueType font. Value 1 is the characters the header declared, value 2 those sent,
// value 3 the encoding of the download codes.
class GXLDownloadedFont final : public GDownloadedFont {
 public:
  enum Kind : int32_t { kDeviceFont = 1, kBitmapFont = 2, kTrueTypeFont = 3 };

  using GDownloadedFont::GDownloadedFont;

  // Set when the TrueType font has vertical metrics: its glyphs then carry them.
  bool HasVerticalMetrics() const { return verticalMetrics_ != 0; }
  void SetVerticalMetrics(bool present) { verticalMetrics_ = present ? 1 : 0; }
  // The page scale (x, y) a bitmap font's glyphs were drawn at; 1.0 by 1.0 unscaled.
  const std::pair<float, float>& PageScale() const { return pageScale_; }
  void SetPageScale(const std::pair<float, float>& scale) { pageScale_ = scale; }

 private:
  int32_t verticalMetrics_ = 0;
  std::pair<float, float> pageScale_{1.0F, 1.0F};
};
