#pragma once

#include <cstdint>

#include "model/attributes/GAttributeComposite.h"
#include "model/core/Persistable.h"

// A group that holds at most one attribute of a given kind and id: putting a new one
// replaces the old one in its place, and assigning one state from another merges them.
class GState : public Persistable<GState, GAttributeComposite> {
 public:
  static constexpr uint16_t kClassId = 758;
  static constexpr uint32_t kVersion = 1;

  GState() = default;
  explicit GState(const int32_t& id) : Persistable(id) {}
  GState(const GState& other) = default;

  uint32_t StoredSize() const override;

  // Put.
  void Add(MPersistentObject* object) override;
  // Merge: the other state's attributes (shared, not copied) take the place of those of
  // the same kind and id that differ, states merge into states, new ones are appended;
  // everything taken over is marked changed. Any other attribute is put, marked changed
  // (an unheld one is handed over, a held one shared).
  void AssignFrom(const GAttribute* other) override;

  // Appends the object, or puts it in place of the child of the same kind and id; an
  // object equivalent to that child is deleted. An object that is already a child is
  // left as it is.
  void Put(MPersistentObject* object);

 private:
  friend class PersistablePart<GState, GAttributeComposite>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  // Puts the object without deleting it: false, changing nothing, when a child of the
  // same kind and id is equivalent to it.
  bool Place(MPersistentObject* object);
  // Index of the first child of the same kind and id; -1 when there is none.
  int32_t IndexOfKindAndId(const MPersistentObject* object) const;
  void MergeChild(MPersistentObject* child);
};

extern template class PersistablePart<GState, GAttributeComposite>;
