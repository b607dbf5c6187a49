#include "ol/persistence/OLRestoreTable.h"

#include <gtest/gtest.h>

#include <memory>

#include "ol/collections/OLCollectable.h"

namespace {

// Counts the objects alive.
class TableCounted : public OLCollectable {
 public:
  TableCounted() { ++alive; }
  ~TableCounted() override { --alive; }
  static inline int alive = 0;
};

// Appends a created object as a completed frame of its own, as a restore reads it.
TableCounted* ReadCreatedFrame(OLRestoreTable& table) {
  auto* object = new TableCounted;
  const uint32_t slot = table.Count();
  table.AppendCreated(object);
  table.CompleteFrame(slot);
  return object;
}

// Every object is adopted once at most, however the table finds it: the object read
// last, one read before it, or one this restore did not read. An object given to be
// filled lives inside another and is never adopted. A failed restore then frees exactly
// the created objects nobody adopted, and a new restore forgets every adoption.
TEST(OLRestoreTableTest, AdoptsEachObjectOnceAndAFailureFreesOnlyWhatNobodyAdopted) {
  TableCounted outside;
  TableCounted given;
  std::unique_ptr<TableCounted> adoptedEarlier;
  std::unique_ptr<TableCounted> adoptedLast;
  {
    OLRestoreTable table;
    table.Begin();
    adoptedEarlier.reset(ReadCreatedFrame(table));
    ReadCreatedFrame(table);  // left to the failed restore
    table.AppendGiven(&given);
    table.AppendClassId(7);
    adoptedLast.reset(ReadCreatedFrame(table));
    for (const OLCollectable* object : {static_cast<OLCollectable*>(adoptedLast.get()),
                                        static_cast<OLCollectable*>(adoptedEarlier.get()),
                                        static_cast<OLCollectable*>(&outside)}) {
      EXPECT_TRUE(table.Adopt(object));
      EXPECT_FALSE(table.Adopt(object));
    }
    EXPECT_FALSE(table.Adopt(&given));
    EXPECT_EQ(TableCounted::alive, 5);
    table.MarkFailed();
    table.End();
    EXPECT_EQ(TableCounted::alive, 4);

    table.Begin();
    table.AppendCreated(adoptedLast.get());
    table.CompleteFrame(1);
    EXPECT_TRUE(table.Adopt(adoptedLast.get()));
    EXPECT_TRUE(table.Adopt(&outside));
    table.End();
  }
  EXPECT_EQ(TableCounted::alive, 4);
}

// Counted holders share an object; an owner alone takes none of theirs and they take none
// of its, and no holder takes an object given to be filled, which lives inside another:
// the count, or the owner, would free memory that is not theirs. Whatever the way the
// table finds the object (read last, read before, not read by this restore), and a failed
// restore frees none of the objects taken.
TEST(OLRestoreTableTest, CountedHoldersShareWhatNoOwnerTookAlone) {
  TableCounted given;
  TableCounted outsideShared;
  TableCounted outsideOwned;
  std::unique_ptr<TableCounted> owned;
  std::unique_ptr<TableCounted> shared;
  {
    OLRestoreTable table;
    table.Begin();
    owned.reset(ReadCreatedFrame(table));
    table.AppendGiven(&given);
    shared.reset(ReadCreatedFrame(table));
    EXPECT_TRUE(table.Share(shared.get()));
    EXPECT_TRUE(table.Share(shared.get()));
    EXPECT_FALSE(table.Adopt(shared.get()));
    EXPECT_TRUE(table.Adopt(owned.get()));
    EXPECT_FALSE(table.Share(owned.get()));
    EXPECT_FALSE(table.Share(&given));
    EXPECT_TRUE(table.Share(&outsideShared));
    EXPECT_TRUE(table.Share(&outsideShared));
    EXPECT_FALSE(table.Adopt(&outsideShared));
    EXPECT_TRUE(table.Adopt(&outsideOwned));
    EXPECT_FALSE(table.Share(&outsideOwned));
    const int aliveBefore = TableCounted::alive;
    table.MarkFailed();
    table.End();
    EXPECT_EQ(TableCounted::alive, aliveBefore);
  }
}

// An object whose frame is still open (the parent being read, or one of its ancestors)
// is refused to every holder, owning or counted, so that no object holds itself; once
// its frame is read to the end it may be taken. A failed restore frees the open objects
// too, since nothing took them.
TEST(OLRestoreTableTest, NoHolderTakesAnObjectWhoseFrameIsStillOpen) {
  const int aliveBefore = TableCounted::alive;
  OLRestoreTable table;
  table.Begin();
  auto* outer = new TableCounted;
  table.AppendCreated(outer);
  auto* inner = new TableCounted;
  const uint32_t innerSlot = table.Count();
  table.AppendCreated(inner);
  EXPECT_FALSE(table.Share(inner));
  EXPECT_FALSE(table.Adopt(inner));
  EXPECT_FALSE(table.Share(outer));
  EXPECT_FALSE(table.Adopt(outer));
  table.CompleteFrame(innerSlot);
  EXPECT_FALSE(table.Share(outer));
  EXPECT_TRUE(table.Share(inner));
  EXPECT_TRUE(table.Share(inner));
  table.MarkFailed();
  table.End();
  // The shared inner object is its holder's to free; the open outer one the restore's.
  EXPECT_EQ(TableCounted::alive, aliveBefore + 1);
  delete inner;
}

// A refused object that a parent adopted cannot be freed with its frame; one nobody
// adopted is freed with every object of its frame nobody owns, and references to its
// slot then lead to the object kept instead.
TEST(OLRestoreTableTest, DropsOnlyAFrameWhoseObjectNobodyAdopted) {
  TableCounted kept;
  OLRestoreTable table;
  table.Begin();
  std::unique_ptr<TableCounted> adopted(ReadCreatedFrame(table));
  ASSERT_TRUE(table.Adopt(adopted.get()));
  EXPECT_EQ(table.Drop(adopted.get(), &kept), OLRestoreTable::DropOutcome::kEntangled);

  const int aliveBefore = TableCounted::alive;
  const uint32_t slot = table.Count();
  TableCounted* refused = ReadCreatedFrame(table);
  EXPECT_EQ(table.Drop(refused, &kept), OLRestoreTable::DropOutcome::kFreed);
  EXPECT_EQ(TableCounted::alive, aliveBefore);
  OLCollectable* object = nullptr;
  ASSERT_TRUE(table.ObjectAt(static_cast<int32_t>(slot), object));
  EXPECT_EQ(object, &kept);
  table.End();
}

// A collection that refuses an item read by a back reference drops nothing, even when
// the item is the object whose frame completed last: other objects may hold it, and the
// slots after it hold the collection still being read. Freeing that frame would free
// the collection from inside its own restore.
TEST(OLRestoreTableTest, NeverDropsAnObjectHandedOutByABackReferenceOrAFrameAroundTheReader) {
  TableCounted kept;
  OLRestoreTable table;
  table.Begin();
  std::unique_ptr<TableCounted> key(ReadCreatedFrame(table));
  auto* collection = new TableCounted;
  table.AppendCreated(collection);
  const int aliveBefore = TableCounted::alive;

  table.HandOutReference();
  EXPECT_EQ(table.Drop(key.get(), &kept), OLRestoreTable::DropOutcome::kNotNew);
  // Had the reference not been noted, the open collection after the frame still keeps it.
  table.CompleteFrame(1);
  EXPECT_EQ(table.Drop(key.get(), &kept), OLRestoreTable::DropOutcome::kEntangled);
  EXPECT_EQ(TableCounted::alive, aliveBefore);

  ASSERT_TRUE(table.Adopt(key.get()));
  table.MarkFailed();
  table.End();
  // The open collection is the failed restore's to free; the key its holder's.
  EXPECT_EQ(TableCounted::alive, aliveBefore - 1);
}

}  // namespace
