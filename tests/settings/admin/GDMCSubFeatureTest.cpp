/*
 * Exercises, one at a time, small handlers that a larger feature would otherwise drive, and checks
 * both directions of each. An import takes configuration text, writes matching values to the
 * shared settings tree and usually adds them to the change list. An export turns stored values
 * back into text. The watermark handlers import into the selected watermark of the tree but mostly
 * export from a separate record passed to Export, so the two sides can hold different values in
 * one test. A lock-reading handler at the end covers the list of locked features.
 */
#include <gtest/gtest.h>

#include "DMCFeatureCases.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/admin/GDMCBackCoverChoiceFeature.h"
#include "settings/admin/GDMCSpecFeature.h"
#include "settings/admin/GDMCWMColorFeature.h"
#include "settings/admin/GDMCWMFontEscapementFeature.h"
#include "settings/admin/GDMCWMFontFeature.h"
#include "settings/admin/GDMCWatermarkPartFeature.h"
#include "settings/devmode/GSettingsLookup.h"

namespace dmctest {
namespace {

// A watermark record as the watermark feature hands it to its sub-features on export.
std::unique_ptr<GAttributeComposite> WatermarkRecord(std::initializer_list<std::pair<int32_t, int16_t>> values) {
  auto record = std::make_unique<GAttributeComposite>(0);
  // The pairs are written id first, but GValueAttribute takes the value first. Swapping the two
  // arguments would still compile, with the id narrowed to 16 bits.
  for (const auto& [id, value] : values) record->Add(new GValueAttribute(value, id));
  return record;
}

class DMCSubFeatureTest : public DMCFeatureTest {
 protected:
  // Looks the watermark up anew on each call, because a test may replace the tree, and a pointer
  // kept from the old one would then dangle.
  MPersistentObject* Watermark() { return GDMCWatermarkPartFeature::SelectedWatermark(tree.get()); }
};

TEST_F(DMCSubFeatureTest, ShadeLevelsHaveAnAliasOnImportAndTheirFirstWordOnExport) {
  EXPECT_EQ(Import(Of<GDMCWMShadeLevelFeature>(), "printing/Watermarks/WMShadeLevel=Lightest\n"), 1);
  EXPECT_EQ(AttributeAccess::ValueOr(Watermark(), attr::kWMShadeLevel, 0), 255);
  EXPECT_EQ(Recorded(attr::kWMShadeLevel), 255);

  std::string exported;
  auto record = WatermarkRecord({{attr::kWMShadeLevel, 255}});
  EXPECT_EQ(Export(Of<GDMCWMShadeLevelFeature>(), exported, "", record.get()), 1);
  EXPECT_EQ(exported, "printing/Watermarks/WMShadeLevel=Lightest\n");
  // The tree still holds 255 from the import, so getting the word for 232 shows that the export
  // reads the record. The two words share their beginning, which is why the whole line is
  // compared.
  record = WatermarkRecord({{attr::kWMShadeLevel, 232}});
  EXPECT_EQ(Export(Of<GDMCWMShadeLevelFeature>(), exported, "", record.get()), 1);
  EXPECT_EQ(exported, "printing/Watermarks/WMShadeLevel=Lightest Color\n");
  record = WatermarkRecord({});
  EXPECT_EQ(Export(Of<GDMCWMShadeLevelFeature>(), exported, "", record.get()), 0) << "no attribute in the record";
}

TEST_F(DMCSubFeatureTest, ColoursSplitIntoRedGreenAndBlueAndJoinAgain) {
  // Purple matches no colour, yet the three components now exist at 224 each. ValueOr would give 0
  // for a missing attribute, so 224 proves they were created. The creation alone is neither a
  // success nor a recorded change.
  EXPECT_EQ(Import(Of<GDMCWMColorFeature>(), "printing/Watermarks/WMColor=Purple\n"), 0);
  EXPECT_EQ(AttributeAccess::ValueOr(Watermark(), attr::kWMColorRed, 0), 224) << "made before the word is matched";
  EXPECT_EQ(AttributeAccess::ValueOr(Watermark(), attr::kWMColorGreen, 0), 224);
  EXPECT_EQ(AttributeAccess::ValueOr(Watermark(), attr::kWMColorBlue, 0), 224);
  EXPECT_EQ(changes.Count(), 0);

  // One word fills three attributes: Yellow becomes 255, 255, 0, which makes three changes for a
  // single successful import. Blue held 224 from the step before, so its 0 was really written.
  EXPECT_EQ(Import(Of<GDMCWMColorFeature>(), "printing/Watermarks/WMColor=Yellow\n"), 1);
  EXPECT_EQ(AttributeAccess::ValueOr(Watermark(), attr::kWMColorRed, 0), 255);
  EXPECT_EQ(AttributeAccess::ValueOr(Watermark(), attr::kWMColorGreen, 0), 255);
  EXPECT_EQ(AttributeAccess::ValueOr(Watermark(), attr::kWMColorBlue, 0), 0);
  EXPECT_EQ(changes.Count(), 3);

  std::string exported;
  auto blue = WatermarkRecord({{attr::kWMColorRed, 0}, {attr::kWMColorGreen, 0}, {attr::kWMColorBlue, 255}});
  EXPECT_EQ(Export(Of<GDMCWMColorFeature>(), exported, "", blue.get()), 1);
  EXPECT_EQ(exported, "printing/Watermarks/WMColor=Blue\n");
  // Red 10 instead of 0 is enough to miss the row for Blue. The export then fails, and the text
  // left from the previous export is gone.
  auto other = WatermarkRecord({{attr::kWMColorRed, 10}, {attr::kWMColorGreen, 0}, {attr::kWMColorBlue, 255}});
  EXPECT_EQ(Export(Of<GDMCWMColorFeature>(), exported, "", other.get()), 0);
  EXPECT_EQ(exported, "");
}

TEST_F(DMCSubFeatureTest, ACustomAngleIsTakenOnlyWhenItIsAnAngle) {
  struct Case {
    const char* angle;
    int32_t result;
    int16_t stored;  // 0: no custom angle
  };
  // 65581 is 65536 + 45 and would turn into a valid 45 if it were cut to 16 bits before the range
  // check. An angle of 0 is refused just like text that is no number.
  const Case cases[] = {{"45", 1, 45}, {"-30", 1, -30}, {"0", 0, 0}, {"slanted", 0, 0}, {"65581", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    // Each case needs a fresh tree and an empty change list. Otherwise the -30 stored by the
    // second case would still be there when "0" is expected to leave no angle.
    tree = MakeSettingsTree();
    changes.RemoveAll();
    const std::string config = std::string("printing/Watermarks/WMFontEscapement=Custom\n") +
                               "printing/Watermarks/WMFontEscapement/WMCustomAngle=" + c.angle + "\n";
    EXPECT_EQ(Import(Of<GDMCWMFontEscapementFeature>(), config), c.result);
    // Without a usable angle the custom escapement is refused whole: the watermark keeps
    // the escapement it was given (diagonal) and nothing is recorded.
    EXPECT_EQ(AttributeAccess::ValueOr(Watermark(), attr::kWMFontEscapement, 0), c.result == 1 ? 4 : 1);
    // -32768 is what Recorded gives when the change list has no entry for the attribute.
    EXPECT_EQ(Recorded(attr::kWMFontEscapement), c.result == 1 ? 4 : -32768);
    EXPECT_EQ(AttributeAccess::ValueOr(Watermark(), attr::kWMCustomAngle, 0), c.stored);
    // An accepted angle makes two changes, the escapement and the angle itself.
    EXPECT_EQ(changes.Count(), c.result == 1 ? 2 : 0);
  }

  std::string exported;
  auto record = WatermarkRecord({{attr::kWMFontEscapement, 4}, {attr::kWMCustomAngle, 45}});
  EXPECT_EQ(Export(Of<GDMCWMFontEscapementFeature>(), exported, "", record.get()), 1);
  EXPECT_EQ(exported,
            "printing/Watermarks/WMFontEscapement=Custom\n"
            "printing/Watermarks/WMFontEscapement/WMCustomAngle=45\n");
  // The record is the one that has just exported with 1, so the 0 comes from the library's refusal
  // alone.
  EXPECT_EQ(Export(Of<GDMCWMFontEscapementFeature>(), exported, "!refuse-export\n", record.get()), 0);
  record = WatermarkRecord({{attr::kWMFontEscapement, 2}});
  EXPECT_EQ(Export(Of<GDMCWMFontEscapementFeature>(), exported, "", record.get()), 1);
  EXPECT_EQ(exported, "printing/Watermarks/WMFontEscapement=Vertical\n");
}

TEST_F(DMCSubFeatureTest, FontsAreMatchedByTheirExactName) {
  EXPECT_EQ(Import(Of<GDMCWMFontFeature>(), "printing/Watermarks/WMFont=Courier New\n"), 1);
  const GStringAttribute* font = AttributeAccess::Find<GStringAttribute>(Watermark(), attr::kWMFont);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Value().CompareWithCString("Courier New"), 0);
  // The fallback is -1 because 0 is the value expected: a missing character set would show up as
  // -1.
  EXPECT_EQ(AttributeAccess::ValueOr(Watermark(), attr::kWMFontCharSet, -1), 0) << "made with the font";
  // Only the font counts as a change. The character set made beside it is not recorded.
  EXPECT_EQ(changes.Count(), 1);

  auto record = std::make_unique<GAttributeComposite>(0);
  // Differs from a usual font name only in its capital, which must be enough for the export to
  // write nothing.
  record->Add(new GStringAttribute("arial", attr::kWMFont));
  std::string exported;
  EXPECT_EQ(Export(Of<GDMCWMFontFeature>(), exported, "", record.get()), 0);
  EXPECT_EQ(exported, "");
}

TEST_F(DMCSubFeatureTest, TheFirstPageOnlyChoiceIsExportedFromTheSettingsTree) {
  EXPECT_EQ(Import(Of<GDMCWMFirstPageOnlyFeature>(), "printing/Watermarks/WMFirstPageOnly=AllPages\n"), 1);
  std::string exported;
  // No record is passed here, so the word can only come from what the import left in the tree.
  EXPECT_EQ(Export(Of<GDMCWMFirstPageOnlyFeature>(), exported), 1);
  EXPECT_EQ(exported, "printing/Watermarks/WMFirstPageOnly=AllPages\n");
}

TEST_F(DMCSubFeatureTest, PlainSubFeaturesFollowTheirTables) {
  // This constructor wants the driver beside the library, so a lambda builds the handler where the
  // other tests use Of.
  const MakeHandler backCover = [this](GDMCLibrary& library) {
    return std::make_unique<GDMCBackCoverChoiceFeature>(library, &driver);
  };
  EXPECT_EQ(Import(backCover, "printing/UseDiffFirstPageChoice/BackCoverChoice=UseAlternateSource\n"), 1);
  EXPECT_EQ(Value(attr::kBackCoverChoice), 2);
  EXPECT_EQ(Import(Of<GDMCPrintColorAsGrayOptionsFeature>(),
                   "printing/PrintColorAsGray[TRUE]/PrintColorAsGrayOptions=BlackOnly\n"),
            1);
  EXPECT_EQ(Value(attr::kPrintColorAsGrayOptions), 1);
  // One change from each import: the list keeps growing from one Import call to the next.
  EXPECT_EQ(changes.Count(), 2);
}

// A feature that only reads its lock.
class LockReader : public GDMCFeature {
 public:
  explicit LockReader(GDMCLibrary& library) : GDMCFeature(library, 0) {}
  // Returns 1 whatever the lock says, so the test ignores the result and looks at the lock list
  // instead.
  int32_t Import(MPersistentObject* tree, MPersistentObject*) override {
    GDMCWideBuffer buffer(kWordCapacity);
    ImportLock(u"printing/Duplex", attr::kDuplex, tree, true, buffer);
    return 1;
  }
  int32_t Export(MPersistentObject*) override { return 0; }
};

TEST_F(DMCSubFeatureTest, ALockIsListedOnceHoweverOftenItIsImported) {
  MPersistentObject* locks = tree->FindById(attr::kLockedFeatures);
  // None of these words sets a lock. Mixed case and a trailing blank are refused, while the
  // all-capital and all-small spellings below are accepted.
  for (const char* word : {"FALSE", "True", "TRUE "}) {
    (void)Import(Of<LockReader>(), std::string("printing/Duplex=LongEdge\nprinting/Duplex#lock=") + word + "\n");
  }
  EXPECT_EQ(locks->Count(), 0);
  (void)Import(Of<LockReader>(), "printing/Duplex=LongEdge\nprinting/Duplex#lock=TRUE\n");
  (void)Import(Of<LockReader>(), "printing/Duplex=LongEdge\nprinting/Duplex#lock=true\n");
  // Has to be fatal, since front() on an empty list is undefined behaviour.
  ASSERT_EQ(locks->Count(), 1);
  const auto* entry = dynamic_cast<GValueAttribute*>(GSettingsLookup::Children(*locks).front());
  ASSERT_NE(entry, nullptr);
  // An entry names the locked feature in its value and keeps 0 as its own id, so a search of the
  // list by id would not find the feature.
  EXPECT_EQ(entry->Value(), attr::kDuplex);
  EXPECT_EQ(entry->Id(), 0);
}

}  // namespace
}  // namespace dmctest
