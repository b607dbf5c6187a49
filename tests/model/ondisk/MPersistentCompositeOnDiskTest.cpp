#include "model/ondisk/MPersistentCompositeOnDisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/TestLeaf.h"
#include "model/records/GRecord.h"
#include "model/records/GRecordComposite.h"
#include "model/core/MCountedRef.h"
#include "model/ondisk/MPersistentCompositeOnDiskImp.h"
#include "model/ondisk/MPersistentCompositeOnDiskIterator.h"
#include "model/core/MPersistentComposite.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/disk/OLDiskBTree.h"
#include "ol/disk/OLFileSpaceManager.h"
#include "ol/streams/OLMemoryStreamBuf.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLTextInStream.h"
#include "ol/streams/OLTextOutStream.h"
#include "support/SandboxFileTest.h"
#include "support/TestClassIds.h"

namespace model::test {
namespace {

using Bytes = std::vector<uint8_t>;

// A leaf whose stored size claims 8 bytes fewer than its save writes.
class UnderCountedLeaf : public TestLeaf {
 public:
  static constexpr uint16_t kClassId = 0x7F0A;
  static_assert(plat::test::IsTestClassId(kClassId));
  using TestLeaf::TestLeaf;
  UnderCountedLeaf* CreateSameKind() const override { return new UnderCountedLeaf(); }
  UnderCountedLeaf* CreateCopy() const override { return new UnderCountedLeaf(*this); }
  uint16_t ClassId() const override { return kClassId; }
  uint32_t StoredSize() const override { return TestLeaf::StoredSize() - 8; }
};

const OLClassRegistration underCountedRegistration(&OLClassRegistration::Create<UnderCountedLeaf>,
                                                   UnderCountedLeaf::kClassId, "UnderCountedLeaf");

void PutInt32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Where the serial number of the index's record of the leaf with this id lies in the
// block [from, to): a record ends with the class id, the serial number and the id.
size_t SerialNumberOfLeafRecord(const Bytes& bytes, size_t from, size_t to, uint32_t id) {
  for (size_t at = from; at + 10 <= to; ++at) {
    const bool leafClass = bytes[at] == (TestLeaf::kClassId & 0xFF) && bytes[at + 1] == TestLeaf::kClassId >> 8;
    uint32_t storedId = 0;
    for (int i = 3; i >= 0; --i) storedId = storedId << 8 | bytes[at + 6 + i];
    if (leafClass && storedId == id) return at + 2;
  }
  ADD_FAILURE() << "no record of leaf " << id;
  return from;
}

uint16_t ValueOf(const MCountedRef& object) {
  auto* leaf = dynamic_cast<TestLeaf*>(object.Get());
  return leaf != nullptr ? leaf->Value() : 0xFFFF;
}

class OnDiskCompositeTest : public plat::test::SandboxFileTest {
 protected:
  std::unique_ptr<MPersistentCompositeOnDisk> Open(const std::string& path, int32_t removeFile = 0) {
    return std::make_unique<MPersistentCompositeOnDisk>(OLWString(path.c_str(), OLWString::ascii), removeFile, 0);
  }
  std::unique_ptr<MPersistentCompositeOnDisk> Open() { return Open(path_); }

  static void Store(MPersistentCompositeOnDisk& composite, MPersistentObject* object) {
    composite.StoreObject(MCountedRef(object));
  }

  // The values of the stored leaves in the iterator's order.
  static std::vector<uint16_t> Values(MPersistentCompositeOnDisk& composite) {
    std::vector<uint16_t> values;
    std::unique_ptr<MCountedPtrIterator> iterator(composite.NewIterator());
    auto* onDisk = dynamic_cast<MPersistentCompositeOnDiskIterator*>(iterator.get());
    if (onDisk == nullptr) return values;
    while (onDisk->Advance()) {
      MCountedRef current;
      values.push_back(ValueOf(onDisk->CurrentCounted(current)));
    }
    return values;
  }

  // The file's keys through a B-tree of its own.
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    OLFileSpaceManager manager(path_.c_str(), "rb");
    OLDiskBTree tree(manager, 10, false, 16, false);
    EXPECT_TRUE(tree.ForEach(
        [](const char* key, int32_t, void* data) {
          static_cast<std::vector<std::string>*>(data)->push_back(std::string(key, strnlen(key, 16)));
        },
        &keys));
    return keys;
  }

  // Every key of the file names a block of its own: no two blocks overlap.
  void ExpectDisjointBlocks(size_t keyCount) {
    std::vector<int32_t> offsets;
    OLFileSpaceManager manager(path_.c_str(), "rb");
    OLDiskBTree tree(manager, 10, false, 16, false);
    EXPECT_TRUE(tree.ForEach(
        [](const char*, int32_t offset, void* data) { static_cast<std::vector<int32_t>*>(data)->push_back(offset); },
        &offsets));
    EXPECT_EQ(offsets.size(), keyCount);
    std::sort(offsets.begin(), offsets.end());
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
      int32_t length = 0;
      ASSERT_TRUE(manager.ReadInt32At(offsets[i] - 4, length));
      EXPECT_LE(offsets[i] - 4 + length, offsets[i + 1] - 4) << "block at " << offsets[i];
    }
  }
};

TEST_F(OnDiskCompositeTest, RecordKeyIsSerialNumberInLowercaseHexWithoutLeadingZeros) {
  const struct {
    int32_t serial;
    const char* key;
  } cases[] = {{0x1a2b, "1a2b"}, {255, "ff"}, {4096, "1000"}, {1, "1"}, {-1, "ffffffff"}};
  for (const auto& c : cases) {
    TestLeaf leaf(0, 0);
    leaf.SetSerialNumber(c.serial);
    EXPECT_STREQ(GRecord(leaf).Key().Data(), c.key) << c.serial;
  }
}

