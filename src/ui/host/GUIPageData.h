#pragma once

#include <cstdint>

#include "platform/windows/PropertySheetPages.h"
#include "ui/dialogs/GPropertyPage.h"

struct GUIData;

// The page host's record of one page, pointed to by the lParam of the page's
// PROPSHEETPAGEW. It begins with the page link, through which this module's page objects
// find themselves (null for pages of other modules); the size field is kGUIPageDataSize.
struct GUIPageData {
  GPropertyPageLink link;
  uint32_t size;
  // Set by the host's hook at WM_INITDIALOG.
  HWND window;
  // What the sheet's add-page function answered.
  HPROPSHEETPAGE handle;
  GUIData* data;
  uint32_t created;
  uint32_t released;
};

inline constexpr uint32_t kGUIPageDataSize = sizeof(GUIPageData);
