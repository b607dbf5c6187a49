#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/gdi/GdiBitmap.h"

namespace plat {

// Reads a packed device-independent bitmap (the bytes of an RT_BITMAP resource: an
// information header of 40 bytes or a core header of 12, the colour table, then the
// rows): 1, 4, 8, 24 or 32 bits per pixel, uncompressed, bottom-up or top-down. A
// two-colour black-and-white picture becomes a monochrome bitmap, any other a 32-bit
// one. Damaged or unsupported bytes give null and the reason, never a partial bitmap.
class DibReader {
 public:
  static constexpr int kMaxSide = 16384;
  static constexpr size_t kMaxPixels = size_t{1} << 24;

  static std::unique_ptr<GdiBitmap> Read(std::span<const uint8_t> bytes, std::string& problem);
};

}  // namespace plat
