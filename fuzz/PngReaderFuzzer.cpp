// Arbitrary bytes as a PNG picture (a golden picture or one a host tool reads back). A
// read either fails with a reason, or gives a bitmap within the size limit.
// libpng is not built with coverage, so the fuzzer is shown what it makes of the bytes
// instead: the picture's format, size classes and libpng's message are features, and the
// bytes are read twice, as they came and with every chunk's CRC made right, so that a
// changed chunk reaches the decoder rather than stopping at its checksum.

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "LibraryFeatures.h"
#include "platform/gdi/PngFile.h"

namespace {

constexpr size_t kSignatureSize = 8;
constexpr size_t kChunkFrame = 12;  // length, type and CRC

uint32_t BigEndian32(const uint8_t* at) {
  return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
         (static_cast<uint32_t>(at[2]) << 8) | at[3];
}

// A picture in one of the formats the project's writer does not make.
fuzz::Bytes Written(png_uint_32 format, int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  const bool mapped = (format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  if (mapped) image.colormap_entries = 16;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(mapped ? i % 16 : i * 37 + 11);
  std::vector<uint8_t> colormap(PNG_IMAGE_COLORMAP_SIZE(image));
  for (size_t i = 0; i < colormap.size(); ++i) colormap[i] = static_cast<uint8_t>(i * 5);
  png_alloc_size_t size = 0;
  if (png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, colormap.data()) == 0) {
    fuzz::Report("libpng cannot size a seed");
  }
  fuzz::Bytes bytes(size);
  if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, colormap.data()) == 0) {
    fuzz::Report("libpng cannot write a seed");
  }
  bytes.resize(size);
  return bytes;
}

void WriteSeeds() {
  plat::GdiBitmap bitmap(5, 3, 32);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) bitmap.Set(x, y, static_cast<plat::Pixel>(0x102030 * (x + 1) + 0x40 * y));
  }
  std::string problem;
  const std::string directory = fuzz::SeedDirectory();
  if (!plat::PngFile::Save(bitmap, directory + "/seed-1", problem)) fuzz::FailSeeds(problem);
  ++fuzz::SeedsWritten();
  plat::GdiBitmap mono(9, 1, 1);
  mono.Set(3, 0, plat::kWhitePixel);
  if (!plat::PngFile::Save(mono, directory + "/seed-2", problem)) fuzz::FailSeeds(problem);
  ++fuzz::SeedsWritten();
  const std::pair<const char*, png_uint_32> formats[] = {
      {"gray", PNG_FORMAT_GRAY},          {"gray-alpha", PNG_FORMAT_GA},
      {"rgba", PNG_FORMAT_RGBA},          {"rgb-16", PNG_FORMAT_LINEAR_RGB},
      {"gray-alpha-16", PNG_FORMAT_LINEAR_Y_ALPHA}, {"palette", PNG_FORMAT_RGB_COLORMAP},
      {"palette-alpha", PNG_FORMAT_RGBA_COLORMAP}};
  for (const auto& [name, format] : formats) fuzz::WriteSeedAs(name, Written(format, 7, 4));
}

// The bytes with the CRC of every whole chunk made right.
fuzz::Bytes WithRightCrcs(std::span<const uint8_t> bytes) {
  fuzz::Bytes fixed(bytes.begin(), bytes.end());
  size_t at = kSignatureSize;
  while (at + kChunkFrame <= fixed.size()) {
    const uint64_t length = BigEndian32(fixed.data() + at);
    if (at + kChunkFrame + length > fixed.size()) break;
    const uLong crc = crc32(crc32(0, nullptr, 0), fixed.data() + at + 4, static_cast<uInt>(length + 4));
    const size_t crcAt = at + 8 + static_cast<size_t>(length);
    for (size_t i = 0; i < 4; ++i) fixed[crcAt + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at = crcAt + 4;
  }
  return fixed;
}

// A message as a feature part: the words after its last colon, without numbers, so that
// neither the chunk names libpng puts first nor sizes each count as a feature.
uint32_t MessagePart(const std::string& message) {
  const size_t colon = message.rfind(':');
  std::string words;
  std::copy_if(message.begin() + static_cast<std::ptrdiff_t>(colon == std::string::npos ? 0 : colon + 1), message.end(),
               std::back_inserter(words), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) == 0; });
  return fuzz::TextPart(words.c_str());
}

// What libpng makes of the picture's header, for bytes whose chunks fit in them (as the
// reader hands libpng no others: libpng allocates what a chunk claims).
void LookAtHeader(std::span<const uint8_t> bytes) {
  std::string problem;
  if (!plat::PngFile::ChunksFit(bytes, problem)) return;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const int begun = png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
  fuzz::Reach({1, static_cast<uint32_t>(begun), MessagePart(image.message), image.format,
               fuzz::SizeClass(image.colormap_entries)});
  png_image_free(&image);
}

void CheckPicture(std::span<const uint8_t> bytes) {
  LookAtHeader(bytes);
  std::string problem;
  auto bitmap = plat::PngFile::Read(bytes, problem);
  fuzz::Reach({2, bitmap != nullptr, MessagePart(problem)});
  if (!bitmap) {
    if (problem.empty()) fuzz::Report("a refused picture gave no reason");
    return;
  }
  if (static_cast<size_t>(bitmap->Width()) * bitmap->Height() > plat::PngFile::kMaxPixels) {
    fuzz::Report("a picture beyond the size limit was read");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = fuzz::Initialize(WriteSeeds);
  (void)initialized;
  const std::span<const uint8_t> bytes(data, size);
  CheckPicture(bytes);
  const fuzz::Bytes fixed = WithRightCrcs(bytes);
  if (!std::equal(fixed.begin(), fixed.end(), bytes.begin(), bytes.end())) CheckPicture(fixed);
  return 0;
}
