#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/bytes/ByteStage.h"

namespace raster {

// Each unit (a row of a fixed length) is sent as its differences from the row before it,
// the seed row (zeros at first): commands of 1 to 8 replacement bytes, each with the
// offset of its first byte from the end of the previous command. A command byte holds
// the count less one in its top three bits and the offset in its low five; offset 31 is
// followed by extension bytes (255 each, ended by one below 255). Unchanged bytes at the
// end of a row cost nothing. With the length prefix every encoded row starts with its
// length as a little-endian 16-bit number.
class DeltaRowEncoder final : public plat::ByteStage {
 public:
  DeltaRowEncoder(uint32_t rowBytes, bool lengthPrefix, plat::ByteStage* next);

  // More bytes than a row holds fail the unit.
  [[nodiscard]] bool Write(std::span<const uint8_t> bytes) override;
  // Sends the row's commands; fails when a prefixed row is longer than 65535 bytes.
  [[nodiscard]] bool Finish() override;

  std::span<uint8_t> SeedRow() { return seed_; }
  void ResetSeedRow();
  // The most bytes a row can encode to.
  static uint64_t WorstCase(uint64_t rowBytes, bool lengthPrefix) {
    return rowBytes + (rowBytes + 7) / 8 + (lengthPrefix ? 2 : 0);
  }

 private:
  void EmitRun();

  std::vector<uint8_t> seed_;
  bool lengthPrefix_;
  std::vector<uint8_t> out_;
  size_t position_ = 0;
  uint64_t offset_ = 0;
  uint8_t run_[8] = {};
  uint32_t runLength_ = 0;
  bool failed_ = false;
};

}  // namespace raster
