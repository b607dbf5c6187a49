#include "writers/fonts/GFontFilePool.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "FontTestSupport.h"
#include "MemoryFontRecord.h"
#include "ol/streams/OLBinaryInStream.h"
#include "ol/streams/OLBinaryOutStream.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "writers/fonts/GGlyphCache.h"
#include "writers/fonts/GTTFontFile.h"
#include "writers/fonts/TrueTypeTables.h"

namespace {

using fonts::test::FontPoolTest;
using model::test::Bytes;
using Block = std::unique_ptr<GDataBlock>;

constexpr GTTFontData::Context kContext = 1;
constexpr uint32_t kOwner = 9;

class FontFilePool : public FontPoolTest {
 protected:
  // A record of the key in the pool, with a handle registered for the owner.
  std::unique_ptr<GTTFontFile> Registered(uint32_t key, uint32_t owner = kOwner) {
    auto handle = pool_->CreateHandle(SmallRecord(key).release());
    EXPECT_EQ(handle->Register(owner), 1);
    return handle;
  }
  // The pool's save for the owner, through the binary file.
  Bytes SavePool(uint32_t owner) {
    {
      OLBinaryFile file(path_.c_str(), "wb+");
      EXPECT_EQ(pool_->SaveToFile(file, owner), 1);
    }
    return FileBytes();
  }
  int32_t RestorePool(const Bytes& bytes) {
    WriteFileBytes(bytes);
    OLBinaryFile file(path_.c_str(), "rb");
    return pool_->RestoreFromFile(file);
  }
  // Makes the record of a handle fuller: one more table read and cached.
  static void ReadAnotherTable(GTTFontFile& handle, uint16_t index) {
    Block table;
    (void)handle.GetTable(kContext, index, 1, table);
  }
};

// The handle's layout: key and revision after the persistent object's part.
TEST_F(FontFilePool, AHandleIsSavedAsKeyAndRevisionAndFindsItsRecordAgain) {
  auto handle = Registered(0x44);
  ReadAnotherTable(*handle, ttf::kHead);
  handle->ClearSerialNumbers();
  const Bytes bytes = Save(handle.get());
  Bytes expected;
  model::test::Put32(expected, 0x8888);
  model::test::Put16(expected, GTTFontFile::kClassId);
  for (uint32_t word : {1u, 0u, 0u, 1u, 0x44u, 1u}) model::test::Put32(expected, word);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.size(), handle->RecursiveStoredSize());

  std::unique_ptr<GTTFontFile> restored(Restore<GTTFontFile>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsBound());
  EXPECT_TRUE(restored->IsEquivalentTo(handle.get()));
  uint16_t count = 0;
  EXPECT_EQ(restored->GetNumGlyphs(kContext, count), 1);

  // A stored revision newer than the pooled record's binds to nothing.
  Bytes newer = bytes;
  newer[newer.size() - 4] = 9;
  std::unique_ptr<GTTFontFile> unbound(Restore<GTTFontFile>(newer));
  ASSERT_NE(unbound, nullptr);
  EXPECT_FALSE(unbound->IsBound());
  EXPECT_EQ(unbound->GetNumGlyphs(kContext, count), 0);
  EXPECT_EQ(pool_->Find(0x44, 9), nullptr);
}

// Handles and the pool each hold one reference; the last holder deletes the record (a
// leak or a second delete shows under the address sanitizer).
TEST_F(FontFilePool, TheLastHolderDeletesTheRecord) {
  GTTFontData* record = nullptr;
  {
    auto handle = pool_->CreateHandle(SmallRecord(3).release());
    GTTFontFile copy(*handle);
    EXPECT_TRUE(copy.IsEquivalentTo(handle.get()));
    (void)handle->Register(kOwner);
    record = pool_->Find(3, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ReferenceCount(), 4);
    pool_->ReleaseRecord(record);
  }
  EXPECT_TRUE(pool_->Contains(3));
  EXPECT_EQ(pool_->Release(3), 1);
  EXPECT_FALSE(pool_->Contains(3));
  EXPECT_EQ(pool_->Release(3), 0);

  auto unpooled = pool_->CreateHandle(SmallRecord(4).release());
  unpooled.reset();
  EXPECT_FALSE(pool_->Contains(4));
}

