#include "EntryPointCalls.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "DriverModule.h"
#include "EntryPointTypes.h"
#include "HostFailure.h"
#include "PrinterConnection.h"
#include "CallAnswer.h"
#include "platform/Windows.h"
#include "platform/text/TextConversion.h"

namespace {

// The arguments of one call: the printer first, then the entry point's own.
class Arguments {
 public:
  Arguments(std::string entryPoint, const std::vector<std::string>& values)
      : entryPoint_(std::move(entryPoint)), values_(values) {}

  std::u16string Printer() const { return plat::FromUtf8(values_.at(0)); }
  std::string Text(size_t index, std::string fallback) const {
    return index < values_.size() ? values_[index] : fallback;
  }
  int64_t Number(size_t index, int64_t fallback) const {
    if (index >= values_.size()) return fallback;
    return Parse(values_[index]);
  }
  std::vector<int64_t> NumbersFrom(size_t index) const {
    std::vector<int64_t> numbers;
    for (size_t i = index; i < values_.size(); ++i) numbers.push_back(Parse(values_[i]));
    return numbers;
  }

 private:
  int64_t Parse(std::string_view text) const {
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    if (hex) digits.remove_prefix(2);
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value > 0xFFFFFFFFu) {
      throw HostFailure("reading the arguments of " + entryPoint_, std::string(text),
                        "not a 32-bit number (decimal or 0x hex)");
    }
    return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  }

  std::string entryPoint_;
  const std::vector<std::string>& values_;
};

// The module that serves the printer: its driver's user-interface module.
struct Target {
  explicit Target(const Arguments& arguments)
      : connection(arguments.Printer()), module(connection.DescribeDriver().configFile) {}
  PrinterConnection connection;
  DriverModule module;
};

// A BOOL answer: FALSE reports a failure.
Report::Value BoolAnswer(BOOL answer) { return CallAnswer::Of(answer, answer == FALSE); }

// A count, size or sheet answer: a negative one reports a failure.
Report::Value SignedAnswer(int64_t answer) { return CallAnswer::Of(answer, answer < 0); }

Report::Value PrinterEvent(const Arguments& arguments) {
  Target target(arguments);
  std::u16string name = arguments.Printer();
  const auto call = target.module.Export<entry::DrvPrinterEvent>("DrvPrinterEvent");
  const INT event = static_cast<INT>(arguments.Number(1, PRINTER_EVENT_INITIALIZE));
  const DWORD flags = static_cast<DWORD>(arguments.Number(2, PRINTER_EVENT_FLAG_NO_UI));
  SetLastError(ERROR_SUCCESS);
  return BoolAnswer(call(name.data(), event, flags, 0));
}

Report::Value UpgradePrinter(const Arguments& arguments) {
  Target target(arguments);
  std::u16string name = arguments.Printer();
  const PrinterConnection::Driver driver = target.connection.DescribeDriver();
  std::u16string directory = driver.driverPath.substr(0, driver.driverPath.find_last_of(u'\\'));
  // Level 2 begins with the level 1 record, so one record serves both.
  DRIVER_UPGRADE_INFO_2 info{};
  info.pPrinterName = name.data();
  info.pOldDriverDirectory = directory.data();
  const auto call = target.module.Export<entry::DrvUpgradePrinter>("DrvUpgradePrinter");
  SetLastError(ERROR_SUCCESS);
  return BoolAnswer(call(static_cast<DWORD>(arguments.Number(1, 1)), reinterpret_cast<LPBYTE>(&info)));
}

Report::Value DeviceCapabilities(const Arguments& arguments) {
  Target target(arguments);
  std::u16string name = arguments.Printer();
  const WORD index = static_cast<WORD>(arguments.Number(1, DC_PAPERS));
  const auto call = target.module.Export<entry::DrvDeviceCapabilities>("DrvDeviceCapabilities");
  SetLastError(ERROR_SUCCESS);
  const DWORD count = call(target.connection.Handle(), name.data(), index, nullptr, nullptr);
  // GDI_ERROR (-1) reports a failure.
  Report::Value result = SignedAnswer(static_cast<int32_t>(count));
  // The largest item of any index is a name of 64 characters.
  if (count != 0 && count != 0xFFFFFFFFu && count < 0x10000) {
    std::vector<BYTE> output(static_cast<size_t>(count) * 64 * sizeof(char16_t));
    SetLastError(ERROR_SUCCESS);
    result["answer with a buffer"] =
        static_cast<int32_t>(call(target.connection.Handle(), name.data(), index, output.data(), nullptr));
  }
  return result;
}

