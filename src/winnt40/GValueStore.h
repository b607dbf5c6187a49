#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"

// A place that keeps named values, as the chunked blobs use it: a printer's printer data
// or one registry key.
class GValueStore {
 public:
  GValueStore() = default;
  GValueStore(const GValueStore&) = delete;
  GValueStore& operator=(const GValueStore&) = delete;
  virtual ~GValueStore();

  // A REG_DWORD of exactly 4 bytes, else nullopt.
  std::optional<uint32_t> ReadDword(const OLWString& name);
  bool WriteDword(const OLWString& name, uint32_t value);
  // A value of `type` of at most `limit` bytes, else nullopt.
  virtual std::optional<std::vector<BYTE>> ReadBytes(const OLWString& name, DWORD type, uint32_t limit) = 0;
  virtual bool WriteBytes(const OLWString& name, DWORD type, std::span<const BYTE> bytes) = 0;
  virtual bool DeleteValue(const OLWString& name) = 0;
  // True when a value of that name is there, whatever its type and size.
  virtual bool HoldsValue(const OLWString& name) = 0;
};
