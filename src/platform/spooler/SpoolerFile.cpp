/*
 * Turns the spooler's contents into bytes and back. Encode writes a magic number, a version and
 * then three counted lists: drivers, printers and forms. The fields carry no tags, so each decoder
 * must read exactly the order its encoder writes, and a change to one side needs the same change
 * on the other. Decode builds a separate set of contents and checks every entry as it arrives, so
 * a caller gets either a complete, consistent set or nothing.
 */
#include "platform/spooler/SpoolerFile.h"

#include <algorithm>

#include "platform/bytes/StateReader.h"
#include "platform/bytes/StateWriter.h"
#include "platform/spooler/BuiltinForms.h"
#include "platform/spooler/DevModeBytes.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/SpoolerSession.h"
#include "platform/text/NameCase.h"

namespace plat {

namespace {

// "PSPL" read as a little-endian number.
constexpr uint32_t kSpoolerStateMagic = 0x4C505350;
constexpr uint32_t kSpoolerStateVersion = 1;
// Longest path or description kept.
constexpr size_t kMaxTextLength = 32767;
// The smallest encoded item of each list: a driver, a printer, a form.
constexpr size_t kMinDriverBytes = 10 * 4;
// Eleven texts, seven numbers, the GUID text and the device mode block make 20 fields, counted at
// four bytes each even when empty.
constexpr size_t kMinPrinterBytes = 20 * 4;
// Flags, name and six signed numbers make eight fields.
constexpr size_t kMinFormBytes = 8 * 4;

void EncodeDriver(StateWriter& out, const SpoolerDriver& driver) {
  out.WriteText(driver.name);
  out.WriteText(driver.environment);
  out.WriteU32(driver.version);
  out.WriteText(driver.driverPath);
  out.WriteText(driver.dataFile);
  out.WriteText(driver.configFile);
  out.WriteText(driver.helpFile);
  // The count goes ahead of the file names because DecodeDriver sizes its list from it before
  // reading them.
  out.WriteU32(static_cast<uint32_t>(driver.dependentFiles.size()));
  for (const std::u16string& file : driver.dependentFiles) out.WriteText(file);
  out.WriteText(driver.monitorName);
  out.WriteText(driver.defaultDataType);
}

void EncodePrinter(StateWriter& out, const SpoolerPrinter& printer) {
  for (const std::u16string* text :
       {&printer.name, &printer.serverName, &printer.shareName, &printer.portName, &printer.driverName,
        &printer.comment, &printer.location, &printer.sepFile, &printer.printProcessor, &printer.datatype,
        &printer.parameters}) {
    out.WriteText(*text);
  }
  for (DWORD number : {printer.attributes, printer.priority, printer.defaultPriority, printer.startTime,
                       printer.untilTime, printer.userRights, printer.publication}) {
    out.WriteU32(number);
  }
  out.WriteText(printer.objectGuid);
  // The device mode is kept in host form in memory, so it is converted to little-endian for the
  // file. An empty block stands for a printer without one, and DecodePrinter reads it back that
  // way.
  out.WriteBlock(printer.devMode.empty() ? std::vector<uint8_t>{} : DevModeBytes::ToLittleEndian(printer.devMode));
}

void EncodeForm(StateWriter& out, const SpoolerForm& form) {
  out.WriteU32(form.flags);
  out.WriteText(form.name);
  for (LONG number : {form.size.cx, form.size.cy, form.imageableArea.left, form.imageableArea.top,
                      form.imageableArea.right, form.imageableArea.bottom}) {
    out.WriteI32(number);
  }
}

// Serves two opposite checks: that a new entry's name is still free, and that the driver a printer
// names is present.
template <class Entry>
bool IsNameTaken(const std::vector<Entry>& entries, std::u16string_view name) {
  return std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) { return EqualsNoCase(entry.name, name); });
}

// The help file, dependent files, monitor and default data type may be empty; the other three
// paths may not. The environment must match exactly, case included, unlike the name.
bool IsValidDriver(const SpoolerDriver& driver, const std::vector<SpoolerDriver>& before) {
  return SpoolerSession::IsValidName(driver.name, kForbiddenInSpoolerNames) && !IsNameTaken(before, driver.name) &&
         driver.environment == Spooler::kEnvironment && (driver.version == 2 || driver.version == 3) &&
         !driver.driverPath.empty() && !driver.dataFile.empty() && !driver.configFile.empty();
}

bool DecodeDriver(StateReader& in, SpoolerDriver& driver) {
  driver.name = in.ReadText(Spooler::kMaxNameLength);
  driver.environment = in.ReadText(Spooler::kMaxNameLength);
  driver.version = in.ReadU32();
  for (std::u16string* path : {&driver.driverPath, &driver.dataFile, &driver.configFile, &driver.helpFile}) {
    *path = in.ReadText(kMaxTextLength);
  }
  // Four bytes is the least one file name takes, its length alone, as in the minimum sizes above.
  driver.dependentFiles.resize(in.ReadCount(4));
  for (std::u16string& file : driver.dependentFiles) file = in.ReadText(kMaxTextLength);
  driver.monitorName = in.ReadText(kMaxTextLength);
  driver.defaultDataType = in.ReadText(kMaxTextLength);
  return !in.Failed();
}

// A network printer's name must begin with its server name and a backslash, in the same case. For
// server "\\srv" and name "\\srv\Laser" the prefix is "\\srv\", and only "Laser" is checked
// against the forbidden characters, since the full name holds backslashes by design.
bool IsValidPrinterName(const SpoolerPrinter& printer) {
  if (printer.serverName.empty()) return SpoolerSession::IsValidName(printer.name, kForbiddenInSpoolerNames);
  const std::u16string prefix = printer.serverName + u"\\";
  return SpoolerSession::IsServerName(printer.serverName) && printer.name.starts_with(prefix) &&
         SpoolerSession::IsValidName(std::u16string_view(printer.name).substr(prefix.size()),
                                     kForbiddenInSpoolerNames);
}

