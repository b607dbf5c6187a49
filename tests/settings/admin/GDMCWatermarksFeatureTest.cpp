/*
 * Checks that importing and exporting watermark settings moves data correctly between text lines,
 * the selected watermark and a pool of records in the settings tree. The fixture starts with a
 * selection named Confidential, numbered 1, and with no pool, so a test that needs records calls
 * AddPool first. An import is judged by its returned count, by what it leaves in the selection and
 * the records, and by the changes it records; an export is judged by its count and its text.
 */
#include <gtest/gtest.h>

#include "DMCFeatureCases.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/admin/GDMCWatermarksFeature.h"
#include "settings/devmode/GSettingsLookup.h"

namespace dmctest {
namespace {

class DMCWatermarksTest : public DMCFeatureTest {
 protected:
  void SetUp() override {
    DMCFeatureTest::SetUp();
    // FindById gives a pointer into the tree, so the tests see through selected whatever an import
    // changes there.
    selected = tree->FindById(attr::kSelectedWatermark);
    selected->Add(new GStringAttribute("Confidential", attr::kSelectedWatermarkName));
    selected->Add(new GValueAttribute(1, attr::kWatermarks));
  }

  // The printer's watermark pool: its predefined records with a look of their own, and a
  // second record numbered 2.
  void AddPool() {
    // New nodes are handed to Add and not deleted here; a node taken out again with RemoveById is
    // the caller's to delete, as a later test does.
    pool = new GAttributeComposite(attr::kWatermarkPool);
    pool->Add(Record("Confidential", 1));
    pool->Add(Record("Draft", 2));
    pool->Add(Record("Draft copy", 2));
    tree->FindById(attr::kDriverData)->Add(pool);
  }
  // Shade 128 and Courier New differ from the 64 and Arial of the imported look, so a record that
  // took the look can be told from an untouched one.
  static GAttributeComposite* Record(const char* name, int16_t number) {
    auto* record = new GAttributeComposite(attr::kWatermarkRecord);
    record->Add(new GStringAttribute(name, attr::kWatermarkName));
    record->Add(new GValueAttribute(number, attr::kWatermarks));
    record->Add(new GValueAttribute(48, attr::kWMFontSize));
    record->Add(new GValueAttribute(128, attr::kWMShadeLevel));
    record->Add(new GStringAttribute("Courier New", attr::kWMFont));
    return record;
  }
  // The index is the position in the pool counted from zero, not the watermark's number: 1 is
  // Draft and 2 is Draft copy, though both are numbered 2.
  MPersistentObject* PoolRecord(size_t index) { return GSettingsLookup::Children(*pool)[index]; }
  static std::string Text(MPersistentObject* node, int32_t id) {
    const GStringAttribute* text = AttributeAccess::Find<GStringAttribute>(node, id);
    return text == nullptr ? "(none)" : std::string(text->Value().Data(), text->Value().Length());
  }

