#pragma once
// Turning red, green and blue into one gray level when a job prints in grayscale: a
// fixed weighting, a weighting configured from the printer model, and a table-driven
// form that treats saturated colours apart. The configured weights and tables belong to
// the thread that sets them: a job sets them when it starts and reads them while it
// renders, on one thread, so jobs printing at the same time on other threads each render
// with their own printer's data and no lock is needed.

#include <cstddef>
#include <cstdint>

using GrayConversion = uint8_t (*)(uint8_t red, uint8_t green, uint8_t blue);

// Bytes of the block that LoadGrayTables reads: red, green, blue, level and chroma tables.
inline constexpr size_t kGrayTableBytes = 5 * 256;
// Bytes that SetGrayWeights reads: shift, red, green and blue weights.
inline constexpr size_t kGrayWeightBytes = 4;

// (76 R + 151 G + 28 B + 255) >> 8: white 255, black 0.
uint8_t GrayFromRGBFixed(uint8_t red, uint8_t green, uint8_t blue);
// The low byte of (wR R + wG G + wB B) >> shift with the configured weights; initially
// shift 8 and weights 76, 151, 28. A shift of 32 or more gives 0.
uint8_t GrayFromRGBWeighted(uint8_t red, uint8_t green, uint8_t blue);
// Sums the three channel tables into a level and blends it with its remapped value from
// the level table by the chroma table's weight for max - min of the channels.
uint8_t GrayFromRGBTables(uint8_t red, uint8_t green, uint8_t blue);

// Sets the calling thread's shift, red, green and blue weights from the first four bytes.
// A shorter block changes nothing and answers false.
bool SetGrayWeights(const uint8_t* bytes, size_t size);
// Loads the calling thread's five 256-byte tables. A shorter block changes nothing and
// answers false.
bool LoadGrayTables(const uint8_t* block, size_t size);

namespace model {

// The routine that the current job renders gray with; GrayFromRGBFixed until a job
// selects another.
GrayConversion SelectedGrayConversion();
void SelectGrayConversion(GrayConversion routine);

}  // namespace model
