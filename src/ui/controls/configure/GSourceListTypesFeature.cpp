/*
 * Connects the IncludeTypesInSourceList value to its control, with availability read from a state
 * attribute of the form-tray rule.
 */
#include "ui/controls/configure/GSourceListTypesFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/rules/RuleReasons.h"

GSourceListTypesFeature::GSourceListTypesFeature(GUIContext* context)
    : GValueFeature(context, attr::kIncludeTypesInSourceList) {}

int16_t GSourceListTypesFeature::GetState() {
  // The lookup's result is ignored, so 0 is the starting state.
  int state = 0;
  (void)Context()->StateView().GetValue(rules::kFormTrayAssignmentPair.state, &state);
  return static_cast<int16_t>(state);
}
