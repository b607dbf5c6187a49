/*
 * Extends the table-driven back cover choice with the paper type and tray that matter only for an
 * alternate source. After the choice itself is handled, the two hooks run short-lived media type
 * and input bin features in back cover mode. Their results are dropped, so the caller sees the
 * result of the choice alone.
 */
#include "settings/admin/GDMCBackCoverChoiceFeature.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/DMCFeatureSpecs.h"
#include "settings/admin/GDMCInputBinFeature.h"
#include "settings/admin/GDMCMediaTypeFeature.h"

namespace {

constexpr int16_t kAlternateSource = 2;

// The models keep the back cover's paper type beside the other document options; a tree of
// the older layout keeps it in the printing settings. Either part is exported from.
MPersistentObject* BackCoverMediaPart(MPersistentObject* tree) {
  if (tree == nullptr) return nullptr;
  // The printing settings are tried first, so they win if both parts hold the attribute; null
  // means neither does.
  for (int32_t partId : {attr::kPrintingSettings, attr::kDocumentOptions}) {
    MPersistentObject* part = tree->FindById(partId);
    if (part != nullptr && part->FindById(attr::kBackCoverMediaTypeSetting) != nullptr) return part;
  }
  return nullptr;
}

}  // namespace

GDMCBackCoverChoiceFeature::GDMCBackCoverChoiceFeature(GDMCLibrary& library, GDriver* driver)
    : GDMCTableFeature(library, dmc::kBackCoverChoice, driver) {}

int32_t GDMCBackCoverChoiceFeature::AfterImport(MPersistentObject* tree, MPersistentObject* changes,
                                                GValueAttribute& attribute, int32_t result, GDMCWideBuffer&) {
  // A choice that was not applied, or whose value is not 2, brings no media or tray import with
  // it.
  if (result != 1 || attribute.Value() != kAlternateSource) return result;
  (void)GDMCMediaTypeFeature(Library(), GDMCMediaTypeFeature::Mode::kBackCover).Import(tree, changes);
  (void)GDMCInputBinFeature(Library(), Driver(), GDMCInputBinFeature::Mode::kBackCover).Import(tree, changes);
  return result;
}

int32_t GDMCBackCoverChoiceFeature::AfterExport(MPersistentObject* tree, int16_t value, int32_t result) {
  // Media and tray go out only for value 2; the media export gets the part holding its attribute,
  // the tray export the whole tree.
  if (value != kAlternateSource) return result;
  (void)GDMCMediaTypeFeature(Library(), GDMCMediaTypeFeature::Mode::kBackCover).Export(BackCoverMediaPart(tree));
  (void)GDMCInputBinFeature(Library(), Driver(), GDMCInputBinFeature::Mode::kBackCover).Export(tree);
  return result;
}
