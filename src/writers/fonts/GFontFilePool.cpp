#include "writers/fonts/GFontFilePool.h"

#include "pipeline/services/GLock.h"
#include "pipeline/services/LockScope.h"
#include "writers/fonts/GNotifyingDictionary.h"
#include "writers/fonts/GTTFontData.h"
#include "writers/fonts/GTTFontFile.h"

namespace {

std::atomic<GFontFilePool*> installed{nullptr};

GTTFontData* AsRecord(MPersistentObject* value) { return dynamic_cast<GTTFontData*>(value); }

}  // namespace

GFontFilePool::GFontFilePool() : records_(NewDictionary()) { (void)pipeline::LockScope::LockOnce(lock_); }

GFontFilePool::~GFontFilePool() {
  ReleaseAll();
  delete lock_.load();
}

GFontFilePool* GFontFilePool::Instance() { return installed.load(); }

GFontFilePool& GFontFilePool::InstallInstance() {
  if (GFontFilePool* pool = installed.load()) return *pool;
  auto made = std::make_unique<GFontFilePool>();
  GFontFilePool* expected = nullptr;
  if (installed.compare_exchange_strong(expected, made.get())) return *made.release();
  return *expected;
}

void GFontFilePool::DestroyInstance() { delete installed.exchange(nullptr); }

std::unique_ptr<GNotifyingDictionary> GFontFilePool::NewDictionary() {
  return std::make_unique<GNotifyingDictionary>(
      [this](MPersistentObject* value, MPersistentObject* other, uint32_t event) { return OnEvent(value, other, event); });
}

void GFontFilePool::DropPoolReference(GTTFontData* record) {
  bool unheld = false;
  {
    const pipeline::LockScope held(record->Lock(), __FILE__, __LINE__);
    unheld = record->DropReference() <= 0;
  }
  if (unheld) delete record;
}

void GFontFilePool::Clear() {
  ReleaseAll();
  nextKey_ = 0;
}

std::unique_ptr<GTTFontFile> GFontFilePool::CreateHandle(GTTFontData* record) {
  return std::unique_ptr<GTTFontFile>(new GTTFontFile(this, record));
}

int32_t GFontFilePool::AddRecord(GTTFontData* record) {
  const pipeline::LockScope pool(lock_.load(), __FILE__, __LINE__);
  const pipeline::LockScope held(record->Lock(), __FILE__, __LINE__);
  if (records_->Insert(record->Key(), record) != 0) record->AddReference();
  return 1;
}

GTTFontData* GFontFilePool::Find(uint32_t key, uint32_t minimumRevision) {
  const pipeline::LockScope pool(lock_.load(), __FILE__, __LINE__);
  GTTFontData* record = AsRecord(records_->Find(key));
  if (record == nullptr) return nullptr;
  const pipeline::LockScope held(record->Lock(), __FILE__, __LINE__);
  if (record->Revision() < minimumRevision) return nullptr;
  record->AddReference();
  return record;
}

// A record whose count falls to 0 is one that the pool no longer holds either; should a
// damaged count say otherwise, the record leaves the pool before it is deleted, so the
// pool never keeps a deleted record.
void GFontFilePool::ReleaseRecord(GTTFontData* record) {
  const pipeline::LockScope pool(lock_.load(), __FILE__, __LINE__);
  bool unheld = false;
  {
    const pipeline::LockScope held(record->Lock(), __FILE__, __LINE__);
    unheld = record->DropReference() <= 0;
  }
  if (!unheld) return;
  if (records_->Find(record->Key()) == record) (void)records_->Remove(record->Key());
  delete record;
}

GTTFontData* GFontFilePool::Remove(uint32_t key) {
  const pipeline::LockScope pool(lock_.load(), __FILE__, __LINE__);
  return AsRecord(records_->Remove(key));
}

int32_t GFontFilePool::Release(uint32_t key) {
  const pipeline::LockScope pool(lock_.load(), __FILE__, __LINE__);
  GTTFontData* record = AsRecord(records_->Remove(key));
  if (record == nullptr) return 0;
  DropPoolReference(record);
  return 1;
}

void GFontFilePool::ReleaseAll() {
  const pipeline::LockScope pool(lock_.load(), __FILE__, __LINE__);
  for (uint32_t key : records_->Keys()) {
    MPersistentObject* value = records_->Remove(key);
    if (GTTFontData* record = AsRecord(value)) {
      DropPoolReference(record);
    } else {
      delete value;
    }
  }
}

bool GFontFilePool::Contains(uint32_t key) {
  const pipeline::LockScope pool(lock_.load(), __FILE__, __LINE__);
  return records_->Contains(key);
}

uint32_t GFontFilePool::Count() {
  const pipeline::LockScope pool(lock_.load(), __FILE__, __LINE__);
  return records_->Count();
}

uint32_t GFontFilePool::NextKey() { return nextKey_++; }

void GFontFilePool::PurgeOwner(uint32_t owner) {
  const pipeline::LockScope pool(lock_.load(), __FILE__, __LINE__);
  purgeOwner_ = owner;
  records_->Purge();
  purgeOwner_ = 0;
}

