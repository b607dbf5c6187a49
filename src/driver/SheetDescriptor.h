#pragma once

#include <cstdint>

#include "platform/WinTypes.h"
#include "platform/windows/CommonPropertySheet.h"

class GDriver;
class GOSVersionInfo;
class GPeripheral;
class MPersistentObject;
struct GUIData;

// The record the driver core builds for one property sheet and hands to the page host:
// what is edited, which pages to show and how to add them. Its field order is fixed;
// addresses take the host's pointer size, which kSheetDescriptorSize names. The OS
// version record and the settings belong to the record (the driver core frees them);
// the page host may replace the settings (reset to defaults) and then frees the old tree.
struct SheetDescriptor {
  // Sheet kinds: the document sheet and the device sheet.
  static constexpr uint32_t kDocumentSheet = 3;
  static constexpr uint32_t kDeviceSheet = 4;
  // Page-group flags (the access flags of the sheet's UI context): no permission to
  // change settings, advanced mode, and the two groups shown to restricted users on
  // Windows 2000 and later.
  static constexpr uint32_t kNoPermission = 0x1;
  static constexpr uint32_t kAdvanced = 0x2;
  static constexpr uint32_t kRestrictedGroup4 = 0x4;
  static constexpr uint32_t kRestrictedGroup8 = 0x8;

  uint32_t size;
  GDriver* driver;
  GOSVersionInfo* osVersion;
  MPersistentObject* settings;
  GPeripheral* model;
  HINSTANCE module;
  uint32_t sheetKind;
  uint32_t pageGroups;
  // The common property sheet's handle and function; without a function the page host
  // shows a sheet of its own through CommonPropertySheetUIW with the three fields after.
  HANDLE sheetHandle;
  PFNCOMPROPSHEET addPage;
  HWND owner;
  PFNPROPSHEETUI callback;
  LPARAM callbackData;
  // 1 once a page was applied.
  uint16_t applied;
  // Set by the page host while the sheet is open.
  GUIData* uiData;
};

inline constexpr uint32_t kSheetDescriptorSize = sizeof(SheetDescriptor);
