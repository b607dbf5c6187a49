/*
 * Exercises the filter that puts pages of one paper size onto another, either centred as they are
 * or scaled to fill it. The table test calls the placement calculation directly; the job tests
 * send a document start, pages and graphics and look at the media and transforms the commands
 * carry afterwards. The document start has to come first, as its settings bring the choices and
 * the target media. The fit found at a page start then applies to the graphics that follow it,
 * until the next page.
 */
#include "pipeline/filters/geometry/GFitToSizeFilter.h"

#include <gtest/gtest.h>

#include <memory>

#include "GeometryFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"

namespace pipeline::test {
namespace {

// With margins of 100 the printable area is 4900 by 6400 dots here and 4760 by 6816 on A4; the
// scale factors expected below are ratios of such areas.
GMedia Letter() { return MediaWithMargin(5100, 6600, 100, 1); }
GMedia A4() { return MediaWithMargin(4960, 7016, 100, 23); }

// The copy keeps its size and margins and changes its id, which tells it apart from the page media
// in the same settings.
GMedia AsTarget(const GMedia& media) {
  GMedia target(media);
  target.SetId(attr::kFitTargetMedia);
  return target;
}

TEST(GFitToSizeFilterFit, CentresUnscaledOrFillsTheLimitingSide) {
  struct Case {
    const char* name;
    GMedia page;
    GMedia target;
    bool scale;
    GPoint translation;
    float factor;
  };
  const GMedia tall = Media(GPoint(1000, 2000), GPoint(0, 0), GPoint(1000, 2000));
  const GMedia wide = Media(GPoint(2000, 1000), GPoint(0, 0), GPoint(2000, 1000));
  const GMedia square = Media(GPoint(1000, 1000), GPoint(0, 0), GPoint(1000, 1000));
  // Unscaled, the page moves by half the size difference plus its printable origin less the
  // target's: with differing origins (4960 - 5100) / 2 + 150 - 100 = -20 and (7016 - 6600) / 2 +
  // 120 - 100 = 228. Scaled, the smaller printable ratio counts: the tall page on the square has
  // 1000 / 1000 and 1000 / 2000, hence 0.5, and the 500 dots left over in width are split into 250
  // on each side.
  const Case cases[] = {
      // Half the size difference; equal printable origins cancel.
      {"letter on A4", Letter(), A4(), false, GPoint(-70, 208), 1.0f},
      {"origins differ", Media(GPoint(5100, 6600), GPoint(150, 120), GPoint(4800, 6360)), A4(), false,
       GPoint(-20, 228), 1.0f},
      {"height limits", tall, square, true, GPoint(250, 0), 0.5f},
      {"width limits", wide, square, true, GPoint(0, 250), 0.5f},
      // The page fills the printable height; it moves right by half the paper left over,
      // which is less than the printable width left over.
      {"A4 on letter", A4(), Letter(), true, GPoint(228, 7), 6400.0f / 6816.0f},
      {"page without printable area", Media(GPoint(1000, 1000), GPoint(0, 0), GPoint(0, 0)), square, true,
       GPoint(0, 0), 1.0f},
  };
  // The last case has a printable extent of 0, which gives no ratio, so Fit answers with the
  // identity although scaling is asked for.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(IsTransform(GFitToSizeFilter::Fit(c.page, c.target, c.scale), 0, c.translation, c.factor));
  }
}

class GFitToSizeFilterJob : public ::testing::Test {
 protected:
  void StartDocument(bool scale, bool withTarget = true) {
    GState* settings = NewState(GPeripheral::kJobStateId, {{attr::kFitToOtherSizeChoice, 1},
                                                           {attr::kScalePageChoice, static_cast<int16_t>(scale)}});
    settings->Add(new GMedia(Letter()));
    // Leaving the target out keeps the choice for another size at 1, so a test can show that the
    // choice alone does not switch the filter on.
    if (withTarget) settings->Add(new GMedia(AsTarget(A4())));
    documentStart_ = DocumentStart(&driver_, settings);
    (void)Put(filter_, documentStart_);
  }

