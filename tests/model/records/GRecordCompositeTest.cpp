#include "model/records/GRecordComposite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/ModelRoundTrip.h"
#include "model/TestLeaf.h"
#include "model/records/GRecordLinkPool.h"
#include "model/records/GRecordRef.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/persistence/OLTableScope.h"
#include "support/SandboxFileTest.h"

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

// Plain records are read from a file without the generic restore; composite records,
// shared records (back references) and damage still take it. Both must give the tree
// that the generic restore of a stream gives.
class RecordTreeFileTest : public plat::test::SandboxFileTest {
 protected:
  static GRecordRef Plain(int32_t serialNumber, int32_t id) {
    TestLeaf leaf(id, 1);
    leaf.SetSerialNumber(serialNumber);
    return GRecordRef(new GRecord(leaf));
  }

  // A page index as stores leave it, with a nested composite and records listed twice.
  static std::unique_ptr<GRecordComposite> MixedTree() {
    auto root = std::make_unique<GRecordComposite>();
    const GRecordRef shared = Plain(0x1a2b, 7);
    GRecordRef nested(new GRecordComposite());
    nested->AddRecord(Plain(3, -1));
    nested->AddRecord(shared);
    root->AddRecord(Plain(1, 1));
    root->AddRecord(shared);
    root->AddRecord(nested);
    root->AddRecord(Plain(INT32_MIN, INT32_MAX));
    root->AddRecord(nested);
    root->AddRecord(shared);
    return root;
  }

  // The tree's fields in order, each record named by the order it was first met in.
  static void Describe(const GRecord& record, std::map<const GRecord*, size_t>& seen, std::string& out) {
    const auto [at, added] = seen.emplace(&record, seen.size());
    out += "#" + std::to_string(at->second);
    if (!added) return;
    out += "(" + std::to_string(record.ClassId()) + " " + std::to_string(record.StoredClassId()) + " " +
           std::to_string(record.StoredSerialNumber()) + " " + std::to_string(record.StoredId());
    if (const GRecordComposite* composite = const_cast<GRecord&>(record).AsRecordComposite()) {
      for (const OLDlistLink* link = composite->Records().First(); !composite->IsEnd(link); link = link->next) {
        out += " ";
        Describe(GRecordComposite::RecordAt(link), seen, out);
      }
    }
    out += ")";
  }

  static std::string Described(const OLCollectable* restored) {
    const auto* record = dynamic_cast<const GRecord*>(restored);
    if (record == nullptr) return "refused";
    std::map<const GRecord*, size_t> seen;
    std::string out;
    Describe(*record, seen, out);
    return out;
  }

  std::unique_ptr<OLCollectable> FromFile() const {
    OLBinaryFile file(path_.c_str(), "rb");
    OLCollectable* restored = nullptr;
    if (!OLTryRestoreObject(file, restored)) return nullptr;
    return std::unique_ptr<OLCollectable>(restored);
  }

  void SaveToFile(const OLCollectable& tree) const {
    OLBinaryFile file(path_.c_str(), "wb+");
    OLSaveObjectToFile(file, &tree);
  }
  // Writes every cut of the sound bytes, then every copy with one byte damaged, and runs
  // the check on each; the check is told which of the two it sees.
  template <typename Check>
  void ForEachCutAndDamage(const std::vector<uint8_t>& sound, uint8_t (*damage)(uint8_t), Check check) {
    for (size_t length = 0; length < sound.size(); ++length) {
      SCOPED_TRACE(length);
      WriteFileBytes(std::vector<uint8_t>(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(length)));
      check(/*cut=*/true);
    }
    for (size_t at = 0; at < sound.size(); ++at) {
      SCOPED_TRACE(at);
      std::vector<uint8_t> damaged = sound;
      damaged[at] = damage(damaged[at]);
      WriteFileBytes(damaged);
      check(/*cut=*/false);
    }
  }
};

