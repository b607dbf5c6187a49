#pragma once

#include "ui/wrappers/GValueFeature.h"

// A settings value whose group is available as a UI state value says (a rule writes it):
// text as black, TrueType as bitmaps.
class GUIStateValueFeature : public GValueFeature {
 public:
  GUIStateValueFeature(GUIContext* context, const int32_t& valueId, int32_t stateId)
      : GValueFeature(context, valueId), stateId_(stateId) {}

  // Disabled when the settings lack the value, else the UI state value (0 when absent).
  int16_t GetState() override;

 private:
  int32_t stateId_;
};