// Clearing lets go of the pool's references only: a record a handle still holds lives on
// until the handle goes, and the keys start again.
TEST_F(FontFilePool, ClearKeepsRecordsThatHandlesHold) {
  auto held = Registered(1);
  { auto dropped = Registered(2); }
  EXPECT_EQ(pool_->NextKey(), 0u);
  EXPECT_EQ(pool_->NextKey(), 1u);
  pool_->Clear();
  EXPECT_EQ(pool_->Count(), 0u);
  EXPECT_EQ(pool_->NextKey(), 0u);
  uint16_t count = 0;
  EXPECT_EQ(held->GetNumGlyphs(kContext, count), 1);
}

TEST_F(FontFilePool, ARecordIsSavedForItsOwnerOnceAfterEachRegistration) {
  auto first = Registered(5);
  auto second = Registered(6, 77);
  auto third = Registered(7);
  const Bytes saved = SavePool(kOwner);
  ASSERT_GE(saved.size(), 8u);
  EXPECT_EQ(saved[0], 2);  // records 5 and 7
  EXPECT_EQ(saved[4], 5);
  const Bytes again = SavePool(kOwner);
  EXPECT_EQ(again, Bytes({0, 0, 0, 0}));
  EXPECT_EQ(third->Register(kOwner), 1);
  EXPECT_EQ(SavePool(kOwner)[0], 1);

  OLMemoryStreamBuf sink;
  {
    OLBinaryOutStream out(sink);
    EXPECT_EQ(pool_->SaveToStream(out, 77), 1);
  }
  EXPECT_EQ(sink.Bytes()[0], 1);
}

// A restored copy meets the pooled record of its key: the newer one wins, merged into the
// pooled record when a handle holds it, replacing it when only the pool does.
TEST_F(FontFilePool, RestoredCopiesSettleByRevisionAndHolders) {
  auto handle = Registered(10);
  ReadAnotherTable(*handle, ttf::kHead);
  ReadAnotherTable(*handle, ttf::kMaxp);
  const Bytes newer = SavePool(kOwner);  // revision 2
  GTTFontData* record = pool_->Find(10, 0);
  ASSERT_NE(record, nullptr);
  pool_->ReleaseRecord(record);

  // Same revision: the pooled record stays.
  EXPECT_EQ(RestorePool(newer), 1);
  EXPECT_EQ(pool_->Find(10, 0), record);
  pool_->ReleaseRecord(record);

  // Pooled record older and held by a handle: it takes the restored caches and revision.
  handle.reset();
  ASSERT_EQ(pool_->Release(10), 1);
  auto older = Registered(10);
  EXPECT_EQ(RestorePool(newer), 1);
  GTTFontData* merged = pool_->Find(10, 2);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->ReferenceCount(), 3);
  uint32_t length = 0;
  Block maxp;
  EXPECT_TRUE(merged->GetCachedTable(ttf::kMaxp, length, maxp));
  pool_->ReleaseRecord(merged);

  // Pooled record older and held by the pool alone: the restored copy replaces it and
  // takes over its owners.
  older.reset();
  ASSERT_EQ(pool_->Release(10), 1);
  { auto oldest = Registered(10); }
  EXPECT_EQ(RestorePool(newer), 1);
  GTTFontData* replaced = pool_->Find(10, 2);
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->ReferenceCount(), 2);
  EXPECT_TRUE(replaced->IsPendingOwner(kOwner));
  pool_->ReleaseRecord(replaced);
}

TEST_F(FontFilePool, PurgingAnOwnerDropsRecordsOnlyThePoolHolds) {
  { auto handle = Registered(20); }
  auto held = Registered(21);
  const Bytes saved = SavePool(kOwner);
  pool_->ReleaseAll();
  EXPECT_EQ(pool_->Count(), 0u);
  ASSERT_EQ(RestorePool(saved), 1);
  EXPECT_TRUE(pool_->Contains(20));
  EXPECT_TRUE(pool_->Contains(21));
  GTTFontData* record = pool_->Find(21, 0);  // the restored copy, held here too now
  ASSERT_NE(record, nullptr);
  pool_->PurgeOwner(kOwner);
  EXPECT_FALSE(pool_->Contains(20));
  EXPECT_TRUE(pool_->Contains(21));
  pool_->ReleaseRecord(record);
  pool_->PurgeOwner(0);
  EXPECT_TRUE(pool_->Contains(21));
}