TEST_F(RecordTreeFileTest, AFileGivesBackTheTreeAndItsSharingAsTheGenericRestoreOfAStream) {
  const std::unique_ptr<GRecordComposite> tree = MixedTree();
  SaveToFile(*tree);
  const std::string expected = Described(tree.get());
  EXPECT_EQ(Described(BinaryStreamRoundTrip(*tree).get()), expected);
  EXPECT_EQ(Described(FromFile().get()), expected);
  EXPECT_NE(expected.find(" #3 #2)"), std::string::npos) << expected << " lists records again";
}

// The file form of a tree whose plain record is listed again, also inside a nested
// composite: a back reference names it by the slot it took when first written (0 is the
// nil object, 1 the root). The size a save reserves is the length it writes.
TEST_F(RecordTreeFileTest, APlainRecordListedAgainIsWrittenAsABackReferenceByteForByte) {
  GRecordComposite root;
  const GRecordRef plain = Plain(0x0102, 5);
  GRecordRef nested(new GRecordComposite());
  nested->AddRecord(plain);
  root.AddRecord(plain);
  root.AddRecord(plain);
  root.AddRecord(nested);
  SaveToFile(root);
  const uint8_t leafLow = TestLeaf::kClassId & 0xFF;
  const uint8_t leafHigh = TestLeaf::kClassId >> 8;
  const std::vector<uint8_t> expected = {
      0x88, 0x88, 0, 0,                                      // magic
      0x11, 0x03, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // the root's record part
      1, 0, 0, 0, 3, 0, 0, 0,                                // version, three children
      0x0F, 0x03, 1, 0, 0, 0, leafLow, leafHigh, 0x02, 0x01, 0, 0, 5, 0, 0, 0,  // the plain record
      0xFF, 0xFF, 2, 0, 0, 0,                                                   // listed again
      0x11, 0x03, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,  // the nested composite
      0xFF, 0xFF, 2, 0, 0, 0};
  EXPECT_EQ(FileBytes(), expected);
  EXPECT_EQ(root.RecursiveStoredSize(), expected.size());
  EXPECT_EQ(Described(FromFile().get()), Described(&root));
}

// Records a nested list alone holds are numbered all the same: a back reference written
// after them counts them (nil 0, root 1, nested 2, its records 3 and 4, the shared one 5).
TEST_F(RecordTreeFileTest, ARecordListedAgainAfterANestedListCountsTheNestedRecords) {
  GRecordComposite root;
  GRecordRef nested(new GRecordComposite());
  nested->AddRecord(Plain(0x10, 1));
  nested->AddRecord(Plain(0x11, 2));
  const GRecordRef shared = Plain(0x12, 3);
  root.AddRecord(nested);
  root.AddRecord(shared);
  root.AddRecord(shared);
  SaveToFile(root);
  const uint8_t leafLow = TestLeaf::kClassId & 0xFF;
  const uint8_t leafHigh = TestLeaf::kClassId >> 8;
  const std::vector<uint8_t> expected = {
      0x88, 0x88, 0, 0,                                                               // magic
      0x11, 0x03, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0,  // the root
      0x11, 0x03, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0,  // the nested list
      0x0F, 0x03, 1, 0, 0, 0, leafLow, leafHigh, 0x10, 0, 0, 0, 1, 0, 0, 0,
      0x0F, 0x03, 1, 0, 0, 0, leafLow, leafHigh, 0x11, 0, 0, 0, 2, 0, 0, 0,
      0x0F, 0x03, 1, 0, 0, 0, leafLow, leafHigh, 0x12, 0, 0, 0, 3, 0, 0, 0,  // the shared record
      0xFF, 0xFF, 5, 0, 0, 0};                                               // listed again
  EXPECT_EQ(FileBytes(), expected);
  EXPECT_EQ(root.RecursiveStoredSize(), expected.size());
}

// Every cut of the file and every byte set to 0xFF either gives a whole tree or is
// refused, with nothing leaked (the sanitizer build) and nothing read past the data.
TEST_F(RecordTreeFileTest, ACutOrDamagedFileIsRefusedOrGivesAWholeTree) {
  SaveToFile(*MixedTree());
  ForEachCutAndDamage(
      FileBytes(), [](uint8_t) -> uint8_t { return 0xFF; },
      [&](bool cut) {
        const std::unique_ptr<OLCollectable> restored = FromFile();
        if (cut) {
          EXPECT_EQ(restored, nullptr);
        }
        static_cast<void>(Described(restored.get()));
      });
}

