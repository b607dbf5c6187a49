/*
 * Hosts the property pages of add-on extensions in a document sheet through a two-step exchange: a
 * count call loads the modules and their function tables, and a later fill call asks the same
 * tables for page records and copies them into the sheet's array. A slot in modules_ belongs to
 * the extension with the same index in extensions_, and the count call builds both, so a fill
 * depends on an earlier count. GetValue and SetExtSettings work on the sheet that Initialize
 * remembered.
 */
#include "settings/extensions/GExtensionUIManager.h"

#include <memory>
#include <vector>

#include "driver/GDriver.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentObject.h"
#include "platform/modules/Modules.h"
#include "settings/extensions/ExtensionModules.h"
#include "settings/extensions/ExtensionStatus.h"
#include "settings/extensions/GExtensionManager.h"
#include "settings/extensions/GUIData.h"
#include "settings/extensions/KZDrvCallbacks.h"

GExtensionUIManager::~GExtensionUIManager() { UnloadModules(); }

void GExtensionUIManager::UnloadModules() {
  for (UIModule& ui : modules_) {
    if (ui.module != nullptr) FreeLibrary(ui.module);
    // Resetting the whole entry also clears its function table, whose pointers lead into the
    // module just freed.
    ui = UIModule{};
  }
}

uint16_t GExtensionUIManager::Initialize(GUIData* data, int32_t argument) {
  // A record of another size is laid out differently: nothing in it can be trusted.
  if (data == nullptr || data->size != kGUIDataSize) return 0;
  current_ = data;
  // The device bit wins: a record with both kinds set gets no pages, and neither does one without
  // the document bit.
  if ((data->pageKinds & GUIData::kDevicePages) != 0 ||
      (data->pageKinds & GUIData::kDocumentPages) == 0) {
    return 0;
  }
  return data->pages == nullptr ? CountPages(*data) : FillPages(*data, static_cast<uint16_t>(argument & 0xFFFF));
}

uint16_t GExtensionUIManager::CountPages(GUIData& data) {
  UnloadModules();
  extensions_.RebuildFrom(data.settings);
  uint16_t total = 0;
  for (int i = 0; i < extensions_.Count(); ++i) {
    const GExtensionDescriptor* descriptor = extensions_.Descriptor(i);
    if (!descriptor->HasFlag(kKZExtHasUIModule)) continue;
    UIModule& ui = modules_[i];
    ui.module = ext::LoadFromModuleDirectory(descriptor->Text(GExtensionDescriptor::kUIModuleText));
    auto query = ui.module == nullptr
                     ? nullptr
                     : reinterpret_cast<KZExtQueryInterfaceFn>(GetProcAddress(ui.module, "KZExt_QueryInterface"));
    // The table is zeroed on failure so that nothing a failed query wrote is called later; the
    // null pages pointer then keeps the extension out of the count and the fill.
    if (query == nullptr || query(kKZExtPagesInterface, &ui.table) != kExtensionOk) ui.table = {};
    if (ui.table.pages == nullptr) continue;
    uint16_t count = 0;
    if (ui.table.pages(&count, nullptr, nullptr, this) == kExtensionOk) total = static_cast<uint16_t>(total + count);
  }
  return total;
}

uint16_t GExtensionUIManager::FillPages(GUIData& data, uint16_t start) {
  uint16_t next = start;
  for (int i = 0; i < extensions_.Count(); ++i) {
    UIModule& ui = modules_[i];
    if (!extensions_.Descriptor(i)->HasFlag(kKZExtHasUIModule) || ui.table.pages == nullptr) continue;
    uint16_t count = 0;
    if (ui.table.pages(&count, nullptr, nullptr, this) != kExtensionOk || count == 0) continue;
    std::vector<KZExtPageRecord> records(count);
    // In goes the number of records there is room for, out comes the number the extension reports.
    uint16_t filled = count;
    if (ui.table.pages(&filled, records.data(), KZDrv_QueryInterface, this) != kExtensionOk) continue;
    // Pages beyond what the host reserved are dropped, and so are records the extension
    // claims beyond those it was given room for.
    for (uint16_t j = 0; j < filled && j < count && next < data.pageCount; ++j, ++next) {
      // Filling from entry 2 of a 5-page sheet, a single extension with 4 pages gets entries 2 to
      // 4, and the call answers 3. Only four fields are set here. The dialog template is looked up
      // in hInstance, so that must be the extension's own module, and it has to stay loaded while
      // the page is in use.
      PROPSHEETPAGEW& page = data.pages[next];
      page.dwFlags = records[j].flags;
      page.pszTemplate = records[j].templateName;
      page.pfnDlgProc = records[j].dialogProc;
      page.hInstance = ui.module;
    }
  }
  return static_cast<uint16_t>(next - start);
}

uint16_t GExtensionUIManager::Destroy(GUIData*) {
  uint16_t result = 1;
  for (int i = 0; i < extensions_.Count(); ++i) {
    if (modules_[i].table.destroy != nullptr) result = modules_[i].table.destroy(this);
  }
  // The destroy functions live in these modules, so all of them must have run before this.
  UnloadModules();
  extensions_.Clear();
  return result;
}

uint16_t GExtensionUIManager::GetValue(uint16_t valueId, int16_t* value) {
  if (current_ == nullptr || value == nullptr || current_->settings == nullptr || current_->driver == nullptr) {
    return kExtensionNoValue;
  }
  auto* manager = dynamic_cast<GExtensionManager*>(current_->driver->GetExtensionManager());
  if (manager == nullptr) return kExtensionNoValue;
  return manager->GetSheetValue(valueId, value, current_->settings);
}

uint16_t GExtensionUIManager::SetExtSettings(const char* text, uint16_t length, const char* identifier) {
  if (length > GExtensionSet::kMaxSettingsLength) return kExtensionSettingsTooLong;
  const std::optional<int> index = extensions_.FindByIdentifier(identifier);
  if (!index || (text == nullptr && length > 0) || current_ == nullptr) return kExtensionNoValue;
  const OLCString settings(text, length);
  extensions_.SetSettings(*index, settings);
  MPersistentObject* root = current_->settings == nullptr ? nullptr : current_->settings->FindById(attr::kExtensionSettingsRoot);
  MPersistentObject* list = root == nullptr ? nullptr : root->FindById(attr::kExtensionSettingsList);
  if (list == nullptr) return kExtensionNoValue;
  bool updated = false;
  std::unique_ptr<MCountedPtrIterator> entries(list->NewIterator());
  while (entries->Advance()) {
    MPersistentObject* entry = entries->Current();
    // An entry without an index compares unequal to any number and is skipped.
    if (entry == nullptr || AttributeAccess::Value(entry, attr::kExtensionIndex) != *index) continue;
    auto* stored = dynamic_cast<GStringAttribute*>(entry->FindById(attr::kExtensionSettings));
    if (stored != nullptr) {
      stored->SetValue(settings);
    } else {
      entry->Add(new GStringAttribute(settings, attr::kExtensionSettings));
    }
    // The loop goes on, so every entry with this index gets the text; RebuildFrom, where the last
    // one wins, then reads the same string from each.
    updated = true;
  }
  return updated ? kExtensionOk : kExtensionNoValue;
}
