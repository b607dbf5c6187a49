#pragma once

#include "ui/controls/rules/GPairRule.h"

// Print on Both Sides (Finishing tab): hidden without a duplex unit; disabled for a
// paper size or paper type that cannot go through the duplexer. Choosing such a size or
// type while printing on both sides asks the user, who either switches duplex off or
// cancels the whole change.
class GDuplexMediaRule : public GPairRule {
 public:
  explicit GDuplexMediaRule(GUIContext* context) : GPairRule(context, rules::kDuplexPair) {}
  void Apply(const GChangeList& changes, int force) override;

  // True for the paper sizes the duplexer takes: those within the duplex size limits of
  // the printer's media pool.
  bool IsDuplexSize(int16_t size) const;
  // True for the paper types it does not take: the model's simplex-only media types.
  bool IsSimplexType(const OLCString& type) const;

 private:
  // Each reports its conflict's reason, or none.
  int16_t CheckSize(const GChangeList& changes, int force);
  int16_t CheckType(const GChangeList& changes, int force);
  void OfferDuplexOff(uint16_t messageId);
};
