#include "ConvertCommand.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "DevModeCommand.h"
#include "DevModeFields.h"
#include "DriverModule.h"
#include "EntryPointTypes.h"
#include "HostFailure.h"
#include "PrinterConnection.h"
#include "WindowsErrors.h"
#include "platform/text/TextConversion.h"

namespace {

struct Mode {
  std::string_view name;
  std::string_view shortName;
  DWORD value;
};

constexpr Mode kModes[] = {
    {"CDM_CONVERT", "convert", CDM_CONVERT},
    {"CDM_CONVERT351", "convert351", CDM_CONVERT351},
    {"CDM_DRIVER_DEFAULT", "default", CDM_DRIVER_DEFAULT},
};

const Mode& ModeNamed(const std::string& text) {
  const auto* found = std::find_if(std::begin(kModes), std::end(kModes), [&](const Mode& mode) {
    return text == mode.name || text == mode.shortName || text == std::to_string(mode.value);
  });
  if (found == std::end(kModes)) {
    throw HostFailure("reading the conversion mode", text,
                      "expected CDM_CONVERT, CDM_CONVERT351, CDM_DRIVER_DEFAULT (or convert, convert351, default, 1, 2, 4)");
  }
  return *found;
}

// The printer a DEVMODE names; a record too short to name one is a HostFailure.
std::string PrinterNamedIn(const std::vector<uint8_t>& devMode) {
  const Report::Value name = DevModeFields::ValueOf(devMode, "dmDeviceName");
  if (!name.is_string() || name.get<std::string>().empty()) {
    throw HostFailure("reading the DEVMODE", "dmDeviceName", "the record names no printer");
  }
  return name.get<std::string>();
}

}  // namespace

std::vector<uint8_t> ConvertCommand::Convert(const std::vector<uint8_t>& input, const std::string& modeText,
                                             Report::Value& report) {
  const Mode& mode = ModeNamed(modeText);
  const std::string printer = PrinterNamedIn(input);
  // The caller holds the printer's current DEVMODE, which the conversion writes over.
  Report::Value current;
  std::vector<uint8_t> output = DevModeCommand::Make(printer, {}, current);
  std::vector<uint8_t> in = input;
  const PrinterConnection connection(plat::FromUtf8(printer));
  const DriverModule module(connection.DescribeDriver().configFile);
  const auto call = module.Export<entry::DrvConvertDevMode>("DrvConvertDevMode");
  std::u16string name = connection.Name();
  auto size = static_cast<LONG>(output.size());
  SetLastError(ERROR_SUCCESS);
  const BOOL answer = call(name.data(), reinterpret_cast<PDEVMODEW>(in.data()),
                           reinterpret_cast<PDEVMODEW>(output.data()), &size, mode.value);
  if (!answer) {
    throw HostFailure(std::string("converting the DEVMODE (DrvConvertDevMode ") + std::string(mode.name) + ")", printer,
                      "answer FALSE, last error " + WindowsErrors::Describe(GetLastError()) + ", size " +
                          std::to_string(size));
  }
  output.resize(std::min(output.size(), static_cast<size_t>(std::max<LONG>(size, 0))));
  report = {{"printer", printer}, {"mode", std::string(mode.name)}, {"size", size}};
  DevModeFields::NoteUntakenPrivatePart(module, name, input, report);
  report.update(DevModeFields::Describe(output));
  report["settings"] = DevModeFields::Settings(module, name, output);
  return output;
}

Report::Value ConvertCommand::Run(const std::string& in, const std::string& out, const std::string& mode) {
  Report::Value report;
  DevModeFields::WriteFile(out, Convert(DevModeFields::ReadFile(in), mode, report));
  report["read from"] = in;
  report["written to"] = out;
  return report;
}

Report::Value ConvertCommand::OnPrinter(const std::string& printer) {
  Report::Value made;
  const std::vector<uint8_t> twoCopies = DevModeCommand::Make(printer, {"dmCopies=2"}, made);
  Report::Value converted;
  const std::vector<uint8_t> result = Convert(twoCopies, "CDM_CONVERT", converted);
  Report::Value defaults;
  (void)Convert(twoCopies, "CDM_DRIVER_DEFAULT", defaults);
  return {{"CDM_CONVERT of two copies", {{"copies", DevModeFields::ValueOf(result, "dmCopies")}}},
          {"CDM_DRIVER_DEFAULT", {{"copies", defaults["public part"]["dmCopies"]}}}};
}
