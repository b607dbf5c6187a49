/*
 * Hands out UUIDs from the current world's generator and formats them as heap strings. The wide
 * and narrow entry points share one template each for allocating and freeing, so both forms follow
 * the same rules. A null argument is answered with RPC_S_INVALID_ARG before anything is written.
 */
#include "platform/system/Rpc.h"

#include <cstdio>
#include <string>

#include "platform/system/UuidGenerator.h"
#include "platform/system/World.h"

namespace {

constexpr size_t kUuidTextLength = 36;

std::string UuidText(const UUID& uuid) {
  char text[kUuidTextLength + 1];
  // Data1 gives 8 digits, Data2 and Data3 4 each, and Data4 4 and 12: 32 digits and 4 hyphens make
  // kUuidTextLength.
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned>(uuid.Data1), uuid.Data2, uuid.Data3, uuid.Data4[0],
                uuid.Data4[1], uuid.Data4[2], uuid.Data4[3], uuid.Data4[4], uuid.Data4[5],
                uuid.Data4[6], uuid.Data4[7]);
  return text;
}

// A new[] copy of the text with its NUL, in the character type of the caller.
template <class Char>
RPC_STATUS HandOut(const UUID* uuid, Char** text) {
  if (!uuid || !text) return RPC_S_INVALID_ARG;
  std::string ascii = UuidText(*uuid);
  Char* copy = new Char[ascii.size() + 1];
  // Runs up to and including size(), so the NUL is copied as the 37th character.
  for (size_t i = 0; i <= ascii.size(); ++i) copy[i] = static_cast<Char>(ascii.c_str()[i]);
  *text = copy;
  return RPC_S_OK;
}

template <class Char>
RPC_STATUS Free(Char** text) {
  if (!text) return RPC_S_INVALID_ARG;
  // Pairs with the new[] in HandOut; delete[] on null does nothing.
  delete[] *text;
  *text = nullptr;
  return RPC_S_OK;
}

}  // namespace

RPC_STATUS UuidCreate(UUID* uuid) {
  if (!uuid) return RPC_S_INVALID_ARG;
  *uuid = plat::Current<plat::UuidGenerator>().Next();
  return RPC_S_OK;
}

RPC_STATUS UuidToStringW(const UUID* uuid, RPC_WSTR* text) { return HandOut(uuid, text); }

RPC_STATUS UuidToStringA(const UUID* uuid, RPC_CSTR* text) { return HandOut(uuid, text); }

RPC_STATUS RpcStringFreeW(RPC_WSTR* text) { return Free(text); }

RPC_STATUS RpcStringFreeA(RPC_CSTR* text) { return Free(text); }
