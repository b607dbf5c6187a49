/*
 * Finds the value attribute that a watermark property is imported into or exported from. The
 * import side goes through the document options to the selected watermark and may add the
 * attribute there; the export side only looks one up.
 */
#include "settings/admin/GDMCWatermarkPartFeature.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"

MPersistentObject* GDMCWatermarkPartFeature::SelectedWatermark(MPersistentObject* tree) {
  MPersistentObject* options = tree == nullptr ? nullptr : tree->FindById(attr::kDocumentOptions);
  return options == nullptr ? nullptr : options->FindById(attr::kSelectedWatermark);
}

GValueAttribute& GDMCWatermarkPartFeature::EnsureValue(MPersistentObject& watermark, int32_t id, int16_t initial) {
  if (GValueAttribute* value = AttributeAccess::Find<GValueAttribute>(&watermark, id)) return *value;
  auto* added = new GValueAttribute(initial, id);
  watermark.Add(added);
  return *added;
}

GValueAttribute* GDMCWatermarkPartFeature::ImportTarget(MPersistentObject* tree) {
  MPersistentObject* watermark = SelectedWatermark(tree);
  return watermark == nullptr ? nullptr : &EnsureValue(*watermark, Spec().attribute, initial_);
}

GValueAttribute* GDMCWatermarkPartFeature::ExportSource(MPersistentObject* tree) {
  // The first-page-only feature is built with this flag, so its caller must pass the settings tree
  // where the other features get a pool record.
  if (exportFromTree_) return FindAlongChain(tree);
  return AttributeAccess::Find<GValueAttribute>(tree, Spec().attribute);
}
