#include "model/ondisk/MPersistentCompositeOnDiskImp.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "model/core/MCountedPtrIterator.h"
#include "model/core/MCountedRef.h"
#include "model/core/FieldPersistence.h"
#include "model/core/KnownCast.h"
#include "model/core/ModelPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/ondisk/MPersistentCompositeOnDiskIterator.h"
#include "model/ondisk/OnDiskFileList.h"
#include "model/records/GRecordProxy.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/disk/OLDiskBTree.h"
#include "ol/disk/OLFileSpaceManager.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<MPersistentCompositeOnDiskImp>,
                                       MPersistentCompositeOnDiskImp::kClassId, "MPersistentCompositeOnDiskImp");

// Class ids of the print pipeline that the top-level record limit lets through.
constexpr uint16_t kPageEndClassId = 710;
constexpr uint16_t kPageTrailerClassId = 703;
constexpr uint16_t kTrailerPredecessorClassIds[] = {702, 661};

// No other block fits in fewer bytes than a length word and one word of data: bytes
// written this close to the end of data reach nobody's block.
constexpr int64_t kSmallestBlock = 8;

// The class id of the last object stored, in any file; changed under the lock.
uint16_t lastStoredClassId = 0;

// As strncmp compares, byte by byte up to the first difference or NUL: keys are a few
// characters long, shorter than a library call's setup.
int CompareStringKeys(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

bool IsModelObject(const OLCollectable* object) { return KnownCast<const MPersistentObject>::From(object) != nullptr; }

// Appends the records under `records`, children included; false when a composite record
// is met twice: its keys repeat, and the walk stays as long as the records restored.
bool CollectRecords(GRecordComposite& records, std::vector<GRecord*>& collected,
                    std::unordered_set<const GRecordComposite*>& composites) {
  for (OLDlistLink* link = records.Records().First(); !records.IsEnd(link); link = link->next) {
    GRecord& record = GRecordComposite::RecordAt(link);
    collected.push_back(&record);
    GRecordComposite* children = record.AsRecordComposite();
    if (children == nullptr) continue;
    if (!composites.insert(children).second) return false;
    if (!CollectRecords(*children, collected, composites)) return false;
  }
  return true;
}

// Serial numbers in the order of their keys' numbers: a key writes the bits out unsigned.
uint32_t KeyNumber(int32_t serialNumber) { return static_cast<uint32_t>(serialNumber); }

// Function objects, so that the sorting checks inline them.
struct ComesBefore {
  bool operator()(const GRecord* a, const GRecord* b) const {
    return KeyNumber(a->StoredSerialNumber()) < KeyNumber(b->StoredSerialNumber());
  }
};

struct NameTheSameKey {
  bool operator()(const GRecord* a, const GRecord* b) const {
    return a->StoredSerialNumber() == b->StoredSerialNumber();
  }
};

// The records of the index, children included, in the order of their keys' numbers;
// false when two records name the same key: they would share one block, and replacing
// either would take it from both. A key is the serial number written out, so equal keys
// are equal serial numbers. Records are mostly listed in the order they were stored,
// which is already the order of their serial numbers.
bool RecordsInKeyOrder(GRecordComposite& index, std::vector<GRecord*>& records) {
  records.reserve(static_cast<size_t>(index.ChildCount()));
  std::unordered_set<const GRecordComposite*> composites;
  if (!CollectRecords(index, records, composites)) return false;
  if (!std::is_sorted(records.begin(), records.end(), ComesBefore{})) {
    std::sort(records.begin(), records.end(), ComesBefore{});
  }
  return std::adjacent_find(records.begin(), records.end(), NameTheSameKey{}) == records.end();
}

constexpr size_t kMostKeyDigits = sizeof GRecord::KeyBuffer{}.digits;
static_assert(kMostKeyDigits < static_cast<size_t>(MPersistentCompositeOnDiskImp::kKeyLength),
              "a key that the record keys do not fill ends in a NUL within its field");

// Matches the keys the open walked, which come in their text's order, with the records
// in the order of their keys' numbers. A key is the number in hexadecimal without
// leading zeros, so among keys of one length both orders agree, and the records of one
// length stand together, after the shorter ones: each length keeps its own place in them.
class WalkedKeyMatcher {
 public:
  explicit WalkedKeyMatcher(const std::vector<GRecord*>& recordsInKeyOrder) : records_(recordsInKeyOrder) {
    keys_.reserve(records_.size());
    for (const GRecord* record : records_) {
      keys_.push_back(record->KeyText());
      ++end_[keys_.back().View().size()];
    }
    for (size_t length = 1; length < end_.size(); ++length) {
      next_[length] = end_[length - 1];
      end_[length] += end_[length - 1];
    }
  }

  static void Visit(const char* key, int32_t offset, void* matcher) {
    static_cast<WalkedKeyMatcher*>(matcher)->Match(key, offset);
  }

  // The records that no walked key named have no block.
  void MarkUnnamed() const {
    for (size_t length = 1; length < end_.size(); ++length) {
      for (size_t place = next_[length]; place < end_[length]; ++place) records_[place]->SetBlockOffset(GRecord::kNoBlock);
    }
  }

 private:
  // Records of the key's length whose keys come before it are named by no walked key.
  void Match(const char* key, int32_t offset) {
    size_t length = 0;
    while (length <= kMostKeyDigits && key[length] != '\0') ++length;
    if (length == 0 || length > kMostKeyDigits) return;
    size_t& place = next_[length];
    for (; place < end_[length]; ++place) {
      const int order = CompareStringKeys(keys_[place].View().data(), key, length);
      if (order > 0) return;
      records_[place]->SetBlockOffset(order == 0 ? offset : GRecord::kNoBlock);
      if (order == 0) {
        ++place;
        return;
      }
    }
  }

  const std::vector<GRecord*>& records_;
  std::vector<GRecord::KeyBuffer> keys_;
  // Per key length, the place of the next record of that length to be matched and the
  // end of that length's records.
  std::array<size_t, kMostKeyDigits + 1> next_{};
  std::array<size_t, kMostKeyDigits + 1> end_{};
};

}  // namespace

