// The bytes of the PCL 5 soft fonts, field by field.

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "writers/pcl5/fonts/Pcl5SoftFontData.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads a big-endian 16-bit value. The checked at() throws when a block is too short, so the test
// fails instead of reading past the end.
uint16_t Word(const Bytes& bytes, size_t at) { return static_cast<uint16_t>(bytes.at(at) << 8 | bytes.at(at + 1)); }
// The high word is widened to 32 bits before the shift so that its top bit is not shifted into a
// sign bit.
uint32_t Long(const Bytes& bytes, size_t at) { return uint32_t{Word(bytes, at)} << 16 | Word(bytes, at + 2); }

// A head table of 54 bytes: unitsPerEm 2048, box (-100, -200) to (1900, 1800).
Bytes HeadTable() {
  // The box is 2000 units wide and 2000 high, which the header tests expect in their cell size.
  // Bytes not set below stay zero.
  Bytes head(54, 0);
  // Writes a value in the big-endian order of TrueType files. Negative corners are passed as two's
  // complement, so -100 becomes 0xFF9C.
  auto put = [&head](size_t at, uint16_t value) {
    head[at] = static_cast<uint8_t>(value >> 8);
    head[at + 1] = static_cast<uint8_t>(value);
  };
  put(18, 2048);
  put(36, static_cast<uint16_t>(-100));
  put(38, static_cast<uint16_t>(-200));
  put(40, 1900);
  put(42, 1800);
  return head;
}

// Returns an entry for each tag of the directory order, with empty bytes for a tag that is not
// wanted. The position of a table therefore does not depend on which ones are present.
std::vector<pcl5font::TrueTypeTable> Tables(std::initializer_list<const char*> present) {
  std::vector<pcl5font::TrueTypeTable> tables;
  for (const char* tag : pcl5font::TrueTypeDirectoryOrder()) {
    Bytes bytes;
    for (const char* wanted : present) {
      // Tables other than head get five bytes, a length that is no multiple of four, so the
      // padding is put to the test.
      if (std::string(wanted) == tag) bytes = std::string(tag) == "head" ? HeadTable() : Bytes{1, 2, 3, 4, 5};
    }
    tables.push_back({tag, bytes});
  }
  return tables;
}

// The sum of the bytes from 64 to the end of a header block is 0 modulo 256.
bool ChecksumHolds(const Bytes& block) {
  // The first 64 bytes are left out of the sum. The block's last byte is the one that brings the
  // rest to a multiple of 256.
  return std::accumulate(block.begin() + 64, block.end(), 0u) % 256 == 0;
}

TEST(Pcl5SoftFontData, StrokeWeightsAndPointSize) {
  // The light weights are negative numbers in one byte: 0xFB is -5, 0xFC is -4 and 0xFD is -3. A
  // weight between the steps, such as 650, gives 0 and is not rounded to a neighbour.
  const std::pair<uint32_t, uint8_t> weights[] = {{100, 0xFB}, {200, 0xFC}, {300, 0xFD}, {400, 0}, {500, 0},
                                                  {600, 1},    {650, 0},    {700, 3},    {800, 4}, {900, 5}};
  for (const auto& [weight, stroke] : weights) EXPECT_EQ(pcl5font::StrokeWeight(weight), stroke) << weight;
  // 50 dots at 300 dots per inch are 50 * 72 / 300 = 12 points. A resolution of zero or a negative
  // size gives 0.
  EXPECT_EQ(pcl5font::PointSize(50, 300), 12);
  EXPECT_EQ(pcl5font::PointSize(50, 0), 0);
  EXPECT_EQ(pcl5font::PointSize(-500, 300), 0);
}

