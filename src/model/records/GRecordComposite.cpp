#include "model/records/GRecordComposite.h"

#include <algorithm>
#include <array>
#include <memory>

#include "model/core/FieldPersistence.h"
#include "model/core/KnownCast.h"
#include "model/core/MPersistentObject.h"
#include "model/core/ModelPersistence.h"
#include "model/ondisk/MPersistentCompositeOnDiskImp.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/disk/OLDiskBytes.h"
#include "ol/persistence/OLClassRegistration.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/persistence/OLRestoreTable.h"
#include "ol/persistence/OLSaveTable.h"
#include "ol/persistence/OLTableScope.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

const OLClassRegistration registration(&OLClassRegistration::Create<GRecordComposite>, GRecordComposite::kClassId,
                                       "GRecordComposite");

// Version and child count.
constexpr uint32_t kOwnPartBytes = 2 * model::kWordBytes;

bool IsRecord(const OLCollectable* object) { return KnownCast<const GRecord>::From(object) != nullptr; }

bool ReadCount(OLInStream& stream, uint32_t& count) {
  stream.GetLong(count);
  return stream.IsGood();
}

bool ReadCount(OLBinaryFile& file, uint32_t& count) { return file.ReadValue(count); }

// Bytes of a class word and of a back reference's index.
constexpr uint32_t kClassWordBytes = 2;
constexpr uint32_t kIndexBytes = 4;

bool IsPlainRecord(const GRecord& record) { return record.ClassId() == GRecord::kClassId; }

// A plain child record is framed here as the generic save frames it (a back reference
// when this save met it before, else its class word and contents) without opening a
// table scope and looking its class word up; any other child takes the generic save.
uint32_t ChildSize(const GRecord& record, OLSaveTable& table) {
  if (!IsPlainRecord(record)) return model::ReferenceSize(&record);
  int32_t index = 0;
  if (!table.AddObject(&record, index)) return kClassWordBytes + kIndexBytes;
  return kClassWordBytes + record.GRecord::StoredSize();
}

// A plain record's frame: its class word and own part.
constexpr uint32_t kPlainFrameBytes = kClassWordBytes + GRecord::kOwnPartFileBytes;
// How many plain frames go to the file, or come from it, at once.
constexpr uint32_t kFramesAtOnce = 64;
// The header of a record list saved alone: the file's magic word, this class's word, the
// record's own part, then the list's version word and count.
constexpr uint32_t kMagicBytes = 4;
// A save table's count while it holds the nil object and the save's root alone.
constexpr int32_t kRootAloneCount = 2;
constexpr uint32_t kSavedAloneHeaderBytes = kMagicBytes + kClassWordBytes + GRecord::kOwnPartFileBytes + kOwnPartBytes;

// The frames of consecutive plain child records, framed as the generic save frames them
// (a back reference when this save met the record before, else its class word and own
// part) without opening a table scope and looking the class word up, and written to the
// file a batch at a time.
// Without a table the records are not numbered: nothing written after them can refer
// to them.
class PlainFrames {
 public:
  explicit PlainFrames(OLSaveTable* table) : table_(table) {}

  void Add(const GRecord& record, OLBinaryFile& file) {
    if (bytes_.size() - length_ < kPlainFrameBytes) SendTo(file);
    uint8_t* frame = &bytes_[length_];
    int32_t index = 0;
    if (table_ != nullptr && !table_->AddObject(&record, index)) {
      oldisk::StoreUint16(frame, OLBackReferenceTag);
      oldisk::StoreInt32(frame + kClassWordBytes, index);
      length_ += kClassWordBytes + kIndexBytes;
      return;
    }
    oldisk::StoreUint16(frame, GRecord::kClassId);
    record.PutOwnPart(frame + kClassWordBytes);
    length_ += kPlainFrameBytes;
  }

  void SendTo(OLBinaryFile& file) {
    if (length_ != 0) model::WriteBytes(file, bytes_.data(), length_);
    length_ = 0;
  }

 private:
  OLSaveTable* table_;
  std::array<uint8_t, kFramesAtOnce * kPlainFrameBytes> bytes_;
  uint32_t length_ = 0;
};