MPersistentCompositeOnDiskImp::MPersistentCompositeOnDiskImp() = default;

MPersistentCompositeOnDiskImp::MPersistentCompositeOnDiskImp(const OLCString& fileName, const int32_t& id,
                                                             std::shared_ptr<OLFileSeal> seal)
    : Persistable(id), fileName_(fileName), seal_(std::move(seal)) {
  OpenFile(seal_ != nullptr && seal_->IsSet() ? seal_.get() : nullptr);
}

MPersistentCompositeOnDiskImp::MPersistentCompositeOnDiskImp(const MPersistentCompositeOnDiskImp& other)
    : Persistable(other) {}

// A file still open here (an implementation let go at exit) is closed with no one left
// to hear how that went.
MPersistentCompositeOnDiskImp::~MPersistentCompositeOnDiskImp() { static_cast<void>(CloseFile()); }

uint32_t MPersistentCompositeOnDiskImp::StoredSize() const { return MPersistentObject::StoredSize() + model::kWordBytes; }

template <class Medium>
void MPersistentCompositeOnDiskImp::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
}

// The version word is read and not tested: there is nothing further to read.
template <class Medium>
void MPersistentCompositeOnDiskImp::RestoreOwnPart(Medium& medium) {
  (void)model::ReadVersion(medium, kVersion);
}

bool MPersistentCompositeOnDiskImp::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  const auto* imp = dynamic_cast<const MPersistentCompositeOnDiskImp*>(other);
  if (imp == nullptr || imp->ClassId() != ClassId() || imp->Id() != Id()) return false;
  if (imp->index_.Count() != index_.Count() || imp->index_.ChildCount() != index_.ChildCount()) return false;
  const OLDlistLink* theirs = imp->index_.Records().First();
  for (const OLDlistLink* mine = index_.Records().First(); !index_.IsEnd(mine); mine = mine->next) {
    if (&GRecordComposite::RecordAt(mine) != &GRecordComposite::RecordAt(theirs)) return false;
    theirs = theirs->next;
  }
  return true;
}

// --- The file ---

void MPersistentCompositeOnDiskImp::OpenFile(const OLFileSeal* expected) {
  errorFlag_ = 0;
  indexDamaged_ = false;
  indexStored_ = false;
  indexChanged_ = false;
  blockOffsetsKnown_ = false;
  ForgetReadAhead();
  groupOpen_ = false;
  replacedInGroup_.clear();
  manager_ = std::make_unique<OLFileSpaceManager>(fileName_.Data(), expected != nullptr ? "rb+" : nullptr, expected);
  if (!manager_->File().IsOpen() || !manager_->IsUsable()) {
    errorFlag_ = 1;
    // A sealed file that changed is not written to, its index included.
    indexDamaged_ = expected != nullptr;
    return;
  }
  const bool existed = std::string_view(manager_->File().AccessMode()) == "rb+";
  tree_ = std::make_unique<OLDiskBTree>(*manager_, kCachedNodes, false, kKeyLength, false, -1, false, kOrder,
                                        kMinimumFill);
  tree_->SetKeyComparer(&CompareStringKeys);
  index_.RemoveAllRecords();
  if (existed && FileIsSound()) ReadIndex();
  if (FileIsSound() && grouped_) BeginGroup();
}

