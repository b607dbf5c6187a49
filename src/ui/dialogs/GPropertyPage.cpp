/*
 * Ties a property sheet page to its GPropertyPage object. The constructor fills the sheet's record
 * and stores the object in the link behind lParam; the window's user slot later keeps the record,
 * from which each message finds the object again.
 */
#include "ui/dialogs/GPropertyPage.h"

#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"

namespace {

GPropertyPage* PageOf(const PROPSHEETPAGEW* record) {
  if (record == nullptr || record->lParam == 0) return nullptr;
  return reinterpret_cast<const GPropertyPageLink*>(record->lParam)->page;
}

}  // namespace

GPropertyPage::GPropertyPage(PROPSHEETPAGEW& page, HINSTANCE instance, int dialogId, GUIContext* context,
                             int helpFlag, uint16_t helpContextId)
    : GDialog(dialogId, context, helpFlag, helpContextId) {
  // The flags are assigned whole, so anything the caller needs in them must be added after
  // construction.
  page.dwFlags = PSP_RTLREADING | (helpFlag != 0 ? PSP_HASHELP : 0);
  page.hInstance = instance;
  page.pszTemplate = MAKEINTRESOURCEW(dialogId);
  page.pfnDlgProc = &PropertyPageProc;
  if (page.lParam != 0) reinterpret_cast<GPropertyPageLink*>(page.lParam)->page = this;
}

INT_PTR GPropertyPage::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const INT_PTR result = GDialog::DialogProc(message, wParam, lParam);
  Context()->OnPageMessage(Window(), message, wParam, lParam);
  return result;
}

INT_PTR GPropertyPage::PropertyPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG && lParam != 0) {
    auto* record = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
    // The page learns its window before the message is dispatched, because the base attaches its
    // wrappers to that window.
    if (GPropertyPage* page = PageOf(record); page != nullptr) page->SetWindow(window);
    (void)SetWindowLongPtrW(window, DWL_USER, lParam);
  }
  GPropertyPage* page = PageOf(reinterpret_cast<const PROPSHEETPAGEW*>(GetWindowLongPtrW(window, DWL_USER)));
  // Messages sent before WM_INITDIALOG find an empty slot and are left unhandled.
  if (page == nullptr) return 0;
  const INT_PTR result = page->DialogProc(message, wParam, lParam);
  if (message == WM_DESTROY) (void)SetWindowLongPtrW(window, DWL_USER, 0);
  return result;
}
