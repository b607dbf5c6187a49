#include "platform/spooler/SpoolerFile.h"

#include <algorithm>

#include "platform/text/NameCase.h"
#include "platform/spooler/BuiltinForms.h"
#include "platform/spooler/StateReader.h"
#include "platform/spooler/StateWriter.h"
#include "platform/spooler/DevModeBytes.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/SpoolerSession.h"

namespace plat {

namespace {

// "PSPL" read as a little-endian number.
constexpr uint32_t kMagic = 0x4C505350;
constexpr uint32_t kVersion = 1;
// Longest path or description kept.
constexpr size_t kMaxTextLength = 32767;
// The smallest encoded item of each list: a driver, a printer, a form.
constexpr size_t kMinDriverBytes = 10 * 4;
constexpr size_t kMinPrinterBytes = 20 * 4;
constexpr size_t kMinFormBytes = 8 * 4;

void EncodeDriver(StateWriter& out, const SpoolerDriver& driver) {
  out.Text(driver.name);
  out.Text(driver.environment);
  out.U32(driver.version);
  out.Text(driver.driverPath);
  out.Text(driver.dataFile);
  out.Text(driver.configFile);
  out.Text(driver.helpFile);
  out.U32(static_cast<uint32_t>(driver.dependentFiles.size()));
  for (const std::u16string& file : driver.dependentFiles) out.Text(file);
  out.Text(driver.monitorName);
  out.Text(driver.defaultDataType);
}

void EncodePrinter(StateWriter& out, const SpoolerPrinter& printer) {
  for (const std::u16string* text :
       {&printer.name, &printer.serverName, &printer.shareName, &printer.portName, &printer.driverName,
        &printer.comment, &printer.location, &printer.sepFile, &printer.printProcessor, &printer.datatype,
        &printer.parameters}) {
    out.Text(*text);
  }
  for (DWORD number : {printer.attributes, printer.priority, printer.defaultPriority, printer.startTime,
                       printer.untilTime, printer.userRights, printer.publication}) {
    out.U32(number);
  }
  out.Text(printer.objectGuid);
  out.Block(printer.devMode.empty() ? std::vector<uint8_t>{} : DevModeBytes::ToLittleEndian(printer.devMode));
}

void EncodeForm(StateWriter& out, const SpoolerForm& form) {
  out.U32(form.flags);
  out.Text(form.name);
  for (LONG number : {form.size.cx, form.size.cy, form.imageableArea.left, form.imageableArea.top,
                      form.imageableArea.right, form.imageableArea.bottom}) {
    out.I32(number);
  }
}

template <class Entry>
bool IsNameTaken(const std::vector<Entry>& entries, std::u16string_view name) {
  return std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) { return EqualsNoCase(entry.name, name); });
}

bool IsValidDriver(const SpoolerDriver& driver, const std::vector<SpoolerDriver>& before) {
  return SpoolerSession::IsValidName(driver.name, kForbiddenInSpoolerNames) && !IsNameTaken(before, driver.name) &&
         driver.environment == Spooler::kEnvironment && (driver.version == 2 || driver.version == 3) &&
         !driver.driverPath.empty() && !driver.dataFile.empty() && !driver.configFile.empty();
}

bool DecodeDriver(StateReader& in, SpoolerDriver& driver) {
  uint32_t dependentCount = 0;
  in.Text(driver.name, Spooler::kMaxNameLength);
  in.Text(driver.environment, Spooler::kMaxNameLength);
  in.U32(driver.version);
  for (std::u16string* path : {&driver.driverPath, &driver.dataFile, &driver.configFile, &driver.helpFile}) {
    in.Text(*path, kMaxTextLength);
  }
  if (!in.Count(dependentCount, 4)) return false;
  driver.dependentFiles.resize(dependentCount);
  for (std::u16string& file : driver.dependentFiles) in.Text(file, kMaxTextLength);
  in.Text(driver.monitorName, kMaxTextLength);
  in.Text(driver.defaultDataType, kMaxTextLength);
  return in.ok();
}

bool IsValidPrinterName(const SpoolerPrinter& printer) {
  if (printer.serverName.empty()) return SpoolerSession::IsValidName(printer.name, kForbiddenInSpoolerNames);
  const std::u16string prefix = printer.serverName + u"\\";
  return SpoolerSession::IsServerName(printer.serverName) && printer.name.starts_with(prefix) &&
         SpoolerSession::IsValidName(std::u16string_view(printer.name).substr(prefix.size()),
                                     kForbiddenInSpoolerNames);
}

