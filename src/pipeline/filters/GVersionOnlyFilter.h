#pragma once

#include <cstdint>

#include "pipeline/GPeripheral.h"
#include "pipeline/filters/GVersionOnlyLevel.h"

// A page filter of the output chain that keeps no command state of its own (a command's
// state is neither merged into the filter nor applied to it, so the attributes' changed
// flags stay for the devices after it) and stores nothing but its version word.
template <uint16_t LevelClassId>
class GVersionOnlyFilter : public GVersionOnlyLevel<LevelClassId, GPeripheral> {
 public:
  using GVersionOnlyLevel<LevelClassId, GPeripheral>::GVersionOnlyLevel;

  void MergeCommandState(MPersistentObject*) override {}
  void ApplyChangedAttributes(const int32_t&) override {}
};
