// Feeds arbitrary text to the host tool's reader of a DEVMODE change (`devmode --set
// field=value`), as the command line gives it. The change is refused as a usage error or
// taken; a taken change's value is UTF-8 text (a name of the machine's is), sets its field
// on a whole record without a failure, changes no byte past the record's public part, and
// the record still prints. Any other exception is a finding.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "DevModeFields.h"
#include "FuzzSupport.h"
#include "HostFailure.h"
#include "Report.h"
#include "UsageError.h"
#include "platform/Windows.h"
#include "platform/text/TextConversion.h"

namespace {

void WriteSeeds() {
  for (const char* change : {"dmCopies=2", "copies=-3", "DMFORMNAME=A4", "dmDuplex=0x2", "dmBogus=1", "dmSize=3",
                             "dmCopies=abc", "dmPelsWidth=4294967295", "formname=" "\xC3\x89" "t\xC3\xA9",
                             "dmCopies= 2", "dmCopies=+2", "dmCopies=010", "dmScale=-32768", "formname=Bad\xFFUTF"}) {
    const std::string text(change);
    fuzz::WriteSeed(fuzz::Bytes(text.begin(), text.end()));
  }
}

// A record of the driver's public layout and a private part of 8 bytes that no change may touch.
std::vector<uint8_t> WholeRecord() {
  std::vector<uint8_t> record(sizeof(DEVMODEW) + 8, 0xA5);
  std::fill(record.begin(), record.begin() + sizeof(DEVMODEW), 0);
  record[offsetof(DEVMODEW, dmSize)] = static_cast<uint8_t>(sizeof(DEVMODEW));
  record[offsetof(DEVMODEW, dmSize) + 1] = static_cast<uint8_t>(sizeof(DEVMODEW) >> 8);
  record[offsetof(DEVMODEW, dmDriverExtra)] = 8;
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::WriteSeedsIfAsked(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string change(reinterpret_cast<const char*>(data), size);
  try {
    DevModeFields::CheckChange(change);
  } catch (const UsageError&) {
    return 0;
  }
  const std::string value = change.substr(change.find('=') + 1);
  std::u16string decoded;
  if (!plat::MultiByteToUtf16(plat::kCodePageUtf8, value, decoded)) fuzz::Report("a change of no UTF-8 text was taken");
  const std::vector<uint8_t> record = WholeRecord();
  std::vector<uint8_t> changed = record;
  try {
    DevModeFields::Set(changed, change);
  } catch (const HostFailure&) {
    fuzz::Report("a change the reader took cannot be set on a whole record");
  }
  if (!std::equal(record.begin() + sizeof(DEVMODEW), record.end(), changed.begin() + sizeof(DEVMODEW))) {
    fuzz::Report("a change wrote past the record's public part");
  }
  Report report;
  report.Add("devmode", DevModeFields::Describe(changed));
  std::ostringstream text;
  report.PrintText(text, text);
  report.PrintJson(text);
  return 0;
}
