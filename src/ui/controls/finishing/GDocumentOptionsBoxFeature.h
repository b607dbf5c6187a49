#pragma once

#include <cstdint>

#include "ui/wrappers/GFeature.h"

// Where the "Document Options" frame begins: higher when the page shows two-sided
// printing (a duplex unit or manual duplex) than when only the lower groups remain.
class GDocumentOptionsBoxFeature : public GFeature {
 public:
  explicit GDocumentOptionsBoxFeature(GUIContext* context) : GFeature(context) {}

  // The frame's top edge in dialog units.
  int32_t TopEdge() const;
};
