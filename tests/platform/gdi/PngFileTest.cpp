#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/PngFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kAfterHeaderChunk = 33;  // signature, then IHDR's 13 bytes in their frame

// A small picture as the project writes it.
Bytes Picture() {
  plat::GdiBitmap bitmap(4, 2, 32);
  for (int x = 0; x < 4; ++x) bitmap.Set(x, 1, static_cast<plat::Pixel>(0x204060 * (x + 1)));
  const auto path = (std::filesystem::temp_directory_path() / "z410-png-chunks.png").string();
  std::string problem;
  EXPECT_TRUE(plat::PngFile::Save(bitmap, path, problem)) << problem;
  std::ifstream in(path, std::ios::binary);
  Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(path);
  return bytes;
}

void PutBigEndian32(Bytes& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk that claims `claimed` bytes and holds `data`, with the checksum of what it holds.
Bytes Chunk(const char* type, uint32_t claimed, const std::string& data) {
  Bytes chunk;
  PutBigEndian32(chunk, claimed);
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  PutBigEndian32(chunk, static_cast<uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4))));
  return chunk;
}

Bytes WithChunkAfterHeader(const Bytes& chunk) {
  Bytes bytes = Picture();
  bytes.insert(bytes.begin() + kAfterHeaderChunk, chunk.begin(), chunk.end());
  return bytes;
}

TEST(PngFileTest, ChunksThatFitAreReadAndAClaimBeyondTheInputIsRefusedBeforeLibpngAllocatesIt) {
  const std::string text = std::string("Comment") + '\0' + "kept";
  const Bytes fitting = WithChunkAfterHeader(Chunk("tEXt", static_cast<uint32_t>(text.size()), text));
  std::string problem;
  const auto bitmap = plat::PngFile::Read(fitting, problem);
  ASSERT_NE(bitmap, nullptr) << problem;
  EXPECT_EQ(bitmap->Get(3, 1), plat::Pixel{0x810180});

  struct Case {
    const char* what;
    Bytes bytes;
    std::string reason;
  };
  Bytes cut = Picture();
  cut.resize(cut.size() - 20);  // inside the image data
  Bytes longEnd = Picture();
  const size_t endAt = longEnd.size() - 12;
  longEnd[endAt + 3] = 4;  // the end chunk claims the 4 bytes of its own checksum
  const Case cases[] = {
      // libpng allocated the whole claim of an ancillary chunk before it found the data short.
      {"a palette suggestion that claims 1.9 GB", WithChunkAfterHeader(Chunk("sPLT", 0x75300001, "pal")),
       "the chunk at byte 33 claims 1966080001 bytes, and the picture has room for"},
      {"an end chunk that claims its checksum", longEnd,
       "the chunk at byte " + std::to_string(endAt) + " claims 4 bytes, and the picture has room for 0"},
      {"a picture cut inside its image data", cut, "claims"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    problem.clear();
    EXPECT_EQ(plat::PngFile::Read(c.bytes, problem), nullptr);
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
  }
}

}  // namespace
