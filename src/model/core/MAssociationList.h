#pragma once

#include "model/core/MPersistentComposite.h"
#include "model/core/Persistable.h"

class MPersistentAssociation;

// A composite of associations used as a small persistent map. Keys are matched by
// equivalence, so a caller looks a value up with a probe key of the stored key's class.
class MAssociationList : public Persistable<MAssociationList, MPersistentComposite> {
 public:
  static constexpr uint16_t kClassId = 772;
  static constexpr uint32_t kVersion = 1;

  MAssociationList() = default;
  explicit MAssociationList(const int32_t& id);
  MAssociationList(const MAssociationList& other) = default;
  MAssociationList& operator=(const MAssociationList& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // An association goes to AddOrReplace; any other object stays with the caller.
  void Add(MPersistentObject* object) override;
  // Removes and deletes the association with an equivalent key, then appends this one.
  // An association that is already in the list stays where it is.
  void AddOrReplace(MPersistentAssociation* association);
  // The first association whose key is equivalent to `key`; lent.
  MPersistentAssociation* Find(const MPersistentObject* key);
  MPersistentObject* ValueOf(const MPersistentObject* key);
  // The removed association belongs to the caller; null when the key is absent.
  MPersistentAssociation* RemoveKey(const MPersistentObject* key);
  MPersistentAssociation* RemoveMatching(const MPersistentAssociation* association);

 private:
  friend class PersistablePart<MAssociationList, MPersistentComposite>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
};

extern template class PersistablePart<MAssociationList, MPersistentComposite>;
