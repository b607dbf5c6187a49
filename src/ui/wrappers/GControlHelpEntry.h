#pragma once

#include <cstdint>

// One pair of a control help map: a control of a wrapper's group and its help topic. A
// map is an array of pairs ended by a pair whose control id is 0; entry 0 is the group's
// primary control. A help id of 0 or -1 means the control has no topic. The same pairs,
// concatenated, are the table handed to the help viewer.
struct GControlHelpEntry {
  int32_t controlId;
  int32_t helpId;
};
static_assert(sizeof(GControlHelpEntry) == 8);