TEST(Pcl5SoftFontData, TableDirectoryOfSevenTables) {
  // Six tables and gdir.
  const Bytes segment = pcl5font::TrueTypeTableSegment(Tables({"cvt ", "fpgm", "head", "hhea", "hmtx", "maxp"}));
  EXPECT_EQ(Long(segment, 0), 0x00010000u);
  EXPECT_EQ(Word(segment, 4), 7);
  // The three search fields follow from the count: the largest power of two within 7 is 4, so 4 *
  // 16 = 64, its logarithm is 2, and the rest is 7 * 16 - 64 = 48.
  EXPECT_EQ(Word(segment, 6), 64);
  EXPECT_EQ(Word(segment, 8), 2);
  EXPECT_EQ(Word(segment, 10), 48);
  const char* order[] = {"cvt ", "fpgm", "gdir", "head", "hhea", "hmtx", "maxp"};
  // Table data starts after the 12-byte head of the directory and seven entries of 16 bytes, at
  // 124.
  uint32_t offset = 12 + 16 * 7;
  for (size_t i = 0; i < 7; ++i) {
    // An entry holds the tag, the checksum at 4, the offset at 8 and the length at 12.
    const size_t entry = 12 + 16 * i;
    EXPECT_EQ(std::string(segment.begin() + entry, segment.begin() + entry + 4), order[i]);
    const uint32_t length = Long(segment, entry + 12);
    // The gdir entry is present but has no data. Skipping the rest of the loop keeps the running
    // offset where it was.
    if (std::string(order[i]) == "gdir") {
      EXPECT_EQ(Long(segment, entry + 4), 0u);
      EXPECT_EQ(Long(segment, entry + 8), 0u);
      EXPECT_EQ(length, 0u);
      continue;
    }
    EXPECT_EQ(Long(segment, entry + 8), offset) << order[i];
    const Bytes table(segment.begin() + offset, segment.begin() + offset + length);
    EXPECT_EQ(Long(segment, entry + 4), pcl5font::TrueTypeTableChecksum(table)) << order[i];
    // The directory stores the true length, but the next table starts at a multiple of four: 5
    // bytes take 8 and the 54 of head take 56. The segment so ends at 124 + 5 * 8 + 56 = 220.
    offset += (length + 3) / 4 * 4;
  }
  EXPECT_EQ(segment.size(), offset);
  // 1 2 3 4 | 5 0 0 0: the padding counts as zeros.
  EXPECT_EQ(pcl5font::TrueTypeTableChecksum(Bytes{1, 2, 3, 4, 5}), 0x01020304u + 0x05000000u);
}

// Without the universal flag the header has format 15, and its segments carry 16-bit sizes.
TEST(Pcl5SoftFontData, TrueTypeHeaderOfAnEightBitPrinter) {
  pcl5font::TrueTypeHeaderInput input;
  input.weight = 700;
  // 1003 is 0x3EB, and this is its low byte.
  input.typefaceLow = 0xEB;  // font id 1003
  input.name = "A Rather Long Font Name";
  input.tables = Tables({"head", "hhea", "hmtx", "maxp"});
  input.spaceAdvance = 651;
  const Bytes block = pcl5font::MakeTrueTypeHeader(input);
  ASSERT_GE(block.size(), 72u);
  EXPECT_EQ(Word(block, 0), 72);
  EXPECT_EQ(block[2], 15);
  EXPECT_EQ(block[3], 2);
  EXPECT_EQ(Word(block, 8), 2000);  // xMax - xMin
  EXPECT_EQ(Word(block, 10), 2000);
  EXPECT_EQ(Word(block, 14), 513);
  EXPECT_EQ(Word(block, 16), 651);  // the space's advance without PCLT
  EXPECT_EQ(block[23], 0xE0);
  // The stroke weight that belongs to the input weight of 700.
  EXPECT_EQ(block[24], 3);
  EXPECT_EQ(block[25], 0xEB);
  EXPECT_EQ(block[26], 0xF0);
  EXPECT_EQ(Word(block, 38), 255);
  // The name field has room for 16 characters; the rest of the name is cut.
  EXPECT_EQ(std::string(block.begin() + 48, block.begin() + 64), "A Rather Long Fo");
  EXPECT_EQ(Word(block, 64), 2048);
  EXPECT_EQ(block[70], 1);
  // No CE, CC or GC segment; "GT" with a 16-bit size; the end segment's size in 16 bits.
  EXPECT_EQ(std::string(block.begin() + 72, block.begin() + 74), "GT");
  const uint16_t size = Word(block, 74);
  // 76 is the 72-byte descriptor plus the two letters and the 16-bit size of GT. After its data
  // come four bytes of end segment, a zero byte and the checksum.
  ASSERT_EQ(block.size(), 76u + size + 4 + 2);
  EXPECT_EQ(Word(block, 76 + size), 0xFFFF);
  EXPECT_EQ(Word(block, 78 + size), 0);
  EXPECT_EQ(block[80 + size], 0);
  EXPECT_TRUE(ChecksumHolds(block));
}

