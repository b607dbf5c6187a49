#include "ol/disk/OLFileSeal.h"

#include <zlib.h>

OLFileSeal OLFileSeal::Empty() { return OLFileSeal{0, static_cast<uint32_t>(crc32_z(0, nullptr, 0))}; }

void OLFileSeal::Add(std::span<const uint8_t> bytes) {
  checksum = static_cast<uint32_t>(crc32_z(checksum, bytes.data(), bytes.size()));
  size += static_cast<int64_t>(bytes.size());
}