// The index comes back only whole: on any damage the index stays empty, the error flag
// is set and nothing is written into the file, whose records stay where they are. The
// stored index stays in the file until the close has written its successor.
void MPersistentCompositeOnDiskImp::ReadIndex() {
  // Keys out of order across the tree's nodes send searches and insertions past keys the
  // file holds, so that what a store did to the file would depend on the keys it wrote.
  if (!tree_->KeysInOrder()) {
    MarkDamaged();
    return;
  }
  int32_t offset = -1;
  if (tree_->LookUpKey(kIndexKey, offset) != 1) {
    // A file with records but no index was not closed: its records cannot be listed.
    if (tree_->HadError() || tree_->KeyCount() != 0) MarkDamaged();
    return;
  }
  indexStored_ = true;
  std::vector<GRecord*> records;
  if (!RestoreIndexBlock(offset) || !RecordsInKeyOrder(index_, records)) {
    MarkDamaged();
    return;
  }
  blockOffsetsKnown_ = NoteBlockOffsets(records);
}

// Gives each record the offset of the block the tree names under its key, from the keys
// the open walked; false when the tree no longer holds the walked keys.
bool MPersistentCompositeOnDiskImp::NoteBlockOffsets(const std::vector<GRecord*>& recordsInKeyOrder) {
  WalkedKeyMatcher matcher(recordsInKeyOrder);
  if (!tree_->ForEachWalkedKey(&WalkedKeyMatcher::Visit, &matcher)) return false;
  matcher.MarkUnnamed();
  return true;
}

// The index saved in the block at offset, within the block's bounds. Its bytes come in
// with the read ahead of BlockEnd. An index of plain records (a page's) is taken from
// them directly; any other goes through the generic restore.
bool MPersistentCompositeOnDiskImp::RestoreIndexBlock(int32_t offset) {
  int64_t end = 0;
  OLBinaryFile& file = manager_->File();
  if (!BlockEnd(offset, end) || !file.SetPosition(offset)) return false;
  if (index_.RestoreSavedAlone(file, end)) return true;
  if (!file.SetPosition(offset)) return false;
  const bool restored = OLRestoreObjectIntoFromFile(file, &index_) != nullptr;
  return restored && file.Position() <= end;
}

void MPersistentCompositeOnDiskImp::MarkDamaged() {
  index_.RemoveAllRecords();
  indexDamaged_ = true;
  errorFlag_ = 1;
}

bool MPersistentCompositeOnDiskImp::CloseFile() {
  if (manager_ == nullptr) return true;
  bool written = IsWritable();
  const bool changed = IndexNeedsWriting();
  if (written && changed) {
    BeginFileChange();
    written = StoreIndex();
    written = EndFileChange() && written;
  }
  written = EndGroup() && written;
  tree_.reset();
  // A file closed as it was opened keeps its seal, and so does one whose close failed:
  // unless the failure was undone whole, the file no longer holds those bytes.
  OLFileSeal sealed;
  const bool sealing = seal_ != nullptr && written && changed;
  const bool closed = manager_->Close(sealing ? &sealed : nullptr);
  manager_.reset();
  if (!written || !closed) errorFlag_ = 1;
  if (sealing && closed) *seal_ = sealed;
  return written && closed;
}

// A file opened with an index that no operation changed holds it already; a new or
// emptied file holds none yet.
bool MPersistentCompositeOnDiskImp::IndexNeedsWriting() const { return !indexStored_ || indexChanged_; }

// The new index goes into a block of its own, the key is pointed at it in one step, and
// only then is the block of the index it replaces freed: the key never names a free
// block, and a failure at any step leaves the stored index as it was (the change is
// undone).
bool MPersistentCompositeOnDiskImp::StoreIndex() {
  const int32_t offset = WriteBounded(index_);
  if (offset < 0) return false;
  if (!indexStored_) return tree_->InsertKey(kIndexKey, offset) == 1;
  int32_t previous = -1;
  return tree_->ReplaceValue(kIndexKey, offset, previous) == 1 && manager_->FreeBlock(previous);
}

// Without a group, the operation's writes reached the file whole, or a failure undid
// them. In a group they joined it; a failure undid the group, leaving the file as it was
// before it. A group grown large goes to the file here, and a failure then undoes this
// operation with it. Failures are reported by the error flag.
bool MPersistentCompositeOnDiskImp::EndFileChange() {
  ForgetReadAhead();
  const bool joined = manager_->EndChange();
  if (!groupOpen_) {
    if (!joined) errorFlag_ = 1;
    return joined;
  }
  if (joined && !GroupIsFull()) return true;
  const bool written = EndGroup();
  if (manager_->IsUsable()) BeginGroup();
  if (joined && written) return true;
  errorFlag_ = 1;
  return false;
}

void MPersistentCompositeOnDiskImp::WriteInGroups(std::shared_ptr<OLFileSeal> seal) {
  OnDiskFileList::ScopedLock lock;
  grouped_ = true;
  seal_ = std::move(seal);
  if (!groupOpen_ && manager_ != nullptr && tree_ != nullptr && manager_->IsUsable()) BeginGroup();
}

void MPersistentCompositeOnDiskImp::BeginGroup() {
  BeginFileChange();
  groupOpen_ = true;
}

// A change writes the file, which lets go of the bytes it read ahead.
void MPersistentCompositeOnDiskImp::BeginFileChange() {
  ForgetReadAhead();
  manager_->BeginChange();
}

