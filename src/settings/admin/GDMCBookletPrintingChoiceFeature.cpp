/*
 * Adds one rule to the table-driven booklet choice: an applied nonzero value resets the pages per
 * sheet to 1, while 0 leaves them alone.
 */
#include "settings/admin/GDMCBookletPrintingChoiceFeature.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/admin/DMCFeatureSpecs.h"

GDMCBookletPrintingChoiceFeature::GDMCBookletPrintingChoiceFeature(GDMCLibrary& library)
    : GDMCTableFeature(library, dmc::kBookletPrintingChoice) {}

int32_t GDMCBookletPrintingChoiceFeature::AfterImport(MPersistentObject* tree, MPersistentObject* changes,
                                                      GValueAttribute& attribute, int32_t result, GDMCWideBuffer&) {
  // Only an applied word brings the pages per sheet along: a refused one changes nothing.
  if (result != 1 || attribute.Value() == 0) return result;
  // The setting in the tree is written only if found, but the same 1 is offered to the change
  // record either way.
  if (GValueAttribute* pages = SettingIn(tree, attr::kPrintingSettings, attr::kNUpChoice)) pages->SetValue(1);
  (void)AttributeAccess::SetValue(changes, attr::kNUpChoice, 1);
  return result;
}