TEST_F(OnDiskCompositeTest, StoredObjectsSurviveReopeningInStoringOrder) {
  int32_t compositeSerial = 0;
  {
    auto composite = Open();
    EXPECT_EQ(composite->HasError(), 0);
    for (uint16_t value = 1; value <= 50; ++value) Store(*composite, new TestLeaf(100 + value, value));
    auto* tree = new MPersistentComposite(7);
    for (uint16_t value = 0; value < 3; ++value) tree->Add(new TestLeaf(200 + value, 1000 + value));
    compositeSerial = tree->SerialNumber();
    Store(*composite, tree);
    EXPECT_EQ(composite->Count(), 53);
  }
  auto keys = Keys();
  EXPECT_EQ(keys.size(), 55u);  // 50 leaves, a shell, three children, the index
  EXPECT_NE(std::find(keys.begin(), keys.end(), "IndexOfRecords"), keys.end());

  auto composite = Open();
  EXPECT_EQ(composite->HasError(), 0);
  EXPECT_EQ(composite->Count(), 53);
  std::vector<uint16_t> expected;
  for (uint16_t value = 1; value <= 50; ++value) expected.push_back(value);
  expected.push_back(0xFFFF);  // the stored composite
  EXPECT_EQ(Values(*composite), expected);

  MCountedRef found;
  EXPECT_EQ(ValueOf(composite->FindCountedById(found, 125)), 25);
  EXPECT_EQ(composite->Count(), 53);
  EXPECT_EQ(ValueOf(composite->FindCountedById(found, 201)), 1001);

  MCountedRef tree;
  composite->LoadById(tree, 7);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->ClassId(), MPersistentComposite::kClassId);
  EXPECT_EQ(tree->SerialNumber(), compositeSerial);
  EXPECT_EQ(tree->Count(), 3);
  EXPECT_EQ(ValueOf(MCountedRef(tree->FindById(202))), 1002);
  EXPECT_EQ(composite->Count(), 50);
  MCountedRef missing;
  EXPECT_FALSE(composite->FindCountedById(missing, 7));
}

TEST_F(OnDiskCompositeTest, TakeAndReplaceLastAcrossReopening) {
  {
    auto composite = Open();
    for (uint16_t value = 1; value <= 5; ++value) Store(*composite, new TestLeaf(value, value));
    MCountedRef taken;
    EXPECT_EQ(ValueOf(composite->LoadById(taken, 2)), 2);
    TestLeaf replacement(30, 300);
    EXPECT_TRUE(composite->ReplaceStoredById(3, &replacement));
    EXPECT_FALSE(composite->ReplaceStoredById(99, &replacement));
  }
  {
    auto composite = Open();
    EXPECT_EQ(Values(*composite), (std::vector<uint16_t>{1, 300, 4, 5}));
    MCountedRef copy;
    composite->FindCountedById(copy, 4);
    static_cast<TestLeaf*>(copy.Get())->SetValue(400);
    // A loaded copy keeps the serial number, so it replaces its own stored object.
    EXPECT_EQ(composite->ReplaceStoredCopy(copy.Get(), copy), 1);
    MCountedRef taken;
    composite->LoadStoredCopy(taken, copy.Get());
    EXPECT_EQ(ValueOf(taken), 400);
  }
  // Opening reads the stored index and leaves it in the file until the close has
  // written its successor: the file is not changed by the opening.
  const Bytes closed = FileBytes();
  auto composite = Open();
  EXPECT_EQ(Values(*composite), (std::vector<uint16_t>{1, 300, 5}));
  EXPECT_EQ(FileBytes(), closed);
  const auto keys = Keys();
  EXPECT_EQ(keys.size(), 4u);
  EXPECT_NE(std::find(keys.begin(), keys.end(), "IndexOfRecords"), keys.end());
}

// The index stored at the last close keeps its block while the file is open: no record
// stored, taken or removed in the session lands on it. The close writes the new index
// into a block of its own and frees the old one once, so sessions leak no space.
TEST_F(OnDiskCompositeTest, IndexBlockIsNeverSharedAndIsFreedOnceAtTheNextClose) {
  std::vector<uint16_t> expected;
  {
    auto composite = Open();
    for (uint16_t value = 1; value <= 6; ++value) {
      Store(*composite, new TestLeaf(value, value));
      expected.push_back(value);
    }
  }
  for (uint16_t session = 1; session <= 4; ++session) {
    SCOPED_TRACE("session " + std::to_string(session));
    {
      auto composite = Open();
      MCountedRef taken;
      composite->LoadById(taken, expected.back());
      expected.pop_back();
      std::unique_ptr<MCountedPtrIterator> iterator(composite->NewIterator());
      auto& onDisk = dynamic_cast<MPersistentCompositeOnDiskIterator&>(*iterator);
      ASSERT_TRUE(onDisk.Advance());
      onDisk.RemoveCurrent();
      expected.erase(expected.begin());
      if (session == 3) {
        composite->RemoveAll();
        expected.clear();
      }
      for (uint16_t value = 0; value < 8; ++value) {
        const auto stored = static_cast<uint16_t>(session * 10 + value);
        Store(*composite, new TestLeaf(stored, stored));
        expected.push_back(stored);
      }
      EXPECT_EQ(composite->HasError(), 0);
      // The emptied file holds no index until it is closed.
      ExpectDisjointBlocks(expected.size() + (session == 3 ? 0 : 1));
      composite->Close();
      EXPECT_EQ(composite->HasError(), 0);
    }
    ExpectDisjointBlocks(expected.size() + 1);
    EXPECT_EQ(Values(*Open()), expected);
  }
  // A session that reads and changes nothing leaves the file byte-equal: the index it
  // holds already lists every record, and the close reports success.
  const auto settled = FileBytes();
  for (int unchanged = 0; unchanged < 4; ++unchanged) {
    auto composite = Open();
    EXPECT_EQ(Values(*composite), expected);
    MCountedRef found;
    EXPECT_EQ(ValueOf(composite->FindCountedById(found, expected.front())), expected.front());
    composite->Close();
    EXPECT_EQ(composite->HasError(), 0);
  }
  EXPECT_EQ(FileBytes(), settled);
  ExpectDisjointBlocks(expected.size() + 1);
}

