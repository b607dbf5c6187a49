#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace plat {

// Reads one named section of an ELF file (32- or 64-bit, little-endian) from the file's
// own bytes, without loading it: the section headers, the section-name table and the
// section are each bounded by the file's size before anything is allocated.
class ElfSectionReader {
 public:
  // Fills `into` from `offset` on; false when the bytes cannot be read.
  using ReadAt = std::function<bool(uint64_t offset, std::span<uint8_t> into)>;

  enum class Status { kFound, kMissing, kNotElf, kDamaged, kUnreadable };
  struct Result {
    Status status = Status::kMissing;
    std::vector<uint8_t> bytes;
  };

  [[nodiscard]] static Result Read(const ReadAt& read, uint64_t fileSize, std::string_view sectionName);
  [[nodiscard]] static Result ReadFile(const std::filesystem::path& file, std::string_view sectionName);
};

}  // namespace plat
