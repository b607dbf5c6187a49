/*
 * Carries an accessory's name between the administrator's library and a text attribute of the
 * physical settings, driven by a small spec per accessory. Import converts the word to narrow
 * text, stores it and then marks the matching hardware as installed; export writes back only the
 * text. Both return 0 when the attribute is absent or a conversion fails, and import also when no
 * word can be read.
 */
#include "settings/admin/GDMCAccessoryTextFeature.h"

#include <algorithm>
#include <string>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MPersistentObject.h"
#include "settings/admin/DMCAccessories.h"
#include "settings/admin/DMCBinPool.h"
#include "settings/admin/GDMCLibrary.h"

namespace dmc {

const DMCAccessorySpec kAccessoryOutputBins = {u"physical/AccessoryOutputBins", attr::kAccessoryOutputBins,
                                               u"NotInstalled", true};
const DMCAccessorySpec kOptionalPaperSources = {u"physical/OptionalPaperSources", attr::kOptionalPaperSources, u"None",
                                                false};

}  // namespace dmc

GDMCAccessoryTextFeature::GDMCAccessoryTextFeature(GDMCLibrary& library, GDriver* driver, const DMCAccessorySpec& spec)
    : GDMCFeature(library, 0, driver), spec_(spec) {}

int32_t GDMCAccessoryTextFeature::Import(MPersistentObject* tree, MPersistentObject*) {
  MPersistentObject* physical = tree == nullptr ? nullptr : tree->FindById(attr::kPhysicalSettings);
  GStringAttribute* text = AttributeAccess::Find<GStringAttribute>(physical, spec_.attribute);
  if (text == nullptr) return 0;
  GDMCWideBuffer word(kTextCapacity);
  if (!ReadWord(spec_.path, word)) return 0;
  GDMCNarrowBuffer narrow(kTextCapacity);
  // A word the library cannot convert is not stored: the text would be the buffer's fill.
  if (Library().DMCWideToChar(narrow.Data(), word.CString()) == 0) return 0;
  // The none word is stored as empty text, which export reverses: "None" for the paper sources
  // becomes "" and goes out as "None" again.
  text->SetValue(word.Text() == spec_.noneWord ? "" : narrow.CString());
  if (spec_.marksOutputAccessory) MarkOutputAccessory(*physical, word.Text());
  // The view borrows the attribute's own characters, so it holds only while the text stays
  // unchanged; an empty name marks no device.
  const std::string_view name(text->Value().Data(), text->Value().Length());
  if (!name.empty()) dmc::MarkDeviceInstalled(Driver(), name);
  return 1;
}

// Flags are only raised here: a word that matches none of the three parts leaves earlier values as
// they are. The stapler part raises both flags, the mailbox and stacker parts just the first.
void GDMCAccessoryTextFeature::MarkOutputAccessory(MPersistentObject& physical, std::u16string_view word) const {
  const bool stapler = dmc::IsPart(word, dmc::kStaplerM5103);
  if (stapler || dmc::IsPart(word, dmc::kMailboxN6202) || dmc::IsPart(word, dmc::kStackerM5102)) {
    (void)AttributeAccess::SetValue(&physical, attr::kOutputAccessoryInstalled, 1);
  }
  if (stapler) (void)AttributeAccess::SetValue(&physical, attr::kStaplerAccessoryInstalled, 1);
}

int32_t GDMCAccessoryTextFeature::Export(MPersistentObject* tree) {
  MPersistentObject* physical = tree == nullptr ? nullptr : tree->FindById(attr::kPhysicalSettings);
  const GStringAttribute* text = AttributeAccess::Find<GStringAttribute>(physical, spec_.attribute);
  if (text == nullptr) return 0;
  if (text->Value().Length() == 0) {
    (void)Library().DMCSetExport(spec_.path, spec_.noneWord);
    return 1;
  }
  // Text beyond 127 characters is cut before conversion, since the wide buffer is requested with
  // that capacity; the copy also supplies the terminating zero that c_str promises.
  const std::string kept(text->Value().Data(), std::min<size_t>(text->Value().Length(), kTextCapacity));
  GDMCWideBuffer word(kTextCapacity);
  if (Library().DMCCharToWide(word.Data(), kept.c_str()) == nullptr) return 0;
  (void)Library().DMCSetExport(spec_.path, word.CString());
  return 1;
}
