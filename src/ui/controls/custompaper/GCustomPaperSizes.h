#pragma once

#include "ui/context/GSheetActions.h"

class GUIContext;

// The user's custom paper sizes as the sheet's context looks them up: through the custom
// paper feature, by code or exact name, and as media at a resolution.
class GCustomPaperSizes : public GCustomSizeLookup {
 public:
  explicit GCustomPaperSizes(GUIContext& context) : context_(context) {}

  bool NameOf(int16_t code, OLCString& name) override;
  int16_t CodeOf(const OLCString& name) override;
  // Without a stored size of the code the paper size becomes Letter and nothing is made.
  [[nodiscard]] MPersistentObject* MediaFor(int16_t code, int16_t xResolution, int16_t yResolution) override;

 private:
  GUIContext& context_;
};
