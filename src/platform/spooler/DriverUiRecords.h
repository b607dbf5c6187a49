/*
 * Fixes the binary contract between callers and a printer driver's user-interface entry points:
 * the records passed by pointer and the numeric codes that go with them. The assertions after the
 * records express the layout in pointer sizes, so one set of checks serves 32-bit and 64-bit
 * hosts, and a change that moves a checked field stops the build. Field order, field widths and
 * code values must therefore stay as they are.
 */
#pragma once
// The records and codes that the spooler and applications hand to a printer driver's
// user-interface entry points. Records that carry pointers follow the host's pointer
// size; their size fields take the named constants below.

#include <cstddef>

#include "platform/WinTypes.h"
#include "platform/spooler/DevMode.h"

// The request for a document property sheet: pdmIn is the device mode to start from and pdmOut the
// buffer for the result, whose size in bytes is cbOut.
struct DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  PDEVMODEW pdmIn;
  PDEVMODEW pdmOut;
  DWORD cbOut;
  DWORD fMode;
};
using PDOCUMENTPROPERTYHEADER = DOCUMENTPROPERTYHEADER*;
static_assert(offsetof(DOCUMENTPROPERTYHEADER, Reserved) == 2);
// The two WORDs fill 4 bytes. A 64-bit host adds 4 bytes of padding to bring the handle to offset
// 8; a 32-bit host needs none.
static_assert(offsetof(DOCUMENTPROPERTYHEADER, hPrinter) == sizeof(void*));
static_assert(offsetof(DOCUMENTPROPERTYHEADER, cbOut) == 5 * sizeof(void*));
// Five pointer-sized slots and two DWORDs: 48 bytes on a 64-bit host, 28 on a 32-bit one.
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 5 * sizeof(void*) + 8);

// Begins like DOCUMENTPROPERTYHEADER, but its second WORD carries flags and it ends after the
// printer name, so the two need different cbSize values.
struct DEVICEPROPERTYHEADER {
  WORD cbSize;
  WORD Flags;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
};
using PDEVICEPROPERTYHEADER = DEVICEPROPERTYHEADER*;
static_assert(offsetof(DEVICEPROPERTYHEADER, Flags) == 2);
static_assert(sizeof(DEVICEPROPERTYHEADER) == 3 * sizeof(void*));

// DEVICEPROPERTYHEADER::Flags: the user may look but not change.
inline constexpr WORD DPS_NOPERMISSION = 0x0001;

// The question whether a job with this device mode can print; the driver explains a refusal in
// pszErrorStr.
struct DEVQUERYPRINT_INFO {
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW* pDevMode;
  LPWSTR pszErrorStr;
  // The room in pszErrorStr, in characters and not bytes.
  DWORD cchErrorStr;
  // Filled in by the driver with the characters its message needs, so that a caller with too small
  // a buffer can try again.
  DWORD cchNeeded;
};
using PDEVQUERYPRINT_INFO = DEVQUERYPRINT_INFO*;
static_assert(offsetof(DEVQUERYPRINT_INFO, Level) == 2);
static_assert(offsetof(DEVQUERYPRINT_INFO, cchErrorStr) == 4 * sizeof(void*));
static_assert(sizeof(DEVQUERYPRINT_INFO) == 4 * sizeof(void*) + 8);

struct DRIVER_UPGRADE_INFO_1 {
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
};
using PDRIVER_UPGRADE_INFO_1 = DRIVER_UPGRADE_INFO_1*;
static_assert(sizeof(DRIVER_UPGRADE_INFO_1) == 2 * sizeof(void*));

// Starts with the two fields of DRIVER_UPGRADE_INFO_1 in the same order, so that part reads alike
// at both levels.
struct DRIVER_UPGRADE_INFO_2 {
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
  // A run of NUL-terminated names closed by one more NUL, so reading it as a plain string yields
  // only the first.
  LPWSTR pszzPreviousNames;
};
using PDRIVER_UPGRADE_INFO_2 = DRIVER_UPGRADE_INFO_2*;
static_assert(offsetof(DRIVER_UPGRADE_INFO_2, cVersion) == 2 * sizeof(void*));
// Thirteen fields count as thirteen pointers although cVersion is a DWORD, because a 64-bit host
// pads it to 8 bytes: 104 bytes there, 52 on a 32-bit host.
static_assert(sizeof(DRIVER_UPGRADE_INFO_2) == 13 * sizeof(void*));

// The input of the CREATEDCPRE document event.
struct DOCEVENT_CREATEDCPRE {
  LPWSTR pszDriver;
  LPWSTR pszDevice;
  PDEVMODEW pdm;
  // Nonzero when an information context is being created instead of a device context.
  BOOL bIC;
};
static_assert(offsetof(DOCEVENT_CREATEDCPRE, pdm) == 2 * sizeof(void*));
static_assert(offsetof(DOCEVENT_CREATEDCPRE, bIC) == 3 * sizeof(void*));

