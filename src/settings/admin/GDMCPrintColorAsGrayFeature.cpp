/*
 * Runs the table's import and export for the grey choice and takes the grey method along both
 * ways; an import that applied either then goes on to the lock.
 */
#include "settings/admin/GDMCPrintColorAsGrayFeature.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/admin/GDMCSpecFeature.h"

GDMCPrintColorAsGrayFeature::GDMCPrintColorAsGrayFeature(GDMCLibrary& library)
    : GDMCTableFeature(library, dmc::kPrintColorAsGray) {}

int32_t GDMCPrintColorAsGrayFeature::AfterImport(MPersistentObject* tree, MPersistentObject* changes,
                                                 GValueAttribute& attribute, int32_t result, GDMCWideBuffer& buffer) {
  // The attribute is tested, not the result, so an unknown word that leaves it at 1 still lets the
  // method in, and that alone can turn 0 into 1.
  if (attribute.Value() == 1 && GDMCPrintColorAsGrayOptionsFeature(Library()).Import(tree, changes) == 1) result = 1;
  if (result == 1) ImportLock(Spec().importPath, attr::kPrintColorAsGray, tree, false, buffer);
  return result;
}

int32_t GDMCPrintColorAsGrayFeature::Export(MPersistentObject* tree) {
  const int32_t choice = GDMCTableFeature::Export(tree);
  const int32_t method = GDMCPrintColorAsGrayOptionsFeature(Library()).Export(tree);
  return choice == 1 || method == 1 ? 1 : 0;
}
