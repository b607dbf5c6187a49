/*
 * Feeds hand-built device independent bitmaps to DibReader and checks the pixels it returns or the
 * reason it gives for refusing. Put16, Put32 and Dib lay out the header, colour table and rows
 * byte by byte, so a test controls each field and can damage it. Rows are passed with their
 * padding to 4 bytes already in place, since Dib appends them as they are.
 */
#include "platform/gdi/DibReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, uint32_t v) {
  // Lowest byte first, as the format stores numbers: 40 becomes 28 00 00 00 in hexadecimal.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// An information header, a colour table and rows, as a resource compiler stores them.
Bytes Dib(int32_t width, int32_t height, uint16_t bits, std::initializer_list<uint32_t> palette,
          std::initializer_list<uint8_t> rows, uint32_t compression = 0, uint32_t colorsUsed = 0) {
  Bytes b;
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(width));
  // A negative height keeps its two's complement bits through the cast, which is how a top-down
  // bitmap is marked.
  Put32(b, static_cast<uint32_t>(height));
  Put16(b, 1);
  Put16(b, bits);
  Put32(b, compression);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, colorsUsed);
  Put32(b, 0);
  // A colour written 0xRRGGBB comes out as blue, green, red, zero, the order of a colour table
  // entry.
  for (uint32_t colour : palette) Put32(b, colour);
  b.insert(b.end(), rows);
  return b;
}

plat::Pixel At(const plat::GdiBitmap& bitmap, int x, int y) { return bitmap.Get(x, y); }

TEST(DibReaderTest, ReadsEveryDepthInItsRowOrder) {
  std::string problem;
  // 1 bit, black and white: a monochrome bitmap; bottom-up rows.
  auto mono = plat::DibReader::Read(Dib(3, 2, 1, {0x000000, 0xFFFFFF}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}), problem);
  ASSERT_NE(mono, nullptr) << problem;
  EXPECT_TRUE(mono->IsMonochrome());
  // 0x40 is 0100 in its high bits, so only pixel 1 of the top row is white; 0xA0 is 1010, so
  // pixels 0 and 2 of the bottom row are.
  EXPECT_EQ(At(*mono, 1, 0), plat::kWhitePixel);  // top row is the second stored
  EXPECT_EQ(At(*mono, 0, 1), plat::kWhitePixel);
  EXPECT_EQ(At(*mono, 2, 1), plat::kWhitePixel);
  EXPECT_EQ(At(*mono, 1, 1), plat::kBlackPixel);
  // 4 bits with two colours used; top-down rows.
  auto four = plat::DibReader::Read(Dib(2, -1, 4, {0x112233, 0x445566}, {0x10, 0, 0, 0}, 0, 2), problem);
  ASSERT_NE(four, nullptr) << problem;
  EXPECT_FALSE(four->IsMonochrome());
  // The high half of a byte is the left pixel: 0x10 gives index 1, then index 0.
  EXPECT_EQ(At(*four, 0, 0), 0x445566u);
  EXPECT_EQ(At(*four, 1, 0), 0x112233u);
  // 8 bits, a colour table of 256 entries implied.
  Bytes eight = Dib(1, 1, 8, {}, {});
  // The table is appended by hand and must precede the row. Entry i has the value i, so index 7
  // reads back as 7.
  for (int i = 0; i < 256; ++i) Put32(eight, static_cast<uint32_t>(i));
  eight.insert(eight.end(), {7, 0, 0, 0});
  auto eightBits = plat::DibReader::Read(eight, problem);
  ASSERT_NE(eightBits, nullptr) << problem;
  EXPECT_EQ(At(*eightBits, 0, 0), 7u);
  // 32 bits.
  auto full = plat::DibReader::Read(Dib(1, 1, 32, {}, {0x30, 0x20, 0x10, 0xFF}), problem);
  ASSERT_NE(full, nullptr) << problem;
  // The bytes are blue, green, red; the fourth, 0xFF, does not show in the pixel.
  EXPECT_EQ(At(*full, 0, 0), 0x102030u);
  // A core header of 12 bytes with 24-bit rows.
  Bytes core;
  // This header has 16-bit width, height, planes and depth after its size, so Dib cannot build it.
  Put32(core, 12);
  Put16(core, 1);
  Put16(core, 1);
  Put16(core, 1);
  Put16(core, 24);
  core.insert(core.end(), {0x03, 0x02, 0x01, 0});
  auto old = plat::DibReader::Read(core, problem);
  ASSERT_NE(old, nullptr) << problem;
  EXPECT_EQ(At(*old, 0, 0), 0x010203u);
}

TEST(DibReaderTest, DamagedBitmapsFailWithTheirReason) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  // A row takes 4 * 3 = 12 bytes, so four rows and the header need 48 + 40 = 88; only 40 + 3 = 43
  // are there.
  Bytes shortRows = Dib(4, 4, 24, {}, {1, 2, 3});
  Bytes hugeHeader = Dib(1, 1, 24, {}, {0, 0, 0, 0});
  // Overwrites the low byte of the header size, turning 40 into 255 in 44 bytes of data.
  hugeHeader[0] = 0xFF;
  const Case cases[] = {
      {"empty", {}, "shorter than its header"},
      {"header cut", Bytes{40, 0, 0, 0, 1}, "header of 40 bytes in 5"},
      {"header beyond the data", hugeHeader, "header of 255 bytes"},
      {"zero width", Dib(0, 1, 24, {}, {}), "empty or too large"},
      {"negative width", Dib(-5, 1, 24, {}, {}), "empty or too large"},
      {"too wide", Dib(100000, 1, 24, {}, {}), "empty or too large"},
      {"too many pixels", Dib(16384, 16384, 1, {}, {}), "empty or too large"},
      {"16 bits", Dib(1, 1, 16, {}, {0, 0, 0, 0}), "16 bits per pixel"},
      {"compressed", Dib(1, 1, 8, {}, {}, 1), "compressed"},
      {"colour table too long", Dib(1, 1, 1, {}, {}, 0, 3), "colour table of 3 entries"},
      {"rows cut short", shortRows, "needs 88 bytes and has 43"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_EQ(plat::DibReader::Read(c.bytes, problem), nullptr) << c.name;
    // Only a part of the message is compared, so its other wording may change.
    EXPECT_NE(problem.find(c.reason), std::string::npos) << c.name << ": " << problem;
  }
}

}  // namespace
