/*
 * Reduces a colour to one gray byte by one of three interchangeable routines and remembers which
 * one is selected. The weighted and table routines read data private to the calling thread, so
 * SetGrayWeights or LoadGrayTables must run on the thread that renders. The selected routine, by
 * contrast, is a single value shared by the whole process.
 */
#include "model/colour/GrayConversion.h"

#include <algorithm>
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

// The order is that of the 256-byte tables in the loaded block: the chroma table starts at byte
// 1024.
enum GrayTable : uint32_t { kRedTable, kGreenTable, kBlueTable, kLevelTable, kChromaTable };

// The gray data of the job that renders on this thread: a job sets its printer's weights
// or tables when it starts and renders on the thread that started it, so jobs printing at
// the same time on other threads each keep their own.
struct ThreadGrayData {
  uint32_t shift = kInitialShift;
  std::array<uint32_t, 3> weights{kFixedRed, kFixedGreen, kFixedBlue};
  std::array<uint8_t, kGrayTableBytes> tables{};
};

ThreadGrayData& GrayData() {
  thread_local ThreadGrayData data;
  return data;
}

uint32_t TableAt(const ThreadGrayData& data, GrayTable table, uint32_t index) {
  return data.tables[table * kTableSize + index];
}

std::atomic<GrayConversion>& Selected() {
  static std::atomic<GrayConversion> selected{&GrayFromRGBFixed};
  return selected;
}

}  // namespace

uint8_t GrayFromRGBFixed(uint8_t red, uint8_t green, uint8_t blue) {
  // The weights add up to 255, and the added 255 lets white reach (65025 + 255) >> 8 = 255; pure
  // red gives 76.
  return static_cast<uint8_t>((kFixedRed * red + kFixedGreen * green + kFixedBlue * blue + 255) >> 8);
}

uint8_t GrayFromRGBWeighted(uint8_t red, uint8_t green, uint8_t blue) {
  const ThreadGrayData& data = GrayData();
  // Shifting a 32-bit value by 32 or more is undefined in C++, and the shift byte can be as high
  // as 255.
  if (data.shift >= kShiftLimit) return 0;
  const uint32_t sum = data.weights[0] * uint32_t{red} + data.weights[1] * uint32_t{green} +
                       data.weights[2] * uint32_t{blue};
  return static_cast<uint8_t>(sum >> data.shift);
}

uint8_t GrayFromRGBTables(uint8_t red, uint8_t green, uint8_t blue) {
  const ThreadGrayData& data = GrayData();
  const uint32_t level =
      (TableAt(data, kRedTable, red) + TableAt(data, kGreenTable, green) + TableAt(data, kBlueTable, blue)) % 256;
  // Half the sum of the pairwise differences is max - min: for 200, 120, 40 it is (80 + 80 + 160)
  // / 2 = 160.
  const uint32_t chroma = static_cast<uint32_t>(std::abs(red - green) + std::abs(green - blue) + std::abs(blue - red)) / 2;
  const uint32_t blend = TableAt(data, kChromaTable, chroma);
  // Blend 0 returns the level itself and blend 255 its remapped value, both exactly.
  return static_cast<uint8_t>((TableAt(data, kLevelTable, level) * blend + (255 - blend) * level + 255) >> 8);
}

bool SetGrayWeights(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < kGrayWeightBytes) return false;
  ThreadGrayData& data = GrayData();
  data.shift = bytes[0];
  data.weights = {bytes[1], bytes[2], bytes[3]};
  return true;
}

bool LoadGrayTables(const uint8_t* block, size_t size) {
  if (block == nullptr || size < kGrayTableBytes) return false;
  std::copy_n(block, kGrayTableBytes, GrayData().tables.begin());
  return true;
}

namespace model {

GrayConversion SelectedGrayConversion() { return Selected().load(std::memory_order_acquire); }

void SelectGrayConversion(GrayConversion routine) {
  // Null selects the fixed routine again, so the loaded pointer can be called without a test.
  Selected().store(routine == nullptr ? &GrayFromRGBFixed : routine, std::memory_order_release);
}

}  // namespace model
