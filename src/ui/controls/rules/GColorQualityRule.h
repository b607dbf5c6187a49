#pragma once

#include "ui/controls/rules/GPairRule.h"

// The colour print-quality options of a PCL 5 printer (Print Quality Details): the
// raster rendering modes and Print all Text as Black exclude each other, and the layout
// choices that reshape the page exclude both. A raster mode chosen with such a layout
// goes back to Auto; the options excluded show why through three tips at once.
class GColorQualityRule : public GPairRule {
 public:
  explicit GColorQualityRule(GUIContext* context) : GPairRule(context, rules::kTextAsBlackPair) {}
  // Clears all three pairs.
  void Reset() override;
  void Apply(const GChangeList& changes, int force) override;

 private:
  // The first layout conflict's reason, or none.
  int16_t LayoutConflict() const;
  void WriteAllReasons(int16_t reason);
  void WriteTextAsBlackReason();
};