// With the universal flag the header has format 16, segment sizes take 32 bits, and the CE, CC, GC
// and PA segments come before GT.
TEST(Pcl5SoftFontData, TrueTypeHeaderOfAUniversalPrinter) {
  pcl5font::TrueTypeHeaderInput input;
  input.universal = true;
  input.tables = Tables({"head", "hhea", "hmtx", "maxp", "prep"});
  input.pclt = Bytes(54, 0);
  // The PCLT values take the place of the fallbacks: the pitch is expected at byte 16, xHeight at
  // 20 and capHeight at 42.
  input.pclt[8] = 0x02;  // pitch 0x0258
  input.pclt[9] = 0x58;
  input.pclt[11] = 0x40;  // xHeight
  input.pclt[17] = 0x60;  // capHeight
  input.os2 = Bytes(96, 0);
  // Ten different values at offset 32 of OS/2, the PANOSE bytes, so the PA segment shows both
  // their place and their order.
  for (uint8_t i = 0; i < 10; ++i) input.os2[32 + i] = static_cast<uint8_t>(i + 1);
  const Bytes block = pcl5font::MakeTrueTypeHeader(input);
  ASSERT_GT(block.size(), 72u);
  EXPECT_EQ(block[2], 16);
  EXPECT_EQ(block[3], 3);
  EXPECT_EQ(Word(block, 16), 0x258);
  EXPECT_EQ(Word(block, 20), 0x40);
  EXPECT_EQ(Word(block, 38), 0xFFFF);
  EXPECT_EQ(Word(block, 42), 0x60);
  // Three segment heads of 6 bytes with 8, 8 and 12 bytes of data, then PA with 6 and 10: 62 bytes
  // in all.
  const Bytes segments(block.begin() + 72, block.begin() + 72 + 3 * 6 + 8 + 8 + 12 + 6 + 10);
  const Bytes expected = {'C', 'E', 0, 0, 0, 8, 0, 0, 0, 2, 0xFF, 0xFF, 0, 0,                  //
                          'C', 'C', 0, 0, 0, 8, 0, 0, 0xFF, 0xFE, 0, 0, 0xFF, 0xFE,            //
                          'G', 'C', 0, 0, 0, 12, 0, 0, 0xFF, 0xFF, 0, 1, 0, 0, 0xFF, 0xFE, 0xFF, 0xFF,  //
                          'P', 'A', 0, 0, 0, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(segments, expected);
  const size_t gt = 72 + expected.size();
  EXPECT_EQ(std::string(block.begin() + gt, block.begin() + gt + 2), "GT");
  const uint32_t size = Long(block, gt + 2);
  // GT's head and the end segment are 6 bytes each here, against 4 in the 16-bit form.
  ASSERT_EQ(block.size(), gt + 6 + size + 6 + 2);
  EXPECT_EQ(Word(block, gt + 6 + size), 0xFFFF);
  EXPECT_EQ(Long(block, gt + 8 + size), 0u);
  EXPECT_TRUE(ChecksumHolds(block));
}

// An empty result is how the function reports input it cannot put into a header.
TEST(Pcl5SoftFontData, TrueTypeHeaderRefusesWhatItCannotCarry) {
  pcl5font::TrueTypeHeaderInput input;
  input.tables = Tables({"hhea", "hmtx", "maxp"});
  EXPECT_TRUE(pcl5font::MakeTrueTypeHeader(input).empty()) << "no head";
  input.tables = Tables({"head", "hhea", "hmtx", "maxp"});
  // Index 0 is cvt, which Tables left empty. 70000 bytes exceed the 65535 that a 16-bit size can
  // state.
  input.tables[0].bytes.assign(70000, 1);  // cvt larger than a 16-bit segment size
  EXPECT_TRUE(pcl5font::MakeTrueTypeHeader(input).empty()) << "16-bit segment overflow";
  // The tables are unchanged and only the flag differs, so it is the 32-bit size that makes room
  // for them.
  input.universal = true;
  EXPECT_FALSE(pcl5font::MakeTrueTypeHeader(input).empty());
}

TEST(Pcl5SoftFontData, TrueTypeCharacterRecords) {
  const Bytes glyph = {0, 1, 0x10, 0x20, 0x30};
  const Bytes record = pcl5font::TrueTypeCharacterRecord(0x0123, glyph);
  // The checksum covers the size, the glyph id and the data, but not the four bytes before them or
  // the zero before the checksum. The size of 9 counts itself (2), the id (2) and the glyph (5).
  const uint8_t sum = 0 + 9 + 0x01 + 0x23 + 1 + 0x10 + 0x20 + 0x30;
  EXPECT_EQ(record, (Bytes{15, 0, 2, 15, 0, 9, 0x01, 0x23, 0, 1, 0x10, 0x20, 0x30, 0, static_cast<uint8_t>(-sum)}));
  // An empty glyph is a record of 10 bytes.
  EXPECT_EQ(pcl5font::TrueTypeCharacterRecord(7, {}),
            (Bytes{15, 0, 2, 15, 0, 4, 0, 7, 0, static_cast<uint8_t>(-(4 + 7))}));
}

// The two resolutions differ so that a header that swaps them is caught.
pcl5font::BitmapHeaderInput BitmapInput(bool universal) {
  pcl5font::BitmapHeaderInput input;
  input.universal = universal;
  input.baseline = 40;
  input.cellWidth = 45;
  input.cellHeight = 60;
  input.pointSize = 12;
  input.weight = 300;
  input.typefaceLow = 0xEE;
  input.name = "Bitmap";
  input.xResolution = 300;
  input.yResolution = 600;
  return input;
}

TEST(Pcl5SoftFontData, BitmapHeaders) {
  const Bytes plain = pcl5font::MakeBitmapHeader(BitmapInput(false));
  ASSERT_EQ(plain.size(), 68u);
  // The 68 bytes are the 64-byte descriptor and the two resolutions. Weight 300 shows up as 0xFD,
  // followed by the low typeface byte 0xEE.
  const Bytes prefix = {0, 68, 20, 2, 0, 0, 0, 40, 0, 45, 0, 60, 0, 1, 0, 21, 0, 108, 0, 200, 0, 0, 0, 0,
                        0xFD, 0xEE, 0xF0, 0, 2, 0, 0xF9, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 48), prefix);
  EXPECT_EQ(std::string(plain.begin() + 48, plain.begin() + 54), "Bitmap");
  EXPECT_EQ(Word(plain, 64), 300);
  EXPECT_EQ(Word(plain, 66), 600);

  const Bytes universal = pcl5font::MakeBitmapHeader(BitmapInput(true));
  // 90 bytes: the 72-byte descriptor, a BR segment of 6 + 4, the end segment of 6, a zero byte and
  // the checksum.
  ASSERT_EQ(universal.size(), 90u);
  EXPECT_EQ(Word(universal, 0), 72);
  EXPECT_EQ(universal[2], 16);
  EXPECT_EQ(universal[3], 3);
  EXPECT_EQ(Word(universal, 38), 0xFFFF);
  EXPECT_EQ(Bytes(universal.begin() + 64, universal.begin() + 88),
            (Bytes{0, 0, 0, 0, 0, 0, 254, 0, 'B', 'R', 0, 0, 0, 4, 0x01, 0x2C, 0x02, 0x58, 0xFF, 0xFF, 0, 0, 0, 0}));
  EXPECT_EQ(universal[88], 0);
  EXPECT_TRUE(ChecksumHolds(universal));

  // The input is the universal one, so the 68 bytes show that the flag is not followed here. The
  // weight is still used, while byte 25 is 0xFE whatever typefaceLow says.
  const Bytes label = pcl5font::MakeLabelFontHeader(BitmapInput(true));
  ASSERT_EQ(label.size(), 68u) << "label pages are always format 20";
  EXPECT_EQ(label[2], 20);
  EXPECT_EQ(Word(label, 14), 309);
  EXPECT_EQ(label[25], 0xFE);
  EXPECT_EQ(label[24], 0xFD);
}