bool MPersistentCompositeOnDiskImp::GroupIsFull() const {
  return manager_->KeptByteCount() > kGroupKeptBytes || replacedInGroup_.size() > kGroupReplacements;
}

// Writes the group out; on failure the manager has undone it, and the index lets go
// of what the file no longer holds.
bool MPersistentCompositeOnDiskImp::EndGroup() {
  if (!groupOpen_) return true;
  groupOpen_ = false;
  ForgetReadAhead();
  const bool written = manager_->EndChange();
  if (!written) DropWhatTheGroupLost();
  replacedInGroup_.clear();
  return written;
}

// After an undone group the file holds what it held when the group began: records the
// group replaced are listed again in place of their replacements, and records stored in
// the group leave the index. Records it took stay taken (their objects went to the
// caller); their blocks stay in the file unlisted. A file left in doubt is written no
// more, so its index is left alone.
void MPersistentCompositeOnDiskImp::DropWhatTheGroupLost() {
  errorFlag_ = 1;
  if (!manager_->IsUsable()) return;
  for (auto replaced = replacedInGroup_.rbegin(); replaced != replacedInGroup_.rend(); ++replaced) {
    static_cast<void>(PutBackReplaced(index_, *replaced));
  }
  for (OLDlistLink* link = index_.Records().First(); !index_.IsEnd(link);) {
    OLDlistLink* next = link->next;
    if (!HoldsRecord(GRecordComposite::RecordAt(link))) {
      LinkLeaving(link);
      index_.RemoveLink(link);
    }
    link = next;
  }
}

bool MPersistentCompositeOnDiskImp::PutBackReplaced(GRecordComposite& records, const Replacement& replaced) {
  for (OLDlistLink* link = records.Records().First(); !records.IsEnd(link); link = link->next) {
    GRecord& record = GRecordComposite::RecordAt(link);
    if (&record == replaced.replacement.Get()) {
      GRecordComposite::SetRecordAt(link, replaced.previous);
      return true;
    }
    GRecordComposite* composite = record.AsRecordComposite();
    if (composite != nullptr && PutBackReplaced(*composite, replaced)) return true;
  }
  return false;
}

bool MPersistentCompositeOnDiskImp::HoldsRecord(GRecord& record) {
  int32_t offset = -1;
  return tree_ != nullptr && tree_->LookUpKey(record.KeyText().View(), offset) == 1;
}

bool MPersistentCompositeOnDiskImp::IsWritable() const {
  return manager_ != nullptr && tree_ != nullptr && manager_->IsUsable() && !manager_->File().HadError() &&
         !indexDamaged_;
}

bool MPersistentCompositeOnDiskImp::FileIsSound() {
  const bool sound = manager_ != nullptr && tree_ != nullptr && manager_->IsUsable() && !manager_->File().HadError();
  if (!sound) errorFlag_ = 1;
  return sound;
}

bool MPersistentCompositeOnDiskImp::HasError() const {
  return errorFlag_ != 0 || manager_ == nullptr || manager_->HadError() || manager_->File().HadError();
}

OLCString MPersistentCompositeOnDiskImp::FileName() const {
  return manager_ != nullptr ? OLCString(manager_->File().Name()) : fileName_;
}

// --- Storing ---

GRecordRef MPersistentCompositeOnDiskImp::StoreRecord(MPersistentObject& object, bool countCheck) {
  if (!IsWritable()) {
    errorFlag_ = 1;
    return {};
  }
  if (countCheck && !PassesCountCheck(object.ClassId())) return {};
  indexChanged_ = true;
  BeginFileChange();
  // The list of written blocks keeps its buffer from store to store.
  std::vector<WrittenBlock> written = std::move(writtenInStore_);
  written.clear();
  GRecordRef record = WriteRecordTree(object, written);
  const bool stored = record && InsertKeys(written);
  if (!stored) FreeBlocks(written);
  writtenInStore_ = std::move(written);
  if (!EndFileChange() || !stored) {
    errorFlag_ = 1;
    return {};
  }
  index_.AddRecord(record);
  return record;
}

bool MPersistentCompositeOnDiskImp::PassesCountCheck(uint16_t classId) const {
  if (index_.ChildCount() <= kTopLevelLimit || classId == kPageEndClassId) return true;
  if (classId != kPageTrailerClassId) return false;
  for (uint16_t predecessor : kTrailerPredecessorClassIds) {
    if (lastStoredClassId == predecessor) return true;
  }
  return false;
}

