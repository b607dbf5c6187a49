#pragma once

#include <cstdint>

#include "platform/bytes/ByteStage.h"

namespace raster {

// Passes bytes on and, when a unit ends, appends zero bytes until the unit's length is a
// multiple of the pad multiple (1 or 0: no padding).
class ZeroPadder final : public plat::ByteStage {
 public:
  ZeroPadder(uint32_t multiple, plat::ByteStage* next) : ByteStage("pad", next), multiple_(multiple) {}

  [[nodiscard]] bool Write(std::span<const uint8_t> bytes) override;
  [[nodiscard]] bool Finish() override;

  // The zero bytes that follow `length` bytes.
  static uint32_t PadFor(uint64_t length, uint32_t multiple);

 private:
  uint32_t multiple_;
  uint64_t length_ = 0;
};

}  // namespace raster