bool IsValidPrinter(const SpoolerPrinter& printer, const SpoolerContents& before) {
  return IsValidPrinterName(printer) && !IsNameTaken(before.printers, printer.name) &&
         IsNameTaken(before.drivers, printer.driverName) && !printer.portName.empty() &&
         (printer.publication == DSPRINT_PUBLISH || printer.publication == DSPRINT_UNPUBLISH);
}

bool DecodePrinter(StateReader& in, SpoolerPrinter& printer) {
  for (std::u16string* text :
       {&printer.name, &printer.serverName, &printer.shareName, &printer.portName, &printer.driverName}) {
    in.Text(*text, kMaxTextLength);
  }
  for (std::u16string* text : {&printer.comment, &printer.location, &printer.sepFile, &printer.printProcessor,
                               &printer.datatype, &printer.parameters}) {
    in.Text(*text, kMaxTextLength);
  }
  for (DWORD* number : {&printer.attributes, &printer.priority, &printer.defaultPriority, &printer.startTime,
                        &printer.untilTime, &printer.userRights, &printer.publication}) {
    in.U32(*number);
  }
  in.Text(printer.objectGuid, kMaxTextLength);
  std::span<const uint8_t> devMode;
  if (!in.Block(devMode)) return false;
  if (devMode.empty()) return true;
  auto record = DevModeBytes::FromLittleEndian(devMode);
  if (!record) return in.Fail();
  printer.devMode = std::move(*record);
  return true;
}

bool IsValidForm(const SpoolerForm& form, const std::vector<SpoolerForm>& before) {
  return (form.flags == FORM_USER || form.flags == FORM_PRINTER) && SpoolerSession::IsValidName(form.name, u"") &&
         !BuiltinForms::Contains(form.name) && !IsNameTaken(before, form.name) &&
         BuiltinForms::IsValidGeometry(form.size, form.imageableArea);
}

bool DecodeForm(StateReader& in, SpoolerForm& form) {
  in.U32(form.flags);
  in.Text(form.name, Spooler::kMaxNameLength);
  for (LONG* number : {&form.size.cx, &form.size.cy, &form.imageableArea.left, &form.imageableArea.top,
                       &form.imageableArea.right, &form.imageableArea.bottom}) {
    in.I32(*number);
  }
  return in.ok();
}

// Reads a list, each entry checked against the entries before it.
template <class Entry, class DecodeEntry, class IsValid>
bool DecodeList(StateReader& in, size_t minEntryBytes, std::vector<Entry>& list, DecodeEntry decode, IsValid valid) {
  uint32_t count = 0;
  if (!in.Count(count, minEntryBytes)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Entry entry;
    if (!decode(in, entry) || !valid(entry)) return in.Fail();
    list.push_back(std::move(entry));
  }
  return true;
}

}  // namespace

std::vector<uint8_t> SpoolerFile::Encode(const SpoolerContents& contents) {
  StateWriter out;
  out.U32(kMagic);
  out.U32(kVersion);
  out.U32(static_cast<uint32_t>(contents.drivers.size()));
  for (const SpoolerDriver& driver : contents.drivers) EncodeDriver(out, driver);
  out.U32(static_cast<uint32_t>(contents.printers.size()));
  for (const SpoolerPrinter& printer : contents.printers) EncodePrinter(out, printer);
  out.U32(static_cast<uint32_t>(contents.forms.size()));
  for (const SpoolerForm& form : contents.forms) EncodeForm(out, form);
  return out.Take();
}

std::optional<SpoolerContents> SpoolerFile::Decode(std::span<const uint8_t> bytes) {
  StateReader in(bytes);
  uint32_t magic = 0;
  uint32_t version = 0;
  if (!in.U32(magic) || magic != kMagic || !in.U32(version) || version != kVersion) return std::nullopt;
  SpoolerContents contents;
  const bool complete =
      DecodeList(in, kMinDriverBytes, contents.drivers, DecodeDriver,
                 [&](const SpoolerDriver& d) { return IsValidDriver(d, contents.drivers); }) &&
      DecodeList(in, kMinPrinterBytes, contents.printers, DecodePrinter,
                 [&](const SpoolerPrinter& p) { return IsValidPrinter(p, contents); }) &&
      DecodeList(in, kMinFormBytes, contents.forms, DecodeForm,
                 [&](const SpoolerForm& f) { return IsValidForm(f, contents.forms); });
  if (!complete || !in.AtEnd()) return std::nullopt;
  return contents;
}

}  // namespace plat
