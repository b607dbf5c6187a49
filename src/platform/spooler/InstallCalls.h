#pragma once
// Installing drivers and printers (winspool), as an installer does it: the driver's files
// are placed and the driver added, then printers are added that use it. Only this
// machine's spooler is reached (a server name other than none fails with
// ERROR_INVALID_NAME) and only its environment (else ERROR_INVALID_ENVIRONMENT).

#include "platform/WinTypes.h"
#include "platform/spooler/SpoolerErrors.h"
#include "platform/spooler/SpoolerRecords.h"

// Levels 2 and 3 (DRIVER_INFO_2W, DRIVER_INFO_3W), version 2 or 3. The driver, data,
// configuration, help and dependent files are copied into the version's folder of the
// driver directory; a bare file name is taken from the driver directory itself, as an
// installer leaves it there. A driver of the same name is replaced (an upgrade). When a
// copy fails the call fails with the copy's error and the driver list is unchanged.
[[nodiscard]] BOOL AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo);
// The folder that receives a driver's files before AddPrinterDriverW (level 1: its path).
[[nodiscard]] BOOL GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                              DWORD cbBuf, LPDWORD pcbNeeded);
// Removes a driver that no printer uses (else ERROR_PRINTER_DRIVER_IN_USE); its files stay.
BOOL DeletePrinterDriverW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName);

// Level 2 (PRINTER_INFO_2W). pName null or empty adds a printer of this machine; a server
// name "\\server" adds a printer reached over the network, named "\\server\<name>". The
// driver must be installed (else ERROR_UNKNOWN_PRINTER_DRIVER) and the port named (else
// ERROR_UNKNOWN_PORT); a name in use fails with ERROR_PRINTER_ALREADY_EXISTS. The printer
// starts with an empty "PrinterDriverData" key and no default device mode unless one is
// given. Answers a handle with PRINTER_ALL_ACCESS, or null.
[[nodiscard]] HANDLE AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter);
// Removes the printer and its registry key, printer data included; needs DELETE access.
// The handle stays open until ClosePrinter, and every other call on it fails.
BOOL DeletePrinter(HANDLE hPrinter);
