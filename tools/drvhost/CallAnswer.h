#pragma once

#include <cstdint>
#include <string>

#include "Report.h"
#include "platform/WinTypes.h"

// An entry point's answer as a report shows it: the answer, and the last error only
// where the answer reports a failure; after a success the last error holds whatever an
// earlier call inside left there, which would mislead a reader.
class CallAnswer {
 public:
  // {"answer": answer} and, when `failed`, {"last error": the error's name}.
  static Report::Value Of(int64_t answer, bool failed, DWORD lastError);
  // The same with the thread's last error, read now.
  static Report::Value Of(int64_t answer, bool failed);
  // Adds the last error to a result whose answer reports a failure.
  static void AddLastError(Report::Value& result, bool failed, DWORD lastError);
  // For the answers of one call made for each printer (an object of answers by printer
  // name, each as Of made it): a HostFailure for `doing` naming every printer whose answer
  // reports a failure, with its answer and last error; nothing when all succeeded.
  static void RequireEverySucceeded(const std::string& doing, const std::string& call, const Report::Value& answers);
};
