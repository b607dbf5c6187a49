/*
 * Carries the first-page choice on to the settings that depend on it. When the choice is 1, the
 * media type and input bin handlers in their other-pages mode and then the back cover handler run
 * on the same library and driver. Their results are dropped, so the caller sees only the result of
 * the choice itself.
 */
#include "settings/admin/GDMCUseDiffFirstPageChoiceFeature.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/DMCFeatureSpecs.h"
#include "settings/admin/GDMCBackCoverChoiceFeature.h"
#include "settings/admin/GDMCInputBinFeature.h"
#include "settings/admin/GDMCMediaTypeFeature.h"

namespace {

constexpr int16_t kDifferentFirstPage = 1;

}  // namespace

GDMCUseDiffFirstPageChoiceFeature::GDMCUseDiffFirstPageChoiceFeature(GDMCLibrary& library, GDriver* driver)
    : GDMCTableFeature(library, dmc::kUseDiffFirstPageChoice, driver) {}

int32_t GDMCUseDiffFirstPageChoiceFeature::AfterImport(MPersistentObject* tree, MPersistentObject* changes,
                                                       GValueAttribute& attribute, int32_t result, GDMCWideBuffer&) {
  // Checking the result as well as the value matters, because after an unsuccessful import the
  // attribute could still hold an earlier 1.
  if (result != 1 || attribute.Value() != kDifferentFirstPage) return result;
  (void)GDMCMediaTypeFeature(Library(), GDMCMediaTypeFeature::Mode::kOtherPages).Import(tree, changes);
  (void)GDMCInputBinFeature(Library(), Driver(), GDMCInputBinFeature::Mode::kOtherPages).Import(tree, changes);
  (void)GDMCBackCoverChoiceFeature(Library(), Driver()).Import(tree, changes);
  return result;
}

int32_t GDMCUseDiffFirstPageChoiceFeature::AfterExport(MPersistentObject* tree, int16_t value, int32_t result) {
  if (value != kDifferentFirstPage) return result;
  // Media type and input bin export from the document options, whereas the back cover gets the
  // whole tree.
  MPersistentObject* options = tree == nullptr ? nullptr : tree->FindById(attr::kDocumentOptions);
  (void)GDMCMediaTypeFeature(Library(), GDMCMediaTypeFeature::Mode::kOtherPages).Export(options);
  (void)GDMCInputBinFeature(Library(), Driver(), GDMCInputBinFeature::Mode::kOtherPages).Export(options);
  (void)GDMCBackCoverChoiceFeature(Library(), Driver()).Export(tree);
  return result;
}
