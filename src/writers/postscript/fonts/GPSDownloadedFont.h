#pragma once

#include <cstdint>

#include "writers/fonts/GDownloadedFont.h"

class GDeviceFontDescription;

// The record of one font the PostScript writer sent to the printer or found in it during
// a job. Its state is the form the font takes there: a printer-resident font, a Type 3
// bitmap font, a Type 1 font built from outlines or a Type 42 font. The name is
// "<font id>TT<face>" or "<font id>BM<face>"; its leading number names the font's blocks
// (F<id><block>). Value 1 is a glyph limit, value 2 the glyphs sent, value 3 the encoding
// the glyphs are addressed in, the size the printer memory the font takes.
class GPSDownloadedFont final : public GDownloadedFont {
 public:
  enum Kind : int32_t { kResidentFont = 1, kType3Font = 2, kType1Font = 3, kType42Font = 4 };

  using GDownloadedFont::GDownloadedFont;

  // Takes a font of some size off the printer: the owning writer removes the blocks of the
  // font id its name carries (a resident font has none), the memory goes back to the
  // budget, and the glyphs count as not sent, so that the next text sends them again.
  void Free() override;

  // The record's number from the process-wide counter, given at the first call.
  uint32_t Number();
  // Starts the process-wide numbering again; 1.
  int32_t ResetNumbers();

  uint16_t UnitsPerEm() const { return unitsPerEm_; }
  void SetUnitsPerEm(uint16_t units) { unitsPerEm_ = units; }
  // For a resident font: the printer's description it was matched to (borrowed from the
  // writer's device font lists), null otherwise.
  const GDeviceFontDescription* Description() const { return description_; }
  void SetDescription(const GDeviceFontDescription* description) { description_ = description; }

 private:
  uint16_t unitsPerEm_ = 0;
  uint32_t number_ = 0;
  const GDeviceFontDescription* description_ = nullptr;
};
