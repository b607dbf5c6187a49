#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/registry/RegistryApi.h"

// Reads a registry value as a caller with a fixed buffer of `byteLimit` bytes would, but
// safely: a value that does not fit is refused, never cut or read past, and the text ends
// at its first null or at the end of the stored bytes, whichever comes first.
class GRegistryText {
 public:
  static constexpr DWORD kAnyType = 0xFFFFFFFFu;

  // The text of a value of `type` (kAnyType: any type); nullopt when the value is
  // missing, of another type, or larger than `byteLimit`.
  static std::optional<std::u16string> Read(HKEY key, const char16_t* valueName, uint32_t byteLimit,
                                            DWORD type = REG_SZ);
  // The text of a REG_SZ value of any size above 0; nullopt otherwise.
  static std::optional<std::u16string> ReadWhole(HKEY key, const char16_t* valueName);

 private:
  static std::u16string TextOf(const std::vector<BYTE>& bytes, DWORD size);
};