  TurningJobDriver driver_;
  // Kept so that tests can read the document's state after the filter has changed it.
  GCommandRef documentStart_;
  GFitToSizeFilter filter_;
};

TEST_F(GFitToSizeFilterJob, DocumentAndPagesTakeTheTargetAndGraphicsMoveOntoIt) {
  StartDocument(false);
  ASSERT_TRUE(filter_.IsEnabled());
  ASSERT_NE(PageMediaOf(documentStart_), nullptr);
  EXPECT_EQ(PageMediaOf(documentStart_)->Size(), A4().Size());

  const std::vector<GCommandRef> page = Put(filter_, PageStart(NewPageState(Letter())));
  ASSERT_EQ(Names(page), "start");
  ASSERT_NE(PageMediaOf(page[0]), nullptr);
  EXPECT_EQ(PageMediaOf(page[0])->Size(), A4().Size());
  // The page had no transform: its printable origin, moved by the fit.
  EXPECT_TRUE(IsTransform(TransformOf(page[0]), 0, GPoint(30, 308), 1.0f));

  // The fit is (-70, 208) for the page and its graphics alike: the page's origin goes to 100 - 70
  // = 30 and 100 + 208 = 308, this graphic to 10 - 70 = -60 and 20 + 208 = 228.
  const GTransformAttribute placed = Transform(0, GPoint(10, 20), 1.0f);
  EXPECT_TRUE(IsTransform(TransformOf(Put(filter_, Graphic(&placed))[0]), 0, GPoint(-60, 228), 1.0f));
}

TEST_F(GFitToSizeFilterJob, PageAlreadyOnTheTargetIsNotMovedEvenAfterAFittedOne) {
  StartDocument(true);
  (void)Put(filter_, PageStart(NewPageState(Letter())));
  GMedia onTarget(A4());
  // The letter page before left a scaled fit behind, which must not linger: this page comes back
  // as the same command without a transform, and its graphic stays where it was.
  const GCommandRef page = PageStart(NewPageState(onTarget));
  EXPECT_EQ(Put(filter_, page)[0].Get(), page.Get());
  EXPECT_FALSE(HasTransform(page));
  const GTransformAttribute placed = Transform(0, GPoint(10, 20), 1.0f);
  EXPECT_TRUE(IsTransform(TransformOf(Put(filter_, Graphic(&placed))[0]), 0, GPoint(10, 20), 1.0f));
}

TEST_F(GFitToSizeFilterJob, TargetIsTurnedToThePagesOrientation) {
  StartDocument(false);
  GMedia landscape(Letter());
  // Media and page orientation are both turned by 90, so the target, stored upright as 4960 by
  // 7016, has to come out as 7016 by 4960.
  driver_.SetMediaRotation(landscape, 90);
  const std::vector<GCommandRef> page =
      Put(filter_, PageStart(NewPageState(landscape, {{attr::kOrientation, 90}})));
  ASSERT_NE(PageMediaOf(page[0]), nullptr);
  EXPECT_EQ(PageMediaOf(page[0])->Rotation(), 90);
  EXPECT_EQ(PageMediaOf(page[0])->Size(), GPoint(7016, 4960));
}

TEST_F(GFitToSizeFilterJob, OffWithoutTargetMedia) {
  StartDocument(true, false);
  EXPECT_FALSE(filter_.IsEnabled());
  const GCommandRef page = PageStart(NewPageState(Letter()));
  EXPECT_EQ(Put(filter_, page)[0].Get(), page.Get());
  EXPECT_EQ(PageMediaOf(page)->Size(), Letter().Size());
}

TEST_F(GFitToSizeFilterJob, PageScaleIsTheFitsScaleOnlyForPagesOffTheTarget) {
  StartDocument(true);
  EXPECT_EQ(filter_.GetPageFlags(), GFitToSizeFilter::kScalingFlags);
  // Borrowed from the document start, which the fixture holds for the whole test.
  GState* settings = static_cast<GState*>(documentStart_->GetState());
  // The ratios are 4760 / 4960 = 0.960 across and 6816 / 14032 = 0.486 down, so the height
  // decides.
  const std::unique_ptr<GState> tall(NewPageState(Media(GPoint(4960, 14032), GPoint(0, 0), GPoint(4960, 14032))));
  const std::unique_ptr<GState> onTarget(NewPageState(A4()));
  int32_t mode = 0;
  EXPECT_EQ(filter_.GetPageScale(settings, tall.get(), 1, &mode).x, 6816.0f / 14032.0f);
  EXPECT_EQ(filter_.GetPageScale(settings, onTarget.get(), 1, &mode).x, 1.0f);
  // Suppressed scaling is reported as 0, which stays distinct from the 1 of a page that needs no
  // scaling.
  mode = GeometryFilter::kScalingSuppressed;
  EXPECT_EQ(filter_.GetPageScale(settings, tall.get(), 1, &mode).x, 0.0f);
}

}  // namespace
}  // namespace pipeline::test
