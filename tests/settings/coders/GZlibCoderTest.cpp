/*
 * Tests a zlib wrapper that packs settings into a fixed-size buffer and unpacks them again. Output
 * streams are built over pre-filled vectors, so a test can see both how far the coder wrote,
 * through Tell, and whether a refused operation left the old bytes alone. Deflated produces
 * reference data directly with zlib.
 */
#include "settings/coders/GZlibCoder.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "settings/coders/GByteInStream.h"
#include "settings/coders/GByteOutStream.h"

namespace {

constexpr size_t kSettingsRoom = 4096;
constexpr size_t kPackedRoom = 902;

std::vector<uint8_t> SettingsLike(size_t size) {
  std::vector<uint8_t> bytes(size);
  // The pattern repeats every 273 bytes (21 * 13), so 4096 bytes pack well within the 902
  // available.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i % 7 == 0 ? 110 + i % 21 : i % 13);
  return bytes;
}

std::vector<uint8_t> Deflated(const std::vector<uint8_t>& plain) {
  // compressBound gives the worst-case size. compress2 reads the capacity from size and overwrites
  // it with the real length, hence the resize afterwards.
  std::vector<uint8_t> packed(compressBound(static_cast<uLong>(plain.size())));
  uLongf size = static_cast<uLongf>(packed.size());
  EXPECT_EQ(compress2(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION), Z_OK);
  packed.resize(size);
  return packed;
}

TEST(GZlibCoder, SettingsRoundTripThroughThePackedRoom) {
  const std::vector<uint8_t> plain = SettingsLike(kSettingsRoom);
  GByteInStream input(plain);
  GByteOutStream packed{std::vector<uint8_t>(kPackedRoom)};
  ASSERT_TRUE(GZlibCoder::Compress(input, packed));
  ASSERT_GT(packed.Tell(), 0U);
  // The buffer keeps its full 902 bytes, so only the part up to Tell is packed data; the same
  // limit applies when it is read back below.
  EXPECT_EQ(std::vector<uint8_t>(packed.Bytes().begin(), packed.Bytes().begin() + static_cast<std::ptrdiff_t>(packed.Tell())),
            Deflated(plain));

  GByteInStream packedIn(std::span<const uint8_t>(packed.Bytes().data(), packed.Tell()));
  GByteOutStream unpacked{std::vector<uint8_t>(kSettingsRoom)};
  ASSERT_TRUE(GZlibCoder::Decompress(packedIn, unpacked));
  EXPECT_EQ(unpacked.Bytes(), plain);
}

TEST(GZlibCoder, PackedDataThatDoesNotFitIsNotWrittenAndTheOldContentsStay) {
  const std::vector<uint8_t> previous(16, 0xEE);
  GByteInStream input(SettingsLike(kSettingsRoom));
  GByteOutStream packed(previous);
  // Success is reported although nothing was written, so a caller has to look at Tell to learn
  // whether the data fitted.
  EXPECT_TRUE(GZlibCoder::Compress(input, packed));
  EXPECT_EQ(packed.Tell(), 0U);
  EXPECT_EQ(packed.Bytes(), previous);
}

TEST(GZlibCoder, IncompressibleInputFailsAndWritesNothing) {
  std::mt19937 random(3);
  std::vector<uint8_t> noise(200);
  for (auto& byte : noise) byte = static_cast<uint8_t>(random());
  // Zlib's header and checksum make random bytes, and empty input as well, come out larger than
  // they went in. Unlike the case of a full buffer, this returns false.
  for (const auto& plain : {noise, std::vector<uint8_t>{}}) {
    GByteInStream input(plain);
    GByteOutStream packed{std::vector<uint8_t>(kPackedRoom, 0xEE)};
    EXPECT_FALSE(GZlibCoder::Compress(input, packed));
    EXPECT_EQ(packed.Bytes(), std::vector<uint8_t>(kPackedRoom, 0xEE));
  }
}

TEST(GZlibCoder, BadOrOversizedPackedDataFailsAndKeepsTheBuffer) {
  std::vector<uint8_t> corrupt = Deflated(SettingsLike(1000));
  corrupt[corrupt.size() / 2] ^= 0x55;
  struct Case {
    const char* name;
    std::vector<uint8_t> packed;
  };
  // The first two inputs are valid zlib data just one byte over their limit, so it is the size
  // that gets them refused.
  const Case cases[] = {
      {"past the inflate limit", Deflated(std::vector<uint8_t>(GZlibCoder::kInflateLimit + 1, 'a'))},
      {"past the settings room", Deflated(std::vector<uint8_t>(kSettingsRoom + 1, 'a'))},
      {"corrupt", corrupt},
      {"truncated", std::vector<uint8_t>(corrupt.begin(), corrupt.begin() + 10)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GByteInStream input(c.packed);
    GByteOutStream unpacked{std::vector<uint8_t>(kSettingsRoom, 0xEE)};
    EXPECT_FALSE(GZlibCoder::Decompress(input, unpacked));
    // No partial output is allowed, even for 4097 bytes of which 4096 would fit.
    EXPECT_EQ(unpacked.Bytes(), std::vector<uint8_t>(kSettingsRoom, 0xEE));
  }
}

}  // namespace
