#pragma once
// The records and entry points exchanged with add-on extension modules and extension UI
// modules. Records that carry addresses use the host's pointer size; everything else has
// the widths given here on every host.

#include <cstdint>

#include "platform/WinTypes.h"
#include "platform/windows/WindowTypes.h"

struct GUIData;

extern "C" {

// Interface ids asked of an extension's KZExt_QueryInterface, and of the driver's.
inline constexpr uint32_t kKZExtRegistrationInterface = 0;
inline constexpr uint32_t kKZExtPagesInterface = 1;
inline constexpr uint32_t kKZExtJobHookInterface = 2;
inline constexpr uint32_t kKZDrvUIInterface = 50;

// Descriptor flags: the extension brings a UI module (text 4) or a job-time module (text 5),
// trays or bins.
inline constexpr uint32_t kKZExtHasTrays = 0x1;
inline constexpr uint32_t kKZExtHasBins = 0x2;
inline constexpr uint32_t kKZExtHasUIModule = 0x4;
inline constexpr uint32_t kKZExtHasJobModule = 0x8;

using KZExtQueryInterfaceFn = uint16_t (*)(uint32_t interfaceId, void* table);
using KZDrvQueryInterfaceFn = uint16_t (*)(uint32_t interfaceId, void* table);

// One record of a tray list: a group header (name of the accessory, entry count in
// `code`) followed by its entries (tray name, tray code, the printer's source code).
struct KZExtTrayRecord {
  const char* name;
  int16_t code;
  int16_t pclSource;
};

// One record of a bin list: a group header as for trays (count in `code`), or an entry
// (bin name, bin code, PJL bin name).
struct KZExtBinRecord {
  const char* name;
  int16_t code;
  int16_t unused;
  const char* pjlName;
};

// Filled by KZExt_QueryInterface with interface 0. Every entry may be null.
struct KZExtRegistrationTable {
  uint16_t (*describe)(uint8_t* descriptor, uint16_t personality);
  uint16_t (*getTrays)(const KZExtTrayRecord** list, int16_t* groupCount, uint16_t personality);
  uint16_t (*getBins)(const KZExtBinRecord** list, int16_t* groupCount, uint16_t personality);
  uint16_t (*registered)();
  uint16_t (*removed)();
  uint16_t (*getDefaultSettings)(const char** text, uint16_t* length);
};

// One property page an extension adds.
struct KZExtPageRecord {
  uint32_t flags;
  uint32_t reserved;
  LPCWSTR templateName;
  DLGPROC dialogProc;
};

// Filled by KZExt_QueryInterface with interface 1.
struct KZExtPagesTable {
  uint16_t (*pages)(uint16_t* count, KZExtPageRecord* records, KZDrvQueryInterfaceFn callback, void* context);
  uint16_t (*destroy)(void* context);
};

// Filled by KZExt_QueryInterface with interface 2.
struct KZExtJobHookTable {
  uint16_t (*start)(KZDrvQueryInterfaceFn callback, uint32_t* eventFlags, void* manager);
  uint16_t (*end)(void* manager);
  uint16_t (*event)(uint32_t eventBit, const uint8_t** data, uint16_t* length, void* manager);
  uint16_t (*release)(const uint8_t* data, void* manager);
};

// What the driver's KZDrv_QueryInterface gives for interface 50.
struct KZDrvUITable {
  uint16_t (*getValue)(uint16_t valueId, int16_t* value, void* context);
  uint16_t (*getExtSettings)(char* buffer, uint16_t length, const char* identifier, void* context);
  uint16_t (*setExtSettings)(const char* text, uint16_t length, const char* identifier, void* context);
};

// The five entry points of an extension UI module: machine words in and out. Every module
// declares its exports with these types and the page host calls them through pointers to
// them, so that definer and caller cannot disagree. UI_INITIALIZE answers a 16-bit page
// count, the others a 16-bit status; UI_INTERFACEVERSION answers the version.
using UIInterfaceVersionEntry = LONG_PTR();
using UIInitializeEntry = LONG_PTR(GUIData* data, DWORD argument);
using UIDataEntry = LONG_PTR(GUIData* data);

// The mini-installer's two entry points and the job hook library's four.
using MiniInstallerFn = int32_t (*)(HANDLE printer, LPCWSTR printerName, int32_t flag);
using KsBeginJobExFn = uint32_t (*)(LPCWSTR text1, LPCWSTR text2, LPCWSTR text3, uintptr_t value1, uintptr_t value2,
                                    void* jobRecord);
using KsBeginJobFn = uint32_t (*)(LPCWSTR text2, uintptr_t value1, uintptr_t value2, void* jobRecord);
using KsEndPageFn = void (*)(uint32_t job, const uint8_t* pageRecord);
using KsEndJobFn = void (*)(uint32_t job, uint32_t aborted);

}  // extern "C"
