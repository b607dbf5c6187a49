#include "ol/disk/OLDiskBTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include "DiskFileFixture.h"
#include "platform/files/CRuntimeFiles.h"
#include "ol/disk/OLFileSpaceManager.h"

namespace ol::test {
namespace {

constexpr int32_t kHeader = 284;  // the header is the first block of a new file
constexpr int32_t kOrder = 10;
constexpr int32_t kKeyLength = 16;

std::string KeyOf(int i) {
  char text[17];
  std::snprintf(text, sizeof text, "key%06d", i);
  return text;
}

// Reads nodes straight from the file bytes, in the documented layout.
struct RawNode {
  int32_t count;
  std::vector<int32_t> children;
  std::vector<std::string> keys;
};

class DiskBTreeTest : public DiskFileTest {
 protected:
  std::unique_ptr<OLFileSpaceManager> manager_;
  std::unique_ptr<OLDiskBTree> tree_;

  void Open(const char* mode = nullptr, bool binary = false) {
    tree_.reset();
    manager_ = std::make_unique<OLFileSpaceManager>(Path(), mode);
    tree_ = std::make_unique<OLDiskBTree>(*manager_, 10, false, kKeyLength, binary);
  }
  void Close() {
    tree_.reset();
    manager_.reset();
  }
  RawNode ReadRaw(int32_t offset) {
    EXPECT_TRUE(manager_->Flush());
    const auto bytes = Bytes();
    RawNode node{Int32At(static_cast<size_t>(offset)), {}, {}};
    for (int k = 0; k <= 2 * kOrder; ++k) node.children.push_back(Int32At(static_cast<size_t>(offset) + 4 + 4 * k));
    const size_t keys = static_cast<size_t>(offset) + 8 + 16 * kOrder;
    for (int k = 0; k < node.count; ++k) {
      const char* key = reinterpret_cast<const char*>(&bytes[keys + static_cast<size_t>(k) * kKeyLength]);
      node.keys.emplace_back(key, strnlen(key, kKeyLength));
    }
    return node;
  }
  // Every leaf at one depth, every node but the root holding M to 2M keys, keys in
  // order; answers the number of keys.
  int CheckShape(int32_t offset, int depth, int& leafDepth, bool isRoot) {
    const RawNode node = ReadRaw(offset);
    EXPECT_LE(node.count, 2 * kOrder);
    if (!isRoot) {
      EXPECT_GE(node.count, kOrder) << "node at " << offset;
    }
    for (int k = 1; k < node.count; ++k) EXPECT_LT(node.keys[k - 1], node.keys[k]);
    if (node.children[0] == -1) {
      if (leafDepth < 0) leafDepth = depth;
      EXPECT_EQ(depth, leafDepth);
      return node.count;
    }
    int keys = node.count;
    for (int k = 0; k <= node.count; ++k) keys += CheckShape(node.children[static_cast<size_t>(k)], depth + 1, leafDepth, false);
    return keys;
  }
  std::vector<std::pair<std::string, int32_t>> Walk() {
    std::vector<std::pair<std::string, int32_t>> seen;
    auto visit = [](const char* key, int32_t value, void* data) {
      static_cast<std::vector<std::pair<std::string, int32_t>>*>(data)->emplace_back(key, value);
    };
    EXPECT_TRUE(tree_->ForEach(visit, &seen));
    return seen;
  }
};

TEST_F(DiskBTreeTest, NewTreeOnNewFileWritesItsHeaderAsTheRootBlock) {
  manager_ = std::make_unique<OLFileSpaceManager>(Path());
  tree_ = std::make_unique<OLDiskBTree>(*manager_, 10, false, kKeyLength, false, -1, false, kOrder, 12);
  EXPECT_EQ(tree_->HeaderOffset(), kHeader);
  EXPECT_EQ(manager_->RootOffset(), kHeader);
  EXPECT_EQ(tree_->NodeSize(), 488);
  Close();
  EXPECT_EQ(Int32At(kHeader - 4), 44);
  const std::vector<int32_t> header{-1, -1, 512, 0, 16, 10, 10, -1, 0, 0};
  for (size_t w = 0; w < header.size(); ++w) EXPECT_EQ(Int32At(kHeader + 4 * w), header[w]) << "word " << w;
}

TEST_F(DiskBTreeTest, TwentyFirstKeySplitsTheRootAroundTheEleventhKey) {
  Open();
  for (int i = 0; i < 21; ++i) ASSERT_EQ(tree_->InsertKey(KeyOf(i), i), 1);
  EXPECT_EQ(tree_->LevelCount(), 2);
  const RawNode root = ReadRaw(tree_->RootOffset());
  ASSERT_EQ(root.count, 1);
  EXPECT_EQ(root.keys[0], KeyOf(10));
  EXPECT_EQ(ReadRaw(root.children[0]).count, 10);
  EXPECT_EQ(ReadRaw(root.children[1]).count, 10);
  EXPECT_EQ(ReadRaw(root.children[1]).keys[0], KeyOf(11));
  EXPECT_EQ(Int32At(kHeader + 12), 21);
}

TEST_F(DiskBTreeTest, InsertingAPresentKeyAnswersZeroAndLeavesTheFileAlone) {
  Open();
  for (int i = 0; i < 30; ++i) EXPECT_EQ(tree_->InsertKey(KeyOf(i), i), 1);
  EXPECT_TRUE(manager_->Flush());
  const auto before = Bytes();
  EXPECT_EQ(tree_->InsertKey(KeyOf(7), 99), 0);
  EXPECT_TRUE(manager_->Flush());
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(tree_->KeyCount(), 30);
}

TEST_F(DiskBTreeTest, SixteenCharacterStringKeyIsStoredWithoutNulAndFound) {
  Open();
  const std::string key = "ABCDEFGHIJKLMNOP";
  ASSERT_EQ(tree_->InsertKey(key + "QRS", 5), 1);  // cut at the key length
  std::string found;
  int32_t value = 0;
  EXPECT_EQ(tree_->LookUpKey(key, found, value), 1);
  EXPECT_EQ(found, key);
  EXPECT_EQ(value, 5);
  const RawNode root = ReadRaw(tree_->RootOffset());
  EXPECT_EQ(root.keys[0], key);
  EXPECT_EQ(tree_->LookUpKey("ABC", found, value), 0);
  EXPECT_EQ(value, -1);
}

TEST_F(DiskBTreeTest, BinaryKeysCompareEveryByteStringKeysStopAtNul) {
  const std::string a("a\0b", 3);
  const std::string b("a\0c", 3);
  for (bool binary : {true, false}) {
    SCOPED_TRACE(binary);
    plat::remove(Path());
    Open(nullptr, binary);
    EXPECT_EQ(tree_->InsertKey(a, 1), 1);
    EXPECT_EQ(tree_->InsertKey(b, 2), binary ? 1 : 0);
    std::string found;
    int32_t value = 0;
    ASSERT_EQ(tree_->LookUpKey(b, found, value), 1);
    EXPECT_EQ(value, binary ? 2 : 1);
    EXPECT_EQ(found.size(), binary ? 16u : 1u);
    Close();
    EXPECT_EQ(Int32At(kHeader + 36), binary ? 1 : 0);
  }
}

TEST_F(DiskBTreeTest, LeafBorrowsFromARicherSiblingAndMergesWithAMinimalOne) {
  Open();
  for (int i = 0; i < 22; ++i) EXPECT_EQ(tree_->InsertKey(KeyOf(i), i), 1);
  std::string found;
  int32_t value = 0;
  // Left leaf 0..9, root 10, right leaf 11..21: removing from the left borrows.
  ASSERT_EQ(tree_->RemoveKey(KeyOf(0), found, value), 1);
  EXPECT_EQ(found, KeyOf(0));
  RawNode root = ReadRaw(tree_->RootOffset());
  ASSERT_EQ(root.count, 1);
  EXPECT_EQ(root.keys[0], KeyOf(11));
  EXPECT_EQ(ReadRaw(root.children[0]).count, 10);
  EXPECT_EQ(ReadRaw(root.children[0]).keys.back(), KeyOf(10));
  EXPECT_EQ(ReadRaw(root.children[1]).count, 10);
  // Both leaves now hold 10: the next removal merges them into a single root leaf.
  const int32_t end = manager_->EndOfData();
  ASSERT_EQ(tree_->RemoveKey(KeyOf(5), found, value), 1);
  EXPECT_EQ(tree_->LevelCount(), 1);
  root = ReadRaw(tree_->RootOffset());
  EXPECT_EQ(root.count, 20);
  EXPECT_EQ(root.children[0], -1);
  EXPECT_LT(manager_->EndOfData(), end);  // the right leaf was last and went back
  EXPECT_EQ(tree_->KeyCount(), 20);
}

TEST_F(DiskBTreeTest, RemovingTheLastKeyEmptiesTheTree) {
  Open();
  EXPECT_TRUE(tree_->InsertKey("only", 1));
  std::string found;
  int32_t value = 0;
  ASSERT_EQ(tree_->RemoveKey("only", found, value), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(tree_->LevelCount(), 0);
  EXPECT_EQ(tree_->RemoveKey("only", found, value), 0);
  EXPECT_EQ(value, -1);
  Close();
  EXPECT_EQ(Int32At(kHeader), -1);
  EXPECT_EQ(Int32At(kHeader + 12), 0);
}

TEST_F(DiskBTreeTest, RandomWorkAgreesWithAStandardMapAndKeepsTheShape) {
  Open();
  std::map<std::string, int32_t> expected;
  std::mt19937 random(410);
  std::uniform_int_distribution<int> keys(0, 399);
  std::uniform_int_distribution<int> action(0, 9);
  for (int step = 0; step < 3000; ++step) {
    const std::string key = KeyOf(keys(random));
    std::string found;
    int32_t value = 0;
    switch (action(random)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4: {
        const bool absent = !expected.contains(key);
        ASSERT_EQ(tree_->InsertKey(key, step), absent ? 1 : 0) << step;
        if (absent) expected[key] = step;
        break;
      }
      case 5:
      case 6:
      case 7: {
        const auto it = expected.find(key);
        ASSERT_EQ(tree_->RemoveKey(key, found, value), it != expected.end() ? 1 : 0) << step;
        if (it != expected.end()) {
          EXPECT_EQ(value, it->second);
          EXPECT_EQ(found, key);
          expected.erase(it);
        }
        break;
      }
      case 8: {
        int32_t old = 0;
        const auto it = expected.find(key);
        ASSERT_EQ(tree_->ReplaceValue(key, -step, old), it != expected.end() ? 1 : 0);
        if (it != expected.end()) {
          EXPECT_EQ(old, it->second);
          it->second = -step;
        }
        break;
      }
      default: {
        const auto it = expected.find(key);
        ASSERT_EQ(tree_->LookUpKey(key, found, value), it != expected.end() ? 1 : 0);
        EXPECT_EQ(value, it != expected.end() ? it->second : -1);
      }
    }
    if (step % 500 == 499) {
      ASSERT_FALSE(tree_->HadError()) << manager_->ErrorText();
      const std::vector<std::pair<std::string, int32_t>> want(expected.begin(), expected.end());
      EXPECT_EQ(Walk(), want);
      EXPECT_EQ(tree_->KeyCount(), static_cast<int32_t>(expected.size()));
      if (tree_->RootOffset() != -1) {
        int leafDepth = -1;
        EXPECT_EQ(CheckShape(tree_->RootOffset(), 1, leafDepth, true), static_cast<int>(expected.size()));
        EXPECT_EQ(leafDepth, tree_->LevelCount());
      }
    }
  }
  // Everything removed: every node block went back to the file's free space.
  for (const auto& [key, value] : std::map<std::string, int32_t>(expected)) {
    std::string found;
    int32_t removed = 0;
    ASSERT_EQ(tree_->RemoveKey(key, found, removed), 1);
  }
  EXPECT_EQ(tree_->RootOffset(), -1);
  EXPECT_FALSE(manager_->HadError());
}

TEST_F(DiskBTreeTest, ReopenedFileKeepsKeysAndCountIncludingUpdateMode) {
  Open();
  for (int i = 0; i < 150; ++i) EXPECT_EQ(tree_->InsertKey(KeyOf(i), i), 1);
  Close();
  Open();  // an existing file opens "rb+"
  ASSERT_STREQ(manager_->File().AccessMode(), "rb+");
  EXPECT_EQ(tree_->KeyCount(), 150);
  std::string found;
  int32_t value = 0;
  for (int i = 0; i < 40; ++i) ASSERT_EQ(tree_->RemoveKey(KeyOf(i), found, value), 1);
  Close();
  EXPECT_EQ(Int32At(kHeader + 12), 110);
  Open("rb");
  EXPECT_EQ(tree_->KeyCount(), 110);
  EXPECT_EQ(tree_->LookUpKey(KeyOf(100), found, value), 1);
  EXPECT_EQ(value, 100);
  EXPECT_EQ(Walk().size(), 110u);
}

TEST_F(DiskBTreeTest, ReadOnlyFileIsNotWrittenOnClose) {
  Open();
  EXPECT_TRUE(tree_->InsertKey("a", 1));
  Close();
  const auto before = Bytes();
  Open("rb");
  EXPECT_EQ(tree_->InsertKey("b", 2), 0);
  EXPECT_TRUE(tree_->HadError());
  Close();
  EXPECT_EQ(Bytes(), before);
}

TEST_F(DiskBTreeTest, OldFormKeepsOnlyTheRootOffsetAndCountsItsKeys) {
  manager_ = std::make_unique<OLFileSpaceManager>(Path());
  tree_ = std::make_unique<OLDiskBTree>(*manager_, 10, false, kKeyLength, false, -1, true);
  EXPECT_TRUE(tree_->IsOldForm());
  for (int i = 0; i < 25; ++i) EXPECT_EQ(tree_->InsertKey(KeyOf(i), i), 1);
  Close();
  EXPECT_EQ(Int32At(280), 8);  // a 4-byte root block
  manager_ = std::make_unique<OLFileSpaceManager>(Path());
  tree_ = std::make_unique<OLDiskBTree>(*manager_, 10, false, kKeyLength, false);
  EXPECT_TRUE(tree_->IsOldForm());
  EXPECT_EQ(tree_->KeyCount(), 25);
  EXPECT_EQ(tree_->LevelCount(), 2);
  ASSERT_TRUE(tree_->DeleteAllNodes());
  Close();
  EXPECT_EQ(Int32At(284), -1);
}

TEST_F(DiskBTreeTest, HeaderOfAnotherVersionIsReadInTheOldForm) {
  Open();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tree_->InsertKey(KeyOf(i), i), 1);
  Close();
  PutInt32At(kHeader + 8, 511);
  Open();
  EXPECT_TRUE(tree_->IsOldForm());
  EXPECT_EQ(tree_->KeyCount(), 5);
}

TEST_F(DiskBTreeTest, DeleteAllNodesFreesEveryNodeBlock) {
  Open();
  for (int i = 0; i < 300; ++i) EXPECT_EQ(tree_->InsertKey(KeyOf(i), i), 1);
  const int32_t end = manager_->EndOfData();
  ASSERT_TRUE(tree_->DeleteAllNodes());
  EXPECT_EQ(tree_->KeyCount(), 0);
  EXPECT_EQ(tree_->LevelCount(), 0);
  // The same tree built again fits in the freed blocks.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(tree_->InsertKey(KeyOf(i), i), 1);
  EXPECT_LE(manager_->EndOfData(), end);
  EXPECT_FALSE(manager_->HadError());
}

TEST_F(DiskBTreeTest, InstalledComparerAndCacheSizeAreReplaceable) {
  Open();
  auto caseless = [](const char* a, const char* b, size_t n) { return strncasecmp(a, b, n); };
  EXPECT_NE(tree_->SetKeyComparer(caseless), nullptr);
  EXPECT_TRUE(tree_->InsertKey("Alpha", 1));
  std::string found;
  int32_t value = 0;
  EXPECT_EQ(tree_->LookUpKey("ALPHA", found, value), 1);
  EXPECT_EQ(found, "Alpha");
  EXPECT_EQ(tree_->SetCacheSize(1), 10u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(tree_->InsertKey(KeyOf(i), i), 1);
  EXPECT_EQ(tree_->SetCacheSize(3), 1u);
  EXPECT_EQ(tree_->LookUpKey(KeyOf(42), found, value), 1);
  EXPECT_EQ(value, 42);
}

// A whole walk lets later look-ups answer from memory; every change after it, and a new
// comparer, must show in the next look-up.
TEST_F(DiskBTreeTest, LookUpsAfterAWalkSeeEveryLaterChange) {
  Open();
  for (int i = 0; i < 150; ++i) ASSERT_EQ(tree_->InsertKey(KeyOf(i), i), 1);
  auto caseless = [](const char* a, const char* b, size_t n) { return strncasecmp(a, b, n); };
  int32_t old = 0;
  std::string found;
  struct Change {
    const char* name;
    std::function<bool()> apply;
    std::string key;
    int32_t before;  // the value found before the change, -1 for none
    int32_t after;
  };
  const Change changes[] = {
      {"replace", [&] { return tree_->ReplaceValue(KeyOf(10), 999, old) == 1; }, KeyOf(10), 10, 999},
      {"remove", [&] { return tree_->RemoveKey(KeyOf(20), found, old) == 1; }, KeyOf(20), 20, -1},
      {"insert", [&] { return tree_->InsertKey(KeyOf(500), 777) == 1; }, KeyOf(500), -1, 777},
      {"comparer", [&] { return tree_->SetKeyComparer(caseless) != nullptr; }, "KEY000030", -1, 30},
      {"delete all", [&] { return tree_->DeleteAllNodes(); }, KeyOf(40), 40, -1},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    ASSERT_TRUE(tree_->KeysInOrder());
    int32_t value = 0;
    EXPECT_EQ(tree_->LookUpKey(change.key, found, value), change.before >= 0 ? 1 : 0);
    EXPECT_EQ(value, change.before);
    ASSERT_TRUE(change.apply());
    EXPECT_EQ(tree_->LookUpKey(change.key, found, value), change.after >= 0 ? 1 : 0);
    EXPECT_EQ(value, change.after);
  }
  EXPECT_FALSE(manager_->HadError());
}

// The walked keys are handed out as a walk of the nodes finds them, a key that fills
// its field included, and only until a change lets them go.
TEST_F(DiskBTreeTest, WalkedKeysAreHandedOutAsTheNodesHoldThemUntilAChange) {
  Open();
  for (int i = 0; i < 150; ++i) ASSERT_EQ(tree_->InsertKey(KeyOf(i), i), 1);
  ASSERT_EQ(tree_->InsertKey("sixteen-byte-key", 16), 1);
  std::vector<std::pair<std::string, int32_t>> walked;
  auto visit = [](const char* key, int32_t value, void* data) {
    static_cast<std::vector<std::pair<std::string, int32_t>>*>(data)->emplace_back(
        std::string(key, strnlen(key, kKeyLength)), value);
  };
  EXPECT_FALSE(tree_->ForEachWalkedKey(visit, &walked));
  EXPECT_TRUE(walked.empty());
  ASSERT_TRUE(tree_->KeysInOrder());
  EXPECT_TRUE(tree_->ForEachWalkedKey(visit, &walked));
  EXPECT_EQ(walked, Walk());
  ASSERT_EQ(tree_->InsertKey(KeyOf(500), 500), 1);
  walked.clear();
  EXPECT_FALSE(tree_->ForEachWalkedKey(visit, &walked));
  EXPECT_TRUE(walked.empty());
}

// Keys in the orders a spool and other callers insert them: each leaves the file an
// insertion straight into the leaf of the one before writes, or a descent from the root.
struct InsertionOrder {
  const char* name;
  std::vector<std::string> keys;
};

std::vector<InsertionOrder> InsertionOrders() {
  std::vector<std::string> ascending;
  for (int i = 0; i < 300; ++i) ascending.push_back(KeyOf(i));
  std::vector<std::string> serials;  // lowercase hex without padding: "ff" sorts after "100"
  for (int i = 200; i < 1400; ++i) {
    char text[9];
    std::snprintf(text, sizeof text, "%x", i);
    serials.emplace_back(text);
  }
  std::vector<std::string> twoRuns;  // two ascending runs taking turns
  for (int i = 0; i < 150; ++i) {
    twoRuns.push_back(KeyOf(i));
    twoRuns.push_back(KeyOf(500 + i));
  }
  std::vector<std::string> blocksDownward;  // blocks of eight keys, each from its top key down
  for (int block = 0; block < 40; ++block) {
    for (int i = 7; i >= 0; --i) blocksDownward.push_back(KeyOf(8 * block + i));
  }
  // Spaced keys, then dense ascending runs inside a few of their gaps: the leaf taking a
  // run splits again and again while its parent fills, so that parents split with the
  // run's leaf at several of their places, the first child of the new right half among them.
  std::vector<std::string> runsInGaps;
  for (int i = 0; i < 120; ++i) runsInGaps.push_back(KeyOf(1000 * i));
  for (const int gap : {0, 23, 61}) {
    for (int i = 1; i < 160; ++i) runsInGaps.push_back(KeyOf(1000 * gap + i));
  }
  std::vector<std::string> randomWithRepeats;
  std::mt19937 random(71);
  std::uniform_int_distribution<int> pick(0, 250);
  for (int i = 0; i < 400; ++i) randomWithRepeats.push_back(KeyOf(pick(random)));
  return {{"ascending", ascending},
          {"descending", {ascending.rbegin(), ascending.rend()}},
          {"hex serials", serials},
          {"two runs", twoRuns},
          {"runs in gaps", runsInGaps},
          {"blocks downward", blocksDownward},
          {"random with repeats", randomWithRepeats}};
}

TEST_F(DiskBTreeTest, InsertionsAfterTheLastOneWriteWhatDescentsFromTheRootWrite) {
  // A comparer installed again lets the tree forget where the last insertion went.
  auto insertAll = [this](const std::vector<std::string>& keys, bool descend) {
    WriteFile({});
    Open();
    std::vector<int> answers;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (descend) tree_->SetKeyComparer(nullptr);
      answers.push_back(tree_->InsertKey(keys[i], static_cast<int32_t>(i)));
    }
    EXPECT_FALSE(manager_->HadError());
    Close();
    return std::make_pair(answers, Bytes());
  };
  for (const InsertionOrder& order : InsertionOrders()) {
    SCOPED_TRACE(order.name);
    EXPECT_EQ(insertAll(order.keys, false), insertAll(order.keys, true));
  }
}

// Insertions grouped in one change write the leaf they share once, as the group ends;
// a look-up after every third key finds the keys not yet written. At every group's end the file
// holds what a descent from the root for each key in its own change leaves.
TEST_F(DiskBTreeTest, GroupedInsertionsLeaveTheFileOfSingleOnesAtEveryGroupEnd) {
  auto imageAfterEach = [this](const std::vector<std::string>& keys) {
    WriteFile({});
    Open();
    std::vector<std::vector<uint8_t>> images;
    for (size_t i = 0; i < keys.size(); ++i) {
      tree_->SetKeyComparer(nullptr);
      static_cast<void>(tree_->InsertKey(keys[i], static_cast<int32_t>(i)));
      images.push_back(Bytes());
    }
    Close();
    return images;
  };
  for (const InsertionOrder& order : InsertionOrders()) {
    const std::vector<std::vector<uint8_t>> single = imageAfterEach(order.keys);
    for (const size_t groupSize : {size_t{7}, size_t{50}, order.keys.size()}) {
      SCOPED_TRACE(std::string(order.name) + ", groups of " + std::to_string(groupSize));
      WriteFile({});
      Open();
      std::map<std::string, int32_t> stored;
      for (size_t first = 0; first < order.keys.size(); first += groupSize) {
        const size_t end = std::min(first + groupSize, order.keys.size());
        manager_->BeginChange();
        for (size_t i = first; i < end; ++i) {
          const std::string& key = order.keys[i];
          ASSERT_EQ(tree_->InsertKey(key, static_cast<int32_t>(i)), stored.contains(key) ? 0 : 1);
          stored.emplace(key, static_cast<int32_t>(i));
          if (i % 3 != 2) continue;
          std::string found;
          int32_t value = -1;
          ASSERT_EQ(tree_->LookUpKey(key, found, value), 1);
          EXPECT_EQ(value, stored[key]);
        }
        ASSERT_TRUE(manager_->EndChange());
        ASSERT_EQ(Bytes(), single[end - 1]) << "after key " << end - 1;
      }
      Close();
    }
  }
}

TEST_F(DiskBTreeTest, LookUpsAfterAWalkInAnyOrderFindWhatTheNodesHold) {
  Open();
  std::map<std::string, int32_t> stored;
  for (int i = 0; i < 400; i += 2) {
    ASSERT_EQ(tree_->InsertKey(KeyOf(i), i), 1);
    stored[KeyOf(i)] = i;
  }
  std::vector<int> ascending;
  for (int i = -1; i < 402; ++i) ascending.push_back(i);  // absent keys between and around
  std::vector<int> shuffled = ascending;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(71));
  const std::pair<const char*, std::vector<int>> orders[] = {
      {"ascending", ascending}, {"descending", {ascending.rbegin(), ascending.rend()}}, {"shuffled", shuffled}};
  // A change after the walk (one that keeps every value) sends look-ups down from the root.
  for (const bool walked : {true, false}) {
    for (const auto& [name, order] : orders) {
      SCOPED_TRACE(std::string(name) + (walked ? " after a walk" : " from the root"));
      int32_t old = 0;
      ASSERT_TRUE(walked ? tree_->KeysInOrder() : tree_->ReplaceValue(KeyOf(0), 0, old) == 1);
      for (int i : order) {
        std::string found;
        int32_t value = 0;
        int32_t valueAlone = 0;
        const bool present = stored.contains(KeyOf(i));
        ASSERT_EQ(tree_->LookUpKey(KeyOf(i), found, value), present ? 1 : 0) << KeyOf(i);
        EXPECT_EQ(value, present ? i : -1);
        if (present) {
          EXPECT_EQ(found, KeyOf(i));
        }
        EXPECT_EQ(tree_->LookUpKey(KeyOf(i), valueAlone), present ? 1 : 0) << KeyOf(i);
        EXPECT_EQ(valueAlone, value);
      }
    }
  }
}

// Removals, replacements, walks and look-ups inside a change in which insertions left a
// leaf and a parent that the file does not hold yet see every key, and leave the file as
// the same operations each in its own change do.
TEST_F(DiskBTreeTest, MixedOperationsInOneChangeLeaveTheFileOfSeparateChanges) {
  std::vector<std::string> keys;  // hex serials: runs of sixteen keys land inside earlier leaves
  for (int i = 200; i < 900; ++i) {
    char text[9];
    std::snprintf(text, sizeof text, "%x", i);
    keys.emplace_back(text);
  }
  // Group size 0: no change around the operations.
  auto run = [&](size_t groupSize) {
    WriteFile({});
    Open();
    std::vector<int32_t> answers;
    std::string found;
    int32_t value = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (groupSize > 0 && i % groupSize == 0) manager_->BeginChange();
      answers.push_back(tree_->InsertKey(keys[i], static_cast<int32_t>(i)));
      if (i % 5 == 4) {
        answers.push_back(tree_->RemoveKey(keys[i - 2], found, value));
        answers.push_back(value);
      }
      if (i % 7 == 6) {
        answers.push_back(tree_->ReplaceValue(keys[i - 3], -1 - static_cast<int32_t>(i), value));
        answers.push_back(value);
      }
      if (i % 50 == 49) answers.push_back(tree_->KeysInOrder());
      if (i % 3 == 2) {
        answers.push_back(tree_->LookUpKey(keys[i / 2], value));
        answers.push_back(value);
      }
      if (groupSize > 0 && (i % groupSize == groupSize - 1 || i + 1 == keys.size())) {
        EXPECT_TRUE(manager_->EndChange());
      }
    }
    EXPECT_FALSE(manager_->HadError()) << manager_->ErrorText();
    Close();
    return std::make_pair(answers, Bytes());
  };
  const auto separate = run(0);
  for (const size_t groupSize : {size_t{13}, size_t{100}, keys.size()}) {
    SCOPED_TRACE("groups of " + std::to_string(groupSize));
    EXPECT_EQ(run(groupSize), separate);
  }
}

