#include "EntryPointCalls.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <span>
#include <string_view>

#include "DriverModule.h"
#include "EntryPointTypes.h"
#include "UsageError.h"
#include "PrinterConnection.h"
#include "CallAnswer.h"
#include "CommandLineValue.h"
#include "platform/Windows.h"
#include "platform/text/TextConversion.h"

namespace {

// What one argument of an entry point after the printer is, and the value it takes when
// the command line does not give it.
enum class ArgumentKind {
  Number,   // a 32-bit number, decimal or 0x hex, signed or not (CommandLineValue)
  Numbers,  // every argument left, each a Number
  Text,     // any text
  Form,     // one of the texts its name lists, "sheet|settings|null"
};

struct Parameter {
  std::string_view name;
  ArgumentKind kind;
  std::string_view fallback;
};

// Reads a Number argument by the command line's rule; one that cannot be read is a
// UsageError.
int64_t ParseArgumentNumber(std::string_view text) {
  constexpr CommandLineValue::Range kWord{std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max()};
  const CommandLineValue::Number number =
      CommandLineValue::ReadNumber(text, kWord, CommandLineValue::Base::DecimalOrHex);
  if (!number.value) throw UsageError(std::string(text), number.why);
  return *number.value;
}

// Refuses a text that becomes a name on the machine (the printer's, an extension's) and
// cannot be one.
void CheckName(const std::string& text) {
  if (std::string why = CommandLineValue::WhyNotAName(text); !why.empty()) throw UsageError(text, std::move(why));
}

std::vector<int64_t> ParseArgumentNumbers(const std::vector<std::string_view>& texts) {
  std::vector<int64_t> numbers;
  for (std::string_view text : texts) numbers.push_back(ParseArgumentNumber(text));
  return numbers;
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find(separator, start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Reads a Form argument; a text its parameter does not list is a UsageError.
void CheckForm(const Parameter& parameter, const std::string& text) {
  const std::vector<std::string_view> forms = SplitAt(parameter.name, '|');
  if (std::find(forms.begin(), forms.end(), text) == forms.end()) {
    throw UsageError(text, "expected " + std::string(parameter.name));
  }
}

// The arguments of one call: the printer first, then the entry point's own, each read as
// its parameter says, or its parameter's fallback when not given.
class Arguments {
 public:
  Arguments(std::string entryPoint, std::span<const Parameter> parameters, const std::vector<std::string>& values)
      : entryPoint_(std::move(entryPoint)), parameters_(parameters), values_(values) {}

  // Reads every argument as the entry point takes it: a missing or empty printer, an
  // argument too many or one that cannot be read is a UsageError.
  void Check() const {
    if (values_.empty() || values_.front().empty()) {
      throw UsageError(entryPoint_, std::string(values_.empty() ? "no printer named" : "the printer name is empty") +
                                        "; usage: call " + entryPoint_ + " " + Usage(parameters_));
    }
    CheckName(values_.front());
    for (size_t index = 1; index < values_.size(); ++index) {
      if (index > parameters_.size()) {
        throw UsageError(values_[index], "one argument too many; usage: call " + entryPoint_ + " " + Usage(parameters_));
      }
      const Parameter& parameter = parameters_[index - 1];
      if (parameter.kind == ArgumentKind::Numbers) {
        static_cast<void>(NumbersFrom(index));
        return;
      }
      if (parameter.kind == ArgumentKind::Number) static_cast<void>(Number(index));
      if (parameter.kind == ArgumentKind::Form) CheckForm(parameter, values_[index]);
      if (parameter.kind == ArgumentKind::Text) CheckName(values_[index]);
    }
  }

  std::u16string Printer() const { return plat::FromUtf8(values_.at(0)); }
  std::string Text(size_t index) const { return Given(index) ? values_[index] : std::string(Of(index).fallback); }
  int64_t Number(size_t index) const { return ParseArgumentNumber(Given(index) ? values_[index] : Of(index).fallback); }
  std::vector<int64_t> NumbersFrom(size_t index) const {
    if (!Given(index)) return ParseArgumentNumbers(SplitAt(Of(index).fallback, ' '));
    return ParseArgumentNumbers(std::vector<std::string_view>(values_.begin() + static_cast<std::ptrdiff_t>(index), values_.end()));
  }

  // "PRINTER [EVENT=3] [FLAGS=1]": what the entry point takes, as its usage shows it.
  static std::string Usage(std::span<const Parameter> parameters) {
    std::string usage = "PRINTER";
    for (const Parameter& parameter : parameters) {
      usage += " [";
      usage += parameter.name;
      if (parameter.kind == ArgumentKind::Numbers) usage += "...";
      if (parameter.kind != ArgumentKind::Form) {
        usage += '=';
        usage += parameter.fallback;
      }
      usage += "]";
    }
    return usage;
  }

 private:
  bool Given(size_t index) const { return index < values_.size(); }
  const Parameter& Of(size_t index) const { return parameters_[index - 1]; }

  std::string entryPoint_;
  std::span<const Parameter> parameters_;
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
  const INT event = static_cast<INT>(arguments.Number(1));
  const DWORD flags = static_cast<DWORD>(arguments.Number(2));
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
  return BoolAnswer(call(static_cast<DWORD>(arguments.Number(1)), reinterpret_cast<LPBYTE>(&info)));
}

Report::Value DeviceCapabilities(const Arguments& arguments) {
  Target target(arguments);
  std::u16string name = arguments.Printer();
  const WORD index = static_cast<WORD>(arguments.Number(1));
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
  const DWORD mode = static_cast<DWORD>(arguments.Number(1));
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
  const std::string form = arguments.Text(1);
  SetLastError(ERROR_SUCCESS);
  if (form == "null") return SignedAnswer(call(nullptr, 0));
  if (form == "settings") return SignedAnswer(call(nullptr, header));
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
  const std::vector<int64_t> events = arguments.NumbersFrom(1);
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
  std::string extension = arguments.Text(1);
  const auto call = target.module.Export<entry::KZDrvRegisterExtension>("KZDrv_RegisterExtension");
  SetLastError(ERROR_SUCCESS);
  return BoolAnswer(call(printer.data(), nullptr, extension.data(), static_cast<DWORD>(arguments.Number(2))));
}

struct EntryPoint {
  std::string_view name;
  Report::Value (*call)(const Arguments&);
  std::span<const Parameter> parameters;
};

// The fallbacks: PRINTER_EVENT_INITIALIZE with PRINTER_EVENT_FLAG_NO_UI, DC_PAPERS,
// CDM_DRIVER_DEFAULT, and a document's CREATEDCPRE, STARTDOC, ENDDOC, DELETEDC.
constexpr Parameter kPrinterEvent[] = {{"EVENT", ArgumentKind::Number, "3"}, {"FLAGS", ArgumentKind::Number, "1"}};
constexpr Parameter kUpgrade[] = {{"LEVEL", ArgumentKind::Number, "1"}};
constexpr Parameter kCapability[] = {{"INDEX", ArgumentKind::Number, "2"}};
constexpr Parameter kConversion[] = {{"MODE", ArgumentKind::Number, "4"}};
constexpr Parameter kSheetForm[] = {{"sheet|settings|null", ArgumentKind::Form, "sheet"}};
constexpr Parameter kDocumentEvents[] = {{"EVENT", ArgumentKind::Numbers, "1 5 8 10"}};
constexpr Parameter kExtension[] = {{"EXTENSION", ArgumentKind::Text, "KZEXT.DLL"}, {"FLAG", ArgumentKind::Number, "0"}};

constexpr EntryPoint kEntryPoints[] = {
    {"DrvPrinterEvent", PrinterEvent, kPrinterEvent},
    {"DrvUpgradePrinter", UpgradePrinter, kUpgrade},
    {"DrvDeviceCapabilities", DeviceCapabilities, kCapability},
    {"DrvConvertDevMode", ConvertDevMode, kConversion},
    {"DrvDocumentProperties", DocumentProperties, {}},
    {"DrvAdvancedDocumentProperties", AdvancedDocumentProperties, {}},
    {"PrinterProperties", PrinterPropertiesCall, {}},
    {"DevQueryPrintEx", QueryPrint, {}},
    {"DrvDocumentPropertySheets", DocumentPropertySheets, kSheetForm},
    {"DrvDevicePropertySheets", DevicePropertySheets, kSheetForm},
    {"DrvDocumentEvent", DocumentEvents, kDocumentEvents},
    {"KZDrv_RegisterExtension", RegisterExtension, kExtension},
};

// The entry point of the name; an unknown name is a UsageError.
const EntryPoint& EntryPointNamed(const std::string& name) {
  const auto* found = std::find_if(std::begin(kEntryPoints), std::end(kEntryPoints),
                                   [&](const EntryPoint& entry) { return entry.name == name; });
  if (found == std::end(kEntryPoints)) {
    std::string known;
    for (const EntryPoint& entry : kEntryPoints) known += (known.empty() ? "" : ", ") + std::string(entry.name);
    throw UsageError(name, "not an entry point this host calls (" + known + ")");
  }
  return *found;
}

}  // namespace

std::vector<EntryPointCalls::Usage> EntryPointCalls::Usages() {
  std::vector<Usage> usages;
  for (const EntryPoint& entry : kEntryPoints) {
    usages.push_back({std::string(entry.name), Arguments::Usage(entry.parameters)});
  }
  return usages;
}

void EntryPointCalls::CheckArguments(const std::string& entryPoint, const std::vector<std::string>& values) {
  Arguments(entryPoint, EntryPointNamed(entryPoint).parameters, values).Check();
}

Report::Value EntryPointCalls::Call(const std::string& entryPoint, const std::vector<std::string>& values) {
  const EntryPoint& entry = EntryPointNamed(entryPoint);
  const Arguments arguments(entryPoint, entry.parameters, values);
  arguments.Check();
  Report::Value result = {{"entry point", entryPoint}, {"printer", values.front()}};
  result.update(entry.call(arguments));
  return result;
}