// Writes the blocks of the object's records, children before their composite, and
// answers the record tree; none when a block could not be written.
GRecordRef MPersistentCompositeOnDiskImp::WriteRecordTree(MPersistentObject& object,
                                                          std::vector<WrittenBlock>& written) {
  lastStoredClassId = object.ClassId();
  if (GRecordProxy::StandsFor(object.ClassId())) {
    GRecordRef proxy(new GRecordProxy(object));
    return WriteRecord(*proxy, object, written) ? proxy : GRecordRef();
  }
  if (object.AsComposite() == nullptr) {
    GRecordRef record(new GRecord(object));
    return WriteRecord(*record, object, written) ? record : GRecordRef();
  }
  GRecordRef composite(new GRecordComposite(object));
  std::unique_ptr<MCountedPtrIterator> children(object.NewIterator());
  while (children->Advance()) {
    MPersistentObject* child = children->Current();
    if (child == nullptr) continue;
    GRecordRef childRecord = WriteRecordTree(*child, written);
    if (!childRecord) return {};
    composite->AddRecord(childRecord);
  }
  // The composite's own block holds it without its children: a shallow copy emptied,
  // which keeps every field of its own.
  std::unique_ptr<MPersistentObject> shell(object.CreateCopy());
  shell->RemoveAll();
  return WriteRecord(*composite, *shell, written) ? composite : GRecordRef();
}

bool MPersistentCompositeOnDiskImp::WriteRecord(const GRecord& record, const OLCollectable& object,
                                               std::vector<WrittenBlock>& written) {
  const int32_t offset = WriteBounded(object);
  if (offset < 0) return false;
  written.push_back(WrittenBlock{record.StoredSerialNumber(), offset});
  return true;
}

// Allocates a block of the object's stored size and saves the object into it; -1 when
// the save does not fit (nothing of the neighbouring blocks is touched) or fails. A block
// taken at the end of the data goes to the file with the object in one write.
int32_t MPersistentCompositeOnDiskImp::WriteBounded(const OLCollectable& object) {
  const uint32_t size = object.RecursiveStoredSize();
  if (size > static_cast<uint32_t>(INT32_MAX) - 16) {
    errorFlag_ = 1;
    return -1;
  }
  const std::optional<int32_t> appended = manager_->AppendFilledBlock(
      static_cast<int32_t>(size), [&object](OLBinaryFile& file) { OLSaveObjectToFile(file, &object); });
  return appended ? *appended : WriteIntoAllocatedBlock(object, size);
}

// A block allocated elsewhere than at the end of the data is written in place when it
// ends the data; any other is written past the end of the data first and copied in once
// its length is known.
int32_t MPersistentCompositeOnDiskImp::WriteIntoAllocatedBlock(const OLCollectable& object, uint32_t size) {
  const int32_t offset = manager_->AllocateBlock(static_cast<int32_t>(size));
  if (offset < 0) return -1;
  OLBinaryFile& file = manager_->File();
  const int32_t end = manager_->EndOfData();
  const bool atEnd = int64_t{end} - (int64_t{offset} + size) < kSmallestBlock;
  const int32_t target = atEnd ? offset : end;
  bool fits = file.SetPosition(target);
  if (fits) {
    // The object's scalars reach the file's buffer as one write.
    file.BeginGathering();
    OLSaveObjectToFile(file, &object);
    const bool sent = file.EndGathering();
    const int64_t length = file.Position() - target;
    fits = sent && !file.HadError() && length >= 0 && length <= int64_t{size} && (atEnd || CopyScratch(end, offset, length));
  }
  if (fits) return offset;
  // A block that cannot be freed stays allocated: space lost, nothing damaged, and the
  // manager keeps the error.
  static_cast<void>(manager_->FreeBlock(offset));
  return -1;
}

bool MPersistentCompositeOnDiskImp::CopyScratch(int32_t from, int32_t to, int64_t length) {
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  OLBinaryFile& file = manager_->File();
  return file.SetPosition(from) && file.ReadValues(bytes.data(), static_cast<uint32_t>(bytes.size())) &&
         manager_->WriteAt(to, bytes);
}

// Enters every key, or none: a key already present (an object stored twice, or with the
// serial number of a stored copy) takes the keys entered so far out again.
bool MPersistentCompositeOnDiskImp::InsertKeys(const std::vector<WrittenBlock>& blocks) {
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (tree_->InsertKey(GRecord::KeyOf(blocks[i].serialNumber).View(), blocks[i].offset) == 1) continue;
    std::string found;
    int32_t offset = -1;
    // The keys were entered just now; one that cannot be taken out again marks the tree failed.
    for (size_t j = 0; j < i; ++j) {
      static_cast<void>(tree_->RemoveKey(GRecord::KeyOf(blocks[j].serialNumber).View(), found, offset));
    }
    return false;
  }
  return true;
}

void MPersistentCompositeOnDiskImp::FreeBlocks(const std::vector<WrittenBlock>& blocks) {
  // A block that cannot be freed stays allocated and the manager keeps the error.
  for (const WrittenBlock& block : blocks) static_cast<void>(manager_->FreeBlock(block.offset));
}