TEST_F(OnDiskCompositeTest, IteratorRemovesAndReplacesUnderItsPosition) {
  auto composite = Open();
  for (uint16_t value = 1; value <= 4; ++value) Store(*composite, new TestLeaf(value, value));
  std::unique_ptr<MCountedPtrIterator> iterator(composite->NewIterator());
  auto& onDisk = dynamic_cast<MPersistentCompositeOnDiskIterator&>(*iterator);
  while (onDisk.Advance()) {
    MCountedRef current;
    const uint16_t value = ValueOf(onDisk.CurrentCounted(current));
    EXPECT_EQ(onDisk.Current(), nullptr);
    if (value % 2 == 0) onDisk.RemoveCurrent();
    if (value == 3) onDisk.ReplaceCurrentCounted(MCountedRef(new TestLeaf(3, 33)));
  }
  EXPECT_EQ(Values(*composite), (std::vector<uint16_t>{1, 33}));
  EXPECT_TRUE(onDisk.Retreat());
  EXPECT_TRUE(onDisk.Retreat());
  MCountedRef first;
  EXPECT_EQ(ValueOf(onDisk.CurrentCounted(first)), 1);
  EXPECT_FALSE(onDisk.Retreat());
  EXPECT_TRUE(onDisk.Advance());
  EXPECT_EQ(composite->HasError(), 0);
}

// A step with its load walks the records as Advance and CurrentCounted do, gives up
// what the reference held before, and ends with the reference empty; a record taken
// meanwhile is stepped over.
TEST_F(OnDiskCompositeTest, AdvanceCountedStepsAndLoadsAsAdvanceThenCurrentCounted) {
  auto composite = Open();
  for (uint16_t value = 1; value <= 4; ++value) Store(*composite, new TestLeaf(value, value));
  std::unique_ptr<MCountedPtrIterator> iterator(composite->NewIterator());
  auto& onDisk = dynamic_cast<MPersistentCompositeOnDiskIterator&>(*iterator);
  const MCountedRef kept(new TestLeaf(7, 7));
  MCountedRef current = kept;
  ASSERT_TRUE(onDisk.AdvanceCounted(current));
  EXPECT_EQ(kept->RefCount(), 0);
  EXPECT_EQ(ValueOf(current), 1);
  MCountedRef taken;
  EXPECT_EQ(ValueOf(composite->LoadById(taken, 2)), 2);
  std::vector<uint16_t> seen;
  while (onDisk.AdvanceCounted(current)) {
    seen.push_back(ValueOf(current));
    MCountedRef again;
    EXPECT_EQ(ValueOf(onDisk.CurrentCounted(again)), seen.back());
    EXPECT_NE(again.Get(), current.Get());
  }
  EXPECT_EQ(seen, (std::vector<uint16_t>{3, 4}));
  EXPECT_FALSE(current);
  EXPECT_FALSE(onDisk.AdvanceCounted(current));
  ASSERT_TRUE(onDisk.Retreat());
  MCountedRef last;
  EXPECT_EQ(ValueOf(onDisk.CurrentCounted(last)), 4);
  EXPECT_EQ(composite->HasError(), 0);
}

TEST_F(OnDiskCompositeTest, TwoCompositesOnOneFileShareTheImplementation) {
  auto first = Open();
  auto second = Open();
  Store(*first, new TestLeaf(1, 11));
  MCountedRef found;
  EXPECT_EQ(ValueOf(second->FindCountedById(found, 1)), 11);
  first->Close();
  EXPECT_EQ(first->State(), MPersistentCompositeOnDisk::kDetached);
  Store(*second, new TestLeaf(2, 22));
  EXPECT_EQ(first->Count(), 2);  // used again, it attaches again
  first.reset();
  second.reset();
  EXPECT_EQ(Values(*Open()), (std::vector<uint16_t>{11, 22}));
}

TEST_F(OnDiskCompositeTest, CompositeSavedAttachedIsAttachedAfterRestoreAndStoredThroughAProxy) {
  const std::string innerPath = path_ + ".inner";
  auto inner = Open(innerPath);
  Store(*inner, new TestLeaf(5, 55));
  {
    auto outer = Open();
    Store(*outer, new TestLeaf(1, 11));
    outer->StoreObject(MCountedRef(inner->CreateCopy()));
    MCountedRef found;
    EXPECT_EQ(ValueOf(outer->FindCountedById(found, 5)), 55);  // searched through the proxy
  }
  inner.reset();
  auto outer = Open();
  MCountedRef restored;
  outer->FindCountedByClassId(restored, MPersistentCompositeOnDisk::kClassId);
  ASSERT_TRUE(restored);
  auto* composite = static_cast<MPersistentCompositeOnDisk*>(restored.Get());
  EXPECT_EQ(composite->State(), MPersistentCompositeOnDisk::kAttached);
  EXPECT_EQ(std::string(composite->Name().Data()), innerPath);
  MCountedRef leaf;
  EXPECT_EQ(ValueOf(composite->FindCountedById(leaf, 5)), 55);
  EXPECT_EQ(ValueOf(outer->LoadById(leaf, 5)), 55);  // taken out of the inner file
  EXPECT_EQ(composite->Count(), 0);
}

