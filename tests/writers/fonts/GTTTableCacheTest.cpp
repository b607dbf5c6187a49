/*
 * Tests a cache of 26 font-table slots, in memory and in its stored form. Putting a block hands
 * its bytes to the cache and getting a slot lends a view on them, so several tests compare buffer
 * addresses as well as contents. A slot may be present without bytes, which differs from a slot
 * never filled: the first gives an empty block, the second null. The file tests patch stored bytes
 * by offset and so depend on the field order spelled out in the byte-exact test.
 */
#include "writers/fonts/GTTTableCache.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/ModelRoundTrip.h"
#include "writers/fonts/FontCacheTestSupport.h"

namespace writerfonts::test {
namespace {

// Slot 0 holds three bytes; slot 3 records a table the font does not have.
GTTTableCache* SampleTableCache() {
  auto* cache = new GTTTableCache();
  cache->SetSerialNumber(77);
  cache->Put(0, OwningBlock({1, 2, 3}));
  cache->Put(3, OwningBlock({}));
  return cache;
}

TEST(GTTTableCache, GetLendsTheCachedBytesAndAnEmptyOwningBlockForAnAbsentTable) {
  GTTTableCache cache;
  auto table = OwningBlock({9, 8, 7});
  const uint8_t* buffer = table->Data();
  cache.Put(2, std::move(table));
  cache.Put(3, nullptr);

  auto view = cache.Get(2);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Data(), buffer);  // taken over, never copied
  EXPECT_EQ(view->Owns(), 0);
  EXPECT_EQ(BytesOf(view.get()), (Bytes{9, 8, 7}));
  EXPECT_EQ(cache.Get(2)->Data(), buffer);