// A comparer installed later may order the stored keys otherwise: a walk finds them out
// of order whether it meets the nodes in memory or reads them from the file.
TEST_F(DiskBTreeTest, KeysInOrderFailsWhenANewComparerOrdersTheStoredKeysOtherwise) {
  auto caseless = [](const char* a, const char* b, size_t n) { return strncasecmp(a, b, n); };
  struct Case {
    const char* name;
    int keys;
    bool reopen;
  };
  const Case cases[] = {
      {"root leaf in memory", 2, false}, {"nodes in memory", 60, false}, {"nodes from the file", 60, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile({});
    Open();
    // Byte by byte every "B" key sorts before every "a" key; without case, after.
    for (int i = 0; i < c.keys; ++i) ASSERT_EQ(tree_->InsertKey((i % 2 == 0 ? "B" : "a") + KeyOf(i), i), 1);
    if (c.reopen) Open();
    ASSERT_TRUE(tree_->KeysInOrder());
    tree_->SetKeyComparer(caseless);
    EXPECT_FALSE(tree_->KeysInOrder());
    EXPECT_TRUE(tree_->HadError());
    Close();
  }
}

// A damaged tree fails its operation with the error set and never crashes or spins.
struct TreeDamage {
  const char* name;
  std::function<void(DiskBTreeTest&, const RawNode& root, int32_t rootOffset)> damage;
};

class DamagedTreeTest : public DiskBTreeTest, public ::testing::WithParamInterface<TreeDamage> {
 public:
  using DiskBTreeTest::ReadRaw;
};

TEST_P(DamagedTreeTest, FailsCleanly) {
  Open();
  for (int i = 0; i < 60; ++i) EXPECT_EQ(tree_->InsertKey(KeyOf(i), i), 1);
  const int32_t rootOffset = tree_->RootOffset();
  const RawNode root = ReadRaw(rootOffset);
  Close();
  GetParam().damage(*this, root, rootOffset);
  const auto before = Bytes();
  Open("rb");
  std::string found;
  int32_t value = 0;
  int32_t old = 0;
  // Some damage leaves a path intact: what these answer varies, HadError below does not.
  static_cast<void>(tree_->LookUpKey(KeyOf(59), found, value));
  static_cast<void>(tree_->LookUpKey(KeyOf(0), found, value));
  static_cast<void>(tree_->ForEach([](const char*, int32_t, void*) {}, nullptr));
  tree_->KeyCount();
  tree_->LevelCount();
  static_cast<void>(tree_->ReplaceValue(KeyOf(30), 1, old));
  EXPECT_TRUE(tree_->HadError());
  EXPECT_EQ(tree_->InsertKey("new", 1), 0);
  EXPECT_EQ(tree_->RemoveKey(KeyOf(1), found, value), 0);
  Close();
  EXPECT_EQ(Bytes(), before);
}

// A leaf whose keys are out of order, or repeated, is damage: a search in it fails with
// the error set (it would otherwise miss keys the leaf holds), and an insertion there
// changes nothing.
TEST_F(DiskBTreeTest, LeafWithKeysOutOfOrderOrRepeatedIsDamage) {
  struct Case {
    const char* name;
    std::vector<uint8_t> firstKey;
  };
  // No first key given: the leaf's second key is written over its first.
  const Case cases[] = {{"OutOfOrder", {'z', 'z', 0}}, {"Repeated", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    for (int i = 0; i < 60; ++i) ASSERT_EQ(tree_->InsertKey(KeyOf(i), i), 1);
    const int32_t leafOffset = ReadRaw(tree_->RootOffset()).children[1];
    const RawNode leaf = ReadRaw(leafOffset);
    Close();
    const size_t keys = static_cast<size_t>(leafOffset) + 8 + 16 * kOrder;
    std::vector<uint8_t> firstKey = c.firstKey;
    if (firstKey.empty()) firstKey.assign(leaf.keys[1].begin(), leaf.keys[1].end());
    firstKey.resize(kKeyLength, 0);
    PutBytes(keys, firstKey);
    const auto before = Bytes();
    Open();
    std::string found;
    int32_t value = 0;
    EXPECT_EQ(tree_->LookUpKey(leaf.keys[1], found, value), 0);
    EXPECT_TRUE(tree_->HadError());
    EXPECT_EQ(tree_->InsertKey(leaf.keys[0], 1), 0);
    Close();
    EXPECT_EQ(Bytes(), before);
    WriteFile({});
  }
}

auto PutAt(int32_t delta, int32_t value) {
  return [=](DiskBTreeTest& t, const RawNode&, int32_t) { t.PutInt32At(static_cast<size_t>(kHeader + delta), value); };
}

const TreeDamage kTreeDamages[] = {
    {"KeyLengthZero", PutAt(16, 0)},
    {"OrderZero", PutAt(20, 0)},
    {"MinimumFillAboveOrder", PutAt(24, 11)},
    {"NegativeKeyCount", PutAt(12, -5)},
    {"RootOutsideData", PutAt(0, 1 << 30)},
    {"RootInsideFreeList", PutAt(0, 100)},
    {"RootNotANodeBlock", PutAt(0, kHeader)},
    {"NodeKeyCountTooLarge",
     [](DiskBTreeTest& t, const RawNode& root, int32_t) { t.PutInt32At(static_cast<size_t>(root.children[1]), 21); }},
    {"NodeKeyCountNegative",
     [](DiskBTreeTest& t, const RawNode& root, int32_t) { t.PutInt32At(static_cast<size_t>(root.children[2]), -1); }},
    {"ChildOutsideData",
     [](DiskBTreeTest& t, const RawNode&, int32_t rootOffset) {
       t.PutInt32At(static_cast<size_t>(rootOffset) + 8, 999999);
     }},
    {"ChildPointsBackAtRoot",
     [](DiskBTreeTest& t, const RawNode& root, int32_t rootOffset) {
       // A leaf that claims the root as its child makes a cycle.
       t.PutInt32At(static_cast<size_t>(root.children[0]) + 4, rootOffset);
     }},
    {"LeafAndInnerChildrenMixed",
     [](DiskBTreeTest& t, const RawNode&, int32_t rootOffset) {
       t.PutInt32At(static_cast<size_t>(rootOffset) + 8, -1);
     }},
    {"NodeBlockLengthWrong",
     [](DiskBTreeTest& t, const RawNode& root, int32_t) { t.PutInt32At(static_cast<size_t>(root.children[2]) - 4, 44); }},
};

INSTANTIATE_TEST_SUITE_P(DiskBTree, DamagedTreeTest, ::testing::ValuesIn(kTreeDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ol::test
