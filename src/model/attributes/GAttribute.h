#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"

class GPeripheral;

// The abstract base of settings and configuration values: a model object whose id is an
// attribute id, with a changed flag that says it has not been applied to a peripheral
// since it was made or marked.
class GAttribute : public MPersistentObject {
 public:
  static constexpr uint16_t kClassId = 753;
  static constexpr uint32_t kVersion = 1;

  GAttribute() = default;
  explicit GAttribute(const int32_t& id) : MPersistentObject(id) {}
  GAttribute(const GAttribute& other) = default;
  GAttribute& operator=(const GAttribute& other) = default;

  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;

  // Takes over the other attribute's id, serial number and changed flag when the two
  // are not equivalent.
  virtual void AssignFrom(const GAttribute* other);
  // Calls the one setter of the peripheral that belongs to the class; its status.
  virtual uint16_t ApplyTo(GPeripheral* peripheral) = 0;

  int32_t Changed() const { return changed_; }
  void SetChanged(int32_t changed) { changed_ = changed; }

 private:
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  int32_t changed_ = 1;
};
