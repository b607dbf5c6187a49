/*
 * Reads, shows and changes a DEVMODE held as plain bytes, with one table giving each public
 * field's offset, type and dmFields flag. Describe, Set and ValueOf go through that table and the
 * little-endian Read and Write, so a record shorter than the compiled DEVMODEW is handled by its
 * own dmSize. A change passes through ReadChange whether it is only checked or also applied.
 * RecordOf admits a file's bytes before they are used as a record, and Settings and
 * NoteUntakenPrivatePart hand the record to the driver module for its text about the private part.
 */
#include "DevModeFields.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <limits>
#include <string_view>

#include "CommandLineValue.h"
#include "DriverModule.h"
#include "EntryPointTypes.h"
#include "FileArgument.h"
#include "HostFailure.h"
#include "UsageError.h"
#include "platform/Windows.h"
#include "platform/text/TextConversion.h"

namespace {

enum class Kind { Text, Word, Short, Dword };

// The offset counts from the record's start. A flag of 0 also marks the field as one no change may
// set.
struct Field {
  std::string_view name;
  size_t at;
  Kind kind;
  DWORD flag;  // 0: dmFields has no flag for it
};

// The offsets must keep rising: Describe stops at the first field that reaches past dmSize, so an
// entry out of order could hide fields that are present.
constexpr Field kFields[] = {
    {"dmDeviceName", offsetof(DEVMODEW, dmDeviceName), Kind::Text, 0},
    {"dmSpecVersion", offsetof(DEVMODEW, dmSpecVersion), Kind::Word, 0},
    {"dmDriverVersion", offsetof(DEVMODEW, dmDriverVersion), Kind::Word, 0},
    {"dmSize", offsetof(DEVMODEW, dmSize), Kind::Word, 0},
    {"dmDriverExtra", offsetof(DEVMODEW, dmDriverExtra), Kind::Word, 0},
    {"dmFields", offsetof(DEVMODEW, dmFields), Kind::Dword, 0},
    {"dmOrientation", offsetof(DEVMODEW, dmOrientation), Kind::Short, DM_ORIENTATION},
    {"dmPaperSize", offsetof(DEVMODEW, dmPaperSize), Kind::Short, DM_PAPERSIZE},
    {"dmPaperLength", offsetof(DEVMODEW, dmPaperLength), Kind::Short, DM_PAPERLENGTH},
    {"dmPaperWidth", offsetof(DEVMODEW, dmPaperWidth), Kind::Short, DM_PAPERWIDTH},
    {"dmScale", offsetof(DEVMODEW, dmScale), Kind::Short, DM_SCALE},
    {"dmCopies", offsetof(DEVMODEW, dmCopies), Kind::Short, DM_COPIES},
    {"dmDefaultSource", offsetof(DEVMODEW, dmDefaultSource), Kind::Short, DM_DEFAULTSOURCE},
    {"dmPrintQuality", offsetof(DEVMODEW, dmPrintQuality), Kind::Short, DM_PRINTQUALITY},
    {"dmColor", offsetof(DEVMODEW, dmColor), Kind::Short, DM_COLOR},
    {"dmDuplex", offsetof(DEVMODEW, dmDuplex), Kind::Short, DM_DUPLEX},
    {"dmYResolution", offsetof(DEVMODEW, dmYResolution), Kind::Short, DM_YRESOLUTION},
    {"dmTTOption", offsetof(DEVMODEW, dmTTOption), Kind::Short, DM_TTOPTION},
    {"dmCollate", offsetof(DEVMODEW, dmCollate), Kind::Short, DM_COLLATE},
    {"dmFormName", offsetof(DEVMODEW, dmFormName), Kind::Text, DM_FORMNAME},
    {"dmLogPixels", offsetof(DEVMODEW, dmLogPixels), Kind::Word, DM_LOGPIXELS},
    {"dmBitsPerPel", offsetof(DEVMODEW, dmBitsPerPel), Kind::Dword, DM_BITSPERPEL},
    {"dmPelsWidth", offsetof(DEVMODEW, dmPelsWidth), Kind::Dword, DM_PELSWIDTH},
    {"dmPelsHeight", offsetof(DEVMODEW, dmPelsHeight), Kind::Dword, DM_PELSHEIGHT},
    {"dmNup", offsetof(DEVMODEW, dmNup), Kind::Dword, DM_NUP},
    {"dmDisplayFrequency", offsetof(DEVMODEW, dmDisplayFrequency), Kind::Dword, DM_DISPLAYFREQUENCY},
    {"dmICMMethod", offsetof(DEVMODEW, dmICMMethod), Kind::Dword, DM_ICMMETHOD},
    {"dmICMIntent", offsetof(DEVMODEW, dmICMIntent), Kind::Dword, DM_ICMINTENT},
    {"dmMediaType", offsetof(DEVMODEW, dmMediaType), Kind::Dword, DM_MEDIATYPE},
    {"dmDitherType", offsetof(DEVMODEW, dmDitherType), Kind::Dword, DM_DITHERTYPE},
    {"dmReserved1", offsetof(DEVMODEW, dmReserved1), Kind::Dword, 0},
    {"dmReserved2", offsetof(DEVMODEW, dmReserved2), Kind::Dword, 0},
    {"dmPanningWidth", offsetof(DEVMODEW, dmPanningWidth), Kind::Dword, DM_PANNINGWIDTH},
    {"dmPanningHeight", offsetof(DEVMODEW, dmPanningHeight), Kind::Dword, DM_PANNINGHEIGHT},
};
constexpr size_t kTextCharacters = 32;
// The least of a DEVMODE that says what it holds: up to and with its field flags.
constexpr size_t kLeastDevMode = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
// dmDriverExtra is a 16-bit count, at most 65535, so 64 KB has room for the largest private part a
// record can declare.
static_assert(FileArgument::kDevModeLimit == sizeof(DEVMODEW) + 64 * 1024,
              "a DEVMODE file holds the public part and 64 KB of private part");

// The private part's header fields of the driver's own layout, from the start of the part.
struct PrivateField {
  std::string_view name;
  size_t at;
};
// Each is a two-byte value and the offsets rise, which lets PrivatePart stop at the first that
// does not fit. Offsets 4 to 39 are the driver name and the reserved value, read apart.
constexpr PrivateField kPrivateFields[] = {
    {"total size", 0},   {"header size", 2},  {"time offset", 40},     {"format mark", 42},
    {"second format mark", 44}, {"packed length", 46}, {"capacity", 48},
};
constexpr size_t kPrivateHeaderSize = 46;
constexpr size_t kDriverNameAt = 4;
constexpr size_t kDriverNameBytes = 32;
constexpr size_t kReservedAt = 36;
constexpr std::string_view kResetSignature = "ZKZK";

// Builds the value from its highest byte down, the lowest byte coming first in the record: 34 12
// gives 0x1234. A position past the end throws std::out_of_range from at().
uint32_t Read(const std::vector<uint8_t>& bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = width; i > 0; --i) value = value << 8 | bytes.at(at + i - 1);
  return value;
}

