/*
 * Tests a filter that attaches the job's colour settings to the commands passing through it. The
 * level given to its constructor selects the behaviour: one level puts a halftone and a colour map
 * on drawing objects according to their class id, two enhanced levels put a single attribute on
 * page starts, and the other levels tried switch the filter off. Settings are read at the document
 * start and dropped at the document end, so Start has to run before Pass. The attributes go into
 * the command's own state, which is why Pass expects the same pointer back.
 */
#include "pipeline/filters/marking/GTintoraFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "model/attributes/AttributeIds.h"
#include "model/colour/GColorMap.h"
#include "model/colour/GHalftone.h"
#include "model/colour/GTintoraAttribute.h"
#include "model/colour/GTintoraEnhancedAttribute.h"
#include "model/colour/GTintoraEnhancedAttributeVer2.h"
#include "model/graphics/GGraphicBundle.h"
#include "pipeline/commands/GDocumentEnd.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/commands/GPageStart.h"
#include "pipeline/filters/marking/MarkingDoubles.h"

namespace pipeline::test {
namespace {

// A drawing command of any class id, with a graphic state.
class ClassIdCommand : public GCommand {
 public:
  // The new graphic bundle starts without a halftone or colour map, so whatever is found later was
  // added by the filter or by the test.
  explicit ClassIdCommand(uint16_t classId) : GCommand(new GGraphicBundle(), 0), classId_(classId) {}
  // Carries the class id over, because an object with another id would be treated as another
  // object type.
  ClassIdCommand* CreateSameKind() const override { return new ClassIdCommand(classId_); }
  ClassIdCommand* CreateCopy() const override { return new ClassIdCommand(*this); }
  uint16_t ClassId() const override { return classId_; }
  uint16_t Execute(GPeripheral*) override { return 0; }

 private:
  uint16_t classId_;
};

// Searches by class and not by attribute id. An empty result marks a missing attribute, so absence
// cannot pass for a setting value.
template <class Setting>
std::optional<int32_t> SettingOf(const GCommand& command) {
  auto* found = dynamic_cast<Setting*>(command.GetState()->FindByClassId(Setting::kClassId));
  return found == nullptr ? std::nullopt : std::optional<int32_t>(found->Setting());
}

class GTintoraFilterTest : public ::testing::Test {
 protected:
  void Start(int32_t level, GAttribute* settings, JobDriver* driver) {
    // A new filter for each call, so a test can start again at another level with nothing left
    // over from the first.
    filter_ = std::make_unique<GTintoraFilter>(OLCString("tintora"), nullptr, nullptr, 0, level);
    MPersistentObject* job = StateWith(GPeripheral::kJobStateId, {});
    if (settings != nullptr) job->Add(settings);
    GCommandRef start(new GDocumentStart(u"doc", "job", u"port", driver, job, 0));
    GCommandRef result(filter_->PutCommand(start.Get()));
    EXPECT_EQ(result.Get(), start.Get());
  }

  GCommandRef Pass(GCommand* command) {
    GCommandRef held(command);
    GCommandRef result(filter_->PutCommand(command));
    EXPECT_EQ(result.Get(), command);
    return result;
  }

