/*
 * Turns the settings of one job into groups of PJL lines, appended to the shared header text.
 * Settings are read as optional values and codes are looked up in small tables, so an absent
 * setting or an unlisted code usually leaves its line out. Output bin and finishing first choose a
 * route by bin and finisher kind, then write along that route. Job storage goes into a text passed
 * by the caller, which can place or drop it separately. Some groups write back to the job, so
 * calling them twice can give different lines.
 */
#include "pipeline/pjl/PJLLineGroups.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <utility>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GMedia.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/values/TextConversion.h"
#include "pipeline/commands/CopyCounts.h"
#include "pipeline/commands/GDocumentStart.h"
#include "pipeline/services/JobDriver.h"

namespace {

// The values must match the conversions in the format, as for printf. Output past 63 characters is
// cut, because snprintf returns the length it wanted rather than the length it stored; a negative
// result becomes an empty text.
template <class... Values>
std::string Format(const char* format, Values... values) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, format, values...);
  return length < 0 ? std::string() : std::string(buffer, std::min<size_t>(length, sizeof buffer - 1));
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values other than EOF, so bytes from 0x80 up pass through
  // unsigned char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A time-stamp segment is written as it stands; one holding a control byte could end
// the line and start another command, so it is left out.
bool HoldsNoControlByte(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // A double quote passes here, unlike in IsPJLSafe, so a segment can carry its own quoted
    // value.
    if (byte < 0x20 && byte != '\t') return false;
  }
  return true;
}

// With duplexUnit 1, media codes from here up get no manual-duplex line.
constexpr int32_t kCustomMediaCodesStart = 0x4000;
// Bins 30 to 59, both ends included, take their name from the job's bin map.
constexpr int32_t kBinMapFirst = 30;
constexpr int32_t kBinMapLast = 59;
// Taken off a bin number to get the optional bin's number: bin 16 becomes OPTIONALOUTBIN2.
constexpr int32_t kNumberedBinOffset = 14;
// The login name is cut to this many UTF-16 units when it is sent in UTF-8.
constexpr size_t kUtf8UserNameUnits = 16;
constexpr const char* kDMInfoPrefix = "0400040101020D10100115";

}  // namespace

// An empty value still writes the line, as a bare pair of quotes, whereas Set drops an empty
// value. The value must already be free of quotes and control bytes, because Quoted does not
// escape them.
void PJLLineGroups::SetQuoted(const char* variable, const std::string& value) {
  out_.Set(variable, PJLText::Quoted(value));
}

// 5 March 2024, 07:08:09 gives "20240305070809"; zero padding keeps each part at a fixed width, so
// the text needs no separators.
std::string PJLLineGroups::Stamp(const SYSTEMTIME& time) {
  return Format("%4.4d%2.2d%2.2d%2.2d%2.2d%2.2d", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                time.wSecond);
}

std::string PJLLineGroups::OffsetText(int32_t minutes) {
  // The sign comes from the original value and the digits from its magnitude, so -90 gives
  // "-01:30" without a second minus on the minutes; 0 gives "-00:00".
  const int32_t magnitude = std::abs(minutes);
  return Format(minutes > 0 ? "+%2.2d:%2.2d" : "-%2.2d:%2.2d", magnitude / 60, magnitude % 60);
}

std::string PJLLineGroups::FillSegment(std::string segment, const SYSTEMTIME& time, int32_t offsetMinutes) {
  const std::pair<const char*, std::string> placeholders[] = {
      {"#D", Format("%2.2d", time.wDay)},    {"#MO", Format("%2.2d", time.wMonth)},
      {"#Y", Format("%4.4d", time.wYear)},   {"#H", Format("%2.2d", time.wHour)},
      {"#MN", Format("%2.2d", time.wMinute)}, {"#S", Format("%2.2d", time.wSecond)},
      {"#G", OffsetText(offsetMinutes)}};
  // The inserted values hold digits, a colon or a sign but no '#', so none can be taken for a
  // later placeholder. On 5 March 2024 "#Y-#MO-#D" becomes "2024-03-05"; a second "#Y" would stay
  // as it is.
  for (const auto& [placeholder, value] : placeholders) {
    const size_t at = segment.find(placeholder);
    if (at != std::string::npos) segment.replace(at, std::char_traits<char>::length(placeholder), value);
  }
  return segment;
}