void MPersistentCompositeOnDiskImp::RemoveKeys(GRecord& record, std::vector<WrittenBlock>& removed) {
  std::string found;
  int32_t offset = -1;
  if (tree_->RemoveKey(record.KeyText().View(), found, offset) == 1) {
    removed.push_back(WrittenBlock{record.StoredSerialNumber(), offset});
  }
  GRecordComposite* composite = record.AsRecordComposite();
  if (composite == nullptr) return;
  for (OLDlistLink* link = composite->Records().First(); !composite->IsEnd(link); link = link->next) {
    RemoveKeys(GRecordComposite::RecordAt(link), removed);
  }
}

// --- Reading ---

// A take that fails leaves the record in the file (HoldsRecord) and gives nothing.
MCountedRef MPersistentCompositeOnDiskImp::TakeRecord(GRecord& record) {
  OnDiskFileList::ScopedLock lock;
  if (!FileIsSound()) return {};
  indexChanged_ = true;
  BeginFileChange();
  MCountedRef taken(RestoreRecord(record, true));
  return EndFileChange() ? taken : MCountedRef();
}

MCountedRef MPersistentCompositeOnDiskImp::LoadRecord(GRecord& record) {
  OnDiskFileList::ScopedLock lock;
  return LoadHoldingTheLock(record);
}

MCountedRef MPersistentCompositeOnDiskImp::LoadHoldingTheLock(GRecord& record) {
  if (!FileIsSound()) return {};
  return MCountedRef(RestoreRecord(record, false));
}

// The record's object, unheld, with the objects of its child records added to it; null
// when its key is missing or its block is damaged. Taking removes every key of the
// record tree and frees the blocks.
MPersistentObject* MPersistentCompositeOnDiskImp::RestoreRecord(GRecord& record, bool take) {
  std::string found;
  int32_t offset = -1;
  const int present = take ? tree_->RemoveKey(record.KeyText().View(), found, offset) : FindBlock(record, offset);
  if (present != 1) {
    FileIsSound();
    return nullptr;
  }
  std::unique_ptr<MPersistentObject> object(ReadBlock(offset, record.StoredClassId()));
  // A block that cannot be freed stays allocated and the manager keeps the error.
  if (take) static_cast<void>(manager_->FreeBlock(offset));
  GRecordComposite* composite = record.AsRecordComposite();
  if (composite != nullptr) {
    for (OLDlistLink* link = composite->Records().First(); !composite->IsEnd(link); link = link->next) {
      std::unique_ptr<MPersistentObject> child(RestoreRecord(GRecordComposite::RecordAt(link), take));
      if (child != nullptr && object != nullptr) object->Add(child.release());
    }
  }
  FileIsSound();
  return object.release();
}

// Where the record's block lies, 1 when the file holds the record's key: as the open
// found it while no operation has changed the file since, else as the tree answers.
int MPersistentCompositeOnDiskImp::FindBlock(GRecord& record, int32_t& offset) {
  if (blockOffsetsKnown_ && !indexChanged_ && manager_->IsUsable() && !tree_->HadError()) {
    offset = record.BlockOffset();
    return offset == GRecord::kNoBlock ? 0 : 1;
  }
  return tree_->LookUpKey(record.KeyText().View(), offset);
}

// Where the block at offset ends, from its length word; false (and the file marked
// damaged) when the block does not lie inside the data. The block's bytes, with those
// of the blocks after it, are then read ahead.
bool MPersistentCompositeOnDiskImp::BlockEnd(int32_t offset, int64_t& end) {
  int32_t length = 0;
  const int64_t start = int64_t{offset} - 4;
  const bool inside = start >= manager_->FirstDataOffset() && offset <= manager_->EndOfData();
  if (inside) ReadAheadOver(start, offset);
  if (!inside || !ReadLengthWord(start, length) || length < kSmallestBlock ||
      start + length > manager_->EndOfData()) {
    manager_->RecordDataError("Damaged file: no record block at offset " + std::to_string(offset));
    return false;
  }
  end = start + length;
  ReadAheadOver(start, end);
  return true;
}

// The length word before a block, mostly from the bytes read ahead. A read that fails
// there is made again through the manager, which fails it the same way and records why;
// a manager in doubt answers no read.
bool MPersistentCompositeOnDiskImp::ReadLengthWord(int64_t start, int32_t& length) {
  OLBinaryFile& file = manager_->File();
  if (manager_->IsUsable() && file.SetPosition(start) && file.ReadValue(length)) return true;
  return manager_->ReadInt32At(static_cast<int32_t>(start), length);
}

// Blocks read one after another (a page replayed) come from one read of the file's
// buffer: unless what the file read ahead before holds the bytes from `start` to `end`,
// it reads ahead from `start` over them, or over kReadAheadBytes when that is more, as
// far as the end of the data. Reads answer the same either way: bytes the file no
// longer holds read ahead are read through its buffer.
void MPersistentCompositeOnDiskImp::ReadAheadOver(int64_t start, int64_t end) {
  if (start >= readAheadStart_ && end <= readAheadEnd_) return;
  ForgetReadAhead();
  OLBinaryFile& file = manager_->File();
  const int64_t length =
      std::min({std::max(end - start, kReadAheadBytes), kLongestReadAhead, int64_t{manager_->EndOfData()} - start});
  if (length <= 0 || !file.SetPosition(start)) return;
  file.BeginReadingAhead(static_cast<uint32_t>(length));
  readAheadStart_ = start;
  readAheadEnd_ = start + length;
}

