#include "model/records/GRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/ModelRoundTrip.h"
#include "model/TestLeaf.h"
#include "model/records/GRecordComposite.h"
#include "model/records/GRecordRef.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "support/SandboxFileTest.h"

namespace model::test {
namespace {

using Bytes = std::vector<uint8_t>;

class RecordFileTest : public plat::test::SandboxFileTest {};

std::unique_ptr<GRecord> ThroughFile(const GRecord& record, const std::string& path) {
  {
    OLBinaryFile file(path.c_str(), "wb+");
    OLSaveObjectToFile(file, &record);
  }
  OLBinaryFile file(path.c_str(), "rb");
  OLCollectable* restored = nullptr;
  OLRestoreObjectFromFile(file, restored);
  return std::unique_ptr<GRecord>(dynamic_cast<GRecord*>(restored));
}

std::unique_ptr<GRecord> ThroughStream(const GRecord& record) {
  std::unique_ptr<OLCollectable> restored = BinaryStreamRoundTrip(record);
  if (dynamic_cast<GRecord*>(restored.get()) == nullptr) return nullptr;
  return std::unique_ptr<GRecord>(static_cast<GRecord*>(restored.release()));
}

// A record's file form ends with the version word, the class id, the serial number and
// the id, least significant byte first; the file and the stream give back the same
// fields, extreme values included.
TEST_F(RecordFileTest, FieldsEndTheFileFormLittleEndianAndComeBackAsThroughAStream) {
  const struct {
    int32_t serialNumber;
    int32_t id;
  } cases[] = {{1, 0}, {INT32_MIN, -1}, {0x0A0B0C0D, INT32_MAX}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serialNumber);
    TestLeaf leaf(c.id, 1);
    leaf.SetSerialNumber(c.serialNumber);
    const GRecord record(leaf);
    std::unique_ptr<GRecord> fromFile = ThroughFile(record, path_);
    const Bytes bytes = FileBytes();
    ASSERT_GE(bytes.size(), 14u);
    const auto serial = static_cast<uint32_t>(c.serialNumber);
    const auto id = static_cast<uint32_t>(c.id);
    const Bytes expected = {1, 0, 0, 0,
                            static_cast<uint8_t>(TestLeaf::kClassId), static_cast<uint8_t>(TestLeaf::kClassId >> 8),
                            static_cast<uint8_t>(serial), static_cast<uint8_t>(serial >> 8),
                            static_cast<uint8_t>(serial >> 16), static_cast<uint8_t>(serial >> 24),
                            static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                            static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24)};
    EXPECT_EQ(Bytes(bytes.end() - 14, bytes.end()), expected);
    std::unique_ptr<GRecord> fromStream = ThroughStream(record);
    for (const GRecord* restored : {fromFile.get(), fromStream.get()}) {
      ASSERT_NE(restored, nullptr);
      EXPECT_EQ(restored->StoredClassId(), TestLeaf::kClassId);
      EXPECT_EQ(restored->StoredSerialNumber(), c.serialNumber);
      EXPECT_EQ(restored->StoredId(), c.id);
    }
  }
}

// Only the text KeyOf makes stands for a serial number: the other keys of a file (its
// index's, a key with a leading zero or a capital) name no record.
TEST(RecordKeyTest, SerialNumberComesBackFromItsKeyAndFromNoOtherText) {
  for (const int32_t serialNumber : {0, 1, 9, 10, 0x1a2b, INT32_MAX, -1, INT32_MIN}) {
    int32_t found = 7;
    EXPECT_TRUE(GRecord::SerialNumberOfKey(GRecord::KeyOf(serialNumber).View(), found)) << serialNumber;
    EXPECT_EQ(found, serialNumber);
  }
  for (const char* text : {"", "00", "0a", "1A", "g", "-1", "123456789", "IndexOfRecords", "1 "}) {
    int32_t found = 7;
    EXPECT_FALSE(GRecord::SerialNumberOfKey(text, found)) << text;
    EXPECT_EQ(found, 7) << text;
  }
}

// A plain record's memory is kept for the next record the thread makes; records of any
// other size take the general allocator's. Memory a thread keeps goes when the thread
// ends: the leak check at exit sees what it would lose.
TEST(RecordMemoryTest, PlainRecordMemoryIsReusedByItsThreadAndFreedWhenTheThreadEnds) {
  auto* first = new GRecord();
  const void* place = first;
  delete first;
  auto* second = new GRecord();
  EXPECT_EQ(static_cast<const void*>(second), place);
  delete second;
  std::unique_ptr<GRecordComposite> composite(new GRecordComposite());
  EXPECT_NE(static_cast<const void*>(composite.get()), place);
  std::thread([] {
    std::vector<GRecordRef> records;
    for (int i = 0; i < 5000; ++i) records.emplace_back(new GRecord());
    records.clear();
    for (int i = 0; i < 100; ++i) records.emplace_back(new GRecord());
  }).join();
}

}  // namespace
}  // namespace model::test

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RECORD_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RECORD_TEST_ADDRESS_SANITIZER 1
#endif

// Kept memory does not hide a record used after its release from the address sanitizer:
// a read of its last byte is reported.
TEST(RecordMemoryDeathTest, ARecordReadAfterItsReleaseIsReported) {
#ifdef RECORD_TEST_ADDRESS_SANITIZER
  EXPECT_DEATH(
      {
        auto* record = new GRecord();
        delete record;
        volatile char last = reinterpret_cast<volatile char*>(record)[sizeof(GRecord) - 1];
        static_cast<void>(last);
      },
      "use-after-poison");
#else
  GTEST_SKIP() << "needs the address sanitizer";
#endif
}
