#pragma once
// The spooler's printer calls (winspool): opening printers, their information, their
// printer data and their driver. Calls answering BOOL set the thread's last error on
// failure; the printer-data calls answer the error code instead, as on Windows.
//
// Calls that hand back records use the two-call size protocol: with no buffer, or one
// too small, they answer FALSE with ERROR_INSUFFICIENT_BUFFER and put the size needed in
// *pcbNeeded; the buffer is left untouched.

#include "platform/WinTypes.h"
#include "platform/spooler/SpoolerErrors.h"
#include "platform/spooler/SpoolerRecords.h"

// Opens a printer of this machine by name. Without defaults, or with a DesiredAccess of
// 0, the handle may print and read (PRINTER_ACCESS_USE); asking for more than the user's
// rights on the printer fails with ERROR_ACCESS_DENIED. An unknown name fails with
// ERROR_INVALID_PRINTER_NAME. The defaults' data type and device mode are accepted and
// not kept with the handle. A handle is closed with ClosePrinter.
[[nodiscard]] BOOL OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault);
BOOL ClosePrinter(HANDLE hPrinter);

// Levels 2 (PRINTER_INFO_2W with its texts and default device mode) and 7 (directory
// publication).
[[nodiscard]] BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);

// Changes a printer; the handle needs PRINTER_ACCESS_ADMINISTER. Level 2 takes the
// printer's settings (a null text keeps a name and clears a description; a null device
// mode or security descriptor keeps what the printer has); the printer cannot be renamed.
// Level 7 publishes, updates or withdraws the printer's directory entry. Command must be
// 0. A refused change changes nothing.
[[nodiscard]] BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);

// The printer's data: the values of its registry key "PrinterDriverData". Reading: the
// type and size are always reported; no buffer, or one smaller than the value answers
// ERROR_MORE_DATA and is left untouched; a missing value ERROR_FILE_NOT_FOUND. Writing
// needs PRINTER_ACCESS_ADMINISTER (else ERROR_ACCESS_DENIED).
[[nodiscard]] DWORD GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                    LPDWORD pcbNeeded);
[[nodiscard]] DWORD SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData);

// Level 2 (DRIVER_INFO_2W) of the printer's driver: its version, names and file paths.
[[nodiscard]] BOOL GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                                     LPDWORD pcbNeeded);
