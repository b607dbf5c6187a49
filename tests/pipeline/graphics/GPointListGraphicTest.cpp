/*
 * Checks how polygons, beziers and rectangles keep a list of points, who owns that list, and how
 * it is bounded, compared, drawn and stored. Borrowed and Owned build the constructor argument
 * from a vector, and PointsOf reads the stored list back for comparison. A polygon may put a
 * closing point in front and a bezier moves its first point out of the list, so the stored points
 * often differ from the given ones. The file tests count offsets back from the end of the saved
 * bytes, where the point-list part and the shape's own version stand.
 */
#include "pipeline/graphics/GPointListGraphic.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ol/GraphTestMedia.h"
#include "pipeline/PipelineDoubles.h"
#include "pipeline/PipelineFiles.h"
#include "pipeline/GCommandRef.h"
#include "pipeline/graphics/GGraphicComposite.h"
#include "pipeline/graphics/GPathGraphic.h"
#include "pipeline/graphics/GPolyBezierGraphic.h"
#include "pipeline/graphics/GPolygonGraphic.h"
#include "pipeline/graphics/GRectangleGraphic.h"

namespace pipeline::test {
namespace {

using Points = std::vector<GPoint>;

// The graphic may go on pointing into the vector, so the vector must outlive it unless the graphic
// has made its own array.
GPointListGraphic::PointArray Borrowed(const Points& points) {
  return {false, points.data(), static_cast<uint32_t>(points.size())};
}

// The true flag makes the graphic keep a copy: tests pass temporary vectors here and read the
// points after those vectors are gone.
GPointListGraphic::PointArray Owned(const Points& points) {
  return {true, points.data(), static_cast<uint32_t>(points.size())};
}

Points PointsOf(const GPointListGraphic& graphic) {
  Points points;
  for (uint32_t i = 0; i < graphic.PointCount(); ++i) points.push_back(graphic.PointAt(i));
  return points;
}

// A list whose first and last points differ gets the last one in front, so three points become
// four. A list that already starts with its last point stays as it is, which covers the closed
// list and the single point; an empty list has nothing to close.
TEST(GPolygonGraphic, IsClosedByPuttingItsLastPointInFront) {
  struct Case {
    Points given;
    Points stored;
  };
  const Case cases[] = {
      {{{0, 0}, {10, 0}, {10, 10}}, {{10, 10}, {0, 0}, {10, 0}, {10, 10}}},
      {{{0, 0}, {10, 0}, {0, 0}}, {{0, 0}, {10, 0}, {0, 0}}},
      {{{3, 4}}, {{3, 4}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    GPolygonGraphic polygon(Borrowed(c.given), nullptr, 0);
    EXPECT_EQ(PointsOf(polygon), c.stored) << c.given.size() << " points";
    // A point can't be put in front of a borrowed array, so a polygon whose list changed must own
    // its points. An unchanged list may stay borrowed.
    EXPECT_TRUE(polygon.OwnsPoints() || c.stored == c.given);
  }
}

// Of the seven points the first becomes the start and six stay in the list. A segment takes three
// of them, two controls and an end, which gives two segments.
TEST(GPolyBezierGraphic, KeepsTheFirstPointAsItsStartAndTheRestAsSegments) {
  const Points given = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}};
  for (const auto& array : {Borrowed(given), Owned(given)}) {
    GPolyBezierGraphic bezier(array, nullptr, 0);
    EXPECT_EQ(*bezier.FirstExtraPoint(), GPoint(1, 1));
    EXPECT_EQ(PointsOf(bezier), Points(given.begin() + 1, given.end()));
    EXPECT_EQ(bezier.BezierSegmentCount(), 2u);
  }
  // With no points there is no start to take out, and the count must stay at zero instead of
  // wrapping below it.
  GPolyBezierGraphic empty(Borrowed({}), nullptr, 0);
  EXPECT_EQ(empty.PointCount(), 0u);
}

TEST(GPointListGraphic, BoundsComeFromTheRectangleOrThePointsWithTheStartPoint) {
  GRectangleGraphic rectangle(GRect{1, 2, 30, 40}, nullptr, 0);
  EXPECT_EQ(rectangle.BoundingBox(), (GRect{1, 2, 30, 40}));
  EXPECT_EQ(rectangle.PointCount(), 0u);

  // The start point takes part in the bounds even when it was never set. It is (0, 0) here, so
  // points between (5, 5) and (7, 9) give {0, 0, 7, 9}.
  GPolygonGraphic line(Owned({{5, 5}, {7, 9}, {5, 5}}), nullptr, 0);
  EXPECT_EQ(line.BoundingBox(), (GRect{0, 0, 7, 9}));
  // (8, 8) becomes the start and only (9, 9) stays in the list, too few for a computation. The
  // empty stored bounds are answered and marked valid.
  GPolyBezierGraphic single(Owned({{8, 8}, {9, 9}}), nullptr, 0);
  EXPECT_EQ(single.BoundingBox(), GRect()) << "one point leaves the stored bounds";
  EXPECT_TRUE(single.BoundsValid());
}

TEST(GPointListGraphic, BorrowedPointsAreCopiedByMakeOwnedCopy) {
  // The list is already closed, so the polygon adds nothing and can keep pointing at this vector.
  Points callers = {{0, 0}, {10, 0}, {0, 0}};
  GCommandRef polygon(new GPolygonGraphic(Borrowed(callers), nullptr, 0));
  auto* graphic = static_cast<GPolygonGraphic*>(polygon.Get());
  EXPECT_FALSE(graphic->OwnsPoints());
  // Assigning an element doesn't move the vector's storage, so the polygon's pointer still holds
  // and shows the new value.
  callers[1] = {20, 0};
  EXPECT_EQ(graphic->PointAt(1), GPoint(20, 0));
  graphic->MakeOwnedCopy();
  // After the copy the polygon keeps the 20 it saw at that moment, whatever the caller writes
  // later.
  callers[1] = {30, 0};
  EXPECT_TRUE(graphic->OwnsPoints());
  EXPECT_EQ(graphic->PointAt(1), GPoint(20, 0));
  std::unique_ptr<GPolygonGraphic> copy(graphic->CreateCopy());
  EXPECT_TRUE(copy->IsEquivalentTo(graphic));
}

// Ownership plays no part in equivalence: a borrowed and an owned list with equal points match
// until one extra pair differs.
TEST(GPointListGraphic, EquivalenceComparesKindPairsAndPoints) {
  const Points square = {{0, 0}, {4, 0}, {4, 4}, {0, 0}};
  GPolygonGraphic a(Borrowed(square), nullptr, 0);
  GPolygonGraphic b(Owned(square), nullptr, 0);
  EXPECT_TRUE(a.IsEquivalentTo(&b));
  b.SetSecondExtraPoint({1, 1});
  EXPECT_FALSE(a.IsEquivalentTo(&b));
  // From the same points the bezier has another class and also a shorter list, because (0, 0)
  // moved out as its start.
  GPolyBezierGraphic bezier(Borrowed(square), nullptr, 0);
  EXPECT_FALSE(a.IsEquivalentTo(&bezier));
}

// The joined box takes the smaller left and top and the larger right and bottom: -5 and 40 come
// from the nested path, 10 and 20 from the outer rectangle. The empty composite adds nothing.
TEST(GPathGraphic, BoundingBoxJoinsPointListsAndNestedPaths) {
  GPathGraphic outer(nullptr, 1);
  outer.Add(new GRectangleGraphic(GRect{10, 10, 20, 20}, nullptr, 0));
  auto* inner = new GPathGraphic(nullptr, 2);
  inner->Add(new GRectangleGraphic(GRect{-5, 15, 12, 40}, nullptr, 0));
  outer.Add(inner);
  outer.Add(new GGraphicComposite());
  GRect bounds;
  ASSERT_TRUE(outer.BoundingBox(bounds));
  EXPECT_EQ(bounds, (GRect{-5, 10, 20, 40}));
}

TEST(GGraphicComposite, PassesItsGraphicsOneByOneWhileAPathIsDrawnWhole) {
  RecordingPeripheral device;
  GCommandRef group(new GGraphicComposite());
  GCommandRef path(new GPathGraphic(nullptr, 0));
  for (GCommand* holder : {group.Get(), path.Get()}) {
    for (int16_t i = 0; i < 3; ++i) holder->Add(new GRectangleGraphic(GRect{i, i, 10, 10}, nullptr, 0));
  }
  // The answer goes into a temporary GCommandRef, which lets go of it at the end of the statement.
  GCommandRef(device.PutCommand(group.Get()));
  EXPECT_EQ(device.calls, (std::vector<std::string>{"DrawRectangle", "DrawRectangle", "DrawRectangle"}));
  device.calls.clear();
  GCommandRef(device.PutCommand(path.Get()));
  EXPECT_EQ(device.calls, std::vector<std::string>{"DrawPath"});
  // Four points are a start and three more, which is one whole segment.
  GCommandRef bezier(new GPolyBezierGraphic(Owned({{0, 0}, {1, 1}, {2, 2}, {3, 3}}), nullptr, 0));
  GCommandRef(device.PutCommand(bezier.Get()));
  EXPECT_EQ(device.calls.back(), "DrawPolyBezier");
}

class GPointListGraphicFileTest : public PipelineFileTest {};

TEST_F(GPointListGraphicFileTest, PolygonIsStoredByteExact) {
  // The temporary vector dies with this statement. Closing the two points gives the polygon its
  // own array of three, so nothing points at the vector afterwards.
  std::unique_ptr<GPolygonGraphic> polygon(new GPolygonGraphic(Borrowed({{1, -2}, {3, 4}}), nullptr, 7));
  polygon->SetKind(5);
  polygon->SetFirstExtraPoint({9, 8});
  const std::vector<uint8_t> bytes = Save(polygon.get());
  EXPECT_EQ(bytes.size(), polygon->RecursiveStoredSize());
  std::vector<uint8_t> tail;
  AppendWord(tail, 1);  // point-list version
  AppendWord(tail, 5);  // kind
  AppendWord(tail, 3);  // count: closed with the last point in front
  for (int16_t value : {3, 4, 1, -2, 3, 4}) AppendShort(tail, static_cast<uint16_t>(value));
  AppendWord(tail, 0);  // bounds not valid
  // Four values are the bounds, still zero because nobody asked for them; the other six are the
  // three extra pairs, of which only the first was set.
  for (int16_t value : {0, 0, 0, 0, 9, 8, 0, 0, 0, 0}) AppendShort(tail, static_cast<uint16_t>(value));
  AppendWord(tail, 1);  // polygon version
  ASSERT_GE(bytes.size(), tail.size());
  // Only the last 52 bytes are compared; what the base classes write before them is left out.
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<long>(tail.size()), bytes.end()), tail);
  std::unique_ptr<GPolygonGraphic> restored(Restore<GPolygonGraphic>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(polygon.get()));
  EXPECT_TRUE(restored->OwnsPoints());
}

