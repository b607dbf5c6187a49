#pragma once
// The registry functions of the Windows interface (advapi32), over the in-memory
// registry of the current world (plat::Registry). Every function answers a Windows error
// code and leaves the thread's last error alone, as the system's registry functions do.

#include <cstdint>

#include "platform/WinTypes.h"

namespace plat {

// The handle value of a predefined key. It is the 32-bit key number sign-extended, which
// is also what code gets when it reads the number back as a signed decimal and converts it
// to a handle; the zero-extended form is accepted as well.
inline HKEY PredefinedKey(uint32_t number) {
  return reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(number)));
}

}  // namespace plat

inline const HKEY HKEY_CLASSES_ROOT = plat::PredefinedKey(0x80000000u);
inline const HKEY HKEY_CURRENT_USER = plat::PredefinedKey(0x80000001u);
inline const HKEY HKEY_LOCAL_MACHINE = plat::PredefinedKey(0x80000002u);
inline const HKEY HKEY_USERS = plat::PredefinedKey(0x80000003u);

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;

inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens a subkey (an empty or null path opens hKey's key again). *phkResult is null when
// it fails.
[[nodiscard]] LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);

// Opens a subkey, creating it and any missing key on its path. The class, options and
// security attributes are accepted and not kept: every key is saved with the registry.
[[nodiscard]] LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                                   REGSAM samDesired, const SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult,
                                   LPDWORD lpdwDisposition);

// Two-call size protocol: a null lpData answers the size in *lpcbData; a buffer that is too
// small answers ERROR_MORE_DATA with the size needed and is left untouched.
[[nodiscard]] LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                    LPDWORD lpcbData);

[[nodiscard]] LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                                  DWORD cbData);

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);

// Deletes a subkey that has no subkeys of its own.
LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);

// Subkeys enumerate in case-insensitive name order. Keys have no class and no recorded
// write time: the class comes back empty and the time zero.
[[nodiscard]] LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                                 LPWSTR lpClass, LPDWORD lpcchClass, FILETIME* lpftLastWriteTime);

// Values enumerate in the order in which they were created.
[[nodiscard]] LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                                 LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);

LONG RegCloseKey(HKEY hKey);
