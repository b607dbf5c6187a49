#pragma once

#include <vector>

#include "Report.h"
#include "platform/Windows.h"

// What a property sheet changed in a DEVMODE: each public field whose value differs,
// from the value before to the one after, and how many bytes of the driver's private
// part differ.
class DevModeChanges {
 public:
  // Both are whole DEVMODEs (public part, then dmDriverExtra private bytes).
  static Report::Value Between(const std::vector<BYTE>& before, const std::vector<BYTE>& after);
};
