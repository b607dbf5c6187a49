/*
 * Runs a property sheet by calling one caller-supplied function with changing reasons.
 * CommonPropertySheetUIW keeps the sheet's state on its stack and registers it under a handle made
 * from its address. While the sheet function runs, it can call ComPropSheet with that handle to
 * add pages, choose the start page or pass on a result. A single PROPSHEETUI_INFO serves the whole
 * run, and a DESTROY call follows INIT whether or not the sheet was shown.
 */
#include "platform/windows/CommonPropertySheet.h"

#include <map>
#include <memory>
#include <string>

#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/PropertySheetHost.h"

namespace {

// One sheet being built or shown, reached from its handle by the callback.
struct ComSheet {
  PFNPROPSHEETUI sheetFunction;
  // Handed to each sheet function call, so Reason must be rewritten before a call, while UserData
  // and Result keep what the function stored.
  PROPSHEETUI_INFO info;
  std::unique_ptr<plat::PropertySheet> sheet;
  HPROPSHEETPAGE startPage = nullptr;
};

// The sheets being shown, by handle; nested sheets are shown from inside a page.
std::map<HANDLE, ComSheet*>& OpenSheets() {
  // Being per thread, a handle is found only on the thread that opened its sheet.
  static thread_local std::map<HANDLE, ComSheet*> sheets;
  return sheets;
}

LONG_PTR AddPage(ComSheet& com, HPROPSHEETPAGE page) {
  if (page == nullptr || !com.sheet->Add(page)) return 0;
  return reinterpret_cast<LONG_PTR>(page);
}

LONG_PTR SetResult(ComSheet& com, LPARAM page, LPARAM result) {
  // Lives on the stack, so the sheet function may use the record only during the call.
  SETRESULT_INFO info{sizeof(SETRESULT_INFO), 0, reinterpret_cast<HANDLE>(page), result};
  com.info.Reason = PROPSHEETUI_REASON_SET_RESULT;
  com.sheetFunction(&com.info, reinterpret_cast<LPARAM>(&info));
  return 1;
}

LONG_PTR ComPropSheet(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
  auto it = OpenSheets().find(handle);
  if (it == OpenSheets().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  ComSheet& com = *it->second;
  switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE: return AddPage(com, reinterpret_cast<HPROPSHEETPAGE>(lParam1));
    case CPSFUNC_ADD_PROPSHEETPAGEW:
      return AddPage(com, CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(lParam1)));
    case CPSFUNC_SET_HSTARTPAGE:
      return com.sheet->SetStartPage(reinterpret_cast<HPROPSHEETPAGE>(lParam1)) ? 1 : 0;
    case CPSFUNC_SET_RESULT: return SetResult(com, lParam1, lParam2);
    default: return 0;
  }
}

std::u16string CaptionOf(const PROPSHEETUI_INFO_HEADER& header) {
  // A title given as a resource identifier counts as empty. "Printer" with both flags set becomes
  // "Printer Default Properties".
  std::u16string caption =
      header.pTitle != nullptr && !IS_INTRESOURCE(header.pTitle) ? header.pTitle : u"";
  if ((header.Flags & PSUIHDRF_DEFTITLE) != 0) caption += u" Default";
  if ((header.Flags & PSUIHDRF_PROPTITLE) != 0) caption += u" Properties";
  return caption;
}

}  // namespace

LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI sheetFunction, LPARAM lParam, LPDWORD result) {
  if (sheetFunction == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  ComSheet com{sheetFunction, {}, std::make_unique<plat::PropertySheet>(owner, u""), nullptr};
  const HANDLE handle = reinterpret_cast<HANDLE>(&com);
  com.info = PROPSHEETUI_INFO{sizeof(PROPSHEETUI_INFO), PROPSHEETUI_INFO_VERSION, 0,
                              PROPSHEETUI_REASON_INIT, handle, &ComPropSheet, lParam, 0, 0};
  // Must precede INIT, because the sheet function adds its pages through this handle during that
  // call.
  OpenSheets()[handle] = &com;
  LONG answer = ERR_CPSUI_GETLASTERROR;
  // An answer of zero or less skips the header and the sheet, leaving the error answer in place.
  if (sheetFunction(&com.info, lParam) > 0) {
    PROPSHEETUI_INFO_HEADER header{sizeof(PROPSHEETUI_INFO_HEADER), 0, nullptr, owner, nullptr, {nullptr}};
    com.info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    sheetFunction(&com.info, reinterpret_cast<LPARAM>(&header));
    com.sheet->SetCaption(CaptionOf(header));
    const bool accepted = plat::Current<plat::PropertySheetHost>().Run(*com.sheet);
    answer = accepted ? CPSUI_OK : CPSUI_CANCEL;
    com.info.Reason = PROPSHEETUI_REASON_DESTROY;
    sheetFunction(&com.info, accepted ? 1 : 0);
  } else {
    com.info.Reason = PROPSHEETUI_REASON_DESTROY;
    sheetFunction(&com.info, 0);
  }
  // Comes after DESTROY so the handle still works during that call, and before `com` goes out of
  // scope, which would leave a dangling pointer in the map.
  OpenSheets().erase(handle);
  if (result != nullptr) *result = static_cast<DWORD>(com.info.Result);
  return answer;
}
