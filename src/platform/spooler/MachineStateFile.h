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
// Layout (version 2). Numbers are 32-bit little-endian unless named u64; a text is its
// length in UTF-16 units and the units; a block is a 32-bit length and bytes.
//
//   file    := "PMST" version(=2) bodyLength crc32(body) body
//   body    := registry(block) spooler(block) fileCount entry*
//   entry   := kind(0 directory, 1 file) path(text) content(block, empty for a directory)
//            | kind(2 stored file) path(text) size(u64) crc32 adler32
//
// A stored file's bytes are kept beside the state file (see KeptFileStore), so that a
// driver module of many megabytes is not copied into the state on every save. Version 1
// is the same without stored files and is still read.
//
// The registry block is a RegistryFile, the spooler block a SpoolerFile. The checksum is
// the CRC-32 of the body (the polynomial of zip and PNG), so that any damaged byte is
// found before anything is read. Decode accepts only a complete file whose every part is
// valid; anything else is refused with the reason.
class MachineStateFile {
 public:
  static std::vector<uint8_t> Encode(const MachineImage& image);
  [[nodiscard]] static std::optional<MachineImage> Decode(std::span<const uint8_t> bytes, std::string& why);

  // Whether a file of `size` bytes whose first bytes (all of them, up to kHeaderSize) are
  // `first` can be a state written whole or cut short: what a save killed before its rename
  // leaves. An empty file can (the save wrote nothing yet).
  [[nodiscard]] static bool MayBeAStateCutShort(std::span<const uint8_t> first, uint64_t size);

  // The CRC-32 of the bytes.
  static uint32_t Checksum(std::span<const uint8_t> bytes);
  static constexpr size_t kHeaderSize = 16;
  // The most bytes a state file holds, so that a huge or endless file is refused by its size
  // before it is read. Files of a megabyte and more are kept beside it (KeptFileStore), so a
  // machine's state is well under a megabyte; a machine that would need more is not saved,
  // and the state it replaces stays.
  static constexpr uint64_t kMostBytes = uint64_t{256} << 20;
};

}  // namespace plat
