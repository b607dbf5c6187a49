#pragma once

#include "ui/context/GConstraintRule.h"
#include "ui/controls/rules/RuleReasons.h"

// A rule that governs one feature through a {state, reason} pair of UI-state values:
// each propagation starts with both at 0, and a reason found makes the feature at least
// disabled (state 1) and names why. The layout choices that many features cannot be
// combined with are read here once for all of them.
class GPairRule : public GConstraintRule {
 public:
  GPairRule(GUIContext* context, rules::StatePair pair) : GConstraintRule(context), pair_(pair) {}

  // Clears the state and the reason.
  void Reset() override;

 protected:
  // Raises the state to at least `state` and writes the reason.
  void Report(int16_t reason, int16_t state = 1);
  void WriteReason(int16_t reason) { WriteState(pair_.reason, reason); }
  const rules::StatePair& Pair() const { return pair_; }

  bool IsScaled() const;            // % of Normal Size is not 100
  bool HasSeveralPagesPerSheet() const;
  bool IsBooklet() const;
  bool IsFittedToOtherSize() const;  // Print Document On is on
  // Bit 0 of the printer's layout capabilities: pages are sent as raster.
  bool SendsPagesAsRaster() const;

 private:
  rules::StatePair pair_;
};
