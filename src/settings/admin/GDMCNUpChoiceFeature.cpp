#include "settings/admin/GDMCNUpChoiceFeature.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/GDMCSpecFeature.h"

GDMCNUpChoiceFeature::GDMCNUpChoiceFeature(GDMCLibrary& library) : GDMCTableFeature(library, dmc::kNUpChoice) {}

bool GDMCNUpChoiceFeature::ImportApplies(MPersistentObject* tree) {
  const GValueAttribute* booklet = SettingIn(tree, attr::kPrintingSettings, attr::kBookletPrintingChoice);
  return booklet == nullptr || booklet->Value() == 0;
}

int32_t GDMCNUpChoiceFeature::AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute&,
                                          int32_t result, GDMCWideBuffer&) {
  // The order and the borders have words of their own, taken even when the pages per sheet
  // are refused; a change they make is reported like one of the pages per sheet.
  const int32_t order = GDMCNUpPageOrderChoiceFeature(Library()).Import(tree, changes);
  const int32_t borders = GDMCNUpBordersChoiceFeature(Library()).Import(tree, changes);
  return order == 1 || borders == 1 ? 1 : result;
}

int32_t GDMCNUpChoiceFeature::AfterExport(MPersistentObject* tree, int16_t value, int32_t result) {
  if (value != 1) {
    (void)GDMCNUpPageOrderChoiceFeature(Library()).Export(tree);
    (void)GDMCNUpBordersChoiceFeature(Library()).Export(tree);
  }
  return result;
}