namespace plat {
// Typed as WORD to match the cbSize fields. On a 64-bit host the three sizes are 48, 24 and 40.
inline constexpr WORD kDocumentPropertyHeaderSize = sizeof(DOCUMENTPROPERTYHEADER);
inline constexpr WORD kDevicePropertyHeaderSize = sizeof(DEVICEPROPERTYHEADER);
inline constexpr WORD kDevQueryPrintInfoSize = sizeof(DEVQUERYPRINT_INFO);
}  // namespace plat

// DrvPrinterEvent events and flags.
inline constexpr INT PRINTER_EVENT_ADD_CONNECTION = 1;
inline constexpr INT PRINTER_EVENT_DELETE_CONNECTION = 2;
inline constexpr INT PRINTER_EVENT_INITIALIZE = 3;
inline constexpr INT PRINTER_EVENT_DELETE = 4;
inline constexpr INT PRINTER_EVENT_CACHE_REFRESH = 5;
inline constexpr INT PRINTER_EVENT_CACHE_DELETE = 6;
// A bit for the flags argument, not another event code; it tells the driver to show no user
// interface.
inline constexpr DWORD PRINTER_EVENT_FLAG_NO_UI = 0x00000001;

// DrvDocumentEvent events and answers.
inline constexpr INT DOCUMENTEVENT_CREATEDCPRE = 1;
inline constexpr INT DOCUMENTEVENT_CREATEDCPOST = 2;
inline constexpr INT DOCUMENTEVENT_RESETDCPRE = 3;
inline constexpr INT DOCUMENTEVENT_RESETDCPOST = 4;
inline constexpr INT DOCUMENTEVENT_STARTDOC = 5;
// Equal to DOCUMENTEVENT_STARTDOC, so a switch cannot have a case for both names. The two ENDDOC
// names that share 8 behave alike.
inline constexpr INT DOCUMENTEVENT_STARTDOCPRE = 5;
inline constexpr INT DOCUMENTEVENT_STARTPAGE = 6;
inline constexpr INT DOCUMENTEVENT_ENDPAGE = 7;
inline constexpr INT DOCUMENTEVENT_ENDDOC = 8;
inline constexpr INT DOCUMENTEVENT_ENDDOCPRE = 8;
inline constexpr INT DOCUMENTEVENT_ABORTDOC = 9;
inline constexpr INT DOCUMENTEVENT_DELETEDC = 10;
inline constexpr INT DOCUMENTEVENT_ESCAPE = 11;
// The two later post events are numbered after the rest, so the codes do not follow the order in
// which events occur.
inline constexpr INT DOCUMENTEVENT_ENDDOCPOST = 12;
inline constexpr INT DOCUMENTEVENT_STARTDOCPOST = 13;
inline constexpr INT DOCUMENTEVENT_SUCCESS = 1;
inline constexpr INT DOCUMENTEVENT_UNSUPPORTED = 0;
// Negative and therefore nonzero: an answer has to be compared with DOCUMENTEVENT_SUCCESS, as a
// plain truth test would take a failure for success.
inline constexpr INT DOCUMENTEVENT_FAILURE = -1;

// DrvConvertDevMode modes.
inline constexpr DWORD CDM_CONVERT = 0x01;
inline constexpr DWORD CDM_CONVERT351 = 0x02;
inline constexpr DWORD CDM_DRIVER_DEFAULT = 0x04;

// DrvDeviceCapabilities indices.
inline constexpr WORD DC_FIELDS = 1;
inline constexpr WORD DC_PAPERS = 2;
inline constexpr WORD DC_PAPERSIZE = 3;
inline constexpr WORD DC_MINEXTENT = 4;
inline constexpr WORD DC_MAXEXTENT = 5;
inline constexpr WORD DC_BINS = 6;
inline constexpr WORD DC_DUPLEX = 7;
inline constexpr WORD DC_SIZE = 8;
inline constexpr WORD DC_EXTRA = 9;
inline constexpr WORD DC_VERSION = 10;
inline constexpr WORD DC_DRIVER = 11;
inline constexpr WORD DC_BINNAMES = 12;
inline constexpr WORD DC_ENUMRESOLUTIONS = 13;
inline constexpr WORD DC_FILEDEPENDENCIES = 14;
inline constexpr WORD DC_TRUETYPE = 15;
inline constexpr WORD DC_PAPERNAMES = 16;
inline constexpr WORD DC_ORIENTATION = 17;
inline constexpr WORD DC_COPIES = 18;
// The indices jump from 18 to 22 and then to 25, so they cannot serve as a dense range for a loop
// or a table.
inline constexpr WORD DC_COLLATE = 22;
inline constexpr WORD DC_PERSONALITY = 25;
inline constexpr WORD DC_PRINTRATE = 26;
inline constexpr WORD DC_PRINTRATEUNIT = 27;
inline constexpr WORD DC_PRINTERMEM = 28;
inline constexpr WORD DC_MEDIAREADY = 29;
inline constexpr WORD DC_STAPLE = 30;
inline constexpr WORD DC_PRINTRATEPPM = 31;
inline constexpr WORD DC_COLORDEVICE = 32;
inline constexpr WORD DC_NUP = 33;

// A possible answer to DC_PRINTRATEUNIT, pages per minute, and not a further index.
inline constexpr DWORD PRINTRATEUNIT_PPM = 1;
