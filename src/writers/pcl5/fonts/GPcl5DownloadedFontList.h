#pragma once

#include <cstdint>

#include "writers/fonts/GDownloadedFontList.h"

class GDownloadableFontProxy;

// The fonts the PCL 5 writer downloaded or found in the printer during a job. A font
// matches an entry of the kind it needs (a resident font when it asks for no download,
// else a TrueType or a bitmap font by its download flags) with the same name, italic,
// weight and encoding; then a scalable resident font matches at once, a TrueType font
// when both are vertical or both not, and bitmap and fixed-size resident fonts when size,
// requested weight and italic, vertical flag, text angle and scales are the same too.
class GPcl5DownloadedFontList final : public GDownloadedFontList {
 public:
  // The first matching entry's handle (the caller clones it), or null.
  GFontHandle* FindFont(const GDownloadableFontProxy& font) override;

  // The kind of record the font is drawn with when no resident font serves it.
  static int32_t WantedKind(const GDownloadableFontProxy& font);
};
