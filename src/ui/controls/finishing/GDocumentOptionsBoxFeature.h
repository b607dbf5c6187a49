#pragma once

#include <cstdint>

#include "ui/wrappers/GFeature.h"

// Where the "Document Options" frame begins: above the two-sided printing row when the
// page shows it (a duplex unit or manual duplex), else above the Pages per Sheet row, so
// that the frame always holds the rows below.
class GDocumentOptionsBoxFeature : public GFeature {
 public:
  explicit GDocumentOptionsBoxFeature(GUIContext* context) : GFeature(context) {}

  // The frame's top edge in dialog units.
  int32_t TopEdge() const;
};
