#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/core/Persistable.h"
#include "writers/fonts/GDownloadableFont.h"
#include "writers/fonts/GFontSource.h"
#include "writers/fonts/sources/FontFileLocation.h"

class TrueTypeFace;

// A text font of a job drawn from a font file of the machine: the file its description
// names (FontFileLocation::Of), read through the pooled font-file record. A font whose file
// has every table a TrueType download needs asks the writers for one; any other font (a
// file with other outlines, or one that cannot be read) for a bitmap download and a search
// of the printer's own fonts. Characters are rendered at the font's size (its size in dots
// as the em) in the font's encoding (its glyph selector).
//
// Saved, the font is its description and its file's location; a restored font opens the
// file's record again through the pool, where a record restored from the job's font spool
// file waits under the same key.
class GTrueTypeFont : public Persistable<GTrueTypeFont, GDownloadableFont>, public GFontSource {
 public:
  static constexpr uint16_t kClassId = 1291;
  static constexpr uint32_t kVersion = 1;

  GTrueTypeFont();
  GTrueTypeFont(const GFontDescriptor& descriptor, const GFontPlacement& placement, int32_t deviceHandle);
  GTrueTypeFont(const GTrueTypeFont& other);
  GTrueTypeFont& operator=(const GTrueTypeFont&) = delete;
  ~GTrueTypeFont() override;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  const FontFileLocation& Location() const { return location_; }

  // Puts the character's glyph (with the components of a composite one) into the record's
  // cache, so that the job's font spool file carries it: 1, or 0 for a character the font
  // has no glyph for.
  int32_t DownloadCharacter(uint32_t code, int32_t glyphSelector) override;
  // Reads the font's usual tables and first glyph ahead: 1, or 0 without a font file.
  int32_t Download(int32_t mode, int32_t request) override;
  // Adds the text's characters to those used; a new character raises the revision, so the
  // next font spool file carries the change. 1.
  int32_t RegisterText(std::span<const uint16_t> text, int32_t mode) override;

  uint8_t DownloadFlags() override;
  GTTFontFile* FontFile() override;
  uint32_t TableLength(uint16_t index) override;
  int32_t GetNumGlyphs(uint16_t& count) override;
  int32_t GetTypoDescender(int16_t& descender) override;
  int32_t GetHMetrics(uint16_t glyph, uint16_t& advance, int16_t& sideBearing) override;
  int32_t GetVMetrics(uint16_t glyph, uint16_t& advance, int16_t& sideBearing) override;
  uint16_t GlyphIndex(uint16_t code, int32_t encoding) override;
  uint32_t GlyphData(uint16_t glyph, std::unique_ptr<GDataBlock>& out) override;
  bool CharacterBitmap(uint16_t code, GlyphBitmap& out) override;
  uint32_t GlyphOutline(uint16_t glyph, std::vector<uint8_t>& record) override;

 private:
  friend class PersistablePart<GTrueTypeFont, GDownloadableFont>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  FontFileLocation location_;
  // Never null.
  std::unique_ptr<TrueTypeFace> face_;
};

extern template class PersistablePart<GTrueTypeFont, GDownloadableFont>;
