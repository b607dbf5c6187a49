/*
 * Measures characters and strings of one font file through FreeType, scaling the font's own design
 * units to a given em size. The constructor opens the library, then the face that the other
 * methods read. Loading a glyph overwrites the face's single glyph slot, so even the const methods
 * change shared state.
 */
#include "FreeTypeGlyphs.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace printsidetest {

FreeTypeGlyphs::FreeTypeGlyphs(const char* path) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return;
  library_ = library;
  if (FT_New_Face(library, path, 0, &face) == 0) face_ = face;
}

FreeTypeGlyphs::~FreeTypeGlyphs() {
  // The face goes first, because FT_Done_FreeType also destroys any face its library still has.
  if (face_ != nullptr) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

uint16_t FreeTypeGlyphs::GlyphOf(uint32_t character) const {
  return face_ == nullptr ? 0 : static_cast<uint16_t>(FT_Get_Char_Index(static_cast<FT_Face>(face_), character));
}

int FreeTypeGlyphs::AdvanceAt(uint32_t character, int em) const {
  auto* face = static_cast<FT_Face>(face_);
  const FT_UInt glyph = face == nullptr ? 0 : FT_Get_Char_Index(face, character);
  // Glyph 0 means the font lacks the character.
  if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0 || face->units_per_EM == 0) return -1;
  // An advance of 1139 in a 2048-unit face at em 100 is 55.6, returned as 56.
  return static_cast<int>(std::lround(static_cast<double>(face->glyph->metrics.horiAdvance) * em / face->units_per_EM));
}

FreeTypeGlyphs::Extent FreeTypeGlyphs::InkExtent(const std::u16string& text, int em) const {
  auto* face = static_cast<FT_Face>(face_);
  Extent extent;
  if (face == nullptr || face->units_per_EM == 0) return extent;
  const double scale = static_cast<double>(em) / face->units_per_EM;
  bool inked = false;
  int pen = 0;
  for (const char16_t character : text) {
    const FT_UInt glyph = FT_Get_Char_Index(face, character);
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) continue;
    const FT_Glyph_Metrics& metrics = face->glyph->metrics;
    if (metrics.width > 0 && metrics.height > 0) {
      const double left = pen + metrics.horiBearingX * scale;
      // Bearings rise from the baseline while y here grows downward.
      const double top = -metrics.horiBearingY * scale;
      const double right = left + metrics.width * scale;
      const double bottom = top + metrics.height * scale;
      // The first inked glyph replaces the default extent, which must not be merged in as ink.
      extent = inked ? Extent{std::min(extent.left, left), std::min(extent.top, top), std::max(extent.right, right),
                              std::max(extent.bottom, bottom)}
                     : Extent{left, top, right, bottom};
      inked = true;
    }
    // Blank glyphs move the pen too, by whole rounded advances.
    pen += AdvanceAt(character, em);
  }
  return extent;
}

}  // namespace printsidetest
