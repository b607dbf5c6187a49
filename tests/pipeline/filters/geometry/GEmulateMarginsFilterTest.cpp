/*
 * Exercises the filter that refits pages made for one set of margins to the margins the media pool
 * holds for that paper. The fixture hangs a pool under a configuration, points a fake driver at it
 * and sends the filter its commands in job order: pool entries go in before the document start,
 * whose values choose the mode, and pages and graphics follow. Results are read from the commands
 * that come back and from the filter's own emulation transform. With margin emulation on, content
 * is scaled and moved; with symmetrical margins alone, just the page's media is replaced.
 */
#include "pipeline/filters/geometry/GEmulateMarginsFilter.h"

#include <gtest/gtest.h>

#include <memory>

#include "GeometryFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "model/core/GConfiguration.h"
#include "model/media/GMediaPool.h"

namespace pipeline::test {
namespace {

constexpr int16_t kA4 = 23;
constexpr int16_t kCustom = 0x4001;

// The printer's own A4 has margins of 100 dots; the pages come with 50.
GMedia PoolA4() { return MediaWithMargin(4960, 7016, 100, kA4); }
// Size and code match PoolA4, so the two differ in margins and, when a type is given, in media
// type. The printable extent is the size less 50 on both sides: 4960 - 100 = 4860 and 7016 - 100 =
// 6916.
GMedia PageA4(const char* mediaType = nullptr) {
  return Media(GPoint(4960, 7016), GPoint(50, 50), GPoint(4860, 6916), kA4, mediaType);
}

class GEmulateMarginsFilterJob : public ::testing::Test {
 protected:
  GEmulateMarginsFilterJob() {
    pool_ = new GMediaPool(attr::kMediaPool);
    configuration_->Add(pool_);
    driver_.configuration = configuration_.get();
  }

  void AddToPool(const GMedia& media) {
    // The pool gets a copy of its own, so callers can pass a temporary, and id 0 replaces the id
    // the media was built with.
    auto* entry = new GMedia(media);
    entry->SetId(0);
    pool_->Add(entry);
  }

  void StartDocument(Values values) {
    (void)Put(filter_, DocumentStart(&driver_, NewState(GPeripheral::kJobStateId, values)));
  }

  std::vector<GCommandRef> Page(const GMedia& media) { return Put(filter_, PageStart(NewPageState(media))); }

