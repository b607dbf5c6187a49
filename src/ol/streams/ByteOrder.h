#pragma once
// Byte orders of the persisted stream formats and the conversions of single values
// between memory and their stored bytes. Values are encoded byte by byte, so the
// stored form never depends on the host's own byte order.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace ol {

enum class ByteOrder : uint8_t { kLittle = 0, kBig = 1 };

constexpr ByteOrder HostByteOrder() {
  return std::endian::native == std::endian::big ? ByteOrder::kBig : ByteOrder::kLittle;
}

// The unsigned integer of the same width as T, through which T's bits are moved.
template <class T>
using StorageOf =
    std::conditional_t<sizeof(T) == 1, uint8_t,
                       std::conditional_t<sizeof(T) == 2, uint16_t,
                                          std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

template <class T>
void EncodeValue(T value, uint8_t* out, ByteOrder order) {
  static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8);
  auto bits = std::bit_cast<StorageOf<T>>(value);
  for (size_t i = 0; i < sizeof(T); ++i) {
    size_t at = order == ByteOrder::kLittle ? i : sizeof(T) - 1 - i;
    out[at] = static_cast<uint8_t>(bits >> (8 * i));
  }
}

template <class T>
T DecodeValue(const uint8_t* in, ByteOrder order) {
  static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8);
  StorageOf<T> bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) {
    size_t at = order == ByteOrder::kLittle ? i : sizeof(T) - 1 - i;
    bits |= static_cast<StorageOf<T>>(static_cast<StorageOf<T>>(in[at]) << (8 * i));
  }
  return std::bit_cast<T>(bits);
}

}  // namespace ol