// A composite that names no file has nothing to attach to: restored, it stays detached
// and saves exactly as the composite it came from.
TEST(OnDiskCompositeStreamTest, RestoredCompositeNamingNoFileStaysDetachedAndSavesAsBefore) {
  const auto saved = [](const OLCollectable* object) {
    OLMemoryStreamBuf sink;
    OLTextOutStream out(sink);
    OLSaveObject(out, object);
    out.Flush();
    return sink.Bytes();
  };
  MPersistentCompositeOnDisk unnamed;
  unnamed.ClearSerialNumbers();
  const Bytes bytes = saved(&unnamed);
  OLMemoryStreamBuf source(bytes);
  OLTextInStream in(source);
  std::unique_ptr<MPersistentCompositeOnDisk> restored(ReadPtrFromStream<MPersistentCompositeOnDisk>(in));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->State(), MPersistentCompositeOnDisk::kDetached);
  restored->ClearSerialNumbers();
  EXPECT_EQ(saved(restored.get()), bytes);
}

TEST_F(OnDiskCompositeTest, StoringASerialNumberTwiceIsRefusedAndFreesTheBlock) {
  auto composite = Open();
  auto* leaf = new TestLeaf(1, 11);
  MCountedRef held(leaf);
  composite->StoreObject(held);
  auto& imp = static_cast<MPersistentCompositeOnDiskImp&>(*composite->GetImp().Get());
  EXPECT_EQ(composite->HasError(), 0);
  leaf->SetValue(12);
  composite->StoreObject(held);                           // the same object again
  composite->StoreObject(MCountedRef(leaf->CreateCopy()));  // a copy keeps the serial number
  auto* tree = new MPersistentComposite(3);
  tree->Add(new TestLeaf(2, 22));
  tree->Add(leaf->CreateCopy());
  Store(*composite, tree);  // a child with a stored serial number: nothing of it stays
  EXPECT_EQ(composite->HasError(), 1);
  EXPECT_EQ(composite->Count(), 1);
  EXPECT_EQ(imp.Index().ChildCount(), 1);
  composite.reset();
  EXPECT_EQ(Keys().size(), 2u);
  auto reopened = Open();
  MCountedRef found;
  EXPECT_EQ(ValueOf(reopened->FindCountedById(found, 1)), 11);
  MCountedRef missing;
  EXPECT_FALSE(reopened->FindCountedById(missing, 2));
  // Later stores still work: the refusal did not end the composite.
  Store(*reopened, new TestLeaf(4, 44));
  EXPECT_EQ(reopened->Count(), 2);
}

TEST_F(OnDiskCompositeTest, UnderCountedObjectIsRefusedWithoutTouchingItsNeighbours) {
  auto composite = Open();
  for (uint16_t value = 1; value <= 3; ++value) Store(*composite, new TestLeaf(value, value));
  MCountedRef taken;
  composite->LoadById(taken, 2);  // frees a block between two others
  Store(*composite, new UnderCountedLeaf(9, 99));
  EXPECT_EQ(composite->HasError(), 1);
  EXPECT_EQ(composite->Count(), 2);
  Store(*composite, new UnderCountedLeaf(9, 99));  // now at the end of the data
  EXPECT_EQ(composite->Count(), 2);
  composite.reset();
  EXPECT_EQ(Values(*Open()), (std::vector<uint16_t>{1, 3}));
}

TEST_F(OnDiskCompositeTest, FailedReplacementAnswersFailureAndKeepsTheOldRecord) {
  {
    auto composite = Open();
    Store(*composite, new TestLeaf(1, 11));
    Store(*composite, new TestLeaf(2, 22));
    UnderCountedLeaf bad(5, 55);
    EXPECT_FALSE(composite->ReplaceStoredById(1, &bad));
    MCountedRef copy;
    composite->FindCountedById(copy, 2);
    EXPECT_EQ(composite->ReplaceStoredCopy(copy.Get(), MCountedRef(new UnderCountedLeaf(2, 66))), 0);
    // A replacement whose serial number belongs to another record is refused as well.
    MCountedRef other;
    composite->FindCountedById(other, 1);
    EXPECT_FALSE(composite->ReplaceStoredById(2, other.Get()));
    EXPECT_EQ(composite->Count(), 2);
  }
  EXPECT_EQ(Values(*Open()), (std::vector<uint16_t>{11, 22}));
  EXPECT_EQ(Keys().size(), 3u);
}

TEST_F(OnDiskCompositeTest, RemoveAllLeavesAnEmptyUsableFileAndRemoveFlagDeletesIt) {
  {
    auto composite = Open(path_, 1);
    for (uint16_t value = 1; value <= 30; ++value) Store(*composite, new TestLeaf(value, value));
    composite->RemoveAll();
    EXPECT_EQ(composite->Count(), 0);
    Store(*composite, new TestLeaf(1, 7));
    EXPECT_EQ(Values(*composite), (std::vector<uint16_t>{7}));
    EXPECT_TRUE(OLBinaryFile::FileExists(path_.c_str()));
  }
  EXPECT_FALSE(OLBinaryFile::FileExists(path_.c_str()));
}

