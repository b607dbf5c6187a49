#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/WinTypes.h"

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

// Faults that tests inject into the spooler calls, so that the code calling them can be
// taken down its failure paths: a call that fails with a chosen error and changes
// nothing, as a busy or broken spooler would. A world area: a fresh world injects nothing.
class SpoolerFaults {
 public:
  // After `skip` more calls succeed, the next `count` fail with `error`. A count of 0
  // clears the call's plan.
  void Fail(SpoolerCall call, DWORD error, uint32_t count = 1, uint32_t skip = 0);
  // The error the current call is to fail with, using up one fault; nullopt to go on.
  [[nodiscard]] std::optional<DWORD> Take(SpoolerCall call);

 private:
  struct Plan {
    DWORD error = 0;
    uint32_t skip = 0;
    uint32_t count = 0;
  };

  std::mutex mutex_;
  std::array<Plan, kSpoolerCallCount> plans_{};
};

}  // namespace plat
