#pragma once

#include <cstdint>
#include <span>

// What a file held when its writer closed it: its size and a CRC-32 of its bytes. A
// file opened again under a seal is checked first, so that bytes another program wrote
// into it meanwhile (or a disk that cut it) are found before anything is read from it.
// A seal lives in memory only, for as long as the file's users keep it.
struct OLFileSeal {
  int64_t size = -1;
  uint32_t checksum = 0;

  bool IsSet() const { return size >= 0; }
  bool operator==(const OLFileSeal&) const = default;

  // The seal of no bytes, to which Add appends the file's bytes in order.
  static OLFileSeal Empty();
  void Add(std::span<const uint8_t> bytes);
};
