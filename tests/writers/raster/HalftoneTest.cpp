/*
 * Checks how grey images become 1-bit lines, and how threshold matrices are read, looked up and
 * stored. The halftone tests run a small bitmap through a pipeline, pull its lines and compare the
 * packed bits, first pixel in the high bit. A pixel lights when its grey is at least the threshold
 * at its page position, so expected bytes can be worked out by hand from the matrix. The file
 * tests save a matrix to a sandbox file and restore it, in some cases after altering the stored
 * bytes.
 */
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "RasterTestSupport.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"
#include "model/core/GCountedPtr.h"
#include "model/ModelRoundTrip.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "support/SandboxFileTest.h"
#include "writers/raster/GDitherMatrix.h"
#include "writers/raster/GHalftoneStage.h"
#include "writers/raster/GRasterPipeline.h"

namespace raster::test {
namespace {

// Thresholds run row by row: row 0 is 1 17 33 49, row 1 starts at 65 and the last is 241. Grey 0
// therefore lights nothing and grey 255 lights all 16 pixels.
GDitherMatrix GradedMatrix() {
  Bytes thresholds;
  for (int i = 0; i < 16; ++i) thresholds.push_back(static_cast<uint8_t>(1 + 16 * i));
  return GDitherMatrix(4, 4, thresholds, 600);
}

// The 1-bit lines of an 8-bit image of one grey level, halftoned at the destination.
std::vector<PulledLine> HalftoneFlat(uint8_t gray, GRect destination, GDitherMatrix& matrix, int16_t sourceHeight = 0) {
  // A nonzero sourceHeight gives the bitmap a different row count from the destination, which
  // forces vertical scaling; zero keeps the two heights equal.
  const int16_t width = static_cast<int16_t>(destination.Width());
  const int16_t height = sourceHeight != 0 ? sourceHeight : static_cast<int16_t>(destination.Height());
  GRasterPipeline pipeline(GRect{0, 0, width, height}, destination, nullptr,
                           MakeBitmap(width, height, 8, Bytes(size_t(width) * height, gray)), kPlainSource,
                           kAlwaysHalftone, &matrix, nullptr, 0, nullptr);
  return PullLines(pipeline, destination.Height());
}

// Counts set bits over whole bytes, so the result is right only while padding bits are zero: a
// 4-pixel line uses just the high half of its byte.
int LitPixels(const std::vector<PulledLine>& lines) {
  int lit = 0;
  for (const PulledLine& line : lines) {
    for (uint8_t byte : line.bytes) lit += std::popcount(byte);
  }
  return lit;
}

TEST(GHalftoneStageTest, GradedMatrixLightsPixelsAtOrBelowTheGrey) {
  GDitherMatrix matrix = GradedMatrix();
  EXPECT_EQ(LitPixels(HalftoneFlat(0, {0, 0, 4, 4}, matrix)), 0);
  EXPECT_EQ(LitPixels(HalftoneFlat(255, {0, 0, 4, 4}, matrix)), 16);
  // Thresholds 1, 17 ... 113 are at most 128: 8 pixels.
  const auto lines = HalftoneFlat(128, {0, 0, 4, 4}, matrix);
  EXPECT_EQ(LitPixels(lines), 8);
  EXPECT_EQ(lines[0].bytes, Bytes{0xF0});
  EXPECT_EQ(lines[2].bytes, Bytes{0x00});
}

TEST(GHalftoneStageTest, BlackAndWhitePaletteKeepsOneBitDataAsItIs) {
  GDitherMatrix matrix = GradedMatrix();
  const GRGBColor black(0, 0, 0, 255);
  const GRGBColor white(255, 255, 255, 255);
  GRect destination{0, 0, 8, 1};
  GRasterPipeline pipeline(GRect{0, 0, 8, 1}, destination, nullptr,
                           MakeBitmap(8, 1, 1, {0x5A}, new GPaletteTable({&black, &white})), kPlainSource,
                           kAlwaysHalftone, &matrix, nullptr, 0, nullptr);
  EXPECT_EQ(PullLines(pipeline, 1).at(0).bytes, Bytes{0x5A});
  const GPaletteTable* palette = pipeline.Palette();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->ColorAt(0)->Red(), 0);
  EXPECT_EQ(palette->ColorAt(1)->Red(), 255);
}

TEST(GHalftoneStageTest, FourBitPixelsGoThroughThePalette) {
  GDitherMatrix matrix(1, 1, Bytes{100}, 600);
  GRect destination{0, 0, 4, 1};
  // Entries 0..3 are greys 0, 99, 100, 255: pixels 3 2 1 0 give 1 1 0 0.
  GRasterPipeline pipeline(GRect{0, 0, 4, 1}, destination, nullptr,
                           MakeBitmap(4, 1, 4, {0x32, 0x10}, GrayPalette({0, 99, 100, 255})), kPlainSource,
                           kAlwaysHalftone, &matrix, nullptr, 0, nullptr);
  // Palette greys are compared, not indexes: index 2 stands for 100, which meets the threshold,
  // and index 1 for 99, which just misses it. As raw indexes, none of the four would reach 100.
  EXPECT_EQ(PullLines(pipeline, 1).at(0).bytes, Bytes{0xC0});
}

TEST(GHalftoneStageTest, MatrixIsAnchoredToThePage) {
  // Grey 25 lights columns 0 and 1. Starting at column 1, eight pixels take columns 1 2 3 0 1 2 3
  // 0 and give 10011001, or 0x99; starting at column 0 they give 11001100, or 0xCC.
  GDitherMatrix row(4, 1, Bytes{10, 20, 30, 40}, 600);
  // At x = 5 the first pixel takes column 1, as at x = 1; at x = 0 column 0.
  EXPECT_EQ(HalftoneFlat(25, {5, 0, 13, 1}, row).at(0).bytes, Bytes{0x99});
  EXPECT_EQ(HalftoneFlat(25, {1, 0, 9, 1}, row).at(0).bytes, Bytes{0x99});
  EXPECT_EQ(HalftoneFlat(25, {0, 0, 8, 1}, row).at(0).bytes, Bytes{0xCC});
  // A top of -3 with 4 rows starts at row 1.
  GDitherMatrix column(1, 4, Bytes{200, 100, 50, 10}, 600);
  // The C++ remainder of -3 by 4 is -3, so a negative top has to be brought into the range 0 to 3.
  // Row 1 holds 100, which grey 120 lights; row 0 holds 200, which it does not.
  EXPECT_EQ(HalftoneFlat(120, {0, -3, 1, -2}, column).at(0).bytes, Bytes{0x80});
  EXPECT_EQ(HalftoneFlat(120, {0, 0, 1, 1}, column).at(0).bytes, Bytes{0x00});
}

TEST(GHalftoneStageTest, RepeatedLinesAreHalftonedOnTheirOwnRows) {
  GDitherMatrix column(1, 4, Bytes{200, 100, 50, 10}, 600);
  // One source row scaled to three: three lines, each once, on matrix rows 0, 1 and 2.
  const auto lines = HalftoneFlat(120, {0, 0, 1, 3}, column, 1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].bytes, Bytes{0x00});
  EXPECT_EQ(lines[1].bytes, Bytes{0x80});
  EXPECT_EQ(lines[2].bytes, Bytes{0x80});
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].info.repeatCount, 1);
    EXPECT_EQ(lines[i].info.lineNumber, i);
  }
}

