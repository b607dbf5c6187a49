#pragma once

#include "ui/wrappers/GValueFeature.h"

// "Font DIMM(s)" of More Configuration Options: whether font DIMMs are installed
// (FontDIMMInstalled). Ticking it makes the DIMM font sets usable again.
class GFontDIMMFeature : public GValueFeature {
 public:
  explicit GFontDIMMFeature(GUIContext* context);

  // Turning the value on turns "MassStorageFonts" on and gives every DIMM set with a file
  // that is not marked for removal state 1 (a set without a file state 0).
  int SetValue(int16_t value) override;
  // The printer takes font DIMMs.
  [[nodiscard]] bool IsSupported() const;
  // The Fonts group is shown.
  [[nodiscard]] bool IsGroupShown() const;

 private:
  void EnableDimmSets();
};
