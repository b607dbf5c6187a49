// The PCL XL painter the fidelity checks read jobs with: it must paint as an interpreter
// does, or the checks would pass jobs a printer prints wrongly.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "writers/pclxl/XLPainter.h"

namespace xltest {
namespace paintertest {

// Operator codes and attribute ids of the format.
constexpr uint8_t kBeginPage = 0x43, kEndPage = 0x44, kSetBrushSource = 0x63, kSetPageOrigin = 0x75;
constexpr uint8_t kSetPageDefaultCTM = 0x74, kSetROP = 0x7B, kSetCursor = 0x6B, kNewPath = 0x85;
constexpr uint8_t kPaintPath = 0x86, kRectanglePath = 0xA1, kBeginImage = 0xB0, kReadImage = 0xB1;
constexpr uint8_t kEndImage = 0xB2, kSetPageScale = 0x77, kSetPenSource = 0x79;
constexpr uint16_t kNullBrush = 0x04, kNullPen = 0x05, kRGBColor = 0x0B, kPageOrigin = 0x2A, kPageScale = 0x2B, kROP3 = 0x2C;
constexpr uint16_t kBoundingBox = 0x42, kPoint = 0x4C, kColorDepth = 0x62, kColorMapping = 0x64;
constexpr uint16_t kCompressMode = 0x65, kDestinationSize = 0x67, kSourceWidth = 0x6C, kSourceHeight = 0x6B;
constexpr uint16_t kStartLine = 0x6D, kBlockHeight = 0x63;

Attribute Attr(uint16_t id, std::initializer_list<double> numbers) {
  Attribute attribute;
  attribute.id = id;
  attribute.value.numbers = numbers;
  return attribute;
}

Operation Op(uint8_t code, std::vector<Attribute> attributes = {}, std::vector<uint8_t> data = {}) {
  Operation operation;
  operation.op = code;
  operation.attributes = std::move(attributes);
  operation.hasData = !data.empty();
  operation.data = std::move(data);
  return operation;
}

// A page with a 2 x 1 RGB image (raw) of a blue and a red pixel at (100, 200), drawn 40 x 20.
std::vector<Operation> ImagePage(std::vector<Operation> before) {
  std::vector<Operation> page{Op(kBeginPage)};
  page.insert(page.end(), before.begin(), before.end());
  page.push_back(Op(kSetCursor, {Attr(kPoint, {100, 200})}));
  page.push_back(Op(kBeginImage, {Attr(kColorMapping, {0}), Attr(kColorDepth, {2}), Attr(kSourceWidth, {2}),
                                  Attr(kSourceHeight, {1}), Attr(kDestinationSize, {40, 20})}));
  page.push_back(Op(kReadImage, {Attr(kStartLine, {0}), Attr(kBlockHeight, {1}), Attr(kCompressMode, {0})},
                    {0, 0, 160, 255, 0, 0}));
  page.push_back(Op(kEndImage));
  page.push_back(Op(kEndPage));
  return page;
}

Mark OnlyMark(const std::vector<Operation>& operations) {
  Parsed parsed;
  parsed.operations = operations;
  const std::vector<PaintedPage> pages = Paint(parsed);
  EXPECT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages.empty() ? 0u : pages[0].marks.size(), 1u);
  return pages.empty() || pages[0].marks.empty() ? Mark() : pages[0].marks[0];
}

TEST(XLPainterTest, TheRop3TruthTableCombinesPatternSourceAndDestination) {
  struct Case {
    uint8_t rop;
    uint8_t expected;
  };
  // Destination 0xAA, source 0xCC, pattern 0xF0: each operation's result is its own code.
  for (const Case& c : {Case{0xCC, 0xCC}, Case{0xF0, 0xF0}, Case{0xAA, 0xAA}, Case{0xFC, 0xFC}, Case{0x00, 0x00},
                        Case{0xFF, 0xFF}, Case{0x88, 0x88}}) {
    EXPECT_EQ(ApplyRop3(c.rop, 0xAA, 0xCC, 0xF0), c.expected) << int{c.rop};
  }
}

// An image goes through the raster operation with the brush as pattern: the default
// operation (source or pattern) with a null brush leaves the page white; source copy
// paints the image whatever the brush.
TEST(XLPainterTest, AnImageShowsOnlyThroughARasterOperationThatTakesItsSource) {
  const Mark nullBrush = OnlyMark(ImagePage({Op(kSetBrushSource, {Attr(kNullBrush, {0})})}));
  EXPECT_FALSE(nullBrush.visible);
  const Mark copied = OnlyMark(ImagePage({Op(kSetBrushSource, {Attr(kNullBrush, {0})}), Op(kSetROP, {Attr(kROP3, {204})})}));
  EXPECT_TRUE(copied.visible);
  EXPECT_EQ((std::vector<int>{copied.red, copied.green, copied.blue}), (std::vector<int>{0, 0, 160}));
  EXPECT_EQ((std::vector<double>{copied.left, copied.top, copied.right, copied.bottom}),
            (std::vector<double>{100, 200, 140, 220}));
  // A new page starts from the default operation again.
  std::vector<Operation> twoPages = ImagePage({Op(kSetROP, {Attr(kROP3, {204})})});
  const std::vector<Operation> second = ImagePage({Op(kSetBrushSource, {Attr(kNullBrush, {0})})});
  twoPages.insert(twoPages.end(), second.begin(), second.end());
  Parsed parsed;
  parsed.operations = twoPages;
  const std::vector<PaintedPage> pages = Paint(parsed);
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[1].marks.size(), 1u);
  EXPECT_FALSE(pages[1].marks[0].visible);
}

