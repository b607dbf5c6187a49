#pragma once

#include "ui/controls/rules/RuleReasons.h"
#include "ui/wrappers/GValueFeature.h"

// "Print Document On": whether the document is printed on another paper size
// (FitToOtherSizeChoice), which one (TargetSizeChoice) and whether it is scaled to fit it
// (ScalePageChoice).
class GScaleToFitFeature : public GValueFeature {
 public:
  static constexpr int32_t kStateId = rules::kPrintDocumentOnPair.state;

  explicit GScaleToFitFeature(GUIContext* context);

  // The UI state value (a rule writes it); disabled when the settings lack the choice.
  int16_t GetState() override;
  int HasChanged() override;

  int16_t TargetSize() const;
  int SetTargetSize(int16_t code);
  int16_t ScalePage() const;
  int SetScalePage(int16_t scale);
  int16_t PaperSize() const;
  // 0 when the device does not say.
  int16_t ScaleFromLargePaper() const;
};
