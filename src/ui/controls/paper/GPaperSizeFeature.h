#pragma once

#include <cstdint>

#include "driver/GDriver.h"
#include "ol/strings/OLWString.h"
#include "ui/wrappers/GValueFeature.h"

// The paper size (PaperSize) of the Paper tab. A size outside the printer's custom size
// limits can only be printed scaled onto another size: choosing one turns "Print
// Document On" on with a target size of its kind, after asking to reset the layout
// choices that cannot go with it; choosing a size within the limits again brings back
// the target the user had. Other pages build one to use its size text, unit toggle and
// limit test.
class GPaperSizeFeature : public GValueFeature {
 public:
  explicit GPaperSizeFeature(GUIContext* context);

  int16_t GetState() override;
  int SetValue(int16_t code) override;
  int HasChanged() override;

  // True when the paper of the code (0: the current size) lies outside the custom limits.
  bool IsOutsideCustomLimits(int16_t code);
  // Sets the paper size and nothing else.
  void SetPaperSize(int16_t code);
  // Switches the size text between inches and millimetres.
  void ToggleUnits();
  // "8.5 by 11 inches": with `flag`, of the size the page is printed on (the fit-to or
  // booklet target) and in the order n-up lays it.
  void GetSizeText(OLWString& text, int flag);
  int32_t EnumPaperSizes(GDriver::FormCallback callback, void* userData);

 private:
  int16_t ValueOr(int32_t id, int16_t fallback);
  bool AskToResetLayout();
  int16_t TargetSizeFor(int16_t code);

  int16_t savedTarget_ = 0;
  int16_t savedFit_ = 0;
};
