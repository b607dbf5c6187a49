/*
 * Checks how a pattern paint reaches an output device, what it answers about itself and how it is
 * stored. The tests build paints from a small one-bit cell bitmap and two flags, then hand them to
 * a recording device, copy them or send them through the model's save and restore helpers.
 */
#include "writers/GPatternPaint.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/ModelFileFixture.h"
#include "model/ModelRoundTrip.h"
#include "model/bitmaps/GBitmapDescription.h"
#include "model/colour/GRGBColor.h"
#include "model/graphics/GColorPaint.h"
#include "pipeline/peripherals/GPageDescriptionDevice.h"

namespace writers::test {
namespace {

// Records which paint setter it was given what.
class PaintDevice : public GPageDescriptionDevice {
 public:
  uint16_t RemoveFont(const OLCString&) override { return 0; }
  uint16_t SetPenPaint(GPaint* paint) override { return Note("pen paint", paint); }
  uint16_t SetPenColor(GColorPaint* paint) override { return Note("pen colour", paint); }
  uint16_t SetBrushPaint(GPaint* paint) override { return Note("brush paint", paint); }
  uint16_t SetBrushColor(GColorPaint* paint) override { return Note("brush colour", paint); }
  // Parallel to paints: Note appends to both, so entry i of each belongs to the same call.
  std::vector<std::string> calls;
  std::vector<GPaint*> paints;

 private:
  // The answer 5 differs from the 0 that stands for no usable device, which lets a test see that
  // the device's own answer is passed back.
  uint16_t Note(const char* call, GPaint* paint) {
    calls.emplace_back(call);
    paints.push_back(paint);
    return 5;
  }
};

// Two rows of 16 one-bit pixels take 2 bytes each, hence the 4 bytes of data. The buffer comes
// from new[] and ownsData hands it to the bitmap, so nothing here deletes it.
GBitmap Cell() {
  GBitmapDescription description;
  description.rectangle = {0, 0, 16, 2};
  description.bits = 1;
  description.dataSize = 4;
  description.data = new uint8_t[4]{0xAA, 0x55, 0xF0, 0x0F};
  description.ownsData = 1;
  return GBitmap(description);
}

TEST(GPatternPaint, IsSetAsThePenOrBrushPaintOfAPageDescriptionDevice) {
  GPatternPaint pattern(Cell(), 1, 0);
  PaintDevice device;
  EXPECT_EQ(pattern.ApplyAsPen(&device), 5);
  EXPECT_EQ(pattern.ApplyAsBrush(&device), 5);
  EXPECT_EQ(device.calls, (std::vector<std::string>{"pen paint", "brush paint"}));
  EXPECT_EQ(device.paints, (std::vector<GPaint*>{&pattern, &pattern}));
  GPeripheral other;
  EXPECT_EQ(pattern.ApplyAsBrush(&other), 0) << "no page-description device";
  EXPECT_EQ(pattern.ApplyAsPen(nullptr), 0);
}

TEST(GPatternPaint, AnswersItsBitmapAndFlagsAndDerivesFromTheNonColourPaintId) {
  const GPatternPaint pattern(Cell(), 1, 0);
  ASSERT_NE(pattern.Bitmap(), nullptr);
  EXPECT_EQ(pattern.Bitmap()->Bounds(), (GRect{0, 0, 16, 2}));
  EXPECT_EQ(pattern.ScalesToDevice(), 1);
  EXPECT_EQ(pattern.KeepsCellSize(), 0);
  EXPECT_EQ(GPatternPaint().Bitmap(), nullptr);
  EXPECT_TRUE(pattern.IsDerivedFrom(153));
  EXPECT_TRUE(pattern.IsDerivedFrom(151));
  EXPECT_FALSE(GColorPaint(new GRGBColor(1, 2, 3, 255)).IsDerivedFrom(153));
  std::unique_ptr<GPatternPaint> copy(static_cast<GPatternPaint*>(pattern.CreateCopy()));
  // Equal stores mean that the copy shares the pixels instead of duplicating them.
  EXPECT_EQ(copy->Bitmap()->Store(), pattern.Bitmap()->Store());
  EXPECT_TRUE(copy->IsEquivalentTo(&pattern));
  EXPECT_FALSE(GPatternPaint(Cell(), 1, 1).IsEquivalentTo(&pattern));
}

class PatternFileTest : public model::test::ModelFileFixture {};

TEST_F(PatternFileTest, RoundTripsThroughEveryFormatAndStoresItsFlagsLast) {
  const std::vector<std::function<MPersistentObject*()>> makers = {
      [] { return new GPatternPaint(Cell(), 1, 0); },
      [] { return new GPatternPaint(Cell(), 0, 1); },
      [] { return new GPatternPaint(); },
  };
  model::test::ExpectRoundTripsThroughBinaryAndTextStreams(makers);
  ExpectFileRoundTripsWithMatchingStoredSize(makers);
  // The 7 shows that a flag is stored as given, not reduced to 1. Each flag takes 4 bytes, so the
  // pair fills the last 8; losing even one of these makes the restore answer null.
  const GPatternPaint pattern(Cell(), 1, 7);
  const model::test::Bytes bytes = Save(&pattern);
  model::test::Bytes flags;
  model::test::Put32(flags, 1);
  model::test::Put32(flags, 7);
  EXPECT_EQ(model::test::Bytes(bytes.end() - 8, bytes.end()), flags);
  EXPECT_EQ(Restore<GPatternPaint>(model::test::Bytes(bytes.begin(), bytes.end() - 1)), nullptr);
}

}  // namespace
}  // namespace writers::test
