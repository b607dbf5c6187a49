#pragma once
// The machine's application event log: a program registers a source name once and reports
// events under it. Every event is recorded in the current world, in order, for the host to
// show and tests to read.

#include <mutex>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

inline constexpr WORD EVENTLOG_SUCCESS = 0x0000;
inline constexpr WORD EVENTLOG_ERROR_TYPE = 0x0001;
inline constexpr WORD EVENTLOG_WARNING_TYPE = 0x0002;
inline constexpr WORD EVENTLOG_INFORMATION_TYPE = 0x0004;

using PSID = void*;

// A handle for reporting under the source name; null (ERROR_INVALID_PARAMETER) without a
// name. Only the local machine (no server name) keeps a log.
HANDLE RegisterEventSourceW(LPCWSTR serverName, LPCWSTR sourceName);
BOOL DeregisterEventSource(HANDLE eventLog);
// Records one event with its insertion strings; the raw data is kept too.
BOOL ReportEventW(HANDLE eventLog, WORD type, WORD category, DWORD eventId, PSID user, WORD stringCount,
                  DWORD dataSize, LPCWSTR* strings, LPVOID data);

namespace plat {

struct EventLogRecord {
  std::u16string source;
  WORD type = EVENTLOG_SUCCESS;
  WORD category = 0;
  DWORD eventId = 0;
  std::vector<std::u16string> strings;
  std::vector<BYTE> data;
};

// The events reported in the current world.
class EventLog {
 public:
  void Add(EventLogRecord record);
  std::vector<EventLogRecord> Records() const;

 private:
  mutable std::mutex mutex_;
  std::vector<EventLogRecord> records_;
};

}  // namespace plat
