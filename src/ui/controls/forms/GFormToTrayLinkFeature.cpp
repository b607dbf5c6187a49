/*
 * Reads and edits the table that maps input trays to forms and paper types. Reads use the table
 * found through the context, while edits go through EditTable, which hands a copy to a small
 * function and puts the copy back when that function answers true. Tray numbers are signed here
 * and unsigned in the table, hence the casts between the two.
 */
#include "ui/controls/forms/GFormToTrayLinkFeature.h"

#include <algorithm>
#include <memory>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GFormToTrayAssociation.h"
#include "model/media/GFormToTrayDatabase.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/paper/InputTrays.h"

// Appends without clearing, so callers pass empty vectors; names[i] then belongs to trays[i].
void GFormToTrayLinkFeature::ListTrays(std::vector<int16_t>& trays, std::vector<OLWString>* names) {
  std::vector<paper::InputTray> installed;
  (void)paper::ListInputTrays(*Context(), false, names != nullptr, installed);
  for (const paper::InputTray& tray : installed) {
    trays.push_back(tray.number);
    if (names != nullptr) names->push_back(tray.name);
  }
}

int16_t GFormToTrayLinkFeature::CurrentTray() { return GetSettingValue(attr::kMediaTypeItem511); }

void GFormToTrayLinkFeature::SetCurrentTray(int16_t tray) {
  (void)Context()->SettingsView().SetValue(attr::kMediaTypeItem511, tray);
}

// Without a table both values are the class defaults. A tray without a row gets the default form
// but the table's own default paper type, and a tray with a row gets both from it.
GFormToTrayLinkFeature::Assignment GFormToTrayLinkFeature::FormAndTypeForTray(int16_t tray) {
  const GFormToTrayDatabase* table = Context()->FindFormToTrayDatabase();
  if (table == nullptr) return {GFormToTrayDatabase::kDefaultForm, GFormToTrayDatabase::kDefaultMediaType};
  const auto number = static_cast<uint16_t>(tray);
  if (table->FindByTray(number) == nullptr) return {GFormToTrayDatabase::kDefaultForm, table->DefaultMediaType()};
  return {table->FormAssignedToTray(number), table->MediaTypeForTray(number)};
}

template <class Edit>
void GFormToTrayLinkFeature::EditTable(Edit edit) {
  GAttributeView settings = Context()->SettingsView();
  const GFormToTrayDatabase* table = Context()->FindFormToTrayDatabase();
  if (table == nullptr) return;
  const std::unique_ptr<MPersistentObject> copy(settings.CopyAttribute(attr::kFormToTrayTable));
  auto* edited = dynamic_cast<GFormToTrayDatabase*>(copy.get());
  // A null copy, one of another type, or an edit that answers false ends here with nothing
  // recorded. Otherwise the change is noted with the table still in place, before the replacement
  // takes over.
  if (edited == nullptr || !edit(*edited)) return;
  (void)settings.NoteChange(*table, {});
  (void)settings.ReplaceAttribute(attr::kFormToTrayTable, *edited);
}

void GFormToTrayLinkFeature::Assign(int16_t tray, uint16_t form, uint16_t mediaType) {
  // For a tray without a row this compares with the defaults, so assigning the default pair to it
  // adds no row.
  if (FormAndTypeForTray(tray) == Assignment{form, mediaType}) return;
  EditTable([&](GFormToTrayDatabase& table) {
    table.AssignToTray(static_cast<uint16_t>(tray), form, mediaType);
    return true;
  });
}

void GFormToTrayLinkFeature::ClearAll() {
  EditTable([](GFormToTrayDatabase& table) {
    // Answering false for an empty table keeps a change that alters nothing from being recorded.
    if (table.Associations().Children().Count() == 0) return false;
    table.Clear();
    return true;
  });
}

void GFormToTrayLinkFeature::RemoveUninstalledTrays(std::vector<int16_t>& trays) {
  trays.clear();
  ListTrays(trays, nullptr);
  EditTable([&](GFormToTrayDatabase& table) {
    // The assigned trays are collected first, so the loop does not walk the table while rows are
    // being removed from it.
    std::vector<uint16_t> assigned;
    table.ListAssignedTrays(assigned);
    bool removed = false;
    for (uint16_t tray : assigned) {
      if (std::find(trays.begin(), trays.end(), static_cast<int16_t>(tray)) != trays.end()) continue;
      table.RemoveTrayAssignment(tray);
      removed = true;
    }
    return removed;
  });
}

int32_t GFormToTrayLinkFeature::EnumMediaNames(GDriver::FormCallback callback, void* userData) {
  // A setting of 0 gives 1, which keeps the enumeration within the size limits.
  const int32_t withinLimits = GetSettingValue(attr::kScaleFromLargePaper) == 0 ? 1 : 0;
  return Context()->EnumMediaFormsEx(callback, userData, withinLimits);
}

int16_t GFormToTrayLinkFeature::DefaultMediaForLocale() { return Context()->GetDefaultMediaForLocale(); }

// The order matters, as GFormToTrayLinkWrapper derives type ids from it. Entries that are not
// strings are skipped and take no position; without a list the result is empty.
std::vector<OLCString> GFormToTrayLinkFeature::UserMediaTypes() {
  std::vector<OLCString> names;
  MPersistentObject* list = Context()->SettingsView().FindComposite(attr::kMediaTypeList);
  std::unique_ptr<MCountedPtrIterator> items(list != nullptr ? list->NewIterator() : nullptr);
  while (items != nullptr && items->Advance()) {
    if (const auto* name = dynamic_cast<const GStringAttribute*>(items->Current()); name != nullptr) {
      names.push_back(name->Value());
    }
  }
  return names;
}