  WatermarkJobDriver driver_;
  std::unique_ptr<GTintoraFilter> filter_;
};

TEST_F(GTintoraFilterTest, LevelOneGivesEachObjectTypeItsHalftoneAndColourMap) {
  Start(GTintoraFilter::kPerObject, new GTintoraAttribute(attr::kTintoraSettings, {11, 12, 21, 22, 31, 32}), &driver_);
  ASSERT_TRUE(filter_->IsEnabled());
  struct Case {
    uint16_t classId;
    std::optional<int32_t> halftone;
    std::optional<int32_t> colorMap;
  };
  // The six settings work as three pairs of colour map and halftone: 801 gets the first pair, 11
  // and 12, 603 the second and 604 the third. Classes 650 and 664 lie just outside 651 and 663 and
  // so pin both ends of that range.
  const Case cases[] = {
      {603, 22, 21}, {607, 22, 21}, {651, 22, 21}, {659, 22, 21}, {663, 22, 21}, {702, 22, 21},
      {604, 32, 31}, {801, 12, 11}, {804, 12, 11},
      // A pre-scaled raster and the classes beside the ranges get nothing.
      {609, std::nullopt, std::nullopt}, {650, std::nullopt, std::nullopt}, {664, std::nullopt, std::nullopt},
      {605, std::nullopt, std::nullopt}, {802, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.classId);
    GCommandRef result = Pass(new ClassIdCommand(c.classId));
    EXPECT_EQ(SettingOf<GHalftone>(*result.Get()), c.halftone);
    EXPECT_EQ(SettingOf<GColorMap>(*result.Get()), c.colorMap);
  }
  GCommandRef page = Pass(new GPageStart(0));
  EXPECT_EQ(page->GetState()->FindById(attr::kTintoraSettings), nullptr) << "level 1 leaves the pages alone";
}

TEST_F(GTintoraFilterTest, AnObjectKeepsTheHalftoneAndColourMapItHas) {
  Start(GTintoraFilter::kPerObject, new GTintoraAttribute(attr::kTintoraSettings, {11, 12, 21, 22, 31, 32}), &driver_);
  auto* path = new ClassIdCommand(603);
  // The two attributes are decided separately: this path keeps its halftone 99 and still gets
  // colour map 21, while the raster below keeps map 77 and still gets halftone 32.
  path->GetState()->Add(new GHalftone(99, 0));
  GCommandRef result = Pass(path);
  EXPECT_EQ(SettingOf<GHalftone>(*result.Get()), 99);
  EXPECT_EQ(SettingOf<GColorMap>(*result.Get()), 21);
  auto* raster = new ClassIdCommand(604);
  raster->GetState()->Add(new GColorMap(77, 0));
  result = Pass(raster);
  EXPECT_EQ(SettingOf<GHalftone>(*result.Get()), 32);
  EXPECT_EQ(SettingOf<GColorMap>(*result.Get()), 77);
}

TEST_F(GTintoraFilterTest, EnhancedLevelsPutOneWholeAttributeOnEveryPageStart) {
  const GTintoraEnhancedAttributeVer2 ver2(attr::kTintoraSettings, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // The job gets a copy, so that the local object remains for the comparison.
  Start(GTintoraFilter::kEnhancedPageVer2, ver2.CreateCopy(), &driver_);
  // Two pages, because the attribute belongs on each page start and not just on the first. The
  // count of 1 shows that the settings arrive as one attribute and not as separate ones.
  for (int page = 0; page < 2; ++page) {
    GCommandRef start = Pass(new GPageStart(0));
    const auto* attribute =
        dynamic_cast<GTintoraEnhancedAttributeVer2*>(start->GetState()->FindById(attr::kTintoraSettings));
    ASSERT_NE(attribute, nullptr);
    EXPECT_TRUE(attribute->IsEquivalentTo(&ver2)) << "the ten values in the settings' order";
    EXPECT_EQ(start->GetState()->Count(), 1);
  }
  GCommandRef path = Pass(new ClassIdCommand(603));
  EXPECT_EQ(path->GetState()->Count(), 0) << "objects get nothing at level 4";

  const GTintoraEnhancedAttribute enhanced(attr::kTintoraSettings, {1, 2, 3, 4, 5, 6, 7, 8});
  // The other enhanced level attaches the attribute type with eight values, so the cast below also
  // checks that the level picks the right class.
  Start(GTintoraFilter::kEnhancedPage, enhanced.CreateCopy(), &driver_);
  GCommandRef start = Pass(new GPageStart(0));
  const auto* attribute = dynamic_cast<GTintoraEnhancedAttribute*>(start->GetState()->FindById(attr::kTintoraSettings));
  ASSERT_NE(attribute, nullptr);
  EXPECT_TRUE(attribute->IsEquivalentTo(&enhanced));
}

TEST_F(GTintoraFilterTest, LevelZeroOrAnUnknownLevelSwitchesTheFilterOff) {
  // The job has complete settings and a driver, so the level alone can be what switches the filter
  // off.
  for (int32_t level : {0, 2, 5}) {
    Start(level, new GTintoraAttribute(attr::kTintoraSettings, {11, 12, 21, 22, 31, 32}), &driver_);
    EXPECT_FALSE(filter_->IsEnabled()) << level;
  }
}

TEST_F(GTintoraFilterTest, WithoutDriverOrSettingsTheDefaultSettingsAreAttached) {
  // The job does carry settings, but without a driver they are not read: the path gets the default
  // halftone instead of 22.
  Start(GTintoraFilter::kPerObject, new GTintoraAttribute(attr::kTintoraSettings, {11, 12, 21, 22, 31, 32}), nullptr);
  EXPECT_FALSE(filter_->SettingsRead());
  GCommandRef path = Pass(new ClassIdCommand(603));
  EXPECT_EQ(SettingOf<GHalftone>(*path.Get()), GHalftone::kDefaultSetting);
  EXPECT_EQ(SettingOf<GColorMap>(*path.Get()), GColorMap::kDefaultSetting);

  Start(GTintoraFilter::kEnhancedPageVer2, nullptr, &driver_);
  // With a driver the reading counts as done even though the job has no settings, and the page
  // still gets an attribute.
  EXPECT_TRUE(filter_->SettingsRead());
  GCommandRef start = Pass(new GPageStart(0));
  const GTintoraEnhancedAttributeVer2 zeros(attr::kTintoraSettings, {});
  const auto* attribute =
      dynamic_cast<GTintoraEnhancedAttributeVer2*>(start->GetState()->FindById(attr::kTintoraSettings));
  ASSERT_NE(attribute, nullptr);
  EXPECT_TRUE(attribute->IsEquivalentTo(&zeros)) << "a missing setting is 0, never the reader's 0xFFFF";
}

TEST_F(GTintoraFilterTest, TheDocumentEndForgetsTheSettings) {
  Start(GTintoraFilter::kPerObject, new GTintoraAttribute(attr::kTintoraSettings, {11, 12, 21, 22, 31, 32}), &driver_);
  EXPECT_TRUE(filter_->SettingsRead());
  // Forgetting here keeps one job's settings from being applied to the next.
  Pass(new GDocumentEnd());
  EXPECT_FALSE(filter_->SettingsRead());
}

}  // namespace
}  // namespace pipeline::test
