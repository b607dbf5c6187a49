#include "platform/spooler/DevModeBytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace plat {

namespace {

// The width of the field at a byte offset of the public part: text and 16-bit settings,
// then 32-bit ones, in two runs each.
size_t FieldWidthAt(size_t offset) {
  if (offset < offsetof(DEVMODEW, dmFields)) return 2;
  if (offset < offsetof(DEVMODEW, dmOrientation)) return 4;
  if (offset < offsetof(DEVMODEW, dmBitsPerPel)) return 2;
  return 4;
}

bool EndsOnFieldBoundary(size_t publicSize) {
  size_t offset = 0;
  while (offset < publicSize) offset += FieldWidthAt(offset);
  return offset == publicSize;
}

bool IsPublicSizeAllowed(size_t publicSize) {
  return publicSize >= DevModeBytes::kMinimumPublicSize && publicSize <= sizeof(DEVMODEW) &&
         EndsOnFieldBoundary(publicSize);
}

WORD ReadLittleEndianWord(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<WORD>(bytes[offset] | (bytes[offset + 1] << 8));
}

WORD ReadHostWord(std::span<const BYTE> bytes, size_t offset) {
  WORD value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

bool HasConsistentSizes(size_t length, WORD publicSize, WORD extra) {
  return IsPublicSizeAllowed(publicSize) && length == size_t{publicSize} + extra;
}

// Reverses each field of the public part on a big-endian host; a little-endian host keeps
// the bytes as they are. The conversion is its own inverse.
std::vector<uint8_t> SwapPublicFields(std::span<const uint8_t> record, size_t publicSize) {
  std::vector<uint8_t> out(record.begin(), record.end());
  if constexpr (std::endian::native == std::endian::big) {
    for (size_t offset = 0; offset < publicSize;) {
      const size_t width = FieldWidthAt(offset);
      std::reverse(out.begin() + offset, out.begin() + offset + width);
      offset += width;
    }
  }
  return out;
}

}  // namespace

std::optional<std::vector<BYTE>> DevModeBytes::Copy(const DEVMODEW& devMode) {
  if (!IsPublicSizeAllowed(devMode.dmSize)) return std::nullopt;
  const auto* first = reinterpret_cast<const BYTE*>(&devMode);
  return std::vector<BYTE>(first, first + devMode.dmSize + devMode.dmDriverExtra);
}

std::vector<uint8_t> DevModeBytes::ToLittleEndian(std::span<const BYTE> record) {
  return SwapPublicFields(record, ReadHostWord(record, offsetof(DEVMODEW, dmSize)));
}

std::optional<std::vector<BYTE>> DevModeBytes::FromLittleEndian(std::span<const uint8_t> bytes) {
  if (bytes.size() < kMinimumPublicSize) return std::nullopt;
  const WORD publicSize = ReadLittleEndianWord(bytes, offsetof(DEVMODEW, dmSize));
  const WORD extra = ReadLittleEndianWord(bytes, offsetof(DEVMODEW, dmDriverExtra));
  if (!HasConsistentSizes(bytes.size(), publicSize, extra)) return std::nullopt;
  return SwapPublicFields(bytes, publicSize);
}

}  // namespace plat
