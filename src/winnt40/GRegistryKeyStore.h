/*
 * Lets code written against GValueStore work on a plain registry key; the caller keeps the handle
 * open while the store is in use and closes it.
 */
#pragma once

#include "winnt40/GValueStore.h"

// The values of one open registry key (not owned).
class GRegistryKeyStore : public GValueStore {
 public:
  explicit GRegistryKeyStore(HKEY key) : key_(key) {}

  std::optional<std::vector<BYTE>> ReadBytes(const OLWString& name, DWORD type, uint32_t limit) override;
  bool WriteBytes(const OLWString& name, DWORD type, std::span<const BYTE> bytes) override;
  bool DeleteValue(const OLWString& name) override;
  bool HoldsValue(const OLWString& name) override;

 private:
  HKEY key_;
};