// A page's index: plain records only, more than one batch of them.
std::unique_ptr<GRecordComposite> PlainIndex(int count) {
  auto index = std::make_unique<GRecordComposite>();
  for (int i = 0; i < count; ++i) {
    TestLeaf leaf(i * 3, 1);
    leaf.SetSerialNumber(0x100 + i);
    index->AddRecord(GRecordRef(new GRecord(leaf)));
  }
  return index;
}

class SavedAloneTest : public RecordTreeFileTest {
 protected:
  // The index read back straight from the bytes: null when that was refused, which must
  // leave the list empty.
  std::unique_ptr<GRecordComposite> ReadStraight() const {
    OLBinaryFile file(path_.c_str(), "rb");
    auto index = std::make_unique<GRecordComposite>();
    const auto end = static_cast<int64_t>(FileBytes().size());
    if (index->RestoreSavedAlone(file, end)) {
      EXPECT_LE(file.Position(), end);
      return index;
    }
    EXPECT_EQ(index->ChildCount(), 0);
    return nullptr;
  }

  // What the generic restore into a composite gives, as the open of a page file asks it.
  std::string ReadGenerically() const {
    OLBinaryFile file(path_.c_str(), "rb");
    GRecordComposite index;
    return Described(OLRestoreObjectIntoFromFile(file, &index));
  }
};

// The file form of plain records: each is its class word and own part, batch after
// batch, and reads back straight from the bytes as the generic restore reads it.
TEST_F(SavedAloneTest, APlainIndexIsWrittenFrameByFrameAndReadBackStraight) {
  const std::unique_ptr<GRecordComposite> index = PlainIndex(150);
  SaveToFile(*index);
  std::vector<uint8_t> expected = {0x88, 0x88, 0, 0, 0x11, 0x03, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   1,    0,    0, 0, 150,  0,    0, 0};
  for (int i = 0; i < 150; ++i) {
    const auto serial = static_cast<uint32_t>(0x100 + i);
    const auto id = static_cast<uint32_t>(i * 3);
    expected.insert(expected.end(), {0x0F, 0x03, 1, 0, 0, 0, TestLeaf::kClassId & 0xFF, TestLeaf::kClassId >> 8,
                                     static_cast<uint8_t>(serial), static_cast<uint8_t>(serial >> 8), 0, 0,
                                     static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0, 0});
  }
  EXPECT_EQ(FileBytes(), expected);
  EXPECT_EQ(index->RecursiveStoredSize(), expected.size());
  // A record held elsewhere too is numbered by the save; the bytes are the same.
  const GRecordRef heldElsewhere(&GRecordComposite::RecordAt(index->Records().Last()));
  SaveToFile(*index);
  EXPECT_EQ(FileBytes(), expected);
  EXPECT_EQ(index->RecursiveStoredSize(), expected.size());

  const std::unique_ptr<GRecordComposite> read = ReadStraight();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Described(read.get()), Described(index.get()));
  EXPECT_EQ(Described(read.get()), ReadGenerically());
}

// A tree with other records, a restore already under way, a cut and any damaged byte
// are refused with the list left empty, or give what the generic restore gives.
TEST_F(SavedAloneTest, AnythingButAWholePlainIndexIsLeftToTheGenericRestore) {
  SaveToFile(*MixedTree());
  EXPECT_EQ(ReadStraight(), nullptr) << "records of other forms";
  SaveToFile(*PlainIndex(3));
  {
    OLRestoreTableScope restoreUnderWay;
    EXPECT_EQ(ReadStraight(), nullptr) << "a restore under way";
  }
  ForEachCutAndDamage(
      FileBytes(), [](uint8_t byte) -> uint8_t { return byte ^ 0x40; },
      [&](bool cut) {
        const std::unique_ptr<GRecordComposite> read = ReadStraight();
        if (cut) {
          EXPECT_EQ(read, nullptr);
        }
        if (read != nullptr) {
          EXPECT_EQ(Described(read.get()), ReadGenerically());
        }
      });
}

}  // namespace
}  // namespace model::test
