/*
 * Reads and replaces two-bit fields in one 32-bit value; nothing is stored here, so callers must
 * keep the returned value.
 */
#include "driver/FontSetStates.h"

namespace driver {
namespace {

constexpr uint32_t kStateMask = 3;

bool IsValidSet(int set) { return set >= 0 && set < FontSetStates::kSetCount; }

uint32_t Shift(int set) { return static_cast<uint32_t>(set) * 2; }

}  // namespace

uint32_t FontSetStates::StateOf(uint32_t states, int set) {
  return IsValidSet(set) ? (states >> Shift(set)) & kStateMask : 0;
}

uint32_t FontSetStates::WithState(uint32_t states, int set, uint32_t state) {
  if (!IsValidSet(set)) return states;
  // Clears the field before setting it: for set 6 the shift is 12, so bits 12 and 13 (0x3000) are
  // replaced.
  return (states & ~(kStateMask << Shift(set))) | ((state & kStateMask) << Shift(set));
}

uint32_t FontSetStates::EnableDimmSetsAfterUpgrade(uint32_t states) {
  for (int set = kFirstDimmSet; set < kSetCount; ++set) {
    // States 2 and 3 both carry the disabled bit and stay; a value of 0 becomes 0x55000.
    if ((StateOf(states, set) & kDisabledBit) == 0) states = WithState(states, set, 1);
  }
  return states;
}

}  // namespace driver
