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
#include "UsageError.h"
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
    throw UsageError(text, "not a conversion mode: expected CDM_CONVERT, CDM_CONVERT351, CDM_DRIVER_DEFAULT (or "
                           "convert, convert351, default, 1, 2, 4)");
  }
  return *found;
}

// The printer a DEVMODE names; a record too short to name one is a HostFailure.
std::string PrinterNamedIn(const std::vector<uint8_t>& devMode) {
  const Report::Value name = DevModeFields::ValueOf(devMode, "dmDeviceName");
  if (!name.is_string() || name.get<std::string>().empty()) {
    throw HostFailure("reading the DEVMODE", "dmDeviceName", "the record names no printer; --printer NAME names one");
  }
  return name.get<std::string>();
}

// The printer named on the command line, else the one the DEVMODE names. dmDeviceName holds
// 31 characters, so a longer name reaches the host cut: a printer of the cut name that is
// not there says so.
PrinterConnection OpenConvertingPrinter(const std::string& named, const std::vector<uint8_t>& devMode) {
  if (!named.empty()) return PrinterConnection(plat::FromUtf8(named));
  const std::string printer = PrinterNamedIn(devMode);
  try {
    return PrinterConnection(plat::FromUtf8(printer));
  } catch (const HostFailure& failure) {
    throw HostFailure(failure.What(), failure.Where(),
                      failure.Why() + "; the DEVMODE's dmDeviceName (31 characters at most) names it, and --printer "
                                      "NAME names the printer whose driver converts");
  }
}

// The fields that tell a DEVMODE's layout: "dmSpecVersion 1025, dmSize 220, dmDriverExtra 952".
std::string LayoutOf(const std::vector<uint8_t>& devMode) {
  std::string layout;
  for (const char* field : {"dmSpecVersion", "dmSize", "dmDriverExtra"}) {
    layout += (layout.empty() ? "" : ", ") + std::string(field) + " " + DevModeFields::ValueOf(devMode, field).dump();
  }
  return layout;
}

// Why the driver refused to convert `input` over the printer's `current` DEVMODE, as far as
// the host can tell: the last error and, as print and query say it, why the driver does not
// take the input's private part, or that the input is not of the layout the driver merges.
std::string WhyRefused(const DriverModule& module, const std::u16string& printer, const std::vector<uint8_t>& input,
                       const std::vector<uint8_t>& current, LONG size) {
  std::string why = "answer FALSE, last error " + WindowsErrors::Describe(GetLastError()) + ", size " +
                    std::to_string(size);
  Report::Value note = Report::Value::object();
  DevModeFields::NoteUntakenPrivatePart(module, printer, input, note);
  if (note.contains("private part taken")) {
    why += "; private part taken: " + note["private part taken"].get<std::string>();
  } else if (LayoutOf(input) != LayoutOf(current)) {
    why += "; the driver merges only a DEVMODE of its own layout (" + LayoutOf(current) + "), and this one has " +
           LayoutOf(input);
  }
  return why;
}

}  // namespace

void ConvertCommand::CheckMode(const std::string& mode) { static_cast<void>(ModeNamed(mode)); }

std::vector<uint8_t> ConvertCommand::Convert(const std::vector<uint8_t>& input, const std::string& modeText,
                                             const std::string& named, Report::Value& report) {
  const Mode& mode = ModeNamed(modeText);
  const PrinterConnection connection = OpenConvertingPrinter(named, input);
  const std::string printer = plat::ToUtf8(connection.Name());
  // The caller holds the printer's current DEVMODE, which the conversion writes over.
  Report::Value made;
  std::vector<uint8_t> output = DevModeCommand::Make(printer, {}, made);
  const std::vector<uint8_t> current = output;
  std::vector<uint8_t> in = input;
  const DriverModule module(connection.DescribeDriver().configFile);
  const auto call = module.Export<entry::DrvConvertDevMode>("DrvConvertDevMode");
  std::u16string name = connection.Name();
  auto size = static_cast<LONG>(output.size());
  SetLastError(ERROR_SUCCESS);
  const BOOL answer = call(name.data(), reinterpret_cast<PDEVMODEW>(in.data()),
                           reinterpret_cast<PDEVMODEW>(output.data()), &size, mode.value);
  if (!answer) {
    throw HostFailure(std::string("converting the DEVMODE (DrvConvertDevMode ") + std::string(mode.name) + ")", printer,
                      WhyRefused(module, name, input, current, size));
  }
  output.resize(std::min(output.size(), static_cast<size_t>(std::max<LONG>(size, 0))));
  report = {{"printer", printer}, {"mode", std::string(mode.name)}, {"size", size}};
  DevModeFields::NoteUntakenPrivatePart(module, name, input, report);
  report.update(DevModeFields::Describe(output));
  report["settings"] = DevModeFields::Settings(module, name, output);
  return output;
}

Report::Value ConvertCommand::Run(const std::string& in, const std::vector<uint8_t>& input, const std::string& out,
                                  const std::string& mode, const std::string& printer) {
  Report::Value report;
  DevModeFields::WriteFile(out, Convert(input, mode, printer, report));
  report["read from"] = in;
  report["written to"] = out;
  return report;
}

Report::Value ConvertCommand::OnPrinter(const std::string& printer) {
  Report::Value made;
  const std::vector<uint8_t> twoCopies = DevModeCommand::Make(printer, {"dmCopies=2"}, made);
  Report::Value converted;
  const std::vector<uint8_t> result = Convert(twoCopies, "CDM_CONVERT", printer, converted);
  Report::Value defaults;
  (void)Convert(twoCopies, "CDM_DRIVER_DEFAULT", printer, defaults);
  return {{"CDM_CONVERT of two copies", {{"copies", DevModeFields::ValueOf(result, "dmCopies")}}},
          {"CDM_DRIVER_DEFAULT", {{"copies", defaults["public part"]["dmCopies"]}}}};
}
