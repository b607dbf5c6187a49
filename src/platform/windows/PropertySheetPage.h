#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows/PropertySheetPages.h"

namespace plat {

// One page handle: the sheet's own copy of the driver's page record (with any bytes
// past the first-generation size), and the page's window once created.
class PropertySheetPage {
 public:
  explicit PropertySheetPage(const PROPSHEETPAGEW& page);

  PROPSHEETPAGEW& Record() { return *reinterpret_cast<PROPSHEETPAGEW*>(storage_.data()); }
  // The page's own title (PSP_USETITLE), else its dialog template's caption.
  std::u16string Title() const;
  HWND Window() const { return window_; }

  // Asks the callback (PSPCB_CREATE) and creates the page's dialog as a child of the
  // sheet, hidden; false when the callback refuses or the template cannot be made.
  [[nodiscard]] bool Create(HWND sheet);
  // Sends a sheet notification to the page and answers its DWL_MSGRESULT.
  LRESULT Notify(UINT code, LPARAM lParam = 0);
  void DestroyWindow();
  // PSPCB_RELEASE to the callback, once.
  void Release();

 private:
  std::vector<uint64_t> storage_;  // 8-byte aligned for the record's pointers
  HWND window_ = nullptr;
  bool released_ = false;
};

}  // namespace plat
