#pragma once

#include "ui/wrappers/GFeature.h"

// What the layout of the "Document Options" frame depends on: an output accessory gives
// the two-sided printing row more room.
class GDocumentOptionsBoxFeature : public GFeature {
 public:
  explicit GDocumentOptionsBoxFeature(GUIContext* context) : GFeature(context) {}

  bool AccessoryInstalled() const;
};