  // Declared first, so it exists when the constructor's body adds the pool to it, and is destroyed
  // after the filter and the driver that points to it.
  std::unique_ptr<GConfiguration> configuration_ = std::make_unique<GConfiguration>();
  GMediaPool* pool_;
  FakeJobDriver driver_{5};
  GEmulateMarginsFilter filter_;
};

TEST_F(GEmulateMarginsFilterJob, PageFlagsFollowTheDocument) {
  // The value outside a document differs from the one inside, so a document's end has to undo what
  // its start set. The second document asks for no emulation, which gives 0 flags and a filter
  // switched off although the first had it on.
  EXPECT_EQ(filter_.GetPageFlags(), 0x8000u);
  StartDocument({{attr::kKZEmulateVXMargins, 1}});
  EXPECT_EQ(filter_.GetPageFlags(), 42u);
  (void)Put(filter_, DocumentEnd());
  EXPECT_EQ(filter_.GetPageFlags(), 0x8000u);
  StartDocument({});
  EXPECT_EQ(filter_.GetPageFlags(), 0u);
  EXPECT_FALSE(filter_.IsEnabled());
}

TEST_F(GEmulateMarginsFilterJob, ContentShrinksIntoThePoolMediasPrintableArea) {
  // The pool's printable area is 4760 by 6816 dots. The smaller ratio decides the scale: 4760 /
  // 4860 = 0.979 across against 6816 / 6916 = 0.986 down.
  AddToPool(PoolA4());
  StartDocument({{attr::kKZEmulateVXMargins, 1}});
  const std::vector<GCommandRef> page = Page(PageA4("Bond"));
  ASSERT_EQ(Names(page), "start");
  const GMedia* media = PageMediaOf(page[0]);
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(media->PrintableOrigin(), GPoint(100, 100));
  // The type has to come from the page, as the pool entry was made without one.
  EXPECT_EQ(media->MediaType(), OLCString("Bond"));
  // The width limits: s = 4760 / 4860; the vertical room left (43) is less than half
  // the paper left over (72).
  const float scale = 4760.0f / 4860.0f;
  EXPECT_TRUE(IsTransform(filter_.EmulationTransform(), 0, GPoint(52, 95), scale));
  // The page had no transform: its own printable origin, moved by the emulation.
  EXPECT_TRUE(IsTransform(TransformOf(page[0]), 0, GPoint(100, 143), scale));
  // A graphic's own translation is scaled first and moved second: 100 * 0.9794 + 52 = 149.9 and
  // 200 * 0.9794 + 95 = 290.9, both cut to whole dots.
  const GTransformAttribute placed = Transform(0, GPoint(100, 200), 1.0f);
  EXPECT_TRUE(IsTransform(TransformOf(Put(filter_, Graphic(&placed))[0]), 0, GPoint(149, 290), scale));
}

TEST_F(GEmulateMarginsFilterJob, EqualMarginsTakeTheLargerOfEachPair) {
  // Left 80, right 120, top 60, bottom 100: emulated as 120 on both sides and 100 above
  // and below, so the page fits 4720 x 6816 dots.
  AddToPool(Media(GPoint(4960, 7016), GPoint(80, 60), GPoint(4760, 6856), kA4));
  StartDocument({{attr::kKZEmulateVXMargins, 1}});
  (void)Page(PageA4());
  // Across it is 4720 / 4860 = 0.971, down 6816 / 6916 = 0.986, so the width decides. The entry's
  // printable width taken as it stands, 4760, would give 0.979 instead.
  const float scale = 4720.0f / 4860.0f;
  GTransformAttribute::ScalePair actual;
  filter_.EmulationTransform().Scale(actual);
  EXPECT_EQ(actual.first, scale);
}

TEST_F(GEmulateMarginsFilterJob, SymmetricalMarginsAloneSubstituteTheMediaOnly) {
  AddToPool(PoolA4());
  StartDocument({{attr::kKZSymmetricalMargins, 1}});
  const std::vector<GCommandRef> page = Page(PageA4());
  EXPECT_EQ(PageMediaOf(page[0])->PrintableOrigin(), GPoint(100, 100));
  // The media now has margins of 100, but the page's transform is still its own printable origin
  // of 50 dots at scale 1.
  EXPECT_TRUE(IsTransform(TransformOf(page[0]), 0, GPoint(50, 50), 1.0f));
  const GTransformAttribute placed = Transform(0, GPoint(100, 200), 1.0f);
  const GCommandRef graphic = Graphic(&placed);
  // Comparing the pointers shows that the very same command comes back, not an equal copy.
  EXPECT_EQ(Put(filter_, graphic)[0].Get(), graphic.Get());
  EXPECT_TRUE(IsTransform(TransformOf(graphic), 0, GPoint(100, 200), 1.0f));
}

TEST_F(GEmulateMarginsFilterJob, CustomSizeTakesTheMarginsOfTheReferenceEntry) {
  // The entry's size differs from the page's, so just its margins carry over: left 70, top 80,
  // right 2000 - 70 - 1860 = 70, bottom 3000 - 80 - 2840 = 80. On the custom sheet that leaves
  // 3000 - 140 = 2860 by 4000 - 160 = 3840.
  AddToPool(Media(GPoint(2000, 3000), GPoint(70, 80), GPoint(1860, 2840), GEmulateMarginsFilter::kCustomReferenceCode));
  StartDocument({{attr::kKZSymmetricalMargins, 1}});
  const GMedia custom = Media(GPoint(3000, 4000), GPoint(10, 10), GPoint(2980, 3980), kCustom);
  const std::vector<GCommandRef> page = Page(custom);
  const GMedia* media = PageMediaOf(page[0]);
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(media->MediaCode(), kCustom);
  EXPECT_EQ(media->Size(), GPoint(3000, 4000));
  EXPECT_EQ(media->PrintableOrigin(), GPoint(70, 80));
  EXPECT_EQ(media->PrintableExtent(), GPoint(2860, 3840));
}

TEST_F(GEmulateMarginsFilterJob, PageWithoutPoolEntryKeepsItsMediaAndIsNotMoved) {
  // Emulation is on but the pool is empty, so there are no margins to fit to and the transform
  // stays the identity.
  StartDocument({{attr::kKZEmulateVXMargins, 1}});
  const std::vector<GCommandRef> page = Page(PageA4());
  EXPECT_EQ(PageMediaOf(page[0])->PrintableOrigin(), GPoint(50, 50));
  EXPECT_TRUE(IsTransform(filter_.EmulationTransform(), 0, GPoint(0, 0), 1.0f));
}

TEST_F(GEmulateMarginsFilterJob, PageWithoutPrintableAreaTakesThePoolMediaUnscaled) {
  AddToPool(PoolA4());
  StartDocument({{attr::kKZEmulateVXMargins, 1}});
  // With a printable extent of 0 there is no ratio to scale by, so the transform stays the
  // identity while the margins are still replaced.
  const std::vector<GCommandRef> page = Page(Media(GPoint(4960, 7016), GPoint(0, 0), GPoint(0, 0), kA4));
  EXPECT_EQ(PageMediaOf(page[0])->PrintableOrigin(), GPoint(100, 100));
  EXPECT_TRUE(IsTransform(filter_.EmulationTransform(), 0, GPoint(0, 0), 1.0f));
}

TEST_F(GEmulateMarginsFilterJob, SameMediaAgainReusesTheEmulation) {
  AddToPool(PoolA4());
  StartDocument({{attr::kKZEmulateVXMargins, 1}});
  (void)Page(PageA4());
  driver_.configuration = nullptr;  // a second look-up would find no pool
  const std::vector<GCommandRef> again = Page(PageA4());
  EXPECT_EQ(PageMediaOf(again[0])->PrintableOrigin(), GPoint(100, 100));
  EXPECT_TRUE(IsTransform(filter_.EmulationTransform(), 0, GPoint(52, 95), 4760.0f / 4860.0f));
}

TEST_F(GEmulateMarginsFilterJob, PageScaleIsTheEmulationsScale) {
  AddToPool(PoolA4());
  StartDocument({{attr::kKZEmulateVXMargins, 1}});
  const std::unique_ptr<GState> settings(NewState(GPeripheral::kJobStateId, {{attr::kKZEmulateVXMargins, 1}}));
  const std::unique_ptr<GState> page(NewPageState(PageA4()));
  int32_t mode = 0;
  // No page has gone through the filter yet, so the scale is worked out from the page state passed
  // in.
  EXPECT_EQ(filter_.GetPageScale(settings.get(), page.get(), 1, &mode).x, 4760.0f / 4860.0f);
  mode = GeometryFilter::kScalingSuppressed;
  EXPECT_EQ(filter_.GetPageScale(settings.get(), page.get(), 1, &mode).x, 0.0f);
}

}  // namespace
}  // namespace pipeline::test
