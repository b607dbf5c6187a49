/*
 * Exercises a filter that holds back filled rectangles, resolves their overlaps by raster
 * operation and colour, and gives out the remaining pieces later. A held rectangle is answered
 * with a GNoCommand. The held ones come out ahead of a page end, of a rectangle that does not
 * qualify or cannot be combined, or of one that finds the buffer full, while a document start
 * discards them. Rectangle builds the input from a Shape, Put hands it over, and
 * DescribeRectangles turns the output into text. The fixture puts a document start first, so each
 * test begins inside a document.
 */
#include "pipeline/filters/marking/GReducingFilter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/colour/GRGBColor.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GClipToPage.h"
#include "model/graphics/GClipToPath.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GFillMode.h"
#include "model/graphics/GGraphicBundle.h"
#include "model/graphics/GNoPen.h"
#include "model/graphics/GPen.h"
#include "model/graphics/GRasterOperation.h"
#include "pipeline/GCommandComposite.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GNoCommand.h"
#include "pipeline/commands/GPageEnd.h"
#include "pipeline/filters/marking/MarkingDoubles.h"
#include "pipeline/graphics/GRectangleGraphic.h"

namespace pipeline::test {
namespace {

using Sequence = std::vector<std::string>;

constexpr uint16_t kXor = 0x5A;
constexpr uint16_t kFill = 0xF0;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kBlack = 0;

// A paint of the class the filter never holds.
class UnheldPaint : public GColorPaint {
 public:
  using GColorPaint::GColorPaint;
  uint16_t ClassId() const override { return 153; }
  // Derivation checks alone do not tell this paint from a plain GColorPaint; its own class id
  // does.
  bool IsDerivedFrom(uint16_t classId) const override { return classId == 153 || GColorPaint::IsDerivedFrom(classId); }
};

// kNone sets no pen attribute at all, while kNoPen sets an explicit GNoPen. The filter holds a
// rectangle in the second case but not in the first.
enum class Pen { kNone, kNoPen, kVisible };

// The defaults describe a rectangle that is held: a red XOR with an explicit GNoPen and no clip.
// The cases that must not be held change one property each.
struct Shape {
  GRect rect;
  uint16_t code = kXor;
  uint32_t rgb = kRed;
  Pen pen = Pen::kNoPen;
  GAttribute* clip = nullptr;
  bool unheldPaint = false;
  bool rasterOperation = true;
};

// Splits 0xRRGGBB by shifting and keeping the low byte: for 0xFF0000 the shift by 16 leaves FF,
// the shift by 8 leaves FF00 and so 00, and the value itself ends in 00. Alpha is fixed at 255.
GColor* Colour(uint32_t rgb) {
  return new GRGBColor(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255);
}

GRectangleGraphic* Rectangle(const Shape& shape) {
  auto* state = new GGraphicBundle();
  if (shape.pen == Pen::kNoPen) state->SetPen(new GNoPen(attr::kPen));
  if (shape.pen == Pen::kVisible) state->SetPen(new GPen());
  GPaint* paint = shape.unheldPaint ? new UnheldPaint(Colour(shape.rgb)) : new GColorPaint(Colour(shape.rgb));
  state->SetBrush(new GBrush(paint, attr::kBrush));
  state->SetFillMode(new GFillMode(1, attr::kFillMode));
  if (shape.rasterOperation) state->SetRasterOperation(new GRasterOperation(shape.code, 0, attr::kRasterOperation));
  if (shape.clip != nullptr) state->SetClip(shape.clip);
  return new GRectangleGraphic(shape.rect, state, 0);
}

// "l,t,r,b XX RRGGBB" for a rectangle: its bounds, raster code and colour.
std::string DescribeRectangles(GCommand& command) {
  if (command.ClassId() != GRectangleGraphic::kClassId) return CommandName(command);
  auto& rectangle = static_cast<GRectangleGraphic&>(command);
  auto* state = static_cast<GGraphicBundle*>(rectangle.GetState());
  const GRect r = rectangle.BoundingBox();
  const auto* operation = dynamic_cast<GRasterOperation*>(state->RasterOperation());
  const auto* brush = dynamic_cast<GBrush*>(state->Brush());
  const auto* paint = brush == nullptr ? nullptr : dynamic_cast<GColorPaint*>(brush->Paint());
  GRGBColor rgb;
  if (paint != nullptr && paint->Color() != nullptr) paint->Color()->ToRGB(rgb);
  char text[80];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d %02X %02X%02X%02X", r.left, r.top, r.right, r.bottom,
                operation == nullptr ? 0 : operation->Code(), rgb.Red(), rgb.Green(), rgb.Blue());
  return text;
}

class GReducingFilterTest : public ::testing::Test {
 protected:
  GReducingFilterTest() {
    GCommandRef start(new GDocumentStart(u"doc", "job", u"port", nullptr, nullptr, 0));
    GCommandRef passed(filter_.PutCommand(start.Get()));
  }