// Only ReadAheadOver has the file read ahead: with nothing noted, the file holds nothing.
void MPersistentCompositeOnDiskImp::ForgetReadAhead() {
  if (readAheadEnd_ != 0 && manager_ != nullptr) manager_->File().EndReadingAhead();
  readAheadStart_ = 0;
  readAheadEnd_ = 0;
}

// The object saved in the block; null, with the file marked damaged, when the block
// does not hold one object of the record's class within its bounds.
MPersistentObject* MPersistentCompositeOnDiskImp::ReadBlock(int32_t offset, uint16_t classId) {
  int64_t end = 0;
  if (!BlockEnd(offset, end)) return nullptr;
  OLBinaryFile& file = manager_->File();
  OLCollectable* restored = nullptr;
  // The block's scalars are taken from the bytes BlockEnd read ahead.
  const bool read = file.SetPosition(offset) && OLTryRestoreObject(file, restored, &IsModelObject);
  if (!read || restored == nullptr) {
    manager_->RecordDataError("Damaged file: record block at offset " + std::to_string(offset) + " unreadable");
    return nullptr;
  }
  std::unique_ptr<MPersistentObject> object(static_cast<MPersistentObject*>(restored));
  if (file.Position() > end || object->ClassId() != classId) {
    manager_->RecordDataError("Damaged file: record block at offset " + std::to_string(offset) + " overruns");
    return nullptr;
  }
  return object.release();
}

// A replacement is written whole before the old record's keys leave the tree, and the
// old blocks are freed only once the new keys are in: a failure keeps the old record.
int32_t MPersistentCompositeOnDiskImp::ReplaceRecord(GRecord& record, MPersistentObject& object,
                                                     GRecordRef& replacement) {
  OnDiskFileList::ScopedLock lock;
  if (!IsWritable()) return 0;
  indexChanged_ = true;
  BeginFileChange();
  GRecordRef written;
  const int32_t status = ReplaceInFile(record, object, written);
  if (!EndFileChange()) return 0;
  if (written && groupOpen_) replacedInGroup_.push_back(Replacement{GRecordRef(&record), written});
  replacement = written;
  return status;
}

int32_t MPersistentCompositeOnDiskImp::ReplaceInFile(GRecord& record, MPersistentObject& object,
                                                     GRecordRef& replacement) {
  int32_t offset = -1;
  if (tree_->LookUpKey(record.KeyText().View(), offset) != 1) return 0;
  std::vector<WrittenBlock> written;
  GRecordRef record2 = WriteRecordTree(object, written);
  std::vector<WrittenBlock> old;
  if (record2) RemoveKeys(record, old);
  if (!record2 || !InsertKeys(written)) {
    InsertKeys(old);
    FreeBlocks(written);
    errorFlag_ = 1;
    return 0;
  }
  FreeBlocks(old);
  replacement = record2;
  return 1;
}

// --- The component interface ---

void MPersistentCompositeOnDiskImp::StoreObject(const MCountedRef& object) {
  OnDiskFileList::ScopedLock lock;
  StoreHoldingTheLock(object);
}

void MPersistentCompositeOnDiskImp::StoreHoldingTheLock(const MCountedRef& object) {
  if (object) StoreRecord(*object.Get(), true);
}

void MPersistentCompositeOnDiskImp::StoreObjectPtr(MPersistentObject* object) { StoreObject(MCountedRef(object)); }

MCountedRef& MPersistentCompositeOnDiskImp::LoadStoredCopy(MCountedRef& out, const MPersistentObject* object) {
  OnDiskFileList::ScopedLock lock;
  out = object != nullptr ? index_.TakeFromChildren(GRecord::Match::BySerialNumber(object->SerialNumber()), *this)
                          : NullObject;
  return out;
}

MCountedRef& MPersistentCompositeOnDiskImp::LoadById(MCountedRef& out, const int32_t& id) {
  OnDiskFileList::ScopedLock lock;
  out = index_.TakeFromChildren(GRecord::Match::ById(id), *this);
  return out;
}

MCountedRef& MPersistentCompositeOnDiskImp::LoadByClassId(MCountedRef& out, const uint16_t& classId) {
  OnDiskFileList::ScopedLock lock;
  out = index_.TakeFromChildren(GRecord::Match::ByClassId(classId), *this);
  return out;
}

bool MPersistentCompositeOnDiskImp::ReplaceStoredById(const int32_t& id, const MPersistentObject* object) {
  if (object == nullptr) return false;
  OnDiskFileList::ScopedLock lock;
  return index_.ReplaceInChildren(GRecord::Match::ById(id), *const_cast<MPersistentObject*>(object), *this) == 1;
}

