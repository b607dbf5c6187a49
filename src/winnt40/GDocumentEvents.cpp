/*
 * Turns the document events of a printer device context into work on its UI driver object. The PRE
 * events hand out DEVMODE copies held in copies_; the POST event merges the record into the driver
 * and frees the copy. StartDoc zeroes the counters, sends the escapes and opens the hook job, and
 * StartDocPost then reads the n-up count and may start the identification notice. EndPage counts
 * pages, and EndDocPost waits for the notice, closes the hook job and uses both counters to decide
 * on the manual-duplex prompt. Deleting the context clears what an unfinished document left
 * behind.
 */
#include "winnt40/GDocumentEvents.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <span>

#include "driver/GResourceText.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GDeviceFontListComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MPersistentObject.h"
#include "model/values/TextConversion.h"
#include "pipeline/pjl/PJLJobContext.h"
#include "platform/modules/Modules.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/system/SystemInfo.h"
#include "platform/system/Time.h"
#include "winnt40/GJobEscapes.h"
#include "winnt40/GJobIdentification.h"
#include "winnt40/GJobText.h"
#include "winnt40/GLocalJobStorage.h"
#include "winnt40/GManualDuplexPrompt.h"
#include "winnt40/GNTUIDriver.h"

namespace {

constexpr DWORD kUserNameCharacters = 42;
constexpr DWORD kPathCharacters = 256;

OLWString WideOf(const OLCString& narrow) {
  OLWString wide;
  (void)NarrowToWide(narrow, wide);
  return wide;
}

OLWString HostExecutablePath() {
  WCHAR path[kPathCharacters] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, kPathCharacters);
  // GetModuleFileNameW answers the full buffer size when it had to cut the path, so a length of
  // 256 gives an empty string rather than a shortened path. A failed call answers 0 and is empty
  // too.
  return OLWString(path, length < kPathCharacters ? length : 0);
}

std::optional<OLWString> WindowsUserName() {
  WCHAR name[kUserNameCharacters] = {};
  DWORD size = kUserNameCharacters;
  // The size includes the terminator: a name of up to 41 characters fits, and a longer one fails
  // the call and gives no name at all.
  if (!GetUserNameW(name, &size)) return std::nullopt;
  name[kUserNameCharacters - 1] = 0;
  return OLWString(name);
}

// The record an event's input points to: `input` itself, or (an input of one pointer's
// size) the record the pointer there names.
template <class Record>
Record* RecordOf(ULONG inputSize, void* input, size_t recordSize) {
  if (input == nullptr) return nullptr;
  // A pointer-sized input is taken as the address of a pointer, and that pointer may itself be
  // null. Otherwise an input shorter than the record gives null, so callers must be ready for null
  // in both cases.
  if (inputSize == sizeof(void*)) return *static_cast<Record**>(input);
  return inputSize >= recordSize ? static_cast<Record*>(input) : nullptr;
}

void PutLittleEndian(std::vector<BYTE>& bytes, size_t at, uint32_t value, size_t size) {
  for (size_t i = 0; i < size; ++i) bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
}

}  // namespace

GDocumentEvents::GDocumentEvents(GNTUIDriver& driver) : driver_(driver) {}

GDocumentEvents::~GDocumentEvents() = default;

INT GDocumentEvents::Handle(HDC dc, INT event, ULONG inputSize, void* input, ULONG outputSize, void* output) {
  // Only the low 16 bits select the event; anything in the high word is ignored.
  switch (event & 0xFFFF) {
    case DOCUMENTEVENT_CREATEDCPRE:
      return CreateDcPre(inputSize, input, outputSize, output);
    case DOCUMENTEVENT_RESETDCPRE:
      return ResetDcPre(inputSize, input, outputSize, output);
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_RESETDCPOST:
      return DcPost(inputSize, input);
    case DOCUMENTEVENT_STARTDOC:
      return StartDoc(dc, inputSize, input);
    case DOCUMENTEVENT_STARTPAGE:
      driver_.CountPageStarted();
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_ENDPAGE:
      return EndPage(dc);
    case DOCUMENTEVENT_ENDDOC:
      return EndDoc(dc);
    case DOCUMENTEVENT_ABORTDOC:
      jobHook_.AbortJob();
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_ENDDOCPOST:
      return EndDocPost();
    case DOCUMENTEVENT_STARTDOCPOST:
      return StartDocPost(dc);
    case DOCUMENTEVENT_DELETEDC:
      // The clean-up is done although the event is answered as not handled.
      EndOfContext();
      return DOCUMENTEVENT_UNSUPPORTED;
    default:
      return DOCUMENTEVENT_UNSUPPORTED;
  }
}

