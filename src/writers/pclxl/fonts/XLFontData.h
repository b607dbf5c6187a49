#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class GFontSource;

// The bytes of PCL XL font headers and character data the writer downloads: the font
// header of a TrueType or bitmap font (what goes between BeginFontHeader and
// EndFontHeader) and the header of each character. Numbers inside are big-endian.
namespace xlfont {

// The PCL XL symbol set of an encoding; 0 for an encoding without one.
uint16_t SymbolSetFor(int32_t encoding);

// What a TrueType font header declares.
struct TrueTypeHeaderRequest {
  uint16_t symbolSet = 0;
  uint16_t characterCount = 0;
  // The font's own character set and the encoding of the codes it is downloaded with.
  int32_t characterSet = 0;
  int32_t downloadEncoding = 0;
  // The encoding of the text that asked for the font (chooses the vertical exclusions).
  int32_t requestedType = 0;
  bool vertical = false;
  int16_t typoDescender = 0;
};

struct TrueTypeHeader {
  std::vector<uint8_t> bytes;
  // The length of the segment of the font's tables.
  uint32_t tableSegmentLength = 0;
};

// The header of a TrueType font: its tables cvt, fpgm, head, maxp and prep as a font of
// their own, the galley character segment and, for a vertical font, the vertical
// exclusions and rotation.
TrueTypeHeader MakeTrueTypeHeader(GFontSource& font, const TrueTypeHeaderRequest& request);
// The header of a bitmap font at the resolutions.
std::vector<uint8_t> MakeBitmapHeader(uint16_t symbolSet, uint16_t characterCount, uint16_t xResolution,
                                      uint16_t yResolution);

// The character header of a TrueType glyph: class 1, or class 2 with the top side
// bearing for a font with vertical metrics.
struct GlyphMetrics {
  int16_t leftSideBearing = 0;
  uint16_t advance = 0;
  int16_t topSideBearing = 0;
};
std::vector<uint8_t> TrueTypeCharacterHeader(uint32_t glyphBytes, const GlyphMetrics& metrics, uint16_t glyph,
                                             bool withVerticalMetrics);
// The character header of a bitmap glyph.
std::vector<uint8_t> BitmapCharacterHeader(int16_t leftOffset, int16_t topOffset, uint16_t width, uint16_t height);

// The glyphs a composite glyph is made of, in order; none for a simple glyph or data cut
// short.
std::vector<uint16_t> ComponentGlyphs(std::span<const uint8_t> glyph);

// A PCL selection string with its first #HEIGHT, #PITCH and #WIDTH markers replaced by the
// numbers of the character size (in dots at the resolution).
std::string ExpandSelectionMarkers(const std::string& selection, float characterSize, uint16_t yResolution);

}  // namespace xlfont
