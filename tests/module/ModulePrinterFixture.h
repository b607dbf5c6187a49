#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/WinTypes.h"
#include "platform/modules/Modules.h"
#include "platform/spooler/DevMode.h"
#include "support/SpoolerFixture.h"

namespace moduletest {

using Bytes = std::vector<uint8_t>;

inline DEVMODEW& Public(Bytes& bytes) { return *reinterpret_cast<DEVMODEW*>(bytes.data()); }
inline const DEVMODEW& Public(const Bytes& bytes) { return *reinterpret_cast<const DEVMODEW*>(bytes.data()); }

// A printer of one model on the simulated machine, with Z410UI.DLL and Z410JOB.DLL loaded as
// a host loads them, and what a user and an application do with it through the modules'
// entry points. TearDown frees both modules and waits for the keep-alive worker to let the
// user-interface module go.
class ModulePrinterTest : public plat::test::SpoolerFixture {
 protected:
  static constexpr const char16_t* kPrinter = u"Z410 Office";
  static constexpr DWORD kDevModeSize = 1172;

  // The sample document printed through the print module: the job file's bytes and the
  // writer that made them, or why the module refused it (no file is left then).
  struct PrintedFile {
    bool printed = false;
    std::string bytes;
    std::string writer;
    std::string error;
  };

  void SetUp() override;
  void TearDown() override;

  // The printer on the model's data file (the build's models, else the test models), opened
  // for use, and both modules loaded.
  void Install(const std::string& model);
  // The initialisation an installer asks of the driver for a new printer.
  void Initialise();
  // A folder for the page filters to spool pages in: the machine's TMP.
  static void GiveSpoolFolder();

  template <class Function>
  static Function* Entry(HMODULE module, const char* name) {
    auto* entry = reinterpret_cast<Function*>(GetProcAddress(module, name));
    EXPECT_NE(entry, nullptr) << name;
    return entry;
  }

  // DrvDeviceCapabilities' answer for the index, the values written into `output` if given.
  DWORD Capability(WORD index, void* output = nullptr);
  // The printer's default DEVMODE as DrvDocumentProperties writes it for an application.
  Bytes DefaultDevMode();
  // The Configure tab of the device sheet as a user sets it, then OK: the duplexing unit
  // when one is given (else left as it is), and the mopier, which needs the hard disk of
  // More Configuration Options.
  void Configure(std::optional<bool> duplexUnit, bool mopier);
  PrintedFile PrintSample(const Bytes& devMode, int32_t pages);

  HMODULE ui_ = nullptr;
  HMODULE job_ = nullptr;
  HANDLE printer_ = nullptr;
  std::filesystem::path folder_;
};

}  // namespace moduletest