// The label goes inside the quotes with its text: a user name "user1" gives
// JOBATTR="JobAcct1=user1". An absent setting leaves out its whole line, and the fourth line needs
// a known local time.
void PJLLineGroups::WriteJobAttributes() {
  auto write = [this](const char* name, const std::string& value) {
    out_.Set("JOBATTR", PJLText::Quoted(std::string(name) + value));
  };
  const std::pair<int32_t, const char*> texts[] = {
      {attr::kJobUserName, "JobAcct1="}, {attr::kJobComputerName, "JobAcct2="}, {attr::kJobDomainName, "JobAcct3="}};
  for (const auto& [id, name] : texts) {
    if (std::optional<std::string> text = job_.Text(id)) write(name, PJLSafeOr(*text));
  }
  if (job_.time) write("JobAcct4=", Stamp(job_.time->plain));
  if (std::optional<std::string> text = job_.Text(attr::kJobAccountingText5)) write("JobAcct5=", PJLSafeOr(*text));
}

// Two cases make the line due: duplex is on, unless the media check below rules it out, or duplex
// is explicitly 0 and the copy sets were made on the host. An absent duplex setting matches
// neither.
void PJLLineGroups::WriteManualDuplex(int32_t duplexUnit) {
  const bool manualDuplex = IsSettingOn(job_.ConfigurationNumber(attr::kManualDuplex));
  const std::optional<int32_t> duplex = job_.Number(attr::kDuplex);
  bool due = false;
  if (manualDuplex && IsSettingOn(duplex)) {
    due = true;
    MPersistentObject* duplexMedia =
        AttributeAccess::Find<MPersistentObject>(job_.configuration, attr::kDuplexMediaList);
    auto* media = AttributeAccess::Find<GMedia>(job_.jobState, attr::kPageMedia);
    // If the media list or the page media is missing, the check is skipped and the line stays due.
    if (duplexUnit == 1 && duplexMedia != nullptr && media != nullptr) {
      const int32_t code = static_cast<uint16_t>(media->MediaCode());
      // The first child with the page's media code clears the flag, which also ends the loop.
      std::unique_ptr<MCountedPtrIterator> children(duplexMedia->NewIterator());
      while (due && children->Advance()) due = AttributeAccess::NumberOf(children->Current()) != code;
      if (code >= kCustomMediaCodesStart) due = false;
    }
  } else if (manualDuplex && duplex == 0 && pipeline::CopyCounts::SetsMadeOnHost(job_.jobState)) {
    due = true;
    // This changes the job state, so the order matters: the host-made sets must be tested before
    // they are cleared.
    pipeline::CopyCounts::ClearSetsMadeOnHost(job_.jobState);
  }
  if (due) out_.Set("MANUALDUPLEX", "ON");
}