std::vector<BYTE> GDocumentEvents::MakeDevModeCopy(const DEVMODEW& devMode, bool stamp, uint32_t flags,
                                                   int32_t biasMinutes) {
  // Both sizes are 16-bit fields, so the sum is formed in 32 bits and cannot wrap. The caller's
  // record must really have that many readable bytes, as all of them are copied.
  const uint32_t given = uint32_t{devMode.dmSize} + devMode.dmDriverExtra;
  // The stamp ends at byte 261, so 262 bytes are just enough to hold it. A record of 220 bytes
  // becomes 264 with zeros behind it, while one of 262 or 1000 keeps its size.
  std::vector<BYTE> copy(given < kSmallestUnpaddedSize ? kMinimumCopySize : given, 0);
  std::memcpy(copy.data(), &devMode, given);
  if (stamp) {
    // After the clamp to 840 minutes either way the value fits the two stamped bytes as a signed
    // number: -60 is stored as C4 FF, low byte first. The stamp comes after the memcpy and so
    // overwrites what the record held at 256 to 261.
    const int32_t bias = std::clamp(biasMinutes, -kMaxBiasMinutes, kMaxBiasMinutes);
    PutLittleEndian(copy, kApplicationFlagsAt, flags, 4);
    PutLittleEndian(copy, kTimeBiasAt, static_cast<uint32_t>(bias), 2);
  }
  return copy;
}

int32_t GDocumentEvents::CurrentTimeBias() {
  TIME_ZONE_INFORMATION zone{};
  // Bias is what must be added to local time to get UTC, so a zone one hour ahead of UTC gives
  // -60. The fallback below keeps the same sign.
  if (GetTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID) return zone.Bias;
  time_t now = 0;
  plat::time(&now);
  const struct tm* local = plat::localtime(&now);
  if (local == nullptr) return 0;
  using namespace std::chrono;
  const sys_days day = year_month_day(year(local->tm_year + 1900), month(static_cast<unsigned>(local->tm_mon + 1)),
                                      std::chrono::day(static_cast<unsigned>(local->tm_mday)));
  // The local clock reading is treated as if it were UTC, and its distance from the real UTC time
  // is the bias: at 12:00 UTC with a local clock of 13:00, 12:00 minus 13:00 gives -60.
  const sys_seconds localAsUtc = day + hours(local->tm_hour) + minutes(local->tm_min) + seconds(local->tm_sec);
  return static_cast<int32_t>(duration_cast<minutes>(sys_seconds(seconds(now)) - localAsUtc).count());
}

INT GDocumentEvents::HandOutCopy(const DEVMODEW* devMode, bool stamp, ULONG outputSize, void* output) {
  // Without room for a pointer nothing is written and no copy is made, yet the event still
  // succeeds.
  if (output == nullptr || outputSize < sizeof(DEVMODEW*)) return DOCUMENTEVENT_SUCCESS;
  auto* handedOut = static_cast<DEVMODEW**>(output);
  *handedOut = nullptr;
  if (devMode == nullptr) return DOCUMENTEVENT_SUCCESS;
  // Growing copies_ moves the inner vectors but not their heap buffers, so pointers handed out
  // earlier stay valid until their own copy is erased.
  copies_.push_back(MakeDevModeCopy(*devMode, stamp, driver_.GetApplicationFlags(), CurrentTimeBias()));
  *handedOut = reinterpret_cast<DEVMODEW*>(copies_.back().data());
  return DOCUMENTEVENT_SUCCESS;
}

