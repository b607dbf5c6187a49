/*
 * Converts between bitmaps and PNG data with libpng's simplified API, using tightly packed 8-bit
 * RGB rows as the form in between. Saving encodes the whole picture in memory before the file is
 * replaced. Loading reads the whole file, walks its chunk lengths, lets libpng parse the header,
 * checks the dimensions and only then decodes into a 32-bit bitmap. Failures come back as false or
 * null with a text in problem, which success leaves alone.
 */
#include "platform/gdi/PngFile.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/files/HostFileIo.h"

namespace plat {

namespace {

constexpr int kChannels = 3;
constexpr size_t kSignatureSize = 8;
constexpr size_t kChunkHeaderSize = 8;  // length and type
constexpr size_t kChunkCrcSize = 4;

// Widened before shifting, as a byte promotes to int and a shift by 24 could reach its sign bit.
uint32_t BigEndian32(const uint8_t* at) {
  return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
         (static_cast<uint32_t>(at[2]) << 8) | at[3];
}

bool IsEndChunk(const uint8_t* header) { return std::memcmp(header + 4, "IEND", 4) == 0; }

// Writes red, green, blue without row padding: 0x112233 becomes 11 22 33. Save passes a row stride
// of 0, which libpng takes as just this packing.
std::vector<uint8_t> RgbRowsOf(const GdiBitmap& bitmap) {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(bitmap.Width()) * bitmap.Height() * kChannels);
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const Pixel p = bitmap.Get(x, y);
      rgb.push_back(static_cast<uint8_t>(p >> 16));
      rgb.push_back(static_cast<uint8_t>(p >> 8));
      rgb.push_back(static_cast<uint8_t>(p));
    }
  }
  return rgb;
}

}  // namespace

bool PngFile::Save(const GdiBitmap& bitmap, const std::string& path, std::string& problem) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) {
    problem = "an empty bitmap has no picture";
    return false;
  }
  std::vector<uint8_t> rgb = RgbRowsOf(bitmap);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.Width());
  image.height = static_cast<png_uint_32>(bitmap.Height());
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With no buffer, libpng only works out the size needed; the second call does the writing.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr) == 0) {
    problem = "cannot write " + path + ": " + image.message;
    return false;
  }
  std::vector<uint8_t> picture(size);
  if (png_image_write_to_memory(&image, picture.data(), &size, 0, rgb.data(), 0, nullptr) == 0) {
    problem = "cannot write " + path + ": " + image.message;
    return false;
  }
  // size now holds the number of bytes written, so no unused tail reaches the file.
  picture.resize(size);
  if (const int error = ReplaceHostFile(path, picture, HostOutputFile::Owner::User, HostOutputFile::Commitment::WithTheRun); error != 0) {
    problem = "cannot write " + path + ": " + std::generic_category().message(error);
    return false;
  }
  return true;
}

// Checks only that each chunk's claimed length fits in the data. A wrong signature or a missing
// end chunk passes and is left to libpng. In 30 bytes, the first chunk at byte 8 has room for 30 -
// 8 - 8 - 4 = 10, so a claim of 13 is refused.
bool PngFile::ChunksFit(std::span<const uint8_t> bytes, std::string& problem) {
  size_t at = kSignatureSize;
  while (at + kChunkHeaderSize <= bytes.size()) {
    const uint8_t* header = bytes.data() + at;
    const uint64_t claimed = BigEndian32(header);
    // Can't go below zero: the loop condition has ensured that a whole chunk header is there.
    const size_t following = bytes.size() - at - kChunkHeaderSize;
    const size_t room = following < kChunkCrcSize ? 0 : following - kChunkCrcSize;
    if (claimed > room) {
      problem = "damaged PNG picture: the chunk at byte " + std::to_string(at) + " claims " + std::to_string(claimed) +
                " bytes, and the picture has room for " + std::to_string(room);
      return false;
    }
    if (IsEndChunk(header)) break;
    // The claim has been checked against room, so this passes the end only when the checksum of an
    // empty chunk is cut short, and the loop then stops.
    at += kChunkHeaderSize + static_cast<size_t>(claimed) + kChunkCrcSize;
  }
  return true;
}

std::unique_ptr<GdiBitmap> PngFile::Read(std::span<const uint8_t> bytes, std::string& problem) {
  if (!ChunksFit(bytes, problem)) return nullptr;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    problem = std::string("not a PNG picture: ") + image.message;
    return nullptr;
  }
  if (image.width == 0 || image.height == 0 ||
      static_cast<size_t>(image.width) * image.height > kMaxPixels) {
    // A successful begin holds libpng memory until finish or free; this path never reaches finish,
    // which releases it itself, even on failure.
    png_image_free(&image);
    problem = "PNG picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
              " pixels is empty or too large";
    return nullptr;
  }
  image.format = PNG_FORMAT_RGB;
  // The zero fill matters: with no background given, libpng blends transparent pixels onto what
  // the buffer holds, so they come out against black.
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    problem = std::string("damaged PNG picture: ") + image.message;
    return nullptr;
  }
  const int width = static_cast<int>(image.width);
  const int height = static_cast<int>(image.height);
  auto bitmap = std::make_unique<GdiBitmap>(width, height, 32);
  const uint8_t* at = rgb.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, at += kChannels) {
      bitmap->Set(x, y, (static_cast<Pixel>(at[0]) << 16) | (static_cast<Pixel>(at[1]) << 8) | at[2]);
    }
  }
  return bitmap;
}

std::unique_ptr<GdiBitmap> PngFile::Load(const std::string& path, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot open " + path;
    return nullptr;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto bitmap = Read(bytes, problem);
  if (!bitmap) problem = path + ": " + problem;
  return bitmap;
}

}  // namespace plat
