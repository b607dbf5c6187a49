#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "model/core/PersistablePart.h"
#include "platform/gdi/GlyphRenderer.h"
#include "writers/fonts/GTTFontData.h"
#include "writers/fonts/sources/FontFileLocation.h"

namespace plat {
class FontFileReader;
}

// The font-file record of a TrueType font file of the machine (a face of a collection
// included). Tables are found through the face's table directory, every entry checked
// against the file's size (an entry that runs past the end names no table), and read with
// bounded reads of the file: a table whole or a byte range of it, a range that ends past
// the table failing. Glyph images are rendered with the font's own rasteriser at the size
// of the font they are asked for.
//
// The file is opened at the first read, so a record restored from a spool file reopens its
// font only for what its caches cannot answer; a file that cannot be opened (or a damaged
// one) has no tables, and every read fails cleanly. The context value is not used: the
// record knows its file.
//
// Glyph image layout (little-endian): x offset, y offset, width in bits, height in rows and
// advance (signed 16-bit each), then the rows top to bottom, each padded to 32 bits.
class GTTFontFileRecord : public PersistablePart<GTTFontFileRecord, GTTFontData> {
 public:
  static constexpr uint16_t kClassId = 1290;
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kImageHeaderBytes = 10;

  // An unlocated record, for the restore.
  GTTFontFileRecord();
  GTTFontFileRecord(uint32_t key, FontFileLocation location);
  ~GTTFontFileRecord() override;

  [[nodiscard]] MPersistentObject* CreateSameKind() const override;
  // A record of the same key and location, without caches.
  [[nodiscard]] MPersistentObject* CreateCopy() const override;
  uint16_t ClassId() const override { return kClassId; }
  uint32_t StoredSize() const override;
  // Equivalent records read the same font.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  const FontFileLocation& Location() const { return location_; }

  int32_t ReservedOperation1(uint32_t, uint32_t, uint32_t, uint32_t) override { return 0; }
  int32_t ReservedOperation2(uint32_t, uint32_t, uint32_t, uint32_t) override { return 0; }
  uint32_t ReadTable(Context context, uint32_t tag, std::unique_ptr<GDataBlock>& out, uint32_t length) override;
  uint32_t ReadTablePart(Context context, uint32_t tag, uint32_t offset, uint8_t* destination,
                         uint32_t length) override;
  uint32_t TableLength(Context context, uint32_t tag) override;
  int32_t IsCachingAllowed() override { return 1; }
  // The glyph (glyph-index and Unicode-like encodings 1 and 16 to 23) or the code's glyph
  // rendered at the font's size (its size in dots as the em); 0 without a font or glyph.
  int32_t ProduceGlyph(Context context, int32_t store, uint32_t glyphOrCode, uint32_t characterCode,
                       std::unique_ptr<GDataBlock>& out, uint32_t reserved, int32_t encoding,
                       const GFontDescriptor* font) override;
  int32_t ReservedGlyphOperation(Context, uint32_t, uint16_t, uint32_t, const GFontDescriptor*) override { return 0; }
  // Codes of the far-east encodings (17 to 23) through their code pages; other encodings
  // are not converted.
  [[nodiscard]] bool ConvertToUnicode(uint16_t code, int32_t encoding, uint16_t& unicode) override;
  [[nodiscard]] bool ConvertFromUnicode(uint16_t unicode, int32_t encoding, uint16_t& code) override;

  // The glyph rendered with an em of emHeight by emWidth pixels (0: as high); false when the
  // font cannot be opened or has no such glyph.
  [[nodiscard]] bool RenderGlyph(uint16_t glyph, int emHeight, int emWidth, plat::GlyphRenderer::Bitmap& out);
  // The glyph's outline in design units; false when the font has none for it.
  [[nodiscard]] bool OutlineGlyph(uint16_t glyph, plat::GlyphRenderer::OutlineMetrics& metrics,
                                  plat::GlyphRenderer::OutlineSink& sink);

 private:
  friend class PersistablePart<GTTFontFileRecord, GTTFontData>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  struct Table {
    uint32_t offset;
    uint32_t length;
  };
  // Opens the file and reads its directory once; the table of a tag, or null.
  const Table* Find(uint32_t tag);
  void ReadDirectory();
  plat::GlyphRenderer* Renderer();

  FontFileLocation location_;
  std::mutex opening_;
  bool opened_ = false;
  std::unique_ptr<plat::FontFileReader> file_;
  std::map<uint32_t, Table> tables_;
  bool rendererOpened_ = false;
  std::unique_ptr<plat::GlyphRenderer> renderer_;
};

extern template class PersistablePart<GTTFontFileRecord, GTTFontData>;
