#pragma once
// Thread-local storage: process-wide indexes, each holding one pointer per thread.

#include "platform/WinTypes.h"

inline constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFFu;

// A free index, whose value is null in every thread; TLS_OUT_OF_INDEXES with
// ERROR_NO_MORE_ITEMS when none is left.
[[nodiscard]] DWORD TlsAlloc();
// The calling thread's value; sets the last error to ERROR_SUCCESS so that a null
// value can be told from a failure (null with ERROR_INVALID_PARAMETER).
LPVOID TlsGetValue(DWORD index);
[[nodiscard]] BOOL TlsSetValue(DWORD index, LPVOID value);
BOOL TlsFree(DWORD index);