// A pool file cut short or naming another class fails the restore; what was pooled stays.
TEST_F(FontFilePool, ADamagedPoolFileFailsAndKeepsThePool) {
  auto handle = Registered(30);
  auto other = Registered(31);
  const Bytes saved = SavePool(kOwner);
  Bytes cut(saved.begin(), saved.begin() + static_cast<long>(saved.size() / 2));
  EXPECT_EQ(RestorePool(cut), 0);
  Bytes foreign = saved;
  foreign[12] = 0x01;  // the first record's class id
  EXPECT_EQ(RestorePool(foreign), 0);
  EXPECT_TRUE(pool_->Contains(30));
  EXPECT_TRUE(pool_->Contains(31));
  uint16_t count = 0;
  EXPECT_EQ(handle->GetNumGlyphs(kContext, count), 1);
}

// A damaged file may store a record under another pair key than the key it carries; the
// record takes the key it is pooled under, so registering it does not pool it twice.
TEST_F(FontFilePool, ARestoredRecordTakesTheKeyItIsPooledUnder) {
  { auto handle = Registered(30); }
  const Bytes saved = SavePool(kOwner);
  pool_->ReleaseAll();
  constexpr size_t kRecordKeyAt = 4 + 4 + 4 + 2 + 12 + 4 + 4;
  ASSERT_EQ(saved[kRecordKeyAt], 30);
  Bytes rekeyed = saved;
  rekeyed[kRecordKeyAt] = 0x55;
  ASSERT_EQ(RestorePool(rekeyed), 1);
  GTTFontData* record = pool_->Find(30, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Key(), 30u);
  EXPECT_EQ(pool_->CreateHandle(record)->Register(kOwner), 1);
  pool_->ReleaseRecord(record);
  EXPECT_EQ(pool_->Count(), 1u);
  pool_->PurgeOwner(kOwner);
  EXPECT_EQ(pool_->Count(), 0u);
}

// A damaged pool section may hold a key twice: another value first, then a record that
// carries another key. The record replaces that value and is pooled as a record added
// under the key is: the pool's reference counted, the key taken, and gone with its owner.
TEST_F(FontFilePool, ARestoredRecordThatReplacesAnotherValueIsPooledUnderItsKeyWithItsCount) {
  { auto handle = Registered(40); }
  Bytes saved = SavePool(kOwner);
  pool_->ReleaseAll();
  constexpr size_t kPairAt = 4;
  constexpr size_t kRecordKeyAt = 4 + 4 + 4 + 2 + 12 + 4 + 4;
  ASSERT_EQ(saved[kRecordKeyAt], 40);
  saved[kRecordKeyAt] = 0x55;
  const GGlyphCache cache;
  Bytes twice;
  model::test::Put32(twice, 2);
  model::test::Put32(twice, 40);
  const Bytes cacheBytes = Save(&cache);
  twice.insert(twice.end(), cacheBytes.begin(), cacheBytes.end());
  twice.insert(twice.end(), saved.begin() + kPairAt, saved.end());

  ASSERT_EQ(RestorePool(twice), 1);
  EXPECT_EQ(pool_->Count(), 1u);
  GTTFontData* record = pool_->Find(40, 0);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->Key(), 40u);
  ASSERT_EQ(record->ReferenceCount(), 2);
  pool_->ReleaseRecord(record);
  pool_->PurgeOwner(kOwner);
  EXPECT_EQ(pool_->Count(), 0u);
}

// Handles on one record from several threads: each call runs alone under the record's
// lock, so every table is read from the font once and the revision counts each once.
TEST_F(FontFilePool, HandlesServeSeveralThreadsOneCallAtATime) {
  auto handle = Registered(40);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      GTTFontFile mine(*handle);
      for (int round = 0; round < 50; ++round) {
        for (uint16_t glyph = 0; glyph < 4; ++glyph) {
          Block data;
          EXPECT_EQ(mine.GetGlyphData(kContext, 1, glyph, data), 20u);
        }
        uint16_t count = 0;
        EXPECT_EQ(mine.GetNumGlyphs(kContext, count), 1);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  GTTFontData* record = pool_->Find(40, 0);
  ASSERT_NE(record, nullptr);
  // head's loca format is read uncached; loca and glyf are cached; 4 glyphs; maxp once.
  EXPECT_EQ(record->Revision(), 2u + 4u + 1u);
  EXPECT_EQ(record->ReferenceCount(), 3);
  pool_->ReleaseRecord(record);
}

}  // namespace
