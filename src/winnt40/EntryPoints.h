#pragma once
// The module's exported entry points, with their Windows names: the entry routine, the
// printer-driver user-interface entry points, the extension-UI entry points and the
// registration of extensions. Each reaches the printer's UI driver object through
// the driver server and gives it back before returning.

#include <cstdint>

#include "platform/WinTypes.h"
#include "platform/windows/WindowTypes.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/windows/CommonPropertySheet.h"
#include "settings/extensions/ExtensionInterface.h"

extern "C" {

// Reason 1 runs start-up, reason 0 shutdown; thread notifications do nothing. FALSE when
// start-up cannot make the factory, the driver server or the document-event table.
BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

// Printer-driver entry points. Failure values: -1 for the property sheets with no
// header and for DrvDocumentEvent, 0 for the others.
DWORD DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability, LPVOID output, PDEVMODEW devMode);
LONG DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW output, PDEVMODEW input,
                           DWORD mode);
LONG DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW output,
                                   PDEVMODEW input);
BOOL PrinterProperties(HWND window, HANDLE printer);
BOOL DrvConvertDevMode(LPWSTR printerName, PDEVMODEW input, PDEVMODEW output, LONG* sizeNeeded, DWORD mode);
BOOL DevQueryPrintEx(PDEVQUERYPRINT_INFO query);
// Only level 1 with a record naming the printer and the old driver directory; else FALSE
// with ERROR_INVALID_PARAMETER.
BOOL DrvUpgradePrinter(DWORD level, LPBYTE upgradeInfo);
BOOL DrvPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LPARAM parameter);
LONG DrvDocumentPropertySheets(PPROPSHEETUI_INFO sheet, LPARAM parameter);
LONG DrvDevicePropertySheets(PPROPSHEETUI_INFO sheet, LPARAM parameter);
INT DrvDocumentEvent(HANDLE printer, HDC dc, INT event, ULONG inputSize, LPVOID input, ULONG outputSize,
                     LPVOID output);

// Stands in for the common property sheet's function when one page is shown on its own:
// answers its third argument.
LONG_PTR NonPropPageSheet(HANDLE sheet, UINT function, LPARAM lParam1, LPARAM lParam2);

// Extension-UI entry points, of the types the page host calls them through.
UIInterfaceVersionEntry UI_INTERFACEVERSION;
UIInitializeEntry UI_INITIALIZE;
UIDataEntry UI_DESTROY;
UIDataEntry UI_CONFIGTOSETTINGS;
UIDataEntry UI_SETTINGSTOCONFIG;

// Registers (flag 0) or removes an add-on extension for a printer named in the ANSI code
// page; the driver's 16-bit status, 1 when the printer's driver object cannot be made.
// (The extensions' own callbacks, KZDrv_QueryInterface and the value and settings
// getters, belong to the extension code.)
WORD KZDrv_RegisterExtension(LPCSTR printerName, LPVOID unused, LPCSTR extensionName, DWORD flag);

// The settings packed into a DEVMODE of this driver as readable text (UTF-8, one object a
// line), for hosts that show DEVMODEs: the text's length with its terminating 0, written
// only when `size` holds it all; 0 when no driver object can be had for the printer or the
// private part holds no settings of this driver.
DWORD KZDrv_DescribeDevMode(LPCWSTR printerName, const DEVMODEW* devMode, LPSTR text, DWORD size);

// Why the driver takes no settings from a DEVMODE's private part (it prints with the
// printer's settings in their place), as readable text (UTF-8) for hosts to tell their
// user: the text's length with its terminating 0, written only when `size` holds it all;
// 0 when the private part is taken, there is none, or no driver object can be had.
DWORD KZDrv_WhyDevModePrivatePartIsNotTaken(LPCWSTR printerName, const DEVMODEW* devMode, LPSTR text, DWORD size);

// Why the driver cannot load its printer model from a driver data file (the file named by
// its Windows path), as readable text (UTF-8) for installers to refuse the file before they
// place it: the text's length with its terminating 0, written only when `size` holds it all;
// 0 when the driver loads the model from the file as it loads it for a printer.
DWORD KZDrv_WhyDataFileDoesNotLoad(LPCWSTR dataFile, LPSTR text, DWORD size);

}  // extern "C"
