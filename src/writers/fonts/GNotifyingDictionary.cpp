/*
 * Maps 32-bit keys to persistent objects and lets a callback decide what is purged and which copy
 * survives a restore. The key objects are made and deleted here, while lookups use temporary
 * probes that match by value. Saving and restoring are each one template over a file or a stream,
 * with small overloads hiding the differences. The stored form is a count followed by key and
 * value pairs. Walks that call out to a filter or callback run over a copied list of the pairs. No
 * lock is taken here, so callers have to serialize access.
 */
#include "writers/fonts/GNotifyingDictionary.h"

#include <memory>

#include "model/core/MPersistentObject.h"
#include "model/values/GPersistableULong.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "ol/streams/OLInStream.h"
#include "ol/streams/OLOutStream.h"

namespace {

// The two media the dictionary is saved to and restored from differ only in these calls.
bool WriteWord(OLBinaryFile& file, uint32_t value) { return file.WriteValue(value); }
bool WriteWord(OLOutStream& stream, uint32_t value) { return stream.Put(value).IsGood(); }

bool ReadWord(OLBinaryFile& file, uint32_t& value) { return file.ReadValue(value); }
bool ReadWord(OLInStream& stream, uint32_t& value) { return stream.Get(value).IsGood(); }

void SaveValue(OLBinaryFile& file, const MPersistentObject* value) { OLSaveObjectToFile(file, value); }
void SaveValue(OLOutStream& stream, const MPersistentObject* value) { OLSaveObject(stream, value); }

bool HasFailed(OLBinaryFile& file) { return file.HadError(); }
bool HasFailed(OLOutStream& stream) { return !stream.IsGood(); }

// Where the count was written, so that a file can have it corrected once the pairs are out.
int64_t CountPosition(OLBinaryFile& file) { return file.Position(); }
// A negative position marks a medium whose count cannot be corrected.
int64_t CountPosition(OLOutStream&) { return -1; }

// Writes the count again at its place and comes back; a stream cannot go back.
bool RewriteCount(OLBinaryFile& file, int64_t at, uint32_t count) {
  // The end is remembered so that whatever is written next follows the pairs and does not
  // overwrite them.
  const int64_t end = file.Position();
  return at >= 0 && end >= 0 && file.SetPosition(at) && file.WriteValue(count) && file.SetPosition(end);
}
bool RewriteCount(OLOutStream&, int64_t, uint32_t) { return false; }

bool IsPersistentObject(const OLCollectable* object) {
  return dynamic_cast<const MPersistentObject*>(object) != nullptr;
}

// The unchecked cast holds because Insert, the one place that adds pairs, makes each key a
// GPersistableULong.
uint32_t KeyValue(const OLCollectable* key) { return static_cast<const GPersistableULong*>(key)->Value(); }

}  // namespace

GNotifyingDictionary::GNotifyingDictionary(EventCallback callback) : callback_(std::move(callback)) {}

// The keys are gathered first and deleted after the pairs are cleared, so the container never
// refers to a deleted key. The values are not deleted: whoever destroys the dictionary must have
// dealt with them.
GNotifyingDictionary::~GNotifyingDictionary() {
  std::vector<OLCollectable*> keys;
  pairs_.ForEachPair([](OLCollectable* key, OLCollectable*, void* out) {
    static_cast<std::vector<OLCollectable*>*>(out)->push_back(key);
  }, &keys);
  pairs_.Clear();
  for (OLCollectable* key : keys) delete key;
}

// On 0 (a null value, a key already present or a failed add) the value stays with the caller.
int32_t GNotifyingDictionary::Insert(uint32_t key, MPersistentObject* value) {
  if (value == nullptr || Contains(key)) return 0;
  auto held = std::make_unique<GPersistableULong>(key);
  if (pairs_.AddPair(held.get(), value) == nullptr) return 0;
  // The pair now refers to the key object; until this point a failed add frees it.
  held.release();
  return 1;
}

// Deletes the stored key object and hands the value to the caller, undeleted.
MPersistentObject* GNotifyingDictionary::Remove(uint32_t key) {
  const GPersistableULong probe(key);
  OLCollectable* value = nullptr;
  delete pairs_.RemoveKeyAndValue(&probe, value);
  return static_cast<MPersistentObject*>(value);
}

MPersistentObject* GNotifyingDictionary::Find(uint32_t key) const {
  const GPersistableULong probe(key);
  return static_cast<MPersistentObject*>(pairs_.ValueOfKey(&probe));
}

bool GNotifyingDictionary::Contains(uint32_t key) const {
  const GPersistableULong probe(key);
  return pairs_.Find(&probe) != nullptr;
}

uint32_t GNotifyingDictionary::Count() const { return pairs_.Count(); }

std::vector<uint32_t> GNotifyingDictionary::Keys() const {
  std::vector<uint32_t> keys;
  keys.reserve(pairs_.Count());
  for (const Pair& pair : Pairs()) keys.push_back(pair.key);
  return keys;
}

int32_t GNotifyingDictionary::SaveToFile(OLBinaryFile& file, const SaveFilter& filter, uint32_t userValue) const {
  return Save(file, filter, userValue);
}

