/*
 * Combines byte runs in place and finds the first set or clear bit of a run. Both searches share
 * one loop, which inverts the bytes when looking for a clear bit.
 */
#include "ol/collections/OLBitOperations.h"

#include <bit>

namespace {

template <class Combine>
void CombineBytes(uint8_t* destination, const uint8_t* source, uint32_t length, Combine combine) {
  for (uint32_t i = 0; i < length; ++i) {
    destination[i] = static_cast<uint8_t>(combine(destination[i], source[i]));
  }
}

// The lowest bit of the run that is set once every byte is XOR-ed with `flip`.
int64_t FirstBitAfterFlip(const uint8_t* bytes, uint32_t bitCount, uint8_t flip) {
  // Widened to 64 bits because adding 7 to a count near the 32-bit limit would wrap.
  uint32_t byteCount = static_cast<uint32_t>((uint64_t{bitCount} + 7) / 8);
  for (uint32_t i = 0; i < byteCount; ++i) {
    unsigned value = static_cast<uint8_t>(bytes[i] ^ flip);
    bool partial = i == byteCount - 1 && bitCount % 8 != 0;
    // Drops bits beyond the count. Looking for a clear bit in FF 0F with 12 bits, the last byte
    // flips to F0, the mask 0F leaves 0, and the answer is -1.
    if (partial) value &= (1u << (bitCount % 8)) - 1;
    if (value != 0) return int64_t{8} * i + std::countr_zero(value);
  }
  return -1;
}

}  // namespace

void OLBytesOr(uint8_t* destination, const uint8_t* source, uint32_t length) {
  CombineBytes(destination, source, length, [](uint8_t a, uint8_t b) { return a | b; });
}

void OLBytesXor(uint8_t* destination, const uint8_t* source, uint32_t length) {
  CombineBytes(destination, source, length, [](uint8_t a, uint8_t b) { return a ^ b; });
}

void OLBytesAnd(uint8_t* destination, const uint8_t* source, uint32_t length) {
  CombineBytes(destination, source, length, [](uint8_t a, uint8_t b) { return a & b; });
}

int64_t OLFirstSetBit(const uint8_t* bytes, uint32_t bitCount) {
  return FirstBitAfterFlip(bytes, bitCount, 0x00);
}

int64_t OLFirstClearBit(const uint8_t* bytes, uint32_t bitCount) {
  return FirstBitAfterFlip(bytes, bitCount, 0xFF);
}

// Row 0 is all zero; row 2 is FF FF 00 00.
void OLTriangleMasks(uint8_t table[16]) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) table[row * 4 + column] = column < row ? 0xFF : 0;
  }
}
