/*
 * Tests the graphic attribute classes on their own: how they apply themselves to a device, their
 * defaults, equivalence, paint sharing, clip bounds and transform composition. RecordingDevice
 * stands in for the output device and turns each setter call into a name and a status that the
 * tests compare. The file tests build objects through maker functions, save them to bytes and
 * restore them, either as they are or after a few bytes have been changed. The byte offsets used
 * for that damage depend on the stored layout, so a change of layout means changing them too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/ModelFileFixture.h"
#include "model/ModelRoundTrip.h"
#include "model/attributes/AttributeIds.h"
#include "model/colour/GPaletteTable.h"
#include "model/colour/GRGBColor.h"
#include "model/core/MPersistentComposite.h"
#include "model/graphics/GBrush.h"
#include "model/graphics/GCap.h"
#include "model/graphics/GClipToPage.h"
#include "model/graphics/GClipToPath.h"
#include "model/graphics/GClipToRectangle.h"
#include "model/graphics/GClipToSingleRectangle.h"
#include "model/graphics/GColorPaint.h"
#include "model/graphics/GDashedPen.h"
#include "model/graphics/GFillMode.h"
#include "model/graphics/GJoint.h"
#include "model/graphics/GMiterJoint.h"
#include "model/graphics/GNoBrush.h"
#include "model/graphics/GNoPen.h"
#include "model/graphics/GPen.h"
#include "model/graphics/GRasterOperation.h"
#include "model/graphics/GTransformAttribute.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"
#include "pipeline/peripherals/GPageDescriptionDevice.h"
#include "pipeline/graphics/GPathGraphic.h"

namespace model::test {
namespace {

// Records which setter each attribute applied itself through.
class RecordingDevice : public GPageDescriptionDevice {
 public:
  // Names in the order of the calls. The tests compare the whole list, so an extra or missing call
  // shows up as well as a wrong one.
  std::vector<std::string> calls;

  // The status is the new number of calls plus 40, so the first call answers 41 and the second 42.
  // It is thus never 0, and a caller that drops the device's answer and returns 0 is noticed.
  uint16_t Record(const char* name) {
    calls.emplace_back(name);
    return static_cast<uint16_t>(calls.size() + 40);
  }
  // Each name given to Record has to match the setter text in the test tables, because the
  // comparison is by string.
  uint16_t SetPen(GPen*) override { return Record("SetPen"); }
  uint16_t SetNoPen(GNoPen*) override { return Record("SetNoPen"); }
  uint16_t SetDashedPen(GDashedPen*) override { return Record("SetDashedPen"); }
  uint16_t SetBrush(GBrush*) override { return Record("SetBrush"); }
  uint16_t SetNoBrush(GNoBrush*) override { return Record("SetNoBrush"); }
  uint16_t SetCap(GCap*) override { return Record("SetCap"); }
  uint16_t SetJoint(GJoint*) override { return Record("SetJoint"); }
  uint16_t SetMiterJoint(GMiterJoint*) override { return Record("SetMiterJoint"); }
  uint16_t SetClipToPage(GClipToPage*) override { return Record("SetClipToPage"); }
  uint16_t SetClipToPath(GClipToPath*) override { return Record("SetClipToPath"); }
  uint16_t SetClipToRectangle(GClipToRectangle*) override { return Record("SetClipToRectangle"); }
  uint16_t SetClipToSingleRectangle(GClipToSingleRectangle*) override { return Record("SetClipToSingleRectangle"); }
  uint16_t SetFillMode(GFillMode*) override { return Record("SetFillMode"); }
  uint16_t SetRasterOperation(GRasterOperation*) override { return Record("SetRasterOperation"); }
  uint16_t SetTransform(GTransformAttribute*) override { return Record("SetTransform"); }
  // Colour and general paint setters record different names, so a test can tell that a colour
  // paint went to SetPenColor and not to SetPenPaint.
  uint16_t SetPenColor(GColorPaint*) override { return Record("SetPenColor"); }
  uint16_t SetBrushColor(GColorPaint*) override { return Record("SetBrushColor"); }
  uint16_t SetPenPaint(GPaint*) override { return Record("SetPenPaint"); }
  uint16_t SetBrushPaint(GPaint*) override { return Record("SetBrushPaint"); }
  uint16_t RemoveFont(const OLCString&) override { return Record("RemoveFont"); }
};

// A derived class must not also go through its base's setter. If GMiterJoint called SetJoint
// before SetMiterJoint, the list would hold two names and the exact comparison would fail.
TEST(GraphicAttributeTest, EachAttributeAppliesItselfThroughItsOneSetterAndPassesTheStatus) {
  struct Case {
    // A maker, not an object, so that an attribute exists only during its own pass and is deleted
    // at the end of it.
    std::function<GAttribute*()> make;
    const char* setter;
  };
  const Case cases[] = {
      {[] { return new GPen(); }, "SetPen"},
      {[] { return new GNoPen(); }, "SetNoPen"},
      {[] { return new GDashedPen(); }, "SetDashedPen"},
      {[] { return new GBrush(); }, "SetBrush"},
      {[] { return new GNoBrush(); }, "SetNoBrush"},
      {[] { return new GCap(); }, "SetCap"},
      {[] { return new GJoint(); }, "SetJoint"},
      {[] { return new GMiterJoint(); }, "SetMiterJoint"},
      {[] { return new GClipToPage(); }, "SetClipToPage"},
      {[] { return new GClipToPath(); }, "SetClipToPath"},
      {[] { return new GClipToRectangle(); }, "SetClipToRectangle"},
      {[] { return new GClipToSingleRectangle(); }, "SetClipToSingleRectangle"},
      {[] { return new GFillMode(); }, "SetFillMode"},
      {[] { return new GRasterOperation(); }, "SetRasterOperation"},
      {[] { return new GTransformAttribute(); }, "SetTransform"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setter);
    // A fresh device for each case restarts the numbering, which is why the same status 41 fits
    // the whole table.
    RecordingDevice device;
    std::unique_ptr<GAttribute> attribute(c.make());
    EXPECT_EQ(attribute->ApplyTo(&device), 41);
    EXPECT_EQ(device.calls, std::vector<std::string>{c.setter});
  }
}

// The two calls share one device, so the statuses 41 and 42 also prove their order.
TEST(GraphicAttributeTest, ColourPaintSetsPenAndBrushSourcesOfADeviceOnly) {
  RecordingDevice device;
  GColorPaint paint(new GRGBColor(1, 2, 3, 255));
  EXPECT_EQ(paint.ApplyAsPen(&device), 41);
  EXPECT_EQ(paint.ApplyAsBrush(&device), 42);
  EXPECT_EQ(device.calls, (std::vector<std::string>{"SetPenColor", "SetBrushColor"}));
  // A bare GPeripheral is not a page description device and has no colour setters to call; the
  // paint then answers 0.
  GPeripheral plain;
  EXPECT_EQ(paint.ApplyAsPen(&plain), 0);
}

TEST(GraphicAttributeTest, FactoryObjectsHaveTheirDefaults) {
  EXPECT_EQ(GPen().Width(), 1);
  EXPECT_EQ(GNoPen().Width(), 0);
  // The number given to the constructor does not become the width: GNoPen(5) has width 1, while
  // the default constructor leaves 0.
  EXPECT_EQ(GNoPen(5).Width(), 1);
  EXPECT_EQ(GCap().Style(), kSquareCap);
  EXPECT_EQ(GJoint().Style(), kNoJoin);
  const GClipToPage page;
  EXPECT_EQ(page.Id(), attr::kClip);
  EXPECT_EQ(page.Region(), kInterior);
  EXPECT_EQ(page.FillRule(), kNonZeroWinding);
  // A page clip has no bounds of its own. It answers 0 and must leave the caller's rectangle
  // alone, which the nines make visible.
  GRect untouched{9, 9, 9, 9};
  EXPECT_EQ(page.Bounds(untouched), 0);
  EXPECT_EQ(untouched, (GRect{9, 9, 9, 9}));
  EXPECT_EQ(GClipToPath().Region(), kUnspecifiedRegion);
  EXPECT_EQ(GRasterOperation().CodeKind(), GRasterOperation::kNoRasterOperation);
  EXPECT_EQ(GFillMode().Rule(), kUnspecifiedFillRule);
}

// The constructor and the setter differ on purpose here: kMiterJoin passed to the GJoint
// constructor ends as kNoJoin, but SetStyle stores it unchanged.
TEST(GraphicAttributeTest, JointsKeepTheMiterStyleForMiterJointsOnly) {
  GJoint joint(kMiterJoin, 0);
  EXPECT_EQ(joint.Style(), kNoJoin);
  joint.SetStyle(kMiterJoin);
  EXPECT_EQ(joint.Style(), kMiterJoin);
  EXPECT_EQ(GMiterJoint(3.5f, 0).Style(), kMiterJoin);
  // A miter joint reports GJoint's class id as its kind, although it is a class of its own.
  EXPECT_EQ(GMiterJoint(3.5f, 0).KindId(), GJoint::kClassId);
}

TEST(GraphicAttributeTest, EquivalenceFollowsEachClassesFields) {
  GPen withPaint(2, new GColorPaint(), 1);
  GPen without(2, nullptr, 1);
  // Width and last argument are the same, so the missing paint alone makes the pens differ.
  EXPECT_FALSE(withPaint.IsEquivalentTo(&without));
  GColorPaint coloured(new GRGBColor());
  GColorPaint plain;
  // The colour inside a colour paint takes no part: a paint with a colour equals one without.
  EXPECT_TRUE(coloured.IsEquivalentTo(&plain));

  // Holding the very same paint is not enough for two no-pens to be equivalent, though a no-pen is
  // equivalent to itself.
  GNoPen painted;
  painted.SetPaint(new GColorPaint());
  GNoPen same;
  same.SetPaint(painted.Paint());
  EXPECT_TRUE(painted.IsEquivalentTo(&painted));
  EXPECT_FALSE(painted.IsEquivalentTo(&same));

  // The last argument (2 against 3) does not count, the rule does. The cast gives the temporary an
  // address to pass; it lives until the end of the full expression.
  EXPECT_TRUE(GFillMode(1, 2).IsEquivalentTo(&static_cast<const GFillMode&>(GFillMode(1, 3))));
  const GRasterOperation rop(0xCC, 0, 4);
  // Here too the last argument is ignored (5 against 4), while the next check shows that the
  // second one, 1 against 0, matters.
  EXPECT_TRUE(GRasterOperation(0xCC, 0, 5).IsEquivalentTo(&rop));
  EXPECT_FALSE(GRasterOperation(0xCC, 1, 4).IsEquivalentTo(&rop));

  const GClipToSingleRectangle single(GRect{1, 2, 3, 4}, kInterior, kEvenOdd, 7);
  EXPECT_TRUE(GClipToSingleRectangle(GRect{1, 2, 3, 4}, kInterior, kEvenOdd, 7).IsEquivalentTo(&single));
  EXPECT_FALSE(GClipToSingleRectangle(GRect{1, 2, 3, 5}, kInterior, kEvenOdd, 7).IsEquivalentTo(&single));
  // The matching 7 does not help: clips of different classes are not equivalent.
  EXPECT_FALSE(GClipToPage(7).IsEquivalentTo(&single));
}

// Setting the paint a pen already holds must not release it on the way, or the paint could be
// destroyed before it is taken again.
TEST(GraphicAttributeTest, SettingTheHeldPaintChangesNoCount) {
  auto* paint = new GColorPaint();
  GPen pen(1, paint, 0);
  const int32_t count = paint->RefCount();
  pen.SetPaint(paint);
  EXPECT_EQ(paint->RefCount(), count);
  GBrush brush(paint, 0);
  // The brush adds one reference. It also keeps the paint alive once the pen lets go of it below.
  EXPECT_EQ(paint->RefCount(), count + 1);
  pen.SetPaint(nullptr);
  EXPECT_EQ(pen.Paint(), nullptr);
  EXPECT_EQ(brush.Paint(), paint);
}

TEST(GraphicAttributeTest, DashedPenOwnsItsPatternAndComparesValues) {
  // Without a pattern the count of 5 is dropped, so DashCount never promises dashes that are not
  // there.
  EXPECT_EQ(GDashedPen(nullptr, 5, 1, nullptr, 0, 0).DashCount(), 0u);
  // The array must come from new[], since the pen takes it over and nothing in the test frees it.
  GDashedPen pen(new int16_t[3]{4, 2, 1}, 3, 2, nullptr, 1, 0);
  std::unique_ptr<GDashedPen> copy(pen.CreateCopy());
  // The copy needs an array of its own, or both pens would free the same one. Equivalence
  // therefore compares the dashes and not the address.
  EXPECT_NE(copy->DashArray(), pen.DashArray());
  EXPECT_EQ(copy->DashArray()[2], 1);
  EXPECT_TRUE(copy->IsEquivalentTo(&pen));
  // Differs from pen in the third dash alone, 9 against 1, so a comparison that stopped early
  // would be caught.
  GDashedPen other(new int16_t[3]{4, 2, 9}, 3, 2, nullptr, 1, 0);
  EXPECT_FALSE(other.IsEquivalentTo(&pen));
}

TEST(GraphicAttributeTest, ClipCopiesAndRectangleBounds) {
  GRectList rects;
  rects.Append(GRect{0, 0, 10, 10});
  rects.Append(GRect{5, -5, 20, 8});
  GClipToRectangle clip(rects, kExterior, kEvenOdd, 9);
  GRect bounds;
  EXPECT_EQ(clip.Bounds(bounds), 1);
  // The bounds enclose both rectangles: the smaller left and top, min(0, 5) = 0 and min(0, -5) =
  // -5, with the larger right and bottom, max(10, 20) = 20 and max(10, 8) = 10.
  EXPECT_EQ(bounds, (GRect{0, -5, 20, 10}));
  // The list holds indexes 0 and 1; an index past the end gives an empty rectangle.
  EXPECT_EQ(clip.RectAt(2), GRect{});
  std::unique_ptr<GClipToRectangle> copy(clip.CreateCopy());
  EXPECT_EQ(copy->Id(), 9);
  EXPECT_EQ(copy->Region(), kExterior);
  EXPECT_EQ(copy->FillRule(), kEvenOdd);
  EXPECT_TRUE(copy->IsEquivalentTo(&clip));
  GRect empty{1, 1, 1, 1};
  // A clip with no rectangles still answers 1 and overwrites the caller's rectangle with an empty
  // one, unlike the page clip, which answers 0 and writes nothing.
  EXPECT_EQ(GClipToRectangle().Bounds(empty), 1);
  EXPECT_EQ(empty, GRect{});
  GClipToPath noPath;
  // For a path clip the answer depends on having a path at all: 0 without one, 1 with one, even a
  // newly made one.
  EXPECT_EQ(noPath.Bounds(bounds), 0);
  GClipToPath withPath(new GPathGraphic(), kInterior, kEvenOdd, 0);
  EXPECT_EQ(withPath.Bounds(bounds), 1);
  std::unique_ptr<GClipToPath> pathCopy(withPath.CreateCopy());
  // The copy gets its own path object, yet counts as equivalent, so paths are not compared by
  // address.
  EXPECT_NE(pathCopy->Path(), withPath.Path());
  EXPECT_TRUE(pathCopy->IsEquivalentTo(&withPath));
}

// The list keeps duplicates and its order. Indexes start at 0, a missing value gives -1, and
// RemoveFirst tells by its result whether it removed something.
TEST(GraphicAttributeTest, RectListFindsAndRemovesByValue) {
  GRectList list;
  const GRect a{1, 1, 2, 2};
  const GRect b{3, 3, 4, 4};
  for (const GRect& r : {a, b, a}) list.Append(r);
  EXPECT_EQ(list.IndexOf(b), 1);
  EXPECT_EQ(list.Occurrences(a), 2u);
  EXPECT_TRUE(list.RemoveFirst(b));
  EXPECT_FALSE(list.RemoveFirst(b));
  EXPECT_EQ(list.IndexOf(b), -1);
  EXPECT_EQ(list.RemoveAll(a), 2u);
  EXPECT_EQ(list.Count(), 0u);
}

// Angles add up, scales multiply per axis, and the inner translation is scaled by the outer scale
// but not turned by the outer angle. In the first case x is 100 + 30 * 0.5 = 115, y is 50 - 31 *
// 0.5 = 34.5 and is stored as 35, and the scales are 0.5 * 2 = 1 and 0.5 * 1 = 0.5.
TEST(ComposeTransformsTest, InnerTransformIsPlacedInsideTheOuter) {
  struct Case {
    GTransformAttribute outer, inner;
    int16_t angle;
    GPoint translation;
    float scaleX, scaleY;
  };
  // The second case shows that a default outer transform changes nothing. The third fixes the
  // limits: 270 + 90 stays 360 and is not reduced to 0, and 32767 + 1 wraps to -32768 in the
  // 16-bit coordinate.
  const Case cases[] = {
      {GTransformAttribute(90, GPoint{100, 50}, {0.5f, 0.5f}), GTransformAttribute(0, GPoint{30, -31}, {2.0f, 1.0f}), 90,
       GPoint{115, 35}, 1.0f, 0.5f},
      {GTransformAttribute(), GTransformAttribute(180, GPoint{-7, 8}, {1.5f, 3.0f}), 180, GPoint{-7, 8}, 1.5f, 3.0f},
      {GTransformAttribute(270, GPoint{32767, 0}, {1.0f, 1.0f}), GTransformAttribute(90, GPoint{1, 0}, {1.0f, 1.0f}), 360,
       GPoint{-32768, 0}, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    std::unique_ptr<GTransformAttribute> composed(ComposeTransforms(c.outer, c.inner));
    GPoint translation;
    GTransformAttribute::ScalePair scale;
    composed->Translation(translation);
    composed->Scale(scale);
    EXPECT_EQ(composed->Id(), 0);
    EXPECT_EQ(composed->Angle(), c.angle);
    EXPECT_EQ(translation, c.translation);
    // Exact comparison is fine, as these factors and their products are exactly representable as
    // floats.
    EXPECT_EQ(scale.first, c.scaleX);
    EXPECT_EQ(scale.second, c.scaleY);
  }
}

class GraphicFileTest : public ModelFileFixture {};

// Filled objects of every graphic-state class, the colours and the palette.
std::vector<ObjectMaker> FilledGraphicObjects() {
  // Makers are returned so that each user of the list builds fresh objects. Neighbouring fields
  // mostly get different values, so two fields swapped between writing and reading would show; a
  // new graphic-state class needs an entry here to be covered by the file and stream tests.
  return {
      [] { return new GPen(4, new GColorPaint(new GRGBColor(1, 2, 3, 4)), 160); },
      [] { return new GNoPen(3); },
      [] { return new GDashedPen(new int16_t[2]{5, -6}, 2, 3, nullptr, 7, 8); },
      [] { return new GBrush(new GColorPaint(), 154); },
      [] { return new GNoBrush(154); },
      [] { return new GCap(kButtCap, 166); },
      [] { return new GJoint(kBevelJoin, 172); },
      [] { return new GMiterJoint(2.75f, 172); },
      [] { return new GClipToPage(177); },
      [] { return new GClipToPath(new GPathGraphic(), kExterior, kEvenOdd, 177); },
      [] { return new GClipToRectangle(GRect{-1, 2, 300, 4}, kInterior, kNonZeroWinding, 177); },
      [] { return new GClipToSingleRectangle(GRect{5, 6, 7, 8}, kExterior, kEvenOdd, 177); },
      [] { return new GFillMode(kEvenOdd, 182); },
      [] { return new GRasterOperation(0xA0CC, GRasterOperation::kRop3WithTransparency, 183); },
      [] { return new GTransformAttribute(45, GPoint{-3, 4}, {0.1f, 3.3e-7f}); },
      [] {
        // gray ends with the lambda, so the table must not hold on to its address.
        const GRGBColor gray(7, 7, 7, 7);
        return new GPaletteTable({&gray});
      },
      [] { return new GRGBColor(200, 0, 255, 17); },
  };
}

TEST_F(GraphicFileTest, FilledAttributesRoundTripWithMatchingStoredSize) {
  ExpectFileRoundTripsWithMatchingStoredSize(FilledGraphicObjects());
}

TEST(GraphicStreamTest, FilledObjectsRoundTripThroughBinaryAndTextStreams) {
  ExpectRoundTripsThroughBinaryAndTextStreams(FilledGraphicObjects());
}

// Neither 0.1 nor 1/3 is exact in binary, so a detour through a rounded format would change them.
// EXPECT_EQ is used because EXPECT_FLOAT_EQ would accept a small difference.
TEST_F(GraphicFileTest, TransformKeepsItsScaleFactorsBitForBit) {
  const GTransformAttribute transform(0, GPoint{}, {0.1f, 1.0f / 3.0f});
  std::unique_ptr<GTransformAttribute> restored(Restore<GTransformAttribute>(Save(&transform)));
  ASSERT_NE(restored, nullptr);
  GTransformAttribute::ScalePair scale;
  restored->Scale(scale);
  EXPECT_EQ(scale.first, 0.1f);
  EXPECT_EQ(scale.second, 1.0f / 3.0f);
}

TEST_F(GraphicFileTest, PaintSharedByPenAndBrushIsWrittenOnceAndRestoredShared) {
  auto* paint = new GColorPaint(new GRGBColor(9, 8, 7, 255));
  MPersistentComposite root(1);
  root.Add(new GPen(1, paint, 2));
  root.Add(new GBrush(paint, 3));
  const Bytes bytes = Save(&root);
  // The size calculation must count the shared paint once as well, or it would come out larger
  // than the bytes written.
  EXPECT_EQ(bytes.size(), root.RecursiveStoredSize());
  std::unique_ptr<MPersistentComposite> restored(Restore<MPersistentComposite>(bytes));
  ASSERT_NE(restored, nullptr);
  // The ids 2 and 3 given to the constructors lead back to the two children.
  auto* pen = dynamic_cast<GPen*>(restored->FindById(2));
  auto* brush = dynamic_cast<GBrush*>(restored->FindById(3));
  ASSERT_NE(pen, nullptr);
  ASSERT_NE(brush, nullptr);
  // Compares addresses: two separate paints with equal contents would not do.
  EXPECT_EQ(pen->Paint(), brush->Paint());
}

// Offsets in a saved graphic attribute: magic (4), class id (2), root part (12),
// attribute part (8), graphic attribute version (4).
constexpr size_t kGraphicPart = 4 + 2 + 12 + 8 + 4;
// After the clip's version, fill rule and region.
constexpr size_t kClipOwnPart = kGraphicPart + 12;

// One way to spoil a record: make builds a sound object, apply changes its saved bytes in place,
// and name labels a failure.
struct GraphicDamage {
  const char* name;
  std::function<MPersistentObject*()> make;
  std::function<void(Bytes&)> apply;
};

// A damaged record has to give no object at all, not a partly filled one. The cases cover a wrong
// class in a typed slot, counts larger than the data and records cut short.
TEST_F(GraphicFileTest, DamagedStoredGraphicObjectsFailCleanly) {
  // Positions near the end are counted backwards. In the one-dash pen the 2-byte dash comes last
  // and its 4-byte count just before it, hence size - 2 - 4.
  const GraphicDamage damages[] = {
      {"pen whose paint is a colour", [] { return new GPen(1, new GColorPaint(), 0); },
       [](Bytes& b) {
         // 30 + 4 + 2 = 36, where the paint's class id begins.
         const size_t paint = kGraphicPart + 4 + 2;
         // Ids are stored low byte first. Clearing the high byte is right only while GRGBColor's
         // id fits into eight bits.
         b[paint] = static_cast<uint8_t>(GRGBColor::kClassId);
         b[paint + 1] = 0;
       }},
      {"dashed pen counting more dashes than stored", [] { return new GDashedPen(new int16_t[1]{3}, 1, 1, nullptr, 0, 0); },
       [](Bytes& b) { PutWord(b, b.size() - 2 - 4, 0x7FFFFFFF); }},
      {"dashed pen cut inside its pattern", [] { return new GDashedPen(new int16_t[2]{3, 4}, 2, 1, nullptr, 0, 0); },
       [](Bytes& b) { b.pop_back(); }},
      {"clip list counting more rectangles than stored",
       [] { return new GClipToRectangle(GRect{1, 1, 2, 2}, 0, 0, 0); },
       [](Bytes& b) { PutWord(b, kClipOwnPart + 4, 0xFFFFFFFFu); }},
      {"clip path that is no path", [] { return new GClipToPath(new GPathGraphic(), 0, 0, 0); },
       [](Bytes& b) {
         // 42 + 4 = 46, where the path's class id begins. The id put there names a real class, so
         // it is the type of the object that has to be rejected, not an unknown id.
         const size_t path = kClipOwnPart + 4;
         b[path] = static_cast<uint8_t>(GClipToPage::kClassId);
         b[path + 1] = static_cast<uint8_t>(GClipToPage::kClassId >> 8);
       }},
      {"colour paint cut inside its colour", [] { return new GColorPaint(new GRGBColor(1, 2, 3, 4)); },
       [](Bytes& b) { b.resize(b.size() - 2); }},
      {"palette counting more colours than stored", [] { return new GPaletteTable(); },
       [](Bytes& b) { PutWord(b, 4 + 2 + 12 + 4, 1000000); }},
      {"palette with a nil entry", [] { return new GPaletteTable(std::vector<const GRGBColor*>{}); },
       [](Bytes& b) {
         // The count is at 4 + 2 + 12 + 4 = 22. In an empty palette it is the last word, so the
         // bytes appended next are read as its one entry.
         PutWord(b, 4 + 2 + 12 + 4, 1);
         for (uint8_t byte : {0xFF, 0xFF, 0, 0, 0, 0}) b.push_back(byte);  // the nil object
       }},
      {"transform cut inside its scale", [] { return new GTransformAttribute(); },
       [](Bytes& b) { b.resize(b.size() - 3); }},
  };
  for (const GraphicDamage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::unique_ptr<MPersistentObject> object(damage.make());
    // The intact object is saved first, as the offsets are valid for a complete record only.
    Bytes bytes = Save(object.get());
    damage.apply(bytes);
    std::unique_ptr<MPersistentObject> restored(Restore<MPersistentObject>(bytes));
    EXPECT_EQ(restored, nullptr);
  }
}

}  // namespace
}  // namespace model::test