// The next child record through the generic restore; null when the restore failed.
template <class Medium>
GRecord* RestoreAnyRecord(Medium& medium) {
  OLCollectable* object = nullptr;
  if (!OLTryRestoreObject(medium, object, &IsRecord) || object == nullptr) return nullptr;
  return static_cast<GRecord*>(object);
}

// True with the class word read when the next frame is a new plain record; otherwise
// the file is left where the frame starts.
bool NextFrameIsPlainRecord(OLBinaryFile& file) {
  if (file.HadError() || file.AtEndOfFile()) return false;
  const int64_t start = file.Position();
  uint16_t classWord = 0;
  if (file.ReadValue(classWord) && classWord == GRecord::kClassId) return true;
  static_cast<void>(file.SetPosition(start));
  return false;
}

// A plain record's frame after its class word, read with the steps the generic restore
// takes for it (a slot numbered for later back references, the depth bound, the record's
// own contents, the file still sound after them) without looking its class up. Null on
// failure; the restore then frees the record with everything else it made.
GRecord* RestorePlainRecord(OLBinaryFile& file, OLRestoreTable& table) {
  if (table.HasFailed()) return nullptr;
  const uint32_t slot = table.Count();
  auto* record = new GRecord();
  table.AppendCreated(record);
  if (!table.EnterFrame()) return nullptr;
  record->GRecord::RestoreFromFile(file);
  table.LeaveFrame();
  if (table.HasFailed() || file.HadError() || file.AtEndOfFile()) return nullptr;
  table.CompleteFrame(slot);
  return record;
}

GRecord* RestoreChildRecord(OLInStream& stream) {
  return RestoreAnyRecord(stream);
}

// Nearly every child of a page's index is a plain record: its frame is read directly,
// every other frame (a composite record, a back reference, damage) by the generic restore.
GRecord* RestoreChildRecord(OLBinaryFile& file) {
  OLRestoreTable* table = OLRestoreTableScope::Current();
  if (table != nullptr && NextFrameIsPlainRecord(file)) return RestorePlainRecord(file, *table);
  return RestoreAnyRecord(file);
}

}  // namespace

GRecordComposite::GRecordComposite(const MPersistentObject& object) : GRecord(object) {}

GRecordComposite::GRecordComposite(const GRecordComposite& other) : GRecord(other) {
  for (const OLDlistLink* link = other.records_.First(); !other.IsEnd(link); link = link->next) {
    AddRecord(static_cast<const Link*>(link)->record);
  }
}

GRecordComposite::~GRecordComposite() { RemoveAllRecords(); }

GRecordComposite* GRecordComposite::CreateSameKind() const { return new GRecordComposite(); }

GRecordComposite* GRecordComposite::CreateCopy() const { return new GRecordComposite(*this); }

uint16_t GRecordComposite::ClassId() const { return kClassId; }

uint32_t GRecordComposite::StoredSize() const {
  uint32_t size = GRecord::StoredSize() + kOwnPartBytes;
  if (ListsUnsharedPlainRecordsOnly()) return size + records_.Count() * kPlainFrameBytes;
  OLSaveTableScope table;
  for (const OLDlistLink* link = records_.First(); !IsEnd(link); link = link->next) {
    size += ChildSize(RecordAt(link), *table);
  }
  return size;
}

template <class Medium>
void GRecordComposite::SaveOwnPart(Medium& medium) const {
  model::WriteVersionWord(medium, kVersion);
  model::WriteLong(medium, records_.Count());
  for (const OLDlistLink* link = records_.First(); !IsEnd(link) && !model::SaveHasFailed(medium); link = link->next) {
    model::WriteObject(medium, &RecordAt(link));
  }
}