// Keeps only the low bytes that fit the width, so a negative Short held in 32 bits comes out
// right: -4, or 0xFFFFFFFC, becomes FC FF.
void Write(std::vector<uint8_t>& bytes, size_t at, size_t width, uint32_t value) {
  for (size_t i = 0; i < width; ++i) bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

size_t WidthOf(Kind kind) {
  switch (kind) {
    case Kind::Text: return 2 * kTextCharacters;
    case Kind::Dword: return 4;
    case Kind::Word:
    case Kind::Short: return 2;
  }
  return 0;
}

// Where the record's public part ends: at dmSize, unless the bytes end first.
size_t PublicEnd(const std::vector<uint8_t>& devMode) {
  if (devMode.size() < kLeastDevMode) return 0;
  return std::min<size_t>(Read(devMode, offsetof(DEVMODEW, dmSize), 2), devMode.size());
}

std::string TextAt(const std::vector<uint8_t>& bytes, size_t at) {
  std::u16string text;
  // An array filled to its last character has no closing zero, so the count must end the loop too.
  for (size_t i = 0; i < kTextCharacters; ++i) {
    const auto c = static_cast<char16_t>(Read(bytes, at + 2 * i, 2));
    if (c == 0) break;
    text += c;
  }
  return plat::ToUtf8(text);
}

Report::Value FieldValue(const std::vector<uint8_t>& bytes, const Field& field) {
  if (field.kind == Kind::Text) return TextAt(bytes, field.at);
  const uint32_t raw = Read(bytes, field.at, WidthOf(field.kind));
  // The sign matters: dmPrintQuality uses negative values for its named qualities, and FC FF must
  // show as -4 (DMRES_HIGH), not 65532.
  if (field.kind == Kind::Short) return static_cast<int16_t>(raw);
  return raw;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Taken as unsigned char because std::tolower is undefined for most negative values, which UTF-8
  // bytes can be as plain char.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

// The fields a change may set: those dmFields has a flag for.
std::string SettableFields() {
  std::string names;
  for (const Field& field : kFields) {
    if (field.flag != 0) names += (names.empty() ? "" : ", ") + std::string(field.name);
  }
  return names;
}

const Field& FieldNamed(const std::string& name) {
  // A bare name gets the prefix before the comparison: Copies becomes dmCopies, then dmcopies, and
  // matches.
  const std::string wanted = Lower(name.rfind("dm", 0) == 0 || name.rfind("DM", 0) == 0 ? name : "dm" + name);
  const auto* found = std::find_if(std::begin(kFields), std::end(kFields),
                                   [&](const Field& field) { return Lower(field.name) == wanted; });
  if (found == std::end(kFields)) {
    throw UsageError(name, "not a public DEVMODE field; a change sets one of " + SettableFields());
  }
  return *found;
}

// The values a number field holds.
CommandLineValue::Range RangeOf(Kind kind) {
  if (kind == Kind::Short) return {std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
  return {0, kind == Kind::Word ? std::numeric_limits<uint16_t>::max() : std::numeric_limits<uint32_t>::max()};
}

// One change of a public field, read from "name=value": the field and the value it takes.
struct Change {
  const Field& field;
  std::u16string text;
  uint32_t number = 0;
};

Change ReadChange(const std::string& assignment) {
  // Splits at the first =, so more of them stay in the value: dmFormName=A=B leaves the value A=B.
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos) throw UsageError(assignment, "expected field=value (dmCopies=2)");
  if (equals == 0) {
    throw UsageError(assignment, "the field's name before = is empty; a change sets one of " + SettableFields());
  }
  const Field& field = FieldNamed(assignment.substr(0, equals));
  const std::string value = assignment.substr(equals + 1);
  // Changing dmSize or dmDriverExtra would make the record declare bytes it does not have, or move
  // where its private part starts.
  if (field.flag == 0) {
    throw UsageError(assignment, "a field of the record's layout, which no change sets; a change sets one of " +
                                     SettableFields());
  }
  if (field.kind == Kind::Text) {
    if (std::string why = CommandLineValue::WhyNotAName(value); !why.empty()) {
      throw UsageError(assignment, std::move(why));
    }
    std::u16string text = plat::FromUtf8(value);
    if (text.size() >= kTextCharacters) throw UsageError(assignment, "longer than 31 characters");
    return {field, std::move(text)};
  }
  const CommandLineValue::Number number = CommandLineValue::ReadNumber(value, RangeOf(field.kind));
  if (!number.value) throw UsageError(assignment, "the value is " + number.why);
  return {field, {}, static_cast<uint32_t>(*number.value)};
}

// The caller must have checked that the part lies within the bytes, since the signature and the
// name are read without a bounds check. The reset block is tried first because it can be as short
// as 6 bytes, four of signature and two of size, far below the full header.
Report::Value PrivatePart(const std::vector<uint8_t>& bytes, size_t at, size_t extra) {
  if (extra >= kResetSignature.size() + 2 &&
      std::equal(kResetSignature.begin(), kResetSignature.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at))) {
    return {{"reset block", {{"signature", std::string(kResetSignature)}, {"size", Read(bytes, at + 4, 2)}}}};
  }
  if (extra < kPrivateHeaderSize) return {{"bytes", extra}};
  Report::Value fields = {{"bytes", extra}};
  std::string name;
  for (size_t i = 0; i < kDriverNameBytes && bytes[at + kDriverNameAt + i] != 0; ++i) {
    name += static_cast<char>(bytes[at + kDriverNameAt + i]);
  }
  fields["driver name"] = plat::ToUtf8(plat::AnsiToUtf16(name));
  fields["reserved value"] = Read(bytes, at + kReservedAt, 4);
  for (const PrivateField& field : kPrivateFields) {
    if (field.at + 2 > extra) break;  // the fields past the header are there when the part is long enough
    const uint32_t value = Read(bytes, at + field.at, 2);
    // Only the time offset is signed: 0xFFC4 shows as -60, not 65476.
    fields[std::string(field.name)] =
        field.name == "time offset" ? Report::Value(static_cast<int16_t>(value)) : Report::Value(value);
  }
  return fields;
}

}  // namespace

