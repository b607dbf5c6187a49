#pragma once

#include "model/core/GCountedPtr.h"
#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"

// A key object paired with a value object; the association owns both. It holds them
// through counted pointers, so that a stored key or value that a damaged graph also
// hands to another holder is still deleted exactly once.
class MPersistentAssociation : public Persistable<MPersistentAssociation, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 771;
  static constexpr uint32_t kVersion = 1;

  MPersistentAssociation() = default;
  // Takes ownership of key and value.
  MPersistentAssociation(MPersistentObject* key, MPersistentObject* value, const int32_t& id);
  // Starts from a default root (id 0, a new serial number) with copies of key and value.
  MPersistentAssociation(const MPersistentAssociation& other);
  // Replaces key and value by copies of the other's; id and serial number stay.
  MPersistentAssociation& operator=(const MPersistentAssociation& other);
  ~MPersistentAssociation() override;

  // Callers copy it by its own type, which the template cannot return.
  MPersistentAssociation* CreateSameKind() const override { return new MPersistentAssociation(); }
  MPersistentAssociation* CreateCopy() const override { return new MPersistentAssociation(*this); }
  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  MPersistentObject* Key() const { return key_.Target(); }
  MPersistentObject* Value() const { return value_.Target(); }

 private:
  friend class PersistablePart<MPersistentAssociation, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  template <class Medium>
  void RestorePair(Medium& medium);

  GCountedPtr key_;
  GCountedPtr value_;
};

extern template class PersistablePart<MPersistentAssociation, MPersistentObject>;
