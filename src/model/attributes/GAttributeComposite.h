#pragma once

#include <cstdint>

#include "model/attributes/GAttribute.h"
#include "model/core/MCountedPtrVector.h"
#include "model/core/Persistable.h"

// An ordered group of attributes that is itself an attribute. It holds its children
// through counted pointers, answers the child operations over them like every composite
// (depth-first pre-order, first match wins), marks and clears their changed flags and
// applies the changed ones to a peripheral. A shallow copy shares the children.
class GAttributeComposite : public Persistable<GAttributeComposite, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 757;
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kInitialCapacity = 10;

  using ChildFunction = void (*)(GCountedPtr* child, void* userData);
  using ChildTest = int (*)(GCountedPtr* child, void* userData);

  GAttributeComposite();
  explicit GAttributeComposite(const int32_t& id);
  GAttributeComposite(const GAttributeComposite& other);
  GAttributeComposite& operator=(const GAttributeComposite&) = delete;
  ~GAttributeComposite() override;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // Appends an attribute; any other object is deleted. The composite itself and an
  // object that is already a child are left as they are.
  void Add(MPersistentObject* object) override;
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
  // Each child is first compared by address with the object, then asked.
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

  // An attribute of another kind or id is added as a copy; one of the same kind and id
  // adds copies of its children.
  void AssignFrom(const GAttribute* other) override;
  // Applies every changed child in order; the last non-zero status wins. Clears the
  // composite's own changed flag, not the children's.
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  // Set or clear the flag of the composite and of its children (not deeper).
  virtual void MarkAllChanged();
  virtual void ClearAllChanged();
  // Calls the function with each child's counted pointer, as many times as there were
  // children when it started.
  virtual void ForEach(ChildFunction function, void* userData);
  // The first child (lent) for which the test answers non-zero; null when none does.
  virtual MPersistentObject* FirstThat(ChildTest test, void* userData);

  MCountedPtrVector& Children() { return children_; }
  const MCountedPtrVector& Children() const { return children_; }

 protected:
  bool HoldsChild(const MPersistentObject* object) const;
  // Appends an attribute without the rules of the derived classes' Add.
  void Append(MPersistentObject* object) { GAttributeComposite::Add(object); }

 private:
  friend class PersistablePart<GAttributeComposite, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  void SetChangedAll(int32_t changed);

  MCountedPtrVector children_;
};

extern template class PersistablePart<GAttributeComposite, GAttribute>;
