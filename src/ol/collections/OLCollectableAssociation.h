#pragma once

#include <cstdint>

#include "ol/collections/OLCollectable.h"

// A key and a value, neither owned. An association orders, hashes and compares as its
// key, against another association or against a bare key, so that a sorted or hashed
// collection of associations can be searched by key.
class OLCollectableAssociation : public OLCollectable {
 public:
  static constexpr uint16_t kClassId = 0x8008;

  OLCollectableAssociation() = default;
  OLCollectableAssociation(OLCollectable* key, OLCollectable* value) : key_(key), value_(value) {}

  [[nodiscard]] OLCollectable* CreateCopy() const override;
  uint16_t ClassId() const override;
  // The key and the value, each with its framing.
  uint32_t StoredSize() const override;
  // The other's order against this key, reversed; -1, 0 or 1. A null other is less.
  int CompareWith(const OLCollectable* other) const override;
  uint32_t HashValue() const override;
  bool IsEqualTo(const OLCollectable* other) const override;
  // A restored key may not be an association: associations compare by handing the
  // comparison to the other side, and a chain of them could loop without end.
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;

  OLCollectable* Key() const { return key_; }
  OLCollectable* Value() const { return value_; }
  // Returns the value it replaces.
  OLCollectable* SetValue(OLCollectable* value);

 private:
  template <class Medium>
  void RestorePair(Medium& medium);

  OLCollectable* key_ = nullptr;
  OLCollectable* value_ = nullptr;
};
