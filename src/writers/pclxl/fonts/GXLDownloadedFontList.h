#pragma once

#include "writers/fonts/GDownloadedFontList.h"

class GDownloadableFontProxy;

// The fonts the PCL XL writer downloaded or found in the printer during a job. A font
// matches an entry of the kind it needs (a device font when it asks for no download, else
// a TrueType or a bitmap font by its download flags) with the same name, requested
// weight, requested italic and character set; then a scalable device font matches at
// once, a TrueType font when its request variant (placement value 3) is the same, and
// bitmap and fixed-size device fonts when height, resolutions, variant and scales are too.
class GXLDownloadedFontList final : public GDownloadedFontList {
 public:
  // The entry's handle (the caller clones it), or null.
  GFontHandle* FindFont(const GDownloadableFontProxy& font) override;

  // The kind of record the font is drawn with when no device font serves it.
  static int32_t WantedKind(const GDownloadableFontProxy& font);
  // The page scale the next search's bitmap fonts must have been drawn at.
  void SetPageScale(const std::pair<float, float>& scale) { pageScale_ = scale; }

 private:
  std::pair<float, float> pageScale_{1.0F, 1.0F};
};
