/*
 * Plays the document events of one print job to a printer's driver module and gathers the results
 * into a report. Run sends the events in order through one lambda, which records each answer and
 * has the prompt watch look after each call. The DEVMODE copy obtained from the first event goes
 * into creating the device context, whose log is read before the context is deleted. Readable
 * turns the escape lines of that log into named entries.
 */
#include "EventsCommand.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "DriverModule.h"
#include "EntryPointTypes.h"
#include "HostFailure.h"
#include "PrinterConnection.h"
#include "PromptWatch.h"
#include "platform/Windows.h"
#include "platform/gdi/GdiControl.h"
#include "platform/text/TextConversion.h"

namespace {

// Byte offsets from the start of the DEVMODE copy: four bytes of flags, then directly the two
// bytes of the bias.
constexpr size_t kFlagsAt = 256;
constexpr size_t kBiasAt = 260;

struct EscapeName {
  uint32_t code;
  const char* name;
  // True when the input is shown as 32-bit words, false when it is shown as text.
  bool record;
};

constexpr EscapeName kEscapeNames[] = {
    {0x303EB8E7, "application name", false}, {0x303EB8E8, "port", false},
    {0x303EB8E9, "application", false},      {0x303EB8EB, "domain", false},
    {0x303EB8EC, "computer", false},         {0x303EB8ED, "watermark record", true},
    {0x303EB8EE, "manual duplex record", true}, {0x303EB8EF, "user", false},
    {0x303EB8F0, "system", false},           {0x303EB8F1, "job UUID", false},
    {0x303EB8F9, "executable", false},
};

// The default stands for DELETEDC, the one event Run sends without a case here; a further event
// needs its own case or it is reported under that name.
const char* EventName(INT event) {
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE: return "CREATEDCPRE";
    case DOCUMENTEVENT_CREATEDCPOST: return "CREATEDCPOST";
    case DOCUMENTEVENT_STARTDOC: return "STARTDOC";
    case DOCUMENTEVENT_STARTDOCPOST: return "STARTDOCPOST";
    case DOCUMENTEVENT_STARTPAGE: return "STARTPAGE";
    case DOCUMENTEVENT_ENDPAGE: return "ENDPAGE";
    case DOCUMENTEVENT_ENDDOC: return "ENDDOC";
    case DOCUMENTEVENT_ENDDOCPOST: return "ENDDOCPOST";
    default: return "DELETEDC";
  }
}

// "ExtEscape 0x303EB8EF in 7: 6A 73 6D 69 74 68 00 out 0 -> 1" made readable: the
// escape's name and its text (up to its zero) or record words.
Report::Value Readable(const std::string& line) {
  // The code has a fixed place, right after the ten characters of "ExtEscape ", so the caller must
  // pass only lines with that prefix.
  const uint32_t code = static_cast<uint32_t>(std::stoul(line.substr(10, 10), nullptr, 16));
  std::vector<uint8_t> bytes;
  const size_t colon = line.find(": ");
  const size_t out = line.find(" out ");
  if (colon != std::string::npos && colon < out) {
    // Each byte takes two digits and a space. In the sample above the digits start at 27 and " out
    // " at 47, so the seventh and last byte is read at 45.
    for (size_t at = colon + 2; at + 1 < out; at += 3) {
      bytes.push_back(static_cast<uint8_t>(std::stoi(line.substr(at, 2), nullptr, 16)));
    }
  }
  const EscapeName* known = nullptr;
  for (const EscapeName& name : kEscapeNames) {
    if (name.code == code) known = &name;
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", code);
  Report::Value value = {{"escape", known != nullptr ? known->name : hex}, {"code", hex}};
  if (known != nullptr && known->record) {
    Report::Value words = Report::Value::array();
    // Words are stored low byte first: 01 02 00 00 becomes 0x00000201. One to three bytes left
    // over at the end are dropped.
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
      char word[16];
      std::snprintf(word, sizeof word, "0x%08X",
                    bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (unsigned{bytes[at + 3]} << 24));
      words.push_back(word);
    }
    value["record"] = std::move(words);
  } else {
    std::string text;
    for (uint8_t b : bytes) {
      if (b == 0) break;
      text.push_back(static_cast<char>(b));
    }
    value["text"] = plat::AnsiToUtf8(text);  // the module writes its escapes' texts narrow
  }
  value["answer"] = line.substr(line.rfind("-> ") + 3);
  return value;
}

