#pragma once
// Files and directories of the simulated machine, reached by Windows paths (see
// plat::FileSystem for how they map onto the host). Narrow ('A') paths are in the ANSI
// code page.

#include "platform/WinTypes.h"

inline constexpr DWORD MAX_PATH = 260;

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD GENERIC_ALL = 0x10000000u;

inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD FILE_SHARE_DELETE = 0x4;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
static_assert(sizeof(WIN32_FIND_DATAW) == 592);
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

// Opens or creates a file; INVALID_HANDLE_VALUE on failure. Sharing modes are accepted
// and not enforced. A directory cannot be opened (ERROR_ACCESS_DENIED). CREATE_ALWAYS
// and OPEN_ALWAYS set ERROR_ALREADY_EXISTS when the file was there.
[[nodiscard]] HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                                 DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
[[nodiscard]] HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                                 DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Synchronous only: `overlapped` must be null. `bytesRead`/`bytesWritten` may be null.
[[nodiscard]] BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPVOID overlapped);
[[nodiscard]] BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPVOID overlapped);
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
// With `distanceHigh` the distance is 64-bit and the new position's high half is
// returned there; on success the last error is NO_ERROR.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);

// Copies a file. The copy is written beside the target and renamed over it, so a failed
// copy leaves an existing target as it was.
[[nodiscard]] BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists);
[[nodiscard]] BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists);
// Renames a file. With MOVEFILE_REPLACE_EXISTING an existing target file is replaced in
// one step, so it holds either its old bytes or the moved file's; without it an existing
// target fails with ERROR_ALREADY_EXISTS. Directories are not moved.
inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
[[nodiscard]] BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags);
[[nodiscard]] BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);
BOOL DeleteFileW(LPCWSTR fileName);
BOOL DeleteFileA(LPCSTR fileName);
DWORD GetFileAttributesW(LPCWSTR fileName);
DWORD GetFileAttributesA(LPCSTR fileName);
BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryW(LPCWSTR pathName);

// Lists a directory's entries whose names match the last name of `fileName` (wildcards
// '*' and '?', case-insensitive), sorted by name; directories other than a root list
// "." and ".." too. ERROR_FILE_NOT_FOUND when nothing matches.
[[nodiscard]] HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData);
BOOL FindClose(HANDLE findFile);

// Makes the name "<path>\<prefix><hex>.tmp" (up to three characters of the prefix). With
// `unique` 0 a free number is chosen and the empty file created; otherwise `unique` is
// used as given and nothing is created. Answers the number, 0 on failure. `tempFileName`
// must hold MAX_PATH characters.
UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName);
