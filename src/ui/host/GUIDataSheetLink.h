#pragma once

#include "ui/context/GUISheetLink.h"

struct GUIData;

// What a UI context needs of its sheet, answered from the sheet's GUIData: the settings
// it edits, the printer model, the access flags, the UI driver object behind it and the
// page host's hook.
class GUIDataSheetLink : public GUISheetLink {
 public:
  explicit GUIDataSheetLink(GUIData& data) : data_(data) {}

  MPersistentObject* Settings() override;
  // The new tree goes into the GUIData and into the sheet record at once, so nothing is
  // left pointing at the old one, which the record owned and which is freed here.
  void SetSettings(MPersistentObject* settings) override;
  // The attribute set of the model's printer (its configuration), or of the model itself
  // when it holds no printer.
  MPersistentObject* DeviceAttributes() override;
  uint32_t AccessFlags() const override;
  [[nodiscard]] MPersistentObject* CreateDocumentSettings() override;
  GResourceMappingList* PaperMappings() override;
  GResourceMappingList* SourceMappings() override;
  int32_t FindMediaForSettings(MPersistentObject* settings, int16_t code) override;
  int32_t LoadTrayBinMaps(MPersistentObject* settings) override;
  GDriver* Driver() override;
  HINSTANCE ResourceModule() override;
  void OnPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;

  GUIData& Data() const { return data_; }

 private:
  GUIData& data_;
};
