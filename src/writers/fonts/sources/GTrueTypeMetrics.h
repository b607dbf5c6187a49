#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/core/Persistable.h"
#include "writers/fonts/GFontMetricsProvider.h"
#include "writers/fonts/sources/FontFileLocation.h"

class TrueTypeFace;

// The metrics provider of a text font drawn from a font file: advance widths of character
// codes at the font's size (its em in dots), from the font's horizontal metrics; glyph data
// A is a code's glyph image at the size asked (the font-file record's image layout), glyph
// data B its outline record. Saved, it is its font file's location, size and encoding, so a
// restored provider reopens the same font. The device handle is not needed.
class GTrueTypeMetrics : public Persistable<GTrueTypeMetrics, GFontMetricsProvider> {
 public:
  static constexpr uint16_t kClassId = 1292;
  static constexpr uint32_t kVersion = 1;

  GTrueTypeMetrics();
  GTrueTypeMetrics(FontFileLocation location, int16_t em, int32_t encoding);
  GTrueTypeMetrics(const GTrueTypeMetrics& other);
  GTrueTypeMetrics& operator=(const GTrueTypeMetrics&) = delete;
  ~GTrueTypeMetrics() override;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  [[nodiscard]] bool GetWidths(int32_t deviceHandle, uint16_t first, uint16_t last, std::span<int16_t> widths) override;
  [[nodiscard]] bool GetWidth(int32_t deviceHandle, uint16_t code, int16_t& width) override;
  uint32_t GlyphDataA(int32_t deviceHandle, int16_t sizeValue, uint32_t code, std::vector<uint8_t>& data) override;
  uint32_t GlyphDataB(int32_t deviceHandle, int16_t sizeValue, uint32_t code, std::vector<uint8_t>& data) override;

  const FontFileLocation& Location() const { return location_; }

 private:
  friend class PersistablePart<GTrueTypeMetrics, GFontMetricsProvider>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  FontFileLocation location_;
  int16_t em_ = 0;
  int32_t encoding_ = 0;
  // Never null.
  std::unique_ptr<TrueTypeFace> face_;
};

extern template class PersistablePart<GTrueTypeMetrics, GFontMetricsProvider>;
