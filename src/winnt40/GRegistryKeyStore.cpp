/*
 * Maps each store operation onto one registry call on the key handle given at construction.
 * Failures come back as false or nullopt, without the error code.
 */
#include "winnt40/GRegistryKeyStore.h"

#include "platform/registry/RegistryApi.h"
#include "platform/system/LastError.h"

std::optional<std::vector<BYTE>> GRegistryKeyStore::ReadBytes(const OLWString& name, DWORD type, uint32_t limit) {
  std::vector<BYTE> bytes(limit);
  DWORD storedType = 0;
  // Goes in as the room in the buffer and comes back as the stored length, which the resize below
  // uses to cut off the unused tail.
  DWORD size = limit;
  if (RegQueryValueExW(key_, name.Data(), nullptr, &storedType, bytes.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (storedType != type || size > limit) return std::nullopt;
  bytes.resize(size);
  return bytes;
}

bool GRegistryKeyStore::WriteBytes(const OLWString& name, DWORD type, std::span<const BYTE> bytes) {
  return RegSetValueExW(key_, name.Data(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size())) ==
         ERROR_SUCCESS;
}

bool GRegistryKeyStore::DeleteValue(const OLWString& name) {
  return RegDeleteValueW(key_, name.Data()) == ERROR_SUCCESS;
}

bool GRegistryKeyStore::HoldsValue(const OLWString& name) {
  DWORD type = 0;
  DWORD size = 0;
  // With no data buffer the registry answers success and just reports the size, so a value too
  // large for some reader still counts as held.
  return RegQueryValueExW(key_, name.Data(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
}
