#pragma once

#include "ui/wrappers/GRangeFeature.h"

// The number of copies (Copies) within the device's CopiesLimits range.
class GCopiesFeature : public GRangeFeature {
 public:
  static constexpr int32_t kStateId = 0x400000AC;

  explicit GCopiesFeature(GUIContext* context);

  // The UI state value kept for the copies group (0, available, when absent).
  int16_t GetState() override;
};
