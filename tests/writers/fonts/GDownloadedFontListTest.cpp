/*
 * Checks how a list of downloaded fonts keeps, empties and lets go of its records. A record
 * belongs to the handles that hold it; the list holds one handle for each entry, and the size
 * added to a record is taken from its device's budget. Eviction picks one record by state and use
 * stamp, while FreeAll empties them together; both give the memory back, and eviction leaves the
 * entry in place.
 */
#include "writers/fonts/GDownloadedFontList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingDevice.h"
#include "writers/fonts/GDownloadableFontProxy.h"
#include "writers/fonts/GDownloadedFont.h"
#include "writers/fonts/GFontHandle.h"

namespace writers::fonts::test {
namespace {

// Matches a font by its name.
class NameMatchingList : public GDownloadedFontList {
 public:
  GFontHandle* FindFont(const GDownloadableFontProxy& font) override {
    for (const Entry& entry : Entries()) {
      if (entry.descriptor.name == font.Descriptor().name) return entry.handle.get();
    }
    return nullptr;
  }
};

class DownloadedFontTest : public ::testing::Test {
 protected:
  // A record of the size, state and stamp, downloaded under the name; the list holds it.
  GDownloadedFont& Download(const char* name, uint32_t size, int32_t state, uint32_t stamp) {
    // The handle made below becomes the record's holder, so the returned reference is good as long
    // as list_ keeps that entry.
    auto* record = new GDownloadedFont(device_, name);
    record->AddSize(size);
    record->SetState(state);
    record->SetUseStamp(stamp);
    GFontDescriptor descriptor;
    descriptor.name = name;
    list_.Add(descriptor, GFontPlacement{}, std::make_unique<GFontHandle>(*record));
    return *record;
  }

  // Declared before list_ and so destroyed after it: the records in the list were built on this
  // device.
  RecordingDevice device_;
  NameMatchingList list_;
};

TEST_F(DownloadedFontTest, EvictionFreesTheLeastRecentlyUsedEvictableRecord) {
  GDownloadedFont& nine = Download("F9", 1000, GDownloadedFont::kEvictable, 9);
  GDownloadedFont& four = Download("F4", 3000, GDownloadedFont::kEvictableToo, 4);
  GDownloadedFont& resident = Download("F1", 500, GDownloadedFont::kResident, 1);
  EXPECT_EQ(list_.TotalSize(), 4500U);
  EXPECT_EQ(device_.Budget().FreeBytes(), 0x100000U - 4500U);

  // The stamps are 9, 4 and 1. The oldest, 1, belongs to the resident record and is passed over,
  // so 4 goes first with its 3000 bytes, then 9 with 1000.
  EXPECT_EQ(list_.EvictLeastRecentlyUsed(), 3000U);
  EXPECT_EQ(four.Size(), 0U);
  EXPECT_EQ(device_.removed, (std::vector<std::string>{"F4"}));
  EXPECT_EQ(list_.EvictLeastRecentlyUsed(), 1000U);
  EXPECT_EQ(nine.Size(), 0U);
  // The resident record and the emptied ones are never taken.
  EXPECT_EQ(list_.EvictLeastRecentlyUsed(), 0U);
  EXPECT_EQ(resident.Size(), 500U);
  EXPECT_EQ(list_.Entries().size(), 3U);
  EXPECT_EQ(device_.Budget().FreeBytes(), 0x100000U - 500U);
}

TEST_F(DownloadedFontTest, EvictionTakesTheFirstOfEqualStampsAndNeverTheLargestStamp) {
  // The largest stamp protects even an evictable record: the last call answers 0 while this one
  // still has its 10 bytes.
  Download("Never", 10, GDownloadedFont::kEvictable, 0xFFFFFFFF);
  GDownloadedFont& first = Download("First", 20, GDownloadedFont::kEvictable, 5);
  Download("Second", 30, GDownloadedFont::kEvictable, 5);
  EXPECT_EQ(list_.EvictLeastRecentlyUsed(), 20U);
  EXPECT_EQ(first.Size(), 0U);
  EXPECT_EQ(list_.EvictLeastRecentlyUsed(), 30U);
  EXPECT_EQ(list_.EvictLeastRecentlyUsed(), 0U);
}

TEST_F(DownloadedFontTest, FreeingAResidentRecordReleasesMemoryWithoutRemovingIt) {
  GDownloadedFont& resident = Download("Resident", 700, GDownloadedFont::kResident, 0);
  GDownloadedFont& sent = Download("Sent", 300, GDownloadedFont::kEvictable, 0);
  resident.AddCharacter(65);
  sent.AddToValue2(4);
  // Both sizes, 700 and 300, return to the budget, but only the evictable font is removed from the
  // device. Freeing also resets what a record has gathered, such as its characters and value two.
  list_.FreeAll();
  EXPECT_EQ(device_.removed, (std::vector<std::string>{"Sent"}));
  EXPECT_EQ(device_.Budget().FreeBytes(), 0x100000U);
  EXPECT_FALSE(resident.HasCharacter(65));
  EXPECT_EQ(sent.Value2(), 0);
  // Nothing left to free: no second removal.
  sent.Free();
  EXPECT_EQ(device_.removed.size(), 1U);
}

TEST_F(DownloadedFontTest, ARecordLivesWhileAHandleHoldsItAndIsMarkedUnloadedWithTheList) {
  auto* record = new GDownloadedFont(device_, "Shared");
  auto kept = std::make_unique<GFontHandle>(*record);
  {
    NameMatchingList list;
    list.Add(GFontDescriptor{}, GFontPlacement{}, std::make_unique<GFontHandle>(*record));
    // A null handle adds no entry.
    list.Add(GFontDescriptor{}, GFontPlacement{}, nullptr);
    EXPECT_EQ(list.Entries().size(), 1U);
    EXPECT_EQ(record->IsLoaded(), 1);
  }
  EXPECT_EQ(record->IsLoaded(), 0);
  kept->SetName("Renamed");
  EXPECT_EQ(std::string(record->Name().Data()), "Renamed");
  kept.reset();  // the last handle deletes the record (ASan checks)
}

TEST_F(DownloadedFontTest, NewRecordsStartLoadedWithValueOneUnset) {
  GDownloadedFont& record = Download("New", 0, GDownloadedFont::kNew, 0);
  // Download sets size, state and stamp itself; the loaded flag, value one and the id come from
  // the new record.
  EXPECT_EQ(record.IsLoaded(), 1);
  EXPECT_EQ(record.Value1(), -1);
  EXPECT_EQ(record.Id(), 0);
  EXPECT_EQ(record.State(), GDownloadedFont::kNew);
}

}  // namespace
}  // namespace writers::fonts::test
