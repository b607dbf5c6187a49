/*
 * Turns a source name into a handle in the current world's handle table, and appends each event
 * reported through that handle to the world's log. The name lives in a kernel object behind the
 * handle; a report copies it into its record, so the record outlasts the source's deregistration.
 */
#include "platform/system/EventLog.h"

#include <memory>

#include "platform/system/KernelObject.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"

namespace plat {

namespace {

class EventSource : public KernelObject {
 public:
  explicit EventSource(std::u16string name) : name_(std::move(name)) {}
  const std::u16string& Name() const { return name_; }

 private:
  std::u16string name_;
};

}  // namespace

void EventLog::Add(EventLogRecord record) {
  std::lock_guard lock(mutex_);
  records_.push_back(std::move(record));
}

std::vector<EventLogRecord> EventLog::Records() const {
  std::lock_guard lock(mutex_);
  // A snapshot: events added later do not appear in it.
  return records_;
}

}  // namespace plat

namespace {

// Null when the handle is not open or stands for another kind of object.
std::shared_ptr<plat::EventSource> SourceOf(HANDLE eventLog) {
  return plat::World::Current().Handles().Lookup<plat::EventSource>(plat::HandleValue(eventLog));
}

}  // namespace

HANDLE RegisterEventSourceW(LPCWSTR serverName, LPCWSTR sourceName) {
  if ((serverName != nullptr && serverName[0] != 0) || sourceName == nullptr || sourceName[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const uintptr_t handle = plat::World::Current().Handles().Insert(std::make_shared<plat::EventSource>(sourceName));
  return plat::ToHandle<HANDLE>(handle);
}

BOOL DeregisterEventSource(HANDLE eventLog) {
  // The type is checked first, so a handle of another kind fails here and stays open. When two
  // threads deregister the same source, Remove lets one succeed.
  if (!SourceOf(eventLog) || !plat::World::Current().Handles().Remove(plat::HandleValue(eventLog))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL ReportEventW(HANDLE eventLog, WORD type, WORD category, DWORD eventId, PSID /*user*/, WORD stringCount,
                  DWORD dataSize, LPCWSTR* strings, LPVOID data) {
  const std::shared_ptr<plat::EventSource> source = SourceOf(eventLog);
  if (!source || (stringCount != 0 && strings == nullptr) || (dataSize != 0 && data == nullptr)) {
    // A bad handle is reported ahead of bad arguments.
    SetLastError(source ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  plat::EventLogRecord record{source->Name(), type, category, eventId, {}, {}};
  // A null string is kept as an empty one, so the strings after it hold their positions.
  for (WORD i = 0; i < stringCount; ++i) record.strings.emplace_back(strings[i] != nullptr ? strings[i] : u"");
  const auto* bytes = static_cast<const BYTE*>(data);
  if (dataSize != 0) record.data.assign(bytes, bytes + dataSize);
  plat::Current<plat::EventLog>().Add(std::move(record));
  return TRUE;
}
