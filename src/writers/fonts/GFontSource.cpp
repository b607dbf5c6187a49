/*
 * Finds a font's source interface by dynamic cast and turns its character bitmaps into glyph
 * images.
 */
#include "writers/fonts/GFontSource.h"

#include <utility>

#include "writers/fonts/GDownloadableFont.h"

GFontSource* GFontSource::Of(GDownloadableFont* font) { return dynamic_cast<GFontSource*>(font); }

uint32_t GFontSource::GlyphImage(uint16_t code, int32_t, GGlyphBox& box, std::vector<uint8_t>& image) {
  GlyphBitmap bitmap;
  // Reset first, so a failed or blank character returns 0 with an empty box and no bytes.
  box = GGlyphBox();
  image.clear();
  if (!CharacterBitmap(code, bitmap) || bitmap.width <= 0 || bitmap.height <= 0) return 0;
  box = GGlyphBox{bitmap.xOffset, bitmap.yOffset, bitmap.width, bitmap.height};
  image = std::move(bitmap.rows);
  return static_cast<uint32_t>(image.size());
}