// Builds one comma-separated command whose fields are told apart by position, so an unknown value
// leaves its field empty or "(n/a)" and the commas stay.
void PJLLineGroups::WriteUsage() {
  if (!job_.Has(attr::kUsageEnabled)) return;
  // An absent text gives an empty field, but an empty text gives "ffff", since UsageChecksum turns
  // 0 into 0xFFFF. Two digits are the least width, not the most.
  auto checksum = [](const std::optional<std::string>& text) {
    return text ? Format("%02x", UsageChecksum(*text)) : std::string();
  };
  const std::optional<std::string> usageText = job_.Text(attr::kJobUsageText);
  const int32_t scale = job_.Number(attr::kScaleChoice).value_or(100);
  const int32_t fit = job_.Number(attr::kFitToOtherSizeChoice).value_or(0);
  const std::optional<int32_t> nUp = job_.Number(attr::kNUpChoice);
  // The layout is a set of bits: 0x01 scaled or fitted, 0x02 N-up other than 1, and 0x10 for
  // booklet or 0x08 for plain duplex. Scale 50 with N-up 2 and plain duplex gives 0x01 + 0x02 +
  // 0x08, sent as "0b".
  uint32_t layout = (scale != 100 || fit != 0) ? 0x01 : 0;
  if (nUp && *nUp != 1) layout |= 0x02;
  if (IsSettingOn(job_.Number(attr::kDuplex))) {
    layout |= IsSettingOn(job_.Number(attr::kBookletPrintingChoice)) ? 0x10 : 0x08;
  }
  const std::string system =
      TableText({{5, "02"}, {6, "01"}, {7, "02"}, {8, "10"}, {9, "04"}, {11, "04"}, {13, "08"}, {14, "20"}},
                job_.system.platformCode);
  std::string port;
  if (job_.driver != nullptr) {
    OLCString narrow;
    WideToNarrow(job_.driver->PortName(), narrow);
    const std::string name = Upper(std::string(narrow.Data(), narrow.Length()));
    // The name is upper-cased first, so the match ignores case. "FILE" wins over "LPT1", other
    // names give "02", and without a driver the field stays empty.
    port = name.find("FILE") != std::string::npos ? "04" : name.find("LPT1") != std::string::npos ? "01" : "02";
  }
  // No product table is kept: the product field is always bare.
  out_.Command("USAGE=," + checksum(job_.Text(attr::kJobComputerName)) + "," +
               checksum(usageText ? std::optional(Upper(*usageText)) : std::nullopt) + "," + Format("%02x", layout) +
               "," + (system.empty() ? std::string("(n/a)") : system) + "," + port);
}

void PJLLineGroups::WriteTimeStamps() {
  std::optional<std::string> templates = job_.Text(attr::kTimeStampTemplates);
  if (!templates || !job_.time) return;
  std::string rest = *templates;
  // Segments are taken from the last '@' back to the first, so "@A=#Y@B=#D" writes the B line
  // before the A line. Text before the first '@' is not written.
  for (size_t at = rest.rfind('@'); at != std::string::npos; at = rest.rfind('@')) {
    const std::string segment = rest.substr(at + 1);
    // Cutting at the '@' just handled is what lets the next search find an earlier one and the
    // loop end; it must come before the skip of empty segments.
    rest.resize(at);
    if (segment.empty()) continue;
    const std::string line = FillSegment(segment, job_.time->plain, job_.time->offsetMinutes);
    if (HoldsNoControlByte(line)) out_.SetLine(line);
  }
}

// Both settings must be present. A gray value other than 1 gives OFF whatever the options say;
// with 1, option 1 gives BLACKONLY and other options COMPOSITE.
void PJLLineGroups::WriteGrayscale() {
  const std::optional<int32_t> gray = job_.Number(attr::kPrintColorAsGray);
  const std::optional<int32_t> options = job_.Number(attr::kPrintColorAsGrayOptions);
  if (!gray || !options) return;
  out_.Set("GRAYSCALE", *gray != 1 ? "OFF" : *options == 1 ? "BLACKONLY" : "COMPOSITE");
}

// Picks one route: bins 9 to 12, or bin 3 with finisher kind 1, go to WriteFinishing; bins 13 to
// 15 go to WriteStackerFinishing, where 15 means no stapling. The rest, and a job without a job
// state, use WriteOutputBinAndFinisher.
void PJLLineGroups::WriteOutputBinAndFinishing() {
  const int32_t bin = job_.Number(attr::kOutputBin).value_or(0);
  bool finished = true;
  if (job_.jobState == nullptr) {
    finished = false;
  } else if (bin >= 9 && bin <= 12) {
    WriteFinishing(bin);
  } else if (bin == 13 || bin == 14 || bin == 15) {
    WriteStackerFinishing(bin != 15, bin);
  } else if (job_.Number(attr::kFinisherKind) == 1 && bin == 3) {
    WriteFinishing(bin);
  } else {
    finished = false;
  }
  if (!finished) WriteOutputBinAndFinisher();
}

