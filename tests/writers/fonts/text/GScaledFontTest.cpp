/*
 * Checks GScaledFont, which puts a horizontal and a vertical scale over the font held by a proxy.
 * A glyph request goes from the scaled font through the proxy to the test font, and the image
 * comes back stretched, or as it was when the scales are 1 or 0. Image builds both the source
 * bitmaps and the expected ones, so the two share one row layout.
 */
#include "writers/fonts/text/GScaledFont.h"

#include <gtest/gtest.h>

#include <vector>

#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/TestFont.h"
#include "writers/fonts/text/GGlyphImageSource.h"

namespace writers::fonts::test {
namespace {

using Bytes = std::vector<uint8_t>;

// A test font that renders one fixed glyph image and counts the requests.
class GlyphFont : public TestFont, public GGlyphImageSource {
 public:
  GlyphFont(GGlyphBox box, Bytes image) : TestFont(SampleDescriptor(), GFontPlacement(), 1), box_(box), image_(image) {}
  uint32_t GlyphImage(uint16_t, int32_t, GGlyphBox& box, Bytes& image) override {
    ++requests;
    box = box_;
    image = image_;
    return static_cast<uint32_t>(image_.size());
  }
  int requests = 0;

 private:
  GGlyphBox box_;
  Bytes image_;
};

// Rows of one-bit pixels padded to 32 bits; each row given as its pixels left to right.
Bytes Image(const std::vector<std::vector<int>>& rows) {
  Bytes image;
  for (const auto& row : rows) {
    Bytes bytes(((row.size() + 31) / 32) * 4, 0);
    for (size_t j = 0; j < row.size(); ++j) {
      // The leftmost pixel is the top bit: pixels 1, 0, 1 make 0xA0, followed by three bytes of
      // padding.
      if (row[j] != 0) bytes[j / 8] = static_cast<uint8_t>(bytes[j / 8] | (0x80 >> (j % 8)));
    }
    image.insert(image.end(), bytes.begin(), bytes.end());
  }
  return image;
}

TEST(GScaledFont, UnitOrZeroScalesPassTheGlyphStraightThrough) {
  const Bytes image = Image({{1, 0, 1}});
  auto* font = new GlyphFont({1, 2, 3, 1}, image);
  GDownloadableFontProxy proxy(font, nullptr);
  // -0.0F equals 0.0F but has other bits, so a check on the bits would miss it.
  for (float scale : {0.0F, -0.0F, 1.0F}) {
    const GScaledFont scaled(&proxy, scale, scale);
    EXPECT_TRUE(scaled.IsUnscaled());
    GGlyphBox box;
    Bytes out;
    EXPECT_EQ(scaled.GetGlyph(65, 0, box, out), image.size());
    EXPECT_EQ(out, image);
    EXPECT_EQ(box, (GGlyphBox{1, 2, 3, 1}));
  }
}

TEST(GScaledFont, EachSourcePixelCoversItsScaledExtent) {
  // Three pixels wide, two high: the middle one of the top row and the last of the
  // bottom row are set.
  auto* font = new GlyphFont({3, -4, 3, 2}, Image({{0, 1, 0}, {0, 0, 1}}));
  GDownloadableFontProxy proxy(font, nullptr);
  const GScaledFont scaled(&proxy, 2.0F, 1.5F);
  GGlyphBox box;
  Bytes out;
  // Width 6, height 3, rows of 4 bytes.
  EXPECT_EQ(scaled.GetGlyph(65, 0, box, out), 12u);
  // Columns double, so source column 1 fills 2 and 3. The rows meet at 1 * 1.5, cut to 1: the top
  // row fills output row 0, the bottom one rows 1 and 2.
  EXPECT_EQ(out, Image({{0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 1, 1}}));
  // Offsets scale with their axis, 3 * 2 = 6 and -4 * 1.5 = -6. The width is that of the padded
  // row, 32 pixels, not the 6 drawn.
  EXPECT_EQ(box, (GGlyphBox{6, -6, 32, 3}));
}

TEST(GScaledFont, ABrokenOrMissingGlyphGivesNoImage) {
  struct Case {
    const char* name;
    GGlyphBox box;
    Bytes image;
    float scale;
  };
  // A row of 40 pixels takes 8 bytes, so the first box needs 16 and gets 4. 3 * 0.1 leaves less
  // than a pixel. The third image is complete, at 63 * 4 = 252 bytes a row, and fails on its
  // scaled size alone.
  const Case cases[] = {
      {"image shorter than its box", {0, 0, 40, 2}, Bytes(4, 0xFF), 2.0F},
      {"scaled to nothing", {0, 0, 3, 1}, Image({{1, 1, 1}}), 0.1F},
      {"scaled past any glyph", {0, 0, 2000, 2000}, Bytes(252 * 2000, 0xFF), 100.0F},
      {"no glyph", {0, 0, 0, 0}, {}, 2.0F},
  };
  for (const Case& c : cases) {
    auto* font = new GlyphFont(c.box, c.image);
    GDownloadableFontProxy proxy(font, nullptr);
    const GScaledFont scaled(&proxy, c.scale, c.scale);
    GGlyphBox box;
    // The 7 must still be there afterwards: a failed request leaves the caller's buffer alone.
    Bytes out = {7};
    EXPECT_EQ(scaled.GetGlyph(1, 0, box, out), 0u) << c.name;
    EXPECT_EQ(out, Bytes{7}) << c.name;
  }
  GDownloadableFontProxy none;
  GGlyphBox box;
  Bytes out;
  EXPECT_EQ(GScaledFont(&none, 2.0F, 2.0F).GetGlyph(1, 0, box, out), 0u);
}

TEST(GScaledFont, MetricsScaleByTheirAxisAndForwardersAnswerTheFont) {
  GDownloadableFontProxy proxy(new TestFont(SampleDescriptor("Face"), GFontPlacement(), 1), nullptr);
  const GScaledFont scaled(&proxy, 2.0F, 0.5F);
  GFontDescriptor descriptor;
  scaled.ScaledDescriptor(descriptor);
  EXPECT_EQ(descriptor.ascent, 20);
  EXPECT_EQ(descriptor.descent, 5);
  // The sample's size of 50 follows the vertical scale, 50 * 0.5 = 25, while the cell width
  // follows the horizontal one.
  EXPECT_EQ(descriptor.size, 25);
  EXPECT_EQ(descriptor.cellWidth, 60);
  EXPECT_EQ(descriptor.yResolution, 600) << "resolutions stay";
  EXPECT_EQ(scaled.ScaledSize(), 25);
  EXPECT_EQ(scaled.FirstCharacter(), 32);
  EXPECT_EQ(scaled.LastCharacter(), 126);
  EXPECT_STREQ(scaled.Name().Data(), "Face");

  const GScaledFont huge(&proxy, 3000.0F, 3000.0F);
  huge.ScaledDescriptor(descriptor);
  // 50 * 3000 = 150000 would not fit, so the value stops at the largest int16_t.
  EXPECT_EQ(descriptor.size, 32767) << "held within 16 bits";
  const GScaledFont unscaled(&proxy, 1.0F, 1.0F);
  EXPECT_EQ(unscaled.ScaledSize(), 50);
}

}  // namespace
}  // namespace writers::fonts::test
