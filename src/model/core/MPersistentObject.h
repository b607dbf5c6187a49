#pragma once

#include <atomic>
#include <cstdint>

#include "ol/collections/OLCollectable.h"

class MCountedPtrIterator;
class MCountedRef;

// The root of every object of the printer model. Besides being collectable it carries a
// reference count (shared through counted pointers), a 32-bit id by which trees are
// searched, and a serial number that tells an object and the copies made from it apart
// from every other object of the process.
//
// Every object answers the same component interface. A leaf answers the child
// operations with the defaults below; composites override them. Searches walk the
// children in order, test each child and then ask it, so the first match of a
// depth-first pre-order walk wins and a composite never tests itself.
class MPersistentObject : public OLCollectable {
 public:
  static constexpr uint16_t kClassId = 751;
  static constexpr uint32_t kVersion = 1;

  // The empty reference that every counted find or load hands out on a miss.
  static const MCountedRef NullObject;

  MPersistentObject();
  explicit MPersistentObject(const int32_t& id);
  // Copies id and serial number; the copy starts unheld.
  MPersistentObject(const MPersistentObject& other);
  // Copies id and serial number; the reference count stays.
  MPersistentObject& operator=(const MPersistentObject& other);
  ~MPersistentObject() override;

  [[nodiscard]] MPersistentObject* CreateSameKind() const override;
  [[nodiscard]] MPersistentObject* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  // Orders by address.
  int CompareWith(const OLCollectable* other) const override;
  // Equal objects are of one class and equivalent. What makes two objects equivalent
  // differs from class to class (some leave the id out), so the hash is the class's
  // alone; a class that defines IsEqualTo itself hashes what it compares.
  uint32_t HashValue() const override;
  // Same class and equivalent.
  bool IsEqualTo(const OLCollectable* other) const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;

  virtual bool IsDerivedFrom(uint16_t classId) const;
  virtual bool IsEquivalentTo(const MPersistentObject* other) const;
  bool IsNotEquivalentTo(const MPersistentObject* other) const { return !IsEquivalentTo(other); }

  // Child management. Add gives the object to a composite; a leaf ignores it.
  virtual void Add(MPersistentObject* object);
  virtual void AddFirst(MPersistentObject* object);
  // The removed object belongs to the caller: the object itself when the composite held
  // its last reference, else a copy.
  [[nodiscard]] virtual MPersistentObject* Remove(const MPersistentObject* object);
  [[nodiscard]] virtual MPersistentObject* RemoveById(const int32_t& id);
  [[nodiscard]] virtual MPersistentObject* RemoveByClassId(const uint16_t& classId);
  // The composite stores a deep copy of the replacement; the caller keeps its own.
  virtual bool ReplaceById(const int32_t& id, const MPersistentObject* replacement);
  virtual bool ReplaceByClassId(const uint16_t& classId, const MPersistentObject* replacement);
  virtual bool Replace(const MPersistentObject* object, const MPersistentObject* replacement);
  virtual bool ReplaceDerivedFrom(const uint16_t& classId, const MPersistentObject* replacement);

  // Stored-object operations: only composites kept on disk act on them.
  virtual void StoreObject(const MCountedRef& object);
  virtual void StoreObjectPtr(MPersistentObject* object);
  virtual MCountedRef& LoadStoredCopy(MCountedRef& out, const MPersistentObject* object);
  virtual MCountedRef& LoadById(MCountedRef& out, const int32_t& id);
  virtual MCountedRef& LoadByClassId(MCountedRef& out, const uint16_t& classId);
  virtual bool ReplaceStoredById(const int32_t& id, const MPersistentObject* object);
  virtual bool ReplaceStoredByClassId(const uint16_t& classId, const MPersistentObject* object);
  virtual void RemoveAll();

  // Finds lend the object: no reference is taken.
  virtual MPersistentObject* FindById(const int32_t& id);
  virtual MPersistentObject* FindByClassId(const uint16_t& classId);
  virtual MPersistentObject* FindEquivalent(const MPersistentObject* object);
  virtual MPersistentObject* FindDerivedFrom(const uint16_t& classId);

  // Collections receive leaves only, in depth-first order; new collections belong to
  // the caller and are null when nothing matched.
  virtual MPersistentObject* CollectByClassId(const uint16_t& classId, MPersistentObject* target);
  virtual MPersistentObject* CollectById(const int32_t& id, MPersistentObject* target);
  [[nodiscard]] virtual MPersistentObject* NewCollectionById(const int32_t& id);
  [[nodiscard]] virtual MPersistentObject* NewCollectionByClassId(const uint16_t& classId);
  virtual MPersistentObject* CollectDerivedFrom(const uint16_t& classId, MPersistentObject* target);
  [[nodiscard]] virtual MPersistentObject* NewCollectionDerivedFrom(const uint16_t& classId);

  // Counted finds look at the object itself only.
  virtual MCountedRef& FindCountedById(MCountedRef& out, const int32_t& id);
  virtual MCountedRef& FindCountedByClassId(MCountedRef& out, const uint16_t& classId);
  virtual MCountedRef& FindCountedEquivalent(MCountedRef& out, MPersistentObject* const& object);

  virtual MPersistentObject* AsComposite();
  virtual int32_t SerialNumber() const;
  virtual int32_t Count() const;
  virtual int32_t NodeCount() const;
  // A heap iterator over the children, standing before the first; the caller deletes it.
  [[nodiscard]] virtual MCountedPtrIterator* NewIterator();
  virtual uint16_t KindId() const;
  [[nodiscard]] virtual MPersistentObject* DeepCopy() const;

  void AssignNewSerialNumber();
  void SetSerialNumber(const int32_t& serialNumber) { serialNumber_ = serialNumber; }
  // Sets the serial number of this object and of every descendant to 0.
  void ClearSerialNumbers();

  int32_t Id() const { return id_; }
  void SetId(const int32_t& id) { id_ = id; }

  // The count word: -1 while no counted pointer holds the object, else holders - 1.
  int32_t RefCount() const { return refs_.load(std::memory_order_acquire); }
  void IncrementRefs() { refs_.fetch_add(1, std::memory_order_relaxed); }
  // The count before the decrement: 0 means the caller was the last holder.
  int32_t DecrementRefs() { return refs_.fetch_sub(1, std::memory_order_acq_rel); }
  // Makes the object unheld again, for a fresh copy handed to a new owner.
  void ResetRefCount() { refs_.store(-1, std::memory_order_release); }

  // Take and give up one counted reference; the last release deletes the object. Inline:
  // every counted pointer and reference made, copied or dropped comes here.
  static void Hold(MPersistentObject* object) {
    if (object != nullptr) object->IncrementRefs();
  }
  static void Release(MPersistentObject* object) {
    if (object != nullptr && object->DecrementRefs() == 0) delete object;
  }

 private:
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  std::atomic<int32_t> refs_{-1};
  int32_t id_ = 0;
  int32_t serialNumber_ = 0;
};
