#pragma once

#include <cstdint>
#include <vector>

// Where a glyph image sits relative to its origin, and its size in pixels.
struct GGlyphBox {
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;

  bool operator==(const GGlyphBox&) const = default;
};

// A font that renders glyph images: one bit a pixel, most significant bit first, rows
// padded to 32 bits. The concrete fonts of the print-time side offer it beside their font
// class; a scaled font asks the font behind its proxy for it.
class GGlyphImageSource {
 public:
  virtual ~GGlyphImageSource() = default;
  // Fills the box and the image of the code's glyph; answers the image's size in bytes,
  // 0 when there is no glyph.
  virtual uint32_t GlyphImage(uint16_t code, int32_t argument, GGlyphBox& box, std::vector<uint8_t>& image) = 0;
};
