#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/GlyphRenderer.h"
#include "writers/fonts/text/GGlyphImageSource.h"

class GDataBlock;
class GDownloadableFont;
class GTTFontFile;

// What the writers ask of the concrete font behind a text's font proxy, besides its
// description: how it wants to be downloaded, its TrueType tables, metrics and glyphs, and
// its characters as bitmaps and outlines. Concrete text fonts implement it next to
// GDownloadableFont; Of finds it on a font. Its glyph images are its character bitmaps,
// so that a scaled font draws any source at another size.
class GFontSource : public GGlyphImageSource {
 public:
  // The flag byte: a bitmap download and a search of the printer-resident fonts, or a
  // TrueType download.
  static constexpr uint8_t kBitmapDownload = 1;
  static constexpr uint8_t kTrueTypeDownload = 2;

  // Rows top to bottom, each padded to 32 bits; offsets from the origin on the baseline
  // (y upwards) to the top-left pixel, width in bits, height in rows, advance in pixels.
  using GlyphBitmap = plat::GlyphRenderer::Bitmap;

  ~GFontSource() override = default;

  // The source of a font, or null for a font that is none.
  [[nodiscard]] static GFontSource* Of(GDownloadableFont* font);

  [[nodiscard]] virtual uint8_t DownloadFlags() = 0;
  // The font's TrueType font-file handle, through which its tables are read; null when it
  // has none.
  [[nodiscard]] virtual GTTFontFile* FontFile() = 0;
  // The length of a table by its index (ttf::TableIndex), 0 when the font has none.
  [[nodiscard]] virtual uint32_t TableLength(uint16_t index) = 0;
  // 1 and the value, or 0.
  virtual int32_t GetNumGlyphs(uint16_t& count) = 0;
  virtual int32_t GetTypoDescender(int16_t& descender) = 0;
  virtual int32_t GetHMetrics(uint16_t glyph, uint16_t& advance, int16_t& sideBearing) = 0;
  virtual int32_t GetVMetrics(uint16_t glyph, uint16_t& advance, int16_t& sideBearing) = 0;
  // The glyph of a character code in an encoding (1: the code is the glyph), 0 when none.
  [[nodiscard]] virtual uint16_t GlyphIndex(uint16_t code, int32_t encoding) = 0;
  // The glyph's TrueType data: its length and bytes (a view of the cached bytes), or 0.
  virtual uint32_t GlyphData(uint16_t glyph, std::unique_ptr<GDataBlock>& out) = 0;
  // A character of the font's encoding rendered at the font's size: true with the bitmap
  // (rows.size() bytes; none for a blank character), false when it cannot be rendered.
  [[nodiscard]] virtual bool CharacterBitmap(uint16_t code, GlyphBitmap& out) = 0;
  // The character bitmap of the code as a glyph image; the argument is not used.
  uint32_t GlyphImage(uint16_t code, int32_t argument, GGlyphBox& box, std::vector<uint8_t>& image) final;
  // The outline record of a glyph (GlyphOutlineRecord's layout); its byte length, 0 when
  // the glyph has no outline.
  virtual uint32_t GlyphOutline(uint16_t glyph, std::vector<uint8_t>& record) = 0;
};
