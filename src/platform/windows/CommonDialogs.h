#pragma once
// The open-file common dialog, answered by a script (plat::FileDialogScripts).

#include "platform/windows/WindowTypes.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
};
using LPOPENFILENAMEW = OPENFILENAMEW*;
inline constexpr DWORD OPENFILENAME_SIZE_VERSION_400W = sizeof(OPENFILENAMEW);

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// TRUE with the chosen file (or, multi-selecting in explorer style with several
// files, the directory and each name NUL-separated and ending in two NULs; in the old
// style separated by blanks). FALSE when the user cancels (CommDlgExtendedError 0), for
// a buffer too small (FNERR_BUFFERTOOSMALL; its first word then holds the size needed,
// in characters) and for a bad structure size (CDERR_STRUCTSIZE).
[[nodiscard]] BOOL GetOpenFileNameW(LPOPENFILENAMEW dialog);
DWORD CommDlgExtendedError();
