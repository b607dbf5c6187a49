#pragma once

#include <cstdint>

#include "platform/WinTypes.h"
#include "platform/windows/PropertySheetPages.h"

class GDriver;
class MPersistentObject;
struct GUIData;

// The page host's hook: sees every message of this module's pages after their own handling.
using GUIDataHook = LRESULT (*)(HWND page, UINT message, WPARAM wParam, LPARAM lParam, GUIData* data);

// The per-sheet record the page host hands every extension UI module (the first argument
// of UI_INITIALIZE and its siblings). Its field order is fixed; addresses take the host's
// pointer size, which kGUIDataSize names.
struct GUIData {
  // Page kinds: document pages (bits 0-1) and device pages (bit 2).
  static constexpr uint32_t kDocumentPages = 0x3;
  static constexpr uint32_t kDevicePages = 0x4;
  // The one page of a single-page sheet (the manual-duplex sheet): the host asks for it
  // with a one-entry array, never with a mode number where an entry index belongs.
  static constexpr uint32_t kSinglePage = 0x8;

  uint32_t size;
  // The UI driver object, reached through its driver base.
  GDriver* driver;
  // The document settings being edited.
  MPersistentObject* settings;
  MPersistentObject* model;
  HINSTANCE instance;
  uint32_t pageKinds;
  uint32_t accessFlags;
  GUIDataHook hook;
  uint16_t pageCount;
  // Null during the count call, the page array during the fill call.
  PROPSHEETPAGEW* pages;
  void* sheet;
  void* context;
  char16_t* driverName;
  char16_t* printerName;
  char16_t* portName;
};

inline constexpr uint32_t kGUIDataSize = sizeof(GUIData);
