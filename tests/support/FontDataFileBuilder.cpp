/*
 * Lays out a font-data file in memory, low byte first whatever the host's byte order.
 * BuildFontDataFile reserves a header with an offset slot for each font; AppendEntry then grows
 * the vector by one entry and answers where it begins, which goes into that font's slot. The total
 * length is written last, once the size is final.
 */
#include "support/FontDataFileBuilder.h"

#include <algorithm>
#include <cstddef>

namespace test {
namespace {

void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  PutU16(out, at, static_cast<uint16_t>(value));
  PutU16(out, at + 2, static_cast<uint16_t>(value >> 16));
}

// Appends the entry and answers its offset.
size_t AppendEntry(std::vector<uint8_t>& out, const FontDataFont& font) {
  const size_t start = out.size();
  const size_t extraSets = font.symbolSets.empty() ? 0 : font.symbolSets.size() - 1;
  // The 28 bytes already hold the first symbol set, at 26, so only the further ones push the name
  // back: three sets put it at 28 + 2 * 2 = 32.
  const size_t nameOffset = 28 + extraSets * 2;
  const size_t dataOffset = nameOffset + font.name.size() + 1;
  // The zero fill supplies the terminators of name and data, which the lengths stored at 4 and 10
  // count.
  out.resize(start + dataOffset + font.data.size() + 1, 0);
  PutU16(out, start + 4, static_cast<uint16_t>(font.name.size() + 1));
  PutU32(out, start + 6, static_cast<uint32_t>(nameOffset));
  PutU16(out, start + 10, static_cast<uint16_t>(font.data.size() + 1));
  PutU32(out, start + 12, static_cast<uint32_t>(dataOffset));
  PutU16(out, start + 16, font.weight);
  PutU16(out, start + 18, font.italic);
  out[start + 20] = font.pitchAndFamily;
  out[start + 21] = font.formatAndHidden;
  PutU16(out, start + 22, font.fontValue);
  PutU16(out, start + 24, static_cast<uint16_t>(font.symbolSets.size()));
  for (size_t i = 0; i < font.symbolSets.size(); ++i) PutU16(out, start + 26 + i * 2, font.symbolSets[i]);
  std::copy(font.name.begin(), font.name.end(), out.begin() + static_cast<std::ptrdiff_t>(start + nameOffset));
  std::copy(font.data.begin(), font.data.end(), out.begin() + static_cast<std::ptrdiff_t>(start + dataOffset));
  return start;
}

}  // namespace

std::vector<uint8_t> BuildFontDataFile(const std::vector<FontDataFont>& fonts, uint32_t stamp) {
  std::vector<uint8_t> out(32 + 4 * fonts.size(), 0);
  // Without fonts the sum above is 32, short of the 36-byte header.
  if (out.size() < 36) out.resize(36, 0);
  PutU32(out, 8, stamp);
  PutU32(out, 28, static_cast<uint32_t>(fonts.size()));
  for (size_t i = 0; i < fonts.size(); ++i) PutU32(out, 32 + 4 * i, static_cast<uint32_t>(AppendEntry(out, fonts[i])));
  PutU32(out, 4, static_cast<uint32_t>(out.size()));
  return out;
}

}  // namespace test