TEST_F(OnDiskCompositeTest, CompositeWhoseFileCannotBeCreatedReportsAnError) {
  auto composite = Open("C:\\no such folder\\file.bin");
  EXPECT_NE(composite->HasError(), 0);
  Store(*composite, new TestLeaf(1, 1));
  EXPECT_EQ(composite->Count(), 0);
  MCountedRef found;
  EXPECT_FALSE(composite->FindCountedById(found, 1));
}

// Damage of the file or its index fails the opening: the composite reports an error,
// lists nothing and writes nothing into the file.
class DamagedIndexTest : public OnDiskCompositeTest {
 protected:
  struct Place {
    int32_t indexOffset;
    int32_t indexEnd;
  };
  Place WriteSample() {
    {
      auto composite = Open();
      for (uint16_t value = 1; value <= 3; ++value) Store(*composite, new TestLeaf(value, value));
    }
    OLFileSpaceManager manager(path_.c_str(), "rb");
    OLDiskBTree tree(manager, 10, false, 16, false);
    std::string found;
    int32_t offset = -1;
    EXPECT_EQ(tree.LookUpKey("IndexOfRecords", found, offset), 1);
    int32_t length = 0;
    EXPECT_TRUE(manager.ReadInt32At(offset - 4, length));
    return {offset, offset - 4 + length};
  }
  void RewriteIndexKey(bool remove, int32_t value) {
    OLFileSpaceManager manager(path_.c_str());
    OLDiskBTree tree(manager, 10, false, 16, false);
    std::string found;
    int32_t old = -1;
    if (remove) {
      EXPECT_EQ(tree.RemoveKey("IndexOfRecords", found, old), 1);
    } else {
      EXPECT_EQ(tree.ReplaceValue("IndexOfRecords", value, old), 1);
    }
  }
};

TEST_F(DamagedIndexTest, DamagedIndexFailsTheOpeningAndLeavesTheFileAsItWas) {
  // Index block: magic (4), class id 785 (2), record part (14), version (4), count (4),
  // then the first child record's class id.
  const struct {
    const char* damage;
    void (*apply)(DamagedIndexTest&, Bytes&, const Place&);
  } cases[] = {
      {"magic", [](DamagedIndexTest&, Bytes& b, const Place& p) { PutInt32(b, p.indexOffset, 0x1234); }},
      {"huge record count",
       [](DamagedIndexTest&, Bytes& b, const Place& p) { PutInt32(b, p.indexOffset + 24, 0x7FFFFFFF); }},
      {"unknown child class",
       [](DamagedIndexTest&, Bytes& b, const Place& p) { b[p.indexOffset + 28] = 0x55; b[p.indexOffset + 29] = 0x55; }},
      {"index class", [](DamagedIndexTest&, Bytes& b, const Place& p) { b[p.indexOffset + 4] = 0x10; }},
      {"truncated index", [](DamagedIndexTest&, Bytes& b, const Place& p) { b.resize(p.indexOffset + 30); }},
      {"length word", [](DamagedIndexTest&, Bytes& b, const Place& p) { PutInt32(b, p.indexOffset - 4, 8); }},
      {"end of data", [](DamagedIndexTest&, Bytes& b, const Place&) { PutInt32(b, 4, 0x7FFFFFF0); }},
      {"two records of one key",
       [](DamagedIndexTest&, Bytes& b, const Place& p) {
         const size_t first = SerialNumberOfLeafRecord(b, p.indexOffset, p.indexEnd, 1);
         const size_t third = SerialNumberOfLeafRecord(b, p.indexOffset, p.indexEnd, 3);
         std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(first), 4, b.begin() + static_cast<std::ptrdiff_t>(third));
       }},
  };
  for (const auto& c : cases) {
    const Place place = WriteSample();
    Bytes bytes = FileBytes();
    c.apply(*this, bytes, place);
    WriteFileBytes(bytes);
    {
      auto composite = Open();
      EXPECT_NE(composite->HasError(), 0) << c.damage;
      EXPECT_EQ(composite->Count(), 0) << c.damage;
      Store(*composite, new TestLeaf(9, 9));
      MCountedRef found;
      EXPECT_FALSE(composite->FindCountedById(found, 1)) << c.damage;
    }
    EXPECT_EQ(FileBytes(), bytes) << c.damage;
    WriteFileBytes({});
  }
}

TEST_F(DamagedIndexTest, IndexKeyMissingOrMisplacedFailsTheOpening) {
  const struct {
    const char* damage;
    bool remove;
    int32_t value;
  } cases[] = {{"missing key", true, 0}, {"offset outside the data", false, 0x10000000}, {"offset in header", false, 8}};
  for (const auto& c : cases) {
    WriteSample();
    RewriteIndexKey(c.remove, c.value);
    const Bytes bytes = FileBytes();
    {
      auto composite = Open();
      EXPECT_NE(composite->HasError(), 0) << c.damage;
      EXPECT_EQ(composite->Count(), 0) << c.damage;
      // Closed unchanged, the file still reports that its index was not written.
      composite->Close();
      EXPECT_NE(composite->HasError(), 0) << c.damage;
    }
    EXPECT_EQ(FileBytes(), bytes) << c.damage;
    WriteFileBytes({});
  }
}

