#include "model/colour/GrayConversion.h"

#include <array>
#include <atomic>
#include <cstdlib>

namespace {

constexpr uint32_t kInitialShift = 8;
constexpr uint32_t kFixedRed = 76;
constexpr uint32_t kFixedGreen = 151;
constexpr uint32_t kFixedBlue = 28;
constexpr uint32_t kTableSize = 256;
constexpr uint32_t kShiftLimit = 32;

enum GrayTable : uint32_t { kRedTable, kGreenTable, kBlueTable, kLevelTable, kChromaTable };

// Shift and the three weights packed in one word (shift in the low byte), so that a
// reader always sees one consistent set.
uint32_t PackWeights(uint32_t shift, uint32_t red, uint32_t green, uint32_t blue) {
  return shift | red << 8 | green << 16 | blue << 24;
}

uint8_t ByteOf(uint32_t word, int index) { return static_cast<uint8_t>(word >> (8 * index)); }

std::atomic<uint32_t>& Weights() {
  static std::atomic<uint32_t> weights{PackWeights(kInitialShift, kFixedRed, kFixedGreen, kFixedBlue)};
  return weights;
}

std::array<std::atomic<uint8_t>, kGrayTableBytes>& Tables() {
  static std::array<std::atomic<uint8_t>, kGrayTableBytes> tables{};
  return tables;
}

uint32_t TableAt(GrayTable table, uint32_t index) {
  return Tables()[table * kTableSize + index].load(std::memory_order_relaxed);
}

std::atomic<GrayConversion>& Selected() {
  static std::atomic<GrayConversion> selected{&GrayFromRGBFixed};
  return selected;
}

}  // namespace

uint8_t GrayFromRGBFixed(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint8_t>((kFixedRed * red + kFixedGreen * green + kFixedBlue * blue + 255) >> 8);
}

uint8_t GrayFromRGBWeighted(uint8_t red, uint8_t green, uint8_t blue) {
  const uint32_t weights = Weights().load(std::memory_order_relaxed);
  const uint32_t shift = ByteOf(weights, 0);
  if (shift >= kShiftLimit) return 0;
  const uint32_t sum = ByteOf(weights, 1) * uint32_t{red} + ByteOf(weights, 2) * uint32_t{green} +
                       ByteOf(weights, 3) * uint32_t{blue};
  return static_cast<uint8_t>(sum >> shift);
}

uint8_t GrayFromRGBTables(uint8_t red, uint8_t green, uint8_t blue) {
  const uint32_t level = (TableAt(kRedTable, red) + TableAt(kGreenTable, green) + TableAt(kBlueTable, blue)) % 256;
  const uint32_t chroma = static_cast<uint32_t>(std::abs(red - green) + std::abs(green - blue) + std::abs(blue - red)) / 2;
  const uint32_t blend = TableAt(kChromaTable, chroma);
  return static_cast<uint8_t>((TableAt(kLevelTable, level) * blend + (255 - blend) * level + 255) >> 8);
}

bool SetGrayWeights(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < kGrayWeightBytes) return false;
  Weights().store(PackWeights(bytes[0], bytes[1], bytes[2], bytes[3]), std::memory_order_relaxed);
  return true;
}

bool LoadGrayTables(const uint8_t* block, size_t size) {
  if (block == nullptr || size < kGrayTableBytes) return false;
  for (size_t i = 0; i < kGrayTableBytes; ++i) Tables()[i].store(block[i], std::memory_order_relaxed);
  return true;
}

namespace model {

GrayConversion SelectedGrayConversion() { return Selected().load(std::memory_order_acquire); }

void SelectGrayConversion(GrayConversion routine) {
  Selected().store(routine == nullptr ? &GrayFromRGBFixed : routine, std::memory_order_release);
}

}  // namespace model
