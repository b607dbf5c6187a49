/*
 * Compares an administrator's word with a part number and reads the accessory text from the
 * physical settings.
 */
#include "settings/admin/DMCAccessories.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MPersistentObject.h"

namespace dmc {

bool IsPart(std::u16string_view word, std::string_view part) {
  if (word.size() != part.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    // The cast keeps a byte above 0x7F from becoming negative and matching the wrong character.
    if (word[i] != static_cast<unsigned char>(part[i])) return false;
  }
  return true;
}

std::string_view InstalledAccessory(MPersistentObject* tree) {
  MPersistentObject* physical = tree == nullptr ? nullptr : tree->FindById(attr::kPhysicalSettings);
  const GStringAttribute* bins = AttributeAccess::Find<GStringAttribute>(physical, attr::kAccessoryOutputBins);
  // The view copies nothing, so it must not outlive the text.
  return bins == nullptr ? std::string_view() : std::string_view(bins->Value().Data(), bins->Value().Length());
}

}  // namespace dmc