TEST_F(DamagedIndexTest, DamagedRecordBlockFailsItsLoadOnly) {
  WriteSample();
  MCountedRef first;
  Open()->FindCountedById(first, 1);
  ASSERT_TRUE(first);
  int32_t blockOffset = -1;
  {
    OLFileSpaceManager manager(path_.c_str(), "rb");
    OLDiskBTree tree(manager, 10, false, 16, false);
    std::string found;
    EXPECT_EQ(tree.LookUpKey(GRecord(*first.Get()).Key().Data(), found, blockOffset), 1);
  }
  ASSERT_GT(blockOffset, 0);
  Bytes bytes = FileBytes();
  bytes[blockOffset + 4] ^= 0xFF;  // the class id after the magic
  WriteFileBytes(bytes);
  auto damaged = Open();
  EXPECT_EQ(damaged->HasError(), 0);
  EXPECT_EQ(damaged->Count(), 3);
  MCountedRef found;
  EXPECT_FALSE(damaged->FindCountedById(found, 1));
  EXPECT_NE(damaged->HasError(), 0);
}

// Loads after the open find each block where the file's tree named it at the open, not
// where the index was written: a key re-pointed or removed since shows in the loads.
TEST_F(DamagedIndexTest, LoadsFollowTheKeysTheFileHoldsAtTheOpen) {
  WriteSample();
  {
    OLFileSpaceManager manager(path_.c_str());
    OLDiskBTree tree(manager, 10, false, 16, false);
    std::vector<std::string> leafKeys;
    ASSERT_TRUE(tree.ForEach(
        [](const char* key, int32_t, void* data) {
          if (std::string(key) != "IndexOfRecords") static_cast<std::vector<std::string>*>(data)->push_back(key);
        },
        &leafKeys));
    ASSERT_EQ(leafKeys.size(), 3u);
    // The leaves were made, and so numbered, in the order of their values.
    std::sort(leafKeys.begin(), leafKeys.end(), [](const std::string& a, const std::string& b) {
      return std::stoul(a, nullptr, 16) < std::stoul(b, nullptr, 16);
    });
    std::string found;
    int32_t third = -1;
    int32_t old = -1;
    ASSERT_EQ(tree.LookUpKey(leafKeys[2], found, third), 1);
    ASSERT_EQ(tree.ReplaceValue(leafKeys[0], third, old), 1);
    ASSERT_EQ(tree.RemoveKey(leafKeys[1], found, old), 1);
  }
  auto composite = Open();
  EXPECT_EQ(Values(*composite), (std::vector<uint16_t>{3, 0xFFFF, 3}));
  EXPECT_EQ(composite->HasError(), 0);
}

// The tree hands keys in their text's order, in which keys of several lengths interleave
// ("10" < "100" < "11" < "e"); each record still finds its own block, and records whose
// keys left the tree find none.
TEST_F(DamagedIndexTest, RecordsWithKeysOfSeveralLengthsFindTheirBlocksAfterKeysLeft) {
  const int32_t serialNumbers[] = {0xe, 0xf, 0x10, 0x11, 0xff, 0x100};
  {
    auto composite = Open();
    uint16_t value = 1;
    for (const int32_t serialNumber : serialNumbers) {
      auto* leaf = new TestLeaf(value, value);
      leaf->SetSerialNumber(serialNumber);
      Store(*composite, leaf);
      ++value;
    }
  }
  {
    OLFileSpaceManager manager(path_.c_str());
    OLDiskBTree tree(manager, 10, false, 16, false);
    std::string found;
    int32_t old = -1;
    ASSERT_EQ(tree.RemoveKey("f", found, old), 1);
    ASSERT_EQ(tree.RemoveKey("11", found, old), 1);
  }
  auto composite = Open();
  EXPECT_EQ(Values(*composite), (std::vector<uint16_t>{1, 0xFFFF, 3, 0xFFFF, 5, 6}));
  EXPECT_EQ(composite->HasError(), 0);
}

// Blocks are read ahead a stretch of the file at a time, forwards and backwards, the
// stretches ending inside blocks.
TEST_F(OnDiskCompositeTest, ThousandsOfRecordsComeBackInEitherDirection) {
  std::vector<uint16_t> expected;
  {
    auto composite = Open();
    for (uint16_t value = 1; value <= 1500; ++value) {
      Store(*composite, new TestLeaf(value, value));
      expected.push_back(value);
    }
  }
  auto composite = Open();
  EXPECT_EQ(Values(*composite), expected);
  std::unique_ptr<MCountedPtrIterator> iterator(composite->NewIterator());
  auto& onDisk = dynamic_cast<MPersistentCompositeOnDiskIterator&>(*iterator);
  while (onDisk.Advance()) {
  }
  std::vector<uint16_t> backwards;
  while (onDisk.Retreat()) {
    MCountedRef current;
    backwards.push_back(ValueOf(onDisk.CurrentCounted(current)));
  }
  EXPECT_EQ(backwards, std::vector<uint16_t>(expected.rbegin(), expected.rend()));
  EXPECT_EQ(composite->HasError(), 0);
}

