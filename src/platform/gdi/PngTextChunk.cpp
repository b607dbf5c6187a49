/*
 * Builds, inserts and looks up tEXt chunks on the raw bytes of a PNG picture, without decoding
 * pixels. Inserted and Find both first check that the bytes open with the signature and a whole
 * IHDR chunk, then work from the fixed offset just behind it: Inserted splices in what Chunk
 * built, and Find walks from chunk to chunk until the image data. Both directions use the same CRC
 * helper, so a chunk written here passes the check made when reading.
 */
#include "platform/gdi/PngTextChunk.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

namespace plat {

namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kLengthSize = 4;
constexpr size_t kTypeSize = 4;
constexpr size_t kCrcSize = 4;
// IHDR data has a fixed size, which puts the next chunk at 8 + 4 + 4 + 13 + 4 = 33 bytes from the
// start.
constexpr size_t kHeaderDataSize = 13;
// Where the chunk after the header chunk starts: the signature and the whole header chunk.
constexpr size_t kAfterHeader = kSignature.size() + kLengthSize + kTypeSize + kHeaderDataSize + kCrcSize;
// The most a chunk may claim: a PNG length is at most 2^31 - 1.
constexpr uint32_t kLongestChunk = 0x7FFFFFFF;
constexpr size_t kLongestKeyword = 79;

uint32_t BigEndianWordAt(const uint8_t* at) {
  return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
         (static_cast<uint32_t>(at[2]) << 8) | at[3];
}

void AppendBigEndian32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// The CRC-32 of a chunk's type and data, which lie together in `typeAndData`.
uint32_t ChunkCrc(std::span<const uint8_t> typeAndData) {
  // The inner call with a null buffer yields zlib's starting value for the checksum.
  return static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), typeAndData.data(), static_cast<uInt>(typeAndData.size())));
}

bool IsType(const uint8_t* type, const char* name) { return std::memcmp(type, name, kTypeSize) == 0; }

// The size test must come first, since the terms after it read the signature, length and type
// without bounds of their own. The header's CRC is not compared.
bool OpensAsPng(std::span<const uint8_t> png) {
  return png.size() >= kAfterHeader && std::equal(kSignature.begin(), kSignature.end(), png.begin()) &&
         BigEndianWordAt(png.data() + kSignature.size()) == kHeaderDataSize &&
         IsType(png.data() + kSignature.size() + kLengthSize, "IHDR");
}

// The text of a tEXt chunk's data when its keyword is `keyword` (a text holds no zero byte).
std::optional<std::string> TextOfKeyword(std::span<const uint8_t> data, std::string_view keyword) {
  // The data must be longer than the keyword so that the separator can be read at all. Requiring a
  // zero there makes the match exact: looking for "Title" rejects a chunk keyed "Titles", whose
  // sixth byte is 's'.
  if (data.size() <= keyword.size() || data[keyword.size()] != 0 ||
      !std::equal(keyword.begin(), keyword.end(), data.begin(), [](char k, uint8_t d) { return static_cast<uint8_t>(k) == d; })) {
    return std::nullopt;
  }
  // When the separator is the last byte, the result is an empty string, which differs from none.
  std::string text(data.begin() + static_cast<std::ptrdiff_t>(keyword.size()) + 1, data.end());
  if (text.find('\0') != std::string::npos) return std::nullopt;
  return text;
}

}  // namespace

std::vector<uint8_t> PngTextChunk::Chunk(std::string_view keyword, std::string_view text) {
  assert(!keyword.empty() && keyword.size() <= kLongestKeyword);
  assert(keyword.find('\0') == std::string_view::npos && text.find('\0') == std::string_view::npos);
  constexpr std::string_view kTextType = "tEXt";
  // The length field counts only the data: "Title" with "Hi" gives 5 + 1 + 2 = 8, in a chunk of 20
  // bytes.
  const size_t dataSize = keyword.size() + 1 + text.size();
  std::vector<uint8_t> chunk;
  chunk.reserve(kLengthSize + kTypeSize + dataSize + kCrcSize);
  AppendBigEndian32(chunk, static_cast<uint32_t>(dataSize));
  chunk.insert(chunk.end(), kTextType.begin(), kTextType.end());
  chunk.insert(chunk.end(), keyword.begin(), keyword.end());
  chunk.push_back(0);
  chunk.insert(chunk.end(), text.begin(), text.end());
  // The CRC leaves out the length field, hence the skipped four bytes, and can only be taken once
  // the text is in place.
  AppendBigEndian32(chunk, ChunkCrc(std::span(chunk).subspan(kLengthSize)));
  return chunk;
}

std::optional<std::vector<uint8_t>> PngTextChunk::Inserted(std::span<const uint8_t> png, std::string_view keyword,
                                                           std::string_view text) {
  if (!OpensAsPng(png)) return std::nullopt;
  const std::vector<uint8_t> chunk = Chunk(keyword, text);
  std::vector<uint8_t> marked;
  marked.reserve(png.size() + chunk.size());
  marked.insert(marked.end(), png.begin(), png.begin() + kAfterHeader);
  marked.insert(marked.end(), chunk.begin(), chunk.end());
  marked.insert(marked.end(), png.begin() + kAfterHeader, png.end());
  return marked;
}

std::optional<std::string> PngTextChunk::Find(std::span<const uint8_t> png, std::string_view keyword) {
  if (!OpensAsPng(png)) return std::nullopt;
  size_t at = kAfterHeader;
  // `at` never passes the end of the bytes, so this subtraction cannot wrap.
  while (png.size() - at >= kLengthSize + kTypeSize) {
    const uint32_t length = BigEndianWordAt(png.data() + at);
    const uint8_t* type = png.data() + at + kLengthSize;
    // The cap on the length also keeps the sum below from wrapping where size_t has 32 bits.
    if (length > kLongestChunk || IsType(type, "IDAT") || IsType(type, "IEND")) return std::nullopt;
    const size_t whole = kLengthSize + kTypeSize + length + kCrcSize;
    if (png.size() - at < whole) return std::nullopt;
    const std::span<const uint8_t> typeAndData = png.subspan(at + kLengthSize, kTypeSize + length);
    // A text chunk with a wrong CRC or another keyword is stepped over, and the search goes on
    // behind it.
    if (IsType(type, "tEXt") && BigEndianWordAt(png.data() + at + whole - kCrcSize) == ChunkCrc(typeAndData)) {
      if (std::optional<std::string> text = TextOfKeyword(typeAndData.subspan(kTypeSize), keyword)) return text;
    }
    at += whole;
  }
  return std::nullopt;
}

}  // namespace plat
