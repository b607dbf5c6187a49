#pragma once
// The calling forms of the driver module's exports, as a spooler or an application calls
// them once it has found them with GetProcAddress.

#include "platform/Windows.h"

namespace entry {

using DllMain = BOOL (*)(HMODULE module, DWORD reason, LPVOID reserved);
using DrvPrinterEvent = BOOL (*)(LPWSTR printerName, INT event, DWORD flags, LPARAM parameter);
using DrvUpgradePrinter = BOOL (*)(DWORD level, LPBYTE upgradeInfo);
using DrvDeviceCapabilities = DWORD (*)(HANDLE printer, LPWSTR deviceName, WORD capability, LPVOID output,
                                        PDEVMODEW devMode);
using DrvConvertDevMode = BOOL (*)(LPWSTR printerName, PDEVMODEW in, PDEVMODEW out, LPLONG needed, DWORD mode);
using DrvDocumentProperties = LONG (*)(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW out, PDEVMODEW in,
                                       DWORD mode);
using DrvAdvancedDocumentProperties = LONG (*)(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW out,
                                               PDEVMODEW in);
using PrinterProperties = BOOL (*)(HWND window, HANDLE printer);
using DevQueryPrintEx = BOOL (*)(PDEVQUERYPRINT_INFO info);
using DrvPropertySheets = LONG (*)(PPROPSHEETUI_INFO info, LPARAM parameter);
using DrvDocumentEvent = INT (*)(HANDLE printer, HDC dc, INT event, ULONG inSize, LPVOID in, ULONG outSize,
                                 LPVOID out);
using KZDrvRegisterExtension = WORD (*)(LPCSTR printerName, LPVOID unused, LPCSTR extensionName, DWORD flag);
using KZDrvDescribeDevMode = DWORD (*)(LPCWSTR printerName, const DEVMODEW* devMode, LPSTR text, DWORD size);
using KZDrvWhyDevModePrivatePartIsNotTaken = DWORD (*)(LPCWSTR printerName, const DEVMODEW* devMode, LPSTR text,
                                                       DWORD size);
using KZDrvWhyDataFileDoesNotLoad = DWORD (*)(LPCWSTR dataFile, LPSTR text, DWORD size);

}  // namespace entry
