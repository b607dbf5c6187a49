#include "ol/disk/OLFileSeal.h"

#include <zlib.h>

#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace {

#if defined(__x86_64__)
// CRC-32C with the processor's own instruction, eight bytes a step.
__attribute__((target("sse4.2"))) uint32_t HardwareChecksum(uint32_t running, const uint8_t* bytes, size_t size) {
  uint64_t crc = ~running;
  for (; size >= 32; bytes += 32, size -= 32) {
    uint64_t words[4];
    std::memcpy(words, bytes, sizeof words);
    crc = _mm_crc32_u64(crc, words[0]);
    crc = _mm_crc32_u64(crc, words[1]);
    crc = _mm_crc32_u64(crc, words[2]);
    crc = _mm_crc32_u64(crc, words[3]);
  }
  auto crc32 = static_cast<uint32_t>(crc);
  for (; size > 0; ++bytes, --size) crc32 = _mm_crc32_u8(crc32, *bytes);
  return ~crc32;
}

bool HasChecksumInstruction() {
  static const bool has = __builtin_cpu_supports("sse4.2");
  return has;
}
#endif

// A seal never leaves the process, so the checksum may be the one the processor computes
// fastest: CRC-32C where it has the instruction, zlib's CRC-32 elsewhere.
uint32_t Checksum(uint32_t running, const uint8_t* bytes, size_t size) {
#if defined(__x86_64__)
  if (HasChecksumInstruction()) return HardwareChecksum(running, bytes, size);
#endif
  return static_cast<uint32_t>(crc32_z(running, bytes, size));
}

}  // namespace

OLFileSeal OLFileSeal::Empty() { return OLFileSeal{0, 0}; }

void OLFileSeal::Add(std::span<const uint8_t> bytes) {
  checksum = Checksum(checksum, bytes.data(), bytes.size());
  size += static_cast<int64_t>(bytes.size());
}
