/*
 * Checks which stages a pipeline builds for a given source, destination, clip and policy, and what
 * scaling, clipping and inversion do to the data. Most images encode the place of a pixel in its
 * value, so the bytes pulled from the end of the pipeline show which source pixels survived. The
 * pipeline takes the destination by reference and may shrink it to the clip, so a test that reads
 * the rectangle afterwards sees the adjusted one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "RasterTestSupport.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "writers/raster/GBitmapSource.h"
#include "writers/raster/GClipStage.h"
#include "writers/raster/GDitherMatrix.h"
#include "writers/raster/GHalftoneStage.h"
#include "writers/raster/GPassThroughStage.h"
#include "writers/raster/GRasterPipeline.h"
#include "writers/raster/GRawCompressor.h"
#include "writers/raster/GScaleStage.h"

namespace raster::test {
namespace {

// An 8-bit image whose pixel (x, y) is 16 y + x, so each value names its place.
GBitmap PlacedBitmap(int16_t width, int16_t height) {
  // Values are unique only while both coordinates stay below 16. The 100 by 100 image used for the
  // policy check wraps modulo 256, which is harmless there because only its stage list is
  // examined.
  Bytes rows;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows.push_back(static_cast<uint8_t>(16 * y + x));
  }
  return MakeBitmap(width, height, 8, rows);
}

GClipToSingleRectangle InsideClip(GRect rect) { return GClipToSingleRectangle(rect, kInterior, kNonZeroWinding, 0); }

// The kinds of the pipeline's stages, first to last.
std::vector<std::string> StageKinds(const GRasterPipeline& pipeline) {
  std::vector<std::string> kinds;
  // A stage of a class not tested here adds nothing to the list, so a new stage kind needs its own
  // test in this loop or it goes unnoticed.
  for (size_t i = 0; i < pipeline.StageCount(); ++i) {
    const GRasterStage* stage = pipeline.StageAt(i);
    if (dynamic_cast<const GBitmapSource*>(stage)) kinds.push_back("source");
    if (dynamic_cast<const GPassThroughStage*>(stage)) kinds.push_back("pass");
    if (dynamic_cast<const GScaleStage*>(stage)) kinds.push_back("scale");
    if (dynamic_cast<const GClipStage*>(stage)) kinds.push_back("clip");
    if (dynamic_cast<const GHalftoneStage*>(stage)) kinds.push_back("halftone");
    if (dynamic_cast<const GRawCompressor*>(stage)) kinds.push_back("raw");
  }
  return kinds;
}

using Kinds = std::vector<std::string>;

GDitherMatrix GradedDither() {
  Bytes thresholds;
  for (int i = 0; i < 16; ++i) thresholds.push_back(static_cast<uint8_t>(1 + 16 * i));
  return GDitherMatrix(4, 4, thresholds, 600);
}

// Every source row of one column, read back through a pipeline that scales 1 x sh to 1 x dh.
std::vector<int> RowsShown(int16_t sourceHeight, int16_t destinationHeight, std::vector<int>* repeats = nullptr) {
  GRect destination{0, 0, 1, destinationHeight};
  GRasterPipeline pipeline(GRect{0, 0, 1, sourceHeight}, destination, nullptr, PlacedBitmap(1, sourceHeight),
                           kPlainSource, kScaleWhenSmaller, nullptr, nullptr, 1, nullptr);
  std::vector<int> rows;
  for (const PulledLine& line : PullLines(pipeline, destinationHeight)) {
    // Undoes the 16 y + x coding for column 0: 0x50 / 16 is row 5. A repeated row appears once,
    // with its count in repeats.
    rows.push_back(line.bytes[0] / 16);
    if (repeats != nullptr) repeats->push_back(line.info.repeatCount);
  }
  return rows;
}

TEST(GScaleStageTest, VerticalScalingRepeatsOrSkipsSourceRows) {
  std::vector<int> repeats;
  // Destination row y shows source row y x 3 / 7 rounded down: 0 0 0 1 1 2 2, hence counts 3 2 2.
  // Reducing 10 rows to 4 steps by 2.5 in the same way, and 0, 2.5, 5, 7.5 give rows 0 2 5 7.
  EXPECT_EQ(RowsShown(3, 7, &repeats), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(repeats, (std::vector<int>{3, 2, 2}));
  EXPECT_EQ(RowsShown(10, 4), (std::vector<int>{0, 2, 5, 7}));
}

TEST(GScaleStageTest, RunsLongerThanARepeatCountAreSplit) {
  std::vector<int> repeats;
  // Each source row covers 600 destination rows, and a count holds at most 255, so it is delivered
  // as 255 + 255 + 90.
  EXPECT_EQ(RowsShown(2, 1200, &repeats), (std::vector<int>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(repeats, (std::vector<int>{255, 255, 90, 255, 255, 90}));
}

TEST(GScaleStageTest, HorizontalReductionKeepsThesePixels) {
  // 8-bit pixels step through a 16.16 position; 24-bit ones keep pixel 0 and step from 1.
  GRect destination{0, 0, 4, 1};
  GRasterPipeline gray(GRect{0, 0, 10, 1}, destination, nullptr, PlacedBitmap(10, 1), kPlainSource,
                       kScaleWhenSmaller, nullptr, nullptr, 0, nullptr);
  // The step is 10 / 4 = 2.5 pixels, and the positions 0, 2.5, 5 and 7.5 come out rounded to the
  // nearest, halves upward: 0 3 5 8. Rows reduced by the same ratio round down instead.
  EXPECT_EQ(PullLines(gray, 1).at(0).bytes, (Bytes{0, 3, 5, 8}));

  Bytes rgb;
  for (uint8_t x = 0; x < 10; ++x) rgb.insert(rgb.end(), {x, x, x});
  GRasterPipeline color(GRect{0, 0, 10, 1}, destination, nullptr, MakeBitmap(10, 1, 24, rgb), kColorSource,
                        kScaleWhenSmaller, nullptr, nullptr, 0, nullptr);
  // After pixel 0 the positions are 1, 3.5 and 6, cut to 1 3 6, so the kept pixels differ from the
  // 8-bit ones.
  EXPECT_EQ(PullLines(color, 1).at(0).bytes, (Bytes{0, 0, 0, 1, 1, 1, 3, 3, 3, 6, 6, 6}));
}

TEST(GScaleStageTest, PackedDepthsEnlargeByTheSameMap) {
  // 1 bit: 1 0 1 1 widened to 10 pixels; 4 bits: 1 2 3 widened to 7.
  GRect wide{0, 0, 10, 1};
  // Source pixel edges fall at 2.5, 5 and 7.5 and are cut to 2, 5 and 7, giving runs of 2, 3, 2
  // and 3 pixels. The bits 1 0 1 1 thus become 11000111 11, padded with zeros.
  GRasterPipeline bits(GRect{0, 0, 4, 1}, wide, nullptr, MakeBitmap(4, 1, 1, {0xB0}), kColorSource,
                       kScaleWhenSmaller, nullptr, nullptr, 1, nullptr);
  // step = (10 x 65536 + 3) / 4 = 2.5 pixels: source pixels 0 0 1 1 1 2 2 3 3 3.
  EXPECT_EQ(PullLines(bits, 1).at(0).bytes, (Bytes{0xC7, 0xC0}));
  GRect seven{0, 0, 7, 1};
  // Widening 3 to 7 gives runs of 2, 2 and 3, while 3 rows scaled to 7 give 3, 2 and 2; the two
  // directions do not share one map. The seventh pixel leaves a zero low nibble.
  GRasterPipeline nibbles(GRect{0, 0, 3, 1}, seven, nullptr, MakeBitmap(3, 1, 4, {0x12, 0x30}), kColorSource,
                          kScaleWhenSmaller, nullptr, nullptr, 1, nullptr);
  // step = 2.33 pixels: source pixels 0 0 1 1 2 2 2.
  EXPECT_EQ(PullLines(nibbles, 1).at(0).bytes, (Bytes{0x11, 0x22, 0x33, 0x30}));
}

TEST(GRectTest, IntersectionOfEdgeNeighboursIsAllZero) {
  // Right and bottom edges are exclusive, so these rectangles share no pixel. The result is the
  // zero rectangle, not an empty one left at x = 10.
  EXPECT_EQ((GRect{0, 0, 10, 10}.Intersect(GRect{10, 0, 20, 10})), GRect{});
  EXPECT_EQ((GRect{0, 0, 10, 10}.Intersect(GRect{5, -5, 20, 5})), (GRect{5, 0, 10, 5}));
}

TEST(GRasterPipelineTest, BuildsTheStagesThePolicyAsksFor) {
  GDitherMatrix matrix = GradedDither();
  {
    // Enlarging under policy 0: nothing between source and final stage, and the
    // destination keeps its size though a clip is given.
    GRect destination{0, 0, 20, 20};
    // The argument after the final stage is 0 here. The tests that do enlarge under this policy
    // pass 1 there and get a scale stage.
    const GClipToSingleRectangle clip = InsideClip({0, 0, 10, 10});
    GRasterPipeline pipeline(GRect{0, 0, 10, 10}, destination, &clip, PlacedBitmap(10, 10), kPlainSource,
                             kScaleWhenSmaller, nullptr, std::make_unique<GRawCompressor>(1, 0), 0, nullptr);
    EXPECT_EQ(StageKinds(pipeline), (Kinds{"source", "raw"}));
    EXPECT_EQ(destination, (GRect{0, 0, 20, 20}));
  }
  {
    // Policy 2: 8 x 100 x 100 = 80000 is not above 800 x 800, so nothing is halftoned.
    GRect destination{0, 0, 800, 800};
    GRasterPipeline pipeline(GRect{0, 0, 100, 100}, destination, nullptr, PlacedBitmap(100, 100), kPlainSource,
                             kHalftoneWhenSmaller, &matrix, nullptr, 0, nullptr);
    EXPECT_EQ(StageKinds(pipeline), (Kinds{"source"}));
  }
  {
    // Policy 1 at equal size without a clip: placed, then halftoned.
    GRect destination{50, 50, 60, 60};
    GRasterPipeline pipeline(GRect{0, 0, 10, 10}, destination, nullptr, PlacedBitmap(10, 10), kPlainSource,
                             kAlwaysHalftone, &matrix, nullptr, 0, nullptr);
    // The pass stage carries the position: at equal size nothing needs scaling, but the halftone
    // stage anchors its matrix to the page and so needs the destination at 50, 50.
    EXPECT_EQ(StageKinds(pipeline), (Kinds{"source", "pass", "halftone"}));
    EXPECT_EQ(pipeline.GetRect(), destination);
    EXPECT_EQ(pipeline.BitsPerPixel(), 1);
  }
  {
    // A clip holding the whole destination cuts nothing: the clip stage drops out.
    GRect destination{0, 0, 10, 10};
    const GClipToSingleRectangle clip = InsideClip({-5, -5, 100, 100});
    GRasterPipeline pipeline(GRect{0, 0, 10, 10}, destination, &clip, PlacedBitmap(10, 10), kPlainSource,
                             kAlwaysHalftone, &matrix, nullptr, 0, nullptr);
    // Sizes are equal here too, yet with a clip given the list has a scale stage where the case
    // without one has a pass stage.
    EXPECT_EQ(StageKinds(pipeline), (Kinds{"source", "scale", "halftone"}));
  }
}

TEST(GRasterPipelineTest, ClipAtEqualSizeSkipsTopRowsAndLeftPixels) {
  GRect destination{0, 0, 8, 8};
  const GClipToSingleRectangle clip = InsideClip({2, 3, 6, 5});
  GRasterPipeline pipeline(GRect{0, 0, 8, 8}, destination, &clip, PlacedBitmap(8, 8), kPlainSource,
                           kScaleWhenSmaller, nullptr, nullptr, 1, nullptr);
  EXPECT_EQ(StageKinds(pipeline), (Kinds{"source", "scale", "clip"}));
  // The caller's rectangle is cut to the clip, so afterwards it describes the area that is really
  // delivered.
  EXPECT_EQ(destination, (GRect{2, 3, 6, 5}));
  const auto lines = PullLines(pipeline, 2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].bytes, (Bytes{0x32, 0x33, 0x34, 0x35}));
  EXPECT_EQ(lines[1].bytes, (Bytes{0x42, 0x43, 0x44, 0x45}));
  EXPECT_EQ(lines[1].info.lineNumber, 1);
}

TEST(GRasterPipelineTest, ClipInsideAByteShiftsBitsAndMasksTheLastByte) {
  // 1-bit rows of 16 pixels; the clip starts 3 pixels in and keeps 10.
  GRect destination{0, 0, 16, 1};
  const GClipToSingleRectangle clip = InsideClip({3, 0, 13, 1});
  // The masking shows in the second byte: source bits 13 to 15 are all 1 and lie just past the
  // clip, so without it they would follow the two wanted bits into the output.
  GRasterPipeline pipeline(GRect{0, 0, 16, 1}, destination, &clip, MakeBitmap(16, 1, 1, {0b10110110, 0b01111111}),
                           kColorSource, kScaleWhenSmaller, nullptr, nullptr, 1, nullptr);
  const auto lines = PullLines(pipeline, 1);
  ASSERT_EQ(lines.size(), 1u);
  // Bits 3..12: 1 0 1 1 0  0 1 1 1 1, then masked.
  EXPECT_EQ(lines[0].bytes, (Bytes{0b10110011, 0b11000000}));
}

TEST(GRasterPipelineTest, InvertedSourceKeepsIndexedDataAndInvertsThePalette) {
  GRect destination{0, 0, 8, 1};
  GRasterPipeline pipeline(GRect{0, 0, 8, 1}, destination, nullptr, MakeBitmap(8, 1, 1, {0x5A}, GrayPalette({0, 200})),
                           kInvertedSource, kScaleWhenSmaller, nullptr, nullptr, 0, nullptr);
  // Only one side may be inverted: flipping the indexes as well as the palette would cancel out
  // and restore the original picture. The entries 0 and 200 become 255 and 55.
  EXPECT_EQ(PullLines(pipeline, 1).at(0).bytes, (Bytes{0x5A}));
  const GPaletteTable* palette = pipeline.Palette();
  ASSERT_NE(palette, nullptr);
  ASSERT_EQ(palette->EntryCount(), 2u);
  EXPECT_EQ(palette->ColorAt(0)->Red(), 255);
  EXPECT_EQ(palette->ColorAt(1)->Green(), 55);
}

// Returning one channel untouched makes the order of the arguments visible in the result; a plain
// average would hide a swap of red and blue.
uint8_t RedAsGray(uint8_t red, uint8_t, uint8_t) { return red; }

TEST(GRasterPipelineTest, InvertedModesReadColourAsGreyThroughTheRoutineAndInvertIt) {
  // Stored blue, green, red: the pixels' reds are 30 and 200.
  const Bytes bgr{10, 20, 30, 200, 200, 200};
  GRect destination{0, 0, 2, 1};
  // Both modes must give the same grey line: reds 30 and 200 become 225 and 55. If the stored blue
  // were passed first, the first pixel would be 245.
  for (int32_t mode : {kInvertedSource, kInvertedDataSource}) {
    GRasterPipeline pipeline(GRect{0, 0, 2, 1}, destination, nullptr, MakeBitmap(2, 1, 24, bgr), mode,
                             kScaleWhenSmaller, nullptr, nullptr, 0, &RedAsGray);
    EXPECT_EQ(pipeline.BitsPerPixel(), 8);
    EXPECT_EQ(pipeline.Palette(), nullptr);
    EXPECT_EQ(PullLines(pipeline, 1).at(0).bytes, (Bytes{255 - 30, 255 - 200}));
  }
}

TEST(GRasterPipelineTest, RefusesWhatWouldFailLater) {
  GRect destination{0, 0, 10, 10};
  GDitherMatrix emptyMatrix;
  struct Case {
    const char* name;
    GRect source;
    GBitmap bitmap;
    GDitherMatrix* matrix;
  };
  const Case cases[] = {
      {"halftone without a matrix", {0, 0, 10, 10}, PlacedBitmap(10, 10), nullptr},
      {"halftone with an empty matrix", {0, 0, 10, 10}, PlacedBitmap(10, 10), &emptyMatrix},
      {"a palette larger than 1 bit can index", {0, 0, 8, 1}, MakeBitmap(8, 1, 1, {0}, GrayPalette({0, 1, 2})), nullptr},
      {"an empty source rectangle", {4, 0, 4, 10}, PlacedBitmap(10, 10), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GRasterPipeline pipeline(c.source, destination, nullptr, c.bitmap, kPlainSource, kAlwaysHalftone, c.matrix,
                             std::make_unique<GRawCompressor>(1, 0), 0, nullptr);
    // Refusal happens while building: the object still exists, carries an error text and holds no
    // stages, not even the ones that could have been made.
    EXPECT_FALSE(pipeline.IsBuilt());
    EXPECT_FALSE(pipeline.Error().empty());
    EXPECT_EQ(pipeline.StageCount(), 0u);
    Bytes buffer(64);
    GRasterLine line;
    // An unbuilt pipeline may still be asked for a line; it answers kFailed and sets the byte
    // count to 0, so a caller that ignores IsBuilt does not take stale data.
    EXPECT_EQ(pipeline.GetLine(buffer, line), GRasterStage::kFailed);
    EXPECT_EQ(line.byteCount, 0u);
  }
}

TEST(GRasterPipelineTest, DamagedBitmapRowsComeOutAsZeros) {
  // The data holds one row of two: the second row is delivered as zeros, at full size.
  GRect destination{0, 0, 4, 2};
  GRasterPipeline pipeline(GRect{0, 0, 4, 2}, destination, nullptr, MakeBitmap(4, 2, 8, {1, 2, 3, 4}), kPlainSource,
                           kScaleWhenSmaller, nullptr, nullptr, 0, nullptr);
  const auto lines = PullLines(pipeline, 2);
  ASSERT_EQ(lines.size(), 2u);
  // Four of the eight bytes are missing, yet the line count and width stay as declared, so the
  // stages after the source can rely on full rows.
  EXPECT_EQ(lines[1].bytes, (Bytes{0, 0, 0, 0}));
}

}  // namespace
}  // namespace raster::test
