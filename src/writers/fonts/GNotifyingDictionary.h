#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ol/collections/OLBTreeDictionary.h"

class MPersistentObject;
class OLBinaryFile;
class OLInStream;
class OLOutStream;

// An ordered dictionary from unsigned 32-bit keys to persistable values that asks its owner,
// through one event callback, what to do when a restored value meets one already present
// under its key, and which values may go when it is purged. Saving takes a per-call filter
// that decides value by value what goes into the data.
//
// The dictionary makes and owns its key objects. Values stay their owner's while they are
// held (the destructor and Remove leave them alone); the dictionary deletes a value only
// when a purge or a restore collision drops it.
//
// Saved form: the count (unsigned 32-bit), then for each saved pair in ascending key order
// the key (unsigned 32-bit) and the value as an object save of its own (in a binary file
// each value begins with the file magic). The callback and the filter are not saved.
class GNotifyingDictionary {
 public:
  // The events the dictionary raises. Owners' callbacks may give other numbers meanings of
  // their own; the dictionary never raises them.
  static constexpr uint32_t kPurgeQuery = 1;          // (null, value): 1 drops the pair
  static constexpr uint32_t kRestoredAdded = 3;       // (restored, null): answer ignored
  static constexpr uint32_t kRestoredCollision = 5;   // (restored, present): 1 keeps the restored

  // The save filter's phases: asked while counting (1 = it will be written), asked again
  // just before writing (1 = write it), told after writing. Every phase-1 answer of 1 is
  // followed by phase 2, also when the write failed, so that a filter may hold something
  // from phase 1 to phase 2.
  static constexpr uint32_t kFilterCount = 0;
  static constexpr uint32_t kFilterWrite = 1;
  static constexpr uint32_t kFilterWritten = 2;

  // (value, other value, event) -> answer. Either value may be null as the event says.
  using EventCallback = std::function<uint32_t(MPersistentObject* value, MPersistentObject* other, uint32_t event)>;
  // (value, phase, user value) -> answer.
  using SaveFilter = std::function<uint32_t(MPersistentObject* value, uint32_t phase, uint32_t userValue)>;

  explicit GNotifyingDictionary(EventCallback callback = nullptr);
  GNotifyingDictionary(const GNotifyingDictionary&) = delete;
  GNotifyingDictionary& operator=(const GNotifyingDictionary&) = delete;
  // Deletes the keys it made; the values are left to their owners.
  ~GNotifyingDictionary();

  // 1 when the pair was added; 0 when the key is present or the value is null.
  [[nodiscard]] int32_t Insert(uint32_t key, MPersistentObject* value);
  // Removes the pair; the value (now the caller's) or null when the key was absent.
  [[nodiscard]] MPersistentObject* Remove(uint32_t key);
  MPersistentObject* Find(uint32_t key) const;
  bool Contains(uint32_t key) const;
  uint32_t Count() const;
  // The keys in ascending order.
  [[nodiscard]] std::vector<uint32_t> Keys() const;

  // Without a filter every pair is written. The file form writes nothing more once the file
  // has an error; both answer 1 when everything counted was written, else 0.
  [[nodiscard]] int32_t SaveToFile(OLBinaryFile& file, const SaveFilter& filter = nullptr, uint32_t userValue = 0) const;
  [[nodiscard]] int32_t SaveToStream(OLOutStream& stream, const SaveFilter& filter = nullptr,
                                     uint32_t userValue = 0) const;

  // Adds the saved pairs, settling each key already present through the collision event
  // (without a callback the restored value replaces the present one, which is deleted).
  // Stops at the first damaged or missing pair, keeping what was added before it, and then
  // answers 0; else 1. A damaged pair changes nothing.
  [[nodiscard]] int32_t RestoreFromFile(OLBinaryFile& file);
  [[nodiscard]] int32_t RestoreFromStream(OLInStream& stream);

  // Asks the purge query for every pair, then removes each pair answered 1 and deletes its
  // key and value. Without a callback nothing goes.
  void Purge();

 private:
  struct Pair {
    uint32_t key;
    MPersistentObject* value;
  };

  std::vector<Pair> Pairs() const;
  uint32_t Raise(MPersistentObject* value, MPersistentObject* other, uint32_t event) const;
  // Takes a restored pair: adds it, or settles it against the pair present under its key.
  void TakeRestored(uint32_t key, MPersistentObject* restored);

  template <class Medium>
  int32_t Save(Medium& medium, const SaveFilter& filter, uint32_t userValue) const;
  template <class Medium>
  int32_t Restore(Medium& medium);

  EventCallback callback_;
  OLBTreeDictionary pairs_;
};