// The driver is looked up among those already decoded, so the driver list has to be complete
// before the first printer is checked.
bool IsValidPrinter(const SpoolerPrinter& printer, const SpoolerContents& before) {
  return IsValidPrinterName(printer) && !IsNameTaken(before.printers, printer.name) &&
         IsNameTaken(before.drivers, printer.driverName) && !printer.portName.empty() &&
         (printer.publication == DSPRINT_PUBLISH || printer.publication == DSPRINT_UNPUBLISH);
}

bool DecodePrinter(StateReader& in, SpoolerPrinter& printer) {
  for (std::u16string* text :
       {&printer.name, &printer.serverName, &printer.shareName, &printer.portName, &printer.driverName,
        &printer.comment, &printer.location, &printer.sepFile, &printer.printProcessor, &printer.datatype,
        &printer.parameters}) {
    *text = in.ReadText(kMaxTextLength);
  }
  for (DWORD* number : {&printer.attributes, &printer.priority, &printer.defaultPriority, &printer.startTime,
                        &printer.untilTime, &printer.userRights, &printer.publication}) {
    *number = in.ReadU32();
  }
  printer.objectGuid = in.ReadText(kMaxTextLength);
  const std::span<const uint8_t> devMode = in.ReadBlock();
  // A failed read is ruled out before the block is looked at, so that an empty block here really
  // means a printer without a device mode.
  if (in.Failed()) return false;
  if (devMode.empty()) return true;
  auto record = DevModeBytes::FromLittleEndian(devMode);
  if (!record) return in.Fail();
  printer.devMode = std::move(*record);
  return true;
}

// Built-in names are refused because those forms are not stored and would otherwise appear twice.
// No characters are forbidden in form names, unlike those of drivers and printers.
bool IsValidForm(const SpoolerForm& form, const std::vector<SpoolerForm>& before) {
  return (form.flags == FORM_USER || form.flags == FORM_PRINTER) && SpoolerSession::IsValidName(form.name, u"") &&
         !BuiltinForms::Contains(form.name) && !IsNameTaken(before, form.name) &&
         BuiltinForms::IsValidGeometry(form.size, form.imageableArea);
}

bool DecodeForm(StateReader& in, SpoolerForm& form) {
  form.flags = in.ReadU32();
  form.name = in.ReadText(Spooler::kMaxNameLength);
  for (LONG* number : {&form.size.cx, &form.size.cy, &form.imageableArea.left, &form.imageableArea.top,
                       &form.imageableArea.right, &form.imageableArea.bottom}) {
    *number = in.ReadI32();
  }
  return !in.Failed();
}

// Reads a list, each entry checked against the entries before it.
template <class Entry, class DecodeEntry, class IsValid>
bool DecodeList(StateReader& in, size_t minEntryBytes, std::vector<Entry>& list, DecodeEntry decode, IsValid valid) {
  const uint32_t count = in.ReadCount(minEntryBytes);
  if (in.Failed()) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Entry entry;
    // The entry is checked before it joins the list; afterwards it would find its own name there
    // and count as a duplicate.
    if (!decode(in, entry) || !valid(entry)) return in.Fail();
    list.push_back(std::move(entry));
  }
  return true;
}

}  // namespace

std::vector<uint8_t> SpoolerFile::Encode(const SpoolerContents& contents) {
  StateWriter out;
  out.WriteU32(kSpoolerStateMagic);
  out.WriteU32(kSpoolerStateVersion);
  out.WriteU32(static_cast<uint32_t>(contents.drivers.size()));
  for (const SpoolerDriver& driver : contents.drivers) EncodeDriver(out, driver);
  out.WriteU32(static_cast<uint32_t>(contents.printers.size()));
  for (const SpoolerPrinter& printer : contents.printers) EncodePrinter(out, printer);
  out.WriteU32(static_cast<uint32_t>(contents.forms.size()));
  for (const SpoolerForm& form : contents.forms) EncodeForm(out, form);
  return out.Take();
}

std::optional<SpoolerContents> SpoolerFile::Decode(std::span<const uint8_t> bytes) {
  StateReader in(bytes);
  // The operands run from left to right, so the magic number is read first and the version second.
  // A file of any other version is turned down, not converted.
  if (in.ReadU32() != kSpoolerStateMagic || in.ReadU32() != kSpoolerStateVersion) return std::nullopt;
  SpoolerContents contents;
  // The && chain fixes the reading order to that of Encode and stops at the first list that fails.
  // The lambdas refer to the lists being filled, so each check sees the entries accepted so far.
  const bool complete =
      DecodeList(in, kMinDriverBytes, contents.drivers, DecodeDriver,
                 [&](const SpoolerDriver& d) { return IsValidDriver(d, contents.drivers); }) &&
      DecodeList(in, kMinPrinterBytes, contents.printers, DecodePrinter,
                 [&](const SpoolerPrinter& p) { return IsValidPrinter(p, contents); }) &&
      DecodeList(in, kMinFormBytes, contents.forms, DecodeForm,
                 [&](const SpoolerForm& f) { return IsValidForm(f, contents.forms); });
  // Bytes left over after the forms also make the file invalid, even when all three lists were
  // read well.
  if (!complete || !in.AtEnd()) return std::nullopt;
  return contents;
}

}  // namespace plat
