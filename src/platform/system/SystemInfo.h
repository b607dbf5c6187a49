#pragma once
// Version, user and computer of the simulated machine (from plat::OsProfile), and MulDiv.

#include <cstddef>

#include "platform/WinTypes.h"

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOW) == 276);
static_assert(offsetof(OSVERSIONINFOW, szCSDVersion) == 20);
using LPOSVERSIONINFOW = OSVERSIONINFOW*;

struct OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOEXW) == 284);
static_assert(offsetof(OSVERSIONINFOEXW, wServicePackMajor) == 276);
static_assert(offsetof(OSVERSIONINFOEXW, wProductType) == 282);
using LPOSVERSIONINFOEXW = OSVERSIONINFOEXW*;

// Fills the record whose dwOSVersionInfoSize is 276, or 284 for the extended record
// (passed as OSVERSIONINFOW* as usual, or directly). Any other size: FALSE with
// ERROR_INSUFFICIENT_BUFFER.
[[nodiscard]] BOOL GetVersionExW(LPOSVERSIONINFOW info);
[[nodiscard]] BOOL GetVersionExW(LPOSVERSIONINFOEXW info);

// Major version in the low byte, minor in the next, build in the high word; bit 31 set
// (and the build cut to 15 bits) for a platform other than Windows NT.
DWORD GetVersion();

inline constexpr DWORD UNLEN = 256;
inline constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;

// `size` holds the buffer's characters (bytes for the A form) and receives the name's
// length with its NUL. A buffer too small: FALSE, ERROR_INSUFFICIENT_BUFFER and the
// size needed.
[[nodiscard]] BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);
[[nodiscard]] BOOL GetUserNameA(LPSTR buffer, LPDWORD size);

// As the user name, except that on success `size` receives the length without the NUL,
// and a buffer too small fails with ERROR_BUFFER_OVERFLOW (size needed with the NUL).
[[nodiscard]] BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);
[[nodiscard]] BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);

// number × numerator / denominator with a 64-bit intermediate product, rounded half away
// from zero; -1 when the denominator is 0 or the result does not fit 32 bits.
int MulDiv(int number, int numerator, int denominator);
