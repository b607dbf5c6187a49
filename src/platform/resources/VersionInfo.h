#pragma once
// The version information of module files: the version resource of a module, and the
// values inside it.

#include <cstddef>

#include "platform/WinTypes.h"

using PUINT = UINT*;

// The fixed part of a version block, the root node's value.
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);
static_assert(offsetof(VS_FIXEDFILEINFO, dwFileVersionMS) == 8);
static_assert(offsetof(VS_FIXEDFILEINFO, dwFileType) == 36);

inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
inline constexpr DWORD ERROR_BAD_FORMAT = 11;

// The size of the version block of the file (a module path; the host executable's path
// stands for the process's own file). `handle` is set to 0. 0 when the file does not
// exist (ERROR_FILE_NOT_FOUND), is no module or its resources or version block are
// damaged (ERROR_BAD_FORMAT), has no resources (ERROR_RESOURCE_DATA_NOT_FOUND) or no
// version block (ERROR_RESOURCE_TYPE_NOT_FOUND).
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
// Copies the version block into `data`. FALSE with ERROR_INSUFFICIENT_BUFFER when
// `length` is below the block's size (a cut block would claim bytes it lacks), and
// with the errors above.
[[nodiscard]] BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data);
// The value of a node of a block that GetFileVersionInfoW filled: "\" gives the
// VS_FIXEDFILEINFO, "\VarFileInfo\Translation" the array of {language, code page}
// pairs, "\StringFileInfo\<language><code page>\<key>" a text. `value` points into the
// block; `length` is in characters for a text (its NUL included) and in bytes otherwise.
// FALSE when the node is missing or the block is damaged.
[[nodiscard]] BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* value, PUINT length);
