/*
 * Exercises the filter that scales pages by a percentage taken from the document's settings. The
 * document start decides whether the filter is on and with which factor, so it has to come before
 * the pages. A page start keeps its translation, takes the factor and is followed by a null
 * command with the same transform, whereas a graphic's translation shrinks along with its scale.
 * GetPageScale reports the factor without a page having passed.
 */
#include "pipeline/filters/geometry/GScalePageFilter.h"

#include <gtest/gtest.h>

#include <optional>

#include "GeometryFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "pipeline/graphics/GRectangleGraphic.h"

namespace pipeline::test {
namespace {

// An empty percentage leaves the attribute out altogether, which is a different input from a value
// of 0.
GState* ScaleSettings(std::optional<int16_t> percent) {
  if (!percent) return NewState(GPeripheral::kJobStateId);
  return NewState(GPeripheral::kJobStateId, {{attr::kScaleChoice, *percent}});
}

TEST(GScalePageFilter, OnlyAPercentageOtherThanAHundredSwitchesTheFilterOn) {
  struct Case {
    std::optional<int16_t> percent;
    bool on;
  };
  // 0 and below would make the pages vanish or turn over: the document prints unscaled.
  for (const Case& c : {Case{std::nullopt, false}, Case{100, false}, Case{0, false}, Case{-50, false},
                        Case{50, true}, Case{150, true}}) {
    SCOPED_TRACE(c.percent.value_or(-1));
    GScalePageFilter filter;
    GState* settings = ScaleSettings(c.percent);
    const GCommandRef start = DocumentStart(nullptr, settings);
    EXPECT_EQ(Put(filter, start)[0].Get(), start.Get());
    EXPECT_EQ(filter.IsEnabled(), c.on);
    EXPECT_EQ(filter.GetPageFlags(), c.on ? GScalePageFilter::kScalingFlags : 0u);
    int32_t mode = 0;
    const GPeripheral::PageScale scale = filter.GetPageScale(settings, nullptr, 1, &mode);
    // The comparison is exact, so the expected factor is written as a product with 0.01f; dividing
    // by 100 could differ in the last bit. The percentage is read only when the filter should be
    // on, so the empty one is not dereferenced.
    const float expected = c.on ? static_cast<int16_t>(*c.percent) * 0.01f : 1.0f;
    EXPECT_EQ(scale.x, expected);
    EXPECT_EQ(scale.y, expected);
  }
}

TEST(GScalePageFilter, PageKeepsItsPlaceWhileGraphicsMoveTowardsItsOrigin) {
  GScalePageFilter filter;
  (void)Put(filter, DocumentStart(nullptr, ScaleSettings(50)));
  const GTransformAttribute placed = Transform(0, GPoint(100, 200), 1.0f);
  GState* pageState = NewState(GPeripheral::kPageStateId);
  pageState->Add(new GTransformAttribute(placed));

  const std::vector<GCommandRef> page = Put(filter, PageStart(pageState));
  ASSERT_EQ(Names(page), "start null");
  EXPECT_TRUE(IsTransform(TransformOf(page[0]), 0, GPoint(100, 200), 0.5f));
  EXPECT_TRUE(IsTransform(TransformOf(page[1]), 0, GPoint(100, 200), 0.5f));

  // The same transform on a graphic moves towards the origin, 100 * 0.5 = 50 and 200 * 0.5 = 100,
  // while the page above stayed at (100, 200).
  const std::vector<GCommandRef> graphic = Put(filter, Graphic(&placed));
  EXPECT_TRUE(IsTransform(TransformOf(graphic[0]), 0, GPoint(50, 100), 0.5f));
}

TEST(GScalePageFilter, PageWithoutTransformGetsTheScaleAlone) {
  GScalePageFilter filter;
  (void)Put(filter, DocumentStart(nullptr, ScaleSettings(25)));
  // Without a page state there is no translation to keep, so both commands carry 25 * 0.01 = 0.25
  // at (0, 0).
  const std::vector<GCommandRef> page = Put(filter, PageStart(nullptr));
  ASSERT_EQ(Names(page), "start null");
  EXPECT_TRUE(IsTransform(TransformOf(page[0]), 0, GPoint(0, 0), 0.25f));
  EXPECT_TRUE(IsTransform(TransformOf(page[1]), 0, GPoint(0, 0), 0.25f));
}

TEST(GScalePageFilter, GraphicWithoutTransformAndOneSharingItsStatePassUntouched) {
  GScalePageFilter filter;
  (void)Put(filter, DocumentStart(nullptr, ScaleSettings(50)));
  (void)Put(filter, PageStart(nullptr));
  const GCommandRef bare = Graphic(nullptr);
  EXPECT_EQ(Put(filter, bare)[0].Get(), bare.Get());
  EXPECT_FALSE(HasTransform(bare));

  // Two graphics sharing one state: each is scaled once, and the shared state is left as
  // it was for whoever else holds it.
  const GTransformAttribute placed = Transform(0, GPoint(100, 200), 1.0f);
  const GCommandRef first = Graphic(&placed);
  GCommandRef second(new GRectangleGraphic(GRect{0, 0, 5, 5}, first->GetState(), 0));
  (void)Put(filter, first);
  (void)Put(filter, second);
  // Both are read after both have passed. Had the filter scaled the shared state in place, the
  // second pass would have halved it again, to (25, 50) at 0.25, for both graphics.
  EXPECT_TRUE(IsTransform(TransformOf(first), 0, GPoint(50, 100), 0.5f));
  EXPECT_TRUE(IsTransform(TransformOf(second), 0, GPoint(50, 100), 0.5f));
}

TEST(GScalePageFilter, ScalingModeThreeReportsNoScale) {
  GScalePageFilter filter;
  GState* settings = ScaleSettings(50);
  const GCommandRef start = DocumentStart(nullptr, settings);
  (void)Put(filter, start);
  // The filter is on at 50 percent, yet this mode makes it report 0 in both directions instead of
  // 0.5.
  int32_t mode = GeometryFilter::kScalingSuppressed;
  const GPeripheral::PageScale scale = filter.GetPageScale(settings, nullptr, 1, &mode);
  EXPECT_EQ(scale.x, 0.0f);
  EXPECT_EQ(scale.y, 0.0f);
}

}  // namespace
}  // namespace pipeline::test
