#pragma once

#include <cstdint>

#include "model/core/MCountedPtrVector.h"
#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"

// The general ordered container of model objects. It holds its children through counted
// pointers, answers the child operations over them (depth-first pre-order, first match
// wins, never testing itself) and is saved and restored with its children.
// A shallow copy shares the children; a deep copy does not.
class MPersistentComposite : public Persistable<MPersistentComposite, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 752;
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kInitialCapacity = 10;
  static constexpr uint32_t kResetCapacity = 64;
  static constexpr int32_t kMaximumChildren = 0x1FFFFFBF;

  using ChildFunction = void (*)(GCountedPtr* child, void* userData);
  using ChildTest = int (*)(GCountedPtr* child, void* userData);

  MPersistentComposite();
  explicit MPersistentComposite(const int32_t& id);
  MPersistentComposite(const MPersistentComposite& other);
  // Nothing happens when the source is this composite or equivalent to it.
  MPersistentComposite& operator=(const MPersistentComposite& other);
  ~MPersistentComposite() override;

  // Callers copy it by its own type, which the template cannot return.
  MPersistentComposite* CreateSameKind() const override { return new MPersistentComposite(); }
  MPersistentComposite* CreateCopy() const override { return new MPersistentComposite(*this); }
  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // Appends the object. An object that is already a child, or the composite itself, is
  // left as it is; an object beyond the child limit is deleted.
  void Add(MPersistentObject* object) override;
  void AddFirst(MPersistentObject* object) override;
  MPersistentObject* Remove(const MPersistentObject* object) override;
  MPersistentObject* RemoveById(const int32_t& id) override;
  MPersistentObject* RemoveByClassId(const uint16_t& classId) override;
  bool ReplaceById(const int32_t& id, const MPersistentObject* replacement) override;
  bool ReplaceByClassId(const uint16_t& classId, const MPersistentObject* replacement) override;
  bool Replace(const MPersistentObject* object, const MPersistentObject* replacement) override;
  bool ReplaceDerivedFrom(const uint16_t& classId, const MPersistentObject* replacement) override;
  void RemoveAll() override;

  MPersistentObject* FindById(const int32_t& id) override;
  MPersistentObject* FindByClassId(const uint16_t& classId) override;
  MPersistentObject* FindEquivalent(const MPersistentObject* object) override;
  MPersistentObject* FindDerivedFrom(const uint16_t& classId) override;
  MPersistentObject* CollectByClassId(const uint16_t& classId, MPersistentObject* target) override;
  MPersistentObject* CollectById(const int32_t& id, MPersistentObject* target) override;
  MPersistentObject* NewCollectionById(const int32_t& id) override;
  MPersistentObject* NewCollectionByClassId(const uint16_t& classId) override;
  MPersistentObject* CollectDerivedFrom(const uint16_t& classId, MPersistentObject* target) override;
  MPersistentObject* NewCollectionDerivedFrom(const uint16_t& classId) override;

  MPersistentObject* AsComposite() override;
  int32_t Count() const override;
  int32_t NodeCount() const override;
  MCountedPtrIterator* NewIterator() override;

  // Calls the function with each child's counted pointer, as many times as there were
  // children when it started.
  virtual void ForEach(ChildFunction function, void* userData);
  // The first child (lent) for which the test answers non-zero; null when none does.
  virtual MPersistentObject* FirstThat(ChildTest test, void* userData);

  // The children, for subclasses and the iterators.
  MCountedPtrVector& Children() { return children_; }
  const MCountedPtrVector& Children() const { return children_; }

 protected:
  // Whether the object is already one of the children (by address).
  bool HoldsChild(const MPersistentObject* object) const;

 private:
  friend class PersistablePart<MPersistentComposite, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  MCountedPtrVector children_;
};

extern template class PersistablePart<MPersistentComposite, MPersistentObject>;