TEST(GHalftoneStageTest, MatrixWiderThanSixtyFourThresholdsIsUsedWhole) {
  Bytes thresholds(100, 1);
  thresholds[99] = 255;
  // If only the first 64 thresholds were used and repeated, pixel 99 would take column 35 with
  // threshold 1 and light up, making the last byte 0xF0 instead of 0xE0.
  GDitherMatrix wide(100, 1, thresholds, 600);
  const auto lines = HalftoneFlat(128, {0, 0, 100, 1}, wide);
  ASSERT_EQ(lines.at(0).bytes.size(), 13u);
  EXPECT_EQ(lines[0].bytes[11], 0xFF);
  // Pixel 99 (bit 3 of byte 12) meets threshold 255 and stays unlit.
  EXPECT_EQ(lines[0].bytes[12], 0xE0);
}

TEST(GHalftoneStageTest, ColourDataIsLeftUnhalftoned) {
  GDitherMatrix matrix = GradedMatrix();
  GRect destination{0, 0, 2, 1};
  GRasterPipeline pipeline(GRect{0, 0, 2, 1}, destination, nullptr, MakeBitmap(2, 1, 24, Bytes(6, 9)), kColorSource,
                           kAlwaysHalftone, &matrix, nullptr, 0, nullptr);
  EXPECT_EQ(pipeline.BitsPerPixel(), 24);
}

