#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/bytes/ByteStage.h"

namespace raster {

// Run-length packets, one unit (a row) at a time: a control byte n of 0 to 127 is followed
// by n + 1 literal bytes, a control byte of 0x81 to 0xFF (257 - n as a signed byte) by one
// byte repeated 257 - n times. Two equal bytes at a packet's start become a repeat; inside
// a literal run only three or more equal bytes split off; no packet holds more than 128
// bytes. Packets never span two units.
class PackBitsEncoder final : public plat::ByteStage {
 public:
  explicit PackBitsEncoder(plat::ByteStage* next);

  [[nodiscard]] bool Write(std::span<const uint8_t> bytes) override;
  // Passes on the packets of the unit, the unfinished one included, and starts afresh.
  [[nodiscard]] bool Finish() override;

  // The most bytes `length` input bytes can encode to.
  static uint64_t WorstCase(uint64_t length) { return length + length / 128 + 1; }

 private:
  enum class State : uint8_t { kStart, kOneLiteral, kLiteral, kLiteralPair, kRepeat };

  void Take(uint8_t byte);
  // Takes as many leading bytes as one step of the open packet can, and answers how many.
  size_t TakeMany(std::span<const uint8_t> bytes);
  void OpenPacket(uint8_t byte);
  // Passes on the packets already closed, keeping the open one (called once enough gathered).
  [[nodiscard]] bool PassClosedPackets();

  std::vector<uint8_t> out_;
  size_t control_ = 0;
  State state_ = State::kStart;
  uint8_t last_ = 0;
};

}  // namespace raster
