#pragma once

#include <cstdint>

#include "model/graphics/GGraphicAttribute.h"

class GCountedPtr;

// The abstract base of the colour attributes: graphic-state attributes that hold one
// small setting number for one kind of colour processing. A writer turns the setting
// into the device's own value through a value map of the printer model.
class GColorAttribute : public GGraphicAttribute {
 public:
  GColorAttribute() = default;
  explicit GColorAttribute(const int32_t& id) : GGraphicAttribute(id) {}
  GColorAttribute(const GColorAttribute& other) = default;
  GColorAttribute& operator=(const GColorAttribute& other) = default;
  ~GColorAttribute() override = default;

  bool IsDerivedFrom(uint16_t classId) const override;

  // The device value that the class's value map in the tree records for the setting;
  // 0 when the tree has no such map or the map no entry for the setting.
  virtual uint16_t MapToDevice(const GCountedPtr& tree) const = 0;
  // The setting as a signed 16-bit value.
  virtual int16_t Value() const = 0;
  // The setting as it is held and stored.
  virtual int32_t Setting() const = 0;
};
