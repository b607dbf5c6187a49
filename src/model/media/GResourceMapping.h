#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"

// The three numbers under which one paper source, output bin or similar item is known:
// the string resource that names it, the DEVMODE source or bin number applications see,
// and the number the printer language uses.
class GResourceMapping : public Persistable<GResourceMapping, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 1004;
  static constexpr uint32_t kVersion = 1;
  // The resource id of an item without a name.
  static constexpr int32_t kNoResource = 0x0FFFFFFF;

  GResourceMapping() = default;
  GResourceMapping(int32_t resourceId, uint16_t osId, int16_t pdlId, const int32_t& id);
  GResourceMapping(const GResourceMapping& other) = default;
  GResourceMapping& operator=(const GResourceMapping& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  static uint32_t StoreVersion() { return kVersion; }

  int32_t ResourceId() const { return resourceId_; }
  uint16_t OsId() const { return osId_; }
  int16_t PdlId() const { return pdlId_; }

 private:
  friend class PersistablePart<GResourceMapping, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  int32_t resourceId_ = kNoResource;
  uint16_t osId_ = 0;
  int16_t pdlId_ = 0;
};

extern template class PersistablePart<GResourceMapping, MPersistentObject>;
