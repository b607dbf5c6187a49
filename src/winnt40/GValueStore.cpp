/*
 * Builds 32-bit number access on the byte access that each concrete store supplies, with the low
 * byte first.
 */
#include "winnt40/GValueStore.h"

#include "platform/registry/RegistryApi.h"

GValueStore::~GValueStore() = default;

std::optional<uint32_t> GValueStore::ReadDword(const OLWString& name) {
  std::optional<std::vector<BYTE>> bytes = ReadBytes(name, REG_DWORD, sizeof(uint32_t));
  // The limit passed above only bounds the size from above, so a shorter value must be refused
  // here before four bytes are indexed.
  if (!bytes || bytes->size() != sizeof(uint32_t)) return std::nullopt;
  const std::vector<BYTE>& b = *bytes;
  // The top byte is widened to unsigned before its shift, so a value such as 0x80000000 does not
  // pass through a signed int.
  return static_cast<uint32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

bool GValueStore::WriteDword(const OLWString& name, uint32_t value) {
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                         static_cast<BYTE>(value >> 24)};
  return WriteBytes(name, REG_DWORD, bytes);
}
