#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fontdimms {

// A cartridge metrics file (PCM) taken apart: a 16-byte header (end offset at 4, the
// cartridge name's offset at 8, the first embedded PFM's offset at 12) and the PFM files
// embedded one after another up to the end offset, each as long as the low half of its
// dfSize.
struct PcmCartridge {
  std::string name;
  // The embedded PFM files, views into the cartridge's bytes, in file order.
  std::vector<std::span<const uint8_t>> pfms;
  // The walk stopped at an embedded file that does not fit in the cartridge.
  bool damaged = false;
};

class PcmCartridgeReader {
 public:
  static constexpr size_t kMaxFileBytes = 64535;
  static constexpr size_t kHeaderBytes = 16;
  static constexpr size_t kMaxNameBytes = 512;

  // The cartridge's name and embedded files; a file that is too short, too long or whose
  // header points outside it gives no files and `damaged`.
  [[nodiscard]] static PcmCartridge Read(std::span<const uint8_t> file);
};

}  // namespace fontdimms