TEST_F(GPointListGraphicFileTest, CountBeyondTheStoredPointsFailsTheRestore) {
  std::unique_ptr<GPolygonGraphic> polygon(new GPolygonGraphic(Owned({{1, 2}, {3, 4}, {1, 2}}), nullptr, 0));
  std::vector<uint8_t> bytes = Save(polygon.get());
  // The count stands after the point-list version and the kind, 36 + 12 + 4 bytes from
  // the end; claim a million points.
  const size_t countAt = bytes.size() - (36 + 12 + 4) + 8;
  // Makes sure the offset really hits the count before it is changed.
  ASSERT_EQ(bytes[countAt], 3);
  // The third byte of the little-endian word turns 3 into 0x0F0003, or 983043, while the file
  // still holds three points.
  bytes[countAt + 2] = 0x0F;
  EXPECT_EQ(Restore<GPolygonGraphic>(bytes), nullptr);
}

// A rectangle keeps its bounds and extra pairs through a file; data that ends anywhere in
// the count, the bounds flag, the shape values or the last version fails the restore.
TEST_F(GPointListGraphicFileTest, RectangleRoundTripsAndDataCutInItsTailFailsTheRestore) {
  std::unique_ptr<GRectangleGraphic> rectangle(new GRectangleGraphic(GRect{-3, 4, 500, -600}, nullptr, 9));
  rectangle->SetThirdExtraPoint({-7, 11});
  const std::vector<uint8_t> bytes = Save(rectangle.get());
  std::unique_ptr<GRectangleGraphic> restored(Restore<GRectangleGraphic>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(rectangle.get()));
  EXPECT_TRUE(restored->BoundsValid());
  EXPECT_EQ(restored->PointCount(), 0u);
  // The count, the bounds flag, ten 16-bit values and the rectangle's version.
  for (size_t cut : {size_t{1}, size_t{4}, size_t{5}, size_t{17}, size_t{28}, size_t{29}, size_t{32}}) {
    // Counted from the end, 1 and 4 cut the version, 5 and 17 the 16-bit values, 28 takes the
    // whole flag, and 29 and 32 reach into the count.
    const std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - static_cast<long>(cut));
    EXPECT_EQ(Restore<GRectangleGraphic>(shorter), nullptr) << cut;
  }
}

