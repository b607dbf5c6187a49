/*
 * Checks the filter that scales and shifts duplexed pages until the printable area sits between
 * equal margins. The first test computes the transform from a medium alone; most of the others
 * send a document start, then page starts and graphics, and read the transforms off what comes
 * back. The document start has to come first, because the filter takes the duplex unit, the auto
 * scaling value and the job's duplex mode from it. Page order matters as well, since a front
 * side's mode carries over to the back side that follows.
 */
#include "pipeline/filters/geometry/GSymetricalDuplexFilter.h"

#include <gtest/gtest.h>

#include <memory>

#include "GeometryFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/GConfiguration.h"

namespace pipeline::test {
namespace {

// Left margin 100, right 200, top and bottom 100.
GMedia UnevenA4() { return Media(GPoint(4960, 7016), GPoint(100, 100), GPoint(4660, 6816)); }

TEST(GSymetricalDuplexFilterTransform, CentresThePrintableAreaWithEqualMargins) {
  struct Case {
    const char* name;
    GMedia media;
    GTransformAttribute expected;
  };
  // The wider margin is used on both sides: (4960 - 2 * 200) / 4660 gives 0.9785408. The vertical
  // margins alone would need no scaling, yet the smaller factor applies to both axes, so y becomes
  // (7016 - 6816 s) / 2 = 173 less the scaled origin 97, which is 76. In the last case the far
  // margin is 3950 and 4960 - 2 * 3950 is negative, so the identity comes back.
  const Case cases[] = {
      // (4960 - 4660 s) / 2 lies just below 200 with s in single precision: 199 - 97.
      {"uneven", UnevenA4(), Transform(0, GPoint(102, 76), 0.9785408f)},
      {"even", MediaWithMargin(4960, 7016, 100), Transform(0, GPoint(0, 0), 1.0f)},
      {"no printable extent", Media(GPoint(4960, 7016), GPoint(0, 0), GPoint(0, 0)), GTransformAttribute()},
      // A far margin more than the printable width beyond the near one would shrink the
      // page to nothing or mirror it.
      {"margin beyond the extent", Media(GPoint(4960, 7016), GPoint(10, 10), GPoint(1000, 6996)),
       GTransformAttribute()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GTransformAttribute actual = GSymetricalDuplexFilter::SymmetricalMarginTransform(c.media);
    GPoint offset;
    GTransformAttribute::ScalePair scale;
    c.expected.Translation(offset);
    c.expected.Scale(scale);
    // Both actual scales are compared with the first expected one, so an expected transform must
    // have equal factors on its two axes.
    EXPECT_TRUE(IsTransform(actual, 0, offset, scale.first));
  }
}

class GSymetricalDuplexFilterJob : public ::testing::Test {
 protected:
  GSymetricalDuplexFilterJob() {
    configuration_->Add(new GValueAttribute(1, attr::kDuplexUnitInstalled));
    driver_.configuration = configuration_.get();
  }

  void StartDocument(Values values) { (void)Put(filter_, DocumentStart(&driver_, NewState(GPeripheral::kJobStateId, values))); }

  std::vector<GCommandRef> Page(Values values) { return Put(filter_, PageStart(NewPageState(UnevenA4(), values))); }

  // Declared ahead of the driver and the filter so that it is destroyed after them; the driver
  // holds a plain pointer to it.
  std::unique_ptr<GConfiguration> configuration_ = std::make_unique<GConfiguration>();
  FakeJobDriver driver_{3};
  GSymetricalDuplexFilter filter_;
};

TEST_F(GSymetricalDuplexFilterJob, OffWithoutDuplexUnitOrAutoScalingValue) {
  struct Case {
    const char* name;
    bool unit;
    bool autoScaling;
  };
  for (const Case& c : {Case{"no unit", false, true}, Case{"no auto scaling", true, false}}) {
    SCOPED_TRACE(c.name);
    GSymetricalDuplexFilter filter;
    // The fixture's configuration already has the duplex unit, so the case without one needs its
    // own.
    GConfiguration configuration;
    if (c.unit) configuration.Add(new GValueAttribute(1, attr::kDuplexUnitInstalled));
    driver_.configuration = &configuration;
    GState* settings = NewState(GPeripheral::kJobStateId, {{attr::kDuplex, 2}});
    // A value of 0 asks for scaling, so the case without the attribute shows that absence is not
    // read as 0.
    if (c.autoScaling) settings->Add(new GValueAttribute(0, attr::kKZAutoDuplexScaling));
    (void)Put(filter, DocumentStart(&driver_, settings));
    EXPECT_FALSE(filter.IsEnabled());
    const GCommandRef page = PageStart(NewPageState(UnevenA4(), {{attr::kDuplex, 2}}));
    // A filter that is off hands back the very same command instead of a composite.
    EXPECT_EQ(Put(filter, page)[0].Get(), page.Get());
    EXPECT_FALSE(HasTransform(page));
  }
  GSymetricalDuplexFilter withoutDriver;
  (void)Put(withoutDriver, DocumentStart(nullptr, NewState(0, {{attr::kKZAutoDuplexScaling, 0}})));
  EXPECT_FALSE(withoutDriver.IsEnabled());
}

TEST_F(GSymetricalDuplexFilterJob, DuplexedPagesAreShrunkAndTheirGraphicsMoved) {
  StartDocument({{attr::kDuplex, 2}, {attr::kKZAutoDuplexScaling, 0}});
  ASSERT_TRUE(filter_.IsEnabled());
  EXPECT_EQ(filter_.GetPageFlags(), GSymetricalDuplexFilter::kScalingFlags);
  const std::vector<GCommandRef> page = Page({});
  ASSERT_EQ(Names(page), "start null");
  // A page start becomes a composite of the page start and a null command, and both carry the page
  // transform.
  EXPECT_TRUE(IsTransform(TransformOf(page[0]), 0, GPoint(102, 76), 0.9785408f));
  EXPECT_TRUE(IsTransform(TransformOf(page[1]), 0, GPoint(102, 76), 0.9785408f));

  const GTransformAttribute placed = Transform(0, GPoint(1000, 2000), 1.0f);
  // The page transform is applied on top of the graphic's own: 1000 * 0.9785408 + 102 = 1080.5 and
  // 2000 * 0.9785408 + 76 = 2033.1, with the fractions dropped.
  EXPECT_TRUE(IsTransform(TransformOf(Put(filter_, Graphic(&placed))[0]), 0, GPoint(1080, 2033), 0.9785408f));
  // A graphic that has no transform does not get one; the filter adjusts existing transforms only.
  const GCommandRef bare = Graphic(nullptr);
  EXPECT_EQ(Put(filter_, bare)[0].Get(), bare.Get());
  EXPECT_FALSE(HasTransform(bare));
}

TEST_F(GSymetricalDuplexFilterJob, BackSideKeepsTheFrontSidesModeUnlessItTurnsDuplexOff) {
  StartDocument({{attr::kKZAutoDuplexScaling, 0}});
  (void)Page({{attr::kDuplex, 2}});
  // After a duplexed front side the next page counts as a back side.
  EXPECT_EQ(filter_.BackSide(), 1);
  (void)Page({{attr::kDuplex, 1}});
  // This page asks for mode 1 but is a back side, so the front side's mode 2 stays in force.
  EXPECT_EQ(filter_.Duplex(), 2);
  EXPECT_EQ(filter_.BackSide(), 0);

  (void)Page({{attr::kDuplex, 1}});
  // The sheet is complete, so this page is a new front side and its own mode is taken.
  EXPECT_EQ(filter_.Duplex(), 1);
  // This is a back side again, but 0 turns duplex off at once: the page passes unwrapped and the
  // next one starts as a front side.
  const std::vector<GCommandRef> simplex = Page({{attr::kDuplex, 0}});
  EXPECT_EQ(filter_.Duplex(), 0);
  EXPECT_EQ(filter_.BackSide(), 0);
  EXPECT_EQ(Names(simplex), "start");
  EXPECT_FALSE(HasTransform(simplex[0]));
}

TEST_F(GSymetricalDuplexFilterJob, NonZeroAutoScalingWrapsPagesWithoutScaling) {
  StartDocument({{attr::kDuplex, 1}, {attr::kKZAutoDuplexScaling, 1}});
  EXPECT_EQ(filter_.GetPageFlags(), 0u);
  const std::vector<GCommandRef> page = Page({});
  ASSERT_EQ(Names(page), "start null");
  // The wrapping stays with a nonzero value; the transform it carries is merely the identity.
  EXPECT_TRUE(IsTransform(TransformOf(page[1]), 0, GPoint(0, 0), 1.0f));
  const GTransformAttribute placed = Transform(0, GPoint(10, 20), 1.0f);
  EXPECT_TRUE(IsTransform(TransformOf(Put(filter_, Graphic(&placed))[0]), 0, GPoint(10, 20), 1.0f));
}

TEST_F(GSymetricalDuplexFilterJob, PageScaleFollowsThePagesDuplexAndMedia) {
  StartDocument({{attr::kKZAutoDuplexScaling, 0}});
  const std::unique_ptr<GState> duplexed(NewPageState(UnevenA4(), {{attr::kDuplex, 2}}));
  const std::unique_ptr<GState> simplex(NewPageState(UnevenA4(), {{attr::kDuplex, 0}}));
  int32_t mode = 0;
  EXPECT_EQ(filter_.GetPageScale(nullptr, duplexed.get(), 1, &mode).x, 0.9785408f);
  EXPECT_EQ(filter_.GetPageScale(nullptr, simplex.get(), 2, &mode).x, 1.0f);
  // With scaling suppressed the answer is 0 rather than 1, even for the duplexed page that was
  // scaled above.
  mode = GeometryFilter::kScalingSuppressed;
  EXPECT_EQ(filter_.GetPageScale(nullptr, duplexed.get(), 1, &mode).y, 0.0f);
}

}  // namespace
}  // namespace pipeline::test
