/*
 * Checks which bytes the geometry filters write and what a restore brings back. Most tests
 * configure a filter through a document start, save it, compare its own part at the end of the
 * data with bytes built by hand, and restore a second filter from them. Offsets are counted from
 * the end, so the records in front of the filter's own part need not be known here. Changing a
 * field's width or order, or a version number, breaks these tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GeometryFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GState.h"
#include "pipeline/PipelineFiles.h"
#include "pipeline/filters/geometry/GEmulateMarginsFilter.h"
#include "pipeline/filters/geometry/GFitToSizeFilter.h"
#include "pipeline/filters/geometry/GNupFilter.h"
#include "pipeline/filters/geometry/GScalePageFilter.h"
#include "pipeline/filters/geometry/GSymetricalDuplexFilter.h"

namespace pipeline::test {
namespace {

class GeometryFilterFileTest : public PipelineFileTest {
 protected:
  // The stored object ends with the version word; a restore of it gives the class back,
  // and one whose version word differs still gives the class, with its defaults.
  template <class Filter>
  void ExpectVersionOnlyPart(Filter& filter) {
    const std::vector<uint8_t> bytes = Save(&filter);
    EXPECT_EQ(bytes.size(), filter.RecursiveStoredSize());
    std::vector<uint8_t> version;
    AppendWord(version, 1);
    // The version word is the last thing written, so any field added after it shows up here.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), version);
    const std::unique_ptr<Filter> restored(Restore<Filter>(bytes));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->ClassId(), Filter::kClassId);
  }
};

TEST_F(GeometryFilterFileTest, ScaleSymmetricalDuplexAndEmulateMarginsStoreTheirVersionOnly) {
  // Given a scale choice before it is saved, so that the factor of 1 found after the restore below
  // shows that the choice was not stored.
  GScalePageFilter scale;
  (void)Put(scale, DocumentStart(nullptr, NewState(GPeripheral::kJobStateId, {{attr::kScaleChoice, 50}})));
  ExpectVersionOnlyPart(scale);
  GSymetricalDuplexFilter duplex;
  ExpectVersionOnlyPart(duplex);
  GEmulateMarginsFilter margins;
  ExpectVersionOnlyPart(margins);

  // What a restore resets: the scale filter's factor goes back to 1.
  const std::unique_ptr<GScalePageFilter> restored(Restore<GScalePageFilter>(Save(&scale)));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Scale(), 1.0f);
}

TEST_F(GeometryFilterFileTest, FitToSizeStoresItsTargetMediaAfterTheVersion) {
  GFitToSizeFilter fit;
  TurningJobDriver driver;
  GState* settings = NewState(GPeripheral::kJobStateId, {{attr::kFitToOtherSizeChoice, 1}});
  GMedia target = MediaWithMargin(4960, 7016, 100);
  // The fixture builds media under the page media id; the target has to be filed under its own id
  // to count as the fit target.
  target.SetId(attr::kFitTargetMedia);
  settings->Add(new GMedia(target));
  (void)Put(fit, DocumentStart(&driver, settings));
  const std::vector<uint8_t> bytes = Save(&fit);
  EXPECT_EQ(bytes.size(), fit.RecursiveStoredSize());
  // Two bytes of class id precede the medium's own data.
  const size_t mediaBytes = 2 + fit.TargetMedia().StoredSize();
  std::vector<uint8_t> head;
  AppendWord(head, 1);
  AppendShort(head, GMedia::kClassId);
  // Counted back from the end: the medium, then the four bytes of the version word. The six bytes
  // from there are the version and the medium's class id.
  const size_t at = bytes.size() - mediaBytes - 4;
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + 6), head);
  const std::unique_ptr<GFitToSizeFilter> restored(Restore<GFitToSizeFilter>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->TargetMedia().IsEquivalentTo(&fit.TargetMedia()));
}

class GNupFilterFileTest : public GeometryFilterFileTest {
 protected:
  // The values differ from one another where possible, so that swapped fields show. The far
  // margins are both 150: 5100 - 100 - 4850 and 6600 - 120 - 6330.
  GNupFilterFileTest() {
    GState* settings = NewState(GPeripheral::kJobStateId, {{attr::kOrientation, 90}});
    settings->Add(NewState(attr::kNUpSettings,
                           {{attr::kNUpChoice, 4}, {attr::kNUpPageOrderChoice, 2}, {attr::kNUpBordersChoice, 1}}));
    settings->Add(new GMedia(Media(GPoint(5100, 6600), GPoint(100, 120), GPoint(4850, 6330))));
    (void)Put(filter_, DocumentStart(&driver_, settings));
  }

  // The fixed fields after the peripheral record: version, margins, gaps, pages per
  // sheet, page order, the two orientations and borders.
  size_t OwnPartAt(const std::vector<uint8_t>& bytes) const {
    // Two media follow the fixed fields, each with a two-byte class id: one of default size and
    // the job's sheet. The test must set sheetStoredSize_ before calling this, because the default
    // of 0 would give an offset too near the end.
    return bytes.size() - kFixedBytes - (2 + GMedia().StoredSize()) - (2 + sheetStoredSize_);
  }

  // Version 4, four margins of 2, two gaps of 4, pages and order 2 each, two orientations of 2,
  // borders 4: 32 bytes.
  static constexpr size_t kFixedBytes = 4 + 8 + 8 + 4 + 4 + 4;
  TurningJobDriver driver_;
  GNupFilter filter_;
  uint32_t sheetStoredSize_ = 0;
};

TEST_F(GNupFilterFileTest, StoresItsSettingsAndBothMediaAsTheyStand) {
  ASSERT_TRUE(filter_.IsConfigured());
  // The sheet was turned for the grid: its margins are read from the turned sheet.
  GMedia sheet = Media(GPoint(5100, 6600), GPoint(100, 120), GPoint(4850, 6330));
  // Repeats on a copy the turn that the filter asked of the driver. After a quarter turn the
  // margins read 120, 150, 100, 150 instead of 100, 150, 120, 150.
  driver_.SetMediaRotation(sheet, filter_.GridRotation());
  sheetStoredSize_ = sheet.StoredSize();
  const std::vector<uint8_t> bytes = Save(&filter_);
  EXPECT_EQ(bytes.size(), filter_.RecursiveStoredSize());
  std::vector<uint8_t> expected;
  AppendWord(expected, 3);
  const GPoint far = sheet.FarMargins();
  // The stored order is near and far margin across, then near and far margin down.
  for (int16_t margin : {sheet.PrintableOrigin().x, far.x, sheet.PrintableOrigin().y, far.y}) {
    AppendShort(expected, static_cast<uint16_t>(margin));
  }
  AppendWord(expected, 30);
  AppendWord(expected, 30);
  AppendShort(expected, 4);
  AppendShort(expected, 2);
  AppendShort(expected, 90);
  AppendShort(expected, 0);
  AppendWord(expected, 1);
  // This goes two bytes beyond the fixed fields and shows that a medium follows them directly.
  AppendShort(expected, GMedia::kClassId);
  const size_t at = OwnPartAt(bytes);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + expected.size()), expected);

  const std::unique_ptr<GNupFilter> restored(Restore<GNupFilter>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->PagesPerSheet(), 4);
  // The settings come back but the layout does not: cells and rows are not restored, and the
  // filter does not count as configured.
  EXPECT_FALSE(restored->IsConfigured());
  EXPECT_TRUE(restored->Cells().empty());
  EXPECT_EQ(restored->Rows(), 0);
}

TEST_F(GNupFilterFileTest, OtherVersionOrCutDataRestoresNothingOfItsOwn) {
  GMedia sheet = Media(GPoint(5100, 6600), GPoint(100, 120), GPoint(4850, 6330));
  driver_.SetMediaRotation(sheet, filter_.GridRotation());
  sheetStoredSize_ = sheet.StoredSize();
  std::vector<uint8_t> bytes = Save(&filter_);
  std::vector<uint8_t> otherVersion = bytes;
  // Overwrites the first byte of the version word, so it no longer reads 3 while the length of the
  // data stays right.
  otherVersion[OwnPartAt(bytes)] = 2;
  const std::unique_ptr<GNupFilter> older(Restore<GNupFilter>(otherVersion));
  ASSERT_NE(older, nullptr);
  // The page count falls back to the default 2 instead of the stored 4: an unknown version yields
  // a usable filter.
  EXPECT_EQ(older->PagesPerSheet(), 2);
  // Cuts the data after the version word and three of the four margins. Unlike another version,
  // missing bytes make the whole restore fail.
  bytes.resize(OwnPartAt(bytes) + 10);
  const std::unique_ptr<GNupFilter> cut(Restore<GNupFilter>(bytes));
  EXPECT_EQ(cut, nullptr);
}

}  // namespace
}  // namespace pipeline::test