int32_t GNotifyingDictionary::SaveToStream(OLOutStream& stream, const SaveFilter& filter, uint32_t userValue) const {
  return Save(stream, filter, userValue);
}

int32_t GNotifyingDictionary::RestoreFromFile(OLBinaryFile& file) { return Restore(file); }

int32_t GNotifyingDictionary::RestoreFromStream(OLInStream& stream) { return Restore(stream); }

// Without a callback nothing goes. All questions are asked before the first value is deleted, so
// no answer is given on a half-purged dictionary.
void GNotifyingDictionary::Purge() {
  if (!callback_) return;
  std::vector<uint32_t> going;
  for (const Pair& pair : Pairs()) {
    // The candidate travels as the second argument, with null as the first. An answer of 1 makes
    // the dictionary delete the value, so the callback must not do it.
    if (Raise(nullptr, pair.value, kPurgeQuery) == 1) going.push_back(pair.key);
  }
  for (uint32_t key : going) delete Remove(key);
}

// The list is a snapshot: pairs added or removed later do not disturb a walk over it, but it does
// not keep the values alive.
std::vector<GNotifyingDictionary::Pair> GNotifyingDictionary::Pairs() const {
  std::vector<Pair> pairs;
  pairs.reserve(pairs_.Count());
  pairs_.ForEachPair([](OLCollectable* key, OLCollectable* value, void* out) {
    static_cast<std::vector<Pair>*>(out)->push_back({KeyValue(key), static_cast<MPersistentObject*>(value)});
  }, &pairs);
  return pairs;
}

// Gives 0 without a callback, the same as a refusal, which is why TakeRestored tests for the
// callback itself.
uint32_t GNotifyingDictionary::Raise(MPersistentObject* value, MPersistentObject* other, uint32_t event) const {
  return callback_ ? callback_(value, other, event) : 0;
}

void GNotifyingDictionary::TakeRestored(uint32_t key, MPersistentObject* restored) {
  const GPersistableULong probe(key);
  OLCollectable* presentValue = nullptr;
  OLCollectable* presentKey = pairs_.FindKeyAndValue(&probe, presentValue);
  if (presentKey == nullptr) {
    // The notice comes after the insert, so the callback finds the value already under its key.
    if (Insert(key, restored) == 1) Raise(restored, nullptr, kRestoredAdded);
    return;
  }
  auto* present = static_cast<MPersistentObject*>(presentValue);
  // The restored value wins when there is no callback or the answer is 1; on any other answer it
  // is deleted and the present one stays.
  const bool replace = !callback_ || Raise(restored, present, kRestoredCollision) == 1;
  if (!replace) {
    delete restored;
    return;
  }
  // The stored key object is kept and just its value changes. The old value is deleted afterwards,
  // so the pair never points to a deleted object.
  pairs_.SetValueOfKey(presentKey, restored);
  delete present;
}

// The count precedes the pairs, so the filter is asked twice: first which values count, then, just
// before each is written, whether it still may be. With 3 values counted and 1 refused later, a
// file has its count corrected from 3 to 2, while a stream makes the save return 0.
template <class Medium>
int32_t GNotifyingDictionary::Save(Medium& medium, const SaveFilter& filter, uint32_t userValue) const {
  std::vector<Pair> counted;
  for (const Pair& pair : Pairs()) {
    if (!filter || filter(pair.value, kFilterCount, userValue) == 1) counted.push_back(pair);
  }
  const int64_t countAt = CountPosition(medium);
  const auto count = static_cast<uint32_t>(counted.size());
  if (!WriteWord(medium, count)) return 0;
  uint32_t written = 0;
  for (const Pair& pair : counted) {
    // Checked before the write question, so no return comes between an accepted write and its
    // written notice; a filter can hold a lock from one to the other.
    if (HasFailed(medium)) return 0;
    if (filter && filter(pair.value, kFilterWrite, userValue) != 1) continue;
    WriteWord(medium, pair.key);
    SaveValue(medium, pair.value);
    if (filter) filter(pair.value, kFilterWritten, userValue);
    ++written;
  }
  if (HasFailed(medium)) return 0;
  // A filter that counted a value and then refused it would leave a count that the data
  // does not hold, and a restore would read past the pairs.
  if (written != count && !RewriteCount(medium, countAt, written)) return 0;
  return 1;
}

// Pairs are taken in one by one, so those read before a failure stay in the dictionary although
// the result is 0.
template <class Medium>
int32_t GNotifyingDictionary::Restore(Medium& medium) {
  uint32_t count = 0;
  if (!ReadWord(medium, count)) return 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t key = 0;
    OLCollectable* object = nullptr;
    // The type check passed here lets the value be cast to MPersistentObject below.
    if (!ReadWord(medium, key) || !OLTryRestoreObject(medium, object, &IsPersistentObject)) return 0;
    if (object == nullptr) return 0;  // a nil value: the dictionary holds no null values
    // The dictionary owns its values alone; inside a surrounding restore, a value that
    // something else holds fails it.
    if (!OLRestoreAdopt(object)) {
      OLRestoreReject(medium);
      return 0;
    }
    TakeRestored(key, static_cast<MPersistentObject*>(object));
  }
  return 1;
}
