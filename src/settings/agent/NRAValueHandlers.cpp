// The handlers of the single values of the device configuration: each asks one question
// (or one numbered family) and turns the answer into a 16-bit value.

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/agent/GNRASession.h"
#include "settings/agent/NRAHandlers.h"

namespace nra {

namespace {

const OLWString kAvailableMemory(u"HOST-APPLICATION-AVAILABLE-MEMORY");
const OLWString kDuplexPath(u"prtMediaPathType2");
const OLWString kMemorySize(u"hrMemorySize");
const OLWString kMopierMode(u"MOPY_MODE");
const OLWString kFirstInputCapacity(u"prtInputMaxCapacity1");
const OLWString kScannerState(u"NOT-READY-SOURCE-SCANNER");
const OLWString kHeldJobs(u"HELD-JOB-ENABLE");
constexpr const char* kDiskMedia = "hrDiskStorageMedia%d";

// Bytes of available memory to the work-space setting's unit, in single precision.
const float kWorkSpacePerByte = std::bit_cast<float>(uint32_t{0x38C803B6});
// The storage media type of a hard disk.
constexpr uint32_t kHardDiskMedia = 3;

uint16_t AskNumber(GNRASession& session, const OLWString& name) {
  return session.PrinterData().WriteDword(name, NRAPrinterData::kNoAnswer) ? GNRASession::kDone
                                                                           : GNRASession::kValueFailed;
}

uint16_t AskText(GNRASession& session, const OLWString& name) {
  return session.PrinterData().WriteText(name, NRAPrinterData::kNoAnswerText) ? GNRASession::kDone
                                                                               : GNRASession::kValueFailed;
}

// A number the printer answered: read and not the placeholder.
std::optional<uint32_t> Answer(const std::optional<uint32_t>& read) {
  return read && *read != NRAPrinterData::kNoAnswer ? read : std::nullopt;
}

int16_t Saturated(int64_t value) {
  return static_cast<int16_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Sets a value or range attribute (a range clamps).
void SetValue(MPersistentObject& attribute, int64_t value) {
  if (auto* range = dynamic_cast<GRangeAttribute*>(&attribute)) {
    range->SetValue(Saturated(value));
  } else if (auto* plain = dynamic_cast<GValueAttribute*>(&attribute)) {
    plain->SetValue(Saturated(value));
  }
}

// 1 when the question was answered, 0 when it was not (or could not be read).
uint16_t PresenceHandler(GNRASession& session, MPersistentObject& attribute, Pass pass, const OLWString& name) {
  if (pass == Pass::kQuestions) return AskNumber(session, name);
  SetValue(attribute, Answer(session.PrinterData().ReadDword(name)) ? 1 : 0);
  return GNRASession::kDone;
}

}  // namespace

uint16_t WorkSpaceHandler(GNRASession& session, MPersistentObject& attribute, Pass pass) {
  if (pass == Pass::kQuestions) return AskNumber(session, kAvailableMemory);
  const std::optional<uint32_t> read = session.PrinterData().ReadDword(kAvailableMemory);
  if (!read) return GNRASession::kValueFailed;
  if (const std::optional<uint32_t> bytes = Answer(read)) {
    SetValue(attribute, static_cast<int64_t>(std::trunc(static_cast<float>(*bytes) * kWorkSpacePerByte)));
  }
  return GNRASession::kDone;
}

uint16_t MemoryHandler(GNRASession& session, MPersistentObject& attribute, Pass pass) {
  if (pass == Pass::kQuestions) return AskNumber(session, kMemorySize);
  const std::optional<uint32_t> read = session.PrinterData().ReadDword(kMemorySize);
  if (!read) return GNRASession::kValueFailed;
  if (const std::optional<uint32_t> kilobytes = Answer(read)) SetValue(attribute, *kilobytes >> 10);
  return GNRASession::kDone;
}

uint16_t DuplexUnitHandler(GNRASession& session, MPersistentObject& attribute, Pass pass) {
  return PresenceHandler(session, attribute, pass, kDuplexPath);
}

uint16_t FirstInputHandler(GNRASession& session, MPersistentObject& attribute, Pass pass) {
  return PresenceHandler(session, attribute, pass, kFirstInputCapacity);
}

// Modes 3 to 5 have a mopier; an unanswered question (the placeholder) is no mopier.
uint16_t MopierHandler(GNRASession& session, MPersistentObject& attribute, Pass pass) {
  if (pass == Pass::kQuestions) return AskNumber(session, kMopierMode);
  const std::optional<uint32_t> mode = session.PrinterData().ReadDword(kMopierMode);
  if (!mode) return GNRASession::kValueFailed;
  SetValue(attribute, *mode >= 3 && *mode <= 5 ? 1 : 0);
  return GNRASession::kDone;
}

uint16_t HardDiskHandler(GNRASession& session, MPersistentObject& attribute, Pass pass) {
  const std::vector<int32_t> disks = IndicesOf(session, attr::kDiskIndexRange);
  if (pass == Pass::kQuestions) {
    return AskNumbers(session, kDiskMedia, disks) ? GNRASession::kDone : GNRASession::kValueFailed;
  }
  const auto hardDisks = std::count_if(disks.begin(), disks.end(), [&](int32_t disk) {
    return session.PrinterData().ReadDword(NRAPrinterData::Name(kDiskMedia, disk)) == kHardDiskMedia;
  });
  SetValue(attribute, hardDisks);
  return GNRASession::kDone;
}

// 1 (held jobs off) gives 0, 2 (on) gives 1; any other answer leaves the value.
uint16_t JobRetentionHandler(GNRASession& session, MPersistentObject& attribute, Pass pass) {
  if (pass == Pass::kQuestions) return AskNumber(session, kHeldJobs);
  const std::optional<uint32_t> read = session.PrinterData().ReadDword(kHeldJobs);
  if (!read) return GNRASession::kValueFailed;
  if (*read == 1 || *read == 2) SetValue(attribute, *read - 1);
  return GNRASession::kDone;
}

uint16_t ScannerHandler(GNRASession& session, MPersistentObject& attribute, Pass pass) {
  if (pass == Pass::kQuestions) return AskText(session, kScannerState);
  const std::optional<OLWString> state = session.PrinterData().ReadText(kScannerState);
  SetValue(attribute, state && !IsNoAnswer(*state) ? 1 : 0);
  return GNRASession::kDone;
}

}  // namespace nra
