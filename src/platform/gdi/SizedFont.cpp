/*
 * Wraps a FreeType face set to one pixel size, measures characters and plots them as one-bit
 * images. The constructor sets the size that every later glyph load depends on and works out the
 * metrics once from the font's design units. Advance and Draw share the face's single glyph slot
 * and its transform, so each sets the transform before loading, and one object must not be used by
 * two threads at once.
 */
#include "platform/gdi/SizedFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plat {

namespace {

// Rounds up, so a fraction of a pixel still gets a whole one: 1854 units at em 16 with 2048 units
// per em are 14.5 and give 15. A face without design units gives 0.
int ScaleUnits(long units, int em, int unitsPerEm) {
  if (unitsPerEm <= 0) return 0;
  return static_cast<int>(std::ceil(static_cast<double>(units) * em / unitsPerEm));
}

SizedFont::Metrics MetricsOf(FT_Face face, int em) {
  SizedFont::Metrics m;
  const int upem = face->units_per_EM;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const long ascent = os2 != nullptr ? os2->usWinAscent : face->ascender;
  // FreeType's descender is negative below the baseline, while the OS/2 value is positive, so the
  // fallback is negated.
  const long descent = os2 != nullptr ? os2->usWinDescent : -face->descender;
  m.ascent = ScaleUnits(ascent, em, upem);
  m.descent = ScaleUnits(descent, em, upem);
  // The part of the cell that exceeds the em; a cell smaller than the em counts as none.
  m.internalLeading = std::max(0, m.ascent + m.descent - em);
  const long lineSpacing = face->height;
  m.externalLeading = std::max(0, ScaleUnits(lineSpacing - ascent - descent, em, upem));
  m.aveCharWidth = os2 != nullptr && os2->xAvgCharWidth > 0 ? ScaleUnits(os2->xAvgCharWidth, em, upem)
                                                            : em / 2;
  m.maxCharWidth = ScaleUnits(face->max_advance_width, em, upem);
  return m;
}

// Treats a positive `emWidth` as the wanted average character width and scales it up to a whole
// em: 8 pixels with an average of 1024 in 2048 units give 16. Without a usable average it is taken
// as the em width itself.
int EmWidthPixels(FT_Face face, int emHeight, int emWidth) {
  if (emWidth <= 0) return emHeight;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 == nullptr || os2->xAvgCharWidth <= 0) return emWidth;
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(emWidth) * face->units_per_EM /
                                                  os2->xAvgCharWidth)));
}

}  // namespace

SizedFont::SizedFont(FT_Face face, int emHeight, int emWidth) : face_(face), emHeight_(emHeight) {
  FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(EmWidthPixels(face_, emHeight, emWidth)),
                     static_cast<FT_UInt>(emHeight));
  metrics_ = MetricsOf(face_, emHeight);
}

SizedFont::~SizedFont() { FT_Done_Face(face_); }

int SizedFont::Advance(char32_t character) {
  // A turned Draw leaves its matrix on the face, and FreeType applies it to the advance too, so it
  // is cleared here.
  FT_Set_Transform(face_, nullptr, nullptr);
  if (FT_Load_Char(face_, character, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return 0;
  // Advances are in 64ths of a pixel; adding 32 rounds to the nearest: 608 is 9.5 pixels and gives
  // 10.
  return static_cast<int>((face_->glyph->advance.x + 32) >> 6);
}

std::pair<double, double> SizedFont::Draw(char32_t character, double x, double y, int tenthsOfDegree,
                                          const PixelSink& sink) {
  const double angle = tenthsOfDegree * std::numbers::pi / 1800.0;
  // A counter-clockwise rotation in 16.16 fixed point, for FreeType's coordinates, where y grows
  // upwards.
  FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(std::cos(angle) * 0x10000)),
                   static_cast<FT_Fixed>(std::lround(-std::sin(angle) * 0x10000)),
                   static_cast<FT_Fixed>(std::lround(std::sin(angle) * 0x10000)),
                   static_cast<FT_Fixed>(std::lround(std::cos(angle) * 0x10000))};
  FT_Set_Transform(face_, tenthsOfDegree == 0 ? nullptr : &matrix, nullptr);
  // A character that cannot be loaded draws nothing and does not move the pen.
  if (FT_Load_Char(face_, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return {0.0, 0.0};
  const FT_GlyphSlot glyph = face_->glyph;
  const FT_Bitmap& bitmap = glyph->bitmap;
  const int left = static_cast<int>(std::lround(x)) + glyph->bitmap_left;
  // bitmap_top counts upwards from the baseline, device rows downwards, hence the subtraction.
  const int top = static_cast<int>(std::lround(y)) - glyph->bitmap_top;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      // In one-bit rows the leftmost pixel is the highest bit: column 10 is bit 0x20 of byte 1.
      const bool inked = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                             ? (line[column / 8] & (0x80 >> (column % 8))) != 0
                             : line[column] >= 128;
      if (inked) sink(left + static_cast<int>(column), top + static_cast<int>(row));
    }
  }
  // Level text rounds as Advance does; turned text keeps the fractions, with y negated for device
  // coordinates.
  if (tenthsOfDegree == 0) return {static_cast<double>((glyph->advance.x + 32) >> 6), 0.0};
  return {glyph->advance.x / 64.0, -glyph->advance.y / 64.0};
}

}  // namespace plat
