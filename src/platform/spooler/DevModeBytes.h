#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/spooler/DevMode.h"

namespace plat {

// A device mode as the spooler keeps it: the caller's dmSize public bytes and
// dmDriverExtra private bytes, copied whole. In memory the bytes are the host's; in a
// kept-machine file the public fields are little-endian and the private bytes as they are.
class DevModeBytes {
 public:
  // The shortest public part accepted: everything up to and including dmFields.
  static constexpr size_t kMinimumPublicSize = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);

  // The whole record (public and private part) of a caller's device mode, or nullopt when
  // its sizes are impossible: a public part shorter than the fields every device mode
  // has, longer than this system's record, or ending inside a field.
  static std::optional<std::vector<BYTE>> Copy(const DEVMODEW& devMode);

  static std::vector<uint8_t> ToLittleEndian(std::span<const BYTE> record);
  // The host form of the little-endian bytes; nullopt unless they are well formed.
  static std::optional<std::vector<BYTE>> FromLittleEndian(std::span<const uint8_t> bytes);
};

}  // namespace plat
