#pragma once

#include <cstdint>

#include "platform/gdi/GdiTypes.h"

// The colours of the preview picture. Every fill and line passes through one rule: a
// negative image inverts each component, economy mode then lightens it towards white.
// Grey printing turns the logo, the chart and the watermark into greys.
class PreviewColours {
 public:
  PreviewColours(bool negative, bool economy, bool grey) : negative_(negative), economy_(economy), grey_(grey) {}

  COLORREF Apply(COLORREF colour) const;
  // The colour, or in grey printing its grey, through the rule.
  COLORREF Pick(COLORREF colour, COLORREF greyColour) const { return Apply(grey_ ? greyColour : colour); }
  // The watermark's text colour from the string ids of its shade and colour choices.
  COLORREF Watermark(uint16_t shadeStringId, uint16_t colorStringId) const;
  bool IsGrey() const { return grey_; }

  // ((x - 255) / 2 - 1) modulo 256: 0 becomes 128, 255 stays.
  static int Lighten(int component);

 private:
  bool negative_;
  bool economy_;
  bool grey_;
};
