#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/GlyphRenderer.h"
#include "writers/fonts/sources/FontFileLocation.h"

class GTTFontFile;
class GTTFontFileRecord;

// A font file's face as the concrete text fonts and their metrics providers use it: the
// pooled font-file record through its handle (opened at first use, once a pool is
// installed), glyphs of character codes, advance widths at a size, glyph bitmaps and
// outline records. One face serves several threads.
class TrueTypeFace {
 public:
  explicit TrueTypeFace(FontFileLocation location);
  ~TrueTypeFace();
  TrueTypeFace(const TrueTypeFace&) = delete;
  TrueTypeFace& operator=(const TrueTypeFace&) = delete;

  const FontFileLocation& Location() const { return location_; }
  // The handle on the font's record; null while no pool is installed.
  [[nodiscard]] GTTFontFile* FontFile();

  // The glyph of a code in an encoding (1: the code is the glyph), 0 when none.
  [[nodiscard]] uint16_t GlyphIndex(uint16_t code, int32_t encoding);
  // The advance of a code's glyph at an em of `em` pixels, rounded; false when the code has
  // no glyph or the font no metrics.
  [[nodiscard]] bool Advance(uint16_t code, int32_t encoding, int em, int16_t& width);
  [[nodiscard]] bool Render(uint16_t glyph, int em, plat::GlyphRenderer::Bitmap& out);
  // The glyph's outline record (GlyphOutlineRecord); its length, 0 when it has none.
  uint32_t Outline(uint16_t glyph, std::vector<uint8_t>& record);

 private:
  GTTFontFileRecord* Record();

  const FontFileLocation location_;
  std::mutex opening_;
  std::unique_ptr<GTTFontFile> file_;
  GTTFontFileRecord* record_ = nullptr;
};