// A filled rectangle (no outline: the pen is null) is placed by the page transform in
// force: origin and scale, back to the page's corner after SetPageDefaultCTM; it is painted
// in the brush's colour.
TEST(XLPainterTest, PathsFollowThePageTransform) {
  const auto rectangle = [](std::vector<Operation> transform) {
    std::vector<Operation> page{Op(kBeginPage)};
    page.insert(page.end(), transform.begin(), transform.end());
    page.push_back(Op(kSetBrushSource, {Attr(kRGBColor, {30, 90, 200})}));
    page.push_back(Op(kSetPenSource, {Attr(kNullPen, {0})}));
    page.push_back(Op(kNewPath));
    page.push_back(Op(kRectanglePath, {Attr(kBoundingBox, {10, 20, 110, 70})}));
    page.push_back(Op(kPaintPath));
    page.push_back(Op(kEndPage));
    return OnlyMark(page);
  };
  struct Case {
    const char* name;
    std::vector<Operation> transform;
    std::vector<double> box;
  };
  const std::vector<Case> cases = {
      {"none", {}, {10, 20, 110, 70}},
      {"origin", {Op(kSetPageOrigin, {Attr(kPageOrigin, {100, 100})})}, {110, 120, 210, 170}},
      {"origin then scale",
       {Op(kSetPageOrigin, {Attr(kPageOrigin, {100, 100})}), Op(kSetPageScale, {Attr(kPageScale, {0.5, 0.5})})},
       {105, 110, 155, 135}},
      {"default again",
       {Op(kSetPageOrigin, {Attr(kPageOrigin, {100, 100})}), Op(kSetPageDefaultCTM)},
       {10, 20, 110, 70}},
  };
  for (const Case& c : cases) {
    const Mark mark = rectangle(c.transform);
    EXPECT_EQ((std::vector<double>{mark.left, mark.top, mark.right, mark.bottom}), c.box) << c.name;
    EXPECT_TRUE(mark.visible) << c.name;
    EXPECT_EQ((std::vector<int>{mark.red, mark.green, mark.blue}), (std::vector<int>{30, 90, 200})) << c.name;
  }
}

}  // namespace paintertest
}  // namespace xltest
