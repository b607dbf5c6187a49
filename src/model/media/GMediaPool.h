#pragma once

#include <cstdint>

#include "model/attributes/GEnumAttribute.h"
#include "model/core/Persistable.h"
#include "model/values/GPoint.h"

class GMedia;
class GMediaFilterIterator;

// The printer's supported paper sizes: an enumeration whose options are media, with
// look-ups by rotation, resolution and size range and by paper-size code.
class GMediaPool : public Persistable<GMediaPool, GEnumAttribute> {
 public:
  static constexpr uint16_t kClassId = 1006;
  static constexpr uint32_t kVersion = 1;

  GMediaPool() = default;
  explicit GMediaPool(const int32_t& id) : Persistable(id) {}
  GMediaPool(const GMediaPool& other) = default;

  // Callers copy it by its own type, which the template cannot return.
  GMediaPool* CreateSameKind() const override { return new GMediaPool(); }
  GMediaPool* CreateCopy() const override { return new GMediaPool(*this); }
  uint32_t StoredSize() const override;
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

 private:
  friend class PersistablePart<GMediaPool, GEnumAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
};

extern template class PersistablePart<GMediaPool, GEnumAttribute>;
