#pragma once

#include "ui/context/GConstraintRule.h"

// Forms assigned to trays on the NT Forms tab take over the paper choices: while any
// tray holds an assignment the printer picks the source, and the paper size and types
// are limited to what the assignments offer.
class GFormToTrayRule : public GConstraintRule {
 public:
  explicit GFormToTrayRule(GUIContext* context) : GConstraintRule(context) {}
  // Reads again whether the sheet's table holds assignments.
  void Reset() override;
  void Apply(const GChangeList& changes, int force) override;

 private:
  // Takes the type back to automatic when no tray holds the form with it; true when it did.
  bool KeepAssignedType(int32_t typeId, int16_t form);

  bool hasAssignments_ = false;
};
