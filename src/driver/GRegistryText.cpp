/*
 * Turns registry values into UTF-16 text. ReadWhole measures a value and passes its size to Read
 * as the limit; Read fetches the bytes and TextOf decodes them.
 */
#include "driver/GRegistryText.h"

#include <vector>

#include "platform/system/LastError.h"

std::optional<std::u16string> GRegistryText::Read(HKEY key, const char16_t* valueName, uint32_t byteLimit,
                                                  DWORD type) {
  std::vector<BYTE> bytes(byteLimit);
  DWORD storedType = 0;
  // Goes in as the buffer's capacity and comes back as the number of bytes stored; a larger value
  // makes the query fail.
  DWORD size = byteLimit;
  if (RegQueryValueExW(key, valueName, nullptr, &storedType, bytes.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (type != kAnyType && storedType != type) return std::nullopt;
  return TextOf(bytes, size);
}

std::optional<std::u16string> GRegistryText::ReadWhole(HKEY key, const char16_t* valueName) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_SZ || size == 0) return std::nullopt;
  // A value that grows after it was measured is refused by Read, not cut.
  return Read(key, valueName, size);
}

std::u16string GRegistryText::TextOf(const std::vector<BYTE>& bytes, DWORD size) {
  std::u16string text;
  // Both bytes of a unit must be present, so an odd last byte is dropped: 5 bytes give at most two
  // units.
  for (size_t at = 0; at + 1 < size && at + 1 < bytes.size(); at += 2) {
    const char16_t unit = static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}