// In a file, plain children inside a save go out in batches; a child of another class,
// or any child of a record saved outside a save, takes the generic save.
template <>
void GRecordComposite::SaveOwnPart(OLBinaryFile& file) const {
  model::WriteVersionWord(file, kVersion);
  model::WriteLong(file, records_.Count());
  OLSaveTable* table = OLSaveTableScope::Current();
  if (table == nullptr) {
    for (const OLDlistLink* link = records_.First(); !IsEnd(link) && !file.HadError(); link = link->next) {
      model::WriteObject(file, &RecordAt(link));
    }
    return;
  }
  // The root of a save, numbered alone so far, writes nothing after its own records.
  const bool lastInTheSave = table->Count() == kRootAloneCount && ListsUnsharedPlainRecordsOnly();
  PlainFrames plain(lastInTheSave ? nullptr : table);
  for (const OLDlistLink* link = records_.First(); !IsEnd(link) && !file.HadError(); link = link->next) {
    const GRecord& record = RecordAt(link);
    if (IsPlainRecord(record)) {
      plain.Add(record, file);
      continue;
    }
    plain.SendTo(file);
    model::WriteObject(file, &record);
  }
  plain.SendTo(file);
}

template <class Medium>
void GRecordComposite::RestoreOwnPart(Medium& medium) {
  if (model::ReadVersion(medium, kVersion)) RestoreRecords(medium);
}

// Keeps its own forwarders: records have no IsDerivedFrom for the template to extend.
void GRecordComposite::SaveToStream(OLOutStream& stream) const {
  GRecord::SaveToStream(stream);
  SaveOwnPart(stream);
}

void GRecordComposite::SaveToFile(OLBinaryFile& file) const {
  GRecord::SaveToFile(file);
  SaveOwnPart(file);
}

void GRecordComposite::RestoreFromStream(OLInStream& stream) {
  GRecord::RestoreFromStream(stream);
  RestoreOwnPart(stream);
}

void GRecordComposite::RestoreFromFile(OLBinaryFile& file) {
  GRecord::RestoreFromFile(file);
  RestoreOwnPart(file);
}

// The stored count only bounds the loop: records are appended as they arrive, so a count
// that the data cannot back allocates nothing.
template <class Medium>
void GRecordComposite::RestoreRecords(Medium& medium) {
  RemoveAllRecords();
  uint32_t count = 0;
  if (!ReadCount(medium, count)) return;
  for (uint32_t i = 0; i < count; ++i) {
    GRecord* record = RestoreChildRecord(medium);
    // A record is shared by the holders that read it again through a back reference,
    // never taken from an owner that holds it alone, nor while its own restore runs (a
    // record list that names this composite or one of its ancestors again).
    if (record == nullptr || !OLRestoreShare(record)) {
      model::FailRestore(medium);
      break;
    }
    AddRecord(GRecordRef(record));
  }
}

bool GRecordComposite::RestoreSavedAlone(OLBinaryFile& file, int64_t end) {
  RemoveAllRecords();
  if (OLRestoreTableScope::Current() != nullptr) return false;
  std::array<uint8_t, kSavedAloneHeaderBytes> header{};
  if (!file.ReadValues(header.data(), kSavedAloneHeaderBytes)) return false;
  const uint8_t* ownPart = &header[kMagicBytes + kClassWordBytes];
  const uint8_t* list = ownPart + GRecord::kOwnPartFileBytes;
  const auto count = static_cast<uint32_t>(oldisk::LoadInt32(list + model::kWordBytes));
  const bool plainForm = oldisk::LoadInt32(&header[0]) == OLFileMagic && oldisk::LoadUint16(&header[kMagicBytes]) == kClassId &&
                         static_cast<uint32_t>(oldisk::LoadInt32(list)) == kVersion &&
                         int64_t{count} * kPlainFrameBytes <= end - file.Position();
  // The generic restore that follows a refusal takes the same own part again.
  if (!plainForm || !TakeOwnPart(ownPart) || !ReadPlainRecords(file, count)) {
    RemoveAllRecords();
    return false;
  }
  return true;
}

// Appends `count` records read from plain frames; false at the first frame of another
// form.
bool GRecordComposite::ReadPlainRecords(OLBinaryFile& file, uint32_t count) {
  std::array<uint8_t, kFramesAtOnce * kPlainFrameBytes> frames;
  for (uint32_t done = 0; done < count;) {
    const uint32_t batch = std::min(kFramesAtOnce, count - done);
    if (!file.ReadValues(frames.data(), batch * kPlainFrameBytes)) return false;
    for (const uint8_t* frame = frames.data(); frame != frames.data() + batch * kPlainFrameBytes;
         frame += kPlainFrameBytes) {
      if (oldisk::LoadUint16(frame) != GRecord::kClassId) return false;
      GRecordRef record(new GRecord());
      if (!record->TakeOwnPart(frame + kClassWordBytes)) return false;
      AddRecord(record);
    }
    done += batch;
  }
  return true;
}

