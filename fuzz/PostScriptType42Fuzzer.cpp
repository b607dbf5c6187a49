// Arbitrary bytes as a TrueType file laid out for the PostScript writer's Type 42 fonts:
// the sfnt of its tables, the glyphs of a block's codes (blocks 0 and 1, with and without
// all glyphs), glyf's pieces and the components of the block's composite glyphs, nested
// and looping ones included. Every
// piece fits a PostScript string, every glyph lies inside one piece and inside glyf.

#include <cstdint>
#include <memory>

#include "FontSeeds.h"
#include "FuzzSupport.h"
#include "MemoryFontRecord.h"
#include "model/values/GDataBlock.h"
#include "writers/fonts/TrueTypeTables.h"
#include "writers/postscript/fonts/PSType42Font.h"

namespace {

void CheckType42Layout(const psfont::Type42Layout& layout, uint32_t glyfLength, const psfont::Bytes& glyf) {
  if (layout.pieces.empty() || layout.pieces.size() > psfont::Type42Layout::kMostPieces) {
    fuzz::Report("a layout without pieces or with too many");
  }
  for (const psfont::Type42Piece& piece : layout.pieces) {
    if (piece.end < piece.start || piece.Length() > psfont::Type42Layout::kMostPieceBytes || piece.end > glyfLength) {
      fuzz::Report("a piece that does not fit a string or glyf");
    }
  }
  for (const psfont::Type42Glyph& entry : layout.glyphs) {
    if (entry.glyph == 0) continue;
    const psfont::Type42Piece extent{entry.offset, entry.offset + entry.length};
    if (extent.end > glyfLength || !layout.PieceOf(extent)) fuzz::Report("a glyph outside glyf or its pieces");
    (void)psfont::ComponentGlyphs(std::span<const uint8_t>(glyf.data() + entry.offset, entry.length));
    const auto glyphs = psfont::GlyphWithComponents(entry.glyph, [&layout, &glyf](uint16_t glyph) {
      const auto extent = layout.GlyphExtent(glyph);
      if (!extent || extent->end > glyf.size()) return psfont::Bytes();
      return psfont::Bytes(glyf.begin() + extent->start, glyf.begin() + extent->end);
    });
    if (glyphs && (glyphs->empty() || glyphs->front() != entry.glyph)) fuzz::Report("a glyph that is not first");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::TreatSlowInputsAsFindings(argc, argv);
  return fuzz::Initialize([] {
    for (const auto& font : fuzz::SeedFonts()) fuzz::WriteSeed(font);
  });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFontRecord record(1, std::vector<uint8_t>(data, data + size));
  const psfont::TableReader tables = [&record](uint16_t index) {
    const uint32_t tag = ttf::TableTag(index);
    const uint32_t length = record.TableLength(0, tag);
    std::unique_ptr<GDataBlock> block;
    if (length == 0 || record.ReadTable(0, tag, block, length) == 0 || block == nullptr) return psfont::Bytes();
    return psfont::Bytes(block->Data(), block->Data() + std::min<size_t>(length, block->Size()));
  };
  const psfont::Bytes glyf = tables(ttf::kGlyf);
  const auto glyfLength = static_cast<uint32_t>(glyf.size());
  const psfont::Type42Sfnt sfnt = psfont::BuildType42Sfnt(tables);
  if (sfnt.head.size() % 4 != 0 || sfnt.glyfLength != glyfLength) fuzz::Report("an sfnt out of shape");
  for (int32_t block : {0, 1}) {
    for (bool allGlyphs : {true, false}) {
      const auto layout = psfont::BuildType42Layout(tables, block, allGlyphs, glyfLength,
                                                    [](uint16_t code) { return static_cast<uint16_t>(code ^ 0x20); });
      if (layout) CheckType42Layout(*layout, glyfLength, glyf);
    }
  }
  return 0;
}
