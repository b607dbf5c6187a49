#pragma once

#include <cstdint>

#include "model/core/EmbeddedComposite.h"
#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"

// The printer's resident font lists, keyed by their attribute ids. For the tree
// operations of the model it is a leaf: finds, removals and replacements by id from an
// enclosing tree do not enter it; its own list operations reach the lists.
class GDeviceFontListComposite : public Persistable<GDeviceFontListComposite, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 873;
  static constexpr uint32_t kVersion = 1;

  GDeviceFontListComposite();
  // Keeps the id and serial number and shares the other's lists.
  GDeviceFontListComposite(const GDeviceFontListComposite& other) = default;
  // Drops every list, then shares the other's lists.
  GDeviceFontListComposite& operator=(const GDeviceFontListComposite& other);

  // Callers copy it by its own type, which the template cannot return.
  GDeviceFontListComposite* CreateSameKind() const override { return new GDeviceFontListComposite(); }
  GDeviceFontListComposite* CreateCopy() const override { return new GDeviceFontListComposite(*this); }
  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // An iterator over the font lists; the caller deletes it.
  MCountedPtrIterator* NewIterator() override;

  void Add(MPersistentObject* list) override { lists_.Add(list); }
  void AddFirst(MPersistentObject* list) override { lists_.AddFirst(list); }
  int32_t Count() const override { return lists_.Count(); }
  void RemoveAll() override { lists_.RemoveAll(); }
  // The list operations by id; named apart from the tree operations so that an
  // enclosing tree's walk never enters the composite.
  MPersistentObject* FindListById(const int32_t& id) { return lists_.FindById(id); }
  MPersistentObject* RemoveListById(const int32_t& id) { return lists_.RemoveById(id); }
  bool ReplaceListById(const int32_t& id, const MPersistentObject* list) { return lists_.ReplaceById(id, list); }

  // Adds a deep copy of every child the object's iterator yields.
  void AddDeepCopies(MPersistentObject* object);
  // Each of the other's lists, in order, replaces the list of its id by a deep copy, or
  // else is inserted as a deep copy at the front.
  void MergeFrom(GDeviceFontListComposite& other);

 private:
  friend class PersistablePart<GDeviceFontListComposite, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  EmbeddedComposite lists_;
};

extern template class PersistablePart<GDeviceFontListComposite, MPersistentObject>;
