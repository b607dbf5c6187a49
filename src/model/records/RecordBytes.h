#pragma once
// Little-endian 2-byte numbers inside the byte images of stored records (class words,
// class ids), whatever the host's byte order; the 4-byte ones are oldisk's.

#include <cstdint>

namespace records {

inline uint16_t LoadUint16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

inline void StoreUint16(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace records
