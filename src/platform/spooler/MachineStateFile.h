#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/spooler/MachineImage.h"

namespace plat {

// The file that keeps a simulated machine between runs of a host program.
//
// Layout (version 1). Numbers are 32-bit little-endian; a text is its length in UTF-16
// units and the units; a block is a 32-bit length and bytes.
//
//   file    := "PMST" version(=1) bodyLength crc32(body) body
//   body    := registry(block) spooler(block) fileCount entry*
//   entry   := kind(0 directory, 1 file) path(text) content(block, empty for a directory)
//
// The registry block is a RegistryFile, the spooler block a SpoolerFile. The checksum is
// the CRC-32 of the body (the polynomial of zip and PNG), so that any damaged byte is
// found before anything is read. Decode accepts only a complete file whose every part is
// valid; anything else is refused with the reason.
class MachineStateFile {
 public:
  static std::vector<uint8_t> Encode(const MachineImage& image);
  [[nodiscard]] static std::optional<MachineImage> Decode(std::span<const uint8_t> bytes, std::string& why);

  // The CRC-32 of the bytes.
  static uint32_t Checksum(std::span<const uint8_t> bytes);
  static constexpr size_t kHeaderSize = 16;
};

}  // namespace plat
