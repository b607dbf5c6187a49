#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "model/core/MCountedRef.h"
#include "model/records/GRecordMemory.h"
#include "ol/collections/OLCollectable.h"
#include "ol/disk/OLDiskBytes.h"
#include "ol/strings/OLCString.h"

class GRecordComposite;
class GRecordRef;
class MPersistentCompositeOnDiskImp;
class MPersistentObject;

// The record of one object stored in an on-disk composite: what identifies the object
// (class id, serial number, id) and, through its key, the block of the file that holds
// it. Records form a tree that mirrors what was stored; the searches walk it depth
// first, a record being tested before its children.
//
// Take loads the stored object and removes it from the file, find loads a copy and
// leaves it, replace puts another object in its place. Take and find answer the null
// object when nothing matches; replace answers 1 when an object was replaced.
class GRecord : public OLCollectable {
 public:
  static constexpr uint16_t kClassId = 783;
  static constexpr uint32_t kVersion = 1;

  // A record's key in a buffer of its own: the file's operations make one per record,
  // and it costs no allocation.
  struct KeyBuffer {
    char digits[8];
    uint8_t start;
    std::string_view View() const { return {digits + start, sizeof digits - start}; }
  };

  // What a search compares a record with.
  struct Match {
    enum class Kind { kClassId, kId, kSerialNumber };
    Kind kind;
    int32_t value;

    static Match ByClassId(uint16_t classId) { return {Kind::kClassId, classId}; }
    static Match ById(int32_t id) { return {Kind::kId, id}; }
    static Match BySerialNumber(int32_t serialNumber) { return {Kind::kSerialNumber, serialNumber}; }
    bool Matches(const GRecord& record) const;
  };

  GRecord() = default;
  // Identifies the stored object.
  explicit GRecord(const MPersistentObject& object);
  // The identifying fields; the copy starts without holders.
  GRecord(const GRecord& other);
  GRecord& operator=(const GRecord&) = delete;
  // Inline, with the memory's calls: a page file's index makes and drops a record per
  // stored command.
  ~GRecord() override = default;

  // Records take their memory from GRecordMemory.
  static void* operator new(size_t size) { return GRecordMemory::Take(size); }
  static void operator delete(void* memory, size_t size) noexcept { GRecordMemory::GiveBack(memory, size); }

  GRecord* CreateSameKind() const override;
  GRecord* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;

  // The own part as a file holds it (version word, class id, serial number, id, least
  // significant byte first), for a holder that moves many records' bytes at once.
  static constexpr uint32_t kVersionBytes = 4;
  static constexpr uint32_t kOwnPartFileBytes = kVersionBytes + 2 + 4 + 4;
  void PutOwnPart(uint8_t* out) const;
  // Takes the fields from the bytes; false, changing nothing, when they hold another
  // version. Inline: a page file's index is read a thousand records at a time.
  [[nodiscard]] bool TakeOwnPart(const uint8_t* in) {
    if (static_cast<uint32_t>(oldisk::LoadInt32(in)) != kVersion) return false;
    TakeFields(in + kVersionBytes);
    return true;
  }

  virtual GRecordComposite* AsRecordComposite();
  // A composite record appends the record; the others ignore it.
  virtual void AddRecord(const GRecordRef& record);

  MCountedRef TakeByClassId(const uint16_t& classId, MPersistentCompositeOnDiskImp& imp);
  MCountedRef TakeById(const int32_t& id, MPersistentCompositeOnDiskImp& imp);
  MCountedRef TakeStoredCopy(const MPersistentObject& object, MPersistentCompositeOnDiskImp& imp);
  // `replacement` receives the new record when this very record was the one replaced:
  // its holder puts it where this record was.
  int32_t ReplaceByClassId(const uint16_t& classId, MPersistentObject& object, MPersistentCompositeOnDiskImp& imp,
                           GRecordRef& replacement);
  int32_t ReplaceById(const int32_t& id, MPersistentObject& object, MPersistentCompositeOnDiskImp& imp,
                      GRecordRef& replacement);
  int32_t ReplaceStoredCopy(const MPersistentObject& key, MPersistentObject& object,
                            MPersistentCompositeOnDiskImp& imp, GRecordRef& replacement);
  MCountedRef FindByClassId(const uint16_t& classId, MPersistentCompositeOnDiskImp& imp);
  MCountedRef FindById(const int32_t& id, MPersistentCompositeOnDiskImp& imp);
  MCountedRef FindStoredCopy(const MPersistentObject& object, MPersistentCompositeOnDiskImp& imp);

  // The searches behind the named operations.
  virtual MCountedRef Take(const Match& match, MPersistentCompositeOnDiskImp& imp);
  virtual MCountedRef Find(const Match& match, MPersistentCompositeOnDiskImp& imp);
  virtual int32_t Replace(const Match& match, MPersistentObject& object, MPersistentCompositeOnDiskImp& imp,
                          GRecordRef& replacement);

  // Stored objects this record stands for: 1, or a composite record's children's sum.
  virtual int32_t Count() const;

  // The name of the object's block in the file: the serial number in lowercase
  // hexadecimal without leading zeros ("1a2b").
  OLCString Key() const;
  // The same key, made without formatting calls.
  KeyBuffer KeyText() const;
  // The key of the record of an object with this serial number.
  static KeyBuffer KeyOf(int32_t serialNumber);
  // The serial number whose key is `key`; false for any text KeyOf does not make.
  [[nodiscard]] static bool SerialNumberOfKey(std::string_view key, int32_t& serialNumber);

  uint16_t StoredClassId() const { return classId_; }
  int32_t StoredSerialNumber() const { return serialNumber_; }
  int32_t StoredId() const { return id_; }

  // Where the file held the record's block when its index was read: kept in memory
  // only, for reading the file while nothing has changed it. kNoBlock when its key was
  // missing or the record was not read from a file.
  static constexpr int32_t kNoBlock = -1;
  int32_t BlockOffset() const { return blockOffset_; }
  void SetBlockOffset(int32_t offset) { blockOffset_ = offset; }

  // True while one reference holds the record: only one list can name it.
  bool IsHeldOnce() const { return refs_.load(std::memory_order_relaxed) == 0; }
  static void Hold(GRecord* record) {
    if (record != nullptr) record->refs_.fetch_add(1, std::memory_order_relaxed);
  }
  // The last release deletes the record.
  static void Release(GRecord* record) {
    if (record != nullptr && record->refs_.fetch_sub(1, std::memory_order_acq_rel) == 0) delete record;
  }

 private:
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  // The fields after the version word.
  void TakeFields(const uint8_t* in) {
    classId_ = oldisk::LoadUint16(&in[0]);
    serialNumber_ = oldisk::LoadInt32(&in[2]);
    id_ = oldisk::LoadInt32(&in[6]);
  }
  std::atomic<int32_t> refs_{-1};
  uint16_t classId_ = 0;
  int32_t serialNumber_ = 0;
  int32_t id_ = 0;
  int32_t blockOffset_ = kNoBlock;
};