Report::Value DevModeFields::Describe(const std::vector<uint8_t>& devMode) {
  if (devMode.size() < kLeastDevMode) {
    throw HostFailure("reading the DEVMODE", std::to_string(devMode.size()) + " bytes", "shorter than its header");
  }
  const size_t size = Read(devMode, offsetof(DEVMODEW, dmSize), 2);
  const size_t extra = Read(devMode, offsetof(DEVMODEW, dmDriverExtra), 2);
  // Both counts are 16 bits wide, so the sum cannot overflow. This check is what lets PrivatePart
  // read up to the declared end: with 220 and 1000 the vector must have at least 1220 bytes.
  if (devMode.size() < size + extra) {
    throw HostFailure("reading the DEVMODE", std::to_string(devMode.size()) + " bytes",
                      "it declares " + std::to_string(size + extra));
  }
  const DWORD flags = Read(devMode, offsetof(DEVMODEW, dmFields), 4);
  Report::Value fields = Report::Value::object();
  Report::Value flagged = Report::Value::array();
  for (const Field& field : kFields) {
    // A record of an older layout has a smaller dmSize; private bytes follow from there and must
    // not be shown as public fields.
    if (field.at + WidthOf(field.kind) > size) break;
    fields[std::string(field.name)] = FieldValue(devMode, field);
    if ((flags & field.flag) != 0) flagged.push_back(std::string(field.name));
  }
  Report::Value result = {{"public part", std::move(fields)}, {"dmFields names", std::move(flagged)}};
  result["private part"] = PrivatePart(devMode, size, extra);
  return result;
}