Report::Value ConvertDevMode(const Arguments& arguments) {
  Target target(arguments);
  std::u16string name = arguments.Printer();
  const DWORD mode = static_cast<DWORD>(arguments.Number(1, CDM_DRIVER_DEFAULT));
  const auto call = target.module.Export<entry::DrvConvertDevMode>("DrvConvertDevMode");
  LONG needed = 0;
  SetLastError(ERROR_SUCCESS);
  Report::Value result = BoolAnswer(call(name.data(), nullptr, nullptr, &needed, mode));
  result["size needed"] = needed;
  return result;
}

Report::Value DocumentProperties(const Arguments& arguments) {
  Target target(arguments);
  std::u16string name = arguments.Printer();
  const auto call = target.module.Export<entry::DrvDocumentProperties>("DrvDocumentProperties");
  SetLastError(ERROR_SUCCESS);
  const LONG size = call(nullptr, target.connection.Handle(), name.data(), nullptr, nullptr, 0);
  Report::Value result = SignedAnswer(size);
  if (size > 0) {
    std::vector<BYTE> output(static_cast<size_t>(size));
    SetLastError(ERROR_SUCCESS);
    result["answer with DM_OUT_BUFFER"] = call(nullptr, target.connection.Handle(), name.data(),
                                               reinterpret_cast<PDEVMODEW>(output.data()), nullptr, DM_OUT_BUFFER);
  }
  return result;
}

Report::Value AdvancedDocumentProperties(const Arguments& arguments) {
  Target target(arguments);
  std::u16string name = arguments.Printer();
  const auto call = target.module.Export<entry::DrvAdvancedDocumentProperties>("DrvAdvancedDocumentProperties");
  SetLastError(ERROR_SUCCESS);
  return SignedAnswer(call(nullptr, target.connection.Handle(), name.data(), nullptr, nullptr));
}

Report::Value PrinterPropertiesCall(const Arguments& arguments) {
  Target target(arguments);
  const auto call = target.module.Export<entry::PrinterProperties>("PrinterProperties");
  SetLastError(ERROR_SUCCESS);
  return BoolAnswer(call(nullptr, target.connection.Handle()));
}

Report::Value QueryPrint(const Arguments& arguments) {
  Target target(arguments);
  char16_t message[256] = {};
  DEVQUERYPRINT_INFO info{};
  info.cbSize = plat::kDevQueryPrintInfoSize;
  info.Level = 1;
  info.hPrinter = target.connection.Handle();
  info.pszErrorStr = message;
  info.cchErrorStr = static_cast<DWORD>(std::size(message));
  const auto call = target.module.Export<entry::DevQueryPrintEx>("DevQueryPrintEx");
  SetLastError(ERROR_SUCCESS);
  Report::Value result = BoolAnswer(call(&info));
  result["message"] = plat::ToUtf8(message);
  return result;
}

// A sheet goes through the common property sheet library as the spooler shows it; "null"
// and "settings" call the export directly, without sheet information.
Report::Value PropertySheets(const Arguments& arguments, const char* exportName, LPARAM header) {
  Target target(arguments);
  const auto call = target.module.Export<entry::DrvPropertySheets>(exportName);
  const std::string form = arguments.Text(1, "sheet");
  SetLastError(ERROR_SUCCESS);
  if (form == "null") return SignedAnswer(call(nullptr, 0));
  if (form == "settings") return SignedAnswer(call(nullptr, header));
  if (form != "sheet") {
    throw HostFailure(std::string("reading the arguments of ") + exportName, form, "expected sheet, settings or null");
  }
  DWORD sheetResult = 0;
  Report::Value result = SignedAnswer(CommonPropertySheetUIW(nullptr, call, header, &sheetResult));
  result["sheet result"] = sheetResult;
  return result;
}

Report::Value DocumentPropertySheets(const Arguments& arguments) {
  const PrinterConnection connection(arguments.Printer());
  std::u16string name = arguments.Printer();
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = plat::kDocumentPropertyHeaderSize;
  header.hPrinter = connection.Handle();
  header.pszPrinterName = name.data();
  return PropertySheets(arguments, "DrvDocumentPropertySheets", reinterpret_cast<LPARAM>(&header));
}

Report::Value DevicePropertySheets(const Arguments& arguments) {
  const PrinterConnection connection(arguments.Printer(), PRINTER_ALL_ACCESS);
  std::u16string name = arguments.Printer();
  DEVICEPROPERTYHEADER header{};
  header.cbSize = plat::kDevicePropertyHeaderSize;
  header.hPrinter = connection.Handle();
  header.pszPrinterName = name.data();
  return PropertySheets(arguments, "DrvDevicePropertySheets", reinterpret_cast<LPARAM>(&header));
}

