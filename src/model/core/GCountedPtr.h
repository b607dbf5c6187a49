#pragma once

#include <cstdint>

#include "ol/collections/OLCollectable.h"

class MPersistentObject;

// A persistable counted pointer to a model object: the element of every composite's
// child vector and a member of many model classes. It is saved as its target: an owner
// calls its save operation directly, and it writes only the target's object reference
// (the nil object when empty), no class id or version of its own.
class GCountedPtr : public OLCollectable {
 public:
  static constexpr uint16_t kClassId = 773;

  GCountedPtr() = default;
  // Takes a reference on the object when it is not null.
  explicit GCountedPtr(MPersistentObject* object);
  GCountedPtr(const GCountedPtr& other);
  GCountedPtr& operator=(const GCountedPtr& other);
  ~GCountedPtr() override;

  // The factory cannot make a counted pointer: both answer null.
  OLCollectable* CreateSameKind() const override;
  OLCollectable* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;

  virtual bool IsDerivedFrom(uint16_t classId) const;
  // A deep copy of the target, unheld; null for an empty pointer.
  virtual MPersistentObject* DeepCopyTarget() const;

  // Points at the other pointer's target (nothing when both hold the same object).
  void Assign(const GCountedPtr& other);
  // Holds `object` in place of the target and hands the previous target back: the
  // object itself (unheld) when this pointer held its last reference, else a copy of
  // it, which belongs to the caller; null when the pointer was empty.
  MPersistentObject* Exchange(MPersistentObject* object);
  // Holds `object` in place of the target, releasing the previous one.
  void Reset(MPersistentObject* object = nullptr);
  // Trades targets with another pointer; no count changes.
  void Swap(GCountedPtr& other) noexcept;

  MPersistentObject* Target() const { return target_; }
  MPersistentObject* operator->() const { return target_; }
  bool IsEmpty() const { return target_ == nullptr; }

 private:
  MPersistentObject* target_ = nullptr;
};
