#pragma once

#include <cstdint>
#include <limits>
#include <filesystem>
#include <optional>

namespace plat {

// A large file's content, known by its size and two checksums (CRC-32 and Adler-32) and
// kept apart from a machine's state; `source` is the host file that holds it now.
struct StoredContent {
  uint64_t size = 0;
  uint32_t crc32 = 0;
  uint32_t adler32 = 0;
  std::filesystem::path source;

  bool operator==(const StoredContent&) const = default;

  // The content of a host file, read in blocks; nullopt when it cannot be read whole, or
  // is no regular file (links followed): a FIFO is never waited on, a device never read.
  // Nothing past `most` bytes is read: a file that holds more is refused.
  [[nodiscard]] static std::optional<StoredContent> OfHostFile(const std::filesystem::path& file,
                                                               uint64_t most = std::numeric_limits<uint64_t>::max());
  // True when both describe the same bytes, wherever they are held.
  bool SameBytesAs(const StoredContent& other) const {
    return size == other.size && crc32 == other.crc32 && adler32 == other.adler32;
  }
};

}  // namespace plat