INT GDocumentEvents::CreateDcPre(ULONG inputSize, void* input, ULONG outputSize, void* output) {
  const auto* creation = inputSize >= sizeof(DOCEVENT_CREATEDCPRE) ? static_cast<DOCEVENT_CREATEDCPRE*>(input)
                                                                    : nullptr;
  if (creation == nullptr) return HandOutCopy(nullptr, false, outputSize, output);
  // A record made for an information context (bIC set) is copied without the stamp.
  return HandOutCopy(creation->pdm, creation->bIC == FALSE, outputSize, output);
}

INT GDocumentEvents::ResetDcPre(ULONG inputSize, void* input, ULONG outputSize, void* output) {
  return HandOutCopy(RecordOf<DEVMODEW>(inputSize, input, sizeof(DEVMODEW)), true, outputSize, output);
}

// Finds out whether the record is one of the copies handed out, merges it into the driver's
// settings and then releases the copy.
INT GDocumentEvents::DcPost(ULONG inputSize, void* input) {
  const DEVMODEW* devMode = nullptr;
  // The raw input address is compared before RecordOf is used: for a pointer-sized input RecordOf
  // would read the first bytes of a copy as an address.
  auto copy = std::find_if(copies_.begin(), copies_.end(), [&](const std::vector<BYTE>& bytes) {
    return static_cast<const void*>(bytes.data()) == input;
  });
  if (copy == copies_.end()) {
    devMode = RecordOf<DEVMODEW>(inputSize, input, sizeof(DEVMODEW));
    // This covers an input that holds the address of a pointer to the copy. A null devMode matches
    // nothing, since a copy has at least 262 bytes and so a real address.
    copy = std::find_if(copies_.begin(), copies_.end(), [&](const std::vector<BYTE>& bytes) {
      return static_cast<const void*>(bytes.data()) == devMode;
    });
  } else {
    devMode = reinterpret_cast<const DEVMODEW*>(copy->data());
  }
  // The merge must come before the erase, because devMode may point into the copy. The copy is
  // released even when the merge fails.
  const int32_t merged = driver_.SetDevMode(devMode);
  // Only a copy this object handed out is freed; any other pointer stays the caller's.
  if (copy != copies_.end()) copies_.erase(copy);
  if (merged == 0) return DOCUMENTEVENT_FAILURE;
  return driver_.GetDefaultSettings() != nullptr ? DOCUMENTEVENT_SUCCESS : DOCUMENTEVENT_FAILURE;
}

INT GDocumentEvents::StartDoc(HDC dc, ULONG inputSize, void* input) {
  // Both counters start at zero here, so a document that ended without ENDDOCPOST does not add its
  // pages to this one. The n-up count is filled in later, by StartDocPost.
  pagesEnded_ = 0;
  nUpCount_ = 0;
  if (driver_.IsRemotePrinter() == 0) (void)driver_.CanWriteRegistry();
  // Brings the stored added fonts up to date with the printer's font sets; the list itself
  // is not needed here.
  (void)driver_.UpdateAddedFonts();
  SendUserEscapes(dc);
  GJobEscapes::SendOSInfo(dc);
  // The path is empty when it could not be read whole, and both escapes below are then sent from
  // the empty path.
  const OLWString host = HostExecutablePath();
  GJobEscapes::SendApplicationEscapes(dc, host);
  GJobEscapes::SendDocumentFileName(dc, host);
  GJobEscapes::SendWideText(dc, GJobEscapes::kPortName, driver_.GetPortName());
  if (driver_.GetAdminHandle() != nullptr) (void)driver_.ClosePrinterForAdmin();
  jobHook_.BeginJob(driver_, driver_.GetDefaultSettings(), RecordOf<const DOCINFOW>(inputSize, input, sizeof(DOCINFOW)));
  return DOCUMENTEVENT_SUCCESS;
}

INT GDocumentEvents::EndPage(HDC dc) {
  // The page is counted before the watermark is drawn, and the hook is told of its end afterwards,
  // so a failed watermark changes only the answer.
  ++pagesEnded_;
  const INT answer = driver_.DrawWatermark(dc) == 1 ? DOCUMENTEVENT_SUCCESS : DOCUMENTEVENT_FAILURE;
  jobHook_.EndPage();
  return answer;
}

INT GDocumentEvents::EndDoc(HDC dc) {
  SendManualDuplexRecord(dc, 1);
  return DOCUMENTEVENT_SUCCESS;
}

