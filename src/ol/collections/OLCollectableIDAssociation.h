#pragma once

#include <cstdint>

#include "ol/collections/OLCollectableAssociation.h"

// An association whose key is a 32-bit unsigned id instead of an object; Key() is null.
// It orders and compares against a probe number: Probe(id) makes a probe pointer that
// carries the number itself, tagged so that it is never taken for an object.
//
// Saved as the id (4 bytes) followed by the value with its framing.
class OLCollectableIDAssociation : public OLCollectableAssociation {
 public:
  static constexpr uint16_t kClassId = 0x805F;

  OLCollectableIDAssociation() = default;
  OLCollectableIDAssociation(uint32_t id, OLCollectable* value) : OLCollectableAssociation(nullptr, value), id_(id) {}

  // A probe standing for the number; never dereferenced.
  static const OLCollectable* Probe(uint32_t id);

  [[nodiscard]] OLCollectable* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  // -1, 0 or 1 as the id is less than, equal to or greater than the probe's number:
  // a probe's own, an id association's id, 0 for null, else the object's address.
  int CompareWith(const OLCollectable* probe) const override;
  // (id >> 3) XOR id.
  uint32_t HashValue() const override;
  // The same id as another id association, or as a probe's number.
  bool IsEqualTo(const OLCollectable* other) const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;

  uint32_t Id() const { return id_; }

 private:
  template <class Medium>
  void RestoreIdAndValue(Medium& medium);

  uint32_t id_ = 0;
};
