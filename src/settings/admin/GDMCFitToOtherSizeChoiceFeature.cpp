/*
 * Adds the target paper size to the table feature for the fit-to-size choice. After an import or
 * export that leaves the choice on, a temporary paper size feature in target-size mode does the
 * same operation on the same tree.
 */
#include "settings/admin/GDMCFitToOtherSizeChoiceFeature.h"

#include "model/attributes/GValueAttribute.h"
#include "settings/admin/DMCFeatureSpecs.h"
#include "settings/admin/GDMCPaperSizeFeature.h"

namespace {

constexpr int16_t kFitToOtherSize = 1;

}  // namespace

GDMCFitToOtherSizeChoiceFeature::GDMCFitToOtherSizeChoiceFeature(GDMCLibrary& library, GDriver* driver)
    : GDMCTableFeature(library, dmc::kFitToOtherSizeChoice, driver) {}

int32_t GDMCFitToOtherSizeChoiceFeature::AfterImport(MPersistentObject* tree, MPersistentObject* changes,
                                                     GValueAttribute& attribute, int32_t result, GDMCWideBuffer&) {
  // A refused word or another choice leaves the target size as it is.
  if (result == 1 && attribute.Value() == kFitToOtherSize) {
    (void)GDMCPaperSizeFeature(Library(), Driver(), GDMCPaperSizeFeature::Mode::kTargetSize).Import(tree, changes);
  }
  return result;
}

int32_t GDMCFitToOtherSizeChoiceFeature::AfterExport(MPersistentObject* tree, int16_t value, int32_t result) {
  if (value == kFitToOtherSize) {
    (void)GDMCPaperSizeFeature(Library(), Driver(), GDMCPaperSizeFeature::Mode::kTargetSize).Export(tree);
  }
  // The choice alone decides the answer; whether the target size found a word does not change it.
  return result;
}
