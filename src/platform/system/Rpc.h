#pragma once
// UUIDs of the RPC run-time: random version-4 UUIDs and their text form.

#include "platform/WinTypes.h"

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);
using UUID = GUID;

using RPC_STATUS = LONG;
using RPC_WSTR = WCHAR*;
using RPC_CSTR = unsigned char*;

inline constexpr RPC_STATUS RPC_S_OK = 0;
inline constexpr RPC_STATUS RPC_S_OUT_OF_MEMORY = 14;
inline constexpr RPC_STATUS RPC_S_INVALID_ARG = 87;

// A new random UUID (version 4, variant bits 10) from the world's plat::UuidGenerator.
RPC_STATUS UuidCreate(UUID* uuid);

// The 36-character lower-case text "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", NUL-terminated,
// in a string that the caller frees with RpcStringFreeW / RpcStringFreeA.
RPC_STATUS UuidToStringW(const UUID* uuid, RPC_WSTR* text);
RPC_STATUS UuidToStringA(const UUID* uuid, RPC_CSTR* text);
// Frees a string of UuidToString and clears the pointer; a null string is ignored.
RPC_STATUS RpcStringFreeW(RPC_WSTR* text);
RPC_STATUS RpcStringFreeA(RPC_CSTR* text);
