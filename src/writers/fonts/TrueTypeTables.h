#pragma once

#include <array>
#include <cstdint>

// The TrueType tables a font-file record addresses, by a fixed index, and the big-endian
// numbers read from font bytes.
namespace ttf {

inline constexpr uint16_t kTableCount = 26;
// Where the maxp table holds the font's glyph count (numGlyphs).
inline constexpr uint32_t kMaxpGlyphCountOffset = 4;

enum TableIndex : uint16_t {
  kCmap = 0,
  kHead = 1,
  kGlyf = 2,
  kLoca = 3,
  kMaxp = 4,
  kMort = 5,
  kName = 6,
  kOS2 = 7,
  kPost = 8,
  kCvt = 9,
  kEdt0 = 10,
  kEdt1 = 11,
  kCryp = 12,
  kFpgm = 13,
  kGdir = 14,
  kHdmx = 15,
  kHhea = 16,
  kHmtx = 17,
  kVhea = 18,
  kVmtx = 19,
  kKern = 20,
  kLTSH = 21,
  kGSUB = 22,
  kPrep = 23,
  kPCLT = 24,
  kUnusedTable = 25,
};

// The tables a font must have to be usable, in the order they are checked.
inline constexpr std::array<uint16_t, 10> kRequiredTables = {kCmap, kGlyf, kHead, kHhea, kHmtx,
                                                             kLoca, kMaxp, kName, kPost, kOS2};
// The tables read ahead when a record is preloaded, in that order.
inline constexpr std::array<uint16_t, 14> kPreloadedTables = {kCmap, kMaxp, kMort, kName, kOS2, kCvt, kHead,
                                                              kFpgm, kHhea, kHmtx, kVhea, kVmtx, kGSUB, kPrep};

// The four tag bytes of a table index as they stand in a font's table directory, packed
// in file order (the first byte lowest); 0 for an index out of range.
[[nodiscard]] uint32_t TableTag(uint16_t index);
// Packs four tag bytes in file order.
[[nodiscard]] constexpr uint32_t PackTag(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

[[nodiscard]] constexpr uint16_t BigEndian16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}
[[nodiscard]] constexpr uint32_t BigEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

}  // namespace ttf
