/*
 * While the table holds tray assignments, takes paper types out of the source list and reports
 * why; otherwise it changes nothing.
 */
#include "ui/controls/rules/GFormTrayAssignmentRule.h"

#include "model/attributes/AttributeIds.h"
#include "model/media/GFormToTrayDatabase.h"
#include "ui/context/GUIContext.h"

void GFormTrayAssignmentRule::Apply(const GChangeList&, int) {
  const GFormToTrayDatabase* table = Context()->FindFormToTrayDatabase();
  if (table == nullptr || !table->HasTrayAssignments()) return;
  SetSetting(attr::kIncludeTypesInSourceList, 0);
  Report(rules::kNeedsNoFormAssignments);
}