// Type and option can be written up to three times, for face, booklet and stapling in that order,
// so the stapling lines come last. Bin 11 alone gives OPTIONALOUTBIN1, then "FACE_UP" for both,
// then the MOPY boundary.
void PJLLineGroups::WriteFinishing(int32_t bin) {
  out_.Set("OUTBIN", TableText({{3, "OPTIONALOUTBIN2"},
                                {9, "OPTIONALOUTBIN1"},
                                {10, "OPTIONALOUTBIN2"},
                                {11, "OPTIONALOUTBIN1"},
                                {12, "OPTIONALOUTBIN1"}},
                               bin));
  const std::string face = TableText({{11, "FACE_UP"}, {12, "FACE_DOWN"}}, bin);
  if (!face.empty()) {
    SetQuoted("PROCESSINGTYPE", face);
    SetQuoted("PROCESSINGOPTION", face);
  }
  if (std::optional<int32_t> kind = job_.Number(attr::kStaplerKind)) {
    if (*kind == 1) {
      SetQuoted("PROCESSINGTYPE", "BOOKLET_MAKER");
      SetQuoted("PROCESSINGOPTION", "BOOKLET_MAKER");
    }
    // Reset for any kind present, not just 1, and after the test above, which needs the old value.
    job_.SetNumber(attr::kStaplerKind, 0);
  }
  if (IsSettingOn(job_.Number(attr::kStaplerChoice))) {
    SetQuoted("PROCESSINGTYPE", "STAPLING");
    if (std::optional<int32_t> stapling = job_.Number(attr::kStapling)) {
      const std::string option = TableText({{1, "ONE_STAPLE"},
                                            {2, "ANGLED_STAPLE"},
                                            {3, "TWO_STAPLES"},
                                            {4, "THREE_STAPLES"},
                                            {5, "SIX_STAPLES"},
                                            {8, "ONE_STAPLE"},
                                            {9, "TWO_STAPLES"}},
                                           *stapling);
      // An unlisted stapling code leaves the type as STAPLING with no option line of its own.
      if (!option.empty()) SetQuoted("PROCESSINGOPTION", option);
    }
  }
  out_.Set("PROCESSINGBOUNDARY", "MOPY");
}

// Bin 15 ends after the type NONE, without a boundary line. Bin 13 still sends the type STAPLING,
// but with the option NONE.
void PJLLineGroups::WriteStackerFinishing(bool stapling, int32_t bin) {
  out_.Set("OUTBIN", "OPTIONALOUTBIN1");
  if (!stapling) {
    SetQuoted("PROCESSINGTYPE", "NONE");
    return;
  }
  SetQuoted("PROCESSINGTYPE", "STAPLING");
  const std::string option = TableText({{13, "NONE"}, {14, "ONE_STAPLE"}}, bin);
  if (!option.empty()) SetQuoted("PROCESSINGOPTION", option);
  out_.Set("PROCESSINGBOUNDARY", "MOPY");
}