void DevModeFields::CheckChange(const std::string& assignment) { static_cast<void>(ReadChange(assignment)); }

void DevModeFields::Set(std::vector<uint8_t>& devMode, const std::string& assignment) {
  const Change change = ReadChange(assignment);
  const Field& field = change.field;
  // Measured against dmSize and not just the vector's size: past dmSize lie private bytes, which a
  // write would corrupt.
  if (field.at + WidthOf(field.kind) > PublicEnd(devMode)) {
    throw HostFailure("changing the DEVMODE", assignment, "the record's public part (dmSize) does not hold the field");
  }
  if (field.kind == Kind::Text) {
    // Goes over all 32 characters, with zeros after the text, so nothing of a longer earlier name
    // stays behind.
    for (size_t i = 0; i < kTextCharacters; ++i) {
      Write(devMode, field.at + 2 * i, 2, i < change.text.size() ? change.text[i] : 0);
    }
  } else {
    Write(devMode, field.at, WidthOf(field.kind), change.number);
  }
  // A driver looks at dmFields to see which fields count, so the new value needs its flag; the
  // flags already there are kept.
  Write(devMode, offsetof(DEVMODEW, dmFields), 4, Read(devMode, offsetof(DEVMODEW, dmFields), 4) | field.flag);
}

Report::Value DevModeFields::ValueOf(const std::vector<uint8_t>& devMode, const std::string& name) {
  const Field& field = FieldNamed(name);
  // Null and not a failure, so a caller can compare records of which one lacks the field.
  if (field.at + WidthOf(field.kind) > PublicEnd(devMode)) return nullptr;
  return FieldValue(devMode, field);
}

