#pragma once

#include <cstdint>

#include "writers/fonts/GCodeSet.h"
#include "writers/fonts/GDownloadedFontList.h"

class GDownloadableFontProxy;
class GPSFontHandle;

// The fonts the PostScript writer sent or found in the printer during a job, and the
// encoding arrays it sent. A font matches an entry of the form it would be drawn in (a
// resident font when it needs no download, else Type 1 for an outline font and Type 3
// for a bitmap font) with the same name, italic flag, weight and character set, and then
// the request details that form depends on. Type 42 entries are found only through the
// font's own attachment.
class GPSDownloadedFontList final : public GDownloadedFontList {
 public:
  // On a match a clone of the entry's handle is attached to the font and answered.
  GFontHandle* FindFont(const GDownloadableFontProxy& font) override;
  // Frees every record and forgets the encodings sent.
  void FreeAll() override;

  bool EncodingSent(int32_t encoding) const { return sentEncodings_.Contains(static_cast<uint32_t>(encoding)); }
  void MarkEncodingSent(int32_t encoding) { sentEncodings_.Add(static_cast<uint32_t>(encoding)); }

  // The form an entry for the font has: resident (1), Type 3 (2) or Type 1 (3).
  static int32_t RequiredState(const GDownloadableFontProxy& font);

 private:
  GCodeSet sentEncodings_;
};
