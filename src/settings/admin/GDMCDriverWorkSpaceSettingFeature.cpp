/*
 * Sets up the number feature for the driver's work space and chooses the attribute that its export
 * reads.
 */
#include "settings/admin/GDMCDriverWorkSpaceSettingFeature.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/admin/DMCFeatureSpecs.h"

GDMCDriverWorkSpaceSettingFeature::GDMCDriverWorkSpaceSettingFeature(GDMCLibrary& library)
    : GDMCNumberFeature(library, dmc::kDriverWorkSpaceSetting, 1, 32767) {}

GValueAttribute* GDMCDriverWorkSpaceSettingFeature::ExportSource(MPersistentObject* tree) {
  // The physical settings are only a gate here: the attribute itself may lie anywhere in the tree.
  if (tree == nullptr || tree->FindById(attr::kPhysicalSettings) == nullptr) return nullptr;
  return dynamic_cast<GValueAttribute*>(tree->FindById(attr::kDriverWorkSpaceSetting));
}
