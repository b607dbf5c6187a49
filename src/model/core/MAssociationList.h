#pragma once

#include "model/core/MPersistentComposite.h"

class MPersistentAssociation;

// A composite of associations used as a small persistent map. Keys are matched by
// equivalence, so a caller looks a value up with a probe key of the stored key's class.
class MAssociationList : public MPersistentComposite {
 public:
  static constexpr uint16_t kClassId = 772;
  static constexpr uint32_t kVersion = 1;

  MAssociationList() = default;
  explicit MAssociationList(const int32_t& id);
  MAssociationList(const MAssociationList& other) = default;
  MAssociationList& operator=(const MAssociationList& other) = default;

  MAssociationList* CreateSameKind() const override;
  MAssociationList* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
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
};
