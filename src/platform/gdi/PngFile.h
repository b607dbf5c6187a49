#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/gdi/GdiBitmap.h"

namespace plat {

// Pictures of bitmaps as PNG files (8-bit RGB), with libpng. Paths are host paths:
// pictures are for people and tools, not for the simulated machine.
class PngFile {
 public:
  // The largest picture read back, in pixels.
  static constexpr size_t kMaxPixels = size_t{1} << 24;

  // Writes the bitmap through the host's output writer (ReplaceHostFile): a file is
  // replaced only when the whole picture was written, and with the run's other outputs. False with the reason in `problem`
  // when it cannot be.
  [[nodiscard]] static bool Save(const GdiBitmap& bitmap, const std::string& path, std::string& problem);
  // A 32-bit bitmap of the picture; null with the reason when the bytes are not a PNG
  // picture of at most kMaxPixels pixels.
  static std::unique_ptr<GdiBitmap> Read(std::span<const uint8_t> bytes, std::string& problem);
  // Whether every chunk up to the end chunk lies whole within the bytes; false with the
  // reason when one claims more bytes than follow it. libpng allocates what a chunk claims
  // before it reads the chunk, and takes a claim beyond its own chunk limit for a warning,
  // so Read asks this before libpng sees the bytes: no chunk costs more than the input.
  [[nodiscard]] static bool ChunksFit(std::span<const uint8_t> bytes, std::string& problem);
  static std::unique_ptr<GdiBitmap> Load(const std::string& path, std::string& problem);
};

}  // namespace plat
