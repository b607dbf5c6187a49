#pragma once

#include <cstdint>
#include <vector>

#include "ui/controls/rules/RuleReasons.h"
#include "ui/wrappers/GValueFeature.h"

// Booklet printing as one choice code: off (0) or a binding side with a target paper
// (1-14), kept as BookletPrintingChoice and BookletTargetSize.
class GBookletFeature : public GValueFeature {
 public:
  static constexpr int32_t kStateId = rules::kBookletPair.state;

  explicit GBookletFeature(GUIContext* context);

  int16_t GetState() override;
  int HasChanged() override;
  // The code of the stored choice; 0 for a target paper no code has.
  int16_t GetValue() override;
  // Codes 1-14 store binding and target; any other turns booklet printing off and keeps
  // the target.
  int SetValue(int16_t code) override;

  // The codes offered for the settings' paper size, "Off" first.
  std::vector<int16_t> Choices();

 private:
  bool HasLargePapers();
};
