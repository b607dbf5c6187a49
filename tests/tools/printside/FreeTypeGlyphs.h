#pragma once
// The glyph ids FreeType gives for characters of the machine's font files: what a job's
// downloaded fonts must use for the same characters.

#include <cstdint>
#include <string>

namespace printsidetest {

// The font files the sample document's faces come from.
inline constexpr const char* kSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kSerifFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
inline constexpr const char* kSansBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FreeTypeGlyphs {
 public:
  explicit FreeTypeGlyphs(const char* path);
  ~FreeTypeGlyphs();
  FreeTypeGlyphs(const FreeTypeGlyphs&) = delete;
  FreeTypeGlyphs& operator=(const FreeTypeGlyphs&) = delete;

  bool ok() const { return face_ != nullptr; }
  // The glyph of a Unicode character; 0 when the font has none.
  uint16_t GlyphOf(uint32_t character) const;
  // The character's advance in dots for an em of `em` dots, rounded; -1 without a glyph.
  int AdvanceAt(uint32_t character, int em) const;

  // The extent of a text's ink, in dots from its baseline start (y downwards), for an em of
  // `em` dots, the characters set one after the other by their rounded advances; all 0
  // when nothing of it has ink.
  struct Extent {
    double left = 0, top = 0, right = 0, bottom = 0;
  };
  Extent InkExtent(const std::u16string& text, int em) const;

 private:
  void* library_ = nullptr;
  void* face_ = nullptr;
};

}  // namespace printsidetest
