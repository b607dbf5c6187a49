#pragma once

#include <cstdint>

#include "model/core/Persistable.h"
#include "model/graphics/GJoint.h"

// A miter join with its limit; its style is always the miter style.
class GMiterJoint : public Persistable<GMiterJoint, GJoint> {
 public:
  static constexpr uint16_t kClassId = 352;
  static constexpr uint32_t kVersion = 1;

  GMiterJoint() : GMiterJoint(0.0f, 0) {}
  GMiterJoint(float miterLimit, const int32_t& id);
  GMiterJoint(const GMiterJoint& other) = default;

  uint32_t StoredSize() const override;
  // The joint's test and equal limits.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  float MiterLimit() const { return miterLimit_; }

 private:
  friend class PersistablePart<GMiterJoint, GJoint>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  float miterLimit_;
};

extern template class PersistablePart<GMiterJoint, GJoint>;
