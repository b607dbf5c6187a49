#pragma once

#include <cstdint>

#include "model/attributes/GShortListAttribute.h"

// The booklet choices permitted while one selector value is in force, in the order offered.
class GBookletComposite : public GShortListAttribute {
 public:
  static constexpr uint16_t kClassId = 794;

  GBookletComposite() = default;
  GBookletComposite(int16_t key, int16_t value) : GShortListAttribute(key, value) {}
  GBookletComposite(const GBookletComposite& other) = default;
  GBookletComposite& operator=(const GBookletComposite& other) = default;

  GBookletComposite* CreateSameKind() const override;
  GBookletComposite* CreateCopy() const override;
  uint16_t ClassId() const override;
  bool IsDerivedFrom(uint16_t classId) const override;

  // The selector value under which the booklet choices apply.
  int16_t Key() const { return KeyValue(); }
  void AppendPair(int16_t first, int16_t second);
};
