#pragma once

#include "ui/wrappers/GValueFeature.h"

// "Include Types in Application Source List" (IncludeTypesInSourceList): available as the
// rule of the form-to-tray assignments says.
class GSourceListTypesFeature : public GValueFeature {
 public:
  explicit GSourceListTypesFeature(GUIContext* context);

  int16_t GetState() override;
};
