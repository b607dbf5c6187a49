/*
 * Imports and exports whether the stapler is used, and runs the stapling feature after the table
 * step in both directions. The import also looks ahead at the stapling word, since "Stitching"
 * there overrules the word of the choice.
 */
#include "settings/admin/GDMCStaplerChoiceFeature.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/DMCFeatureSpecs.h"
#include "settings/admin/GDMCStaplingFeature.h"

GDMCStaplerChoiceFeature::GDMCStaplerChoiceFeature(GDMCLibrary& library)
    : GDMCTableFeature(library, dmc::kStaplerChoice) {}

bool GDMCStaplerChoiceFeature::ImportApplies(MPersistentObject* tree) {
  // A 0 here keeps the stapling from being imported as well, because the base then returns before
  // AfterImport.
  MPersistentObject* physical = tree == nullptr ? nullptr : tree->FindById(attr::kPhysicalSettings);
  return AttributeAccess::ValueOr(physical, attr::kOutputAccessoryInstalled, 0) != 0;
}

std::optional<int16_t> GDMCStaplerChoiceFeature::ValueOfWord(std::u16string_view word) {
  GDMCWideBuffer stapling(kWordCapacity);
  if (ReadWord(dmc::kStapling.importPath, stapling) && stapling.Text() == u"Stitching") return std::nullopt;
  return GDMCTableFeature::ValueOfWord(word);
}

int32_t GDMCStaplerChoiceFeature::AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute&,
                                              int32_t result, GDMCWideBuffer&) {
  // The stapling below the choice is imported even when the choice gives way; the import
  // then still reports the change the stapling made, so that no change escapes the books.
  return ImportStapling(tree, changes) == 1 ? 1 : result;
}

int32_t GDMCStaplerChoiceFeature::ImportStapling(MPersistentObject* tree, MPersistentObject* changes) {
  return GDMCStaplingFeature(Library()).Import(tree, changes);
}

int32_t GDMCStaplerChoiceFeature::Export(MPersistentObject* tree) {
  // The choice goes first: for a stitcher the stapling export writes "TRUE" to the same path, and
  // that word has to be the last one written.
  const int32_t result = GDMCTableFeature::Export(tree);
  (void)GDMCStaplingFeature(Library()).Export(tree);
  return result;
}
