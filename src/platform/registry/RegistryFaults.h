#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/system/FaultPlans.h"

namespace plat {

// The registry calls, for fault injection.
enum class RegistryCall : uint8_t {
  OpenKey,
  CreateKey,
  QueryValue,
  SetValue,
  DeleteValue,
  DeleteKey,
};
inline constexpr size_t kRegistryCallCount = static_cast<size_t>(RegistryCall::DeleteKey) + 1;

// Faults that tests inject into the registry functions (RegOpenKeyExW, RegCreateKeyExW,
// RegQueryValueExW, RegSetValueExW, RegDeleteValueW, RegDeleteKeyW): the call answers the
// chosen error and changes nothing, as a full or locked-down registry would (see
// FaultPlans). The in-memory registry's own methods, which the spooler and tests use,
// are not affected.
class RegistryFaults : public FaultPlans<RegistryCall, kRegistryCallCount> {};

}  // namespace plat
