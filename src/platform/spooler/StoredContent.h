#pragma once

#include <cstdint>
#include <limits>
#include <filesystem>
#include <optional>
#include <span>

namespace plat {

// A large file's content, known by its size and two checksums (CRC-32 and Adler-32) and
// kept apart from a machine's state; `source` is the host file that holds it now.
struct StoredContent {
  uint64_t size = 0;
  uint32_t crc32 = 0;
  uint32_t adler32 = 0;
  std::filesystem::path source;

  bool operator==(const StoredContent&) const = default;

  // The content of no bytes, to which Add adds a file's bytes piece by piece.
  static StoredContent Empty();
  void Add(std::span<const uint8_t> piece);

  // The content of a host file, read in blocks; nullopt when it cannot be read whole, or
  // is no regular file (links followed): a FIFO is never waited on, a device never read.
  // Nothing past `most` bytes is read: a file that holds more is refused.
  [[nodiscard]] static std::optional<StoredContent> OfHostFile(const std::filesystem::path& file,
                                                               uint64_t most = std::numeric_limits<uint64_t>::max());
  // The content of the host file `from` as it copies it whole into `to` (made anew or emptied
  // first), each byte read once: what was copied, or nullopt with the copy's errno value in
  // `error` (a file it could not open or read whole, a write that failed).
  [[nodiscard]] static std::optional<StoredContent> CopyOfHostFile(const std::filesystem::path& from,
                                                                   const std::filesystem::path& to, int& error);
  // True when both describe the same bytes, wherever they are held.
  bool SameBytesAs(const StoredContent& other) const {
    return size == other.size && crc32 == other.crc32 && adler32 == other.adler32;
  }
};

}  // namespace plat
