#pragma once
// Fixed bytes of the endian-tagged stream header, shared by its writer and reader.

#include <cstdint>

namespace ol::endian_header {

inline constexpr uint8_t kSignature0 = 0x65;  // 'e'
inline constexpr uint8_t kSignature1 = 0x73;  // 's'
inline constexpr uint8_t kVersion = 0x01;
// A stored integer may be at most this many bytes wider than the type it is read into.
inline constexpr int kMaxExtraWidth = 16;

}  // namespace ol::endian_header
