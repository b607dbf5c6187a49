/*
 * Holds one property page: a copy of the caller's page record, and the dialog window made from it
 * as a child of the sheet. The sheet talks to the window through Notify, and calls DestroyWindow
 * before Release when it closes. The page callback can refuse creation and is told of the release.
 */
#include "platform/windows/PropertySheetPage.h"

#include <algorithm>
#include <cstring>

#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/windows/DialogManager.h"
#include "platform/windows/User32.h"
#include "platform/windows/WindowManager.h"

namespace plat {

PropertySheetPage::PropertySheetPage(const PROPSHEETPAGEW& page) {
  // The caller's dwSize may be smaller than the structure or larger, with data of its own behind
  // it. At least a whole structure is reserved, and what the caller did not supply stays zero. The
  // count is in units of eight bytes, rounded up: 100 bytes take 13.
  const size_t size = std::max<size_t>(page.dwSize, sizeof(PROPSHEETPAGEW));
  storage_.assign((size + 7) / 8, 0);
  std::memcpy(storage_.data(), &page, page.dwSize);
}

std::u16string PropertySheetPage::Title() const {
  const auto& page = *reinterpret_cast<const PROPSHEETPAGEW*>(storage_.data());
  // A resource identifier is a number in a pointer's place and must not be read as text.
  if ((page.dwFlags & PSP_USETITLE) != 0 && page.pszTitle != nullptr && !IS_INTRESOURCE(page.pszTitle)) {
    return page.pszTitle;
  }
  // Without a title of its own the page's tab shows its dialog's caption. Asking for the
  // title leaves the caller's last error alone.
  const DWORD lastError = GetLastError();
  const bool indirect = (page.dwFlags & PSP_DLGINDIRECT) != 0;
  auto dialog = indirect ? DialogManager::FromMemory(page.pResource) : DialogManager::Load(page.hInstance, page.pszTemplate);
  SetLastError(lastError);
  return dialog ? dialog->title : std::u16string();
}

bool PropertySheetPage::Create(HWND sheet) {
  PROPSHEETPAGEW& page = Record();
  // The callback runs before the template is read, so it can still change the record that the
  // dialog is built from; an answer of 0 refuses the page.
  if ((page.dwFlags & PSP_USECALLBACK) != 0 && page.pfnCallback != nullptr &&
      page.pfnCallback(nullptr, PSPCB_CREATE, &page) == 0) {
    return false;
  }
  const bool indirect = (page.dwFlags & PSP_DLGINDIRECT) != 0;
  auto dialog = indirect ? DialogManager::FromMemory(page.pResource)
                         : DialogManager::Load(page.hInstance, page.pszTemplate);
  if (!dialog) return false;
  // A page is a child of the sheet, shown only while it is the current one.
  dialog->style = (dialog->style & ~(WS_POPUP | WS_VISIBLE | WS_CAPTION)) | WS_CHILD;
  const auto origin = indirect ? DialogManager::Origin{} : DialogManager::Origin::Of(page.pszTemplate);
  window_ = DialogManager::Create(page.hInstance, *dialog, sheet, page.pfnDlgProc,
                                  reinterpret_cast<LPARAM>(&page), origin, false);
  return window_ != nullptr;
}

LRESULT PropertySheetPage::Notify(UINT code, LPARAM lParam) {
  // A page without a window answers 0, which the sheet takes as no objection.
  if (window_ == nullptr) return 0;
  PSHNOTIFY notify{{GetParent(window_), 0, code}, lParam};
  return Current<WindowManager>().Send(window_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

void PropertySheetPage::DestroyWindow() {
  if (window_ != nullptr && IsWindow(window_)) Current<WindowManager>().Destroy(window_);
  window_ = nullptr;
}

void PropertySheetPage::Release() {
  if (released_) return;
  // Set before the callback runs, so a nested call cannot send PSPCB_RELEASE twice.
  released_ = true;
  PROPSHEETPAGEW& page = Record();
  if ((page.dwFlags & PSP_USECALLBACK) != 0 && page.pfnCallback != nullptr) {
    page.pfnCallback(nullptr, PSPCB_RELEASE, &page);
  }
}

}  // namespace plat