  MPersistentObject* selected = nullptr;
  GAttributeComposite* pool = nullptr;
};

constexpr const char* kDraftLook =
    "printing/Watermarks=Draft\n"
    "printing/Watermarks/WMShadeLevel=Dark\n"
    "printing/Watermarks/WMFont=Arial\n";

TEST_F(DMCWatermarksTest, AWatermarkWordSelectsThePoolRecordAndGivesItTheAdministratorsLook) {
  AddPool();
  // Three lines give a count of 1, so the count is not one of lines.
  EXPECT_EQ(Import(Of<GDMCWatermarksFeature>(), kDraftLook), 1);
  EXPECT_EQ(Text(selected, attr::kSelectedWatermarkName), "Draft");
  EXPECT_EQ(AttributeAccess::ValueOr(selected, attr::kWatermarks, 0), 2);
  // Comparing vectors checks the order as well: the selection's name and number are recorded
  // before the look.
  EXPECT_EQ(RecordedIds(), (std::vector<int32_t>{attr::kSelectedWatermarkName, attr::kWatermarks, attr::kWMShadeLevel,
                                                 attr::kWMFont}));
  // The first record of the number takes the look; what the selection lacks stays.
  EXPECT_EQ(AttributeAccess::ValueOr(PoolRecord(1), attr::kWMShadeLevel, 0), 64);
  EXPECT_EQ(Text(PoolRecord(1), attr::kWMFont), "Arial");
  EXPECT_EQ(AttributeAccess::ValueOr(PoolRecord(1), attr::kWMFontSize, 0), 48);
  // Draft copy is also numbered 2 but comes later in the pool, so it keeps its own shade and font.
  EXPECT_EQ(AttributeAccess::ValueOr(PoolRecord(2), attr::kWMShadeLevel, 0), 128);
  EXPECT_EQ(Text(PoolRecord(2), attr::kWMFont), "Courier New");
}

TEST_F(DMCWatermarksTest, NoneFindsNoRecordAndTheLookStillFollows) {
  AddPool();
  EXPECT_EQ(Import(Of<GDMCWatermarksFeature>(), "printing/Watermarks=None\nprinting/Watermarks/WMShadeLevel=Dark\n"), 1);
  EXPECT_EQ(Text(selected, attr::kSelectedWatermarkName), "Confidential");
  EXPECT_EQ(AttributeAccess::ValueOr(selected, attr::kWatermarks, 0), 1);
  EXPECT_EQ(RecordedIds(), (std::vector<int32_t>{attr::kWMShadeLevel}));
  // Record 0 has number 1, which the selection still holds, so it is the one a look applied by
  // mistake would reach.
  EXPECT_EQ(AttributeAccess::ValueOr(PoolRecord(0), attr::kWMShadeLevel, 0), 128) << "no record takes the look";
}

TEST_F(DMCWatermarksTest, WithoutAPoolOrAKnownWordNothingChanges) {
  EXPECT_EQ(Import(Of<GDMCWatermarksFeature>(), kDraftLook), 1) << "the word was read";
  EXPECT_EQ(AttributeAccess::ValueOr(selected, attr::kWatermarks, 0), 1);
  EXPECT_EQ(changes.Count(), 0);
  // The import stops at the word here and never gets to the look, unlike with None above.
  EXPECT_EQ(Calls().find("WMShadeLevel"), std::string::npos);

  AddPool();
  // The words are matched with regard to case: draft is not Draft, and the count is 0.
  EXPECT_EQ(Import(Of<GDMCWatermarksFeature>(), "printing/Watermarks=draft\nprinting/Watermarks/WMShadeLevel=Dark\n"),
            0);
  EXPECT_EQ(changes.Count(), 0);
  EXPECT_EQ(Calls().find("WMShadeLevel"), std::string::npos);

  // Without the selection's name attribute the import gives up before it makes a single recorded
  // call.
  delete selected->RemoveById(attr::kSelectedWatermarkName);
  EXPECT_EQ(Import(Of<GDMCWatermarksFeature>(), kDraftLook), 0);
  EXPECT_EQ(Calls(), "");
}

TEST_F(DMCWatermarksTest, TheExportWritesTheWordAndTheLookOfTheNamedRecord) {
  AddPool();
  ASSERT_EQ(Import(Of<GDMCWatermarksFeature>(), kDraftLook), 1);
  std::string exported;
  EXPECT_EQ(Export(Of<GDMCWatermarksFeature>(), exported), 1);
  // The lines come in the export's own order, font before shade, not in that of the import. The
  // record's font size of 48 gets no line, while the first-page line appears although nothing here
  // set it.
  EXPECT_EQ(exported,
            "printing/Watermarks=Draft\n"
            "printing/Watermarks/WMFont=Arial\n"
            "printing/Watermarks/WMShadeLevel=Dark\n"
            "printing/Watermarks/WMFirstPageOnly=NoPages\n");

  // Number 0 is written as None, and no look lines follow it.
  AttributeAccess::SetValue(selected, attr::kWatermarks, 0);
  EXPECT_EQ(Export(Of<GDMCWatermarksFeature>(), exported), 1);
  EXPECT_EQ(exported, "printing/Watermarks=None\n");
  // No record is numbered 9, so nothing is exported and the text left from the previous export is
  // gone.
  AttributeAccess::SetValue(selected, attr::kWatermarks, 9);
  EXPECT_EQ(Export(Of<GDMCWatermarksFeature>(), exported), 0);
  EXPECT_EQ(exported, "");
}

}  // namespace
}  // namespace dmctest
