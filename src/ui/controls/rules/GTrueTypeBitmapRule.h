#pragma once

#include "ui/controls/rules/GPairRule.h"

// Send TrueType as Bitmaps (Print Quality Details). On a printer that sends pages as
// raster only the page raster mode excludes it; elsewhere any layout that reshapes the
// page does. An excluded option is switched off.
class GTrueTypeBitmapRule : public GPairRule {
 public:
  explicit GTrueTypeBitmapRule(GUIContext* context) : GPairRule(context, rules::kTrueTypeBitmapPair) {}
  void Apply(const GChangeList& changes, int force) override;

 private:
  int16_t FindReason() const;
};