  auto absent = cache.Get(3);
  ASSERT_NE(absent, nullptr);
  EXPECT_EQ(absent->Size(), 0u);
  EXPECT_NE(absent->Owns(), 0);
  EXPECT_EQ(cache.Get(4), nullptr);
  EXPECT_EQ(cache.StoredCount(), 2u);
}

TEST(GTTTableCache, APutIntoAPresentSlotIsCountedButKeepsTheBytesAlreadyLentOut) {
  GTTTableCache cache;
  cache.Put(1, OwningBlock({1}));
  // This view has to outlive the second Put: if that replaced the block, the view would point at
  // released bytes.
  auto view = cache.Get(1);
  cache.Put(1, OwningBlock({2, 2}));
  EXPECT_EQ(cache.StoredCount(), 2u);
  EXPECT_EQ(BytesOf(view.get()), (Bytes{1}));
  EXPECT_EQ(BytesOf(cache.Get(1).get()), (Bytes{1}));
}

TEST(GTTTableCache, MergeMovesOnlyTheSlotsThisCacheLacksAndKeepsTheCounts) {
  GTTTableCache mine;
  mine.Put(0, OwningBlock({1}));
  GTTTableCache theirs;
  theirs.Put(0, OwningBlock({2}));
  theirs.Put(5, OwningBlock({5, 5}));
  theirs.Put(6, OwningBlock({}));
  auto lent = theirs.Get(5);

  mine.MergeFrom(theirs);
  EXPECT_EQ(BytesOf(mine.Get(0).get()), (Bytes{1}));
  EXPECT_EQ(mine.Get(5)->Data(), lent->Data());  // moved, so the view stays good
  ASSERT_NE(mine.Get(6), nullptr);
  EXPECT_EQ(BytesOf(theirs.Get(0).get()), (Bytes{2}));
  EXPECT_EQ(theirs.Get(5), nullptr);
  EXPECT_EQ(theirs.Get(6), nullptr);
  // The count follows calls to Put, not filled slots: after the merge mine has three slots but
  // still counts its one Put, and theirs has one slot but counts three.
  EXPECT_EQ(mine.StoredCount(), 1u);
  EXPECT_EQ(theirs.StoredCount(), 3u);
}

TEST(GTTTableCache, EquivalenceComparesEverySlotsStateSizeAndBytes) {
  std::unique_ptr<GTTTableCache> sample(SampleTableCache());
  std::unique_ptr<MPersistentObject> copy(sample->CreateCopy());
  EXPECT_TRUE(sample->IsEquivalentTo(copy.get()));
  EXPECT_NE(static_cast<GTTTableCache&>(*copy).Get(0)->Data(), sample->Get(0)->Data());  // a copy owns its bytes

  struct Case {
    const char* name;
    uint32_t index;
    Bytes bytes;
  };
  // The longer case begins with the sample's own three bytes, so only the size tells it apart, and
  // the last case adds a present slot without bytes.
  for (const Case& c : {Case{"other bytes", 0, {1, 2, 4}}, Case{"longer", 0, {1, 2, 3, 4}}, Case{"more slots", 9, {}}}) {
    SCOPED_TRACE(c.name);
    GTTTableCache other;
    other.SetSerialNumber(77);
    other.Put(c.index, OwningBlock(c.bytes));
    if (c.index != 0) other.Put(0, OwningBlock({1, 2, 3}));
    other.Put(3, OwningBlock({}));
    EXPECT_FALSE(sample->IsEquivalentTo(&other));
  }
}

class GTTTableCacheFileTest : public model::test::ModelFileFixture {};

TEST_F(GTTTableCacheFileTest, StoresTheHeaderAndEverySlotByteExact) {
  std::unique_ptr<GTTTableCache> cache(SampleTableCache());
  Bytes expected;
  PutOutermostFrame(expected, 872, 77);
  Put32(expected, 1);     // version
  expected.push_back(26);  // slot count
  Put32(expected, 2);     // stored count
  Put32(expected, 1);     // slot 0 present, 3 bytes
  Put32(expected, 3);
  expected.insert(expected.end(), {1, 2, 3});
  Put32(expected, 0);
  Put32(expected, 0);
  Put32(expected, 1);  // slot 3 present, no table
  Put32(expected, 0);
  for (int i = 4; i < 26; ++i) Put32(expected, 0);
  EXPECT_EQ(Save(cache.get()), expected);

  ExpectFileRoundTripsWithMatchingStoredSize(std::vector<std::function<MPersistentObject*()>>{
      [] { return new GTTTableCache(); }, [] { return SampleTableCache(); }});
  model::test::ExpectRoundTripsThroughBinaryAndTextStreams({[] { return SampleTableCache(); }});
}

TEST_F(GTTTableCacheFileTest, RestoreReadsTheStoredSlotsAndRefusesMoreSlotsThanTheCacheHas) {
  std::unique_ptr<GTTTableCache> sample(SampleTableCache());
  const Bytes good = Save(sample.get());
  // The frame takes 4 + 2 + 12 bytes and the version 4, so the slot count is at byte 22. One byte
  // of slot count and four of stored count put slot 0 at byte 27.
  const size_t slotCountAt = 4 + 2 + 12 + 4;
  const size_t firstSlotAt = slotCountAt + 1 + 4;

  // Keeps slot 0 (state, size, three bytes) and the state word of slot 1, which is 0 and so has no
  // size after it: 27 + 15 = 42 bytes.
  Bytes twoSlots(good.begin(), good.begin() + firstSlotAt + 4 + 4 + 3 + 4);
  twoSlots[slotCountAt] = 2;
  std::unique_ptr<GTTTableCache> firstTwo(Restore<GTTTableCache>(twoSlots));
  ASSERT_NE(firstTwo, nullptr);
  EXPECT_EQ(BytesOf(firstTwo->Get(0).get()), (Bytes{1, 2, 3}));
  EXPECT_EQ(firstTwo->Get(3), nullptr);
  // The stored count comes from the data and is not recounted: it is 2 although one slot was
  // filled.
  EXPECT_EQ(firstTwo->StoredCount(), 2u);

  Bytes oddState = good;
  oddState[firstSlotAt + 11] = 7;  // slot 1's state: neither present nor empty
  std::unique_ptr<GTTTableCache> odd(Restore<GTTTableCache>(oddState));
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->Get(1), nullptr);

  Bytes tooMany = good;
  tooMany[slotCountAt] = 27;
  Bytes hugeTable = good;
  hugeTable[firstSlotAt + 7] = 0x7F;  // slot 0's size far beyond the data
  // The last of these lacks one byte of slot 25's state, so a restore that runs out of data gives
  // no object at all.
  for (const Bytes& bad : {tooMany, hugeTable, Bytes(good.begin(), good.end() - 1)}) {
    EXPECT_EQ(Restore<GTTTableCache>(bad), nullptr);
  }
}

TEST_F(GTTTableCacheFileTest, AnotherVersionRestoresAnEmptyCache) {
  std::unique_ptr<GTTTableCache> sample(SampleTableCache());
  Bytes bytes = Save(sample.get());
  // Nothing is left after the version word, so the restore can succeed only by stopping once the
  // version differs.
  bytes.resize(4 + 2 + 12 + 4);
  bytes[4 + 2 + 12] = 2;
  std::unique_ptr<GTTTableCache> restored(Restore<GTTTableCache>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->StoredCount(), 0u);
  EXPECT_EQ(restored->Get(0), nullptr);
}

}  // namespace
}  // namespace writerfonts::test
