#pragma once

#include "ui/wrappers/GValueFeature.h"

// The duplexing unit (DuplexUnit). Removing it turns the document's two-sided printing
// off unless the printer offers manual duplex.
class GDuplexUnitFeature : public GValueFeature {
 public:
  explicit GDuplexUnitFeature(GUIContext* context);

  int SetValue(int16_t value) override;
};
