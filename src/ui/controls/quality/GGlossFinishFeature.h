#pragma once

#include "ui/wrappers/GValueFeature.h"

// Gloss Print Finish. The trays and bins on offer depend on it, so storing it reloads the
// tray and bin maps.
class GGlossFinishFeature : public GValueFeature {
 public:
  explicit GGlossFinishFeature(GUIContext* context);

  int16_t GetState() override;
  int SetValue(int16_t value) override;
};
