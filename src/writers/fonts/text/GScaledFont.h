#pragma once

#include <cstdint>
#include <vector>

#include "ol/strings/OLCString.h"
#include "writers/fonts/GAngle.h"
#include "writers/fonts/GFontDescriptor.h"
#include "writers/fonts/text/GGlyphImageSource.h"

class GDownloadableFontProxy;
class GFontHandle;

// A font used at other x and y scales than it was made for: its metrics and glyph images
// scaled by the two factors. A factor given as 0 counts as 1.0. The font is borrowed.
class GScaledFont {
 public:
  // The largest scaled glyph image made, in bytes; a larger one counts as no glyph.
  static constexpr uint32_t kMaximumImageBytes = 16u << 20;

  GScaledFont(const GDownloadableFontProxy* font, float xScale, float yScale);

  float XScale() const { return xScale_; }
  float YScale() const { return yScale_; }
  bool IsUnscaled() const { return xScale_ == 1.0F && yScale_ == 1.0F; }

  // --- The font's own answers ---
  GFontHandle* Attachment() const;
  int16_t XResolution() const;
  int16_t YResolution() const;
  uint16_t FirstCharacter() const;
  uint16_t LastCharacter() const;
  GAngle TextAngle() const;
  OLCString Name() const;

  // The font's size at the y scale.
  int16_t ScaledSize() const;
  // The font's descriptor with its vertical metrics and size at the y scale and its
  // horizontal ones at the x scale, each truncated toward zero (and held within 16 bits).
  void ScaledDescriptor(GFontDescriptor& descriptor) const;
  // The glyph image at the two scales: every source pixel covers the destination pixels
  // its scaled extent starts in, and the box is scaled with its width rounded up to 32.
  // Answers the image's size in bytes, 0 when the font has no glyph (or no images).
  uint32_t GetGlyph(uint16_t code, int32_t argument, GGlyphBox& box, std::vector<uint8_t>& image) const;

 private:
  GGlyphImageSource* ImageSource() const;

  const GDownloadableFontProxy* font_;
  float xScale_;
  float yScale_;
};
