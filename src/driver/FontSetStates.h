#pragma once

#include <cstdint>

namespace driver {

// The states of the printer's ten font sets on storage (0-1 ROM add-ons, 2-3 disks, 4-5
// flash, 6-9 DIMMs), kept together in the printer-data DWORD "DisabledMSDs": two bits per
// set, set n in bits 2n (state 1) and 2n+1 (state 2). State bit 1 marks a set as disabled.
class FontSetStates {
 public:
  static constexpr int kSetCount = 10;
  static constexpr int kFirstDimmSet = 6;
  static constexpr uint32_t kDisabledBit = 2;

  // The set's state, 0 to 3; 0 for a set number out of range.
  [[nodiscard]] static uint32_t StateOf(uint32_t states, int set);
  // The value with the set's state replaced (state taken modulo 4), the others kept; the
  // value unchanged for a set number out of range.
  [[nodiscard]] static uint32_t WithState(uint32_t states, int set, uint32_t state);
  // After a driver upgrade: every DIMM set that is not disabled gets state 1.
  [[nodiscard]] static uint32_t EnableDimmSetsAfterUpgrade(uint32_t states);
};

}  // namespace driver
