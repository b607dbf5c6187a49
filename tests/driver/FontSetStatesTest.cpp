#include "driver/FontSetStates.h"

#include <gtest/gtest.h>

namespace driver {
namespace {

TEST(FontSetStates, EachSetHasTwoBits) {
  struct Case {
    uint32_t states;
    int set;
    uint32_t state;
    uint32_t expected;
  };
  const Case cases[] = {
      {0x0000000F, 3, 2, 0x0000008F},  // set 3 in bits 6 and 7; sets 0 and 1 kept
      {0x000000FF, 0, 0, 0x000000FC},
      {0x00000000, 9, 3, 0x000C0000},  // the last set in bits 18 and 19
      {0x00000000, 6, 7, 0x00003000},  // a state is two bits: 7 stores 3
      {0x00000005, 10, 3, 0x00000005},  // no such set: unchanged
      {0x00000005, -1, 3, 0x00000005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    const uint32_t stored = FontSetStates::WithState(c.states, c.set, c.state);
    EXPECT_EQ(stored, c.expected);
    if (c.set >= 0 && c.set < FontSetStates::kSetCount) {
      EXPECT_EQ(FontSetStates::StateOf(stored, c.set), c.state & 3);
    }
  }
  EXPECT_EQ(FontSetStates::StateOf(0xFFFFFFFF, 10), 0u);
}

// The upgrade reads the same two-bit states it and every other writer stores: a DIMM set
// whose state has the disabled bit (2 or 3) keeps it, every other DIMM set gets state 1;
// sets 0-5 are never touched. Read one bit per set, 0x40 would have been set 6's flag; here
// it is set 3's state 1.
TEST(FontSetStates, UpgradeEnablesTheDimmSetsThatAreNotDisabled) {
  struct Case {
    uint32_t before;
    uint32_t after;
  };
  const Case cases[] = {
      {0x00000000, 0x00055000},  // sets 6-9 all get state 1
      {0x00000040, 0x00055040},  // set 3 in state 1 stays; the DIMM sets are enabled
      {0x00002000, 0x00056000},  // set 6 disabled (state 2) stays so; 7-9 enabled
      {0x000F3000, 0x000F7000},  // sets 6, 8 and 9 in state 3 (disabled); set 7 enabled
      {0x00055FFF, 0x00055FFF},  // already enabled; sets 0-5 untouched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    EXPECT_EQ(FontSetStates::EnableDimmSetsAfterUpgrade(c.before), c.after);
  }
}

}  // namespace
}  // namespace driver
