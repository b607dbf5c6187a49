/*
 * Reads a printer's options by putting a fixed table of capability indexes, one by one, to the
 * module its driver names, and keys each answer by the table's label.
 */
#include "InstalledOptions.h"

#include <string_view>

#include "DriverModule.h"
#include "EntryPointTypes.h"

namespace {

struct InstalledOption {
  std::string_view name;
  WORD index;
};

constexpr InstalledOption kInstalledOptions[] = {
    {"memory (DC_PRINTERMEM, KB)", DC_PRINTERMEM}, {"duplex unit (DC_DUPLEX)", DC_DUPLEX},
    {"colour (DC_COLORDEVICE)", DC_COLORDEVICE},   {"collation (DC_COLLATE)", DC_COLLATE},
    {"stapling (DC_STAPLE)", DC_STAPLE},           {"paper sources (DC_BINS)", DC_BINS},
};

}  // namespace

Report::Value InstalledOptions::Ask(const PrinterConnection& printer) {
  const DriverModule module(printer.DescribeDriver().configFile);
  const auto capabilities = module.Export<entry::DrvDeviceCapabilities>("DrvDeviceCapabilities");
  std::u16string name = printer.Name();
  Report::Value options = Report::Value::object();
  for (const InstalledOption& option : kInstalledOptions) {
    // No output buffer is passed, so by the DeviceCapabilities convention DC_BINS answers how many
    // sources there are, not which.
    const DWORD answer = capabilities(printer.Handle(), name.data(), option.index, nullptr, nullptr);
    // Signed, so that an answer of 0xFFFFFFFF reads as -1.
    options[std::string(option.name)] = static_cast<int32_t>(answer);
  }
  return options;
}
