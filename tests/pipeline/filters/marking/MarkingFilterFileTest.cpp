/*
 * Saves each marking filter to bytes, checks the class id, the size and the last bytes, and
 * restores an equivalent filter from them. Filters supplies the same five filters to the file test
 * and to the stream test. A separate test alters the stored version of one filter to show which
 * versions carry its level.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/ModelRoundTrip.h"
#include "pipeline/PipelineFiles.h"
#include "pipeline/filters/marking/GBackCoverFilter.h"
#include "pipeline/filters/marking/GLetterheadFilter.h"
#include "pipeline/filters/marking/GReducingFilter.h"
#include "pipeline/filters/marking/GTintoraFilter.h"
#include "pipeline/filters/marking/WGWatermarkFilter.h"

namespace pipeline::test {
namespace {

class MarkingFilterFileTest : public PipelineFileTest {};

struct StoredFilter {
  std::function<GPeripheral*()> make;
  uint16_t classId;
  // The bytes expected at the very end of the saved filter, after what its base class stores.
  std::vector<uint8_t> ownPart;
};

std::vector<StoredFilter> Filters() {
  const std::vector<uint8_t> versionOne{1, 0, 0, 0};
  // Version 1 as four bytes, lowest first. The colour filter stores version 3 in the same way and
  // then its level 4 in two bytes, which makes 3 0 0 0 4 0.
  return {
      {[] { return new WGWatermarkFilter(7); }, 1102, versionOne},
      {[] { return new GTintoraFilter(OLCString("colour"), nullptr, nullptr, 7, 4); }, 1107, {3, 0, 0, 0, 4, 0}},
      {[] { return new GBackCoverFilter(7); }, 1111, versionOne},
      {[] { return new GReducingFilter(7); }, 1112, versionOne},
      {[] { return new GLetterheadFilter(7); }, 1114, versionOne},
  };
}

TEST_F(MarkingFilterFileTest, EachFilterStoresItsVersionAfterThePeripheral) {
  for (const StoredFilter& stored : Filters()) {
    std::unique_ptr<GPeripheral> filter(stored.make());
    SCOPED_TRACE(stored.classId);
    EXPECT_EQ(filter->ClassId(), stored.classId);
    EXPECT_TRUE(filter->IsDerivedFrom(GPeripheral::kClassId));
    const std::vector<uint8_t> bytes = Save(filter.get());
    EXPECT_EQ(bytes.size(), filter->RecursiveStoredSize());
    // Must stop the test here, or the subtraction below would step in front of the buffer.
    ASSERT_GE(bytes.size(), stored.ownPart.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(stored.ownPart.size()), bytes.end()),
              stored.ownPart);
    std::unique_ptr<GPeripheral> restored(Restore<GPeripheral>(bytes));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->ClassId(), stored.classId);
    EXPECT_TRUE(restored->IsEquivalentTo(filter.get()));
  }
}

TEST_F(MarkingFilterFileTest, TheColourControlLevelIsReadOnlyFromItsOwnVersion) {
  GTintoraFilter filter(OLCString("colour"), nullptr, nullptr, 7, 3);
  std::vector<uint8_t> bytes = Save(&filter);
  std::unique_ptr<GTintoraFilter> restored(Restore<GTintoraFilter>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->TintoraLevel(), 3);
  // The colour filter's own part is six bytes long, so this is the low byte of its version,
  // changed from 3 to 2. The level's bytes still follow, but a version 2 reader leaves the level
  // off.
  bytes[bytes.size() - 6] = 2;
  restored.reset(Restore<GTintoraFilter>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->TintoraLevel(), GTintoraFilter::kOff);
}

TEST(MarkingFilterStreamTest, EachFilterRoundTripsThroughTheStreams) {
  std::vector<model::test::ObjectMaker> makers;
  // Each maker copies the function, because the list from Filters is gone once the loop ends while
  // the makers are still to run.
  for (const StoredFilter& stored : Filters()) makers.emplace_back([make = stored.make] { return make(); });
  model::test::ExpectRoundTripsThroughBinaryAndTextStreams(makers);
}

}  // namespace
}  // namespace pipeline::test
