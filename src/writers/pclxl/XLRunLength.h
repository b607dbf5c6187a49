#pragma once

#include <cstdint>

#include "writers/pclxl/XLStream.h"

// Run-length encoding of one image row: runs of 2 to 127 equal bytes as 1 - n and the
// value, runs of 1 to 127 bytes without two equal neighbours as n - 1 and the bytes. A
// row whose length is not a multiple of 4 is padded to one with zero bytes (as a run).

// The encoded size of the row.
uint32_t XLRunLengthSize(const uint8_t* data, uint32_t length);
// Limit 0: writes the row, *size := its encoded size, returns it. Otherwise, when the
// encoded size reaches the limit, writes nothing, *size := 0 and returns the size reached,
// so that the caller can send the row another way.
uint32_t XLWriteRunLength(XLStream* s, uint32_t limit, const uint8_t* data, uint32_t length, uint32_t* size);
