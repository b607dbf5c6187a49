/*
 * Answers a UI context from its sheet's GUIData, read anew at each call, so a changed model,
 * driver or settings pointer counts at once. Without a driver the driver-backed answers are null
 * or 0. A settings change also reaches the sheet record, and page messages go on to the record's
 * hook.
 */
#include "ui/host/GUIDataSheetLink.h"

#include <memory>

#include "driver/GDriver.h"
#include "driver/SheetDescriptor.h"
#include "model/attributes/AttributeIds.h"
#include "pipeline/GPeripheral.h"
#include "settings/extensions/GUIData.h"
#include "ui/utilities/ResourceModule.h"

MPersistentObject* GUIDataSheetLink::Settings() { return data_.settings; }

void GUIDataSheetLink::SetSettings(MPersistentObject* settings) {
  MPersistentObject* old = data_.settings;
  // Setting the current tree again must end here, or it would be freed below while still in use.
  if (settings == old) return;
  data_.settings = settings;
  auto* sheet = static_cast<SheetDescriptor*>(data_.sheet);
  // Without a sheet, or with one holding another tree, the old tree is not freed here.
  if (sheet == nullptr || sheet->settings != old) return;
  sheet->settings = settings;
  // Frees the old tree on return, once both records point to the new one.
  std::unique_ptr<MPersistentObject> replaced(old);
}

MPersistentObject* GUIDataSheetLink::DeviceAttributes() {
  auto* model = dynamic_cast<GPeripheral*>(data_.model);
  if (model == nullptr) return nullptr;
  auto* printer = dynamic_cast<GPeripheral*>(model->FindById(attr::kPrinter));
  return (printer != nullptr ? printer : model)->GetAttributes();
}

uint32_t GUIDataSheetLink::AccessFlags() const { return data_.accessFlags; }

MPersistentObject* GUIDataSheetLink::CreateDocumentSettings() {
  return data_.driver != nullptr ? data_.driver->CreateDocumentSettings() : nullptr;
}

GResourceMappingList* GUIDataSheetLink::PaperMappings() {
  return data_.driver != nullptr ? data_.driver->GetPaperMappings() : nullptr;
}

GResourceMappingList* GUIDataSheetLink::SourceMappings() {
  return data_.driver != nullptr ? data_.driver->GetSourceMappings() : nullptr;
}

int32_t GUIDataSheetLink::FindMediaForSettings(MPersistentObject* settings, int16_t code) {
  return data_.driver != nullptr ? data_.driver->FindMediaForSettings(settings, code) : 0;
}

int32_t GUIDataSheetLink::LoadTrayBinMaps(MPersistentObject* settings) {
  return data_.driver != nullptr ? data_.driver->LoadTrayBinMaps(settings) : 0;
}

GDriver* GUIDataSheetLink::Driver() { return data_.driver; }

HINSTANCE GUIDataSheetLink::ResourceModule() { return GetResourceModule(); }

void GUIDataSheetLink::OnPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (data_.hook != nullptr) (void)data_.hook(page, message, wParam, lParam, &data_);
}