void PJLLineGroups::WriteOutputBinAndFinisher() {
  const int32_t finisher = job_.Number(attr::kFinisherKind).value_or(0);
  if (std::optional<int32_t> bin = job_.Number(attr::kOutputBin)) {
    const GPaperHandlingDevice* accessory = nullptr;
    MPersistentObject* pool = AttributeAccess::Find<MPersistentObject>(job_.attributes, attr::kBinPool);
    // Without a bin pool the iterator is null, and the loop below tests for that before advancing.
    std::unique_ptr<MCountedPtrIterator> devices(pool == nullptr ? nullptr : pool->NewIterator());
    while (accessory == nullptr && devices != nullptr && devices->Advance()) {
      auto* device = dynamic_cast<const GPaperHandlingDevice*>(devices->Current());
      // The first device that is optional, installed and of type 1 is taken; objects of another
      // class in the pool fail the cast and are passed over.
      if (device != nullptr && device->IsOptional() != 0 && device->IsInstalled() != 0 && device->DeviceType() == 1) {
        accessory = device;
      }
    }
    // No accessory counts as configuration 2, which decides bin 3: it becomes OPTIONALOUTBIN7. Bin
    // 2 also checks that an accessory exists, so it falls back to LOWER. With configuration 3, bin
    // 2 becomes OPTIONALOUTBIN1 if the finisher kind is 1, else LOWER.
    const int32_t configuration = accessory == nullptr ? 2 : accessory->SelectedConfiguration();
    const bool withAccessory = accessory != nullptr && (configuration == 2 || (finisher == 1 && configuration != 1));
    std::string name;
    switch (*bin) {
      case 1: name = "UPPER"; break;
      case 2: name = withAccessory ? "OPTIONALOUTBIN1" : "LOWER"; break;
      case 3: name = configuration == 2 ? "OPTIONALOUTBIN7" : "OPTIONALOUTBIN2"; break;
      case 4: name = "OPTIONALOUTBIN2"; break;
      case 5: name = "HCO-D"; break;
      case 6: name = "HCO-U"; break;
      default:
        // The mapped range must be tested first, as its bins also exceed the numbered offset: bin
        // 30 would otherwise become OPTIONALOUTBIN16.
        if (*bin >= kBinMapFirst && *bin <= kBinMapLast) {
          name = job_.MapText(attr::kPJLBinMap, *bin).value_or("");
        } else if (*bin > kNumberedBinOffset) {
          // Bins below the numbered ones have no optional-bin number to send.
          name = "OPTIONALOUTBIN" + std::to_string(*bin - kNumberedBinOffset);
        }
    }
    // Set drops an empty name, so bin 0, bins 7 to 14 and a mapped bin without an entry write no
    // OUTBIN line.
    out_.Set("OUTBIN", name);
  }
  const std::optional<int32_t> stapler = job_.Number(attr::kStaplerChoice);
  const std::optional<int32_t> stapling = job_.Number(attr::kStapling);
  if (IsSettingOn(stapler)) {
    out_.Set("FINISH", "STAPLE");
    if (stapling) {
      out_.Set("STAPLEOPTION", TableText({{0, "DEFAULT"},
                                          {1, "ONE"},
                                          {2, "ONEANGLED"},
                                          {3, "TWO"},
                                          {4, "THREE"},
                                          {5, "SIX"},
                                          {6, "CUSTOM"}},
                                         *stapling));
    }
  } else if (stapler) {
    // A stapler setting that is present but 0 says "no stapling" outright, whereas an absent one
    // writes nothing. With finisher kind 1 the method returns here, so the binder choice is
    // neither written nor reset.
    if (finisher == 1) {
      SetQuoted("PROCESSINGTYPE", "NONE");
      return;
    }
    out_.Set("FINISH", "NONE");
    if (stapling && *stapling != 7) out_.Set("STAPLEOPTION", "NONE");
  }
  const std::optional<int32_t> binder = job_.Number(attr::kBinderChoice);
  if (binder == 1) {
    out_.Set("FINISH", "ON");
    out_.Set("FINISHERTYPE", "THERMALBINDER");
    out_.Set("FINISHEROPTION", "REGULARBIND");
  } else if (binder == 3) {
    out_.Set("FINISH", "NONE");
    // The choice becomes 0 once its NONE line is written, so 3 acts as a one-time request to
    // switch the binder off.
    job_.SetNumber(attr::kBinderChoice, 0);
  }
}

// The login name, sent in UTF-8 when asked, or the name typed for job storage; a name
// that is empty or could break out of its quotes is sent as "?".
std::string PJLLineGroups::StorageUserName() const {
  const bool utf8 = IsSettingOn(job_.Number(attr::kJobStorageUTF8));
  std::optional<std::string> name;
  const std::optional<std::string> login = job_.Text(attr::kJobUserName);
  // The login name needs both a choice of 0 and a stored login; otherwise the typed name is used,
  // and it is not converted to UTF-8.
  if (job_.Number(attr::kUserNameChoice) == 0 && login) {
    name = login;
    if (utf8) {
      OLWString wide;
      NarrowToWide(OLCString(login->data(), static_cast<uint32_t>(login->size())), wide);
      name = Utf16ToUtf8(std::u16string_view(wide.Data(), wide.Length()), kUtf8UserNameUnits);
    }
  } else {
    name = job_.Text(attr::kJobStorageUserName);
  }
  // The empty case needs its own test, because an empty text passes as PJL-safe and would not be
  // replaced.
  return name && !name->empty() ? PJLSafeOr(*name, "?") : std::string("?");
}

