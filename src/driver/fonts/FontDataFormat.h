#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "writers/GDeviceFontDescription.h"

namespace driver {

// One font listed in a font-data file: its 28-byte entry header with the symbol sets that
// follow it, and its name and selection data.
struct FontDataEntry {
  static constexpr uint32_t kMaxSymbolSets = 16;

  uint16_t weight = 0;
  uint16_t italic = 0;
  // Bit 0 fixed pitch, bit 2 TrueType, high nibble the family.
  uint8_t pitchAndFamily = 0;
  // Bit 7 hidden, bits 0-6 the font format.
  uint8_t formatAndHidden = 0;
  uint16_t fontValue = 0;
  // The symbol sets as the file codes them.
  std::vector<uint16_t> symbolSets;
  std::string name;
  std::string data;

  bool IsHidden() const { return (formatAndHidden & 0x80) != 0; }
  bool IsTrueType() const { return (pitchAndFamily & 0x04) != 0; }
};

// The font-data file that describes the fonts of one font set on the printer's storage
// (little-endian): a header with the number of bytes to load (offset 4), a stamp (8), an
// entry count (28) and one absolute entry offset per entry (from 32); each entry a 28-byte
// header, its further symbol sets, and its NUL-terminated name and data at offsets from
// the entry's start. Files come from outside: every offset and length is checked against
// the bytes present, and the first that is out of range ends the list.
class FontDataFormat {
 public:
  static constexpr size_t kHeaderBytes = 36;
  static constexpr size_t kEntryHeaderBytes = 28;

  // The number of bytes the header says to load; 0 for bytes too short to hold it.
  [[nodiscard]] static uint32_t LoadedLength(std::span<const uint8_t> file);
  // The file's stamp, which becomes the tag of the font list made from it; 0 when absent.
  [[nodiscard]] static uint32_t Stamp(std::span<const uint8_t> file);
  // Every entry with at least one symbol set, hidden ones included, in the file's order,
  // up to the first that cannot be read whole. An entry that declares more symbol sets
  // than a font can carry is not a font and is left out.
  [[nodiscard]] static std::vector<FontDataEntry> ReadEntries(std::span<const uint8_t> file);

  // The font list that receives the fonts of a set; 0 for a number outside 0-9.
  [[nodiscard]] static int32_t FontListIdOf(int set);
  // The storage place given to a set's fonts: 1 ROM, 2 disk, 3 flash, 4 DIMM (7 for a
  // TrueType font on a DIMM); 0 for a number outside 0-9.
  [[nodiscard]] static int32_t StorageCodeOf(int set, const FontDataEntry& entry);
  // The system's encoding code for a symbol set as the file codes it; 0 when unknown.
  [[nodiscard]] static int32_t EncodingOf(uint16_t fileCode);
  // The description of an entry's font on a set.
  [[nodiscard]] static GDeviceFontDescription Describe(const FontDataEntry& entry, int set);
  // The entry's name as font lists show it: " -Bd" appended for a weight of 700 or more,
  // then " -It" for an italic font.
  [[nodiscard]] static std::string StyledName(const FontDataEntry& entry);
};

}  // namespace driver
