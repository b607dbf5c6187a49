// The PCL XL writer's reading of font data it did not make: the component records of a
// TrueType glyph (from a font file) and a printer font's selection string (from the
// model or a font-data file). Input: byte 0 chooses the reader, bytes 1 and 2 a character
// size for the selection, the rest is the glyph or the selection.

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "writers/pclxl/fonts/XLFontData.h"

namespace {

void WriteSeeds() {
  // A composite glyph of two components (word arguments with a scale, then bytes).
  fuzz::WriteSeed({0, 0, 100, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x29, 0x00, 0x07, 0, 1, 0, 2, 0x40, 0x00,
                   0x00, 0x00, 0x01, 0x02, 5, 6});
  // A simple glyph.
  fuzz::WriteSeed({0, 0, 100, 0x00, 0x01, 0, 0, 0, 0, 0, 10, 0, 10, 0, 0});
  const std::string selection = "\x1B(19U\x1B(s1p#HEIGHTv0s0b4148T#PITCH#WIDTH";
  fuzz::Bytes seed{1, 0, 102};
  seed.insert(seed.end(), selection.begin(), selection.end());
  fuzz::WriteSeed(seed);
  fuzz::WriteSeed({1, 0xFF, 0xFF, '#', 'H', 'E', 'I', 'G', 'H', 'T'});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const std::span<const uint8_t> rest(data + 3, size - 3);
  if (data[0] % 2 == 0) {
    const std::vector<uint16_t> components = xlfont::ComponentGlyphs(rest);
    // Each component takes at least four bytes of the record.
    if (components.size() * 4 > rest.size()) fuzz::Report("more components than the glyph has room for");
    return 0;
  }
  const auto characterSize = static_cast<float>(data[1] << 8 | data[2]);
  const std::string selection(rest.begin(), rest.end());
  const std::string expanded = xlfont::ExpandSelectionMarkers(selection, characterSize, 600);
  // Each marker is replaced once at most, by at most 9 characters.
  if (expanded.size() > selection.size() + 3 * 9) fuzz::Report("a selection grew more than its markers allow");
  return 0;
}
