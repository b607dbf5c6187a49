#pragma once

#include <cstdint>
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

  // The content of a host file, read in blocks; nullopt when it cannot be read whole.
  [[nodiscard]] static std::optional<StoredContent> OfHostFile(const std::filesystem::path& file);
  // True when both describe the same bytes, wherever they are held.
  bool SameBytesAs(const StoredContent& other) const {
    return size == other.size && crc32 == other.crc32 && adler32 == other.adler32;
  }
};

}  // namespace plat
