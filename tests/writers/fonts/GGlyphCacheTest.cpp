/*
 * Checks a glyph cache that files nodes by 16-bit glyph index, the high byte choosing the page and
 * the low byte the entry, each node holding a data block and an image block that may both be
 * absent. The first tests work in memory: nodes are put, merged and compared, with ownership of
 * blocks and nodes followed by pointer. The file tests then build the expected bytes by hand,
 * compare them with a save, and restore altered copies of a good save. Serial numbers are stored
 * and set by hand wherever bytes or equivalence depend on them.
 */
#include "writers/fonts/GGlyphCache.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/ModelRoundTrip.h"
#include "writers/fonts/FontCacheTestSupport.h"
#include "writers/fonts/GTTTableCache.h"

namespace writerfonts::test {
namespace {

// An empty list becomes a null block, so Node({}, {9}) is a node with an image and no data.
std::unique_ptr<GGlyphCacheNode> Node(const Bytes& data, const Bytes& image = {}) {
  return std::make_unique<GGlyphCacheNode>(data.empty() ? nullptr : OwningBlock(data),
                                           image.empty() ? nullptr : OwningBlock(image));
}

// A null node gives empty bytes, so a missing glyph fails the comparison instead of crashing the
// test.
Bytes DataOf(const GGlyphCacheNode* node) { return node ? BytesOf(node->Data().get()) : Bytes{}; }

// The caller owns the result. Its one glyph, 0x0102, lies in page 1 at entry 2, which the byte
// offsets further down rely on.
GGlyphCache* Sample() {
  auto* cache = new GGlyphCache();
  cache->SetSerialNumber(55);
  cache->Put(0x0102, Node({1, 2}, {3}));
  return cache;
}

TEST(GGlyphCacheNode, TakesTheBlocksBytesAndAMergeFillsOnlyTheMissingParts) {
  auto data = OwningBlock({1, 2});
  // Read before the move, to show that the node keeps this very buffer and that the block it hands
  // out does not own it.
  const uint8_t* buffer = data->Data();
  GGlyphCacheNode node(std::move(data), nullptr);
  EXPECT_EQ(node.Data()->Data(), buffer);
  EXPECT_EQ(node.Data()->Owns(), 0);
  EXPECT_EQ(node.Image(), nullptr);
  EXPECT_EQ(node.ImageSize(), 0u);

  node.MergeFrom(Node({9, 9, 9}, {4, 5}));
  EXPECT_EQ(DataOf(&node), (Bytes{1, 2}));
  EXPECT_EQ(BytesOf(node.Image().get()), (Bytes{4, 5}));
  EXPECT_EQ(node.DataSize(), 2u);
  EXPECT_EQ(node.ImageSize(), 2u);

  // Equivalence looks at the data, not at the image.
  auto sameData = Node({1, 2}, {7});
  // With the serial numbers equal, the image is the only difference left between the two nodes.
  sameData->SetSerialNumber(node.SerialNumber());
  EXPECT_TRUE(node.IsEquivalentTo(sameData.get()));
  EXPECT_FALSE(node.IsEquivalentTo(Node({1, 3}).get()));
  EXPECT_FALSE(node.IsEquivalentTo(Node({}, {4, 5}).get()));
}

TEST(GGlyphCache, PutStoresOrMergesPerGlyphAndPagesByTheHighByte) {
  GGlyphCache cache;
  cache.Put(0x1234, Node({1}));
  cache.Put(0x12FF, Node({2}));
  EXPECT_TRUE(cache.HasPage(0x12));
  EXPECT_FALSE(cache.HasPage(0x13));
  cache.Put(0x1300, Node({3}));
  EXPECT_TRUE(cache.HasPage(0x13));

  cache.Put(0x1234, Node({8}, {6}));
  // Four puts for three glyphs: the count also rises for the put that merged into 0x1234.
  EXPECT_EQ(cache.StoredCount(), 4u);
  EXPECT_EQ(DataOf(cache.Get(0x1234)), (Bytes{1}));
  EXPECT_EQ(BytesOf(cache.Get(0x1234)->Image().get()), (Bytes{6}));
  EXPECT_EQ(DataOf(cache.Get(0x12FF)), (Bytes{2}));
  EXPECT_EQ(cache.Get(0x1235), nullptr);
  EXPECT_EQ(cache.Get(0xFFFF), nullptr);
}

TEST(GGlyphCache, MergeMakesTheMissingPagesAndMovesTheNodesThisCacheLacks) {
  GGlyphCache mine;
  mine.Put(0x0010, Node({1}));
  GGlyphCache theirs;
  theirs.Put(0x0010, Node({2}));
  theirs.Put(0x0501, Node({5}));
  // Kept to show that the merge hands over the node itself and not a copy.
  GGlyphCacheNode* moved = theirs.Get(0x0501);

  mine.MergeFrom(theirs);
  EXPECT_TRUE(mine.HasPage(5));
  EXPECT_EQ(mine.Get(0x0501), moved);
  EXPECT_EQ(DataOf(mine.Get(0x0010)), (Bytes{1}));
  EXPECT_EQ(DataOf(theirs.Get(0x0010)), (Bytes{2}));
  EXPECT_EQ(theirs.Get(0x0501), nullptr);
  EXPECT_TRUE(theirs.HasPage(5));  // emptied, not removed
  // Nodes that arrive by a merge leave both counts alone: one put here, two there.
  EXPECT_EQ(mine.StoredCount(), 1u);
  EXPECT_EQ(theirs.StoredCount(), 2u);

  // A page left empty on one side only makes two caches differ.
  GGlyphCache emptied;
  // The merge takes the only node out of source, which keeps an empty page 7; plain never had that
  // page.
  GGlyphCache source;
  source.Put(0x0700, Node({7}));
  emptied.MergeFrom(source);
  GGlyphCache plain;
  plain.SetSerialNumber(source.SerialNumber());
  EXPECT_FALSE(source.IsEquivalentTo(&plain));
  EXPECT_FALSE(plain.IsEquivalentTo(&source));
}

TEST(GGlyphCache, EquivalenceComparesTheNodesPageByPage) {
  std::unique_ptr<GGlyphCache> sample(Sample());
  std::unique_ptr<MPersistentObject> copy(sample->CreateCopy());
  EXPECT_TRUE(sample->IsEquivalentTo(copy.get()));
  EXPECT_NE(static_cast<GGlyphCache&>(*copy).Get(0x0102), sample->Get(0x0102));

  GGlyphCache other;
  other.SetSerialNumber(55);
  auto node = Node({1, 2});
  node->SetSerialNumber(sample->Get(0x0102)->SerialNumber());
  other.Put(0x0102, std::move(node));
  EXPECT_TRUE(sample->IsEquivalentTo(&other));
  other.Put(0x0103, Node({1}));
  EXPECT_FALSE(sample->IsEquivalentTo(&other));
  EXPECT_FALSE(sample->IsEquivalentTo(std::make_unique<GTTTableCache>().get()));
}

class GGlyphCacheFileTest : public model::test::ModelFileFixture {};

TEST_F(GGlyphCacheFileTest, AnEmptyCacheIsItsHeaderAnd256AbsentPages) {
  GGlyphCache cache;
  cache.SetSerialNumber(55);
  Bytes expected;
  PutOutermostFrame(expected, 869, 55);
  Put32(expected, 1);
  // Pages, then entries per page, as 16-bit values, followed by the 32-bit stored count, which is
  // 0 here and 1 for the sample.
  Put16(expected, 256);
  Put16(expected, 256);
  Put32(expected, 0);
  for (int i = 0; i < 256; ++i) Put32(expected, 0);
  EXPECT_EQ(Save(&cache), expected);
}

TEST_F(GGlyphCacheFileTest, StoresAPresentPageEntryByEntryWithItsNodes) {
  std::unique_ptr<GGlyphCache> cache(Sample());
  cache->Get(0x0102)->SetSerialNumber(66);
  Bytes expected;
  PutOutermostFrame(expected, 869, 55);
  Put32(expected, 1);
  Put16(expected, 256);
  Put16(expected, 256);
  Put32(expected, 1);
  Put32(expected, 0);  // page 0
  Put32(expected, 1);  // page 1
  for (int e = 0; e < 256; ++e) {
    // Each entry of a present page has its own flag, and a node follows only where the flag is 1.
    Put32(expected, e == 2 ? 1 : 0);
    if (e != 2) continue;
    Put16(expected, 870);  // the node: class id, its persistent part, version, data, image
    for (uint32_t word : {1u, 0u, 66u, 1u, 2u}) Put32(expected, word);
    expected.insert(expected.end(), {1, 2});
    Put32(expected, 1);
    expected.push_back(3);
  }
  for (int p = 2; p < 256; ++p) Put32(expected, 0);
  EXPECT_EQ(Save(cache.get()), expected);

  using Maker = std::function<MPersistentObject*()>;
  auto full = [] {
    auto* filled = Sample();
    // The last and first glyph indexes reach both ends of the page and entry ranges, with one node
    // lacking data and the other lacking an image.
    filled->Put(0xFFFF, Node({}, {9}));
    filled->Put(0x0000, Node({4}));
    return filled;
  };
  ExpectFileRoundTripsWithMatchingStoredSize(std::vector<Maker>{[] { return new GGlyphCache(); }, full,
                                                                [] { return Node({1}, {2}).release(); }});
  model::test::ExpectRoundTripsThroughBinaryAndTextStreams({full});
}

TEST_F(GGlyphCacheFileTest, RestoreUsesTheStoredCountsAndRefusesShapesBeyondTheCache) {
  std::unique_ptr<GGlyphCache> sample(Sample());
  const Bytes good = Save(sample.get());
  const size_t pageCountAt = 4 + 2 + 12 + 4;
  const size_t pagesAt = pageCountAt + 8;
  // Page flags 0 and 1 take 8 bytes, the absent entries 0 and 1 another 8, and the flag of entry 2
  // takes 4, so the node starts at 30 + 20 = 50.
  const size_t nodeAt = pagesAt + 8 + 2 * 4 + 4;

  // Two pages of three entries: glyph 0x0102 is read (as page 1, entry 2).
  Bytes small(good.begin(), good.begin() + nodeAt);
  // The node is 29 bytes: class id 2, five words 20, data 2, then the image's size and single byte
  // 5.
  const Bytes node(good.begin() + nodeAt, good.begin() + nodeAt + 2 + 20 + 2 + 5);
  small.insert(small.end(), node.begin(), node.end());
  // The counts are little-endian. With 2 pages of 3 entries, the input may end right after the
  // node, as no further flags are expected.
  small[pageCountAt] = 2;
  small[pageCountAt + 1] = 0;
  small[pageCountAt + 2] = 3;
  small[pageCountAt + 3] = 0;
  std::unique_ptr<GGlyphCache> restored(Restore<GGlyphCache>(small));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(DataOf(restored->Get(0x0102)), (Bytes{1, 2}));
  EXPECT_FALSE(restored->HasPage(0));

  Bytes tooManyPages = good;
  tooManyPages[pageCountAt + 1] = 1;
  tooManyPages[pageCountAt] = 1;  // 257
  Bytes tooManyEntries = good;
  tooManyEntries[pageCountAt + 3] = 1;
  tooManyEntries[pageCountAt + 2] = 1;
  Bytes backReference = good;  // the node's frame replaced by a reference to the cache itself
  backReference[nodeAt] = 0xFF;
  backReference[nodeAt + 1] = 0xFF;
  backReference[nodeAt + 2] = 1;
  Bytes wrongClass = good;
  // 872 is 0x0368, stored as 0x68 then 0x03, where a node's class id is 870.
  wrongClass[nodeAt] = 872 & 0xFF;
  wrongClass[nodeAt + 1] = 872 >> 8;
  // The last case loses its final 4 bytes, the flag of page 255, so the input ends one page early.
  for (const Bytes& bad : {tooManyPages, tooManyEntries, backReference, wrongClass, Bytes(good.begin(), good.end() - 4)}) {
    EXPECT_EQ(Restore<GGlyphCache>(bad), nullptr);
  }
}

}  // namespace
}  // namespace writerfonts::test
