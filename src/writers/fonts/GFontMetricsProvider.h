#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/core/MPersistentObject.h"

struct GFontDescriptor;

// Where a text font's widths and glyph data come from. The print-time side of the driver
// supplies the concrete providers (persistable classes of their own, saved with the font)
// and installs the maker that builds one for a new font; without a maker a font has no
// provider. Every call takes the device handle the font holds.
class GFontMetricsProvider : public MPersistentObject {
 public:
  // Builds the provider of a new font from its description and device handle, or none.
  using Maker = std::unique_ptr<GFontMetricsProvider> (*)(const GFontDescriptor& descriptor, int32_t deviceHandle);

  // The widths of the codes first..last into `widths` (one per code); false on failure.
  [[nodiscard]] virtual bool GetWidths(int32_t deviceHandle, uint16_t first, uint16_t last,
                                       std::span<int16_t> widths) = 0;
  [[nodiscard]] virtual bool GetWidth(int32_t deviceHandle, uint16_t code, int16_t& width) = 0;
  // A glyph's data at the font's size value (its size plus its descent), in the two forms
  // the writers ask for; 0 when there is none.
  virtual uint32_t GlyphDataA(int32_t deviceHandle, int16_t sizeValue, uint32_t code, std::vector<uint8_t>& data) = 0;
  virtual uint32_t GlyphDataB(int32_t deviceHandle, int16_t sizeValue, uint32_t code, std::vector<uint8_t>& data) = 0;

  // Installs the maker the fonts use (none: fonts are made without a provider).
  static void InstallMaker(Maker maker);
  [[nodiscard]] static std::unique_ptr<GFontMetricsProvider> Make(const GFontDescriptor& descriptor,
                                                                  int32_t deviceHandle);
};
