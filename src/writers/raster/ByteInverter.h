/*
 * Turns bytes into their bitwise complement on the way to the next stage; nothing is held back, so
 * Finish only passes the end of the unit on.
 */
#pragma once

#include <array>
#include <cstdint>

#include "platform/bytes/ByteStage.h"

namespace raster {

// Passes every byte on complemented.
class ByteInverter final : public plat::ByteStage {
 public:
  explicit ByteInverter(plat::ByteStage* next) : ByteStage("invert", next) {}

  [[nodiscard]] bool Write(std::span<const uint8_t> bytes) override;
  [[nodiscard]] bool Finish() override { return FinishNext(); }

 private:
  std::array<uint8_t, 4096> scratch_{};
};

}  // namespace raster
