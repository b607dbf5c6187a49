#include "settings/admin/GDMCBackCoverChoiceFeature.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/DMCFeatureSpecs.h"
#include "settings/admin/GDMCInputBinFeature.h"
#include "settings/admin/GDMCMediaTypeFeature.h"

namespace {

constexpr int16_t kAlternateSource = 2;

}  // namespace

GDMCBackCoverChoiceFeature::GDMCBackCoverChoiceFeature(GDMCLibrary& library, GDriver* driver)
    : GDMCTableFeature(library, dmc::kBackCoverChoice, driver) {}

int32_t GDMCBackCoverChoiceFeature::AfterImport(MPersistentObject* tree, MPersistentObject* changes,
                                                GValueAttribute& attribute, int32_t result, GDMCWideBuffer&) {
  if (result != 1 || attribute.Value() != kAlternateSource) return result;
  (void)GDMCMediaTypeFeature(Library(), GDMCMediaTypeFeature::Mode::kBackCover).Import(tree, changes);
  (void)GDMCInputBinFeature(Library(), Driver(), GDMCInputBinFeature::Mode::kBackCover).Import(tree, changes);
  return result;
}

int32_t GDMCBackCoverChoiceFeature::AfterExport(MPersistentObject* tree, int16_t value, int32_t result) {
  if (value != kAlternateSource) return result;
  MPersistentObject* printing = tree == nullptr ? nullptr : tree->FindById(attr::kPrintingSettings);
  (void)GDMCMediaTypeFeature(Library(), GDMCMediaTypeFeature::Mode::kBackCover).Export(printing);
  (void)GDMCInputBinFeature(Library(), Driver(), GDMCInputBinFeature::Mode::kBackCover).Export(tree);
  return result;
}
