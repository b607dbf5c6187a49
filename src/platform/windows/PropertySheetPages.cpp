#include "platform/windows/PropertySheetPages.h"

#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/windows/PropertySheetHost.h"

HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  if (page == nullptr || page->dwSize < PROPSHEETPAGEW_V1_SIZE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return plat::Current<plat::PropertySheetHost>().AddPage(*page);
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE handle) {
  auto& host = plat::Current<plat::PropertySheetHost>();
  auto page = host.FindPage(handle);
  // Removing it first lets only one of two threads destroying the same page go on.
  if (!page || !host.RemovePage(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  page->DestroyWindow();
  page->Release();
  return TRUE;
}
