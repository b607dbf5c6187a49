/*
 * Finds the attribute that both import and export of this feature work on: null when the tree is
 * null or has no printing settings, otherwise whatever the base's chain search returns.
 */
#include "settings/admin/GDMCTextAsBlackFeature.h"

#include "model/attributes/AttributeIds.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/DMCFeatureSpecs.h"

GDMCTextAsBlackFeature::GDMCTextAsBlackFeature(GDMCLibrary& library) : GDMCTableFeature(library, dmc::kTextAsBlack) {}

GValueAttribute* GDMCTextAsBlackFeature::ImportTarget(MPersistentObject* tree) {
  if (tree == nullptr || tree->FindById(attr::kPrintingSettings) == nullptr) return nullptr;
  return FindAlongChain(tree);
}

GValueAttribute* GDMCTextAsBlackFeature::ExportSource(MPersistentObject* tree) { return ImportTarget(tree); }
