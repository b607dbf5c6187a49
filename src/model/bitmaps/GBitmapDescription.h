#pragma once

#include <array>
#include <cstdint>

#include "model/values/GRect.h"

class GPaletteTable;

// What a bitmap's pixel store is built from. The store takes the palette (which must
// come from new); it frees the pixel data (which must come from new[]) only when
// ownsData is 1, else the data stays the caller's and must outlive the store.
struct GBitmapDescription {
  int32_t ownsData = 0;
  uint8_t* data = nullptr;
  uint32_t dataSize = 0;
  // Padded rows are a multiple of this many bytes; 0 counts as 1.
  uint8_t rowAlignment = 1;
  GRect rectangle;
  // Bits per sample: 1, 4, 8, 16, 24 or 32.
  uint8_t bits = 0;
  // 1, or 3 for planar colour (1 and 8 bits).
  uint8_t planes = 1;
  // 0: components in the default order (blue, green, red for 24 bits); 1: reversed.
  int32_t componentOrder = 0;
  // 0 raw; 1 4-bit and 2 8-bit run-length (expanded when the store is built); any
  // other value: the data stays compressed in the store.
  int32_t compressionKind = 0;
  GPaletteTable* palette = nullptr;
  int32_t bottomUp = 0;
  int32_t mirrored = 0;
  // For 16 and 32 bits: 1 when channelMasks apply, 0 for the default masks.
  int32_t masksGiven = 0;
  std::array<uint32_t, 3> channelMasks{};
  // Kept, stored and compared; rows are addressed as in the plain layout.
  uint16_t bandSize = 0;
  int16_t rowsPerBand = 0;
  uint32_t bandWord = 0;
};
