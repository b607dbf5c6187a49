/*
 * Keeps the state of a shared font record: its owner lists, its lock, the two caches and the
 * values read once, together with merging, comparing, sizing, saving and restoring them. Saving
 * and restoring run the same field sequence through templates, so one body serves every medium the
 * record is instantiated for. Restoring gathers everything in locals first and assigns the members
 * last. Owner lists, reference count and preload mark stay outside the saved form. Merging takes
 * caches and values only; revision and owners are taken over by separate calls.
 */
#include "writers/fonts/GTTFontData.h"

#include <algorithm>

#include "model/core/FieldPersistence.h"
#include "model/core/PersistablePartImp.h"
#include "model/values/GDataBlock.h"
#include "ol/persistence/OLTableScope.h"
#include "pipeline/services/GLock.h"
#include "pipeline/services/LockScope.h"
#include "writers/fonts/GGlyphCache.h"
#include "writers/fonts/GTTTableCache.h"

namespace {

// Bytes of the own part before the two cache references: version, revision, key, loca
// format, two metric groups of 10 and four known values of 6.
constexpr uint32_t kOwnPartBytes = 4 + 4 + 4 + 1 + 2 * 10 + 4 * 6;

// Keeps the list free of duplicates, which lets one removal end an ownership however often it was
// added. The search is linear and the order of first arrival is kept.
void AddOnce(std::vector<uint32_t>& owners, uint32_t owner) {
  if (std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
}

// An owner that is not in the list leaves it unchanged.
void EraseOwner(std::vector<uint32_t>& owners, uint32_t owner) {
  owners.erase(std::remove(owners.begin(), owners.end(), owner), owners.end());
}

template <class Medium>
void WriteGroup(Medium& medium, const GTTFontData::MetricGroup& group) {
  model::WriteField(medium, group.present);
  model::WriteField(medium, group.first);
  model::WriteField(medium, group.second);
  model::WriteField(medium, group.third);
}

template <class Medium>
[[nodiscard]] bool ReadGroup(Medium& medium, GTTFontData::MetricGroup& group) {
  // The order must match WriteGroup. Reading stops at the first field that fails, which can leave
  // the group half filled, so callers pass a local one.
  return model::ReadField(medium, group.present) && model::ReadField(medium, group.first) &&
         model::ReadField(medium, group.second) && model::ReadField(medium, group.third);
}

// The value is written even while it is unknown, so each one takes the same 6 bytes (4 for the
// mark, 2 for the number) that kOwnPartBytes counts.
template <class Medium, class T>
void WriteKnown(Medium& medium, const GTTFontData::KnownValue<T>& value) {
  model::WriteField(medium, value.known);
  model::WriteField(medium, value.value);
}

template <class Medium, class T>
[[nodiscard]] bool ReadKnown(Medium& medium, GTTFontData::KnownValue<T>& value) {
  return model::ReadField(medium, value.known) && model::ReadField(medium, value.value);
}

// Two caches are equal when they are the same object (both absent included) or both
// present and equivalent.
template <class Cache>
bool SameOrEquivalent(const Cache* a, const Cache* b) {
  if (a == b) return true;
  // The pointers differ here, so at most one is null; a present cache never equals an absent one,
  // even if it is empty.
  return a != nullptr && b != nullptr && a->IsEquivalentTo(b);
}

// Moves what `from` has and `into` lacks; creates the cache here when it is missing.
template <class Cache>
void MergeInto(std::unique_ptr<Cache>& into, const std::unique_ptr<Cache>& from) {
  if (from == nullptr) return;
  if (into == nullptr) into = std::make_unique<Cache>();
  into->MergeFrom(*from);
}

}  // namespace

// The result is dropped because a record may exist without a lock; Lock() then returns null.
GTTFontData::GTTFontData(uint32_t key) : key_(key) { (void)pipeline::LockScope::LockOnce(lock_); }

// The record owns its lock, so no holder may still be using it here. Deleting a null lock does
// nothing.
GTTFontData::~GTTFontData() { delete lock_.load(); }

void GTTFontData::AddPendingOwner(uint32_t owner) { AddOnce(pendingOwners_, owner); }

bool GTTFontData::IsPendingOwner(uint32_t owner) const {
  return std::find(pendingOwners_.begin(), pendingOwners_.end(), owner) != pendingOwners_.end();
}

void GTTFontData::RemovePendingOwner(uint32_t owner) { EraseOwner(pendingOwners_, owner); }

void GTTFontData::AddLoadedOwner(uint32_t owner) { AddOnce(loadedOwners_, owner); }

void GTTFontData::RemoveLoadedOwner(uint32_t owner) { EraseOwner(loadedOwners_, owner); }

// Forms the union of both copies' lists; the other copy keeps its own entries.
void GTTFontData::TakeOwnersOf(const GTTFontData& other) {
  for (uint32_t owner : other.pendingOwners_) AddOnce(pendingOwners_, owner);
  for (uint32_t owner : other.loadedOwners_) AddOnce(loadedOwners_, owner);
}

void GTTFontData::CopyCachesFrom(GTTFontData& other) {
  // Merging a cache into itself would move entries out of the very object that receives them.
  if (&other == this) return;
  MergeInto(tableCache_, other.tableCache_);
  MergeInto(glyphCache_, other.glyphCache_);
  // Replaces the values as a whole, without merging: a value known here but unknown in the other
  // copy becomes unknown. That is why the other copy has to be the fuller one.
  values_ = other.values_;
}

uint32_t GTTFontData::StoredSize() const {
  OLSaveTableScope table;
  // Must stay in step with SaveOwnPart: the fixed fields come to 4 + 4 + 4 + 1 + 20 + 24 = 57
  // bytes, and the two cache references are added by their own size.
  return MPersistentObject::StoredSize() + kOwnPartBytes + model::ReferenceSize(tableCache_.get()) +
         model::ReferenceSize(glyphCache_.get());
}

bool GTTFontData::IsEquivalentTo(const MPersistentObject* other) const {
  if (other == this) return true;
  // The cast gives null for a null argument as well as for an object of another class, so both
  // compare unequal.
  const auto* record = dynamic_cast<const GTTFontData*>(other);
  return record != nullptr && MPersistentObject::IsEquivalentTo(other) && record->values_ == values_ &&
         SameOrEquivalent(tableCache_.get(), record->tableCache_.get()) &&
         SameOrEquivalent(glyphCache_.get(), record->glyphCache_.get());
}

template <class Medium>
void GTTFontData::SaveOwnPart(Medium& medium) const {
  // This order is the stored format and RestoreOwnPart repeats it; a changed field also affects
  // kOwnPartBytes and calls for a new kVersion.
  model::WriteVersionWord(medium, kVersion);
  model::WriteField(medium, revision_);
  model::WriteField(medium, key_);
  model::WriteField(medium, values_.locaFormat);
  WriteGroup(medium, values_.groupA);
  WriteGroup(medium, values_.groupB);
  WriteKnown(medium, values_.glyphCount);
  WriteKnown(medium, values_.typoDescender);
  WriteKnown(medium, values_.hMetricCount);
  WriteKnown(medium, values_.vMetricCount);
  model::WriteObject(medium, tableCache_.get());
  model::WriteObject(medium, glyphCache_.get());
}

// Another version leaves the record as it was; so does data that ends early or caches of
// another class. The record changes only when every field arrived.
template <class Medium>
void GTTFontData::RestoreOwnPart(Medium& medium) {
  uint32_t revision = 0;
  uint32_t key = 0;
  CachedValues values;
  // The conditions run from left to right, so the reads follow the saved order and nothing is read
  // after the first failure.
  if (!model::ReadVersion(medium, kVersion) || !model::ReadField(medium, revision) ||
      !model::ReadField(medium, key) || !model::ReadField(medium, values.locaFormat) ||
      !ReadGroup(medium, values.groupA) || !ReadGroup(medium, values.groupB) ||
      !ReadKnown(medium, values.glyphCount) || !ReadKnown(medium, values.typoDescender) ||
      !ReadKnown(medium, values.hMetricCount) || !ReadKnown(medium, values.vMetricCount)) {
    return;
  }
  std::unique_ptr<GTTTableCache> tableCache;
  std::unique_ptr<GGlyphCache> glyphCache;
  // If the second cache fails, the first is freed with its local pointer and the record still
  // holds its old caches.
  if (!model::RestoreOptionalOwnedObject(medium, tableCache) || !model::RestoreOptionalOwnedObject(medium, glyphCache)) {
    return;
  }
  revision_ = revision;
  key_ = key;
  values_ = values;
  tableCache_ = std::move(tableCache);
  glyphCache_ = std::move(glyphCache);
}

// Matches the extern template declaration in the header. It belongs here because the bodies of
// SaveOwnPart and RestoreOwnPart are visible only in this source file.
template class PersistablePart<GTTFontData, MPersistentObject>;