std::vector<uint8_t> DevModeFields::RecordOf(std::vector<uint8_t> bytes, const std::string& path) {
  if (bytes.size() < kLeastDevMode) {
    throw HostFailure("reading the DEVMODE file", path,
                      std::to_string(bytes.size()) + " bytes, fewer than a DEVMODE's first " +
                          std::to_string(kLeastDevMode));
  }
  const size_t size = Read(bytes, offsetof(DEVMODEW, dmSize), 2);
  const size_t extra = Read(bytes, offsetof(DEVMODEW, dmDriverExtra), 2);
  // The lower bound keeps dmFields inside the public part; the sum keeps the private part inside
  // the file.
  if (size < kLeastDevMode || size + extra > bytes.size()) {
    throw HostFailure("reading the DEVMODE file", path,
                      "it declares " + std::to_string(size) + " + " + std::to_string(extra) + " bytes, the file has " +
                          std::to_string(bytes.size()));
  }
  // Bytes after the record are no part of it: a file that holds more (two records, or a
  // record and something else) is not the DEVMODE file it seems, and taking its first
  // record would leave the rest unread without a word.
  if (const size_t after = bytes.size() - (size + extra); after > 0) {
    throw HostFailure("reading the DEVMODE file", path,
                      "it declares " + std::to_string(size) + " + " + std::to_string(extra) + " bytes, the file has " +
                          std::to_string(bytes.size()) + ": the " + std::to_string(after) +
                          " bytes after the DEVMODE's end would be left unread");
  }
  return bytes;
}

void DevModeFields::WriteFile(const std::string& path, const std::vector<uint8_t>& devMode) {
  FileArgument::Write(path, devMode, "writing a DEVMODE");
}

// Asks the driver module twice, first without a buffer for the length, then for the text, which is
// split into one array entry a line. The record is passed without its length, so devMode must hold
// a whole one.
Report::Value DevModeFields::Settings(const DriverModule& module, const std::u16string& printer,
                                      const std::vector<uint8_t>& devMode) {
  const auto describe = module.Export<entry::KZDrvDescribeDevMode>("KZDrv_DescribeDevMode");
  const auto* record = reinterpret_cast<const DEVMODEW*>(devMode.data());
  const DWORD needed = describe(printer.c_str(), record, nullptr, 0);
  Report::Value lines = Report::Value::array();
  if (needed == 0) return lines;
  std::string text(needed, '\0');
  // A second answer that differs from the first does not match the buffer reserved, and the list
  // stays empty.
  if (describe(printer.c_str(), record, text.data(), needed) != needed) return lines;
  text.resize(needed - 1);
  for (size_t start = 0; start < text.size();) {
    // The last line may lack a newline: find then gives npos, and min turns it into the text's
    // end. Two lines a and b give two entries, and a newline at the very end adds no empty one.
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Makes the same two-step call as Settings. An answer of 0 means there is nothing to tell, and the
// report stays without the key; a second answer of another length is dropped likewise.
void DevModeFields::NoteUntakenPrivatePart(const DriverModule& module, const std::u16string& printer,
                                           const std::vector<uint8_t>& devMode, Report::Value& report) {
  const auto why = module.Export<entry::KZDrvWhyDevModePrivatePartIsNotTaken>("KZDrv_WhyDevModePrivatePartIsNotTaken");
  const auto* record = reinterpret_cast<const DEVMODEW*>(devMode.data());
  const DWORD needed = why(printer.c_str(), record, nullptr, 0);
  if (needed == 0) return;
  std::string text(needed, '\0');
  if (why(printer.c_str(), record, text.data(), needed) != needed) return;
  text.resize(needed - 1);
  report["private part taken"] = "NO, " + text + "; the printer's own settings stand in for it";
}
