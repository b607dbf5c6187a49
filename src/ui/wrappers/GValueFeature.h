#pragma once

#include <cstdint>

#include "ui/wrappers/GFeature.h"

// A feature that is one 16-bit settings value.
class GValueFeature : public GFeature {
 public:
  GValueFeature(GUIContext* context, const int32_t& attributeId) : GFeature(context), id_(attributeId) {}

  // Writes through a settings view, which records the change; its result.
  virtual int SetValue(int16_t value);
  // 1 when the value changed in the current change.
  virtual int HasChanged();
  // The settings value, 0 when absent.
  virtual int16_t GetValue();

  int32_t AttributeId() const { return id_; }

 private:
  int32_t id_;
};
