// The shared lookups of the pages: value string ids, paper sets, named custom sizes,
// custom papers matched to standard ones, and papers permitted in installed trays.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "UITestIds.h"
#include "UITestSheet.h"
#include "model/attributes/AttributeIds.h"
#include "model/media/GOptMediaComposite.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "model/media/GTray.h"
#include "support/WorldTest.h"
#include "ui/context/GSheetActions.h"
#include "ui/context/GUIContext.h"
#include "ui/wrappers/FeatureStringIds.h"
#include "ui/wrappers/GMediaTrayCheck.h"
#include "ui/wrappers/MediaLookups.h"

namespace ui::test {
namespace {

// The user's custom papers by code and name.
class FakeCustomSizes : public GCustomSizeLookup {
 public:
  std::map<int16_t, std::string> papers;
  // Returns false and leaves name untouched for an unknown code.
  bool NameOf(int16_t code, OLCString& name) override {
    const auto found = papers.find(code);
    if (found == papers.end()) return false;
    name = found->second.c_str();
    return true;
  }
  // 0 means not found, so no paper may use it as its code. Of two papers with the same name the
  // lower code wins, as the map is walked in ascending order.
  int16_t CodeOf(const OLCString& name) override {
    for (const auto& [code, text] : papers) {
      if (name == text.c_str()) return code;
    }
    return 0;
  }
  MPersistentObject* MediaFor(int16_t, int16_t, int16_t) override { return nullptr; }
};

class MediaLookupsTest : public plat::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    context_.SetCustomSizeLookup(&customSizes_);
  }
  TestSheet sheet_;
  // Built from sheet_, which therefore has to be declared before it.
  GUIContext context_{sheet_};
  FakeCustomSizes customSizes_;
};

TEST(FeatureStringIdsTest, ValuesMapToTheirStringsAndUnlistedOnesToNone) {
  // The lookups share one signature, so a function pointer lets a single table cover them.
  struct Case {
    uint16_t (*function)(int16_t);
    int16_t code;
    uint16_t expected;
  };
  for (const Case c : {Case{ResolutionStringId, 2, 12122}, Case{ResolutionStringId, 3, 12123},
                       Case{ResolutionStringId, 6, 12132}, Case{ResolutionStringId, 7, kNoStringId},
                       Case{BookletChoiceStringId, 8, 11040}, Case{BookletChoiceStringId, 9, 13524},
                       Case{BookletChoiceStringId, 13, 13623}, Case{BookletChoiceStringId, -1, kNoStringId},
                       Case{PageOrderStringId, 3, 11050}, Case{PageOrderStringId, 4, kNoStringId},
                       Case{OptionalDestinationStringId, 0, 11150}, Case{OptionalDestinationStringId, 1, kNoStringId},
                       Case{OptionalDestinationStringId, 5, 11157}}) {
    EXPECT_EQ(c.function(c.code), c.expected) << c.code;
  }
  // The codes outside the set sit next to those inside, such as 7 and 8, 16 and 17 or 72, 73 and
  // 74, so a limit that is off by one shows up.
  for (int16_t id : {8, 12, 16, 50, 52, 59, 60, 73}) EXPECT_EQ(IsPaperIdInSet(id), 1) << id;
  for (int16_t id : {0, 7, 17, 51, 61, 72, 74}) EXPECT_EQ(IsPaperIdInSet(id), 0) << id;
}

TEST_F(MediaLookupsTest, NamedSizesFindTheCustomPaperOfExactlyThatName) {
  customSizes_.papers = {{16390, "Japanese Postcard "}, {16391, "A6"}, {16392, "Double Japan Postcard Rotated"}};
  struct Case {
    int16_t paperNumber, expected;
  };
  // The names have to agree to the last character: 69 finds 16390 under "Japanese Postcard ",
  // trailing blank included. A number without a matching paper turns into 0.
  for (const Case c : {Case{69, 16390}, Case{51, 16391}, Case{70, 0}, Case{44, 0}, Case{9, 0}}) {
    int16_t id = c.paperNumber;
    // The id is both input and output, so each case works on its own copy.
    CustomPaperIdForNamedSize(id, context_);
    EXPECT_EQ(id, c.expected) << c.paperNumber;
  }
}