// The events in the order given, on one printer handle and a null device context; the
// device context's creation carries its DOCEVENT_CREATEDCPRE record.
Report::Value DocumentEvents(const Arguments& arguments) {
  Target target(arguments);
  std::u16string name = arguments.Printer();
  std::u16string driver = target.connection.DescribeDriver().name;
  DOCEVENT_CREATEDCPRE creation{driver.data(), name.data(), nullptr, FALSE};
  const auto call = target.module.Export<entry::DrvDocumentEvent>("DrvDocumentEvent");
  std::vector<int64_t> events = arguments.NumbersFrom(1);
  if (events.empty()) events = {DOCUMENTEVENT_CREATEDCPRE, DOCUMENTEVENT_STARTDOC, DOCUMENTEVENT_ENDDOC,
                                DOCUMENTEVENT_DELETEDC};
  Report::Value answers = Report::Value::array();
  for (int64_t event : events) {
    const bool creating = event == DOCUMENTEVENT_CREATEDCPRE;
    SetLastError(ERROR_SUCCESS);
    // DOCUMENTEVENT_FAILURE (-1) reports a failure; 0 is an event the module does not handle.
    Report::Value answer = SignedAnswer(call(target.connection.Handle(), nullptr, static_cast<INT>(event),
                                       creating ? sizeof creation : 0, creating ? &creation : nullptr, 0, nullptr));
    answer["event"] = event;
    answers.push_back(std::move(answer));
  }
  return {{"events", std::move(answers)}};
}

Report::Value RegisterExtension(const Arguments& arguments) {
  Target target(arguments);
  std::string printer = plat::Utf16ToAnsi(arguments.Printer());
  std::string extension = arguments.Text(1, "KZEXT.DLL");
  const auto call = target.module.Export<entry::KZDrvRegisterExtension>("KZDrv_RegisterExtension");
  SetLastError(ERROR_SUCCESS);
  return BoolAnswer(call(printer.data(), nullptr, extension.data(), static_cast<DWORD>(arguments.Number(2, 0))));
}

struct EntryPoint {
  std::string_view name;
  std::string_view arguments;
  Report::Value (*call)(const Arguments&);
};

constexpr EntryPoint kEntryPoints[] = {
    {"DrvPrinterEvent", "PRINTER [EVENT=3] [FLAGS=1]", PrinterEvent},
    {"DrvUpgradePrinter", "PRINTER [LEVEL=1]", UpgradePrinter},
    {"DrvDeviceCapabilities", "PRINTER [INDEX=2]", DeviceCapabilities},
    {"DrvConvertDevMode", "PRINTER [MODE=4]", ConvertDevMode},
    {"DrvDocumentProperties", "PRINTER", DocumentProperties},
    {"DrvAdvancedDocumentProperties", "PRINTER", AdvancedDocumentProperties},
    {"PrinterProperties", "PRINTER", PrinterPropertiesCall},
    {"DevQueryPrintEx", "PRINTER", QueryPrint},
    {"DrvDocumentPropertySheets", "PRINTER [sheet|settings|null]", DocumentPropertySheets},
    {"DrvDevicePropertySheets", "PRINTER [sheet|settings|null]", DevicePropertySheets},
    {"DrvDocumentEvent", "PRINTER [EVENT...=1 5 8 10]", DocumentEvents},
    {"KZDrv_RegisterExtension", "PRINTER [EXTENSION=KZEXT.DLL] [FLAG=0]", RegisterExtension},
};

}  // namespace

std::vector<EntryPointCalls::Usage> EntryPointCalls::Usages() {
  std::vector<Usage> usages;
  for (const EntryPoint& entry : kEntryPoints) usages.push_back({std::string(entry.name), std::string(entry.arguments)});
  return usages;
}

Report::Value EntryPointCalls::Call(const std::string& entryPoint, const std::vector<std::string>& values) {
  const auto* found = std::find_if(std::begin(kEntryPoints), std::end(kEntryPoints),
                                   [&](const EntryPoint& entry) { return entry.name == entryPoint; });
  if (found == std::end(kEntryPoints)) {
    std::string known;
    for (const EntryPoint& entry : kEntryPoints) known += (known.empty() ? "" : ", ") + std::string(entry.name);
    throw HostFailure("calling an entry point", entryPoint, "not an entry point this host calls (" + known + ")");
  }
  if (values.empty()) {
    throw HostFailure("calling an entry point", entryPoint, "no printer named; usage: call " + entryPoint + " " +
                                                               std::string(found->arguments));
  }
  Report::Value result = {{"entry point", entryPoint}, {"printer", values.front()}};
  result.update(found->call(Arguments(entryPoint, values)));
  return result;
}
