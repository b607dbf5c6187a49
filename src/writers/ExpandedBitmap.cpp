/*
 * Unpacks a compressed bitmap into a freshly allocated one. Each check that fails returns a copy
 * of the input, so a caller that needs plain pixels has to test whether the result is still
 * compressed.
 */
#include "writers/ExpandedBitmap.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "model/bitmaps/GBitmapDescription.h"
#include "model/colour/GPaletteTable.h"
#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"
#include "settings/coders/GLzwCoder.h"

namespace {

// The most bytes a compressed bitmap may claim to expand to.
constexpr uint32_t kMostExpandedBitmapBytes = 64u << 20;

}  // namespace

GBitmap ExpandedBitmap(const GBitmap& bitmap) {
  const uint8_t* data = bitmap.CompressedData();
  const uint32_t size = bitmap.CompressedSize();
  if (bitmap.IsCompressed() == 0 || data == nullptr || size < 4) return bitmap;
  // The bytes 00 10 00 00 give 4096. The claimed size is checked before it is used to allocate
  // anything.
  const uint32_t expanded = uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24;
  if (expanded == 0 || expanded > kMostExpandedBitmapBytes) return bitmap;
  GLzwCoder coder;
  GByteInStream input(std::span<const uint8_t>(data + 4, size - 4));
  GByteOutStream output{std::vector<uint8_t>(expanded)};
  // Data that decodes without error but yields another length is refused too, so the copy below
  // has exactly the claimed number of bytes.
  if (!coder.Decode(input, output) || output.Tell() != expanded) return bitmap;
  GBitmapDescription description;
  description.ownsData = 1;
  description.data = new uint8_t[expanded];
  std::copy(output.Bytes().begin(), output.Bytes().begin() + expanded, description.data);
  description.dataSize = expanded;
  description.rowAlignment = bitmap.RowAlignment();
  description.rectangle = bitmap.Bounds();
  description.bits = static_cast<uint8_t>(bitmap.BitsPerPixel());
  // The new bitmap gets its own copy of the palette, not a pointer into the source bitmap.
  description.palette = bitmap.Palette() == nullptr ? nullptr : new GPaletteTable(*bitmap.Palette());
  description.bottomUp = bitmap.IsBottomUp();
  description.mirrored = bitmap.IsMirrored();
  return GBitmap(description);
}
