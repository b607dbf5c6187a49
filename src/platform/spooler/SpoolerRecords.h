/*
 * Declares the C records and flag values that callers and the spooler calls exchange through raw
 * memory, so field order, field widths and constants form a binary contract. The assertions state
 * most offsets as multiples of the pointer size, which makes a reordered or resized field they
 * cover stop the build instead of shifting what a caller reads. Everything but the document size
 * constant stands in the global namespace, under the names Windows code uses.
 */
#pragma once
// The records of the spooler calls. They carry pointers, so their layout follows the
// host's pointer size; the offsets below hold on every host.

#include <cstddef>

#include "platform/WinTypes.h"
#include "platform/spooler/DevMode.h"

using ACCESS_MASK = DWORD;
using PSECURITY_DESCRIPTOR = void*;

struct SIZEL {
  LONG cx;
  LONG cy;
};
// Holds only while LONG is 32 bits wide; a 64-bit LONG would give 16 and stop the build here.
static_assert(sizeof(SIZEL) == 8);

// Four edges, not an origin and an extent: the width is right - left and the height is bottom -
// top.
struct RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
static_assert(sizeof(RECTL) == 16);

// Access rights of a printer handle.
inline constexpr ACCESS_MASK DELETE = 0x00010000;
inline constexpr ACCESS_MASK READ_CONTROL = 0x00020000;
inline constexpr ACCESS_MASK STANDARD_RIGHTS_REQUIRED = 0x000F0000;
inline constexpr ACCESS_MASK SERVER_ACCESS_ADMINISTER = 0x00000001;
inline constexpr ACCESS_MASK SERVER_ACCESS_ENUMERATE = 0x00000002;
inline constexpr ACCESS_MASK PRINTER_ACCESS_ADMINISTER = 0x00000004;
inline constexpr ACCESS_MASK PRINTER_ACCESS_USE = 0x00000008;
// Comes to 0x000F000C. The two server rights, 1 and 2, are not part of it.
inline constexpr ACCESS_MASK PRINTER_ALL_ACCESS =
    STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE;

struct PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  LPDEVMODEW pDevMode;
  ACCESS_MASK DesiredAccess;
};
using LPPRINTER_DEFAULTSW = PRINTER_DEFAULTSW*;
static_assert(offsetof(PRINTER_DEFAULTSW, DesiredAccess) == 2 * sizeof(void*));

struct PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  LPDEVMODEW pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};
using PPRINTER_INFO_2W = PRINTER_INFO_2W*;
static_assert(offsetof(PRINTER_INFO_2W, pDevMode) == 7 * sizeof(void*));
// Thirteen pointers come before the first DWORD: offset 104 with 8-byte pointers, 52 with 4-byte
// ones.
static_assert(offsetof(PRINTER_INFO_2W, Attributes) == 13 * sizeof(void*));
// The eight DWORDs take 32 bytes, a multiple of either pointer size, so no padding follows them:
// 136 bytes on a 64-bit host, 84 on a 32-bit one.
static_assert(sizeof(PRINTER_INFO_2W) == 13 * sizeof(void*) + 8 * sizeof(DWORD));

// Single bits of PRINTER_INFO_2W::Attributes, combined with OR: a shared local printer carries
// 0x08 | 0x40 = 0x48.
inline constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x00000001;
inline constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x00000002;
inline constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
inline constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x00000008;
inline constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
inline constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;
inline constexpr DWORD PRINTER_ATTRIBUTE_PUBLISHED = 0x00002000;

struct PRINTER_INFO_7W {
  LPWSTR pszObjectGUID;
  DWORD dwAction;
};
using PPRINTER_INFO_7W = PRINTER_INFO_7W*;
static_assert(offsetof(PRINTER_INFO_7W, dwAction) == sizeof(void*));

// Directory publication of a printer (PRINTER_INFO_7W::dwAction).
inline constexpr DWORD DSPRINT_PUBLISH = 0x00000001;
inline constexpr DWORD DSPRINT_UPDATE = 0x00000002;
inline constexpr DWORD DSPRINT_UNPUBLISH = 0x00000004;
inline constexpr DWORD DSPRINT_REPUBLISH = 0x00000008;
inline constexpr DWORD DSPRINT_PENDING = 0x80000000;

struct DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
};
using PDRIVER_INFO_2W = DRIVER_INFO_2W*;
static_assert(offsetof(DRIVER_INFO_2W, pName) == sizeof(void*));
// cVersion takes a whole pointer slot, since padding aligns pName after it: 48 bytes on a 64-bit
// host, 24 on a 32-bit one.
static_assert(sizeof(DRIVER_INFO_2W) == 6 * sizeof(void*));

// What an installer hands to AddPrinterDriverW. pDependentFiles is a list of names, each
// ended by a null, the list ended by one more null.
struct DRIVER_INFO_3W {
  // The first six fields have the order and types of DRIVER_INFO_2W, so their offsets agree in
  // both records.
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
};
using PDRIVER_INFO_3W = DRIVER_INFO_3W*;
static_assert(sizeof(DRIVER_INFO_3W) == 10 * sizeof(void*));

// Sizes in thousandths of a millimetre.
struct FORM_INFO_1W {
  DWORD Flags;
  LPWSTR pName;
  SIZEL Size;
  RECTL ImageableArea;
};
using PFORM_INFO_1W = FORM_INFO_1W*;
static_assert(offsetof(FORM_INFO_1W, pName) == sizeof(void*));
static_assert(offsetof(FORM_INFO_1W, Size) == 2 * sizeof(void*));
static_assert(offsetof(FORM_INFO_1W, ImageableArea) == 2 * sizeof(void*) + 8);
// The size and the rectangle add 8 + 16 = 24 bytes after two pointer slots, 40 bytes in all on a
// 64-bit host.
static_assert(sizeof(FORM_INFO_1W) == 2 * sizeof(void*) + 24);

// Zero has no bit to mask, so a user form is recognised by comparing the value, not by testing a
// flag.
inline constexpr DWORD FORM_USER = 0;
inline constexpr DWORD FORM_BUILTIN = 1;
inline constexpr DWORD FORM_PRINTER = 2;

// A document as StartDoc describes it.
struct DOCINFOW {
  int cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;
  LPCWSTR lpszDatatype;
  DWORD fwType;
};
static_assert(offsetof(DOCINFOW, lpszDocName) == sizeof(void*));
static_assert(offsetof(DOCINFOW, fwType) == 4 * sizeof(void*));

namespace plat {
// Includes the padding after fwType, 40 bytes on a 64-bit host and 20 on a 32-bit one; an int
// because cbSize is one.
inline constexpr int kDocInfoSize = sizeof(DOCINFOW);
}  // namespace plat
