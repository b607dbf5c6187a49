#pragma once
// The spooler's form calls (winspool), level 1 (FORM_INFO_1W) only. The forms belong to
// the machine; any open printer handle lists them, and changing them needs a handle with
// PRINTER_ACCESS_ADMINISTER (else ERROR_ACCESS_DENIED). The built-in forms come first
// and cannot be changed or deleted; user and printer forms follow in the order they were
// added. Sizes are in thousandths of a millimetre; the imageable area lies within the
// form. Enumerating and reading use the two-call size protocol of PrinterCalls.h.

#include "platform/WinTypes.h"
#include "platform/spooler/SpoolerErrors.h"
#include "platform/spooler/SpoolerRecords.h"

[[nodiscard]] BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                              LPDWORD pcReturned);
// An unknown name fails with ERROR_INVALID_FORM_NAME.
[[nodiscard]] BOOL GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                            LPDWORD pcbNeeded);
// A name already in use fails with ERROR_FILE_EXISTS; a size that is not positive or an
// imageable area outside the form with ERROR_INVALID_FORM_SIZE; Flags must be FORM_USER
// or FORM_PRINTER.
[[nodiscard]] BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);
// Changes the flags, size and imageable area of a user or printer form; its name stays.
[[nodiscard]] BOOL SetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm);
BOOL DeleteFormW(HANDLE hPrinter, LPWSTR pFormName);
