/*
 * Refines the table's bin code by the installed accessory once the base import has succeeded. The
 * corrected value is then recorded and the lock imported.
 */
#include "settings/admin/GDMCOutputBinFeature.h"

#include <string>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/admin/DMCAccessories.h"
#include "settings/admin/DMCFeatureSpecs.h"

namespace {

// The bin a stacker word names with the accessory installed; none keeps the table's code.
std::optional<int16_t> AccessoryBin(std::u16string_view word, std::string_view accessory) {
  // The same word gives different bins: "Stacker" is 15 with kStackerN6201 but 4 with
  // kStackerM5101. "Stacker-Stapled" has no case for kStackerN6201, so the table's code stands.
  if (word == u"Stacker") {
    if (accessory == dmc::kStackerN6201) return 15;
    if (accessory == dmc::kStackerM5101 || accessory == dmc::kStackerM5102 || accessory == dmc::kStaplerM5103) return 4;
  } else if (word == u"Stacker-Stapled") {
    if (accessory == dmc::kStaplerM5103) return 9;
    if (accessory == dmc::kStackerM5101 || accessory == dmc::kStackerM5102) return 3;
  }
  return std::nullopt;
}

}  // namespace

GDMCOutputBinFeature::GDMCOutputBinFeature(GDMCLibrary& library) : GDMCTableFeature(library, dmc::kOutputBin) {}

int32_t GDMCOutputBinFeature::AfterImport(MPersistentObject* tree, MPersistentObject* changes,
                                          GValueAttribute& attribute, int32_t result, GDMCWideBuffer& buffer) {
  if (result != 1) return result;
  // This must come before Record, or the change list would carry the table's code. The buffer
  // still holds the imported word here, before it is handed to ImportLock.
  if (std::optional<int16_t> bin = AccessoryBin(buffer.Text(), dmc::InstalledAccessory(tree))) attribute.SetValue(*bin);
  Record(changes, attribute, Recording::kCopy);
  ImportLock(Spec().importPath, attr::kOutputBin, tree, true, buffer);
  return result;
}