// Records loaded after the open come from where the open found their blocks; each kind
// of change since then has every later load find the blocks as the change left them.
TEST_F(OnDiskCompositeTest, LoadsAfterEachKindOfChangeSinceTheOpenFindEveryRecord) {
  const struct {
    const char* change;
    void (*apply)(MPersistentCompositeOnDisk&);
    std::vector<uint16_t> values;
  } cases[] = {
      {"store", [](MPersistentCompositeOnDisk& c) { Store(c, new TestLeaf(4, 4)); }, {1, 2, 3, 4}},
      {"take",
       [](MPersistentCompositeOnDisk& c) {
         MCountedRef taken;
         EXPECT_EQ(ValueOf(c.LoadById(taken, 2)), 2);
       },
       {1, 3}},
      {"replace",
       [](MPersistentCompositeOnDisk& c) {
         TestLeaf replacement(1, 7);
         EXPECT_TRUE(c.ReplaceStoredById(1, &replacement));
       },
       {7, 2, 3}},
      {"remove",
       [](MPersistentCompositeOnDisk& c) {
         std::unique_ptr<MCountedPtrIterator> iterator(c.NewIterator());
         auto& onDisk = dynamic_cast<MPersistentCompositeOnDiskIterator&>(*iterator);
         ASSERT_TRUE(onDisk.Advance());
         ASSERT_TRUE(onDisk.Advance());
         onDisk.RemoveCurrent();
       },
       {1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    WriteFileBytes({});
    {
      auto composite = Open();
      for (uint16_t value = 1; value <= 3; ++value) Store(*composite, new TestLeaf(value, value));
    }
    {
      auto composite = Open();
      EXPECT_EQ(Values(*composite), (std::vector<uint16_t>{1, 2, 3}));
      c.apply(*composite);
      EXPECT_EQ(Values(*composite), c.values);
      EXPECT_EQ(composite->HasError(), 0);
    }
    EXPECT_EQ(Values(*Open()), c.values);
  }
}

TEST_F(OnDiskCompositeTest, TwoThreadsStoreIntoTwoCompositesConcurrently) {
  constexpr int kPerThread = 300;
  const std::string paths[2] = {path_ + ".a", path_ + ".b"};
  auto fill = [&](int which) {
    auto composite = Open(paths[which]);
    for (int i = 0; i < kPerThread; ++i) {
      Store(*composite, new TestLeaf(i, static_cast<uint16_t>(which * 1000 + i)));
      if (i % 10 == 9) {
        MCountedRef taken;
        composite->LoadById(taken, i - 5);
      }
    }
  };
  std::thread first(fill, 0);
  std::thread second(fill, 1);
  first.join();
  second.join();
  for (int which = 0; which < 2; ++which) {
    auto composite = Open(paths[which]);
    EXPECT_EQ(composite->HasError(), 0);
    EXPECT_EQ(composite->Count(), kPerThread - kPerThread / 10);
    std::vector<uint16_t> values = Values(*composite);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), which * 1000);
    EXPECT_EQ(values.back(), which * 1000 + kPerThread - 1);
  }
}

// Every copy of an attached composite works through the one implementation of its file,
// whichever copies are closed or destroyed first: a composite opened on the file between
// the steps sees every record stored so far, and the file keeps them all at the end.
TEST_F(OnDiskCompositeTest, CopiesClosedEarlyOrLateKeepEveryRecord) {
  enum class LetGo { kClose, kDestroy };
  struct Step {
    int holder;  // 0 the composite opened on the file, 1 its copy, 2 its CreateCopy
    LetGo how;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"original destroyed first",
       {{0, LetGo::kDestroy}, {1, LetGo::kClose}, {2, LetGo::kDestroy}, {1, LetGo::kDestroy}}},
      {"copies closed first", {{1, LetGo::kClose}, {2, LetGo::kClose}, {0, LetGo::kDestroy}, {2, LetGo::kDestroy}}},
      {"copies destroyed first", {{2, LetGo::kDestroy}, {1, LetGo::kDestroy}, {0, LetGo::kClose}}},
  };
  for (const auto& c : cases) {
    WriteFileBytes({});
    std::unique_ptr<MPersistentCompositeOnDisk> holders[3];
    holders[0] = Open();
    holders[1] = std::make_unique<MPersistentCompositeOnDisk>(*holders[0]);
    holders[2].reset(holders[0]->CreateCopy());
    std::vector<uint16_t> stored;
    for (int h = 0; h < 3; ++h) {
      stored.push_back(static_cast<uint16_t>(stored.size() + 1));
      Store(*holders[h], new TestLeaf(stored.back(), stored.back()));
    }
    for (const Step& step : c.steps) {
      if (step.how == LetGo::kClose) holders[step.holder]->Close();
      if (step.how == LetGo::kDestroy) holders[step.holder].reset();
      auto probe = Open();
      EXPECT_EQ(probe->HasError(), 0) << c.name;
      EXPECT_EQ(Values(*probe), stored) << c.name;
      stored.push_back(static_cast<uint16_t>(stored.size() + 1));
      Store(*probe, new TestLeaf(stored.back(), stored.back()));
    }
    for (auto& holder : holders) holder.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->HasError(), 0) << c.name;
    EXPECT_EQ(Values(*reopened), stored) << c.name;
  }
}

// The copy that a proxy record holds keeps the inner file's implementation: the inner
// file opened again meanwhile is the same one, seen through the outer file too.
TEST_F(OnDiskCompositeTest, NestedCompositeSharesItsFileWithItsProxy) {
  const std::string innerPath = path_ + ".inner";
  auto outer = Open();
  {
    auto inner = Open(innerPath);
    Store(*inner, new TestLeaf(5, 55));
    auto* tree = new MPersistentComposite(7);
    tree->Add(inner->CreateCopy());
    tree->Add(new TestLeaf(6, 66));
    Store(*outer, tree);
  }
  {
    auto inner = Open(innerPath);
    EXPECT_EQ(inner->HasError(), 0);
    EXPECT_EQ(Values(*inner), (std::vector<uint16_t>{55}));
    Store(*inner, new TestLeaf(8, 88));
  }
  MCountedRef found;
  EXPECT_EQ(ValueOf(outer->FindCountedById(found, 8)), 88);  // through the proxy
  outer.reset();
  auto inner = Open(innerPath);
  EXPECT_EQ(inner->HasError(), 0);
  EXPECT_EQ(Values(*inner), (std::vector<uint16_t>{55, 88}));
  inner.reset();
  auto reopened = Open();
  MCountedRef tree;
  reopened->LoadById(tree, 7);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->Count(), 2);
  MCountedRef innerAgain(tree->FindById(0));
  ASSERT_TRUE(innerAgain);
  EXPECT_EQ(innerAgain->ClassId(), MPersistentCompositeOnDisk::kClassId);
  EXPECT_EQ(innerAgain->Count(), 2);
}

