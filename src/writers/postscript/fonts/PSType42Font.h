#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// What a Type 42 font block is made of, read from a TrueType font's tables: the glyph of
// each of the block's 256 codes with its place in `glyf`, `glyf` cut into pieces that fit
// PostScript strings, and the sfnt of the other tables (table directory first). Every read
// is checked against the table bytes; a font that cannot be laid out gives nothing.
namespace psfont {

using Bytes = std::vector<uint8_t>;
// The bytes of a table by its index (ttf::TableIndex), empty when the font has none.
using TableReader = std::function<Bytes(uint16_t index)>;

// Windows Latin (code page 1252) to Unicode for codes 32 to 255; 0 for control codes and
// unassigned codes. The bitmap table also gives 0 for the no-break space.
[[nodiscard]] uint16_t Latin1252ToUnicode(uint8_t code);
[[nodiscard]] uint16_t Latin1252ToUnicodeForBitmaps(uint8_t code);

struct Type42Glyph {
  uint16_t code = 0;  // 0: no glyph
  uint16_t glyph = 0;
  uint32_t offset = 0;  // into glyf
  uint32_t length = 0;
};

struct Type42Piece {
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t Length() const { return end - start; }
};

struct Type42Layout {
  static constexpr uint32_t kMostPieceBytes = 65535;
  static constexpr size_t kMostPieces = 256;

  std::array<Type42Glyph, 256> glyphs{};
  std::vector<Type42Piece> pieces;
  bool longLoca = false;
  std::vector<uint32_t> offsets;  // loca, one more than the glyphs

  // The glyph's extent in glyf, nothing for a glyph the font does not have.
  [[nodiscard]] std::optional<Type42Piece> GlyphExtent(uint16_t glyph) const;
  // The index (from 0) of the first piece that holds the extent, nothing when none does.
  [[nodiscard]] std::optional<size_t> PieceOf(const Type42Piece& extent) const;
  // Entry of a code of the block (by code) or of a glyph (by glyph index); null when none.
  [[nodiscard]] const Type42Glyph* ByCode(uint16_t code) const;
  [[nodiscard]] const Type42Glyph* ByGlyph(uint16_t glyph) const;
};

// Converts a code of the font's encoding to Unicode (0 when it has none).
using CodeConverter = std::function<uint16_t(uint16_t code)>;

// The layout of block `block`: block 0 holds codes 32 to 255, block b codes 256b to
// 256b + 255. With all glyphs the codes of block 0 are code page 1252 characters;
// otherwise a code is converted to Unicode first (null converter: used as it is). Nothing
// without loca, cmap and a platform 3/1 or 1/0 subtable, or with a loca that runs
// backwards, past glyf (glyfLength bytes) or into more than 256 pieces or a glyph longer than a piece.
[[nodiscard]] std::optional<Type42Layout> BuildType42Layout(const TableReader& tables, int32_t block, bool allGlyphs,
                                                             uint32_t glyfLength, const CodeConverter& toUnicode);

// The start of the font's sfnt: the offset table and the directory of the tables present
// among cvt, fpgm, head, hhea, hmtx, maxp, prep, loca, vmtx and vhea, then always glyf,
// followed by their data (each on a 4-byte boundary), all but glyf's. glyfLength is the
// length the directory gives glyf, glyfPadded its length rounded up to 4 bytes.
struct Type42Sfnt {
  Bytes head;
  uint32_t glyfLength = 0;
  uint32_t glyfPadded = 0;
  uint16_t tableCount = 0;
};
[[nodiscard]] Type42Sfnt BuildType42Sfnt(const TableReader& tables);

// The glyphs a composite glyph's component records name (none for a simple glyph; a
// damaged record ends the list).
[[nodiscard]] std::vector<uint16_t> ComponentGlyphs(std::span<const uint8_t> glyph);

// The data of a glyph by its index, empty when it has none.
using GlyphReader = std::function<Bytes(uint16_t glyph)>;
// Components nest no deeper than this below the glyph itself.
inline constexpr size_t kMostComponentDepth = 16;
// The glyph and every component it is built from, each once, the glyph first; nothing
// for a glyph that refers to itself (directly or through its components) or nests its
// components deeper than kMostComponentDepth.
[[nodiscard]] std::optional<std::vector<uint16_t>> GlyphWithComponents(uint16_t glyph, const GlyphReader& read);

}  // namespace psfont
