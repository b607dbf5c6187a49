#pragma once

#include <cstdint>

#include "model/graphics/GJoint.h"

// A miter join with its limit; its style is always the miter style.
class GMiterJoint : public GJoint {
 public:
  static constexpr uint16_t kClassId = 352;
  static constexpr uint32_t kVersion = 1;

  GMiterJoint() : GMiterJoint(0.0f, 0) {}
  GMiterJoint(float miterLimit, const int32_t& id);
  GMiterJoint(const GMiterJoint& other) = default;

  GMiterJoint* CreateSameKind() const override;
  GMiterJoint* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  // The joint's test and equal limits.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  float MiterLimit() const { return miterLimit_; }

 private:
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  float miterLimit_;
};
