#pragma once
// Byte-run and bit operations under the bit vector. Bit i of a byte run is bit i % 8 of
// byte i / 8, least significant first.

#include <cstdint>

void OLBytesOr(uint8_t* destination, const uint8_t* source, uint32_t length);
void OLBytesXor(uint8_t* destination, const uint8_t* source, uint32_t length);
void OLBytesAnd(uint8_t* destination, const uint8_t* source, uint32_t length);

// The lowest set (clear) bit among the first bitCount bits, or -1 when there is none.
int64_t OLFirstSetBit(const uint8_t* bytes, uint32_t bitCount);
int64_t OLFirstClearBit(const uint8_t* bytes, uint32_t bitCount);

// Fills 4 rows of 4 bytes: byte (row, column) is 0xFF when column < row, else 0.
void OLTriangleMasks(uint8_t table[16]);