// Without a stored name the result is empty, even if the document has one. With choice 0 a
// non-empty document name replaces the stored one.
std::string PJLLineGroups::StorageJobName() const {
  std::optional<std::string> name = job_.Text(attr::kJobStorageJobName);
  if (!name) return {};
  if (job_.Number(attr::kJobNameChoice) == 0 && job_.documentStart != nullptr) {
    const OLCString& automatic = job_.documentStart->JobName();
    if (automatic.Length() != 0) name = std::string(automatic.Data(), automatic.Length());
  }
  return PJLSafeOr(*name);
}

// Modes 1 to 4 each choose their HOLD lines, then share the user and job names. Mode 0 and modes
// above 4 write HOLD=OFF and no names, yet still return true, since the group applies.
bool PJLLineGroups::WriteJobStorage(PJLText& storage) const {
  const std::optional<int32_t> mode = job_.Number(attr::kJobRetentionModeChoice);
  if (!mode || *mode < 0) return false;
  const std::string pin = PJLSafeOr(job_.Text(attr::kJobStoragePIN).value_or(""));
  // The code set goes ahead of the names that are sent in it; mode 0 sends no names and skips it.
  if (IsSettingOn(job_.Number(attr::kJobStorageUTF8)) && *mode != 0) storage.Set("STRINGCODESET", "UTF8");
  switch (*mode) {
    case 1:
      storage.Set("HOLD", "ON");
      storage.Set("HOLDTYPE", "PUBLIC");
      break;
    case 2:
      storage.Set("HOLD", "PROOF");
      break;
    case 3:
      storage.Set("HOLD", "STORE");
      // Without a required PIN, mode 3 sends neither HOLDTYPE nor HOLDKEY.
      if (IsSettingOn(job_.Number(attr::kRequirePIN))) {
        storage.Set("HOLDTYPE", "PRIVATE");
        storage.Set("HOLDKEY", PJLText::Quoted(pin));
      }
      break;
    case 4:
      storage.Set("HOLD", "ON");
      storage.Set("HOLDTYPE", "PRIVATE");
      storage.Set("HOLDKEY", PJLText::Quoted(pin));
      break;
    default:
      storage.Set("HOLD", "OFF");
      return true;
  }
  storage.Set("USERNAME", PJLText::Quoted(StorageUserName()));
  storage.Set("JOBNAME", PJLText::Quoted(StorageJobName()));
  return true;
}

void PJLLineGroups::WriteDMInfoLine() {
  if (job_.Number(attr::kWriteDMInfo) != 1 || !job_.time) return;
  // This stamp uses the shifted time, unlike JobAcct4. HexCodes turns each digit into two hex
  // characters, "2024" into "32303234", so the fourteen digits add 28 characters to the prefix.
  out_.Command("DMINFO ASCIIHEX=" + PJLText::Quoted(kDMInfoPrefix + HexCodes(Stamp(job_.time->shifted))));
}

// Codes 1 to 10 run from -15 to 30 in steps of 5, so code 6 gives 10. An unlisted code sends "0",
// while an absent setting sends no line.
void PJLLineGroups::WriteDryTime() {
  const std::optional<int32_t> dryTime = job_.Number(attr::kDryTime);
  if (!dryTime) return;
  const std::string value = TableText(
      {{1, "-15"}, {2, "-10"}, {3, "-5"}, {4, "0"}, {5, "5"}, {6, "10"}, {7, "15"}, {8, "20"}, {9, "25"}, {10, "30"}},
      *dryTime);
  out_.Set("TQBEXTRADRYTIME", value.empty() ? "0" : value);
}

// An absent setting counts as 0, which the table does not list, so Set drops the line.
void PJLLineGroups::WriteOHPInterleave() {
  out_.Set("OHPINTERLEAVE", TableText({{1, "BLANK"}, {2, "PRINTED"}}, job_.Number(attr::kOHPInterleave).value_or(0)));
}

// A value other than 1 still sends the IMAGE_SHIFT type, with the option NONE.
void PJLLineGroups::WriteImageShift() {
  const std::optional<int32_t> shift = job_.Number(attr::kImageShift);
  if (!shift) return;
  SetQuoted("PROCESSINGTYPE", "IMAGE_SHIFT");
  SetQuoted("PROCESSINGOPTION", *shift == 1 ? "ON" : "NONE");
  out_.Set("PROCESSINGBOUNDARY", "MOPY");
}