TEST(Pcl5SoftFontData, BitmapCharacterBlocks) {
  const Bytes small(12, 0xAA);
  const auto one = pcl5font::BitmapCharacterBlocks({-2, 30, 32, 3, small});
  ASSERT_EQ(one.size(), 1u);
  // A 16-byte descriptor, then the image: 32 pixels are 4 bytes a row, and 3 rows make the 12
  // bytes. The offset of -2 is stored as 0xFFFE, and the last word, 128, is four times the width.
  EXPECT_EQ(Bytes(one[0].begin(), one[0].begin() + 16),
            (Bytes{4, 0, 14, 1, 0, 0, 0xFF, 0xFE, 0, 30, 0, 32, 0, 3, 0, 128}));
  EXPECT_EQ(one[0].size(), 28u);

  // Below 32768 bytes in all, one block.
  EXPECT_EQ(pcl5font::BitmapCharacterBlocks({0, 0, 800, 200, Bytes(20000, 1)}).size(), 1u);

  // Larger: the descriptor with 16384 image bytes, then blocks of at most 16400 image bytes.
  Bytes image(40000);
  // A running pattern, so that a lost, repeated or misplaced piece shows up when the blocks are
  // joined.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i);
  const auto blocks = pcl5font::BitmapCharacterBlocks({0, 0, 1600, 200, image});
  ASSERT_EQ(blocks.size(), 3u);
  // 16 + 16384, then 2 + 16400, and the remaining 40000 - 16384 - 16400 = 7216 bytes with 2 in
  // front.
  EXPECT_EQ(blocks[0].size(), 16400u);
  EXPECT_EQ(blocks[1].size(), 16402u);
  EXPECT_EQ(blocks[2].size(), 7218u);
  Bytes joined(blocks[0].begin() + 16, blocks[0].end());
  for (size_t i = 1; i < blocks.size(); ++i) {
    // A continuation block has just two bytes before its image data, and its second byte is 1
    // where the first block has 0.
    EXPECT_EQ(blocks[i][0], 4);
    EXPECT_EQ(blocks[i][1], 1);
    joined.insert(joined.end(), blocks[i].begin() + 2, blocks[i].end());
  }
  EXPECT_EQ(joined, image);
}

}  // namespace