int32_t GFontFilePool::SaveToFile(OLBinaryFile& file, uint32_t owner) {
  const pipeline::LockScope pool(lock_.load(), __FILE__, __LINE__);
  return records_->SaveToFile(
      file, [this](MPersistentObject* value, uint32_t phase, uint32_t user) { return FilterSave(value, phase, user); },
      owner);
}

int32_t GFontFilePool::SaveToStream(OLOutStream& stream, uint32_t owner) {
  const pipeline::LockScope pool(lock_.load(), __FILE__, __LINE__);
  return records_->SaveToStream(
      stream, [this](MPersistentObject* value, uint32_t phase, uint32_t user) { return FilterSave(value, phase, user); },
      owner);
}

int32_t GFontFilePool::RestoreFromFile(OLBinaryFile& file) {
  const pipeline::LockScope pool(lock_.load(), __FILE__, __LINE__);
  return records_->RestoreFromFile(file);
}

int32_t GFontFilePool::RestoreFromStream(OLInStream& stream) {
  const pipeline::LockScope pool(lock_.load(), __FILE__, __LINE__);
  return records_->RestoreFromStream(stream);
}

// Runs inside a dictionary operation, under the pool's lock. A value that is no record (a
// damaged file may hold any class) loses every collision and goes with the next purge.
uint32_t GFontFilePool::OnEvent(MPersistentObject* value, MPersistentObject* other, uint32_t event) {
  switch (event) {
    case GNotifyingDictionary::kPurgeQuery:
      return AsRecord(other) != nullptr ? PurgeQuery(*AsRecord(other)) : 1;
    case GNotifyingDictionary::kRestoredAdded:
      if (GTTFontData* record = AsRecord(value)) TakeRestoredRecord(*record, *record);
      return 1;
    case GNotifyingDictionary::kRestoredCollision: {
      GTTFontData* restored = AsRecord(value);
      GTTFontData* present = AsRecord(other);
      if (restored == nullptr) return 0;
      if (present != nullptr) return SettleCollision(*restored, *present);
      // The record takes the place of a value that is no record: it is pooled as a record
      // added under that key is, or nothing would count it and no purge would let it go.
      TakeRestoredRecord(*restored, *other);
      return 1;
    }
    default:
      return 0;
  }
}

uint32_t GFontFilePool::PurgeQuery(GTTFontData& record) {
  if (purgeOwner_ == 0) return 0;
  const pipeline::LockScope held(record.Lock(), __FILE__, __LINE__);
  record.RemoveLoadedOwner(purgeOwner_);
  if (record.HasLoadedOwners() || record.ReferenceCount() != 1) return 0;
  record.SetReferenceCount(0);
  return 1;
}

// The pool's reference is the record's only one. A record is found, registered and
// released by the key it carries, so a record that a damaged file stored under another key
// takes the key it is pooled under: that of `pooled`, the value the record is or replaces.
void GFontFilePool::TakeRestoredRecord(GTTFontData& record, const MPersistentObject& pooled) {
  const pipeline::LockScope held(record.Lock(), __FILE__, __LINE__);
  record.SetReferenceCount(1);
  if (records_->Find(record.Key()) == &pooled) return;
  for (uint32_t key : records_->Keys()) {
    if (records_->Find(key) == &pooled) record.SetKey(key);
  }
}

// A newer restored copy replaces a present record that only the pool holds (taking over
// its owners, so that no claim and no pending save is lost) or is merged into one that
// handles hold; an older or equal copy is dropped.
uint32_t GFontFilePool::SettleCollision(GTTFontData& restored, GTTFontData& present) {
  const pipeline::LockScope presentHeld(present.Lock(), __FILE__, __LINE__);
  const pipeline::LockScope restoredHeld(restored.Lock(), __FILE__, __LINE__);
  if (present.Revision() >= restored.Revision()) return 0;
  if (present.ReferenceCount() > 1) {
    present.CopyCachesFrom(restored);
    present.TakeRevision(restored.Revision());
    return 0;
  }
  present.DropReference();
  restored.SetReferenceCount(1);
  restored.SetKey(present.Key());
  restored.TakeOwnersOf(present);
  return 1;
}

uint32_t GFontFilePool::FilterSave(MPersistentObject* value, uint32_t phase, uint32_t owner) {
  GTTFontData* record = AsRecord(value);
  if (record == nullptr) return 0;
  switch (phase) {
    case GNotifyingDictionary::kFilterCount: {
      const pipeline::LockScope held(record->Lock(), __FILE__, __LINE__);
      return record->IsPendingOwner(owner) ? 1 : 0;
    }
    case GNotifyingDictionary::kFilterWrite:
      writing_ = std::make_unique<pipeline::LockScope>(record->Lock(), __FILE__, __LINE__);
      if (record->IsPendingOwner(owner)) return 1;
      writing_.reset();
      return 0;
    case GNotifyingDictionary::kFilterWritten:
      record->RemovePendingOwner(owner);
      writing_.reset();
      return 0;
    default:
      return 0;
  }
}
