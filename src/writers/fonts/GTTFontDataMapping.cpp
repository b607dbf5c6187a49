// Which glyph of a font-file record prints a character code: the cmap subtable that suits
// the text's encoding, the code brought into that subtable's code space, the lookup, and
// the vertical form for vertical writing.

#include "pipeline/services/Services.h"
#include "pipeline/services/SystemVersionSource.h"
#include "writers/fonts/GTTFontData.h"
#include "writers/fonts/TrueTypeTables.h"

namespace {

constexpr int32_t kSymbolEncoding = 3;
constexpr int32_t kUnicodeEncoding = 16;
constexpr uint32_t kOS2FirstCharOffset = 64;
constexpr uint32_t kOS2LastCharOffset = 66;
constexpr uint16_t kSymbolArea = 0xF000;

// The text encoding of a far-east subtable's code page, 0 for an encoding id without one.
int32_t CodePageEncodingOf(uint16_t encodingId) {
  switch (encodingId) {
    case 2: return 17;  // Shift-JIS
    case 3: return 18;  // GB2312
    case 4: return 23;  // Big5
    case 5: return 21;  // Unified Hangul
    case 6: return 22;  // Johab
    default: return 0;
  }
}

// Whether the operating system's major version is 4 or lower (an unknown system counts).
bool RunsOnVersion4OrLower() {
  const pipeline::SystemVersionSource* source = pipeline::Services::InstalledSystemVersionSource();
  const uint32_t versionWord = source == nullptr ? 0 : source->Query().versionWord;
  return (versionWord >> 16) <= 4;
}

}  // namespace

ttf::CmapChoice GTTFontData::FindCmapSubtable(ttf::TableBytes cmap, int32_t encoding) {
  return ttf::FindCmapSubtable(cmap, encoding);
}

bool GTTFontData::ConvertToUnicode(uint16_t, int32_t, uint16_t&) { return false; }

bool GTTFontData::ConvertFromUnicode(uint16_t, int32_t, uint16_t&) { return false; }

uint16_t GTTFontData::MapCharToGlyph(Context context, int32_t vertical, uint16_t code, int32_t encoding) {
  if (encoding == kGlyphIndexEncoding) {
    std::unique_ptr<GDataBlock> maxp;
    if (GetTable(context, ttf::kMaxp, 1, maxp) < ttf::kMaxpGlyphCountOffset + 2 || maxp == nullptr) return code;
    if (code < ttf::BigEndian16(maxp->Data() + ttf::kMaxpGlyphCountOffset)) return code;
  }
  std::unique_ptr<GDataBlock> os2;
  std::unique_ptr<GDataBlock> cmap;
  const uint32_t os2Size = GetTable(context, ttf::kOS2, 1, os2);
  const uint32_t cmapSize = GetTable(context, ttf::kCmap, 1, cmap);
  if (os2Size < kOS2LastCharOffset + 2 || cmapSize == 0 || os2 == nullptr || cmap == nullptr) return 0;
  const ttf::TableBytes cmapBytes(cmap->Data(), cmapSize);
  const ttf::CmapChoice choice = FindCmapSubtable(cmapBytes, encoding);
  if (choice.found == 0) return 0;
  const std::optional<uint16_t> adjusted = CodeForSubtable(choice, {os2->Data(), os2Size}, code, encoding);
  if (!adjusted) return 0;
  uint16_t glyph = 0;
  if (choice.format == 4) glyph = ttf::CmapFormat4Lookup(cmapBytes, choice.offset, *adjusted);
  if (choice.format == 2) glyph = ttf::CmapFormat2Lookup(cmapBytes, choice.offset, *adjusted);
  return vertical != 0 ? VerticalForm(context, glyph) : glyph;
}

// A code that cannot be converted to Unicode is looked up as it is.
std::optional<uint16_t> GTTFontData::CodeForSubtable(const ttf::CmapChoice& choice, ttf::TableBytes os2,
                                                     uint16_t code, int32_t encoding) {
  const uint16_t high = ttf::BigEndian16(os2.data() + kOS2FirstCharOffset) & kSymbolArea;
  const uint16_t lastChar = ttf::BigEndian16(os2.data() + kOS2LastCharOffset);
  auto toUnicode = [&] {
    uint16_t unicode = 0;
    return ConvertToUnicode(code, encoding, unicode) ? unicode : code;
  };
  switch (choice.encodingId) {
    case 0:  // symbol
      if (high != 0) return code < 0x100 ? static_cast<uint16_t>(code | high) : code;
      if (lastChar < 0x100 || encoding == kUnicodeEncoding) return code;
      if (encoding == kSymbolEncoding && RunsOnVersion4OrLower()) return code;
      return toUnicode();
    case 1:  // Unicode
      if (encoding == kUnicodeEncoding || encoding == kSymbolEncoding) return code;
      if (high == kSymbolArea) return code < 0x100 ? static_cast<uint16_t>(code | kSymbolArea) : code;
      return toUnicode();
    default: {
      if (encoding != kUnicodeEncoding) return code;
      const int32_t codePage = CodePageEncodingOf(choice.encodingId);
      uint16_t converted = 0;
      if (codePage == 0 || !ConvertFromUnicode(code, codePage, converted)) return std::nullopt;
      return converted;
    }
  }
}

// mort first; GSUB only for a font without mort.
uint16_t GTTFontData::VerticalForm(Context context, uint16_t glyph) {
  std::unique_ptr<GDataBlock> table;
  if (const uint32_t size = GetTable(context, ttf::kMort, 1, table); size != 0 && table != nullptr) {
    return ttf::MortVerticalGlyph({table->Data(), size}, glyph);
  }
  if (const uint32_t size = GetTable(context, ttf::kGSUB, 1, table); size != 0 && table != nullptr) {
    return ttf::GsubVerticalGlyph({table->Data(), size}, glyph);
  }
  return glyph;
}