TEST(GDitherMatrixTest, ReadsOutsideTheMatrixGiveZeroAndWritesThereDoNothing) {
  GDitherMatrix matrix = GradedMatrix();
  EXPECT_EQ(matrix.ThresholdAt(1, 2), 1 + 16 * 6);
  EXPECT_EQ(matrix.ThresholdAt(4, 0), 0);
  EXPECT_EQ(matrix.ThresholdAt(0, 4), 0);
  // Arguments are row, then column. In a flat array row 0, column 4 would be entry 4, the first
  // threshold of row 1, so an unchecked write would change a valid entry.
  matrix.SetThresholdAt(0, 4, 9);
  const GDitherMatrix unchanged = GradedMatrix();
  EXPECT_TRUE(matrix.IsEquivalentTo(&unchanged));
  Bytes row(4);
  ASSERT_TRUE(matrix.GetRow(row, 3, 1));
  EXPECT_EQ(row, (Bytes{113, 65, 81, 97}));
  // After GetRow on row 1, NextThreshold cycles within that row from its first column: 65 81 97
  // 113, then 65 again.
  EXPECT_EQ(matrix.NextThreshold(), 65);
  for (int i = 0; i < 3; ++i) matrix.NextThreshold();
  EXPECT_EQ(matrix.NextThreshold(), 65);
  Bytes short3(3);
  EXPECT_FALSE(matrix.GetRow(short3, 0, 0));
  Bytes big(40, 0xEE);
  EXPECT_EQ(matrix.CopyThresholds(big, 8, 5), 16u);
  EXPECT_EQ(big[16], 0xEE);
}

TEST(FindDitherMatrixTest, MatchesKeysWithZeroAsAnyAndEconomyByLevel) {
  const Bytes t{1};
  std::vector<GCountedPtr> list;
  list.emplace_back(new GDitherMatrix(1, 1, t, 600, 600, 1, 0, 0));    // 0
  list.emplace_back(new GDitherMatrix(1, 1, t, 600, 600, 8, 2, 3));    // 1
  list.emplace_back(new GDitherMatrix(1, 1, t, 600, 600, 8, 2, -1));   // 2
  list.emplace_back(new GDitherMatrix(1, 1, t, 1200, 600, 0, 0, 0));   // 3
  int32_t found = -1;
  EXPECT_EQ(FindDitherMatrix(600, 600, 8, 2, 3, list, -1, false, &found), list[1].Target());
  EXPECT_EQ(found, 1);
  // Bits per pixel 0 matches any; the search starts after the position.
  EXPECT_EQ(FindDitherMatrix(600, 600, 0, 0, 0, list, 0, false, &found), list[1].Target());
  // Economy skips every matrix whose level is not -1, though all else matches.
  EXPECT_EQ(FindDitherMatrix(600, 600, 8, 2, 3, list, -1, true, &found), list[2].Target());
  // The 1200 by 600 matrix does not serve a 1200 by 1200 request. Its other keys are zero and
  // match whatever is asked, so 4, 4, 4 finds it.
  EXPECT_EQ(FindDitherMatrix(1200, 1200, 0, 0, 0, list, -1, false), nullptr);
  EXPECT_EQ(FindDitherMatrix(1200, 600, 4, 4, 4, list, -1, false), list[3].Target());
}