INT GDocumentEvents::EndDocPost() {
  if (identification_ != nullptr) {
    // Only a true answer from the wait stores the 1. StartDocPost starts a notice only while the
    // stored value is 0.
    if (identification_->Wait()) {
      driver_.SetNoticeFlag(1);
      GLocalJobStorage::Set(driver_, 1);
    }
    identification_.reset();
  }
  jobHook_.EndJob();
  // Must run before the counters are cleared below, since the decision uses this document's pages
  // and n-up count.
  if (GManualDuplexPrompt::IsWanted(driver_, driver_.GetDefaultSettings(), pagesEnded_, nUpCount_)) {
    (void)driver_.ShowManualDuplexSheet();
  }
  pagesEnded_ = 0;
  nUpCount_ = 0;
  return DOCUMENTEVENT_SUCCESS;
}

INT GDocumentEvents::StartDocPost(HDC dc) {
  (void)driver_.PrepareWatermark();
  MPersistentObject* settings = driver_.GetDefaultSettings();
  MPersistentObject* printing = AttributeAccess::Find<MPersistentObject>(settings, attr::kPrintingSettings);
  TakeUniqueJobName(printing);
  // A stored value other than 0 skips the notice for this document.
  if (GLocalJobStorage::Get(driver_) == 0) StartIdentification(dc, settings);
  driver_.ResetPageCounter();
  MPersistentObject* nUp = AttributeAccess::Find<MPersistentObject>(settings, attr::kNUpSettings);
  // Without an n-up choice in the settings the count stays at the 0 that StartDoc gave it.
  if (std::optional<int32_t> count = AttributeAccess::Number(nUp, attr::kNUpChoice)) nUpCount_ = *count;
  return DOCUMENTEVENT_SUCCESS;
}

void GDocumentEvents::TakeUniqueJobName(MPersistentObject* printing) {
  auto* unique =
      dynamic_cast<GStringAttribute*>(AttributeAccess::Find<MPersistentObject>(printing, attr::kJobStorageUniqueName));
  // The unique name is replaced only when its use is switched on with exactly 1 and the attribute
  // already holds some text. The next id is taken after these checks, so a document that does not
  // use it takes none.
  if (AttributeAccess::Number(printing, attr::kUseUniqueJobName).value_or(0) != 1 || unique == nullptr ||
      unique->Value().Length() == 0) {
    return;
  }
  OLCString narrow;
  (void)WideToNarrow(GLocalJobStorage::TakeNextUniqueId(driver_), narrow);
  unique->SetValue(narrow);
}

void GDocumentEvents::StartIdentification(HDC dc, MPersistentObject* settings) {
  const std::optional<int32_t> retention = AttributeAccess::Number(settings, attr::kJobRetentionModeChoice);
  const std::optional<int32_t> jobNameChoice = AttributeAccess::Number(settings, attr::kJobNameChoice);
  // A missing retention mode counts as 0 and ends here, as does a missing job name choice.
  if (retention.value_or(0) == 0 || !jobNameChoice) return;
  // A nonzero choice takes the name from the settings; 0 asks the device context for it. When the
  // chosen source has none, the driver keeps the job name it had.
  if (*jobNameChoice != 0) {
    if (std::optional<std::string> text = AttributeAccess::Text(settings, attr::kJobStorageText1031)) {
      driver_.SetJobName(WideOf(OLCString(text->c_str())));
    }
  } else if (std::optional<OLWString> name = GJobEscapes::QueryJobName(dc)) {
    driver_.SetJobName(*name);
  }
  MPersistentObject* printing = AttributeAccess::Find<MPersistentObject>(settings, attr::kPrintingSettings);
  OLWString user;
  // A missing choice counts as 0 and means the Windows user name, cut to the length GJobText
  // allows. With another choice the settings text is used uncut. The name stays empty when its
  // source gives nothing.
  if (AttributeAccess::Number(printing, attr::kUserNameChoice).value_or(0) == 0) {
    const OLWString windowsUser = WindowsUserName().value_or(OLWString());
    user = windowsUser.Length() <= GJobText::kMaxLength ? windowsUser : OLWString(windowsUser.Data(), GJobText::kMaxLength);
  } else if (std::optional<std::string> text = AttributeAccess::Text(printing, attr::kJobStorageText1036)) {
    user = WideOf(OLCString(text->c_str()));
  }
  GJobIdentification::Snapshot snapshot;
  // Read after SetJobName above, so the notice gets the name just chosen.
  snapshot.texts = {driver_.GetPrinterName(), driver_.GetPortName(), user, driver_.GetJobName(),
                    driver_.GetLocation()};
  (void)WideToNarrow(driver_.GetHelpFilePath(), snapshot.helpFile);
  snapshot.resourceModule = driver_.GetResourceModulePath();
  auto identification = std::make_unique<GJobIdentification>(std::move(snapshot));
  // Kept only when it started, so a non-null identification_ means there is a notice for
  // EndDocPost or EndOfContext to wait for.
  if (identification->Start()) identification_ = std::move(identification);
}

