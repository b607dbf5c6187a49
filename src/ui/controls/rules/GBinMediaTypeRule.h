#pragma once

#include "ui/controls/rules/GPairRule.h"

// Manual duplex (Finishing tab's Document Options): only on heavy paper types, into
// output bin 2, and with finishing item 579 where the printer has item 611; elsewhere
// the document's choice is switched off.
class GBinMediaTypeRule : public GPairRule {
 public:
  explicit GBinMediaTypeRule(GUIContext* context);
  void Apply(const GChangeList& changes, int force) override;

 private:
  int16_t FindReason() const;
  void SwitchOffDocumentManualDuplex();

  int16_t finishingItem611_;  // the printer's, read once
};