class DitherMatrixFileTest : public plat::test::SandboxFileTest {
 protected:
  // The inner block destroys the file object before the bytes are read back; reading while it was
  // open could miss buffered data.
  Bytes Save(const OLCollectable* object) {
    {
      OLBinaryFile file(path_.c_str(), "wb+");
      OLSaveObjectToFile(file, object);
    }
    return FileBytes();
  }
  // The caller owns the returned object; a failed restore gives null.
  GDitherMatrix* Restore(const Bytes& bytes) {
    WriteFileBytes(bytes);
    OLBinaryFile file(path_.c_str(), "rb");
    return ReadPtrFromFile<GDitherMatrix>(file);
  }
};

TEST_F(DitherMatrixFileTest, StoredLayoutIsByteExact) {
  GDitherMatrix matrix(2, 1, Bytes{7, 9}, 600, 300, 8, 2, -1);
  matrix.SetDownloadFlag(1);
  matrix.ClearSerialNumbers();
  Bytes expected;
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) expected.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  put(0x8888, 4);
  put(774, 2);
  // The last of these four words, 3, is the format version, at byte offset 18.
  for (uint32_t word : {1u, 0u, 0u, 3u}) put(word, 4);
  put(2, 2);
  put(1, 2);
  expected.insert(expected.end(), {7, 9});
  put(600, 2);
  put(1, 4);
  put(300, 2);
  put(8, 2);
  put(2, 2);
  put(0xFFFF, 2);
  const Bytes bytes = Save(&matrix);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.size(), matrix.RecursiveStoredSize());
  std::unique_ptr<GDitherMatrix> restored(Restore(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(&matrix));
}

TEST_F(DitherMatrixFileTest, VersionOneTakesYResolutionFromXAndKeepsTheRest) {
  GDitherMatrix matrix(2, 1, Bytes{7, 9}, 600, 300, 8, 2, -1);
  Bytes bytes = Save(&matrix);
  const size_t version = 4 + 2 + 12;
  bytes[version] = 1;
  // Cuts the data right after the x resolution, leaving 30 bytes. The y resolution, download flag
  // and level are then absent, so y takes 600 from x rather than the saved 300, and the other two
  // come back as 0.
  bytes.resize(version + 4 + 2 + 2 + 2 + 2);
  std::unique_ptr<GDitherMatrix> restored(Restore(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->XResolution(), 600);
  EXPECT_EQ(restored->YResolution(), 600);
  EXPECT_EQ(restored->ResolutionLevel(), 0);
  EXPECT_EQ(restored->DownloadFlag(), 0);
  EXPECT_EQ(restored->ThresholdAt(0, 1), 9);
}

TEST_F(DitherMatrixFileTest, SidesBeyondAnEightBitCountFailTheRestore) {
  GDitherMatrix matrix(2, 1, Bytes{7, 9}, 600);
  Bytes bytes = Save(&matrix);
  // The width follows the four words, at offset 22, low byte first. The two bytes written below
  // make it 0x7F00, or 32512, while only two thresholds are stored.
  const size_t width = 4 + 2 + 16;
  bytes[width] = 0x00;
  bytes[width + 1] = 0x7F;
  EXPECT_EQ(Restore(bytes), nullptr);
}

TEST(GDitherMatrixTest, RoundTripsThroughBothStreams) {
  // The default matrix covers the case without thresholds; the second has unequal resolutions and
  // a negative level, so a swapped or unsigned field would show.
  model::test::ExpectRoundTripsThroughBinaryAndTextStreams({
      [] { return new GDitherMatrix(); },
      [] { return new GDitherMatrix(4, 4, Bytes(16, 3), 600, 300, 2, 1, -1); },
  });
}

}  // namespace
}  // namespace raster::test
