// Feeds arbitrary bytes to the host tool's reader of DEVMODE files, as `print`, `query`
// and `convert` read one. The file is refused (a HostFailure) or its record taken; a taken
// record is described field by field, and the description prints as the report's text and
// JSON. A public field set on a full record reads back as set. Any other exception, or a
// description the report cannot print, is a finding.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "DevModeFields.h"
#include "FuzzSupport.h"
#include "HostFailure.h"
#include "Report.h"
#include "platform/Windows.h"

namespace {

void PutText(std::vector<uint8_t>& record, size_t at, std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    record[at + 2 * i] = static_cast<uint8_t>(text[i]);
    record[at + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
}

void PutWord(std::vector<uint8_t>& record, size_t at, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) record[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A public part of the record's own size, followed by the private part given.
std::vector<uint8_t> DevModeRecord(const std::vector<uint8_t>& privatePart) {
  std::vector<uint8_t> record(sizeof(DEVMODEW));
  PutText(record, offsetof(DEVMODEW, dmDeviceName), u"Office");
  PutWord(record, offsetof(DEVMODEW, dmSpecVersion), 0x0401, 2);
  PutWord(record, offsetof(DEVMODEW, dmSize), sizeof(DEVMODEW), 2);
  PutWord(record, offsetof(DEVMODEW, dmDriverExtra), static_cast<uint32_t>(privatePart.size()), 2);
  PutWord(record, offsetof(DEVMODEW, dmFields), DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_FORMNAME, 4);
  PutWord(record, offsetof(DEVMODEW, dmOrientation), DMORIENT_PORTRAIT, 2);
  PutWord(record, offsetof(DEVMODEW, dmPaperSize), DMPAPER_LETTER, 2);
  PutWord(record, offsetof(DEVMODEW, dmCopies), 2, 2);
  PutText(record, offsetof(DEVMODEW, dmFormName), u"Letter");
  record.insert(record.end(), privatePart.begin(), privatePart.end());
  return record;
}

// Records of the shapes the reader tells apart: public part only, the driver's private
// header, a reset block, a shorter public part, and a file longer than its record (refused). The corpus also holds records
// the driver wrote.
void WriteSeeds() {
  fuzz::WriteSeed(DevModeRecord({}));
  std::vector<uint8_t> header(64);
  PutWord(header, 0, 64, 2);
  PutWord(header, 2, 46, 2);
  for (size_t i = 0; i < 5; ++i) header[4 + i] = static_cast<uint8_t>("Z410c"[i]);
  fuzz::WriteSeed(DevModeRecord(header));
  fuzz::WriteSeed(DevModeRecord({'Z', 'K', 'Z', 'K', 8, 0, 0, 0}));
  // An older, shorter public part (up to dmCollate) before a private part: a form name set
  // on it must not land in the private part.
  std::vector<uint8_t> shorter = DevModeRecord(std::vector<uint8_t>(200, 0x5A));
  shorter.erase(shorter.begin() + offsetof(DEVMODEW, dmFormName), shorter.begin() + sizeof(DEVMODEW));
  PutWord(shorter, offsetof(DEVMODEW, dmSize), offsetof(DEVMODEW, dmFormName), 2);
  fuzz::WriteSeed(shorter);
  std::vector<uint8_t> longer = DevModeRecord({});
  longer.resize(longer.size() + 40, 0xA5);
  fuzz::WriteSeed(longer);
}

std::string Printed(const Report::Value& description) {
  Report report;
  report.Add("devmode", description);
  std::ostringstream text;
  std::ostringstream json;
  report.PrintText(text, text);
  report.PrintJson(json);
  return text.str() + json.str();
}

// A field set on a record whose public part holds it reads back as set, and no other byte
// changes but the field's and dmFields'; a record whose public part ends before the field
// is refused.
void CheckSet(const std::vector<uint8_t>& record, const std::string& assignment, size_t at, size_t width,
              const Report::Value& expected) {
  const Report::Value declared = DevModeFields::ValueOf(record, "dmSize");
  const bool holds = declared.is_number() && declared.get<size_t>() >= at + width;
  std::vector<uint8_t> changed = record;
  try {
    DevModeFields::Set(changed, assignment);
  } catch (const HostFailure&) {
    if (holds) fuzz::Report("a field the record's public part holds cannot be set");
    if (changed != record) fuzz::Report("a refused change still changed the record");
    return;
  }
  if (!holds) fuzz::Report("a field past the record's public part was set");
  if (DevModeFields::ValueOf(changed, assignment.substr(0, assignment.find('='))) != expected) {
    fuzz::Report("a field set on the record reads back otherwise");
  }
  for (size_t i = 0; i < record.size(); ++i) {
    const bool inField = i >= at && i < at + width;
    const bool inFlags = i >= offsetof(DEVMODEW, dmFields) && i < offsetof(DEVMODEW, dmFields) + 4;
    if (!inField && !inFlags && changed[i] != record[i]) fuzz::Report("setting a field changed another byte");
  }
  static_cast<void>(Printed(DevModeFields::Describe(changed)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::WriteSeedsIfAsked(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> record;
  try {
    record = DevModeFields::RecordOf(std::vector<uint8_t>(data, data + size), "input");
  } catch (const HostFailure&) {
    return 0;
  }
  try {
    static_cast<void>(Printed(DevModeFields::Describe(record)));
    CheckSet(record, "dmCopies=7", offsetof(DEVMODEW, dmCopies), 2, 7);
    CheckSet(record, "dmFormName=A4", offsetof(DEVMODEW, dmFormName), 64, "A4");
  } catch (const HostFailure&) {
    fuzz::Report("a record the file reader took is refused when described or changed");
  }
  return 0;
}
