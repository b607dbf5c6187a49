#pragma once
// Dialogs from templates. A template is found by resource name through
// plat::DialogTemplateSource, or handed in as bytes; a modal dialog runs the script a
// test queued for it (plat::DialogScripts) and is cancelled when there is none.

#include "platform/system/MessageBox.h"  // the dialog results IDOK, IDCANCEL, ...
#include "platform/windows/WindowTypes.h"

// The fixed head of a classic dialog template; the variable-length fields follow it.
#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  SHORT x;
  SHORT y;
  SHORT cx;
  SHORT cy;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18);
using LPCDLGTEMPLATEW = const DLGTEMPLATE*;

[[nodiscard]] HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                                      LPARAM initParam);
// The template may be either layout; it is read up to its own end.
[[nodiscard]] HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent,
                                              DLGPROC proc, LPARAM initParam);
// -1 when the template is missing or damaged, or a control cannot be made.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam);
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