OLWString GDocumentEvents::ResourceString(uint16_t id) {
  OLWString text;
  (void)LoadResourceText(driver_.GetResourceModulePath(), id, text);
  return text;
}

OLWString GDocumentEvents::UserNameForJob(const OLWString& name) {
  MPersistentObject* printing =
      AttributeAccess::Find<MPersistentObject>(driver_.GetDefaultSettings(), attr::kPrintingSettings);
  if (printing == nullptr) return name;
  const auto load = [this](uint16_t id) { return ResourceString(id); };
  // The presence of this attribute decides, not its value: without it the name is normalised, with
  // it the name is checked against the coverage table.
  if (AttributeAccess::Find<MPersistentObject>(printing, attr::kJobStorageUTF8) == nullptr)
    return GJobText::Normalize(name, true, load);
  const OLCString* table = nullptr;
  if (auto* coverage = dynamic_cast<GStringAttribute*>(
          AttributeAccess::Find<MPersistentObject>(driver_.GetConfiguration(), attr::kJobNameCoverage))) {
    // Points at the attribute's own string without copying it, so the configuration must not
    // change before Sanitize returns.
    table = &coverage->Value();
  }
  const std::span<const uint8_t> bytes =
      table == nullptr ? std::span<const uint8_t>()
                       : std::span(reinterpret_cast<const uint8_t*>(table->Data()), table->Length());
  return GJobText::Sanitize(name, bytes, load);
}

void GDocumentEvents::SendUserEscapes(HDC dc) {
  // When Windows gives no user name only that escape is left out; the machine and job identifier
  // escapes still follow.
  if (std::optional<OLWString> user = WindowsUserName()) {
    GJobEscapes::SendWideText(dc, GJobEscapes::kUserName, UserNameForJob(*user));
  }
  GJobEscapes::SendMachineEscapes(dc);
  GJobEscapes::SendJobUuid(dc);
}

void GDocumentEvents::SendManualDuplexRecord(HDC dc, uint32_t state) {
  MPersistentObject* settings = driver_.GetDefaultSettings();
  // Both settings must be present and nonzero; a missing one counts as 0 and no record is sent.
  if (AttributeAccess::Number(settings, attr::kDuplex).value_or(0) == 0 ||
      AttributeAccess::Number(settings, attr::kManualDuplex).value_or(0) == 0) {
    return;
  }
  const int answer = GJobEscapes::SendRecord(dc, GJobEscapes::kManualDuplex,
                                             GJobEscapes::MakeRecord(GJobEscapes::kManualDuplexMarker, state, 0));
  // Without ManualDuplexActive no page count decides at the document's end: the prompt
  // follows the record the rendering side took.
  if (state == 1 && answer == 1 &&
      AttributeAccess::Find<MPersistentObject>(settings, attr::kManualDuplexActive) == nullptr) {
    (void)driver_.ShowManualDuplexSheet();
  }
}

void GDocumentEvents::EndOfContext() {
  // Unlike EndDocPost, the answer of the wait is dropped, so no notice flag is set for a context
  // that goes away.
  if (identification_ != nullptr) {
    (void)identification_->Wait();
    identification_.reset();
  }
  jobHook_.AbortJob();
  // From here on DEVMODE pointers from a PRE event without its POST event are no longer valid.
  copies_.clear();
  driver_.ResetPageCounter();
  pagesEnded_ = 0;
  nUpCount_ = 0;
}
