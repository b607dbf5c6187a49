#pragma once

#include <cstdint>

#include "model/attributes/GEnumAttribute.h"
#include "model/values/GPoint.h"

class GMedia;
class GMediaFilterIterator;

// The printer's supported paper sizes: an enumeration whose options are media, with
// look-ups by rotation, resolution and size range and by paper-size code.
class GMediaPool : public GEnumAttribute {
 public:
  static constexpr uint16_t kClassId = 1006;
  static constexpr uint32_t kVersion = 1;

  GMediaPool() = default;
  explicit GMediaPool(const int32_t& id) : GEnumAttribute(id) {}
  GMediaPool(const GMediaPool& other) = default;

  GMediaPool* CreateSameKind() const override;
  GMediaPool* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // An iterator, standing before the first medium, over the media of the rotation and
  // resolution whose size lies between minimum and maximum (inclusive). The caller
  // deletes it; null when memory runs out.
  GMediaFilterIterator* NewFilteredIterator(int32_t rotation, uint16_t xResolution, uint16_t yResolution,
                                            const GPoint& minimum, const GPoint& maximum);
  // The first medium in pool order with this code, rotation and resolution, of any
  // non-negative size; lent. Null when there is none.
  GMedia* FindByCode(int16_t code, int32_t rotation, uint16_t xResolution, uint16_t yResolution);
  GMedia* FindByCode(int16_t code, int32_t rotation, uint16_t resolution);
};