// Points are put into and taken from bytes a few hundred at a time: a polygon of several
// such steps is stored as one run of little-endian pairs and comes back whole from every
// medium.
TEST_F(GPointListGraphicFileTest, PointsOfSeveralStepsAreStoredInOneRunAndComeBackFromEveryMedium) {
  Points points;
  // x runs from -9000 to 16863 and so fits 16 bits. The first and last points differ, so the
  // polygon stores 701 points, or 2804 bytes.
  for (int i = 0; i < 700; ++i) points.emplace_back(static_cast<int16_t>(i * 37 - 9000), static_cast<int16_t>(-i));
  std::unique_ptr<GPolygonGraphic> polygon(new GPolygonGraphic(Owned(points), nullptr, 4));
  const std::vector<uint8_t> bytes = Save(polygon.get());
  std::vector<uint8_t> run;
  for (const GPoint& point : PointsOf(*polygon)) {
    AppendShort(run, static_cast<uint16_t>(point.x));
    AppendShort(run, static_cast<uint16_t>(point.y));
  }
  // The run ends before the bounds flag, ten 16-bit values and the polygon's version.
  const size_t runEnd = bytes.size() - (4 + 20 + 4);
  ASSERT_GE(runEnd, run.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(runEnd - run.size()),
                                 bytes.begin() + static_cast<long>(runEnd)),
            run);
  std::unique_ptr<GPolygonGraphic> fromFile(Restore<GPolygonGraphic>(bytes));
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(PointsOf(*fromFile), PointsOf(*polygon));

  for (ol::test::Format format : {ol::test::Format::kBinary, ol::test::Format::kText, ol::test::Format::kEndian}) {
    ol::test::Restored restored = ol::test::RestoredFrom(format, ol::test::SavedBytes(format, polygon.get()));
    // Takes ownership before the assertion, which would otherwise leave the test with the object
    // undeleted.
    std::unique_ptr<OLCollectable> owned(restored.object);
    auto* fromStream = dynamic_cast<GPolygonGraphic*>(restored.object);
    ASSERT_TRUE(restored.ok && fromStream != nullptr) << ol::test::NameOf(format);
    EXPECT_TRUE(fromStream->IsEquivalentTo(polygon.get())) << ol::test::NameOf(format);
  }
}

}  // namespace
}  // namespace pipeline::test