bool MPersistentCompositeOnDiskImp::ReplaceStoredByClassId(const uint16_t& classId, const MPersistentObject* object) {
  if (object == nullptr) return false;
  OnDiskFileList::ScopedLock lock;
  return index_.ReplaceInChildren(GRecord::Match::ByClassId(classId), *const_cast<MPersistentObject*>(object),
                                  *this) == 1;
}

int32_t MPersistentCompositeOnDiskImp::ReplaceStoredCopy(const MPersistentObject* key, const MCountedRef& object) {
  if (key == nullptr || !object) return 0;
  OnDiskFileList::ScopedLock lock;
  return index_.ReplaceInChildren(GRecord::Match::BySerialNumber(key->SerialNumber()), *object.Get(), *this);
}

// Truncating the file drops every record at once; the file then starts anew. This also
// recovers a composite whose file was damaged.
void MPersistentCompositeOnDiskImp::RemoveAll() {
  OnDiskFileList::ScopedLock lock;
  tree_.reset();
  const bool recreated = manager_ != nullptr && manager_->File().RecreateEmpty();
  manager_.reset();
  for (MPersistentCompositeOnDiskIterator* iterator : iterators_) iterator->Reset();
  index_.RemoveAllRecords();
  OpenFile(nullptr);
  if (!recreated) errorFlag_ = 1;
}

MCountedRef& MPersistentCompositeOnDiskImp::FindCountedById(MCountedRef& out, const int32_t& id) {
  OnDiskFileList::ScopedLock lock;
  out = index_.FindInChildren(GRecord::Match::ById(id), *this);
  return out;
}

MCountedRef& MPersistentCompositeOnDiskImp::FindCountedByClassId(MCountedRef& out, const uint16_t& classId) {
  OnDiskFileList::ScopedLock lock;
  out = index_.FindInChildren(GRecord::Match::ByClassId(classId), *this);
  return out;
}

MCountedRef& MPersistentCompositeOnDiskImp::FindCountedEquivalent(MCountedRef& out, MPersistentObject* const& object) {
  OnDiskFileList::ScopedLock lock;
  out = object != nullptr ? index_.FindInChildren(GRecord::Match::BySerialNumber(object->SerialNumber()), *this)
                          : NullObject;
  return out;
}

MPersistentObject* MPersistentCompositeOnDiskImp::AsComposite() { return this; }

int32_t MPersistentCompositeOnDiskImp::Count() const {
  OnDiskFileList::ScopedLock lock;
  return index_.Count();
}

int32_t MPersistentCompositeOnDiskImp::NodeCount() const { return Count(); }

MCountedPtrIterator* MPersistentCompositeOnDiskImp::NewIterator() {
  OnDiskFileList::ScopedLock lock;
  return new MPersistentCompositeOnDiskIterator(index_, *this);
}

MPersistentObject* MPersistentCompositeOnDiskImp::FirstThat(MPersistentComposite::ChildTest, void*) { return nullptr; }

// --- The iterator's operations ---

MCountedRef MPersistentCompositeOnDiskImp::LoadRecordAt(OLDlistLink* link) {
  return LoadHoldingTheLock(GRecordComposite::RecordAt(link));
}

void MPersistentCompositeOnDiskImp::RemoveRecordAt(OLDlistLink* link) {
  indexChanged_ = true;
  if (IsWritable()) {
    BeginFileChange();
    std::vector<WrittenBlock> removed;
    RemoveKeys(GRecordComposite::RecordAt(link), removed);
    FreeBlocks(removed);
    // A removal undone keeps the record, which the file still holds.
    if (!EndFileChange()) return;
  }
  // Otherwise the record leaves the index even when the file failed, as a take unlinks
  // a record whatever the file gave back.
  LinkLeaving(link);
  index_.RemoveLink(link);
  FileIsSound();
}

int32_t MPersistentCompositeOnDiskImp::ReplaceRecordAt(OLDlistLink* link, MPersistentObject& object) {
  GRecordRef replacement;
  const int32_t status = ReplaceRecord(GRecordComposite::RecordAt(link), object, replacement);
  if (replacement) GRecordComposite::SetRecordAt(link, replacement);
  return status;
}

void MPersistentCompositeOnDiskImp::TrackIterator(MPersistentCompositeOnDiskIterator& iterator) {
  OnDiskFileList::ScopedLock lock;
  iterators_.push_back(&iterator);
}

void MPersistentCompositeOnDiskImp::ForgetIterator(MPersistentCompositeOnDiskIterator& iterator) {
  OnDiskFileList::ScopedLock lock;
  iterators_.erase(std::remove(iterators_.begin(), iterators_.end(), &iterator), iterators_.end());
}

void MPersistentCompositeOnDiskImp::LinkLeaving(const OLDlistLink* link) {
  for (MPersistentCompositeOnDiskIterator* iterator : iterators_) iterator->StepOffLink(link);
}

template class PersistablePart<MPersistentCompositeOnDiskImp, MPersistentObject>;
