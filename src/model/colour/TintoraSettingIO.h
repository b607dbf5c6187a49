#pragma once
// The stored form of the colour-control setting bytes: each byte as a signed 16-bit
// integer holding 0-255, in the order the class lists them. A restore keeps the low
// 8 bits of each value it reads.

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/core/FieldPersistence.h"

namespace model::tintora {

// Bytes of one stored setting.
inline constexpr uint32_t kSettingBytes = 2;

template <class Medium, size_t N>
void WriteSettings(Medium& medium, const std::array<uint8_t, N>& settings) {
  for (uint8_t setting : settings) WriteField(medium, static_cast<int16_t>(setting));
}

template <class Medium>
bool ReadSetting(Medium& medium, uint8_t& setting) {
  int16_t value = 0;
  const bool read = ReadField(medium, value);
  setting = static_cast<uint8_t>(value & 0xFF);
  return read;
}

// False as soon as the data ends.
template <class Medium, size_t N>
bool ReadSettings(Medium& medium, std::array<uint8_t, N>& settings) {
  for (uint8_t& setting : settings) {
    if (!ReadSetting(medium, setting)) return false;
  }
  return true;
}

}  // namespace model::tintora

namespace model::tintora {

// Where a (object type, kind) pair leads: an index into the stored form, or one of these.
inline constexpr int kRefusedSlot = -1;
inline constexpr int kUnwrittenSlot = -2;

// The answer of the GetValue of every level: 1 for an accepted pair, 0 for a refused one.
template <size_t N>
int32_t ReadSlot(const std::array<uint8_t, N>& settings, int slot, uint8_t* result) {
  if (slot == kRefusedSlot || result == nullptr) return 0;
  if (slot != kUnwrittenSlot) *result = settings[static_cast<size_t>(slot)];
  return 1;
}

template <size_t N>
int32_t WriteSlot(std::array<uint8_t, N>& settings, int slot, uint8_t value) {
  if (slot == kRefusedSlot) return 0;
  if (slot != kUnwrittenSlot) settings[static_cast<size_t>(slot)] = value;
  return 1;
}

}  // namespace model::tintora
