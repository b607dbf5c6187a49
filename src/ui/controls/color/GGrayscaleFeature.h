#pragma once

#include "model/attributes/AttributeIds.h"
#include "ui/wrappers/GValueFeature.h"

// Print In Grayscale: the settings value PrintColorAsGray.
class GGrayscaleFeature : public GValueFeature {
 public:
  explicit GGrayscaleFeature(GUIContext* context) : GValueFeature(context, attr::kPrintColorAsGray) {}
};
