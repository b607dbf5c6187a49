/*
 * Adds a follow-up to the table-driven import of tray 1. When the import returns non-zero and the
 * attribute reads 1, the installed value 8 is also written into the physical settings.
 */
#include "settings/admin/GDMCTray1Feature.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/admin/DMCFeatureSpecs.h"

namespace {

// The installed-tray value the device configuration expects for tray 1.
constexpr int16_t kTray1InstalledValue = 8;

}  // namespace

GDMCTray1Feature::GDMCTray1Feature(GDMCLibrary& library) : GDMCTableFeature(library, dmc::kTray1) {}

int32_t GDMCTray1Feature::AfterImport(MPersistentObject* tree, MPersistentObject*, GValueAttribute& attribute,
                                      int32_t result, GDMCWideBuffer&) {
  // The follow-up write is not entered in the change list, and its outcome does not alter the
  // result.
  if (result != 0 && attribute.Value() == 1) {
    (void)AttributeAccess::SetValue(tree->FindById(attr::kPhysicalSettings), attr::kTray1Installed,
                                    kTray1InstalledValue);
  }
  return result;
}
