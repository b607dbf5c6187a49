#pragma once
// What a UI context needs of the sheet it serves and of the driver behind it: the
// settings being edited, the printer's device attributes, the access flags, fresh
// default settings, the driver's mapping lists and media answers, the resource module
// and the page host's hook. The page host implements it over its per-sheet record and
// the UI driver object; tests implement it over plain composites.

#include <cstdint>

#include "platform/windows/WindowTypes.h"

class GDriver;
class GResourceMappingList;
class MPersistentObject;

class GUISheetLink {
 public:
  virtual ~GUISheetLink() = default;

  // The document settings composite being edited (the sheet's, not owned).
  virtual MPersistentObject* Settings() = 0;
  // The context replaced the settings (reset to defaults): the sheet takes the new
  // composite and disposes of the one it held.
  virtual void SetSettings(MPersistentObject* settings) = 0;
  // The printer model's attribute set, read-only for the UI.
  virtual MPersistentObject* DeviceAttributes() = 0;
  // The sheet's access flags (bit 0: no permission to change settings).
  virtual uint32_t AccessFlags() const = 0;
  // A new document settings composite (a deep copy of the driver's template); the
  // caller owns it.
  [[nodiscard]] virtual MPersistentObject* CreateDocumentSettings() = 0;
  virtual GResourceMappingList* PaperMappings() = 0;
  virtual GResourceMappingList* SourceMappings() = 0;
  // The driver's media answer for a code under the settings (0, 1, 2 or another value).
  virtual int32_t FindMediaForSettings(MPersistentObject* settings, int16_t code) = 0;
  virtual int32_t LoadTrayBinMaps(MPersistentObject* settings) = 0;
  // The UI driver object behind the sheet (through its driver base), or null.
  virtual GDriver* Driver() = 0;
  // The module the dialog templates and strings come from.
  virtual HINSTANCE ResourceModule() = 0;
  // The page host's hook, called with every page message after the page's own handling.
  virtual void OnPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};
