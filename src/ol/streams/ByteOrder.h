#pragma once
// Byte orders of the persisted stream formats and the conversions of single values
// between memory and their stored bytes. Values are placed byte by byte in the stated
// order (one copy where that is the host's own), so the stored form never depends on
// the host's byte order.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The order is a constant here: in the host's own order the bytes are the value's bytes
// and move as one copy; in the other they are placed one by one.
template <class T, ByteOrder kOrder>
void EncodeBits(StorageOf<T> bits, uint8_t* out) {
  if constexpr (kOrder == HostByteOrder()) {
    std::memcpy(out, &bits, sizeof bits);
  } else {
    for (size_t i = 0; i < sizeof(T); ++i) {
      size_t at = kOrder == ByteOrder::kLittle ? i : sizeof(T) - 1 - i;
      out[at] = static_cast<uint8_t>(bits >> (8 * i));
    }
  }
}

template <class T, ByteOrder kOrder>
StorageOf<T> DecodeBits(const uint8_t* in) {
  StorageOf<T> bits = 0;
  if constexpr (kOrder == HostByteOrder()) {
    std::memcpy(&bits, in, sizeof bits);
  } else {
    for (size_t i = 0; i < sizeof(T); ++i) {
      size_t at = kOrder == ByteOrder::kLittle ? i : sizeof(T) - 1 - i;
      bits |= static_cast<StorageOf<T>>(static_cast<StorageOf<T>>(in[at]) << (8 * i));
    }
  }
  return bits;
}

template <class T>
void EncodeValue(T value, uint8_t* out, ByteOrder order) {
  static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8);
  auto bits = std::bit_cast<StorageOf<T>>(value);
  if (order == ByteOrder::kLittle) {
    EncodeBits<T, ByteOrder::kLittle>(bits, out);
  } else {
    EncodeBits<T, ByteOrder::kBig>(bits, out);
  }
}

template <class T>
T DecodeValue(const uint8_t* in, ByteOrder order) {
  static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8);
  return std::bit_cast<T>(order == ByteOrder::kLittle ? DecodeBits<T, ByteOrder::kLittle>(in)
                                                      : DecodeBits<T, ByteOrder::kBig>(in));
}

}  // namespace ol