  GCommandRef Put(GCommand* command) {
    // Keeps the command alive while the filter works on it. The returned reference does the same
    // for the answer, also when that is the command itself.
    GCommandRef held(command);
    return GCommandRef(filter_.PutCommand(command));
  }

  // Each shape must be held; the page end then brings out what is left.
  Sequence Reduce(const std::vector<Shape>& shapes) {
    // A pair that cannot be combined would be answered with a flush here, so this helper suits
    // shapes that resolve completely.
    for (const Shape& shape : shapes) EXPECT_EQ(Put(Rectangle(shape))->ClassId(), GNoCommand::kClassId);
    return Flatten(Put(new GPageEnd()), &DescribeRectangles);
  }

  GReducingFilter filter_;
};

TEST_F(GReducingFilterTest, ResolvesOverlappingFillsAsTheRasterOperationsCombine) {
  struct Case {
    const char* name;
    std::vector<Shape> shapes;
    Sequence expected;
  };
  // Right and bottom edges lie outside a rectangle, so 0..10 and 10..20 merely touch, while 0..10
  // and 9..20 share the band 9..10. The fill inside 0,0,30,30 leaves a left, right, top and bottom
  // piece of 200 + 200 + 300 + 100 = 800 units, which is 900 less the 100 it covers. Blue XORed
  // onto black is blue, so the shared part 5..10 becomes a plain fill, and the part beyond the
  // black, 10..15, stays an XOR.
  const Case cases[] = {
      {"one rectangle", {{{0, 0, 10, 10}}}, {"0,0,10,10 5A FF0000", "PageEnd"}},
      {"two XORs of one colour cancel, others stay",
       {{{100, 100, 110, 110}, kXor, kBlue}, {{0, 0, 10, 10}}, {{0, 0, 10, 10}}},
       {"100,100,110,110 5A 0000FF", "PageEnd"}},
      {"XOR onto black is a fill in the XOR's colour",
       {{{0, 0, 10, 10}, kFill, kBlack}, {{5, 0, 15, 10}, kXor, kBlue}},
       {"0,0,5,10 F0 000000", "5,0,10,10 F0 0000FF", "10,0,15,10 5A 0000FF", "PageEnd"}},
      {"an opaque fill inside cuts the one below into four",
       {{{0, 0, 30, 30}, kFill, kRed}, {{10, 10, 20, 20}, kFill, kBlue}},
       {"0,10,10,30 F0 FF0000", "10,10,20,20 F0 0000FF", "20,10,30,30 F0 FF0000", "0,0,30,10 F0 FF0000",
        "10,20,20,30 F0 FF0000", "PageEnd"}},
      {"an opaque fill across stays whole",
       {{{0, 0, 10, 10}, kFill, kRed}, {{5, 5, 25, 25}, kFill, kBlue}},
       {"0,5,5,10 F0 FF0000", "0,0,10,5 F0 FF0000", "5,5,25,25 F0 0000FF", "PageEnd"}},
      {"an opaque fill over a whole rectangle removes it",
       {{{5, 5, 10, 10}, kXor, kRed}, {{0, 0, 20, 20}, kFill, kBlue}}, {"0,0,20,20 F0 0000FF", "PageEnd"}},
      {"touching rectangles are left alone", {{{0, 0, 10, 10}}, {{10, 0, 20, 10}}, {{0, 10, 10, 20}}},
       {"0,0,10,10 5A FF0000", "10,0,20,10 5A FF0000", "0,10,10,20 5A FF0000", "PageEnd"}},
      {"a shared band one unit wide cancels like any overlap", {{{0, 0, 10, 10}}, {{9, 0, 20, 10}}},
       {"0,0,9,10 5A FF0000", "10,0,20,10 5A FF0000", "PageEnd"}},
      {"a reversed rectangle is held normalised", {{{10, 10, 0, 0}}}, {"0,0,10,10 5A FF0000", "PageEnd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Reduce(c.shapes), c.expected);
    // The next case uses the same filter without a reset, so the page end must have emptied the
    // buffer.
    EXPECT_EQ(filter_.BufferedCount(), 0);
  }
}

TEST_F(GReducingFilterTest, APairThatCannotCombineFlushesEverythingWithTheNewRectangleOnce) {
  EXPECT_EQ(Put(Rectangle({{0, 0, 10, 10}, kXor, kRed}))->ClassId(), GNoCommand::kClassId);
  // The two share 5,5,10,10, and XORs of different colours are not combined. Both therefore come
  // out uncut in drawing order, and the new one must not appear a second time as a held rectangle.
  GCommandRef result = Put(Rectangle({{5, 5, 15, 15}, kXor, kBlue}));
  EXPECT_EQ(Flatten(result, &DescribeRectangles), (Sequence{"0,0,10,10 5A FF0000", "5,5,15,15 5A 0000FF"}));
  EXPECT_EQ(filter_.BufferedCount(), 0);
}

// The band where a fill onto black was resolved stays in front of the later XOR that
// crosses it, so that it ends in both colours, as drawn.
TEST_F(GReducingFilterTest, ABandOneUnitWideKeepsItsDrawingOrder) {
  EXPECT_EQ(Put(Rectangle({{0, 0, 10, 10}, kFill, kBlack}))->ClassId(), GNoCommand::kClassId);
  EXPECT_EQ(Put(Rectangle({{9, 0, 20, 10}, kXor, kBlue}))->ClassId(), GNoCommand::kClassId);
  // By now the buffer holds black on 0..9, a blue fill on 9..10 and a blue XOR on 10..20. The red
  // XOR turns the black part into a red fill but cannot combine with the blue one, which flushes
  // the buffer without a page end. Its rest on 9..10 has to come last, because the blue fill would
  // paint over it.
  GCommandRef result = Put(Rectangle({{0, 0, 10, 10}, kXor, kRed}));
  EXPECT_EQ(Flatten(result, &DescribeRectangles),
            (Sequence{"9,0,10,10 F0 0000FF", "10,0,20,10 5A 0000FF", "0,0,9,10 F0 FF0000", "9,0,10,10 5A FF0000"}));
}

TEST_F(GReducingFilterTest, RectanglesThatDoNotQualifyFlushTheBufferAndFollowIt) {
  struct Case {
    const char* name;
    Shape shape;
  };
  // The clip 5..9 starts where the shape ends, so nothing of the shape shows. The reversed clip
  // 4,4,1,1 counts as empty, whereas a reversed rectangle is normalised and held.
  const Case cases[] = {
      {"visible pen", {{0, 0, 5, 5}, kXor, kRed, Pen::kVisible}},
      {"no pen at all", {{0, 0, 5, 5}, kXor, kRed, Pen::kNone}},
      {"unheld paint", {{0, 0, 5, 5}, kXor, kRed, Pen::kNoPen, nullptr, true}},
      {"clip to a path", {{0, 0, 5, 5}, kXor, kRed, Pen::kNoPen, new GClipToPath(nullptr, 0, 0, attr::kClip)}},
      {"no raster operation", {{0, 0, 5, 5}, kXor, kRed, Pen::kNoPen, nullptr, false, false}},
      {"clip to the outside",
       {{0, 0, 5, 5}, kXor, kRed, Pen::kNoPen, new GClipToSingleRectangle(GRect{1, 1, 3, 3}, 1, 1, attr::kClip)}},
      {"clip that hides it",
       {{0, 0, 5, 5}, kXor, kRed, Pen::kNoPen, new GClipToSingleRectangle(GRect{5, 0, 9, 5}, 0, 1, attr::kClip)}},
      {"empty clip",
       {{0, 0, 5, 5}, kXor, kRed, Pen::kNoPen, new GClipToSingleRectangle(GRect{4, 4, 1, 1}, 0, 1, attr::kClip)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Held first and far away from the tested shape, so that the flush can be seen and no overlap
    // plays a part.
    EXPECT_EQ(Put(Rectangle({{100, 100, 110, 110}}))->ClassId(), GNoCommand::kClassId);
    // The pointer is kept to prove identity: the second child must be this very object and not a
    // rebuilt rectangle with equal values.
    GCommand* rectangle = Rectangle(c.shape);
    GCommandRef result = Put(rectangle);
    const Sequence flat = Flatten(result, &DescribeRectangles);
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_EQ(flat[0], "100,100,110,110 5A FF0000");
    const auto* composite = dynamic_cast<GCommandComposite*>(result.Get());
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->Children().Children().At(1)->Target(), rectangle) << "it passes as it came";
    EXPECT_EQ(Put(Rectangle(c.shape)).Get()->ClassId(), GRectangleGraphic::kClassId) << "nothing held: itself";
  }
}

TEST_F(GReducingFilterTest, TheThousandAndFirstRectangleFlushesAndFollowsTheHeldOnes) {
  for (int16_t i = 0; i < GReducingFilter::kCapacity; ++i) {
    // Lays the rectangles out 100 to a row with 10 units between neighbours, so that none overlap
    // and none are merged. For i = 250, x is 50 * 20 = 1000 and y is 2 * 20 = 40.
    const auto x = static_cast<int16_t>((i % 100) * 20);
    const auto y = static_cast<int16_t>((i / 100) * 20);
    ASSERT_EQ(Put(Rectangle({{x, y, static_cast<int16_t>(x + 10), static_cast<int16_t>(y + 10)}}))->ClassId(),
              GNoCommand::kClassId);
  }
  EXPECT_EQ(filter_.BufferedCount(), GReducingFilter::kCapacity);
  // Lies below the grid, whose tenth row ends at 190, so the full buffer is the one reason for the
  // flush.
  GCommand* last = Rectangle({{0, 500, 10, 510}});
  GCommandRef result = Put(last);
  const auto* composite = dynamic_cast<GCommandComposite*>(result.Get());
  ASSERT_NE(composite, nullptr);
  const MCountedPtrVector& children = composite->Children().Children();
  ASSERT_EQ(children.Count(), GReducingFilter::kCapacity + 1);
  EXPECT_EQ(DescribeRectangles(*static_cast<GCommand*>(children.At(0)->Target())), "0,0,10,10 5A FF0000");
  EXPECT_EQ(children.At(GReducingFilter::kCapacity)->Target(), last);
  EXPECT_EQ(filter_.BufferedCount(), 0);
}

TEST_F(GReducingFilterTest, AHeldRectangleComesBackWithItsGraphicState) {
  Shape clipped{{0, 0, 100, 100}};
  // The rectangle is held as its visible part: 0,0,100,100 under this clip comes back with the
  // bounds 10,10,50,50, and the clip itself has to come back as well.
  clipped.clip = new GClipToSingleRectangle(GRect{10, 10, 50, 50}, 0, 1, attr::kClip);
  EXPECT_EQ(Put(Rectangle(clipped))->ClassId(), GNoCommand::kClassId);
  EXPECT_EQ(Put(Rectangle({{200, 200, 210, 210}}))->ClassId(), GNoCommand::kClassId);
  GCommandRef result = Put(new GPageEnd());
  EXPECT_EQ(Flatten(result, &DescribeRectangles),
            (Sequence{"10,10,50,50 5A FF0000", "200,200,210,210 5A FF0000", "PageEnd"}));
  // The children stand in drawing order: the clipped rectangle at 0, the plain one at 1.
  const MCountedPtrVector& children = static_cast<GCommandComposite*>(result.Get())->Children().Children();
  auto* first = static_cast<GGraphicBundle*>(static_cast<GCommand*>(children.At(0)->Target())->GetState());
  auto* second = static_cast<GGraphicBundle*>(static_cast<GCommand*>(children.At(1)->Target())->GetState());
  const auto* clip = dynamic_cast<GClipToSingleRectangle*>(first->Clip());
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Rect(), (GRect{10, 10, 50, 50}));
  EXPECT_EQ(clip->FillRule(), 1);
  EXPECT_NE(dynamic_cast<GClipToPage*>(second->Clip()), nullptr) << "no clip is the page";
  EXPECT_NE(dynamic_cast<GNoPen*>(second->Pen()), nullptr);
  EXPECT_NE(dynamic_cast<GFillMode*>(second->FillMode()), nullptr);
  EXPECT_EQ(second->Joint(), nullptr) << "what the rectangle lacked stays out";
  const auto* operation = dynamic_cast<GRasterOperation*>(second->RasterOperation());
  ASSERT_NE(operation, nullptr);
  EXPECT_EQ(operation->Code(), kXor);
}

TEST_F(GReducingFilterTest, ADocumentStartDropsWhatIsHeld) {
  EXPECT_EQ(Put(Rectangle({{0, 0, 10, 10}}))->ClassId(), GNoCommand::kClassId);
  GCommand* start = new GDocumentStart(u"doc", "job", u"port", nullptr, nullptr, 0);
  // The start has to come back alone. A composite would carry the old rectangle into the new
  // document. The page end below confirms it, since it too comes back as itself once nothing is
  // held.
  EXPECT_EQ(Put(start).Get(), start);
  EXPECT_EQ(filter_.BufferedCount(), 0);
  GCommand* end = new GPageEnd();
  EXPECT_EQ(Put(end).Get(), end);
}

}  // namespace
}  // namespace pipeline::test
