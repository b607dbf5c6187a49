/*
 * Decodes an uncompressed device-independent bitmap held in memory into a GdiBitmap. ReadHeader
 * brings both header layouts into one Header, Check limits its size and format, and Read then
 * works out where the colour table and rows lie. The length of the input is compared with the
 * total needed before any colour or pixel is read, so the loops index without checks of their own.
 * A failure answers null and puts the reason in `problem`.
 */
#include "platform/gdi/DibReader.h"

#include <cstdlib>
#include <vector>

namespace plat {

namespace {

constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kCoreHeaderSize = 12;

// Little-endian. The caller makes sure that four bytes exist at `at`. Each byte is widened before
// its shift, as a high byte shifted by 24 would not fit an int.
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

struct Header {
  int64_t width = 0;
  int64_t height = 0;  // negative: top-down
  int bits = 0;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  size_t size = 0;
  size_t paletteEntrySize = 4;
};

// The 12-byte header has unsigned 16-bit sides, so its rows are never top-down, and three-byte
// colours. Its compression and colour count stay 0, which Read takes as a full colour table.
bool ReadHeader(std::span<const uint8_t> bytes, Header& h, std::string& problem) {
  if (bytes.size() < 4) {
    problem = "bitmap shorter than its header";
    return false;
  }
  h.size = U32(bytes, 0);
  if (h.size == kCoreHeaderSize && bytes.size() >= kCoreHeaderSize) {
    h.width = U16(bytes, 4);
    h.height = U16(bytes, 6);
    h.bits = U16(bytes, 10);
    h.paletteEntrySize = 3;
    return true;
  }
  // Past this test at least 40 bytes are present, which covers every offset read below.
  if (h.size < kInfoHeaderSize || h.size > bytes.size()) {
    problem = "bitmap header of " + std::to_string(h.size) + " bytes in " + std::to_string(bytes.size());
    return false;
  }
  // The cast to a signed type keeps a negative height negative.
  h.width = static_cast<int32_t>(U32(bytes, 4));
  h.height = static_cast<int32_t>(U32(bytes, 8));
  h.bits = U16(bytes, 14);
  h.compression = U32(bytes, 16);
  h.colorsUsed = U32(bytes, 32);
  return true;
}

bool Check(const Header& h, std::string& problem) {
  const int64_t height = std::llabs(h.height);
  if (h.width <= 0 || height <= 0 || h.width > DibReader::kMaxSide || height > DibReader::kMaxSide ||
      static_cast<size_t>(h.width * height) > DibReader::kMaxPixels) {
    problem = "bitmap of " + std::to_string(h.width) + " x " + std::to_string(h.height) +
              " pixels is empty or too large";
    return false;
  }
  if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24 && h.bits != 32) {
    problem = "bitmaps of " + std::to_string(h.bits) + " bits per pixel are not read";
    return false;
  }
  if (h.compression != BI_RGB) {
    problem = "compressed bitmaps are not read";
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<GdiBitmap> DibReader::Read(std::span<const uint8_t> bytes, std::string& problem) {
  Header h;
  if (!ReadHeader(bytes, h, problem) || !Check(h, problem)) return nullptr;
  const int width = static_cast<int>(h.width);
  const int height = static_cast<int>(std::llabs(h.height));
  // A count of 0 stands for the full table, 16 entries at 4 bits.
  const size_t paletteCount =
      h.bits > 8 ? 0 : (h.colorsUsed != 0 ? h.colorsUsed : size_t{1} << h.bits);
  if (paletteCount > (size_t{1} << h.bits) && h.bits <= 8) {
    problem = "colour table of " + std::to_string(paletteCount) + " entries";
    return nullptr;
  }
  const size_t paletteBytes = paletteCount * h.paletteEntrySize;
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, which take 16
  // bytes.
  const size_t stride = ((static_cast<size_t>(width) * h.bits + 31) / 32) * 4;
  const size_t needed = h.size + paletteBytes + stride * static_cast<size_t>(height);
  if (bytes.size() < needed) {
    problem = "bitmap needs " + std::to_string(needed) + " bytes and has " + std::to_string(bytes.size());
    return nullptr;
  }
  std::vector<Pixel> palette(paletteCount);
  for (size_t i = 0; i < paletteCount; ++i) {
    const size_t at = h.size + i * h.paletteEntrySize;
    palette[i] = (static_cast<Pixel>(bytes[at + 2]) << 16) | (static_cast<Pixel>(bytes[at + 1]) << 8) |
                 bytes[at];
  }
  // One bit per pixel is kept only for a table of black then white, in that order; other
  // two-colour images become 32-bit so that their colours survive.
  const bool monochrome =
      h.bits == 1 && palette.size() == 2 && palette[0] == kBlackPixel && palette[1] == kWhitePixel;
  auto bitmap = std::make_unique<GdiBitmap>(width, height, monochrome ? 1 : 32);
  const size_t rowsStart = h.size + paletteBytes;
  for (int row = 0; row < height; ++row) {
    const uint8_t* line = bytes.data() + rowsStart + stride * static_cast<size_t>(row);
    // A positive height means that the bottom row is stored first.
    const int y = h.height < 0 ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      Pixel value = 0;
      if (h.bits >= 24) {
        const uint8_t* p = line + static_cast<size_t>(x) * (h.bits / 8);
        value = (static_cast<Pixel>(p[2]) << 16) | (static_cast<Pixel>(p[1]) << 8) | p[0];
      } else {
        const size_t bit = static_cast<size_t>(x) * h.bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8 and takes
        // byte 1 shifted by 4; x = 3 takes the same byte shifted by 0.
        const unsigned index = (line[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
        // A table shorter than the bit depth allows can be overrun by an index; such pixels turn
        // black.
        value = index < palette.size() ? palette[index] : kBlackPixel;
      }
      bitmap->Set(x, y, value);
    }
  }
  return bitmap;
}

}  // namespace plat
