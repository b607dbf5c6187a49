/*
 * Reads the bounds of a device range afresh on each call through the context's device view.
 */
#include "ui/wrappers/GRangeFeature.h"

#include "ui/context/GUIContext.h"

int16_t GRangeFeature::Maximum() const {
  int16_t value = 0;
  // A failed read (result 0) becomes 0x7fff, not 0, so a missing range does not cap the value at
  // 0.
  return Context()->DeviceView().GetRangeMaximum(rangeId_, &value) != 0 ? value : kUnboundedMaximum;
}

int16_t GRangeFeature::Minimum() const {
  int16_t value = 0;
  (void)Context()->DeviceView().GetRangeMinimum(rangeId_, &value);
  return value;
}

int16_t GRangeFeature::Step() const {
  int16_t value = 0;
  (void)Context()->DeviceView().GetRangeStep(rangeId_, &value);
  return value;
}

int16_t GRangeFeature::RangeValue() const {
  int16_t value = 0;
  (void)Context()->DeviceView().GetRangeValue(rangeId_, &value);
  return value;
}
