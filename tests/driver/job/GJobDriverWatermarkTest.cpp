/*
 * Checks how a job driver turns a watermark description into a text graphic: the handle, the
 * angle, the start position, the fitted height and the paint. A test trades a description and a
 * paper size for a handle, then Build passes that handle to BuildWatermark. The driver asks back
 * for a font through MakeWatermarkFont, whose override here logs the request and answers with
 * fixed character widths, so positions can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "JobDriverFixture.h"
#include "model/colour/GRGBColor.h"
#include "model/media/GMedia.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GNoPen.h"
#include "writers/fonts/GDownloadableFont.h"
#include "writers/fonts/text/GTextStringGraphic.h"

namespace driver::test {
namespace {

// A font whose characters are all 10 units wide, turned by the angle it was made for.
class WatermarkFont : public GDownloadableFont {
 public:
  explicit WatermarkFont(float angle) : GDownloadableFont(GFontDescriptor(), PlacementAt(angle), 0) {}
  bool GetTextWidths(std::span<const uint16_t> text, std::vector<int16_t>& widths) override {
    // One width per code replaces whatever the vector held, so "ABCD" advances by 4 * 10 = 40.
    widths.assign(text.size(), 10);
    return true;
  }
  int32_t DownloadCharacter(uint32_t, int32_t) override { return 1; }
  int32_t Download(int32_t, int32_t) override { return 1; }
  int32_t RegisterText(std::span<const uint16_t>, int32_t) override { return 1; }

 private:
  // Static because it is called while the base class is still being constructed.
  static GFontPlacement PlacementAt(float angle) {
    GFontPlacement placement;
    placement.angleA = angle;
    return placement;
  }
};

// The print side's font maker: it remembers the angle and character set asked for.
class WatermarkJobDriver : public TestJobDriver {
 public:
  // GDriver is a virtual base, so this most derived class has to initialise it itself.
  explicit WatermarkJobDriver(DriverServices* services) : GDriver(services, nullptr), TestJobDriver(services) {}
  GDownloadableFont* MakeWatermarkFont(const pipeline::WatermarkDescription& description, float angle,
                                       int32_t charSet) override {
    angles.push_back(angle);
    charSets.push_back(charSet);
    heights.push_back(description.height);
    return new WatermarkFont(angle);
  }
  std::vector<float> angles;
  std::vector<int32_t> charSets;
  std::vector<int32_t> heights;
};

class WatermarkTest : public JobDriverTest {
 protected:
  void SetUp() override {
    JobDriverTest::SetUp();
    watermarkDriver_ = std::make_unique<WatermarkJobDriver>(&services_);
  }
  void TearDown() override {
    watermarkDriver_.reset();
    JobDriverTest::TearDown();
  }

  static pipeline::WatermarkDescription Described(int32_t angleMode, int32_t offsetX = 0, int32_t offsetY = 0) {
    pipeline::WatermarkDescription description;
    description.text = OLWString(u"ABCD");
    description.textLength = 4;
    description.angleMode = angleMode;
    description.customAngle = 30;
    description.offsetX = offsetX;
    description.offsetY = offsetY;
    return description;
  }

  std::unique_ptr<GTextStringGraphic> Build(uint32_t handle, const GMedia* page = nullptr) {
    const GRGBColor color(255, 232, 232, 255);
    GCommand* built = watermarkDriver_->BuildWatermark(OLWString(u"ABCD"), handle, kPage, color, page, 128);
    // A null from the driver stays null through the cast, which is how tests see a refused handle.
    return std::unique_ptr<GTextStringGraphic>(dynamic_cast<GTextStringGraphic*>(built));
  }

  static inline const GPoint kPage{1000, 800};
  std::unique_ptr<WatermarkJobDriver> watermarkDriver_;
};

TEST_F(WatermarkTest, HandlesAreGivenForDrawableDescriptionsOnlyAndReleasedToZero) {
  uint32_t first = watermarkDriver_->CreateWatermarkHandle(Described(0), kPage);
  uint32_t second = watermarkDriver_->CreateWatermarkHandle(Described(0), kPage);
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, first);
  pipeline::WatermarkDescription empty = Described(0);
  empty.text = OLWString();
  EXPECT_EQ(watermarkDriver_->CreateWatermarkHandle(empty, kPage), 0u);
  EXPECT_EQ(watermarkDriver_->CreateWatermarkHandle(Described(0), GPoint(0, 800)), 0u);
  watermarkDriver_->ReleaseWatermarkHandle(first);
  EXPECT_EQ(first, 0u);
  // The release has set first to 0, so the number is written out; it names the released handle
  // only if a new driver counts from 1.
  EXPECT_EQ(Build(1), nullptr) << "a released handle draws nothing";
  EXPECT_NE(Build(second), nullptr);
  EXPECT_EQ(Build(99), nullptr);
}

TEST_F(WatermarkTest, TheTextIsCentredOnThePageAtTheAngleOfItsMode) {
  const double diagonal = std::atan2(800.0, 1000.0) * 180.0 / 3.14159265358979;
  struct Case {
    int32_t mode;
    int32_t offsetX;
    int32_t offsetY;
    float angle;
    GPoint position;
  };
  // The text is 40 long, so it starts 20 back from the centre (500, 400) along its direction, with
  // y growing downwards. At 90 degrees y is 400 + 20 = 420. At the diagonal, 38.66 degrees, 20 *
  // cos is 15.6 and 20 * sin is 12.5, giving (484, 412), or y 388 when mirrored. Offsets are added
  // to the result.
  const Case cases[] = {
      {0, 0, 0, 0.0F, {480, 400}},
      {0, 10, -20, 0.0F, {490, 380}},
      {2, 0, 0, 90.0F, {500, 420}},
      {1, 0, 0, static_cast<float>(diagonal), {484, 412}},
      {3, 0, 0, static_cast<float>(360.0 - diagonal), {484, 388}},
      {4, 0, 0, 30.0F, {483, 410}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const uint32_t handle = watermarkDriver_->CreateWatermarkHandle(Described(c.mode, c.offsetX, c.offsetY), kPage);
    std::unique_ptr<GTextStringGraphic> watermark = Build(handle);
    ASSERT_NE(watermark, nullptr);
    EXPECT_NEAR(watermarkDriver_->angles.back(), c.angle, 0.01);
    EXPECT_EQ(watermarkDriver_->charSets.back(), 128);
    EXPECT_EQ(watermark->TotalAdvance(), 40);
    EXPECT_EQ(watermark->Position(), c.position);
    // The string passed in Build was a temporary and is gone by now, so the graphic needs codes of
    // its own.
    EXPECT_TRUE(watermark->GetText()->OwnsCodes());
  }
}

// The letters' middle, not their baseline, stands at the paper's centre: the baseline lies
// lower by 0.36 of the font height; the page draws from its printable origin; a font too
// tall for the page (its printable area) at the angle is made smaller.
TEST_F(WatermarkTest, TheLettersMiddleIsCentredAndTooLargeTextIsMadeToFit) {
  const GMedia page("Page", kPage, GPoint(900, 700), GPoint(60, 40), 0, 1, 600, 600, 0, 0, nullptr, nullptr);
  struct Case {
    int32_t height;
    const GMedia* page;
    std::vector<int32_t> heights;
    GPoint position;
  };
  // At height 100 the baseline drops by 36, to y 436; with the page, its origin (60, 40) is taken
  // off, giving (420, 396). Height 2000 makes the driver ask for a second font, cut to the paper's
  // 800: 400 + 288 = 688. With the page the limit is the printable 700, so y is 400 + 252 - 40 =
  // 612.
  const Case cases[] = {
      {-100, nullptr, {-100}, {480, 436}},
      {-100, &page, {-100}, {420, 396}},
      {-2000, nullptr, {-2000, -800}, {480, 688}},
      {-2000, &page, {-2000, -700}, {420, 612}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    // The cases share one driver, and the whole list of requests is compared below.
    watermarkDriver_->heights.clear();
    pipeline::WatermarkDescription description = Described(0);
    description.height = c.height;
    std::unique_ptr<GTextStringGraphic> watermark =
        Build(watermarkDriver_->CreateWatermarkHandle(description, kPage), c.page);
    ASSERT_NE(watermark, nullptr);
    EXPECT_EQ(watermarkDriver_->heights, c.heights);
    EXPECT_EQ(watermark->Position(), c.position);
  }
}

TEST_F(WatermarkTest, TheWatermarkFillsInItsColourWithoutOutline) {
  const uint32_t handle = watermarkDriver_->CreateWatermarkHandle(Described(0), kPage);
  std::unique_ptr<GTextStringGraphic> watermark = Build(handle);
  ASSERT_NE(watermark, nullptr);
  auto* state = dynamic_cast<GGraphicBundle*>(watermark->GetState());
  ASSERT_NE(state, nullptr);
  auto* brush = dynamic_cast<GBrush*>(state->Brush());
  ASSERT_NE(brush, nullptr);
  auto* paint = dynamic_cast<GColorPaint*>(brush->Paint());
  ASSERT_NE(paint, nullptr);
  auto* color = dynamic_cast<GRGBColor*>(paint->Color());
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->Red(), 255);
  EXPECT_EQ(color->Green(), 232);
  EXPECT_NE(dynamic_cast<GNoPen*>(state->Pen()), nullptr);
  // This driver lacks the font override above, so the same description that draws there yields no
  // graphic here.
  TestJobDriver plain(&services_);
  const uint32_t plainHandle = plain.CreateWatermarkHandle(Described(0), kPage);
  EXPECT_EQ(plain.BuildWatermark(OLWString(u"ABCD"), plainHandle, kPage, GRGBColor(), nullptr, 0), nullptr)
      << "no font is made here";
}

}  // namespace
}  // namespace driver::test