TEST_F(MediaLookupsTest, CustomPaperMatchesTheLastStandardMappingOfItsName) {
  GResourceMappingList mappings;
  ASSERT_TRUE(mappings.AddUnique(new GResourceMapping(IDS_UITEST_PLAIN, 0, 1, 0)));
  ASSERT_TRUE(mappings.AddUnique(new GResourceMapping(IDS_UITEST_LABELS, 7, 2, 0)));  // a form: skipped
  ASSERT_TRUE(mappings.AddUnique(new GResourceMapping(IDS_UITEST_TRANSPARENCY, 0, 3, 0)));
  sheet_.paperMappings = &mappings;
  customSizes_.papers = {{16385, "Transparency"}, {16386, "Labels"}, {16387, "Poster"}};
  struct Case {
    int16_t in, expected;
  };
  // Only 16385 changes: its name "Transparency" belongs to the mapping with id 3. "Labels" is
  // mapped only as a form, "Poster" has no mapping, and 16388 and 5 are not among the custom
  // papers, so these four stay as they are.
  for (const Case c : {Case{16385, 3}, Case{16386, 16386}, Case{16387, 16387}, Case{16388, 16388}, Case{5, 5}}) {
    int16_t id = c.in;
    MatchCustomPaperToStandard(id, context_);
    EXPECT_EQ(id, c.expected) << c.in;
  }
  // The list is local and sheet_ outlives it, so the pointer is cleared before the list goes.
  sheet_.paperMappings = nullptr;
}

TEST_F(MediaLookupsTest, PapersArePermittedOnlyInInstalledInputTraysThatListThem) {
  EXPECT_EQ(GMediaTrayCheck(&context_).IsSupported(5), 1);  // no list: every paper

  auto* choices = new GAttributeComposite(attr::kTrayChoices978);
  auto* tray2 = new GOptMediaComposite(2, 0);
  tray2->Append(1);
  tray2->Append(5);
  choices->Add(tray2);
  choices->Add(new GOptMediaComposite(3, 0));  // empty: permits nothing
  sheet_.Device().Add(choices);
  EXPECT_EQ(GMediaTrayCheck(&context_).IsSupported(5), 0);  // no bin pool

  auto* bins = new GAttributeComposite(attr::kBinPool);
  auto* unit = new GPaperHandlingDevice("Unit", GPaperHandlingDevice::kInputDevice, 1, 1, 0, 0, 0);
  auto* configuration = new GAttributeComposite(0);
  // The tray numbers 2 and 3 are the ones the choices use, which ties each tray to its list of
  // papers.
  configuration->Add(new GTray("Tray 2", 2, attr::kTray));
  configuration->Add(new GTray("Tray 3", 3, attr::kTray));
  unit->AddConfiguration(1, configuration);
  bins->Add(unit);
  sheet_.Device().Add(bins);

  GMediaTrayCheck check(&context_);
  EXPECT_EQ(check.IsSupported(5), 1);
  // Tray 2 lists 1 and 5 and tray 3 lists nothing, so no installed tray takes 7.
  EXPECT_EQ(check.IsSupported(7), 0);
  // 0x4001 appears in no list, yet it passes while the unit is installed.
  EXPECT_EQ(check.IsSupported(0x4001), 1);
  // Both trays belong to configuration 1, so with 0 set neither counts. The same check object
  // gives the new answer, so it does not hold on to the earlier one.
  ASSERT_TRUE(unit->SetInstalled(0));
  EXPECT_EQ(check.IsSupported(5), 0);
  EXPECT_EQ(check.IsSupported(0x4001), 0);
}

TEST_F(MediaLookupsTest, SourceStringsComeFromTheSourceMappings) {
  GResourceMappingList sources;
  ASSERT_TRUE(sources.AddUnique(new GResourceMapping(11300, 0, 4, 0)));
  sheet_.sourceMappings = &sources;
  EXPECT_EQ(SourceResourceId(4, context_), 11300);
  EXPECT_EQ(SourceResourceId(5, context_), kNoStringId);
  // A missing list gives the same answer as a list without the source.
  sheet_.sourceMappings = nullptr;
  EXPECT_EQ(SourceResourceId(4, context_), kNoStringId);
  EXPECT_EQ(HasNoFormTrayAssignments(context_), 1);
}

}  // namespace
}  // namespace ui::test
