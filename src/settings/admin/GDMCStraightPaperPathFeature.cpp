#include "settings/admin/GDMCStraightPaperPathFeature.h"

#include "model/attributes/AttributeIds.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/DMCFeatureSpecs.h"
#include "settings/devmode/GSettingsLookup.h"

GDMCStraightPaperPathFeature::GDMCStraightPaperPathFeature(GDMCLibrary& library)
    : GDMCTableFeature(library, dmc::kStraightPaperPath) {}

bool GDMCStraightPaperPathFeature::ImportApplies(MPersistentObject* tree) {
  MPersistentObject* physical = tree == nullptr ? nullptr : tree->FindById(attr::kPhysicalSettings);
  return GSettingsLookup::ValueOr(physical, attr::kManualDuplex, 0) != 0;
}
