#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/system/FaultPlans.h"

namespace plat {

// The spooler calls, for fault injection.
enum class SpoolerCall : uint8_t {
  OpenPrinter,
  ClosePrinter,
  GetPrinter,
  SetPrinter,
  GetPrinterData,
  SetPrinterData,
  GetPrinterDriver,
  GetPrinterDriverDirectory,
  EnumForms,
  GetForm,
  AddForm,
  SetForm,
  DeleteForm,
  AddPrinterDriver,
  AddPrinter,
  DeletePrinter,
  DeletePrinterDriver,
};
inline constexpr size_t kSpoolerCallCount = static_cast<size_t>(SpoolerCall::DeletePrinterDriver) + 1;

// Faults that tests inject into the spooler calls, as a busy or broken spooler would fail
// them (see FaultPlans).
class SpoolerFaults : public FaultPlans<SpoolerCall, kSpoolerCallCount> {};

}  // namespace plat
