#include "model/records/GRecordComposite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "model/records/GRecordLinkPool.h"
#include "model/records/GRecordRef.h"

namespace model::test {
namespace {

// A record that counts its deletions, so that a test sees each release reach it.
class CountedRecord : public GRecord {
 public:
  explicit CountedRecord(int& deletions) : deletions_(deletions) {}
  ~CountedRecord() override { ++deletions_; }

 private:
  int& deletions_;
};

std::vector<const GRecord*> ListedRecords(const GRecordComposite& composite) {
  std::vector<const GRecord*> listed;
  for (const OLDlistLink* link = composite.Records().First(); !composite.IsEnd(link); link = link->next) {
    listed.push_back(&GRecordComposite::RecordAt(link));
  }
  return listed;
}

TEST(GRecordCompositeTest, RemovingAndAddingKeepsTheListInOrderAndReleasesEachRecordOnce) {
  int deletions = 0;
  GRecordComposite composite;
  std::vector<GRecord*> records;
  for (int i = 0; i < 40; ++i) {
    records.push_back(new CountedRecord(deletions));
    composite.AddRecord(GRecordRef(records.back()));
  }
  // Every other record leaves; their links serve the records added after.
  std::vector<const GRecord*> expected;
  OLDlistLink* link = composite.Records().First();
  for (int i = 0; i < 40; ++i) {
    OLDlistLink* next = link->next;
    if (i % 2 == 0) {
      composite.RemoveLink(link);
    } else {
      expected.push_back(records[static_cast<size_t>(i)]);
    }
    link = next;
  }
  EXPECT_EQ(deletions, 20);
  for (int i = 0; i < 30; ++i) {
    auto* record = new CountedRecord(deletions);
    expected.push_back(record);
    composite.AddRecord(GRecordRef(record));
  }
  EXPECT_EQ(ListedRecords(composite), expected);
  EXPECT_EQ(composite.ChildCount(), 50);

  composite.RemoveAllRecords();
  EXPECT_EQ(deletions, 70);
  EXPECT_EQ(composite.ChildCount(), 0);
  EXPECT_TRUE(ListedRecords(composite).empty());
}

TEST(GRecordCompositeTest, DroppingTheWholeListKeepsRecordsHeldElsewhereAndTheListStaysUsable) {
  int deletions = 0;
  auto composite = std::make_unique<GRecordComposite>();
  GRecordRef kept(new CountedRecord(deletions));
  for (int i = 0; i < 10; ++i) composite->AddRecord(GRecordRef(new CountedRecord(deletions)));
  composite->AddRecord(kept);
  GRecordComposite copy(*composite);

  composite->RemoveAllRecords();
  EXPECT_EQ(deletions, 0) << "the copy still holds every record";
  auto* added = new CountedRecord(deletions);
  composite->AddRecord(GRecordRef(added));
  EXPECT_EQ(ListedRecords(*composite), std::vector<const GRecord*>{added});

  copy.RemoveAllRecords();
  EXPECT_EQ(deletions, 10);
  composite.reset();
  EXPECT_EQ(deletions, 11);
  EXPECT_EQ(kept->StoredClassId(), 0) << "a record held elsewhere outlives both lists";
}

TEST(GRecordLinkPoolTest, AGivenBackLinkIsTakenNextAndCarvedLinksAreDistinct) {
  int deletions = 0;
  GRecordLinkPool pool;
  std::set<GRecordLink*> taken;
  for (int i = 0; i < 1500; ++i) taken.insert(pool.Take(GRecordRef()));
  EXPECT_EQ(taken.size(), 1500U);

  GRecordLink* link = pool.Take(GRecordRef(new CountedRecord(deletions)));
  pool.GiveBack(link);
  EXPECT_EQ(deletions, 1) << "giving a link back releases its record";
  EXPECT_EQ(pool.Take(GRecordRef()), link);
  pool.FreeAll();
  EXPECT_NE(pool.Take(GRecordRef()), nullptr);
}

}  // namespace
}  // namespace model::test
