#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/core/MPersistentComposite.h"
#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"
#include "model/records/GRecordComposite.h"
#include "ol/disk/OLFileSeal.h"
#include "ol/strings/OLCString.h"

class OLDiskBTree;
class OLFileSpaceManager;
class MPersistentCompositeOnDiskIterator;
struct OLDlistLink;

// The working part of an on-disk composite: one per open file, shared by every
// composite attached to that file name. Each stored object is a record whose block the
// file's B-tree finds under the record's key; the index of records stays in memory while
// the file is open and is written into the file, under "IndexOfRecords", when it closes.
// The index stored by the last clean close stays in the file until a new one is wholly
// written: a close whose write fails leaves every record listed at that close listed.
//
// Each operation that changes the file is one change of the file-space manager, on
// disk when the operation returns. A file that no one else reads while it is open (a
// page spool file) may instead be written a group of operations at a time
// (WriteInGroups): the operations of a group are one change, written out when the group
// has grown large and at close (see GroupIsFull). Until then an operation's writes stay
// in the file's buffer, where every later read sees them; the records are listed in the
// file only by the index the close writes anyway. A write that fails undoes the whole
// group: the file holds what it held when the group began, the index drops what the
// group stored and lists again what it replaced, and the error flag reports it.
//
// The open checks the order of the tree's keys with one walk of the tree; each record of
// the index restored then learns where the tree named its block, so that loads find the
// blocks without searching the tree until an operation changes the file.
//
// A store writes every block of the object's records first and enters their keys only
// when all of them were written: a store that fails leaves the file and the index as
// they were. A replacement keeps the old record until the new one is in. Blocks are
// allocated with the objects' stored sizes and a save that would write more is refused,
// so a block never spills into its neighbour. A damaged file fails the operation and
// sets the error flag; a damaged index leaves the file untouched.
class MPersistentCompositeOnDiskImp : public Persistable<MPersistentCompositeOnDiskImp, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 782;
  static constexpr uint32_t kVersion = 1;
  static constexpr const char* kIndexKey = "IndexOfRecords";
  static constexpr int32_t kKeyLength = 16;
  static constexpr uint32_t kCachedNodes = 10;
  static constexpr int32_t kOrder = 10;
  static constexpr int32_t kMinimumFill = 10;
  // Beyond this many top-level records only page ends (and a page's last commands)
  // are still stored.
  static constexpr int32_t kTopLevelLimit = 0x3FFFFFEF;
  // A group is written out once it keeps this many bytes for its undo, or has made this
  // many replacements.
  static constexpr size_t kGroupKeptBytes = 256 * 1024;
  static constexpr size_t kGroupReplacements = 1024;
  // How far the file reads ahead from a record's block: the blocks of about ten
  // commands. A longer block is read ahead whole, up to the most the file reads ahead at
  // once.
  static constexpr int64_t kReadAheadBytes = 1024;
  static constexpr int64_t kLongestReadAhead = 64 * 1024;

  MPersistentCompositeOnDiskImp();
  // Opens (or creates) the file. Under a seal that is set, the file must hold the bytes
  // it was sealed with: it is opened only when it exists, and other bytes make it
  // damaged, left as it is.
  MPersistentCompositeOnDiskImp(const OLCString& fileName, const int32_t& id,
                                std::shared_ptr<OLFileSeal> seal = nullptr);
  // The root part only, with an empty index and no file.
  MPersistentCompositeOnDiskImp(const MPersistentCompositeOnDiskImp& other);
  MPersistentCompositeOnDiskImp& operator=(const MPersistentCompositeOnDiskImp&) = delete;
  // Closes the file when CloseFile did not.
  ~MPersistentCompositeOnDiskImp() override;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  void StoreObject(const MCountedRef& object) override;
  // StoreObject for a caller that holds the file list's lock.
  void StoreHoldingTheLock(const MCountedRef& object);
  // Stores the object and gives up a counted reference to it: an unheld object is
  // deleted afterwards, as a composite owns what is added to it.
  void StoreObjectPtr(MPersistentObject* object) override;
  MCountedRef& LoadStoredCopy(MCountedRef& out, const MPersistentObject* object) override;
  MCountedRef& LoadById(MCountedRef& out, const int32_t& id) override;
  MCountedRef& LoadByClassId(MCountedRef& out, const uint16_t& classId) override;
  bool ReplaceStoredById(const int32_t& id, const MPersistentObject* object) override;
  bool ReplaceStoredByClassId(const uint16_t& classId, const MPersistentObject* object) override;
  // Empties the file and the index; the composite stays usable on the same name.
  void RemoveAll() override;
  MCountedRef& FindCountedById(MCountedRef& out, const int32_t& id) override;
  MCountedRef& FindCountedByClassId(MCountedRef& out, const uint16_t& classId) override;
  MCountedRef& FindCountedEquivalent(MCountedRef& out, MPersistentObject* const& object) override;
  MPersistentObject* AsComposite() override;
  int32_t Count() const override;
  int32_t NodeCount() const override;
  MCountedPtrIterator* NewIterator() override;

  // Replaces the stored object with the key object's serial number; 1 when replaced.
  virtual int32_t ReplaceStoredCopy(const MPersistentObject* key, const MCountedRef& object);
  // Nothing on disk is searched by a test: always null.
  virtual MPersistentObject* FirstThat(MPersistentComposite::ChildTest test, void* userData);

  // From now on the file is written a group of operations at a time, and sealed when a
  // close wrote it (the seal is shared with the composites on the file).
  void WriteInGroups(std::shared_ptr<OLFileSeal> seal);
  // True once a file operation failed, a store was refused or the file was damaged.
  bool HasError() const;
  // The name of the open file.
  OLCString FileName() const;

  // The record operations behind the searches. Take restores the record's object and
  // removes it from the file; load restores a copy and leaves the file as it is;
  // replace stores the object in place of the record and hands back its new record.
  MCountedRef TakeRecord(GRecord& record);
  MCountedRef LoadRecord(GRecord& record);
  int32_t ReplaceRecord(GRecord& record, MPersistentObject& object, GRecordRef& replacement);
  // True while the file holds the record's key: a take that failed keeps it.
  bool HoldsRecord(GRecord& record);

  // The iterator's operations on one top-level record, under the file list's lock that
  // the iterator holds.
  MCountedRef LoadRecordAt(OLDlistLink* link);
  void RemoveRecordAt(OLDlistLink* link);
  int32_t ReplaceRecordAt(OLDlistLink* link, MPersistentObject& object);

  // The live iterators over the index, kept so that none is left on a link that leaves
  // the index: each one standing on a leaving link steps back to the link before it.
  void TrackIterator(MPersistentCompositeOnDiskIterator& iterator);
  void ForgetIterator(MPersistentCompositeOnDiskIterator& iterator);
  void LinkLeaving(const OLDlistLink* link);

  GRecordComposite& Index() { return index_; }

  // Writes the index into the file, unless the file holds it unchanged since the open,
  // and closes it; false when the index could not be written (the one stored before
  // stays) or the file did not close whole. Once closed, later calls do nothing and
  // answer true.
  [[nodiscard]] bool CloseFile();

 private:
  friend class PersistablePart<MPersistentCompositeOnDiskImp, MPersistentObject>;
  // The own part is the version word alone: the records live in the composite's file.
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  // A block written for a record whose key (its serial number written out) is not yet
  // entered.
  struct WrittenBlock {
    int32_t serialNumber;
    int32_t offset;
  };
  // A record the group replaced and the record now in its place.
  struct Replacement {
    GRecordRef previous;
    GRecordRef replacement;
  };

  void OpenFile(const OLFileSeal* expected);
  void ReadIndex();
  bool RestoreIndexBlock(int32_t offset);
  bool NoteBlockOffsets(const std::vector<GRecord*>& recordsInKeyOrder);
  bool StoreIndex();
  void MarkDamaged();
  bool IndexNeedsWriting() const;
  bool IsWritable() const;
  bool FileIsSound();
  void BeginFileChange();
  bool EndFileChange();
  void BeginGroup();
  [[nodiscard]] bool EndGroup();
  bool GroupIsFull() const;
  void DropWhatTheGroupLost();
  static bool PutBackReplaced(GRecordComposite& records, const Replacement& replaced);
  int32_t ReplaceInFile(GRecord& record, MPersistentObject& object, GRecordRef& replacement);

  GRecordRef StoreRecord(MPersistentObject& object, bool countCheck);
  bool PassesCountCheck(uint16_t classId) const;
  GRecordRef WriteRecordTree(MPersistentObject& object, std::vector<WrittenBlock>& written);
  bool WriteRecord(const GRecord& record, const OLCollectable& object, std::vector<WrittenBlock>& written);
  int32_t WriteBounded(const OLCollectable& object);
  int32_t WriteIntoAllocatedBlock(const OLCollectable& object, uint32_t size);
  bool CopyScratch(int32_t from, int32_t to, int64_t length);
  bool InsertKeys(const std::vector<WrittenBlock>& blocks);
  void FreeBlocks(const std::vector<WrittenBlock>& blocks);
  void RemoveKeys(GRecord& record, std::vector<WrittenBlock>& removed);

  // LoadRecord for a caller that holds the file list's lock.
  MCountedRef LoadHoldingTheLock(GRecord& record);
  MPersistentObject* RestoreRecord(GRecord& record, bool take);
  int FindBlock(GRecord& record, int32_t& offset);
  bool BlockEnd(int32_t offset, int64_t& end);
  bool ReadLengthWord(int64_t start, int32_t& length);
  void ReadAheadOver(int64_t start, int64_t end);
  void ForgetReadAhead();
  MPersistentObject* ReadBlock(int32_t offset, uint16_t classId);

  std::vector<MPersistentCompositeOnDiskIterator*> iterators_;
  std::unique_ptr<OLFileSpaceManager> manager_;
  std::unique_ptr<OLDiskBTree> tree_;
  GRecordComposite index_;
  OLCString fileName_;
  int32_t errorFlag_ = 0;
  // The index could not be read back: the file is left as it is.
  bool indexDamaged_ = false;
  // Whether the file holds an index under its key: the one it was opened with.
  bool indexStored_ = false;
  // Whether an operation may have changed the index since the file was opened: a file
  // closed without one keeps the index it holds, which lists the same records.
  bool indexChanged_ = false;
  // Whether each record read with the index knows the offset of its block.
  bool blockOffsetsKnown_ = false;
  // The bytes the file holds read ahead for the blocks read last; none while a change
  // writes the file.
  int64_t readAheadStart_ = 0;
  int64_t readAheadEnd_ = 0;
  // Whether the file is written in groups, and whether the group's change of the
  // manager is open.
  bool grouped_ = false;
  bool groupOpen_ = false;
  // What the file held when a close last wrote it; null for a file not written in groups.
  std::shared_ptr<OLFileSeal> seal_;
  std::vector<Replacement> replacedInGroup_;
  std::vector<WrittenBlock> writtenInStore_;
};

extern template class PersistablePart<MPersistentCompositeOnDiskImp, MPersistentObject>;
