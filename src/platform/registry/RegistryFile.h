#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"

namespace plat {

// Saves the registry to a host file and loads it back, so that a tool can keep the
// machine's registry between runs.
//
// File layout (version 1). Every integer is an unsigned 32-bit little-endian number; a
// name is its length in UTF-16 units followed by the units, each 16-bit little-endian.
//
//   file    := "PREG" version(=1) treeCount(0..4) tree*
//   tree    := keyNumber(0x80000000..0x80000003, each at most once) key   (root name empty)
//   key     := name flags valueCount value* subkeyCount key*
//   value   := name type dataLength data[dataLength]
//   flags   := bit 0: write-protected; the other bits are 0
//
// Subkeys are written in enumeration order (case-insensitive name order) and values in
// creation order. A loader accepts exactly this: subkey names strictly ascending in that
// order, value names unique, names valid (RegistryNames.h), keys at most
// kMaxRegistryKeyDepth deep, every length within the bytes present and no bytes after the
// last tree. Trees that the file does not hold load empty.
class RegistryFile {
 public:
  static std::vector<uint8_t> Encode(const Registry& registry);
  // Replaces every tree of the registry by the decoded ones; false, with the registry
  // unchanged, when the bytes are not a complete and well-formed registry file.
  [[nodiscard]] static bool Decode(std::span<const uint8_t> bytes, Registry& registry);

  // Writes a new file beside the target, flushed to the disk, and renames it into place,
  // so a save that fails at any point leaves the previous file as it was.
  [[nodiscard]] static bool Save(const Registry& registry, const std::string& hostPath);
  // False, with the registry unchanged, when the file cannot be read or is damaged.
  [[nodiscard]] static bool Load(Registry& registry, const std::string& hostPath);
};

}  // namespace plat