bool GRecordComposite::ListsUnsharedPlainRecordsOnly() const {
  for (const OLDlistLink* link = records_.First(); !IsEnd(link); link = link->next) {
    const GRecord& record = RecordAt(link);
    if (!IsPlainRecord(record) || !record.IsHeldOnce()) return false;
  }
  return true;
}

GRecordComposite* GRecordComposite::AsRecordComposite() { return this; }

void GRecordComposite::AddRecord(const GRecordRef& record) {
  if (!record) return;
  records_.LinkAfter(records_.Last(), links_.Take(record));
}

void GRecordComposite::SetRecordAt(OLDlistLink* link, const GRecordRef& record) {
  static_cast<Link*>(link)->record = record;
}

void GRecordComposite::RemoveLink(OLDlistLink* link) { links_.GiveBack(static_cast<Link*>(records_.Unlink(link))); }

void GRecordComposite::RemoveAllRecords() {
  for (OLDlistLink* link = records_.First(); !IsEnd(link); link = link->next) {
    static_cast<Link*>(link)->record.Reset();
  }
  records_.UnlinkAll();
  links_.FreeAll();
}

int32_t GRecordComposite::ChildCount() const { return static_cast<int32_t>(records_.Count()); }

int32_t GRecordComposite::Count() const {
  int32_t count = 0;
  for (const OLDlistLink* link = records_.First(); !IsEnd(link); link = link->next) count += RecordAt(link).Count();
  return count;
}

MCountedRef GRecordComposite::Take(const Match& match, MPersistentCompositeOnDiskImp& imp) {
  if (match.Matches(*this)) return GRecord::Take(match, imp);
  return TakeFromChildren(match, imp);
}

MCountedRef GRecordComposite::Find(const Match& match, MPersistentCompositeOnDiskImp& imp) {
  if (match.Matches(*this)) return GRecord::Find(match, imp);
  return FindInChildren(match, imp);
}

int32_t GRecordComposite::Replace(const Match& match, MPersistentObject& object, MPersistentCompositeOnDiskImp& imp,
                                  GRecordRef& replacement) {
  if (match.Matches(*this)) return GRecord::Replace(match, object, imp, replacement);
  return ReplaceInChildren(match, object, imp);
}

// A matching child is taken whole and leaves the list, whatever the file gave back,
// unless the file still holds it because the take failed; an iterator of the
// implementation standing on its link steps off it first.
MCountedRef GRecordComposite::TakeFromChildren(const Match& match, MPersistentCompositeOnDiskImp& imp) {
  for (OLDlistLink* link = records_.First(); !IsEnd(link); link = link->next) {
    GRecord& child = RecordAt(link);
    if (match.Matches(child)) {
      MCountedRef taken = imp.TakeRecord(child);
      if (taken || !imp.HoldsRecord(child)) {
        imp.LinkLeaving(link);
        RemoveLink(link);
      }
      return taken;
    }
    if (MCountedRef taken = child.Take(match, imp)) return taken;
  }
  return {};
}

MCountedRef GRecordComposite::FindInChildren(const Match& match, MPersistentCompositeOnDiskImp& imp) {
  for (OLDlistLink* link = records_.First(); !IsEnd(link); link = link->next) {
    if (MCountedRef found = RecordAt(link).Find(match, imp)) return found;
  }
  return {};
}

// A matching child gives the answer; the record of its replacement takes its place in
// the list.
int32_t GRecordComposite::ReplaceInChildren(const Match& match, MPersistentObject& object,
                                            MPersistentCompositeOnDiskImp& imp) {
  for (OLDlistLink* link = records_.First(); !IsEnd(link); link = link->next) {
    GRecord& child = RecordAt(link);
    GRecordRef replacement;
    if (match.Matches(child)) {
      const int32_t status = imp.ReplaceRecord(child, object, replacement);
      if (replacement) SetRecordAt(link, replacement);
      return status;
    }
    if (child.Replace(match, object, imp, replacement) == 1) return 1;
  }
  return 0;
}