// Joins count bytes, low byte first, at any alignment; count may be at most 4, as the result has
// 32 bits.
uint32_t Bytes(const DEVMODEW* devMode, size_t at, size_t count) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(devMode);
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value |= uint32_t{bytes[at + i]} << (8 * i);
  return value;
}

}  // namespace

Report::Value EventsCommand::Run(const std::string& printerName, int pages) {
  std::u16string printer = plat::FromUtf8(printerName);
  const PrinterConnection connection(printer);
  const PrinterConnection::Driver driver = connection.DescribeDriver();
  const DriverModule module(driver.configFile);
  const auto call = module.Export<entry::DrvDocumentEvent>("DrvDocumentEvent");
  Report::Value events = Report::Value::array();
  PromptWatch prompts;
  // Clears the last error so that none carries over from an earlier event. The lambda appends to
  // events by reference, so nothing may be sent once events has been moved into the result.
  const auto send = [&](HDC dc, INT event, ULONG inputSize, void* input, ULONG outputSize, void* output) {
    SetLastError(ERROR_SUCCESS);
    const INT answer = call(connection.Handle(), dc, event, inputSize, input, outputSize, output);
    prompts.After(EventName(event));
    events.push_back({{"event", EventName(event)}, {"answer", answer}});
    return answer;
  };

  DEVMODEW devMode{};
  // Leaves room for the terminating zero, which the zero-initialized structure supplies.
  const size_t nameLength = std::min(printer.size(), std::size(devMode.dmDeviceName) - 1);
  std::copy_n(printer.begin(), nameLength, devMode.dmDeviceName);
  devMode.dmSpecVersion = 0x0401;
  devMode.dmSize = sizeof devMode;
  std::u16string driverName = driver.name;
  DOCEVENT_CREATEDCPRE creation{driverName.data(), printer.data(), &devMode, FALSE};
  DEVMODEW* copy = nullptr;
  // No device context exists yet, hence the null. The module answers through the address of copy,
  // which stays null if nothing is handed out.
  send(nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof creation, &creation, sizeof copy, &copy);
  // The stamps are read before CREATEDCPOST passes the copy back, since a driver may free it then.
  Report::Value stamps = {{"copy handed out", copy != nullptr}};
  if (copy != nullptr) {
    stamps["application flags"] = Bytes(copy, kFlagsAt, 4);
    // The bias is signed: the bytes C4 FF give 65476, which the cast turns into -60.
    stamps["time-zone bias (minutes)"] = static_cast<int16_t>(Bytes(copy, kBiasAt, 2));
  }
  HDC dc = CreateDCW(driverName.c_str(), printer.c_str(), nullptr, copy);
  if (dc == nullptr) throw HostFailure("creating the device context", printerName, "CreateDCW failed");
  send(dc, DOCUMENTEVENT_CREATEDCPOST, sizeof copy, &copy, 0, nullptr);
  DOCINFOW document{static_cast<int>(sizeof(DOCINFOW)), u"drvhost events", nullptr, nullptr, 0};
  DOCINFOW* documentPointer = &document;
  // The input is the address of a pointer to the DOCINFOW, so the size is the pointer's.
  send(dc, DOCUMENTEVENT_STARTDOC, sizeof documentPointer, &documentPointer, 0, nullptr);
  send(dc, DOCUMENTEVENT_STARTDOCPOST, 0, nullptr, 0, nullptr);
  for (int page = 0; page < pages; ++page) {
    send(dc, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr);
    send(dc, DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr);
  }
  send(dc, DOCUMENTEVENT_ENDDOC, 0, nullptr, 0, nullptr);
  send(dc, DOCUMENTEVENT_ENDDOCPOST, 0, nullptr, 0, nullptr);
  Report::Value escapes = Report::Value::array();
  // The log is looked up by the context, so it is read before DeleteDC; escapes made during the
  // DELETEDC event are not in it.
  for (const std::string& line : plat::PrinterDcLog(dc)) {
    if (line.rfind("ExtEscape ", 0) == 0) escapes.push_back(Readable(line));
  }
  send(dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
  DeleteDC(dc);
  Report::Value result = {{"printer", printerName}, {"events", std::move(events)}, {"stamps", std::move(stamps)},
                          {"escapes", std::move(escapes)}};
  prompts.AddTo(result);
  return result;
}
