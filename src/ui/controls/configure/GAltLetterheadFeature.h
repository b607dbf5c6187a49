#pragma once

#include "ui/controls/rules/RuleReasons.h"
#include "ui/wrappers/GValueFeature.h"

// "Alternative letterhead mode" (AlternativeLetterheadMode). Always available; its tip
// explains what the mode does.
class GAltLetterheadFeature : public GValueFeature {
 public:
  static constexpr int32_t kTipReason = rules::kAltLetterheadTipPair.reason;
  static constexpr int16_t kExplanation = 5310;

  explicit GAltLetterheadFeature(GUIContext* context);

  int16_t GetState() override;
};