// An iterator keeps its file's implementation alive, sees what other copies store, and
// steps on past a record that another copy took from under it or after a RemoveAll.
TEST_F(OnDiskCompositeTest, IteratorFollowsOtherCopiesAndOutlivesThem) {
  auto first = Open();
  auto second = std::make_unique<MPersistentCompositeOnDisk>(*first);
  for (uint16_t value = 1; value <= 3; ++value) Store(*first, new TestLeaf(value, value));
  std::unique_ptr<MCountedPtrIterator> iterator(first->NewIterator());
  auto& onDisk = dynamic_cast<MPersistentCompositeOnDiskIterator&>(*iterator);
  first.reset();
  ASSERT_TRUE(onDisk.Advance());
  MCountedRef taken;
  EXPECT_EQ(ValueOf(second->LoadById(taken, 1)), 1);  // the record under the iterator
  Store(*second, new TestLeaf(4, 4));
  second.reset();
  std::vector<uint16_t> seen;
  while (onDisk.Advance()) {
    MCountedRef current;
    seen.push_back(ValueOf(onDisk.CurrentCounted(current)));
  }
  EXPECT_EQ(seen, (std::vector<uint16_t>{2, 3, 4}));
  {
    auto third = Open();
    EXPECT_EQ(third->Count(), 3);
    ASSERT_TRUE(onDisk.Retreat());
    third->RemoveAll();
    EXPECT_FALSE(onDisk.Advance());
    Store(*third, new TestLeaf(9, 9));
  }
  onDisk.Reset();
  ASSERT_TRUE(onDisk.Advance());
  MCountedRef current;
  EXPECT_EQ(ValueOf(onDisk.CurrentCounted(current)), 9);
  iterator.reset();
  EXPECT_EQ(Values(*Open()), (std::vector<uint16_t>{9}));
}

// Eight threads store, find and take through copies of one composite, some closing their
// copy or opening the file anew on the way; every record not taken is in the file after.
TEST_F(OnDiskCompositeTest, EightThreadsOnOneFileLoseNoRecord) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 40;
  auto shared = Open();
  std::atomic<int> misses{0};
  std::vector<int32_t> kept[kThreads];
  auto work = [&](int t) {
    auto mine = std::make_unique<MPersistentCompositeOnDisk>(*shared);
    for (int i = 0; i < kPerThread; ++i) {
      const int32_t id = t * 1000 + i;
      Store(*mine, new TestLeaf(id, static_cast<uint16_t>(id)));
      kept[t].push_back(id);
      MCountedRef found;
      if (ValueOf(mine->FindCountedById(found, id)) != id) ++misses;
      if (i % 5 == 4) {
        MCountedRef taken;
        if (ValueOf(mine->LoadById(taken, id - 2)) != id - 2) ++misses;
        kept[t].erase(std::find(kept[t].begin(), kept[t].end(), id - 2));
      }
      if (i % 8 == 7 && t % 2 == 1) mine->Close();
      if (i % 8 == 7 && t % 2 == 0) mine = Open(path_);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
  for (auto& thread : threads) thread.join();
  shared.reset();
  EXPECT_EQ(misses.load(), 0);
  auto reopened = Open();
  EXPECT_EQ(reopened->HasError(), 0);
  size_t expected = 0;
  for (const auto& ids : kept) expected += ids.size();
  EXPECT_EQ(reopened->Count(), static_cast<int32_t>(expected));
  for (const auto& ids : kept) {
    for (int32_t id : ids) {
      MCountedRef found;
      EXPECT_EQ(ValueOf(reopened->FindCountedById(found, id)), id);
    }
  }
}

// RemoveAll replaces the file's space manager; a copy asking for the error or the name
// meanwhile waits for it instead of reading the one being replaced.
TEST_F(OnDiskCompositeTest, RemoveAllRacingErrorAndNameQueries) {
  auto remover = Open();
  auto asker = std::make_unique<MPersistentCompositeOnDisk>(*remover);
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  auto ask = [&](bool (*isWrong)(MPersistentCompositeOnDisk&, const std::string&)) {
    while (!done.load()) {
      if (isWrong(*asker, path_)) ++wrong;
      std::this_thread::yield();
    }
  };
  std::thread askingError(ask, [](MPersistentCompositeOnDisk& c, const std::string&) { return c.HasError() != 0; });
  std::thread askingName(ask, [](MPersistentCompositeOnDisk& c, const std::string& path) {
    return std::string(c.FileName().Data()) != path;
  });
  for (uint16_t round = 0; round < 100; ++round) {
    Store(*remover, new TestLeaf(round, round));
    remover->RemoveAll();
  }
  done = true;
  askingError.join();
  askingName.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(remover->Count(), 0);
}

}  // namespace
}  // namespace model::test
