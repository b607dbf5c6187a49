#pragma once

#include "ui/controls/rules/GPairRule.h"

// Booklet Printing (Finishing tab): needs the duplex unit and printing on both sides,
// full scale, no staple, one page per sheet, no Print Document On and Letter, A4 or
// their like. Wherever it is unavailable it is switched off, and printing on both
// sides goes back to its plain form.
class GBookletRule : public GPairRule {
 public:
  explicit GBookletRule(GUIContext* context) : GPairRule(context, rules::kBookletPair) {}
  void Apply(const GChangeList& changes, int force) override;

 private:
  int16_t FindReason() const;
  void SwitchOff();
};
