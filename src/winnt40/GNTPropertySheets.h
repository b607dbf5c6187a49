#pragma once

#include <cstdint>
#include <memory>

#include "driver/SheetDescriptor.h"
#include "platform/WinTypes.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/windows/CommonPropertySheet.h"

class GCPSOSUI;
class GNTUIDriver;

// The property sheets of a printer's UI driver object: the document sheet, the device
// sheet, PrinterProperties and the single-page manual-duplex sheet. The object builds the
// sheet descriptor and hands it to the page host, which asks every extension UI module
// for its pages; at OK it applies the settings, exports the administrator configuration
// when the shell asked for it, and stamps the printer's data. The descriptor and the host
// live from a sheet's INIT call to its DESTROY call.
class GNTPropertySheets {
 public:
  // The device sheet's icon.
  static constexpr ULONG_PTR kDeviceSheetIcon = 64082;

  explicit GNTPropertySheets(GNTUIDriver& driver);
  ~GNTPropertySheets();
  GNTPropertySheets(const GNTPropertySheets&) = delete;
  GNTPropertySheets& operator=(const GNTPropertySheets&) = delete;

  // The PROPSHEETUI protocol of the document sheet; without `info` the settings-only road
  // of document properties. -1 without a header.
  LONG DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter);
  // The PROPSHEETUI protocol of the device sheet; -1 without info or header.
  LONG DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter);
  // The device sheet shown through the common property sheet; 1 when it ended with OK,
  // else 0 with ERROR_CANCELLED as the last error when the user closed it otherwise.
  BOOL PrinterProperties(HWND window, HANDLE printer);
  // The manual-duplex page, when Duplex and ManualDuplex are both on. 1.
  int32_t ShowManualDuplexSheet();

  // Every extension UI module's UI_CONFIGTOSETTINGS on the driver's current settings,
  // outside any sheet; the last non-zero answer.
  uint16_t ConfigToSettings();

  // The document sheet of document properties with a prompt: shown through the common
  // property sheet on the header's printer. IDOK after OK, IDCANCEL after Cancel, -1 when
  // no sheet could be shown.
  static LONG PromptDocumentSheet(HWND window, DOCUMENTPROPERTYHEADER& header);

  // A descriptor for the driver's current settings (a copy it owns), or null.
  using Descriptor = std::unique_ptr<SheetDescriptor, void (*)(SheetDescriptor*)>;
  [[nodiscard]] Descriptor BuildSheetDescriptor();
  // Frees the OS record, the settings and the descriptor.
  static void FreeSheetDescriptor(SheetDescriptor* descriptor);

  // 1 when the caller cannot write this printer's data.
  int32_t IsRestrictedUser();
  const SheetDescriptor* OpenSheet() const { return descriptor_.get(); }

 private:
  LONG InitDocumentSheet(PROPSHEETUI_INFO& info, const DOCUMENTPROPERTYHEADER& header, bool restricted);
  LONG InitDeviceSheet(PROPSHEETUI_INFO& info, const DEVICEPROPERTYHEADER& header);
  uint32_t DocumentPageGroups(DWORD mode, bool restricted);
  [[nodiscard]] bool OpenHost(PROPSHEETUI_INFO& info, uint32_t kind);
  void CloseHost();
  void ApplyDocumentSheet(const DOCUMENTPROPERTYHEADER& header);
  void ApplyDeviceSheet();
  // The administrator export of a sheet opened by the shell, then the raised flag lowered.
  void ExportIfAsked(const char16_t* flagName);
  void KeepJobIdDisplay(MPersistentObject* settings);
  void StampUserUpdate();
  // The handler's DEVMODE becomes the printer's default.
  void StorePrinterDefault();
  // Asks the spooler to update the printer's directory publication, unless it has none.
  void RepublishPrinter();
  void CloseAdminHandle();
  uint32_t WindowsMajorVersion() const;

  GNTUIDriver& driver_;
  Descriptor descriptor_;
  std::unique_ptr<GCPSOSUI> host_;
};
