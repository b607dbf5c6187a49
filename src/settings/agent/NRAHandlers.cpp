/*
 * Matches an attribute to the function that asks and answers for it, and supplies the steps those
 * functions share for numbered value names. RunHandler looks the attribute up in a constant table
 * and passes session and pass on; the device configuration's handler calls it again for its
 * children, so one call can walk a tree. For a numbered family, IndicesOf turns a range of the
 * device configuration into a bounded list, and AskTexts or AskNumbers writes one placeholder per
 * index. No state is kept here; everything goes through the session.
 */
#include "settings/agent/NRAHandlers.h"

#include <algorithm>
#include <iterator>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/agent/GNRASession.h"

namespace nra {

namespace {

// Id and class id together form the key, so one id may have several rows.
struct HandlerEntry {
  int32_t id;
  uint16_t classId;
  Handler handler;
};

// The installed memory is also answered when the model holds it as a range (the
// configuration page sets it in steps); the answer is then clamped into the range.
constexpr HandlerEntry kHandlers[] = {
    {attr::kDeviceConfiguration, GAttributeComposite::kClassId, &DeviceConfigurationHandler},
    {attr::kDriverWorkSpaceSetting, GRangeAttribute::kClassId, &WorkSpaceHandler},
    {attr::kDuplexUnitInstalled, GValueAttribute::kClassId, &DuplexUnitHandler},
    {attr::kInstalledMemory, GValueAttribute::kClassId, &MemoryHandler},
    {attr::kInstalledMemory, GRangeAttribute::kClassId, &MemoryHandler},
    {attr::kMopierInstalled, GValueAttribute::kClassId, &MopierHandler},
    {attr::kAutoConfigItem980, GValueAttribute::kClassId, &FirstInputHandler},
    {attr::kHardDiskInstalled, GValueAttribute::kClassId, &HardDiskHandler},
    {attr::kJobRetentionAvailable, GValueAttribute::kClassId, &JobRetentionHandler},
    {attr::kScannerInstalled, GValueAttribute::kClassId, &ScannerHandler},
    {attr::kBinPool, GAttributeComposite::kClassId, &BinPoolHandler},
    {attr::kMediaTypeList, GAttributeComposite::kClassId, &MediaNamesHandler},
    {attr::kPHDOptionList, GAttributeComposite::kClassId, &DeviceOptionsHandler},
};

}  // namespace

// A known id on an attribute of another class finds nothing, which keeps a handler from getting a
// class it has no row for.
Handler FindHandler(const MPersistentObject& attribute) {
  const auto found = std::find_if(std::begin(kHandlers), std::end(kHandlers), [&](const HandlerEntry& entry) {
    return entry.id == attribute.Id() && entry.classId == attribute.ClassId();
  });
  return found == std::end(kHandlers) ? nullptr : found->handler;
}

uint16_t RunHandler(GNRASession& session, MPersistentObject& attribute, Pass pass) {
  Handler handler = FindHandler(attribute);
  return handler == nullptr ? GNRASession::kNoHandler : handler(session, attribute, pass);
}

// The match is exact: an empty text differs from the single space of the placeholder and counts as
// an answer.
bool IsNoAnswer(const OLWString& text) { return text == OLWString(NRAPrinterData::kNoAnswerText); }

std::vector<int32_t> IndicesOf(GNRASession& session, int32_t rangeId) {
  MPersistentObject* device = session.DeviceConfiguration();
  // A cast of null gives null, so a missing device configuration, a missing attribute and one of
  // another class all end in the empty list.
  auto* range = dynamic_cast<GRangeAttribute*>(device == nullptr ? nullptr : device->FindById(rangeId));
  std::vector<int32_t> indices;
  if (range == nullptr) return indices;
  // A range of 1 to 100 yields 1 to 64; one whose minimum lies above its maximum yields nothing.
  for (int32_t index = range->Min(); index <= range->Max() && std::ssize(indices) < kMaxIndices; ++index) {
    indices.push_back(index);
  }
  return indices;
}

// The write comes before the && so that every index is tried even after a failure. An empty list
// counts as written.
bool AskTexts(GNRASession& session, const char* pattern, const std::vector<int32_t>& indices) {
  bool written = true;
  for (int32_t index : indices) {
    written = session.PrinterData().WriteText(NRAPrinterData::Name(pattern, index), NRAPrinterData::kNoAnswerText) &&
              written;
  }
  return written;
}

// The placeholder must be a number here, because ReadDword refuses a value of any type but
// REG_DWORD.
bool AskNumbers(GNRASession& session, const char* pattern, const std::vector<int32_t>& indices) {
  bool written = true;
  for (int32_t index : indices) {
    written = session.PrinterData().WriteDword(NRAPrinterData::Name(pattern, index), NRAPrinterData::kNoAnswer) &&
              written;
  }
  return written;
}

}  // namespace nra
