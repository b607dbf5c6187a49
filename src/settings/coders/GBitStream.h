#pragma once

#include <cstdint>

class GByteInStream;
class GByteOutStream;

// Reads or writes bits most significant first: within each byte from bit 7 down, and each
// value from its highest bit down. The writer keeps the partial last byte until Close.
class GBitStream {
 public:
  explicit GBitStream(GByteInStream& input);
  explicit GBitStream(GByteOutStream& output);
  GBitStream(const GBitStream&) = delete;
  GBitStream& operator=(const GBitStream&) = delete;
  ~GBitStream();

  [[nodiscard]] bool PutBit(bool bit);
  [[nodiscard]] bool PutBits(uint32_t value, int width);
  [[nodiscard]] bool GetBit(bool& bit);
  [[nodiscard]] bool GetBits(uint32_t& value, int width) {
    if (width > pendingBits_ || width > kWidestRead) return GetBitsFromInput(value, width);
    pendingBits_ -= width;
    value = (pending_ >> pendingBits_) & ((1U << width) - 1U);
    return true;
  }
  // Puts the pending partial byte (unused low bits 0) and detaches the output; true when
  // nothing failed. A reader closes with true.
  [[nodiscard]] bool Close();

 private:
  static constexpr uint8_t kFirstBitMask = 0x80;
  // The widest value read in one go: the bits still due and one more byte fit 32 bits.
  static constexpr int kWidestRead = 24;

  // GetBits when the pending bits do not hold the value.
  [[nodiscard]] bool GetBitsFromInput(uint32_t& value, int width);

  GByteInStream* input_ = nullptr;
  GByteOutStream* output_ = nullptr;
  // Writing: the partial byte and the mask of its next bit.
  uint8_t mask_ = kFirstBitMask;
  uint8_t byte_ = 0;
  // Reading: bytes taken from the input whose low pendingBits_ bits are still unread.
  uint32_t pending_ = 0;
  int pendingBits_ = 0;
  bool good_ = true;
};
