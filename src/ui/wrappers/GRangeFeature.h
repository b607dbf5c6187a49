#pragma once

#include <cstdint>

#include "ui/wrappers/GValueFeature.h"

// A settings value bounded by a range attribute of the device (copies, scaling, work
// space): the spin controls read the bounds from here.
class GRangeFeature : public GValueFeature {
 public:
  static constexpr int16_t kUnboundedMaximum = 0x7fff;

  GRangeFeature(GUIContext* context, const int32_t& valueId, const int32_t& rangeId)
      : GValueFeature(context, valueId), rangeId_(rangeId) {}

  // 0x7fff when the device has no such range.
  int16_t Maximum() const;
  // Each 0 when the device has no such range.
  int16_t Minimum() const;
  int16_t Step() const;
  int16_t RangeValue() const;

 private:
  int32_t rangeId_;
};
