#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "model/core/PersistablePart.h"

class GPeripheral;

// The abstract base of settings and configuration values: a model object whose id is an
// attribute id, with a changed flag that says it has not been applied to a peripheral
// since it was made or marked.
class GAttribute : public PersistablePart<GAttribute, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 753;
  static constexpr uint32_t kVersion = 1;

  GAttribute() = default;
  explicit GAttribute(const int32_t& id) : PersistablePart(id) {}
  GAttribute(const GAttribute& other) = default;
  GAttribute& operator=(const GAttribute& other) = default;

  uint32_t StoredSize() const override;

  // Takes over the other attribute's id, serial number and changed flag when the two
  // are not equivalent.
  virtual void AssignFrom(const GAttribute* other);
  // Calls the one setter of the peripheral that belongs to the class; its status.
  virtual uint16_t ApplyTo(GPeripheral* peripheral) = 0;

  int32_t Changed() const { return changed_; }
  void SetChanged(int32_t changed) { changed_ = changed; }

 private:
  friend class PersistablePart<GAttribute, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  int32_t changed_ = 1;
};

extern template class PersistablePart<GAttribute, MPersistentObject>;
