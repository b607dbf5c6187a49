#pragma once
// Property sheet pages: the page record a driver fills, the page handle made from it,
// and the notifications a sheet sends its pages.

#include "platform/windows/Dialogs.h"
#include "platform/windows/WindowTypes.h"

struct PROPSHEETPAGEW;
using LPFNPSPCALLBACKW = UINT (*)(HWND, UINT, PROPSHEETPAGEW*);

// The first-generation page record (no header bitmap fields). Its size depends on the
// host's pointer size: PROPSHEETPAGEW_V1_SIZE names it.
struct PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  union {
    LPCWSTR pszTemplate;
    LPCDLGTEMPLATEW pResource;
  };
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKW pfnCallback;
  UINT* pcRefParent;
};
inline constexpr DWORD PROPSHEETPAGEW_V1_SIZE = sizeof(PROPSHEETPAGEW);
using LPPROPSHEETPAGEW = PROPSHEETPAGEW*;
using LPCPROPSHEETPAGEW = const PROPSHEETPAGEW*;

PLAT_DECLARE_HANDLE(HPROPSHEETPAGE);

inline constexpr DWORD PSP_DEFAULT = 0x0000;
inline constexpr DWORD PSP_DLGINDIRECT = 0x0001;
inline constexpr DWORD PSP_USETITLE = 0x0008;
inline constexpr DWORD PSP_RTLREADING = 0x0010;
inline constexpr DWORD PSP_HASHELP = 0x0020;
inline constexpr DWORD PSP_USECALLBACK = 0x0080;

inline constexpr UINT PSPCB_ADDREF = 0;
inline constexpr UINT PSPCB_RELEASE = 1;
inline constexpr UINT PSPCB_CREATE = 2;

inline constexpr UINT PSN_SETACTIVE = static_cast<UINT>(-200);
inline constexpr UINT PSN_KILLACTIVE = static_cast<UINT>(-201);
inline constexpr UINT PSN_APPLY = static_cast<UINT>(-202);
inline constexpr UINT PSN_RESET = static_cast<UINT>(-203);
inline constexpr UINT PSN_HELP = static_cast<UINT>(-205);
inline constexpr UINT PSN_QUERYCANCEL = static_cast<UINT>(-209);
inline constexpr LRESULT PSNRET_NOERROR = 0;
inline constexpr LRESULT PSNRET_INVALID = 1;
inline constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

// The notification a sheet sends its pages; lParam is TRUE for OK and FALSE for Apply
// in PSN_APPLY.
struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
};

// Copies the page record (dwSize bytes, at least the first-generation size); null for
// a record smaller than that. The page's callback is not called yet.
HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page);
// Frees a page that was never added to a sheet; its callback gets PSPCB_RELEASE.
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
