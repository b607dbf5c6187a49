/*
 * Adds one condition to the table import: the manual-duplex value in the physical settings must be
 * there and not be 0. The export is not bound by it.
 */
#include "settings/admin/GDMCStraightPaperPathFeature.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/DMCFeatureSpecs.h"

GDMCStraightPaperPathFeature::GDMCStraightPaperPathFeature(GDMCLibrary& library)
    : GDMCTableFeature(library, dmc::kStraightPaperPath) {}

bool GDMCStraightPaperPathFeature::ImportApplies(MPersistentObject* tree) {
  MPersistentObject* physical = tree == nullptr ? nullptr : tree->FindById(attr::kPhysicalSettings);
  return AttributeAccess::ValueOr(physical, attr::kManualDuplex, 0) != 0;
}
